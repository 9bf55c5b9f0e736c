/*
 * Runs a small state machine on two flag bits, watching and hidden, once per tick. The watch runs
 * while automatic play and the hide flag are both on, and stopWatching brings back a cursor that
 * it had hidden.
 */
#include "effects/AsyncCursorWatch.h"

#include <cstdlib>

#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

void AsyncCursorWatch::init() {
    moveTime_ = 0;
    x_ = 0;
    y_ = 0;
    flags_.store(0);
}

// Each change is one atomic operation, so threads setting different bits at once do not undo each
// other's.
void AsyncCursorWatch::setFlag(int bit, bool on) {
    if (on) {
        flags_.fetch_or(bit);
    } else {
        flags_.fetch_and(~bit);
    }
}

void AsyncCursorWatch::show(pf::HWND window, bool visible) {
    // Equal means the cursor is already in the wanted state, which keeps repeated ticks from
    // posting again.
    if (visible == !isHidden()) return;
    if (window != nullptr && pf::IsWindow(window))
        pf::PostMessageA(window, kCursorMessage, kCursorShowHide, visible ? 1 : 0);
    setHidden(!visible);
}

void AsyncCursorWatch::stopWatching(pf::HWND window) {
    setWatching(false);
    if (isHidden()) show(window, true);
}

void AsyncCursorWatch::tick(pf::HWND window, pf::DWORD now, bool autoPlay, bool hideFlag) {
    if (!hideFlag) {
        if (autoPlay && isWatching()) stopWatching(window);
        return;
    }
    if (!autoPlay) {
        if (isWatching()) stopWatching(window);
        return;
    }
    pf::POINT cursor{};
    if (!pf::GetCursorPos(&cursor)) return;
    // The first watched tick only records a starting point, so the 3000 ms count from here.
    if (!isWatching()) {
        setWatching(true);
        moveTime_ = now;
        x_ = cursor.x;
        y_ = cursor.y;
        return;
    }
    // The comparison is with the recorded place, not the previous tick's, so a slow drift adds up.
    // From x 100, 112 still counts as standing still and 113 as a move.
    if (std::abs(cursor.x - x_) > kMoveThreshold || std::abs(cursor.y - y_) > kMoveThreshold) {
        show(window, true);
        moveTime_ = now;
        x_ = cursor.x;
        y_ = cursor.y;
    } else if (!isHidden() && now - moveTime_ > kHideAfter) {
        show(window, false);
    }
}
