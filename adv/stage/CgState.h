// CgState: the record of the main viewport's current base picture, which
// draw fills and the scene store writes into a block of integer registers.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class CgState {
public:
    static constexpr int kBlurWords = 25;
    // The picture block: 19 registers.
    static constexpr int kRegisters = 19;
    // Added to the stored flags: the work surface is prepared; the picture
    // was fitted to the screen through the scaled work surface.
    static constexpr std::int32_t kStoredWorkPrepared = 0x10000;
    static constexpr std::int32_t kStoredScaled = 0x400000;

    // No picture: id -1, the view size as the size, the rest 0 and the
    // region empty; the view size fields stay.
    void reset();
    int getNowCg() const { return id; }
    // The picture block as stored from register a on.
    std::array<std::int32_t, kRegisters> toRegisters(bool workPrepared, bool scaled) const;
    // The region from a rectangle of the view over the work surface (width
    // × height), brought back by the flags (mirrors 0x400, 0x800, then the
    // turns 0x10, 0x20) into the unturned, unmirrored picture's
    // coordinates.
    void setRegionFromView(const FCRect& view, int width, int height);

    int id = -1;
    FCRect region;
    int x = 0;
    int y = 0;
    int width = -1;
    int height = -1;
    pf::ULONG key = 0;
    pf::ULONG flags = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    std::array<std::int32_t, kBlurWords> blur{};
};
