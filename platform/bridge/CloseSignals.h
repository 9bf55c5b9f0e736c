// The end of the session from outside. Where Windows tells a program's
// windows that the session ends (a logout) with WM_ENDSESSION, here the
// desktop, a terminal or a process manager sends SIGTERM, SIGHUP or SIGINT.
// While a watch lives, each of these (unless it was ignored when the watch
// began, as under nohup) becomes WM_ENDSESSION with wParam TRUE and lParam
// ENDSESSION_CLOSEAPP, posted to the watch's window: the program ends the
// normal way instead of being killed in the middle of its work.
//
// The handler itself only writes one byte to a pipe; a thread of the watch
// reads it and posts the message. One watch at a time.
#pragma once

#include <memory>

#include "platform/kernel/Types.h"

namespace platform {

constexpr LPARAM ENDSESSION_CLOSEAPP = 0x00000001;

class CloseSignals {
public:
    // Null when another watch lives or the pipe or thread cannot be made
    // (the signals then keep what they did).
    static std::unique_ptr<CloseSignals> watch(HWND target);
    // Gives the signals back what they did before, where the watch's
    // handler is still theirs, and ends the thread.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    struct State;

private:
    explicit CloseSignals(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
