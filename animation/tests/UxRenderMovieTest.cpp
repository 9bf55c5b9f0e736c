// The movie player on the platform's decoder, with clips that ffmpeg makes
// and ffprobe and ffmpeg as the oracles: rates, frames and their times,
// seeking, grabbing a frame, the end of the stream, the clip rules on the
// fake clock, and the waits.
#include "animation/UxRenderMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MovieClipTools.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Clock.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Clip positions count ten million units to the second, 100 ns each, so the two seconds of
// rules.avi end at 20000000.
constexpr std::int64_t kMovieSecond = 10000000;

// A player that keeps what it is handed, and tests the playing clip after
// every frame as the movie effect does.
class TestPlayer : public UxRenderMovie {
public:
    // The number counts frames from the start of the run and the time is the position in the file
    // in seconds, so after a seek the two no longer belong together.
    struct Shown {
        pf::DWORD number;
        double time;
    };

    // Closing must happen here and not be left to the base class: onFrame and onComplete use the
    // lock, the lists and the counters below, and those are gone once this destructor has
    // returned.
    ~TestPlayer() override { close(); }

    using UxRenderMovie::onComplete;

    // A copy made under the lock, because frames arrive on the decoder's thread while the test
    // reads.
    std::vector<Shown> shown() {
        std::lock_guard<std::mutex> guard(lock_);
        return shown_;
    }
    // onFrame raises this counter as its last act, so a test that sees it change finds that frame
    // already in the list and in the trace.
    int frames() const { return frames_.load(); }
    int completes() const { return completes_.load(); }
    bool lastError() const { return lastError_.load(); }
    // The buffer handed out with frame `number` of the run.
    void keepFrame(pf::DWORD number) { keep_ = number; }
    // Stays empty until the frame chosen with keepFrame has come.
    std::vector<unsigned char> kept() {
        std::lock_guard<std::mutex> guard(lock_);
        return kept_;
    }
    // A trace of what happened: each frame as its number at 25 frames a
    // second, poll results and completions in brackets.
    std::vector<std::string>& trace() { return trace_; }
    void note(const std::string& text) {
        std::lock_guard<std::mutex> guard(lock_);
        trace_.push_back(text);
    }
    // Takes a place in the trace before the result for it is known. Frames that arrive while poll
    // is still at work then stand behind the poll's entry, and fill puts the result in later.
    std::size_t noteAt(const std::string& text) {
        std::lock_guard<std::mutex> guard(lock_);
        trace_.push_back(text);
        return trace_.size() - 1;
    }
    // Empty text removes the entry and moves all later ones down by one, so an index from noteAt
    // holds only until the next removal. playSteps has one place open at a time for that reason.
    void fill(std::size_t at, const std::string& text) {
        std::lock_guard<std::mutex> guard(lock_);
        if (text.empty()) trace_.erase(trace_.begin() + static_cast<std::ptrdiff_t>(at));
        else trace_[at] = text;
    }
    // Joins the entries with single spaces, so that frame 0, a switch and frame 5 read "0 [2] 5"
    // and can be compared with a rule's expected text.
    std::string traceText() {
        std::lock_guard<std::mutex> guard(lock_);
        std::string text;
        for (const std::string& item : trace_) text += (text.empty() ? "" : " ") + item;
        return text;
    }

    // Switched off, frames are recorded without onFrameTime being called, so the clip's end and
    // loop points are not tested frame by frame. It is atomic because onFrame reads it on the
    // decoder's thread.
    std::atomic<bool> testsClip{true};

protected:
    // The order matters: the base class gets the picture before readFrame is asked for its bits,
    // the record is written before the clip test, and the counter that waiting tests watch is
    // raised last.
    void onFrame(pf::DWORD frame, double sampleTime, const std::shared_ptr<const pf::MoviePicture>& picture) override {
        UxRenderMovie::onFrame(frame, sampleTime, picture);
        std::vector<unsigned char> bits;
        // The bits go into a local buffer first, so that the trace lock is not held while
        // readFrame runs its callback.
        if (frame == keep_) {
            readFrame([&](const pf::BYTE* data, const pf::BITMAPINFOHEADER& header) {
                bits.assign(data, data + header.biSizeImage);
            });
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            shown_.push_back({frame, sampleTime});
            // At 25 frames a second the time gives the frame number in the file: 1.6 s becomes 40.
            // Rounding absorbs times that are a hair below the exact value.
            trace_.push_back(std::to_string(std::lround(sampleTime * 25)));
            if (frame == keep_) kept_ = std::move(bits);
        }
        // The guard above has been released by now. The mutex is not recursive, so a call from in
        // here that came back to note or fill would block on it for ever.
        if (testsClip) onFrameTime(sampleTime);
        ++frames_;
    }
    // The mark is written before the base class runs, so with a loop it stands ahead of the first
    // frame of the new pass: "49 [c] 0". The error flag is stored before the counter goes up, so
    // whoever sees the count can read the flag.
    void onComplete(bool error) override {
        note("[c]");
        lastError_ = error;
        UxRenderMovie::onComplete(error);
        // A loop back has shown its first frame before the test goes on.
        graphState();
        ++completes_;
    }

private:
    std::mutex lock_;
    std::vector<Shown> shown_;
    std::vector<std::string> trace_;
    std::vector<unsigned char> kept_;
    // The start value is a frame number that no clip here reaches, so nothing is copied unless a
    // test asks for it.
    std::atomic<pf::DWORD> keep_{0xFFFFFFFF};
    std::atomic<int> frames_{0};
    std::atomic<int> completes_{0};
    std::atomic<bool> lastError_{false};
};

// Measures the limit in real time, since the fake clock moves only when a test moves it. The
// condition runs on the calling thread and may do work of its own, such as handling the player's
// events. It is tried once more after the limit, in case it came true during the last sleep.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The rate is the exact fraction given to ffmpeg, while fps is the value the player must report,
// rounded to two places: 24000/1001 is 23.976 and becomes 23.98.
struct Clip {
    const char* name;
    const char* rate;
    const char* codecs;
    double fps;
};

// The same three rates in two codecs. The MPEG-1 clips also bring a last frame without a time,
// which the full run has to allow for.
const Clip kClips[] = {
    {"m4_2398.avi", "24000/1001", "-c:v mpeg4 -q:v 3 -c:a pcm_s16le", 23.98},
    {"m4_2997.avi", "30000/1001", "-c:v mpeg4 -q:v 3 -c:a pcm_s16le", 29.97},
    {"m4_25.avi", "25", "-c:v mpeg4 -q:v 3 -c:a pcm_s16le", 25},
    {"m1_2398.mpg", "24000/1001", "-c:v mpeg1video -q:v 3 -c:a mp2", 23.98},
    {"m1_2997.mpg", "30000/1001", "-c:v mpeg1video -q:v 3 -c:a mp2", 29.97},
    {"m1_25.mpg", "25", "-c:v mpeg1video -q:v 3 -c:a mp2", 25},
};

// The drive and its clips are made once and shared by the whole suite. Tests that write files of
// their own use other names, such as whole.avi or tone.wav, so that the shared clips stay as they
// were made.
class UxRenderMovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = new TempDrive('V');
        for (const Clip& clip : kClips) ASSERT_TRUE(movieclips::makeClip(host(clip.name), clip.rate, clip.codecs));
        // The clip of the clip rules: two seconds at 25 frames a second.
        ASSERT_TRUE(movieclips::makeClip(host("rules.avi"), "25", "-c:v mpeg4 -q:v 3 -an", "2"));
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }
    // Runs even when a failed ASSERT has left the test body early, so a fake clock, sound setting
    // or movie mode does not leak into the next test.
    void TearDown() override {
        pf::removeFakeClock();
        pf::resetSoundSettings();
        pf::setMovieMode(pf::MovieMode::Decode);
    }

    // The same file has two names: this one for ffmpeg and the shell, and the one on drive V: for
    // the player. The letter in path must match the one given to TempDrive.
    static std::string host(const std::string& name) { return drive_->hostPath(name); }
    static std::string path(const std::string& name) { return "V:\\" + name; }

    // Lets the clock run past the end and waits until the player stopped.
    static bool playToEnd(TestPlayer& player) {
        // Ten seconds are far more than the two or three that the clips last. The clock jumps
        // once, and the wait after it is in real time. A fake clock must be installed, and a
        // looping movie would not stop this way.
        pf::advanceFakeClock(10000);
        return eventually([&] { return !player.checkEvents(); });
    }

    static TempDrive* drive_;
};

TempDrive* UxRenderMovieTest::drive_ = nullptr;

TEST_F(UxRenderMovieTest, OpensWithTheRateAndFrameFormatOfTheFile) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.name);
        UxRenderMovie player;
        ASSERT_EQ(player.openGraph(path(clip.name).c_str()), 0);
        EXPECT_EQ(player.getState(), UxRenderMovie::kOpen);
        EXPECT_DOUBLE_EQ(player.getFps(), clip.fps);
        const pf::BITMAPINFOHEADER& header = player.getFormat().header;
        EXPECT_EQ(player.getFrameWidth(), 320);
        EXPECT_EQ(player.getFrameHeight(), 240);
        EXPECT_EQ(header.biBitCount, 24);
        // A row of 320 pixels has 960 bytes, already a multiple of four, so the rows need no
        // padding and the size is the plain product, 230400.
        EXPECT_EQ(header.biSizeImage, 320u * 240 * 3);
        EXPECT_EQ(player.getCaps(), UxRenderMovie::kCanSeekAbsolute);
        EXPECT_EQ(player.getFlags(), UxRenderMovie::kStopped);
        // The whole movie is the requested clip.
        const UxRenderControlParam whole = player.getRequested();
        EXPECT_EQ(whole.getStart(), 0);
        const double duration = std::atof(movieclips::probe(host(clip.name), "format=duration", false).c_str());
        // The margin of 10000 units is one millisecond.
        EXPECT_NEAR(static_cast<double>(whole.getEnd()), duration * kMovieSecond, 10000.0);
        EXPECT_EQ(whole.getLoopEnd(), whole.getEnd());
    }
}

// Plays each clip from start to end and compares the number of frames, their times and the pixels
// of one frame with what ffprobe and ffmpeg say of the same file.
TEST_F(UxRenderMovieTest, AFullRunDeliversEveryFrameAtItsTime) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.name);
        pf::installFakeClock(0);
        TestPlayer player;
        // Without the clip test the run ends through the end of the stream, so the last frames
        // cannot be cut off by the clip's own end.
        player.testsClip = false;
        ASSERT_EQ(player.openGraph(path(clip.name).c_str()), 0);
        // Must be set before the run, because frame 17 is copied while it is being delivered.
        player.keepFrame(17);
        player.run(false);
        ASSERT_TRUE(playToEnd(player));
        EXPECT_EQ(player.getState(), UxRenderMovie::kOpen);

        const std::vector<double> times = movieclips::frameTimes(host(clip.name));
        const std::vector<TestPlayer::Shown> shown = player.shown();
        EXPECT_EQ(std::to_string(shown.size()), movieclips::probe(host(clip.name), "stream=nb_read_frames", true));
        // An ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(shown.size(), times.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].number, i);
            // A frame without a time (the last of an MPEG stream) comes a
            // frame after the one before it.
            const double expected =
                std::isnan(times[i]) && i >= 2 ? 2 * shown[i - 1].time - shown[i - 2].time : times[i];
            // The wider margin of 1 ms applies only where ffprobe gave no time: the expected value
            // is then extrapolated from the two frames before, as 2 x 2.96 - 2.92 = 3.00. A
            // missing time among the first two frames would leave NaN as the expected value, and
            // the comparison would fail.
            EXPECT_NEAR(shown[i].time, expected, 1e-3 * std::isnan(times[i]) + 1e-6) << "frame " << i;
        }
        // Frame 17 as ffmpeg decodes it, rows bottom-up as the format says.
        const std::vector<unsigned char> expected =
            movieclips::flipRows(movieclips::frameBgr(host(clip.name), 17), 320, 240);
        ASSERT_EQ(expected.size(), 320u * 240 * 3);
        // The decoder and ffmpeg need not round colours alike, so a difference of up to 6 passes.
        EXPECT_LE(movieclips::largestDifference(player.kept(), expected), 6);
        // Removed inside the loop so that the next clip starts from a clock at 0 again.
        pf::removeFakeClock();
    }
}

TEST_F(UxRenderMovieTest, SeekingGoesToTheFirstFrameAtOrAfterTheTime) {
    pf::installFakeClock(0);
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.name);
        const std::vector<double> times = movieclips::frameTimes(host(clip.name));
        // At 25 frames a second frame 37 is at 1.48 s and frame 38 at 1.52 s, so 1.52 is expected.
        // Frames without a time are passed over, since a comparison with NaN is false. The result
        // is used unchecked, which relies on each clip being longer than 1.5 s.
        const double first = *std::find_if(times.begin(), times.end(), [](double t) { return t >= 1.5 - 1e-9; });
        TestPlayer player;
        player.testsClip = false;
        ASSERT_EQ(player.openGraph(path(clip.name).c_str()), 0);
        // The position is in milliseconds, and the seek comes before the run, so the run has to
        // start from there.
        EXPECT_TRUE(player.seek(1500, false));
        player.run(false);
        // The call also waits for the first frame. The fake clock stands still, so the front of
        // the list is the frame that the seek led to.
        EXPECT_EQ(player.graphState(), UxRenderMovie::kGraphRunning);
        const std::vector<TestPlayer::Shown> shown = player.shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown.front().time, first, 1e-6);
        EXPECT_EQ(shown.front().number, 0u) << "numbered from the run";
    }
}

TEST_F(UxRenderMovieTest, GrabFrameDrawsTheFrameAtTwoSeconds) {
    pf::installFakeClock(0);
    for (const char* name : {"m4_2398.avi", "m1_2997.mpg", "m4_25.avi"}) {
        SCOPED_TRACE(name);
        const std::vector<double> times = movieclips::frameTimes(host(name));
        // Index of the frame in the file, for ffmpeg to extract. With 25 frames a second frame 50
        // lies exactly at 2.0 s, and the small allowance keeps a rounding error from choosing 51.
        const int n = static_cast<int>(
            std::find_if(times.begin(), times.end(), [](double t) { return t >= 2.0 - 1e-9; }) - times.begin());
        const std::vector<unsigned char> expected = movieclips::frameBgr(host(name), n);
        ASSERT_EQ(expected.size(), 320u * 240 * 3);

        pf::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 320;
        info.bmiHeader.biHeight = -240;  // top-down, as ffmpeg writes
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        pf::HBITMAP bitmap = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        pf::HDC dc = pf::CreateCompatibleDC(nullptr);
        // The former object is kept because GDI does not delete a bitmap that is still selected
        // into a device context; it goes back in before the two deletions below.
        pf::HGDIOBJ old = pf::SelectObject(dc, bitmap);

        UxRenderMovie player;
        ASSERT_EQ(player.openGraph(path(name).c_str()), 0);
        player.grabFrame(dc, 2000);
        // Grabbing a frame leaves the movie open and not running.
        EXPECT_EQ(player.getState(), UxRenderMovie::kOpen);
        std::vector<unsigned char> drawn;
        const auto* pixels = static_cast<const unsigned char*>(bits);
        // Drops the fourth byte of each 32-bit pixel, which leaves the blue, green, red triples
        // that ffmpeg's picture has.
        for (int i = 0; i < 320 * 240; ++i) drawn.insert(drawn.end(), pixels + 4 * i, pixels + 4 * i + 3);
        EXPECT_LE(movieclips::largestDifference(drawn, expected), 6);

        pf::SelectObject(dc, old);
        pf::DeleteDC(dc);
        pf::DeleteObject(bitmap);
    }
}

// The clip does have a sound track. The capture backend records whatever is played, so empty
// captures after a full run show that the track was not played.
TEST_F(UxRenderMovieTest, TheSoundIsLeftOut) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setCaptureFast(true);
    pf::clearCapturedSound();
    pf::installFakeClock(0);
    TestPlayer player;
    ASSERT_EQ(player.openGraph(path("m4_25.avi").c_str()), 0);
    player.run(false);
    ASSERT_TRUE(playToEnd(player));
    // Three seconds at 25 frames each: the movie really ran, and the silence is not that of a
    // player that did nothing.
    EXPECT_EQ(player.frames(), 75);
    player.close();
    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::Movie).empty());
    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::WaveOut).empty());
}

TEST_F(UxRenderMovieTest, ACutClipEndsThroughOnCompleteAndIsReported) {
    ASSERT_TRUE(movieclips::makeClip(host("whole.avi"), "25", "-c:v mpeg4 -q:v 3 -an", "3"));
    // Cut in the middle: the frames there are shown, then the stream fails.
    const std::string whole = host("whole.avi");
    // The shell keeps the first half of the file's bytes. The final echo runs only if the copy
    // succeeded, so the text "ok" stands for success.
    const std::string cut = movieclips::capture("head -c $(( $(stat -c %s '" + whole + "') / 2 )) '" + whole +
                                                "' > '" + host("cut.avi") + "' && echo ok");
    ASSERT_EQ(cut, "ok\n");
    // Set up before the movie is opened, so that a message from any point of the playback is
    // caught.
    pf::testing::DebugCapture debug;
    pf::installFakeClock(0);
    TestPlayer player;
    ASSERT_EQ(player.openGraph(path("cut.avi").c_str()), 0);
    player.run(false);
    ASSERT_TRUE(playToEnd(player));
    EXPECT_EQ(player.completes(), 1);
    EXPECT_TRUE(player.lastError());
    EXPECT_EQ(player.getState(), UxRenderMovie::kOpen);
    // How many frames fit into half the bytes depends on the encoder, so the test asks only for
    // some frames but not all 75.
    EXPECT_GT(player.frames(), 5);
    EXPECT_LT(player.frames(), 75);
    const std::vector<std::string> lines = debug.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("could not be read to its end") != std::string::npos && line.find("cut.avi") != std::string::npos;
    }));
}

// One player is used throughout, with a good movie opened first. missing.avi is tried over that
// open movie and must leave nothing of it behind; tone.wav, which has sound but no picture, then
// meets a player that is already closed.
TEST_F(UxRenderMovieTest, FilesWithoutPicturesDoNotOpen) {
    ASSERT_EQ(movieclips::capture("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440 -t 1 '" +
                                  host("tone.wav") + "' && echo ok"),
              "ok\n");
    UxRenderMovie player;
    ASSERT_EQ(player.openGraph(path("m4_25.avi").c_str()), 0);
    for (const char* name : {"missing.avi", "tone.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(player.openGraph(path(name).c_str()), -1);
        EXPECT_EQ(player.getState(), UxRenderMovie::kClosed);
        EXPECT_EQ(player.getFrameWidth(), 0) << "nothing of the movie open before";
        EXPECT_EQ(player.getFps(), 0);
        // On a closed player, run changes nothing, checkEvents reports that nothing plays and seek
        // refuses.
        player.run(false);
        EXPECT_EQ(player.getState(), UxRenderMovie::kClosed);
        EXPECT_FALSE(player.checkEvents());
        EXPECT_FALSE(player.seek(100, false));
    }
    EXPECT_EQ(player.openGraph(nullptr), -1);
}

// The harness's null modes decode nothing: a movie is only probed and
// lasts its duration on the clock, or ends at once.
TEST_F(UxRenderMovieTest, TheDecodersNullModesPlayNoFrames) {
    pf::installFakeClock(0);
    for (pf::MovieMode mode : {pf::MovieMode::NullTimed, pf::MovieMode::NullInstant}) {
        SCOPED_TRACE(mode == pf::MovieMode::NullTimed ? "timed" : "instant");
        // The mode is chosen before the movie is opened.
        pf::setMovieMode(mode);
        TestPlayer player;
        ASSERT_EQ(player.openGraph(path("rules.avi").c_str()), 0);
        EXPECT_EQ(player.getFrameWidth(), 320);
        EXPECT_DOUBLE_EQ(player.getFps(), 25);
        player.run(false);
        // Measured in real time: graphState otherwise waits for a first frame, and in these modes
        // none will come.
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(player.graphState(), UxRenderMovie::kGraphRunning);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4)) << "no frame to wait for";
        if (mode == pf::MovieMode::NullTimed) {
            // rules.avi lasts 2000 ms, so at 1900 it must still be playing. The short real sleep
            // gives a wrong early end time to show.
            pf::advanceFakeClock(1900);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_TRUE(player.checkEvents());
        }
        ASSERT_TRUE(playToEnd(player));
        // The end is an ordinary completion, reported once and without an error, although no frame
        // was shown.
        EXPECT_EQ(player.completes(), 1);
        EXPECT_FALSE(player.lastError());
        EXPECT_EQ(player.frames(), 0);
    }
    pf::setMovieMode(pf::MovieMode::Decode);
}

TEST_F(UxRenderMovieTest, WaitsCountTenMillisecondSteps) {
    pf::installFakeClock(1000);
    UxRenderMovie player;
    // Sleeps advance the fake clock: 20 of 10 ms for 2000.
    EXPECT_EQ(player.waitState(UxRenderMovie::kClosed, 2000, true), -1);
    // From 1000, 20 sleeps of 10 ms lead to 1200. A limit of 2000 therefore takes 200 ms of the
    // clock, and one of 4000 takes 400 ms.
    EXPECT_EQ(pf::timeGetTime(), 1200u);
    // The last argument turns the test round: with true the call waits for the state to be left,
    // with false for it to be reached. The player is closed here, so leaving fails and reaching
    // succeeds at once. Limits of 0 and 9 are too small for a single sleep, and the clock still
    // reads 1200 afterwards.
    EXPECT_EQ(player.waitState(UxRenderMovie::kClosed, 0, true), -1);
    EXPECT_EQ(player.waitState(UxRenderMovie::kClosed, 2000, false), 0);
    EXPECT_EQ(player.waitState(UxRenderMovie::kOpen, 9, false), -1);
    EXPECT_EQ(pf::timeGetTime(), 1200u);
    // With no switch pending there is nothing to wait for, and no time passes: the 1600 checked
    // further down is 1200 plus the 400 ms of the second waitSwitch.
    EXPECT_EQ(player.waitSwitch(4000), 0);

    ASSERT_EQ(player.openGraph(path("rules.avi").c_str()), 0);
    UxRenderControlParam clip;
    player.control(clip, false);
    EXPECT_EQ(player.getFlags() & (UxRenderMovie::kNextPending | UxRenderMovie::kSwitchNow),
              UxRenderMovie::kNextPending);
    // The movie is open but not running, so nothing polls and the pending switch stays until the
    // limit is reached.
    EXPECT_EQ(player.waitSwitch(4000), -1);
    EXPECT_EQ(pf::timeGetTime(), 1600u);
    // A clip with flag 0x100 waits for the pending switch first: 400 ms.
    clip.setFlags(UxRenderControlParam::kAfterLoops);
    player.control(clip, true);
    EXPECT_EQ(pf::timeGetTime(), 2000u);
    EXPECT_EQ(player.getFlags() & (UxRenderMovie::kNextPending | UxRenderMovie::kSwitchNow),
              UxRenderMovie::kNextPending | UxRenderMovie::kSwitchNow);
}

// ---- The clip rules, on the fake clock ----

std::int64_t at(double seconds) { return std::llround(seconds * kMovieSecond); }

// Builds a clip from times in seconds. Connection points are given as text of minutes, seconds and
// milliseconds, so "0.0.600" is 0.6 s and "0.1.0" is 1.0 s.
UxRenderControlParam makeClip(double start, double end, double loopStart, double loopEnd, int loops,
                              pf::DWORD flags, std::vector<const char*> points = {}) {
    UxRenderControlParam clip;
    const std::int64_t s = at(start), e = at(end), ls = at(loopStart), le = at(loopEnd);
    clip.setRange(&s, &e, &ls, &le);
    clip.setLoopCount(loops);
    clip.setFlags(flags);
    for (const char* point : points) clip.addConnectPoint(point, false);
    return clip;
}

// Frames 0.2 s to 1.2 s, looping from 0.4 s to 0.8 s.
UxRenderControlParam looping(int loops, pf::DWORD flags = 0) { return makeClip(0.2, 1.2, 0.4, 0.8, loops, flags); }
// Frames 1.6 s to 1.8 s.
UxRenderControlParam nextClip(pf::DWORD flags = 0) { return makeClip(1.6, 1.8, 1.6, 1.8, 0, flags); }
// Frames 0.2 s to 1.2 s with connection points at 0.6 s and 1.0 s.
UxRenderControlParam withPoints() { return makeClip(0.2, 1.2, 0.2, 1.2, 0, 0, {"0.0.600", "0.1.0"}); }

// Writes a run of frame numbers as the trace shows it: 5 and 8 give "5 6 7 8". If the first number
// is greater than the last, the text is empty.
std::string frames(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += (n == from ? "" : " ") + std::to_string(n);
    return text;
}

// One scenario: what is queued before the run, what happens at which step, the request passed to
// each poll, and the trace and state expected at the end. Either kind of action may be missing.
struct RuleCase {
    const char* name;
    bool loop;
    int request;
    // Before the first step, and at a step (the steps count from 0).
    std::function<void(TestPlayer&)> before;
    std::map<int, std::function<void(TestPlayer&)>> at;
    std::string trace;
    int endState;
};

// Each step polls as the movie effect does, then lets 40 ms (one frame)
// pass and waits for the frame or the end of the stream. It ends when the
// player no longer runs.
void playSteps(TestPlayer& player, const RuleCase& rule) {
    // Step n starts when frame n of an undisturbed run has been shown, so an action at step 1
    // comes after frame 1 and before the poll that follows it.
    const int request = rule.request;
    for (int step = 0; step < 200; ++step) {
        auto action = rule.at.find(step);
        if (action != rule.at.end()) action->second(player);
        if (!player.checkEvents()) return;
        // The place is taken before the poll because a switch can deliver its first frame before
        // the result is written. Results of 0 are removed again, so the trace shows only polls
        // that did something.
        const std::size_t slot = player.noteAt("[?]");
        const int result = player.poll(request, true);
        // The frame at the new position has come before the step goes on.
        if (result == UxRenderMovie::kPollSwitched || result == UxRenderMovie::kPollLoopedBack) player.graphState();
        player.fill(slot, result == 0 ? std::string() : "[" + std::to_string(result) + "]");
        if (player.getState() != UxRenderMovie::kRunning) return;
        // Both counters are read before the clock moves. Read afterwards, they could already
        // include the frame that this step waits for, and the wait would run into its limit.
        const int frames = player.frames();
        const int completes = player.completes();
        pf::advanceFakeClock(40);
        // A step ends with a new frame or a new completion, whichever comes first. The player's
        // events are handled between the looks, and a failed wait leaves only this function, not
        // the whole test.
        ASSERT_TRUE(eventually([&] {
            if (player.frames() > frames) return true;
            player.processEvents(1);
            return player.completes() > completes;
        })) << "step " << step;
    }
    ADD_FAILURE() << "still playing after 200 steps";
}

// Each case gets a fresh player and clock, and its trace is compared as a whole. In the brackets 1
// is a stop, 2 a switch to another clip, 4 a loop back and 8 a hold at the end.
TEST_F(UxRenderMovieTest, ClipRules) {
    using P = UxRenderControlParam;
    // The clip is captured by value, because the action runs long after the temporary it was made
    // from is gone.
    auto queue = [](UxRenderControlParam clip, bool immediate) {
        return [clip, immediate](TestPlayer& player) { player.control(clip, immediate); };
    };
    // Frame 0 comes before the first poll, which then switches to 0.2 s, frame 5. The loop runs to
    // 0.8 s, frame 20, and goes back to 0.4 s, frame 10. A count of 3 means three jumps back,
    // after which the last pass goes on to the clip's end at 1.2 s, frame 30.
    const std::string loops3 = "0 [2] " + frames(5, 20) + " [4] " + frames(10, 20) + " [4] " + frames(10, 20) +
                               " [4] " + frames(10, 30);
    const RuleCase cases[] = {
        {"three loops, then the queued clip", false, 0, queue(looping(3), true), {{1, queue(nextClip(), false)}},
         loops3 + " [2] " + frames(40, 45) + " [1]", UxRenderMovie::kOpen},
        {"three loops, then hold", false, 0, queue(looping(3, P::kHoldAtEnd), true), {}, loops3 + " [8]",
         UxRenderMovie::kPaused},
        {"three loops, then stop", false, 0, queue(looping(3), true), {}, loops3 + " [1]", UxRenderMovie::kOpen},
        {"0x1 takes over at the end of a pass", false, 0, queue(looping(-1), true),
         {{1, queue(nextClip(P::kAtPassEnd), false)}}, "0 [2] " + frames(5, 20) + " [2] " + frames(40, 45) + " [1]",
         UxRenderMovie::kOpen},
        {"0x100 waits until the loops ran out", false, 0, queue(looping(2), true),
         {{1, queue(nextClip(P::kAtPassEnd | P::kAfterLoops), false)}},
         "0 [2] " + frames(5, 20) + " [4] " + frames(10, 20) + " [4] " + frames(10, 30) + " [2] " + frames(40, 45) +
             " [1]",
         UxRenderMovie::kOpen},
        {"0x2 takes over at the next connection point", false, 0, queue(withPoints(), true),
         {{1, queue(nextClip(P::kAtConnectPoint), false)}}, "0 [2] " + frames(5, 15) + " [2] " + frames(40, 45) + " [1]",
         UxRenderMovie::kOpen},
        {"request 0x4 stops at a connection point", false, UxRenderMovie::kStopAtConnectPoint,
         queue(withPoints(), true), {}, "0 [2] " + frames(5, 15) + " [1]", UxRenderMovie::kOpen},
        {"request 0x2 stops a loop at its end", false, UxRenderMovie::kStopAtEnd, queue(looping(-1), true), {},
         "0 [2] " + frames(5, 20) + " [1]", UxRenderMovie::kOpen},
        {"a still clip shows its frame and pauses", false, 0, queue(makeClip(1, 1, 1, 1, 0, 0), true), {},
         "0 [2] 25", UxRenderMovie::kPaused},
        {"queued while paused, a clip switches and resumes", false, 0, nullptr,
         {{3,
           [](TestPlayer& player) {
               // By step 3 the frames 0 to 3 have been shown. A clip queued while the player is
               // paused gets the switch flag even though it is not marked immediate, so the poll
               // of this same step goes straight to frame 40.
               UxRenderControlParam pause;
               pause.setFlags(P::kPauseCommand + 5);
               player.control(pause, false);
               EXPECT_EQ(player.getState(), UxRenderMovie::kPaused);
               player.control(nextClip(), false);
               EXPECT_NE(player.getFlags() & UxRenderMovie::kSwitchNow, 0u);
           }}},
         "0 1 2 3 [2] " + frames(40, 45) + " [1]", UxRenderMovie::kOpen},
        {"the whole movie loops through the end of the stream", true, 0, nullptr,
         {{53,
           [](TestPlayer& player) {
               // Frames 0 to 49 take the steps up to 48, and step 49 meets the end of the stream
               // and loops back to frame 0. Steps 50 to 52 bring frames 1 to 3, so the stop at
               // step 53 follows frame 3.
               player.note("[" + std::to_string(player.poll(UxRenderMovie::kStopNow, true)) + "]");
           }}},
         frames(0, 49) + " [c] " + frames(0, 3) + " [1]", UxRenderMovie::kOpen},
    };
    for (const RuleCase& rule : cases) {
        SCOPED_TRACE(rule.name);
        pf::installFakeClock(0);
        TestPlayer player;
        ASSERT_EQ(player.openGraph(path("rules.avi").c_str()), 0);
        if (rule.before) rule.before(player);
        player.run(rule.loop);
        // Waits for frame 0, so that the trace begins with it and not with the result of the first
        // poll.
        player.graphState();
        playSteps(player, rule);
        EXPECT_EQ(player.traceText(), rule.trace);
        EXPECT_EQ(player.getState(), rule.endState);
        // Nothing more comes once the player stopped or holds.
        const int shown = player.frames();
        // 400 ms are ten frames at this rate. The real sleep leaves the decoder's thread time to
        // deliver one if it were still running.
        pf::advanceFakeClock(400);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(player.frames(), shown);
        pf::removeFakeClock();
    }
}

TEST_F(UxRenderMovieTest, ResumeCommandAndPauseCommandsGoThroughControl) {
    pf::installFakeClock(0);
    TestPlayer player;
    ASSERT_EQ(player.openGraph(path("rules.avi").c_str()), 0);
    player.run(false);
    UxRenderControlParam command;
    command.setFlags(UxRenderControlParam::kPauseCommand);
    player.control(command, false);
    EXPECT_EQ(player.getState(), UxRenderMovie::kPaused);
    EXPECT_EQ(player.getFlags() & UxRenderMovie::kNextPending, 0u) << "a command is no clip";
    // The last command number resumes a paused movie. The number after it, tried next, neither
    // changes the state nor counts as a clip to queue.
    command.setFlags(UxRenderControlParam::kLastCommand);
    player.control(command, false);
    EXPECT_EQ(player.getState(), UxRenderMovie::kRunning);
    command.setFlags(UxRenderControlParam::kLastCommand + 1);
    player.control(command, false);
    EXPECT_EQ(player.getState(), UxRenderMovie::kRunning);
    EXPECT_EQ(player.getFlags() & UxRenderMovie::kNextPending, 0u);
}

// The scenario thread queues clips while the render thread polls and the
// decoder's thread delivers frames.
TEST_F(UxRenderMovieTest, QueuingFromAnotherThreadWhilePlaying) {
    // No fake clock here: the movie plays in real time, so the three threads really overlap.
    TestPlayer player;
    ASSERT_EQ(player.openGraph(path("rules.avi").c_str()), 0);
    player.run(true);
    std::atomic<bool> done{false};
    std::thread scenario([&] {
        for (int i = 0; i < 40; ++i) {
            // Mixes endless loops, clips that wait for the end of a pass and clips without a flag.
            // Every fourth one is queued as immediate, so pending clips are replaced in various
            // states.
            UxRenderControlParam clip = i % 3 == 0 ? looping(-1) : nextClip(i % 2 ? UxRenderControlParam::kAtPassEnd : 0);
            player.control(clip, i % 4 == 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
        done = true;
    });
    // Bounds the polling loop, should the other thread not finish its 40 rounds, which need about
    // 280 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < end) {
        if (player.checkEvents()) {
            const int result = player.poll(0, true);
            // Each poll reports one single outcome, so a sum of several, such as 6, would be an
            // error.
            EXPECT_TRUE(result == 0 || result == 1 || result == 2 || result == 4 || result == 8) << result;
            // A stop or a hold would leave the remaining clips without a playing movie, so the run
            // is started again.
            if (player.getState() != UxRenderMovie::kRunning) player.run(true);
        } else {
            player.run(true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Joined before the close, because the thread calls control on this player until its last
    // round.
    scenario.join();
    EXPECT_TRUE(done);
    player.close();
    EXPECT_EQ(player.getState(), UxRenderMovie::kClosed);
}

}  // namespace
