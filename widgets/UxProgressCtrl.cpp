#include "widgets/UxProgressCtrl.h"

#include <algorithm>
#include <cstdint>

void UxProgressCtrl::setRange(int start, int end) {
    start_ = start;
    end_ = end;
    position_ = std::clamp(position_, std::min(start, end), std::max(start, end));
}

void UxProgressCtrl::setPos(int position) {
    position_ = std::clamp(position, std::min(start_, end_), std::max(start_, end_));
}

void UxProgressCtrl::stepIt() {
    // Widened, so that a step near the integer limits cannot overflow.
    if (static_cast<std::int64_t>(position_) + step_ < end_) {
        position_ += step_;
    } else {
        position_ = end_;
    }
}
