// PostMenu: what a post of the social posting screen offers: the menu of a
// block's post (dialog 203), the posts of the same user, the conversation
// around a post, answering it and deleting the player's own. A view change
// shows the collected posts in the blocks from the top, in the view mode
// (254).
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class PelorinSystem;
class scobjPrintArea;

class PostMenu {
public:
    static constexpr int kMenuTemplate = 203;
    // The menu's types: the dialog, the same user's posts, the
    // conversation, an answer, deleting.
    static constexpr int kMenu = 0;
    static constexpr int kSameUser = 4;
    static constexpr int kConversation = 5;
    static constexpr int kAnswer = 7;
    static constexpr int kDelete = 10;
    // The result's bit after a post was deleted.
    static constexpr unsigned kDeleted = 0x1;
    // The dialog's state bits: the post answers, quotes or asks; it is not
    // the player's own.
    static constexpr int kStateReference = 0x1;
    static constexpr int kStateOthers = 0x2;

    // The type for the block's post (the layers as script ids, the group
    // text of the timeline buttons): a block outside the blocks gives 0,
    // as do types other than the menu and answering for an empty block.
    static unsigned socialPostMenu(PelorinSystem& system, int type, int block, int blockLayer, int printLayer,
                                   scobjPrintArea& first, scobjPrintArea& second, const FCString& group);
    // The menu dialog: its radios give the choice, OK keeps it.
    static pf::INT_PTR PostMenuProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
};
