// CgModeInfo: what the picture the gallery showed last looks like on the
// screen: the kind of its item, whether there is more of it to see than
// the screen shows (viewable) and whether it is shown scaled (fitted), the
// four rectangles of its placement and a copy of the picture itself.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"

class FCVSurface24;

class CgModeInfo {
public:
    // flags: the picture is larger than the area it is shown in; it is
    // shown scaled to the screen.
    static constexpr std::uint32_t kViewable = 0x1;
    static constexpr std::uint32_t kFitted = 0x2;

    // Four empty rectangles, no picture, reset.
    CgModeInfo();
    ~CgModeInfo();
    CgModeInfo(const CgModeInfo&) = delete;
    CgModeInfo& operator=(const CgModeInfo&) = delete;

    // Kind -1, no flags, the four rectangles empty, the picture freed.
    void reset();
    // The picture kept (a copy of it), the one before freed.
    void setPicture(const FCVSurface24& picture);
    FCVSurface24* getPicture() const { return picture.get(); }
    bool isViewable() const { return (flags & kViewable) != 0; }
    bool isFitted() const { return (flags & kFitted) != 0; }

    int kind = -1;
    std::uint32_t flags = 0;
    // The whole picture (0, 0, width, height); where it is placed on the
    // screen; the part of it shown; the screen rectangle that part is
    // drawn into.
    FCRect imageRect;
    FCRect shownRect;
    FCRect sourceRect;
    FCRect targetRect;
    std::unique_ptr<FCVSurface24> picture;
};
