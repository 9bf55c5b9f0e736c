// UxTimeInt: an integer that moves linearly to a target over a duration,
// driven by the millisecond clock its owner hands to update.
#pragma once

#include "platform/kernel/Types.h"

class UxTimeInt {
public:
    UxTimeInt() { set(0); }
    virtual ~UxTimeInt() = default;

    // The value, now and without a move.
    void set(int value);
    // Moves to the target over duration ms, starting at the next update; a
    // duration of 0 (or less) sets the target at once.
    void moveTo(int target, int duration);
    // Nothing while the value is at the target. The first update after
    // moveTo starts the move there (the value stays); later ones put the
    // value on the line from the start value to the target, and at the
    // target once it is reached or passed.
    void update(pf::DWORD now);

    int getValue() const { return value_; }
    int getTarget() const { return to_; }
    bool isMoving() const { return value_ != to_; }

private:
    int value_ = 0;
    bool restart_ = true;
    int from_ = 0;
    int to_ = 0;
    pf::DWORD startTime_ = 0;
    int duration_ = 0;
};
