// AnimationIds: what the adventure system remembers of its delta-animation
// slots 0 to 9: the id of the animation last initialised or prepared in
// each (-1 before any; the negative end value when a prepared list was
// empty), and the check base added to an id before it counts as a seen
// picture.
#pragma once

#include <array>
#include <cstdint>

class AnimationIds {
public:
    static constexpr int kSlots = 10;

    static bool isSlot(int index) { return index >= 0 && index < kSlots; }

    // -1 for an index outside 0 to 9.
    int current(int index) const { return isSlot(index) ? ids_[static_cast<std::size_t>(index)] : -1; }
    // Nothing for an index outside 0 to 9.
    void setCurrent(int index, int id) {
        if (isSlot(index)) ids_[static_cast<std::size_t>(index)] = id;
    }

    int checkBase() const { return checkBase_; }
    void setCheckBase(int base) { checkBase_ = base; }
    // The picture number that id counts as (wrapping, never overflowing).
    int seenId(int id) const {
        return static_cast<int>(static_cast<std::uint32_t>(id) + static_cast<std::uint32_t>(checkBase_));
    }

private:
    std::array<int, kSlots> ids_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int checkBase_ = 0;
};
