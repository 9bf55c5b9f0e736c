// PelorinSnapshotState: the system object's screenshot settings
// (PelorinSystemSnapshot.cpp), the width of the scene thumbnails and the
// dramatic HTML recording with its snapshot width
// (PelorinSystemDramaticHtml.cpp).
#pragma once

#include <memory>

#include "system/PelorinSnapshotSettings.h"
#include "system/SystemServices.h"

class PelorinSnapshotState {
public:
    // The recording's snapshot width until the script sets one.
    static constexpr int kRdhSnapWidth = 480;

    PelorinSnapshotSettings settings;
    int sceneThumbnailWidth = 0;
    // The recorder (null: none) and its pause switch: while it is set, or
    // without a recorder, nothing is recorded.
    std::unique_ptr<SystemServices::DramaticHtml> rdh;
    bool rdhPause = true;
    int rdhSnapWidth = kRdhSnapWidth;
};
