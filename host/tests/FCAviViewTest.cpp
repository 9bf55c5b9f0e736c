// The movie view over its movie window, with clips that ffmpeg makes, played
// in the null mode (the movie ends at once, nothing is decoded).
#include "host/FCAviView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/movie/MciWindow.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TempDrive;
using pf::testing::TestWindow;

// Takes and dispatches one message of this thread; false when none was there.
bool dispatchOne() {
    // The null window handle takes messages for every window of this thread, so the view, its
    // movie window and the parent are all served. Without TranslateMessage a key press stays a
    // lone WM_KEYDOWN.
    pf::MSG msg;
    if (!pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) return false;
    pf::DispatchMessageA(&msg);
    return true;
}

// Serves this thread's messages until the flag is set or five seconds pass.
bool serveUntil(const std::atomic<bool>& flag) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < limit) {
        // The flag is set by another thread, which posts no message to wake this one, so the wait
        // for input is cut off after 10 ms and the flag looked at again.
        if (!dispatchOne()) pf::MsgWaitForMultipleObjects(0, nullptr, pf::FALSE, 10, pf::QS_ALLINPUT);
    }
    // Read afresh, so a flag set just as the time ran out still counts.
    return flag;
}

// Each test runs in the null movie mode with a parent window that records the key presses it
// receives; the clip on drive M is made once for all of them. The mode belongs to the process, not
// to the test, which is why TearDown puts decoding back.
class AviView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = new TempDrive('M');
        // Ten uncompressed frames: 0.4 s at 25 a second.
        const std::string made = "ffmpeg -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=25:duration=0.4 "
                                 "-c:v rawvideo -pix_fmt bgr24 '" +
                                 drive_->hostPath("raw.avi") + "'";
        ASSERT_EQ(std::system(made.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }
    void SetUp() override { pf::setMovieMode(pf::MovieMode::NullInstant); }
    void TearDown() override {
        // Leftover messages are served while the null mode still holds and the parent window, a
        // member, still exists.
        pf::testing::pumpMessages();
        pf::setMovieMode(pf::MovieMode::Decode);
    }

    // Declared before the parent window and so destroyed after it: the window's handler writes
    // here for as long as the window lives.
    std::vector<pf::MSG> keys_;
    TestWindow parent_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 150}, nullptr,
                       [this](pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           if (message == pf::WM_KEYDOWN) keys_.push_back(pf::MSG{window, message, wParam, lParam, 0, {0, 0}});
                           return std::nullopt;
                       }};
    static TempDrive* drive_;
};

TempDrive* AviView::drive_ = nullptr;

TEST_F(AviView, TheMovieWindowSitsAtTheMoviePosition) {
    FCAviView view(parent_.handle(), "movie", FCRect(10, 10, 90, 70));
    view.setFile("M:\\raw.avi");
    view.setMoviePosition(4, 6);
    ASSERT_EQ(view.create(), 1);
    EXPECT_EQ(view.windowKind(), FCVWin::kAviView);
    const pf::HWND movie = view.getMovieWindow();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(pf::GetParent(movie), view.getHwnd());
    EXPECT_NE(pf::SendMessageA(movie, pf::MCIWNDM_GETDEVICEID, 0, 0), 0);
    pf::RECT where;
    ASSERT_TRUE(pf::GetWindowRect(movie, &where));
    // The parent is a popup at the screen's origin, so the view's left edge is at 10 and the
    // movie's at 10 + 4 = 14; the top is 10 + 6 = 16.
    EXPECT_EQ(where.left, 14);
    EXPECT_EQ(where.top, 16);
    char name[32];
    pf::GetClassNameA(view.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "FCAviView");
    // Play-done is already set on a view that has not played, so a wait for it returns at once.
    EXPECT_EQ(view.getPlayDone().wait(0), pf::WAIT_OBJECT_0);
}

TEST_F(AviView, TheEndOfAMoviePressesSpaceBeforePlayDone) {
    FCAviView view(parent_.handle(), "movie", FCRect(0, 0, 64, 48));
    view.setFile("M:\\raw.avi");
    ASSERT_EQ(view.create(), 1);
    // Creation leaves the event set; without this reset the loop below would end before its first
    // step.
    view.getPlayDone().reset();
    view.play(false);
    // One message at a time: when play-done is set, Space is already
    // waiting in the parent's queue.
    bool spaceFirst = false;
    // At most 1000 rounds, with 5 ms of sleep in each that finds no message, so a movie that never
    // ends fails the assertion below and does not hang the test.
    for (int i = 0; i < 1000 && view.getPlayDone().wait(0) != pf::WAIT_OBJECT_0; ++i) {
        if (!dispatchOne()) pf::Sleep(5);
        if (view.getPlayDone().wait(0) == pf::WAIT_OBJECT_0) {
            pf::MSG waiting;
            // PM_NOREMOVE leaves the key in the queue, so that pumpMessages below can still
            // deliver it to the parent, whose handler puts it into the recorded keys.
            spaceFirst = pf::PeekMessageA(&waiting, parent_.handle(), pf::WM_KEYDOWN, pf::WM_KEYDOWN, pf::PM_NOREMOVE) &&
                         waiting.wParam == static_cast<pf::WPARAM>(pf::VK_SPACE);
        }
    }
    ASSERT_EQ(view.getPlayDone().wait(0), pf::WAIT_OBJECT_0);
    EXPECT_TRUE(spaceFirst);
    pf::testing::pumpMessages();
    ASSERT_EQ(keys_.size(), 1u);
    EXPECT_EQ(keys_[0].wParam, static_cast<pf::WPARAM>(pf::VK_SPACE));
    EXPECT_EQ(keys_[0].lParam, 0);
}

TEST_F(AviView, AWaitingPlayFromTheScenarioThreadEndsWithTheMovie) {
    struct Case {
        const char* file;  // null: no movie at all
    };
    // A playable clip, a file that is not there and no file at all: the waiting play must come
    // back in all three cases.
    for (const Case c : {Case{"M:\\raw.avi"}, Case{"M:\\missing.avi"}, Case{nullptr}}) {
        FCAviView view(parent_.handle(), "movie", FCRect(0, 0, 64, 48));
        if (c.file != nullptr) view.setFile(c.file);
        ASSERT_EQ(view.create(), 1);
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            // The waiting play blocks its caller, and the windows belong to the test's thread, so
            // it runs on a second thread while this one keeps dispatching.
            view.play(true);
            done = true;
        });
        const bool ended = serveUntil(done);
        // The join below has no time limit, and the thread uses the view, which must outlive it;
        // setting the event releases a play that is still waiting.
        if (!ended) view.getPlayDone().set();  // let the thread go before failing
        scenario.join();
        EXPECT_TRUE(ended) << (c.file ? c.file : "no file");
    }
}

TEST_F(AviView, StopAndDeletionCloseTheMovie) {
    FCAviView unmade(parent_.handle(), "none", FCRect(0, 0, 8, 8));
    EXPECT_EQ(unmade.stop(), 0);
    unmade.play(true);  // no window: returns at once

    auto* view = new FCAviView(parent_.handle(), "movie", FCRect(0, 0, 64, 48));
    view->setFile("M:\\raw.avi");
    ASSERT_EQ(view->create(), 1);
    EXPECT_EQ(view->stop(), 0);
    // Both handles are read before the deletion, since the view cannot be asked for them
    // afterwards.
    const pf::HWND movie = view->getMovieWindow();
    const pf::HWND own = view->getHwnd();
    delete view;
    EXPECT_FALSE(pf::IsWindow(movie));
    EXPECT_FALSE(pf::IsWindow(own));
}

}  // namespace
