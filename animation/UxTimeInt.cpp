/*
 * Steps an integer along a straight line in time: moveTo only records the target, and the next
 * update fixes the start value and time.
 */
#include "animation/UxTimeInt.h"

#include <cstdint>

void UxTimeInt::set(int value) {
    value_ = from_ = to_ = value;
    duration_ = 0;
    startTime_ = 0;
    restart_ = true;
}

void UxTimeInt::moveTo(int target, int duration) {
    if (duration <= 0) {
        set(target);
        return;
    }
    to_ = target;
    duration_ = duration;
    restart_ = true;
}

void UxTimeInt::update(pf::DWORD now) {
    if (value_ == to_) return;
    if (restart_) {
        from_ = value_;
        startTime_ = now;
        restart_ = false;
        return;
    }
    // Unsigned subtraction stays right when the clock wraps past 0.
    const pf::DWORD elapsed = now - startTime_;
    if (elapsed >= static_cast<pf::DWORD>(duration_)) {
        value_ = to_;
        return;
    }
    // In 64 bits: both products stay below 2^62 while elapsed < duration.
    const std::int64_t e = elapsed;
    // From 0 to 100 over 200 ms, after 50 ms: (150 * 0 + 100 * 50) / 200 = 25.
    const std::int64_t next = ((duration_ - e) * from_ + static_cast<std::int64_t>(to_) * e) / duration_;
    const bool falling = value_ > to_;
    value_ = static_cast<int>(next);
    if (falling ? value_ <= to_ : value_ >= to_) value_ = to_;
}
