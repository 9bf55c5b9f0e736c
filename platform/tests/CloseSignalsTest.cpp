// The session's end from outside: SIGTERM, SIGHUP and SIGINT raised in the
// process reach the watch's window as WM_ENDSESSION (wParam TRUE, lParam
// ENDSESSION_CLOSEAPP), one message each; a signal ignored when the watch
// began stays ignored; one watch at a time; the end of the watch gives the
// signals back what they did, but keeps what replaced its handler since.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "platform/bridge/CloseSignals.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::TestWindow;

// The signal's handler as it stands.
void (*handlerOf(int signal))(int) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Keeps a signal's disposition for the test and gives it back after.
class KeptSignal {
public:
    explicit KeptSignal(int signal) : signal_(signal) { ::sigaction(signal, nullptr, &kept_); }
    ~KeptSignal() { ::sigaction(signal_, &kept_, nullptr); }
    KeptSignal(const KeptSignal&) = delete;
    KeptSignal& operator=(const KeptSignal&) = delete;

private:
    int signal_;
    struct sigaction kept_ {};
};

struct EndSession {
    int count = 0;
    pf::WPARAM wParam = 0;
    pf::LPARAM lParam = 0;
};

// Pumps the thread's messages until the window has seen `count` session
// ends; the thread's own GetMessageA waits for the watch's post.
void untilEnds(const TestWindow& window, int count) {
    while (window.count(pf::WM_ENDSESSION) < count) {
        pf::MSG message{};
        if (pf::GetMessageA(&message, nullptr, 0, 0) <= 0) return;
        pf::DispatchMessageA(&message);
    }
}

TEST(CloseSignals, EachSignalBecomesOneSessionEndAtTheWindow) {
    KeptSignal term(SIGTERM), hup(SIGHUP), interrupt(SIGINT);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::signal(signal, SIG_DFL);
    EndSession seen;
    TestWindow window(0, {0, 0, 10, 10}, nullptr, [&](pf::HWND, pf::UINT message, pf::WPARAM w, pf::LPARAM l) {
        if (message == pf::WM_ENDSESSION) {
            ++seen.count;
            seen.wParam = w;
            seen.lParam = l;
        }
        return std::optional<pf::LRESULT>();
    });
    ASSERT_NE(window.handle(), nullptr);
    {
        const auto watch = pf::CloseSignals::watch(window.handle());
        ASSERT_NE(watch, nullptr);
        EXPECT_EQ(pf::CloseSignals::watch(window.handle()), nullptr) << "one watch at a time";
        int expected = 0;
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            ASSERT_EQ(0, std::raise(signal));
            untilEnds(window, ++expected);
            EXPECT_EQ(seen.count, expected) << signal;
            EXPECT_EQ(seen.wParam, static_cast<pf::WPARAM>(pf::TRUE)) << signal;
            EXPECT_EQ(seen.lParam, pf::ENDSESSION_CLOSEAPP) << signal;
        }
        // The console's hang-up ignored meanwhile stays ignored after.
        ::signal(SIGHUP, SIG_IGN);
    }
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    // A watch can begin again once the last has ended.
    EXPECT_NE(pf::CloseSignals::watch(window.handle()), nullptr);
}

TEST(CloseSignals, ASignalIgnoredWhenTheWatchBeginsStaysIgnored) {
    KeptSignal hup(SIGHUP), interrupt(SIGINT);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, SIG_DFL);
    TestWindow window(0, {0, 0, 10, 10});
    const auto watch = pf::CloseSignals::watch(window.handle());
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(handlerOf(SIGINT), SIG_DFL);
    // Ignored, it reaches nobody: the next session end at the window is
    // the one of the SIGINT after it.
    ASSERT_EQ(0, std::raise(SIGHUP));
    ASSERT_EQ(0, std::raise(SIGINT));
    untilEnds(window, 1);
    platform::testing::pumpMessages();
    EXPECT_EQ(window.count(pf::WM_ENDSESSION), 1);
}

}  // namespace
