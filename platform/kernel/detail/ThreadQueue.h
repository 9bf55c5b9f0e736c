// Inside the layer: the message queue of one thread. Every member is called
// with the kernel lock held.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform::kernel {

class ThreadQueue {
public:
    // The most posted messages a queue holds; a post beyond it fails, as on
    // Windows, so that a stalled thread cannot make its poster eat memory.
    static constexpr std::size_t kPostLimit = 10000;

    bool post(const MSG& msg);
    // Input from the router: a pointer move that follows a move of the same
    // window not yet taken replaces it.
    void postInput(const MSG& msg);
    void postQuit(int exitCode);

    void addSent(SentCall call);
    // The oldest sent call, empty when there is none.
    SentCall takeSent();
    // Every sent call still waiting (the thread is ending).
    std::deque<SentCall> takeAllSent();

    // The next message that fits, from posted messages, then WM_QUIT, then
    // due timers; taken when `remove`. Marks the queue as looked at.
    std::optional<MSG> take(HWND window, UINT first, UINT last, bool remove, DWORD now);
    // Something arrived since the last take, or a timer is due.
    bool hasNewInput(DWORD now) const;
    // When the earliest timer falls due on the steady clock; none without
    // timers. With a fake clock this is only a time to look again.
    Deadline nextTimerDeadline(DWORD now) const;

    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapse, DWORD now);
    bool killTimer(HWND window, UINT_PTR id);

    // Windows of this thread whose update region is not empty: each gives
    // WM_PAINT (after WM_QUIT, before WM_TIMER) until it is validated.
    void addPaint(HWND window);
    void removePaint(HWND window);
    bool hasPaint() const { return !paints_.empty(); }
    // A destroyed window's timers and paint go.
    void forgetWindow(HWND window);

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        UINT elapse;
        DWORD start;
    };

    static bool due(const Timer& timer, DWORD now);
    std::vector<Timer>::iterator findTimer(HWND window, UINT_PTR id);
    UINT_PTR newThreadTimerId();

    std::deque<MSG> posted_;
    bool quit_ = false;
    int quitCode_ = 0;
    std::deque<SentCall> sent_;
    std::vector<Timer> timers_;
    std::vector<HWND> paints_;
    UINT_PTR lastThreadTimerId_ = 0;
    bool newInput_ = false;
};

}  // namespace platform::kernel
