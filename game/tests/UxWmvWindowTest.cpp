// The movie window on the capture output and the fake clock: the volume as
// heard, the opens that fail, the click guard and the one report to the
// parent; ffmpeg makes the clips.
#include "game/UxWmvWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "animation/tests/MovieClipTools.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DebugCapture.h"
#include "platform/text/CodePage.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::TempDrive;
using platform::testing::TestWindow;

// The limit runs on the real steady clock, so a fake clock that stands still cannot hang a test.
// The condition is looked at before the time: one that is already true returns at once. Otherwise
// the queue is served and the thread sleeps 1 ms before the next look.
bool wmvServeUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::testing::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The root mean square of the left channel of 16-bit stereo sound, its
// first and last tenth left out.
double leftRms(const std::vector<pf::BYTE>& sound) {
    // A stereo frame is two 16-bit samples, 4 bytes; the division drops an incomplete frame at the
    // end.
    const std::size_t frames = sound.size() / 4;
    double sum = 0;
    std::size_t count = 0;
    // Two seconds at 44100 Hz are 88200 frames, of which 8820 to 79379 are summed. Below ten
    // frames the tenth is 0 and nothing is left out; with no frames count stays 0 and the result
    // is 0, not a division by zero.
    for (std::size_t i = frames / 10; i < frames - frames / 10; ++i) {
        std::int16_t sample;
        // The copy reads the sample without assuming that the byte buffer is aligned for 16-bit
        // values.
        std::memcpy(&sample, sound.data() + 4 * i, 2);
        sum += static_cast<double>(sample) * sample;
        ++count;
    }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

// Wires a movie window under a test parent whose handler notes the wParam of each kMovieClick. It
// returns nullopt for every message, so noting a report does not answer it.
class MovieWindow : public ::testing::Test {
protected:
    // The clips are made once and shared, so tests must leave them unchanged: one movie with
    // picture and sound, one file with sound alone, and a text under a movie's extension.
    static void SetUpTestSuite() {
        drive_ = new TempDrive('W');
        ASSERT_TRUE(movieclips::makeClip(drive_->hostPath("clip.avi"), "25", "-c:v mpeg4 -q:v 5 -c:a pcm_s16le", "2"));
        int status = 0;
        movieclips::capture("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100 -t 2 '" +
                                drive_->hostPath("tone.wav") + "' 2>&1",
                            &status);
        ASSERT_EQ(status, 0);
        movieclips::capture("printf 'not a movie at all' > '" + drive_->hostPath("junk.avi") + "'");
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }

    MovieWindow()
        : parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                      if (message == UxWmvWindow::kMovieClick) {
                          std::lock_guard<std::mutex> hold(lock_);
                          reports_.push_back(wParam);
                      }
                      return std::nullopt;
                  }),
          window_(parent_.handle(), 0, 0, 160, 120) {
        // The capture output and the fake clock are in place before a test opens a file, so a
        // movie starts at clock 0 with an empty capture.
        window_.create();
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
        pf::clearCapturedSound();
        pf::installFakeClock(0);
    }
    // The movie is closed first, while the clock and sound settings it was played under still
    // stand.
    ~MovieWindow() override {
        window_.close();
        pf::removeFakeClock();
        pf::resetSoundSettings();
    }

    std::vector<pf::WPARAM> reports() {
        std::lock_guard<std::mutex> hold(lock_);
        return reports_;
    }
    // Lets the movie run to its end and serves the messages until the
    // parent heard of it.
    bool playToEnd() {
        // The jump goes well past the end of a two-second clip. The wait that follows is in real
        // time, because the report reaches the parent through messages.
        pf::advanceFakeClock(10000);
        return wmvServeUntil([&] { return !reports().empty(); });
    }
    // The sound of a whole play at the volume.
    std::vector<pf::BYTE> soundAt(const char* file, int volume) {
        // Old sound and old reports go first; a report left from the last play would end
        // playToEnd() at once. The capture is read after closing and settling, when the play is
        // over.
        pf::clearCapturedSound();
        {
            std::lock_guard<std::mutex> hold(lock_);
            reports_.clear();
        }
        EXPECT_EQ(window_.open(file, volume), UxWmvWindow::kOpenPlaying);
        EXPECT_TRUE(playToEnd());
        window_.close();
        pf::settleSoundOutputs();
        return pf::capturedSound(pf::SoundStream::Movie);
    }

    static TempDrive* drive_;
    // Declared before parent_, together with reports_, because the parent's handler uses both:
    // members are built in this order and destroyed in reverse. window_ comes last, as it needs
    // the parent's handle.
    std::mutex lock_;
    std::vector<pf::WPARAM> reports_;
    TestWindow parent_;
    UxWmvWindow window_;
};

TempDrive* MovieWindow::drive_ = nullptr;

TEST_F(MovieWindow, IsMadeHiddenOfItsOwnClass) {
    ASSERT_TRUE(window_.isLive());
    EXPECT_EQ(window_.windowKind(), 21);
    char name[64] = {};
    pf::GetClassNameA(window_.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "UxWmvWindow");
    EXPECT_FALSE(pf::IsWindowVisible(window_.getHwnd()));
    EXPECT_EQ(window_.getPlayState(), UxWmvWindow::kClosed);
}

// Volumes run from 0 to 256 and values outside are clamped: 300 gives 0 and -5 gives -10000. The
// test checks the conversion by number, then by measuring what was played.
TEST_F(MovieWindow, TheVolumeIsHeardInDecibels) {
    struct Case {
        int volume;
        int hundredths;
    };
    for (const Case c : {Case{256, 0}, Case{192, -2500}, Case{0, -10000}, Case{300, 0}, Case{-5, -10000}})
        EXPECT_EQ(UxWmvWindow::volumeToHundredths(c.volume), c.hundredths) << c.volume;
    EXPECT_EQ(UxWmvWindow::hundredthsToLinear(0), 1000u);
    EXPECT_EQ(UxWmvWindow::hundredthsToLinear(-10000), 0u);

    for (const char* file : {"W:\\tone.wav", "W:\\clip.avi"}) {
        SCOPED_TRACE(file);
        const double unity = leftRms(soundAt(file, 256));
        // A silent capture would make the ratio below meaningless, so the reference has to be
        // clearly audible.
        ASSERT_GT(unity, 1000);
        const double quiet = leftRms(soundAt(file, 192));
        // 192 gives -2500 hundredths, that is -25 dB, an amplitude factor of 10^(-25/20) =
        // 10^-1.25, about 0.056. One percent of that is allowed.
        EXPECT_NEAR(quiet / unity, std::pow(10.0, -1.25), 0.01 * std::pow(10.0, -1.25));
        EXPECT_NEAR(leftRms(soundAt(file, 300)), unity, unity * 1e-6) << "300 plays as 256";
    }
    EXPECT_EQ(window_.open("W:\\tone.wav", 192), UxWmvWindow::kOpenPlaying);
    EXPECT_EQ(window_.getVolume(), -2500);
    EXPECT_TRUE(window_.isAudioOnly());
    // Opened without closing the tone first: the answer must follow the newly opened file.
    EXPECT_EQ(window_.open("W:\\clip.avi", 256), UxWmvWindow::kOpenPlaying);
    EXPECT_FALSE(window_.isAudioOnly());
}

TEST_F(MovieWindow, FilesThatCannotPlayGiveThreeAndLeaveItClosed) {
    ASSERT_TRUE(pf::setActiveCodePage(932));
    pf::testing::DebugCapture debug;
    struct Case {
        const char* file;
        const char* text;
    };
    // 607 characters in all, well over the classic 260-character path limit, and reported like a
    // missing file. The string has to outlive cases, which keeps its pointer.
    const std::string longName = "W:\\" + std::string(600, 'a') + ".avi";
    const Case cases[] = {
        {"W:\\missing.avi", "RenderFile():オブジェクトまたは名前が見つからなかった\r\n"},
        {longName.c_str(), "RenderFile():オブジェクトまたは名前が見つからなかった\r\n"},
        {"Q:\\nowhere.avi", "RenderFile():オブジェクトまたは名前が見つからなかった\r\n"},
        {"W:\\junk.avi", "RenderFile():このファイルのメディアタイプが認識されない\r\n"},
    };
    // A clip is playing when the first bad file is opened, so kClosed below shows that a failed
    // open also ends the movie before it.
    ASSERT_EQ(window_.open("W:\\clip.avi", 256), UxWmvWindow::kOpenPlaying);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(window_.open(c.file, 256), UxWmvWindow::kOpenCannotRender);
        EXPECT_EQ(window_.getOpenState(), UxWmvWindow::kOpenCannotRender);
        EXPECT_EQ(window_.getPlayState(), UxWmvWindow::kClosed);
        const std::vector<std::string> lines = debug.lines();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), c.text) != lines.end());
    }
    // Nothing reaches the parent from a movie that never played.
    pf::advanceFakeClock(5000);
    platform::testing::pumpMessages();
    EXPECT_TRUE(reports().empty());
}

TEST_F(MovieWindow, AClickAfterTheGuardAndTheEndAreReportedOnce) {
    // The guard counts from the open at clock 0: the click at 1000 is dropped, and those at 3100
    // are past 3000.
    window_.setClickGuard(3000);
    ASSERT_EQ(window_.open("W:\\clip.avi", 256), UxWmvWindow::kOpenPlaying);
    EXPECT_EQ(window_.getPlayState(), UxWmvWindow::kRunning);
    pf::advanceFakeClock(1000);
    pf::SendMessageA(window_.getHwnd(), pf::WM_LBUTTONDOWN, 0, 0);
    platform::testing::pumpMessages();
    EXPECT_TRUE(reports().empty()) << "within the guard";
    pf::advanceFakeClock(2100);
    pf::SendMessageA(window_.getHwnd(), pf::WM_LBUTTONDOWN, 0, 0);
    pf::SendMessageA(window_.getHwnd(), pf::WM_LBUTTONDOWN, 0, 0);
    ASSERT_TRUE(wmvServeUntil([&] { return !reports().empty(); }));
    pf::advanceFakeClock(10000);
    // The clock has passed the clip's end; the short real wait gives a second report the chance to
    // turn up before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::testing::pumpMessages();
    EXPECT_EQ(reports(), (std::vector<pf::WPARAM>{UxWmvWindow::kReportClicked})) << "once per open";

    // A new open: the end is reported, once.
    {
        std::lock_guard<std::mutex> hold(lock_);
        reports_.clear();
    }
    ASSERT_EQ(window_.open("W:\\clip.avi", 256), UxWmvWindow::kOpenPlaying);
    // A new open clears the mark of the earlier report; otherwise this movie's end would go
    // unreported.
    EXPECT_FALSE(window_.isEndReported());
    ASSERT_TRUE(playToEnd());
    // The clock is 10000 past the open, so the guard no longer holds this click back. Neither it
    // nor the notification posted by hand may add to the report of the end.
    pf::SendMessageA(window_.getHwnd(), pf::WM_LBUTTONDOWN, 0, 0);
    pf::PostMessageA(window_.getHwnd(), UxWmvWindow::kGraphNotify, 0, 0);
    platform::testing::pumpMessages();
    EXPECT_EQ(reports(), (std::vector<pf::WPARAM>{UxWmvWindow::kReportEnded}));
    window_.close();
    EXPECT_EQ(window_.getPlayState(), UxWmvWindow::kClosed);
}

}  // namespace
