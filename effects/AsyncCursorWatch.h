// AsyncCursorWatch: the scheduler's part that hides the mouse cursor during
// automatic message play. While watching it remembers when and where the
// cursor last moved; a cursor that has stood still (within 12 pixels on
// each axis) for more than 3000 ms is hidden, a move beyond that shows it
// again. Showing and hiding are posted to the viewport window (message 1233
// with wParam 1), whose thread performs them.
//
// The tick runs on the render thread under the viewport lock; the flags are
// atomics because the scenario thread reads and sets them too.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/Types.h"

class AsyncCursorWatch {
public:
    // A still cursor is hidden after this many ms; a move counts beyond
    // this many pixels on an axis.
    static constexpr pf::DWORD kHideAfter = 3000;
    static constexpr int kMoveThreshold = 12;
    // The viewport window's cursor message and its wParam.
    static constexpr pf::UINT kCursorMessage = 1233;
    static constexpr pf::WPARAM kCursorShowHide = 1;
    // The flag bits: watching, hidden by the watch.
    static constexpr int kWatching = 0x1;
    static constexpr int kHidden = 0x2;

    AsyncCursorWatch() = default;
    AsyncCursorWatch(const AsyncCursorWatch&) = delete;
    AsyncCursorWatch& operator=(const AsyncCursorWatch&) = delete;

    // Last move time and position and both flags cleared.
    void init();
    // One tick at now: autoPlay and hideFlag are automatic play and system
    // flag 15; window receives the show and hide messages.
    void tick(pf::HWND window, pf::DWORD now, bool autoPlay, bool hideFlag);
    // Show: when hidden, posts the show and clears the bit. Hide: unless
    // hidden, posts the hide and sets it. Nothing is posted while the window
    // does not exist, but the bit follows all the same.
    void show(pf::HWND window, bool visible);

    bool isWatching() const { return (flags_.load() & kWatching) != 0; }
    void setWatching(bool on) { setFlag(kWatching, on); }
    bool isHidden() const { return (flags_.load() & kHidden) != 0; }
    void setHidden(bool on) { setFlag(kHidden, on); }

private:
    void setFlag(int bit, bool on);
    void stopWatching(pf::HWND window);

    pf::DWORD moveTime_ = 0;
    int x_ = 0;
    int y_ = 0;
    std::atomic<int> flags_{0};
};
