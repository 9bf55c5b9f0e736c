/*
 * Flattens the record of the current picture into integer registers and maps a rectangle of the
 * view back to the picture. The flags link the two: they tell which mirrors and turns to undo, and
 * they are stored with two extra bits that exist in the register form alone. They must therefore
 * be set before setRegionFromView is called.
 */
#include "adv/stage/CgState.h"

void CgState::reset() {
    id = -1;
    region.setEmpty();
    x = 0;
    y = 0;
    width = -1;
    height = -1;
    key = 0;
    flags = 0;
    blur.fill(0);
}

std::array<std::int32_t, CgState::kRegisters> CgState::toRegisters(bool workPrepared, bool scaled) const {
    std::array<std::int32_t, kRegisters> out{};
    std::int32_t stored = static_cast<std::int32_t>(flags);
    if (workPrepared) stored |= kStoredWorkPrepared;
    if (scaled) stored |= kStoredScaled;
    out[0] = id;
    out[1] = stored;
    out[2] = region.getLeft();
    out[3] = region.getTop();
    out[4] = region.getWidth();
    out[5] = region.getHeight();
    out[6] = x;
    out[7] = y;
    out[8] = width;
    out[9] = height;
    out[10] = static_cast<std::int32_t>(key);
    // Height goes in the high half and width in the low: 800 × 600 gives 600 * 65536 + 800 =
    // 39322400.
    out[11] = static_cast<std::int32_t>((static_cast<std::uint32_t>(viewHeight) << 16) +
                                        static_cast<std::uint32_t>(viewWidth));
    // Four parameters a register, each its low 8 bits, the first lowest;
    // the last register holds the 25th alone.
    for (int i = 0; i < kBlurWords; ++i) {
        // Parameter 5, for example, lands in register 13 at bits 8 to 15; the mask keeps a
        // negative value from spilling into its neighbours.
        const auto byte = static_cast<std::uint32_t>(blur[static_cast<std::size_t>(i)]) & 0xFF;
        auto& word = out[static_cast<std::size_t>(12 + i / 4)];
        word = static_cast<std::int32_t>(static_cast<std::uint32_t>(word) | byte << (8 * (i % 4)));
    }
    return out;
}

void CgState::setRegionFromView(const FCRect& view, int width, int height) {
    FCRect r = view;
    r.normalize();
    // draw mirrored the turned picture: the mirrors are undone first.
    if ((flags & 0x400) != 0) r.set(r.getLeft(), height - r.getBottom(), r.getRight(), height - r.getTop());
    if ((flags & 0x800) != 0) r.set(width - r.getRight(), r.getTop(), width - r.getLeft(), r.getBottom());
    r.normalize();
    if ((flags & 0x10) != 0) {
        // With height 600, the rectangle (10, 20)-(110, 70) becomes (530, 10)-(580, 110). If both
        // turn bits are set, 0x10 wins.
        r.set(height - r.getBottom(), r.getLeft(), height - r.getTop(), r.getRight());
    } else if ((flags & 0x20) != 0) {
        r.set(r.getTop(), width - r.getRight(), r.getBottom(), width - r.getLeft());
    }
    r.normalize();
    region = r;
}
