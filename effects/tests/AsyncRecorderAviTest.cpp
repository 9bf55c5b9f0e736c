// The screen recorder's AVI output, judged by ffprobe and ffmpeg: every
// encoder at 10 and 25 frames a second with the frames the stamps give, a
// cancelled compressor choice, and the merge with the WAV at the end of a
// recording, with the result's folder opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/AsyncRecorder.h"
#include "effects/EffectsServices.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCRect.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Clock.h"
#include "platform/movie/AviWriter.h"
#include "platform/system/ShellExecute.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"

namespace {

using platform::testing::TempDrive;

// An odd width: the DIB's rows carry padding.
constexpr int kAviRecWidth = 30;
// Even, so the split at height / 2 in paintAviRecPicture gives eight coloured rows over eight
// black ones. A row of 30 pixels at three bytes each is 90 bytes, which a DIB rounds up to 92.
constexpr int kAviRecHeight = 16;

// What the test's compressor choice answers; false cancels.
pf::AviCompression aviRecChoice;
bool aviRecChoose = true;
// Counts the calls of aviRecChooser, so that a test can show when the recorder asks. Only the
// AsyncRecorderAviTest constructor resets it.
int aviRecAsked = 0;

// Installed in place of the real choice for the life of a fixture. A cancel returns before
// `choice` is touched.
bool aviRecChooser(pf::HWND, pf::AviCompression& choice) {
    ++aviRecAsked;
    if (!aviRecChoose) return false;
    choice = aviRecChoice;
    return true;
}

// The picture of the capture stamped `stamp`: its red value (stamp / 10)
// above, black below, so that rows turned over show.
void paintAviRecPicture(FCVSurface24& picture, pf::DWORD stamp) {
    // A COLORREF holds red in its low byte and green in the next, so stamp 350 gives 35, or 0x23,
    // and the colour 0x004023. The mask keeps the red from running into the green; stamps from
    // 2560 on therefore repeat earlier reds.
    picture.fill(static_cast<pf::COLORREF>((stamp / 10) & 0xFF) | 0x004000);
    const FCRect lower(0, picture.getHeight() / 2, picture.getWidth(), picture.getHeight());
    picture.fill(0, &lower);
}

// Its colours: blue, green, red a pixel, top row first.
std::string aviRecExpected(pf::DWORD stamp) {
    // Must stay in step with paintAviRecPicture. The rows are packed without padding: 30 * 16 * 3
    // = 1440 bytes, the size aviRecColours leaves of one decoded frame.
    std::string bytes;
    for (int y = 0; y < kAviRecHeight; ++y) {
        for (int x = 0; x < kAviRecWidth; ++x) {
            const bool upper = y < kAviRecHeight / 2;
            bytes += static_cast<char>(0);
            bytes += static_cast<char>(upper ? 0x40 : 0);
            bytes += static_cast<char>(upper ? (stamp / 10) & 0xFF : 0);
        }
    }
    return bytes;
}

// The colours of ffmpeg's blue, green, red, x pixels (x is the decoder's).
std::string aviRecColours(const std::string& pixels) {
    std::string colours;
    // The condition i + 3 < size leaves out an incomplete last pixel instead of reading past the
    // end.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) colours.append(pixels, i, 3);
    return colours;
}

// Returns the asked values separated by commas, without section names. They come in ffprobe's own
// order, not that of `entries`. nb_read_frames is filled only because -count_frames makes ffprobe
// read the whole stream. The final newlines are cut so that tests can compare whole strings.
std::string aviRecProbe(const std::string& path, const std::string& entries, const char* streams = "v:0") {
    std::string out = effects::test::commandOutput("ffprobe -v error -count_frames -select_streams " +
                                                   std::string(streams) + " -show_entries " + entries +
                                                   " -of csv=p=0 '" + path + "'");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Signal to noise in decibels, higher being closer. Sizes that differ, or no data, give 0 and so
// fail any sensible threshold; equal data gives 99, as the formula would divide by zero.
double aviRecPsnr(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Plain char may be signed, and a byte such as 0xC8 would then count as -56, hence the
        // casts.
        const double d = static_cast<double>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Drives a recorder directly with hand-made stamps, without a scheduler or a clock. The drive is
// declared before the recorder and so outlives it.
class AsyncRecorderAviTest : public ::testing::Test {
protected:
    AsyncRecorderAviTest() {
        previous_ = EffectsServices::installCompressorChooser(aviRecChooser);
        aviRecChoose = true;
        aviRecAsked = 0;
        picture_.create(kAviRecWidth, kAviRecHeight);
    }
    ~AsyncRecorderAviTest() override {
        // A failed assertion can leave a test in the middle of a recording, so it is ended here
        // while the drive and the test's chooser are still in place. After a normal recording this
        // is a second halt and finish.
        recorder_.halt(nullptr);
        recorder_.finish();
        EffectsServices::installCompressorChooser(previous_);
    }

    // Makes one complete recording; the file and the counters are ready to read once finish
    // returns. A failed ASSERT leaves only this helper, not the calling test, which goes on to its
    // own checks.
    void record(const std::string& name, pf::DWORD fps, const std::vector<pf::DWORD>& stamps) {
        recorder_.prepare(AsyncRecorder::kAvi, 0, fps, pf::DWORD(-1), 30, kAviRecWidth, kAviRecHeight, nullptr);
        recorder_.setFilename(("T:\\" + name).c_str(), nullptr, nullptr, AsyncRecorder::kRemoveOldFiles);
        ASSERT_TRUE(recorder_.start(nullptr));
        for (pf::DWORD stamp : stamps) {
            // The offset of 5000 shows that output frames count from the recording's first stamp,
            // not from zero. The call is repeated before each capture, yet later calls must not
            // move the base, or the expected frames would not come out.
            recorder_.takeTimeBase(5000 + stamp);
            // One surface is repainted for each stamp, so the frames come out right only if
            // capture keeps the pixels and not a reference.
            paintAviRecPicture(picture_, stamp);
            recorder_.capture(5000 + stamp, picture_);
        }
        recorder_.halt(nullptr);
        recorder_.finish();
    }

    EffectsServices::CompressorChooser previous_ = nullptr;
    TempDrive drive_{'T'};
    FCVSurface24 picture_;
    AsyncRecorder recorder_;
};

TEST_F(AsyncRecorderAviTest, EveryEncoderWritesTheFramesTheStampsGive) {
    struct Case {
        pf::DWORD fps;
        std::vector<pf::DWORD> stamps;
        std::vector<pf::DWORD> frames;  // the stamp each output frame shows
    };
    // At 25 frames a second a frame lasts 40 ms. In the last case stamp 0 fills frame 0, 30 is too
    // early for frame 1, and 190 falls in frame 4 (190 / 40 = 4.75, rounded down). Frames 1 to 3
    // repeat the latest picture before it, that of 30.
    const Case cases[] = {
        {10, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, {0, 100, 200}},
        {10, {0, 350}, {0, 0, 0, 350}},
        {25, {0, 30, 190}, {0, 30, 30, 30, 190}},
    };
    for (const pf::AviEncoder& encoder : pf::aviEncoders()) {
        // Any handler not named here is taken for mpeg4, so an encoder of another codec needs its
        // own branch.
        const std::string codec = encoder.handler == pf::kAviUncompressed      ? "rawvideo"
                                  : encoder.handler == pf::aviFourCC("FFV1")   ? "ffv1"
                                  : encoder.handler == pf::aviFourCC("MJPG")   ? "mjpeg"
                                                                                : "mpeg4";
        const bool lossless = codec == "rawvideo" || codec == "ffv1";
        for (std::size_t c = 0; c < std::size(cases); ++c) {
            const Case& test = cases[c];
            SCOPED_TRACE(codec + " case " + std::to_string(c));
            aviRecChoice = pf::AviCompression{};
            aviRecChoice.handler = encoder.handler;
            aviRecChoice.quality = 9500;
            const std::string name = codec + std::to_string(c) + ".avi";
            record(name, test.fps, test.stamps);
            // Ends the whole test, remaining encoders included, since the checks below index
            // frames by this count.
            ASSERT_EQ(recorder_.getWritten(), test.frames.size());
            EXPECT_FALSE(recorder_.isOpenRecAvi()) << "closed at the end";
            const std::string path = drive_.hostPath(name);
            EXPECT_EQ(aviRecProbe(path, "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
                      codec + ",30,16," + std::to_string(test.fps) + "/1," + std::to_string(test.frames.size()));
            EXPECT_EQ(aviRecProbe(path, "stream_tags=title"), "VIDEO-Vantrel");
            const std::string decoded =
                effects::test::commandOutput("ffmpeg -nostdin -v error -i '" + path + "' -pix_fmt bgr0 -f rawvideo -");
            const std::size_t frameBytes = kAviRecWidth * kAviRecHeight * 4;
            // Guards the substr calls below, which throw when they start past the end. Three
            // frames make 3 * 1920 = 5760 bytes.
            ASSERT_EQ(decoded.size(), frameBytes * test.frames.size());
            for (std::size_t f = 0; f < test.frames.size(); ++f) {
                const std::string frame = aviRecColours(decoded.substr(f * frameBytes, frameBytes));
                if (lossless) {
                    const std::string expected = aviRecExpected(test.frames[f]);
                    const auto differs = std::mismatch(frame.begin(), frame.end(), expected.begin()).first;
                    EXPECT_TRUE(frame == expected) << "frame " << f << " differs from byte " << (differs - frame.begin());
                } else {
                    // 30 dB allows a mean squared error of about 65, or some 8 levels of 255 a
                    // byte.
                    EXPECT_GE(aviRecPsnr(frame, aviRecExpected(test.frames[f])), 30.0) << "frame " << f;
                }
            }
        }
    }
}

// A cancelled choice: no AVI, and the frames go back to the free buffers,
// so a second recording of the same two buffers drops nothing.
TEST_F(AsyncRecorderAviTest, ACancelledChoiceWritesNoAviAndKeepsTheBuffers) {
    aviRecChoose = false;
    recorder_.prepare(AsyncRecorder::kAvi, 0, 10, pf::DWORD(-1), 2, kAviRecWidth, kAviRecHeight, nullptr);
    recorder_.setFilename("T:\\none.avi", nullptr, nullptr, 0);
    // Prepared once, started twice: both recordings share the settings and the two buffers.
    for (int recording = 0; recording < 2; ++recording) {
        // The start succeeds although the choice was cancelled, and each start asks again.
        ASSERT_TRUE(recorder_.start(nullptr));
        EXPECT_EQ(aviRecAsked, recording + 1);
        EXPECT_FALSE(recorder_.isOpenRecAvi());
        for (pf::DWORD stamp : {0u, 100u}) {
            recorder_.takeTimeBase(stamp);
            recorder_.capture(stamp, picture_);
        }
        recorder_.halt(nullptr);
        recorder_.finish();
        // Two in both rounds, so the count begins anew with each start.
        EXPECT_EQ(recorder_.getCaptured(), 2);
        EXPECT_EQ(recorder_.getDropped(), 0);
        EXPECT_EQ(recorder_.getWritten(), 0u);
    }
    EXPECT_FALSE(drive_.exists("none.avi"));
}

class RecorderAviScheduler : public effects::test::SchedulerFixture {
protected:
    RecorderAviScheduler() {
        previous_ = EffectsServices::installCompressorChooser(aviRecChooser);
        aviRecChoose = true;
        // The merge test expects rawvideo, so a default choice has to mean uncompressed.
        aviRecChoice = pf::AviCompression{};
        // The list of opened folders outlives a test, so it is emptied at both ends.
        pf::clearOpenedFolders();
        // The recorder asks the viewport's scenario for its wave device.
        viewport_->setScenario(scenario_.get());
    }
    ~RecorderAviScheduler() override {
        scheduler_->recDestroy();
        viewport_->setScenario(nullptr);
        EffectsServices::installCompressorChooser(previous_);
        pf::clearOpenedFolders();
    }

    // A recording of three ticks 100 ms apart with sound mode 4, merged
    // into `result`.
    void recordMerged(const char* result, pf::DWORD flags) {
        pf::installFakeClock(1000);
        startWithoutRenderThread();
        tick();
        scheduler_->recPrepare(AsyncRecorder::kAvi, 4, 10, pf::DWORD(-1), 30);
        scheduler_->recSetFilename("T:\\rec\\v.avi", "T:\\rec\\s.wav", result,
                                   flags | AsyncRecorder::kRemoveOldFiles);
        scheduler_->recStart();
        ASSERT_TRUE(scheduler_->isRecVideo());
        ASSERT_TRUE(scheduler_->isRecSound());
        // Ticks 100 ms apart capture frames 0, 1 and 2.
        for (int n = 0; n < 3; ++n) {
            viewport_->getSurface().fill(static_cast<pf::COLORREF>(0x20 * (n + 1)));
            tick();
            // Advanced after the tick, so the three ticks fall at 1000, 1100 and 1200, one for
            // each frame at 10 a second.
            pf::advanceFakeClock(100);
        }
        // The tests look at the files straight after this, so the merge has to be complete when
        // recStop returns.
        scheduler_->recStop();
    }

    EffectsServices::CompressorChooser previous_ = nullptr;
    TempDrive drive_{'T'};
};

TEST_F(RecorderAviScheduler, TheMergeHoldsTheVideoAndTheSoundAndDeletesThePartsWhenAsked) {
    ASSERT_NE(pf::CreateDirectoryA("T:\\rec"), 0);
    recordMerged("T:\\rec\\r.avi", AsyncRecorder::kDeleteBaseFiles | AsyncRecorder::kOpenFolderAtEnd);
    const std::string result = drive_.hostPath("rec/r.avi");
    EXPECT_EQ(aviRecProbe(result, "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
              "rawvideo,64,48,10/1,3");
    EXPECT_EQ(aviRecProbe(result, "stream=codec_name,sample_rate,channels", "a:0"), "pcm_s16le,22050,1");
    EXPECT_FALSE(drive_.exists("rec/v.avi")) << "bit 9 deletes the parts after the merge";
    EXPECT_FALSE(drive_.exists("rec/s.wav"));
    EXPECT_EQ(pf::openedFolders(), (std::vector<std::string>{"T:\\rec\\"})) << "the result's folder, recorded";
}

TEST_F(RecorderAviScheduler, AFailedMergeKeepsTheParts) {
    ASSERT_NE(pf::CreateDirectoryA("T:\\rec"), 0);
    // The result's folder does not exist: the merge fails.
    recordMerged("T:\\missing\\r.avi", AsyncRecorder::kDeleteBaseFiles | AsyncRecorder::kOpenFolderAtEnd);
    // Both flags were set, yet deleting the parts and opening the folder depend on a merge that
    // succeeded; otherwise the recording would be lost.
    EXPECT_TRUE(drive_.exists("rec/v.avi"));
    EXPECT_TRUE(drive_.exists("rec/s.wav"));
    EXPECT_FALSE(drive_.exists("missing"));
    EXPECT_TRUE(pf::openedFolders().empty()) << "no result, no folder";
}

}  // namespace
