/*
 * Plays short generated clips in MCI movie windows and checks which notice the parent window
 * receives, how often and when. The suite makes its clips once on a temporary drive M, and the
 * fixture gives each test a fresh parent window whose handler collects the MM_MCINOTIFY messages.
 * A fake clock stands still until a test moves it, so the usual order is create, play, advance the
 * clock, then pump messages until the notice arrives. Two further groups, without the fixture,
 * check error texts and the opening of devices by type name.
 */
#include "platform/movie/MciWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MovieTestClips.h"
#include "platform/kernel/Clock.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace pf = platform;
using movietest::eventually;
using pf::testing::TestWindow;

namespace {

constexpr pf::DWORD kMovieStyle = 0x50000C8A;

class MciWindowTest : public ::testing::Test {
protected:
    // clip.avi is encoded before cut.avi and head.avi because both are made from it. It holds 25
    // frames in one second, 40 ms each; the clock steps and the frame number 24 used in the tests
    // depend on that.
    static void SetUpTestSuite() {
        drive_ = new pf::testing::TempDrive('M');
        const std::string source = movietest::testSource("160x120", 25, "1");
        ASSERT_TRUE(movietest::ffmpeg(source + " -c:v mpeg4 -c:a pcm_s16le '" + drive_->hostPath("clip.avi") + "'"));
        ASSERT_TRUE(movietest::ffmpeg(source + " -frames:v 1 -an -c:v mpeg4 '" + drive_->hostPath("one.avi") + "'"));
        ASSERT_TRUE(movietest::cutFile(drive_->hostPath("clip.avi"), drive_->hostPath("cut.avi"), 60000));
        ASSERT_TRUE(movietest::cutFile(drive_->hostPath("clip.avi"), drive_->hostPath("head.avi"), 100));
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }
    void SetUp() override {
        // The clock is replaced before a movie exists, so playing time passes only through
        // advanceFakeClock and starts from 0.
        pf::installFakeClock(0);
        pf::setSoundBackend(pf::SoundBackend::Null);
        parent_ = std::make_unique<TestWindow>(
            pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300}, nullptr,
            [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                if (message != pf::MM_MCINOTIFY) return std::nullopt;
                EXPECT_FALSE(inCall_) << "the notice came inside mciSendCommandA";
                notices_.emplace_back(wParam, lParam);
                return 0;
            });
    }
    void TearDown() override {
        // The window goes first, while the clock and notices_ are still there. notices_ is
        // declared after parent_ and would otherwise be destroyed before it, leaving the window's
        // handler with a dead vector. The pump then drains what the window left in the queue.
        parent_.reset();
        pf::testing::pumpMessages();
        pf::removeFakeClock();
        // Some tests switch the movie mode, which is global, so it is put back for the next one.
        pf::setMovieMode(pf::MovieMode::Decode);
        pf::resetSoundSettings();
    }

    pf::HWND create(const char* file) {
        pf::HWND movie = pf::MCIWndCreateA(parent_->handle(), nullptr, kMovieStyle, file);
        EXPECT_NE(movie, nullptr);
        return movie;
    }
    // Gives 0 when the window has no device, either because no file was opened or because the
    // device was closed.
    static pf::MCIDEVICEID deviceOf(pf::HWND movie) {
        return static_cast<pf::MCIDEVICEID>(pf::SendMessageA(movie, pf::MCIWNDM_GETDEVICEID, 0, 0));
    }
    // Asks for a notice to the parent window and returns the immediate result of the command.
    // inCall_ is true just while the send runs, which lets the parent's handler tell a notice
    // delivered inside the call from one that was queued.
    pf::MCIERROR play(pf::MCIDEVICEID device) {
        // The flags passed below contain neither MCI_FROM nor MCI_TO, so the two zeros are not
        // taken as positions and play goes on from where the device stands.
        pf::MCI_PLAY_PARMS parms{reinterpret_cast<pf::DWORD_PTR>(parent_->handle()), 0, 0};
        inCall_ = true;
        pf::MCIERROR result =
            pf::mciSendCommandA(device, pf::MCI_PLAY, pf::MCI_NOTIFY, reinterpret_cast<pf::DWORD_PTR>(&parms));
        inCall_ = false;
        return result;
    }
    // Pumps until `count` notices came, then a little longer for any extra.
    bool noticesCome(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
        // This wait ends as soon as enough notices are in, and its outcome alone is returned.
        bool came = eventually(
            [&] {
                pf::testing::pumpMessages();
                return notices_.size() >= count;
            },
            limit);
        // The condition is never true, so messages are pumped for the whole 100 ms and a surplus
        // notice has time to land in notices_. Callers compare the exact size afterwards.
        eventually(
            [&] {
                pf::testing::pumpMessages();
                return false;
            },
            std::chrono::milliseconds(100));
        return came;
    }

    static pf::testing::TempDrive* drive_;
    std::unique_ptr<TestWindow> parent_;
    // wParam and lParam of the notices in order of arrival: the outcome and the device id.
    std::vector<std::pair<pf::WPARAM, pf::LPARAM>> notices_;
    bool inCall_ = false;
};

pf::testing::TempDrive* MciWindowTest::drive_ = nullptr;

TEST_F(MciWindowTest, PlaysIntoTheWindowAndNotifiesOnceAtTheEnd) {
    pf::HWND movie = create("M:\\clip.avi");
    EXPECT_TRUE(pf::IsChild(parent_->handle(), movie));
    pf::RECT rect{};
    pf::GetClientRect(movie, &rect);
    EXPECT_EQ(rect.right, 160);  // the window takes the movie's size
    EXPECT_EQ(rect.bottom, 120);
    // Only the position changes. The pixels are later read from the parent's frame, where the
    // movie then starts at (30, 20).
    pf::SetWindowPos(movie, nullptr, 30, 20, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);

    const pf::MCIDEVICEID device = deviceOf(movie);
    ASSERT_NE(device, 0u);
    ASSERT_EQ(play(device), 0u);
    pf::advanceFakeClock(1000);
    ASSERT_TRUE(noticesCome(1));
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].first, pf::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices_[0].second, static_cast<pf::LPARAM>(device));

    // The window shows the last frame where it stands.
    pf::UpdateWindow(movie);
    pf::testing::WindowFrame frame(parent_->handle());
    ASSERT_TRUE(frame.read());
    std::vector<pf::DWORD> shown;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) shown.push_back(frame.at(30 + x, 20 + y));
    // Frame 24 is the last of 25 counted from 0. The comparison allows a difference of up to 6, as
    // two decoders need not round colours alike.
    EXPECT_LE(movietest::largestDifference(shown, movietest::ffmpegFrame(drive_->hostPath("clip.avi"), 24, 160, 120)), 6);

    // Stopped and closed by a message to the window, the id is dead.
    EXPECT_EQ(pf::mciSendCommandA(device, pf::MCI_STOP, pf::MCI_WAIT, 0), 0u);
    EXPECT_EQ(pf::SendMessageA(movie, pf::MCI_CLOSE, 0, 0), 0);
    EXPECT_EQ(deviceOf(movie), 0u);
    EXPECT_EQ(play(device), pf::MCIERR_INVALID_DEVICE_ID);
    EXPECT_TRUE(pf::DestroyWindow(movie));
    // Stopping, closing and destroying after the end must not add an aborted notice to the
    // successful one.
    EXPECT_EQ(notices_.size(), 1u);
}

// Ends a running movie in four ways and expects the same single aborted notice from each. The loop
// shares one fixture, so notices_ is cleared at the start of each round.
TEST_F(MciWindowTest, StopCloseOrDestroyMidPlayAbortsOnce) {
    enum class End { Stop, CloseMessage, CloseCommand, Destroy };
    for (End end : {End::Stop, End::CloseMessage, End::CloseCommand, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        notices_.clear();
        pf::HWND movie = create("M:\\clip.avi");
        const pf::MCIDEVICEID device = deviceOf(movie);
        ASSERT_EQ(play(device), 0u);
        // 300 ms of the clip's 1000 ms, so the movie is still playing when it is ended.
        pf::advanceFakeClock(300);
        switch (end) {
        case End::Stop:
            EXPECT_EQ(pf::mciSendCommandA(device, pf::MCI_STOP, pf::MCI_WAIT, 0), 0u);
            break;
        case End::CloseMessage:
            pf::SendMessageA(movie, pf::MCI_CLOSE, 0, 0);
            break;
        case End::CloseCommand:
            EXPECT_EQ(pf::mciSendCommandA(device, pf::MCI_CLOSE, pf::MCI_WAIT, 0), 0u);
            EXPECT_EQ(deviceOf(movie), 0u);
            break;
        case End::Destroy:
            pf::DestroyWindow(movie);
            break;
        }
        // Well past the clip's end: had the play survived, a successful notice would now turn up
        // as a second entry.
        pf::advanceFakeClock(2000);
        ASSERT_TRUE(noticesCome(1));
        ASSERT_EQ(notices_.size(), 1u);
        EXPECT_EQ(notices_[0].first, pf::MCI_NOTIFY_ABORTED);
        EXPECT_EQ(notices_[0].second, static_cast<pf::LPARAM>(device));
        if (end == End::Stop) {
            // It plays on from where it stopped, to the end.
            ASSERT_EQ(play(device), 0u);
            pf::advanceFakeClock(2000);
            // The aborted notice is still in the list, so the successful one makes two.
            ASSERT_TRUE(noticesCome(2));
            EXPECT_EQ(notices_.back().first, pf::MCI_NOTIFY_SUCCESSFUL);
            EXPECT_EQ(notices_.size(), 2u);
        }
        // In the Destroy round the window is already gone.
        if (pf::IsWindow(movie)) pf::DestroyWindow(movie);
    }
}

TEST_F(MciWindowTest, MoviesThatCannotPlayEndWithTheFailureNotice) {
    for (const char* file : {"M:\\cut.avi", "M:\\head.avi", "M:\\missing.avi"}) {
        SCOPED_TRACE(file);
        notices_.clear();
        pf::HWND movie = create(file);
        const pf::MCIDEVICEID device = deviceOf(movie);
        ASSERT_NE(device, 0u);
        // Even a missing file gets a device, and the play command itself succeeds. The trouble is
        // reported through the notice alone, so a caller that looks only at this result would miss
        // it.
        EXPECT_EQ(play(device), 0u);
        pf::advanceFakeClock(3000);
        ASSERT_TRUE(noticesCome(1));
        ASSERT_EQ(notices_.size(), 1u);
        EXPECT_EQ(notices_[0].first, pf::MCI_NOTIFY_FAILURE);
        EXPECT_EQ(notices_[0].second, static_cast<pf::LPARAM>(device));
        pf::DestroyWindow(movie);
    }
    // No file at all: no device.
    pf::HWND empty = create(nullptr);
    EXPECT_EQ(deviceOf(empty), 0u);
    pf::DestroyWindow(empty);
}

TEST_F(MciWindowTest, TheNoticeComesAfterTheCallEvenForOneFrame) {
    for (pf::MovieMode mode : {pf::MovieMode::Decode, pf::MovieMode::NullInstant}) {
        SCOPED_TRACE(static_cast<int>(mode));
        pf::setMovieMode(mode);
        notices_.clear();
        pf::HWND movie = create("M:\\one.avi");
        ASSERT_EQ(play(deviceOf(movie)), 0u);
        // More than the 40 ms a single frame lasts, so the movie is over in Decode mode as well.
        pf::advanceFakeClock(100);
        ASSERT_TRUE(noticesCome(1));
        EXPECT_EQ(notices_.size(), 1u);
        EXPECT_EQ(notices_[0].first, pf::MCI_NOTIFY_SUCCESSFUL);
        pf::DestroyWindow(movie);
    }
}

TEST_F(MciWindowTest, NullTimedMoviesLastTheirDuration) {
    pf::setMovieMode(pf::MovieMode::NullTimed);
    pf::HWND movie = create("M:\\clip.avi");
    ASSERT_EQ(play(deviceOf(movie)), 0u);
    pf::advanceFakeClock(900);
    // At 900 of 1000 ms no notice is due. The limit is cut to 200 ms because this wait is expected
    // to run out, and the default would hold the test for 20 seconds.
    EXPECT_FALSE(noticesCome(1, std::chrono::milliseconds(200)));
    pf::advanceFakeClock(100);
    ASSERT_TRUE(noticesCome(1));
    EXPECT_EQ(notices_[0].first, pf::MCI_NOTIFY_SUCCESSFUL);
    pf::DestroyWindow(movie);
}

TEST(MciErrorStrings, KnownCodesHaveTextsCutToFit) {
    char text[128];
    EXPECT_TRUE(pf::mciGetErrorStringA(pf::MCIERR_INVALID_DEVICE_ID, text, sizeof text));
    EXPECT_GT(std::strlen(text), 5u);
    char small[6];
    EXPECT_TRUE(pf::mciGetErrorStringA(pf::MCIERR_INVALID_DEVICE_ID, small, sizeof small));
    // Six bytes hold five characters and the terminator.
    EXPECT_EQ(std::string(small), std::string(text, 5));
    EXPECT_FALSE(pf::mciGetErrorStringA(12345, text, sizeof text));
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(pf::mciSendCommandA(999999, pf::MCI_PLAY, 0, 0), pf::MCIERR_INVALID_DEVICE_ID);
}

TEST(MciOpen, CdAudioFailsWithItsOwnErrorAndOtherTypesAreUnknown) {
    struct Case {
        const char* type;
        pf::DWORD flags;
        pf::MCIERROR error;
    };
    // Upper and lower case make no difference to the type name. Without MCI_OPEN_TYPE the name
    // does not count, so even "cdaudio" is then an invalid device name.
    const Case cases[] = {
        {"cdaudio", pf::MCI_OPEN_TYPE, pf::MCIERR_DEVICE_NOT_INSTALLED},
        {"CDAudio", pf::MCI_OPEN_TYPE | pf::MCI_WAIT, pf::MCIERR_DEVICE_NOT_INSTALLED},
        {"waveaudio", pf::MCI_OPEN_TYPE, pf::MCIERR_INVALID_DEVICE_NAME},
        {"cdaudio", 0, pf::MCIERR_INVALID_DEVICE_NAME},
        {nullptr, pf::MCI_OPEN_TYPE, pf::MCIERR_INVALID_DEVICE_NAME},
    };
    for (const Case& c : cases) {
        pf::MCI_OPEN_PARMS open{};
        // A marker value: it must still be there after the failed open, which shows that no id was
        // written.
        open.wDeviceID = 77;
        open.lpstrDeviceType = c.type;
        EXPECT_EQ(pf::mciSendCommandA(0, pf::MCI_OPEN, c.flags, reinterpret_cast<pf::DWORD_PTR>(&open)), c.error)
            << (c.type ? c.type : "(null)");
        EXPECT_EQ(open.wDeviceID, 77u);
    }
    EXPECT_EQ(pf::mciSendCommandA(0, pf::MCI_OPEN, pf::MCI_OPEN_TYPE, 0), pf::MCIERR_NULL_PARAMETER_BLOCK);

    char text[2048];
    ASSERT_TRUE(pf::mciGetErrorStringA(pf::MCIERR_DEVICE_NOT_INSTALLED, text, sizeof text));
    EXPECT_NE(std::string(text).find("CD audio"), std::string::npos) << text;
}

}  // namespace
