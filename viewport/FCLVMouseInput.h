// FCLVMouseInput: one queued input record of a layer viewport. The window
// handlers of the viewport append records; the waiting scenario thread takes
// them out one at a time. Besides the pointer records the queue carries the
// notices that a wait must see in order (a sound or animation ended, a text
// arrived, a drag ended, something was dropped).
#pragma once

#include <cstdint>

class FCLVMouseInput {
public:
    // Record kinds.
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kLeftDown = 1;
    static constexpr std::int32_t kMove = 2;
    static constexpr std::int32_t kLeftUp = 3;
    static constexpr std::int32_t kSoundNotice = 4;
    static constexpr std::int32_t kCodeNotice = 5;
    static constexpr std::int32_t kDrop = 6;
    static constexpr std::int32_t kRightDown = -1;

    FCLVMouseInput() = default;
    FCLVMouseInput(std::int32_t x, std::int32_t y, std::int32_t kind) : x(x), y(y), kind(kind) {}
    FCLVMouseInput(const FCLVMouseInput& other) = default;
    FCLVMouseInput& operator=(const FCLVMouseInput& other) = default;
    virtual ~FCLVMouseInput() = default;

    void set(std::int32_t newX, std::int32_t newY, std::int32_t newKind) {
        x = newX;
        y = newY;
        kind = newKind;
    }

    // A pointer record (press, move, release, right press), as opposed to
    // a notice (kinds 4 to 6) that must never be lost.
    bool isPointer() const {
        return kind == kLeftDown || kind == kMove || kind == kLeftUp || kind == kRightDown;
    }

    // Records in a queue are told apart by identity.
    bool operator==(const FCLVMouseInput& other) const { return this == &other; }

    // Client x of the pointer; for kinds 4 and 5 the notice or code value.
    std::int32_t x = 0;
    // Client y of the pointer; for kinds 4 and 5 an extra value.
    std::int32_t y = 0;
    // What happened; 0 = nothing.
    std::int32_t kind = 0;
};
