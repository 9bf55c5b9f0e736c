// SnapShotParams: what UxAdvSystem::snapshot captures and where it writes
// it; SnapExtend: a stamp cell drawn onto the finished picture.
//
// The folder lies in the user-data folder (a relative one below it) unless
// the player chose it (folderAsChosen); the file name is appended to it as it stands, extension included. The fill
// colour is a COLORREF (0x00BBGGRR).
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

class FCVSurfaceGroup;

// The cell of the sheet drawn at (x, y) with no transparent colour, its
// alpha copied along when both pictures have one; nothing without a sheet.
struct SnapExtend {
    FCVSurfaceGroup* sheet = nullptr;
    std::int32_t cell = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class SnapShotParams {
public:
    // Flag bits. The low four go to the viewport's snapshot (layers below,
    // above, including the layer, all layers with the base picture).
    static constexpr std::uint32_t kLayerBits = 0xF;
    // The picture drawn over the snapshot through its alpha plane; without
    // the bit the snapshot is replaced by a copy of the picture.
    static constexpr std::uint32_t kOverlay = 0x80;
    // With both output sizes: the screen fitted in, aspect kept, centred.
    static constexpr std::uint32_t kKeepAspect = 0x100;
    // A missing folder is made (owner only); without it nothing is written.
    static constexpr std::uint32_t kCreateFolder = 0x400;
    // The format: flags & kFormatBits, kJpeg or kPng; any other value GYU.
    static constexpr std::uint32_t kJpeg = 0x1000;
    static constexpr std::uint32_t kPng = 0x4000;
    static constexpr std::uint32_t kFormatBits = 0x7000;
    // The finished picture in 6 × 6 blocks.
    static constexpr std::uint32_t kMosaic = 0x8000;
    // Taken away before the flags go to the viewport.
    static constexpr std::uint32_t kNotForViewport = 0x100 | 0x200 | 0x400 | 0x4000;

    FCString folder;
    FCString file;
    // A picture file that replaces the snapshot or is drawn over it (empty:
    // none).
    FCString picture;
    // The text block of a GYU file (empty: none).
    FCString text;
    // -2 the composed screen, 0 or more that layer, -1 with flag 0x8 all.
    std::int32_t layer = 0;
    // The output size; 0 or less derives it from the view's aspect.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t fillColour = 0;
    SnapExtend* extension = nullptr;
    std::uint32_t flags = 0;
    // The folder is one the player chose for their snapshots (a full path,
    // anywhere): taken as it stands instead of inside the user-data folder.
    // A ".." part or a file name with a separator still writes nothing.
    bool folderAsChosen = false;
};
