// PostLinks: a post's links opened from the social posting screen: one
// link at once, several through the choice dialog (template 201), each
// only as a web address after the system's question (PelorinSystem::openURL).
#pragma once

#include "platform/kernel/Types.h"
#include "system/PelorinSystem.h"

class PostLinks {
public:
    static constexpr int kLinkTemplate = 201;

    // Nothing for a null post or a post without links.
    static void openPostUrl(PelorinSystem& system, const PelorinSystem::PostBlockItem* item);
    // The choice dialog: the post's text with its link marks, a radio a
    // link; OK ends with the index of the checked radio (-1: none), Cancel
    // with -1.
    static pf::INT_PTR PostLinkProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
};
