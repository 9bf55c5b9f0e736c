/*
 * Checks the movie decoder against what ffmpeg and ffprobe say about the same clips, which the
 * fixture makes once for the suite in a scratch folder. Some tests pull frames themselves with
 * seek and readFrame; others call play, move a fake clock by hand and wait for the events that the
 * decode thread reports. The clips run for 2 seconds at 25 frames a second, so frame n is due at n
 * * 40 ms and the last one, 49, at 1960 ms. Clock, movie mode and sound backend are shared state,
 * chosen by a test before it plays and put back after it.
 */
#include "platform/movie/MovieDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "MovieTestClips.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"

namespace pf = platform;
using movietest::eventually;

namespace {

// The codecs text is a run of ffmpeg options, placed between the test source and the output path
// when the clip is made.
struct Clip {
    const char* name;
    const char* codecs;
};

const Clip kClips[] = {
    {"mpeg4.avi", "-c:v mpeg4 -q:v 3 -c:a pcm_s16le"},
    {"mpeg1.mpg", "-c:v mpeg1video -q:v 3 -c:a mp2"},
};

// The folder is static because the clips serve the whole suite, while clock, movie mode and sound
// settings are reset after each test.
class MovieDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder must exist before the loop, since path() reads it through folder_. A clip
        // that ffmpeg cannot make stops the setup there.
        folder_ = new soundtest::ScratchFolder;
        for (const Clip& clip : kClips)
            ASSERT_TRUE(movietest::ffmpeg(movietest::testSource() + " " + clip.codecs + " " + path(clip.name)));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Runs after the test's own locals are gone, and also when an ASSERT has left the test early,
    // so a fake clock or a null mode cannot leak into the next test.
    void TearDown() override {
        pf::removeFakeClock();
        pf::setMovieMode(pf::MovieMode::Decode);
        pf::resetSoundSettings();
    }
    // Usable only between SetUpTestSuite and TearDownTestSuite, since folder_ is null outside
    // them.
    static std::string path(const std::string& name) { return folder_->path(name); }

    static soundtest::ScratchFolder* folder_;
};

soundtest::ScratchFolder* MovieDecoderTest::folder_ = nullptr;

// Counts what the decode thread reports.
struct Recorder {
    // The counters are atomic because the decode thread writes them while the test polls them.
    // complete stays -1 until an end is reported, then holds 1 for a full run or 0 for a failed
    // one.
    std::atomic<int> frames{0};
    std::atomic<int> ends{0};
    std::atomic<int> complete{-1};

    // The callbacks hold a pointer to this recorder, so it must live for as long as a movie may
    // still report to it.
    pf::MovieDecoder::Events events() {
        pf::MovieDecoder::Events e;
        e.frameReady = [this](const pf::MovieDecoder::Frame&) { ++frames; };
        e.ended = [this](bool ok) {
            // Stored before ends is raised, so a test that has seen ends reach 1 can read complete
            // at once.
            complete = ok ? 1 : 0;
            ++ends;
        };
        return e;
    }
};

TEST_F(MovieDecoderTest, WhatTheFileSaysMatchesFfprobe) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.name);
        pf::MovieDecoder movie;
        ASSERT_TRUE(movie.open(path(clip.name))) << movie.error();
        EXPECT_EQ(movie.width(), 320);
        EXPECT_EQ(movie.height(), 240);
        EXPECT_EQ(movie.rateNumerator(), 25u);
        EXPECT_EQ(movie.rateDenominator(), 1u);
        EXPECT_TRUE(movie.hasPictures());
        EXPECT_TRUE(movie.hasSound());
        // ffprobe answers in seconds and the decoder in whole milliseconds, hence the factor and
        // the tolerance of 1.
        const double seconds = std::atof(movietest::probe(path(clip.name), "format=duration").c_str());
        EXPECT_NEAR(movie.durationMs(), seconds * 1000.0, 1.0);
        const std::string frames = movietest::probe(path(clip.name), "stream=nb_read_frames", true);
        EXPECT_EQ(std::to_string(movie.frameCount()), frames);

        // Reading every frame gives as many as ffprobe counts, then the end.
        std::vector<pf::DWORD> pixels;
        int read = 0;
        pf::DWORD time = 0;
        while (movie.readFrame(pixels, 32, 24, &time)) ++read;
        EXPECT_EQ(std::to_string(read), frames);
        // The read that finds the end leaves the time alone, so this is still the start of the
        // last frame: 49 * 40.
        EXPECT_EQ(time, 1960u);
    }
}

TEST_F(MovieDecoderTest, FramesMatchFfmpegsOwnDecode) {
    struct Case {
        int n;
        int width, height;
    };
    // The first and last frame, one between them, and one at half size to take in the scaling.
    const Case cases[] = {{0, 320, 240}, {17, 320, 240}, {49, 320, 240}, {25, 160, 120}};
    for (const Clip& clip : kClips) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(clip.name) + " frame " + std::to_string(c.n) + " at " +
                         std::to_string(c.width));
            std::vector<pf::DWORD> expected = movietest::ffmpegFrame(path(clip.name), c.n, c.width, c.height);
            ASSERT_FALSE(expected.empty());
            pf::MovieDecoder movie;
            ASSERT_TRUE(movie.open(path(clip.name)));
            // A buffer of another size with other pixels in it: the frames
            // take its place, and nothing of it stays.
            std::vector<pf::DWORD> pixels(640 * 480, 0xFFFFFFFF);
            pf::DWORD time = 0;
            // Reads from the start without a seek: for n = 17 that is 18 reads, and the buffer
            // ends up with the last of them, due at 17 * 40 = 680 ms.
            for (int i = 0; i <= c.n; ++i) ASSERT_TRUE(movie.readFrame(pixels, c.width, c.height, &time));
            EXPECT_EQ(pixels.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
            EXPECT_EQ(time, static_cast<pf::DWORD>(c.n * 40));
            EXPECT_LE(movietest::largestDifference(pixels, expected), 6);
        }
    }
}

// A picture written straight into a caller's rows, bottom-up with room
// beside them, gives the pixels of readFrame's own buffer, which are
// ffmpeg's, in either layout, and touches nothing beside the rows. The
// 4:4:4 clip takes the way of every picture that is not 4:2:0.
TEST_F(MovieDecoderTest, APictureGoesStraightIntoTheRowsOfATarget) {
    // This clip is needed here alone, so it is made in the test. ffv1 is lossless, and -an leaves
    // the sound out.
    ASSERT_TRUE(movietest::ffmpeg(movietest::testSource() + " -c:v ffv1 -pix_fmt yuv444p -an " + path("444.avi")));
    struct Case {
        const char* clip;
        int width, height;
        pf::MoviePixels pixels;
    };
    // The odd size checks rows that end off a 4-byte boundary: 161 pixels of 3 bytes are 483
    // bytes, 495 with the margin.
    const Case cases[] = {
        {"mpeg4.avi", 320, 240, pf::MoviePixels::Bgr32}, {"mpeg4.avi", 160, 120, pf::MoviePixels::Bgr32},
        {"mpeg4.avi", 320, 240, pf::MoviePixels::Bgr24}, {"mpeg4.avi", 161, 121, pf::MoviePixels::Bgr24},
        {"444.avi", 320, 240, pf::MoviePixels::Bgr32},   {"444.avi", 161, 121, pf::MoviePixels::Bgr32},
    };
    constexpr int kMarginBytes = 12;
    constexpr pf::BYTE kUntouched = 0xA5;
    for (const Case& c : cases) {
        const bool wide = c.pixels == pf::MoviePixels::Bgr32;
        SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.width) + (wide ? " at 32 bits" : " at 24 bits"));
        pf::MovieDecoder movie;
        ASSERT_TRUE(movie.open(path(c.clip)));
        // 17 * 40 = 680 ms is the exact start of frame 17, the one ffmpeg is asked for below.
        ASSERT_TRUE(movie.seek(17 * 40));
        std::shared_ptr<const pf::MoviePicture> picture;
        ASSERT_TRUE(movie.readFrame(picture, c.width, c.height));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
        pf::MovieScaler scaler;
        std::vector<pf::DWORD> expected;
        // The same picture is written twice, first into a plain buffer that is checked against
        // ffmpeg. That buffer then serves as the reference for the rows, so they can be compared
        // exactly.
        ASSERT_TRUE(picture->writeTo(expected, scaler));
        EXPECT_LE(movietest::largestDifference(expected, movietest::ffmpegFrame(path(c.clip), 17, c.width, c.height)),
                  6);

        const int bytes = wide ? 4 : 3;
        const std::ptrdiff_t pitch = c.width * bytes + kMarginBytes;
        std::vector<pf::BYTE> rows(static_cast<std::size_t>(pitch) * c.height, kUntouched);
        // Bottom-up: the top row is the last one in memory and the negative pitch walks back from
        // it. With 240 rows the top starts at 239 * pitch, and row 239 lands on the first byte of
        // the buffer.
        pf::BYTE* top = rows.data() + pitch * (c.height - 1);
        ASSERT_TRUE(picture->writeTo(pf::MovieTarget{top, -pitch, c.pixels}, scaler));
        // Mismatches are counted and checked once after the loops, so a bad picture gives one
        // failure with a number instead of one for every byte.
        int wrong = 0;
        int touched = 0;
        for (int y = 0; y < c.height; ++y) {
            const pf::BYTE* row = top - pitch * y;
            for (int x = 0; x < c.width; ++x) {
                // The reference pixel is taken apart from its low byte up, which is the order
                // blue, green, red in both layouts.
                const pf::DWORD want = expected[static_cast<std::size_t>(y) * c.width + x];
                // The top byte of a 32-bit pixel is 0.
                for (int b = 0; b < bytes; ++b)
                    if (row[x * bytes + b] != (b == 3 ? 0 : static_cast<pf::BYTE>(want >> (8 * b)))) ++wrong;
            }
            // The 12 bytes beside each row must still hold the fill value; a writer that rounds
            // its rows up would show here.
            for (int b = c.width * bytes; b < pitch; ++b)
                if (row[b] != kUntouched) ++touched;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(touched, 0);
    }
}

TEST_F(MovieDecoderTest, SeekGoesToTheFrameShownAtThatTime) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.name);
        pf::MovieDecoder movie;
        ASSERT_TRUE(movie.open(path(clip.name)));
        std::vector<pf::DWORD> pixels;
        // Forward, back, then forward again on one open movie, so a seek cannot lean on the frames
        // having been read in order.
        for (int n : {30, 5, 44}) {
            // The 10 ms put the time inside a frame instead of on its start: 30 * 40 + 10 = 1210
            // still belongs to frame 30, whose own time is 1200.
            ASSERT_TRUE(movie.seek(static_cast<pf::DWORD>(n * 40 + 10)));
            pf::DWORD time = 0;
            ASSERT_TRUE(movie.readFrame(pixels, 320, 240, &time));
            EXPECT_EQ(time, static_cast<pf::DWORD>(n * 40));
            EXPECT_LE(movietest::largestDifference(pixels, movietest::ffmpegFrame(path(clip.name), n, 320, 240)), 6);
        }
    }
}

TEST_F(MovieDecoderTest, PlayingFollowsTheClockAndEndsOnce) {
    // Starting at 1000 and not at 0 shows that the position is counted from the start of play:
    // after 400 ms it must be 400, not 1400.
    pf::installFakeClock(1000);
    pf::setSoundBackend(pf::SoundBackend::Null);
    pf::MovieDecoder movie;
    ASSERT_TRUE(movie.open(path("mpeg4.avi")));
    Recorder recorder;
    ASSERT_TRUE(movie.play(recorder.events()));
    EXPECT_FALSE(movie.play(recorder.events()));  // it plays already
    // Frame 0 is due at once, so it comes before the clock has moved.
    EXPECT_TRUE(eventually([&] { return recorder.frames == 1; }));

    // Frames come as the clock reaches them.
    pf::advanceFakeClock(400);
    // 400 / 40 = 10 further frames with frame 0 before them make 11, so the latest one is frame
    // 10.
    EXPECT_TRUE(eventually([&] { return recorder.frames == 11; }));
    EXPECT_EQ(movie.position(), 400u);
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0, height = 0;
    ASSERT_TRUE(movie.latestFrame(pixels, width, height));
    EXPECT_EQ(width, 320);
    EXPECT_LE(movietest::largestDifference(pixels, movietest::ffmpegFrame(path("mpeg4.avi"), 10, 320, 240)), 6);

    // Paused, the clock moves on without it.
    movie.pause();
    // More than the 1600 ms that are left, so a movie that went on under the pause would reach its
    // end here.
    pf::advanceFakeClock(5000);
    // To show that nothing comes, the test has to wait out real time, here 100 ms; the fake clock
    // stands still meanwhile.
    EXPECT_FALSE(eventually([&] { return recorder.frames > 11; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(recorder.ends, 0);
    movie.resume();
    pf::advanceFakeClock(1000);
    // The 5000 paused milliseconds don't count: 400 + 1000 = 1400 ms, which is frames 0 to 35.
    EXPECT_TRUE(eventually([&] { return recorder.frames == 36; }));
    EXPECT_EQ(recorder.ends, 0);

    // Reaches 2000 ms, the full length. The end is reported after the last frame, so the frame
    // count can be read without another wait, and the position is the length, not the 1960 of the
    // last frame.
    pf::advanceFakeClock(600);
    EXPECT_TRUE(eventually([&] { return recorder.ends == 1; }));
    EXPECT_EQ(recorder.frames, 50);
    EXPECT_EQ(recorder.complete, 1);
    EXPECT_FALSE(movie.isPlaying());
    EXPECT_EQ(movie.position(), 2000u);

    // At its end a movie ends again at once.
    Recorder again;
    ASSERT_TRUE(movie.play(again.events()));
    EXPECT_TRUE(eventually([&] { return again.ends == 1; }));
    EXPECT_EQ(again.frames, 0);
}

TEST_F(MovieDecoderTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
    pf::installFakeClock(0);
    pf::setSoundBackend(pf::SoundBackend::Null);
    pf::MovieDecoder movie;
    ASSERT_TRUE(movie.open(path("mpeg1.mpg")));
    Recorder first;
    ASSERT_TRUE(movie.play(first.events()));
    pf::advanceFakeClock(800);
    // 800 / 40 = 20, and with frame 0 that makes 21 frames.
    EXPECT_TRUE(eventually([&] { return first.frames == 21; }));
    movie.stop();
    EXPECT_FALSE(movie.isPlaying());
    // Stopping is not an end: the ended event stays out, unlike when the movie runs through.
    EXPECT_EQ(first.ends, 0);
    EXPECT_EQ(movie.position(), 800u);

    // Frame 21 is next, due 40 ms on.
    Recorder second;
    ASSERT_TRUE(movie.play(second.events()));
    // Frame 20 was shown before the stop and must not be reported again to the second recorder.
    EXPECT_FALSE(eventually([&] { return second.frames > 0; }, std::chrono::milliseconds(100)));
    pf::advanceFakeClock(40);
    EXPECT_TRUE(eventually([&] { return second.frames == 1; }));
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0, height = 0;
    ASSERT_TRUE(movie.latestFrame(pixels, width, height));
    EXPECT_LE(movietest::largestDifference(pixels, movietest::ffmpegFrame(path("mpeg1.mpg"), 21, 320, 240)), 6);
    pf::advanceFakeClock(2000);
    EXPECT_TRUE(eventually([&] { return second.ends == 1; }));
    // 50 frames less the 21 of the first run; none is lost or repeated across the stop.
    EXPECT_EQ(second.frames, 29);
    movie.close();
    EXPECT_FALSE(movie.isOpen());
}

// A test switching between the fake and the real clock: the movie goes on
// from where it was on the clock it finds, never by the distance between the
// two clocks (which would end it at once).
TEST_F(MovieDecoderTest, ASwitchOfTheClockGoesOnFromWhereItWas) {
    // A value far from the 5 installed later, so a position worked out from the bare difference of
    // the clocks would be far outside the movie.
    pf::installFakeClock(0x70000000);
    pf::setMovieMode(pf::MovieMode::NullTimed);
    pf::MovieDecoder movie;
    ASSERT_TRUE(movie.open(path("mpeg1.mpg")));
    Recorder timed;
    ASSERT_TRUE(movie.play(timed.events()));
    pf::advanceFakeClock(100);
    EXPECT_EQ(movie.position(), 100u);

    pf::removeFakeClock();
    const pf::DWORD onReal = movie.position();
    // Only a range can be checked here, as real time may pass between the switch and the reading.
    EXPECT_GE(onReal, 100u);
    EXPECT_LT(onReal, 2000u);

    pf::installFakeClock(5);
    const pf::DWORD onFake = movie.position();
    EXPECT_GE(onFake, onReal);
    EXPECT_LT(onFake, 2000u);
    pf::advanceFakeClock(30);
    // On a fake clock time moves only by hand, so the position can be checked exactly again.
    EXPECT_EQ(movie.position(), onFake + 30);
    EXPECT_EQ(timed.ends, 0);
    movie.stop();
}

TEST_F(MovieDecoderTest, SoundPlaysOnItsOwnOutputWithItsVolume) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setCaptureFast(true);
    const std::vector<pf::BYTE> expected = movietest::ffmpegSound(path("mpeg4.avi"));
    // 2 seconds of 44100 samples in two channels of 2 bytes, 352800 bytes. The comparison below
    // relies on this layout.
    ASSERT_EQ(expected.size(), 2u * 44100 * 4);
    for (pf::DWORD volume : {1000u, 250u}) {
        SCOPED_TRACE(volume);
        // Drops what the round before has captured; otherwise the second volume would be compared
        // with the sound of the first.
        pf::clearCapturedSound();
        pf::installFakeClock(0);
        pf::MovieDecoder movie;
        ASSERT_TRUE(movie.open(path("mpeg4.avi")));
        movie.setVolume(volume);
        Recorder recorder;
        ASSERT_TRUE(movie.play(recorder.events()));
        // Just past the 2000 ms of the clip, so the end falls due and the whole sound has been
        // played.
        pf::advanceFakeClock(2100);
        ASSERT_TRUE(eventually([&] { return recorder.ends == 1; }));
        movie.close();
        std::vector<pf::BYTE> sound = pf::capturedSound(pf::SoundStream::Movie);
        ASSERT_EQ(sound.size(), expected.size());
        int largest = 0;
        for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
            int got = static_cast<std::int16_t>(sound[i] | (sound[i + 1] << 8));
            // Samples are signed 16-bit with the low byte first, and volume counts in thousandths:
            // at 250 a sample of 1000 should come out as 250. The difference of 1 allowed below
            // leaves room for rounding.
            int want = static_cast<std::int16_t>(expected[i] | (expected[i + 1] << 8)) * static_cast<int>(volume) / 1000;
            largest = std::max(largest, std::abs(got - want));
        }
        EXPECT_LE(largest, 1);
        pf::removeFakeClock();
    }
    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::WaveOut).empty());
}

TEST_F(MovieDecoderTest, DamagedFilesFailAndNeverHang) {
    // Cut in the middle: the frames there are shown, then the movie fails.
    ASSERT_TRUE(movietest::cutFile(path("mpeg4.avi"), path("cut.avi"), 150000));
    pf::installFakeClock(0);
    pf::setSoundBackend(pf::SoundBackend::Null);
    pf::MovieDecoder movie;
    ASSERT_TRUE(movie.open(path("cut.avi")));
    Recorder recorder;
    ASSERT_TRUE(movie.play(recorder.events()));
    // Past the full length, so every frame that survived the cut is due and only the damage can
    // keep the count under 50.
    pf::advanceFakeClock(3000);
    ASSERT_TRUE(eventually([&] { return recorder.ends == 1; }));
    EXPECT_EQ(recorder.complete, 0);
    EXPECT_GT(recorder.frames, 10);
    EXPECT_LT(recorder.frames, 50);

    // No header, no file, or no streams: the open fails with a reason.
    ASSERT_TRUE(movietest::cutFile(path("mpeg4.avi"), path("head.avi"), 100));
    // The first is cut down to 100 bytes and the second is never made. Both go through the movie
    // object that has just failed in play, so it must also take a new open cleanly.
    for (const char* name : {"head.avi", "missing.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(movie.open(path(name)));
        EXPECT_FALSE(movie.error().empty());
        EXPECT_FALSE(movie.isOpen());
        EXPECT_FALSE(movie.play(Recorder().events()));
    }
}

TEST_F(MovieDecoderTest, FramesComeWithTheirNumberTimeAndPixels) {
    pf::installFakeClock(0);
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setCaptureFast(true);
    pf::clearCapturedSound();
    pf::MovieDecoder movie;
    // The pictures alone: the sound is neither reported nor played.
    ASSERT_TRUE(movie.openPictures(path("mpeg4.avi"))) << movie.error();
    EXPECT_TRUE(movie.hasPictures());
    EXPECT_FALSE(movie.hasSound());
    EXPECT_TRUE(movie.canSeek());
    EXPECT_EQ(movie.averageRate().numerator, 25u);
    EXPECT_EQ(movie.averageRate().denominator, 1u);
    EXPECT_EQ(movie.realRate().numerator, 25u);

    struct Seen {
        pf::DWORD number;
        double time;
        pf::DWORD firstPixel;
        pf::LONG width;
    };
    std::mutex lock;
    std::vector<Seen> seen;
    std::atomic<int> ends{0};
    pf::MovieDecoder::Events events;
    // Called on the decode thread, hence the lock around seen. The pixels are written out inside
    // the call and just the first one is kept, so no picture is held on to.
    events.frameReady = [&](const pf::MovieDecoder::Frame& frame) {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<pf::DWORD> pixels;
        pf::MovieScaler scaler;
        ASSERT_TRUE(frame.picture->writeTo(pixels, scaler));
        seen.push_back({frame.number, frame.time, pixels[0], frame.width});
    };
    events.ended = [&](bool) { ++ends; };
    // From the first frame at or after 1.5 s: frame 38 at 1.52 s, shown at once.
    ASSERT_TRUE(movie.seek(1500, pf::MovieDecoder::SeekTo::FrameAtOrAfter));
    // The seek moves the position to the start of the frame it chose, not to the 1500 that was
    // asked for.
    EXPECT_EQ(movie.position(), 1520u);
    ASSERT_TRUE(movie.play(events));
    pf::advanceFakeClock(1000);
    ASSERT_TRUE(eventually([&] { return ends == 1; }));
    movie.close();
    const std::vector<pf::DWORD> expected = movietest::ffmpegFrame(path("mpeg4.avi"), 38, 320, 240);
    // Frames 38 to 49 are 12. They are read without the lock because the end has been reported and
    // the movie closed.
    ASSERT_EQ(seen.size(), 12u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Numbers and times count from the start of the clip, not from the place play began.
        EXPECT_EQ(seen[i].number, 38 + i);
        EXPECT_NEAR(seen[i].time, (38 + i) * 0.04, 1e-9);
        EXPECT_EQ(seen[i].width, 320);
    }
    EXPECT_LE(movietest::largestDifference({seen[0].firstPixel}, {expected[0]}), 6);
    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::Movie).empty());

    // The frame shown at a time is the nearest one.
    ASSERT_TRUE(movie.openPictures(path("mpeg1.mpg")));
    // Without FrameAtOrAfter the same 1500 gives frame 37, which is on show from 1480 until frame
    // 38 takes over at 1520.
    ASSERT_TRUE(movie.seek(1500));
    std::vector<pf::DWORD> pixels;
    pf::DWORD time = 0;
    ASSERT_TRUE(movie.readFrame(pixels, 32, 24, &time));
    EXPECT_EQ(time, 1480u);

    // A file without pictures opens for its sound only.
    ASSERT_TRUE(movietest::ffmpeg("-f lavfi -i sine=frequency=440 -t 1 " + path("tone.wav")));
    EXPECT_TRUE(movie.open(path("tone.wav")));
    EXPECT_FALSE(movie.openPictures(path("tone.wav")));
    EXPECT_FALSE(movie.error().empty());
}

TEST_F(MovieDecoderTest, NullModesOnlyKeepTime) {
    pf::installFakeClock(0);
    pf::setMovieMode(pf::MovieMode::NullTimed);
    pf::MovieDecoder movie;
    ASSERT_TRUE(movie.open(path("mpeg1.mpg")));
    // The file is still probed in a null mode, so its size is known although no frame can be read.
    EXPECT_EQ(movie.width(), 320);
    std::vector<pf::DWORD> pixels;
    EXPECT_FALSE(movie.readFrame(pixels, 320, 240));
    Recorder timed;
    ASSERT_TRUE(movie.play(timed.events()));
    pf::advanceFakeClock(1500);
    // 1500 of 2000 ms have gone, so the end must not come yet; the further 600 ms below take it
    // past the length.
    EXPECT_FALSE(eventually([&] { return timed.ends > 0; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(movie.position(), 1500u);
    pf::advanceFakeClock(600);
    EXPECT_TRUE(eventually([&] { return timed.ends == 1; }));
    EXPECT_EQ(timed.complete, 1);
    EXPECT_EQ(timed.frames, 0);
    pf::LONG width = 0, height = 0;
    EXPECT_FALSE(movie.latestFrame(pixels, width, height));

    // Or it ends without waiting for the clock.
    pf::setMovieMode(pf::MovieMode::NullInstant);
    ASSERT_TRUE(movie.open(path("mpeg4.avi")));
    Recorder instant;
    ASSERT_TRUE(movie.play(instant.events()));
    // The fake clock is not moved after this play, so the end cannot have come from time passing.
    EXPECT_TRUE(eventually([&] { return instant.ends == 1; }));
    EXPECT_EQ(instant.complete, 1);

    // A file that cannot be probed fails in a null mode too.
    ASSERT_TRUE(movietest::cutFile(path("mpeg4.avi"), path("stub.avi"), 64));
    EXPECT_FALSE(movie.open(path("stub.avi")));
}

}  // namespace
