// The screen recorder: its frame timing through the sequences it writes,
// the sequence names, the WAV file, the start handshake and wake-up, and
// the scheduler's recording operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "effects/AsyncRecorder.h"
#include "effects/RecordWavFile.h"
#include "audio/FCWaveDevice.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "platform/files/FileHandle.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"

namespace {

using platform::testing::TempDrive;

// Rows of 16 pixels take 48 bytes in a 24-bit BMP, already a multiple of four, so these files
// carry no row padding; the reader below still computes it and so keeps working for other widths.
constexpr int kRecorderWidth = 16;
constexpr int kRecorderHeight = 8;

// A picture whose colour names the capture: red carries the stamp / 10.
pf::COLORREF recorderColourOf(pf::DWORD stamp) { return static_cast<pf::COLORREF>((stamp / 10) & 0xFF); }

// The red value of pixel (0, 0) of each file, read by python3.
std::vector<int> recorderFirstReds(const std::vector<std::string>& paths, bool png) {
    // The script goes to the shell inside double quotes, so its Python text must use single
    // quotes; a double quote in it would end the argument early.
    std::string script =
        "import struct,sys,zlib\n"
        "for p in sys.argv[1:]:\n"
        "  d=open(p,'rb').read()\n";
    // A PNG starts with an 8-byte signature, and a chunk takes 12 bytes beside its data (length,
    // type, checksum). The IDAT data is joined before it is inflated, since one stream may span
    // several chunks. Byte 0 of the result is the first row's filter type and byte 1 the first red
    // sample. That pixel has no left or upper neighbour, so its stored value is the plain one
    // whichever filter was chosen.
    if (png) {
        script +=
            "  i=8;raw=b''\n"
            "  while i<len(d):\n"
            "    n=struct.unpack('>I',d[i:i+4])[0];t=d[i+4:i+8]\n"
            "    if t==b'IDAT': raw+=d[i+8:i+8+n]\n"
            "    i+=12+n\n"
            "  print(zlib.decompress(raw)[1])\n";
    } else {
        // Rows bottom-up, pixels blue, green, red: (0, 0) starts the last row.
        script +=
            "  off=struct.unpack('<I',d[10:14])[0];w,h=struct.unpack('<ii',d[18:26])\n"
            "  print(d[off+(h-1)*((w*3+3)//4*4)+2])\n";
    }
    std::string command = "python3 -c \"" + script + "\"";
    for (const auto& path : paths) command += " '" + path + "'";
    std::istringstream lines(effects::test::commandOutput(command));
    std::vector<int> reds;
    // Reading stops at the first word that is not a number, so a script that fails midway gives a
    // shorter list and the caller's comparison fails instead of hanging or throwing.
    for (int red = 0; lines >> red;) reds.push_back(red);
    return reds;
}

// Holds a recorder that is driven by hand, with stamps instead of a clock. A test prepares,
// starts, captures, halts and finishes, and then looks at the files; the written count and the
// files are compared after finish.
class AsyncRecorderTest : public ::testing::Test {
protected:
    AsyncRecorderTest() { picture_.create(kRecorderWidth, kRecorderHeight); }
    // Also runs for tests that left a recording going or never started one; halt just returns
    // false when nothing records. The recorder is brought to rest here while the drive it writes
    // to still exists.
    ~AsyncRecorderTest() override {
        recorder_.halt(nullptr);
        recorder_.finish();
    }

    // Video without sound: the second argument of prepare is the sound mode, and with 0 no wave
    // device is needed. The size must be that of picture_, which is what gets captured.
    void prepareSequence(int mode, pf::DWORD fps, int buffers, const char* pattern) {
        recorder_.prepare(mode, 0, fps, pf::DWORD(-1), buffers, kRecorderWidth, kRecorderHeight, nullptr);
        recorder_.setFilename(pattern, nullptr, nullptr, AsyncRecorder::kRemoveOldFiles);
    }
    // Each stamp captured as the tick would: the time base at the first.
    void captureAt(const std::vector<pf::DWORD>& stamps) {
        for (pf::DWORD stamp : stamps) {
            // Stamps are moved by 1000 so that the first capture is not at clock zero. Frames must
            // count from the time base: at 10 frames a second an absolute count would put the
            // first capture in interval 10.
            recorder_.takeTimeBase(1000 + stamp);
            picture_.fill(recorderColourOf(stamp));
            recorder_.capture(1000 + stamp, picture_);
        }
    }
    // Builds the names apart from sequenceName, so a wrong name there shows up as a file that
    // cannot be read. The list is as long as the written count, so call this after finish and
    // before another recording starts.
    std::vector<std::string> sequenceFiles(const char* stem, const char* extension) const {
        std::vector<std::string> paths;
        for (pf::DWORD n = 0; n < recorder_.getWritten(); ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%08u.%s", stem, n, extension);
            paths.push_back(drive_.hostPath(name));
        }
        return paths;
    }

    // Declared before the recorder and therefore destroyed after it; keep this order, as the
    // recorder's files lie on this drive.
    TempDrive drive_{'T'};
    FCVSurface24 picture_;
    AsyncRecorder recorder_;
};

TEST(AsyncRecorderNames, EveryStarBecomesTheNumberInEightDigits) {
    struct Case {
        const char* pattern;
        pf::DWORD number;
        const char* name;
    };
    // Numbers are padded to eight digits, and a longer one keeps its last eight: 123456789 gives
    // 23456789. A pattern without a star is returned unchanged, so all its frames share one name.
    const Case cases[] = {
        {"shot_*.png", 0, "shot_00000000.png"},
        {"shot_*.png", 1, "shot_00000001.png"},
        {"T:\\a*\\b*.bmp", 42, "T:\\a00000042\\b00000042.bmp"},
        {"long*", 123456789, "long23456789"},
        {"plain.png", 7, "plain.png"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(AsyncRecorder::sequenceName(FCString(c.pattern), c.number).getText(), c.name) << c.pattern;
    }
}

// The mended timing: the first capture of interval n is output frame n,
// later ones of a written interval replace the kept picture, and a gap
// repeats the kept picture.
TEST_F(AsyncRecorderTest, OutputFramesFollowTheStampsWithGapsFilled) {
    struct Case {
        pf::DWORD fps;
        std::vector<pf::DWORD> stamps;
        std::vector<pf::DWORD> frames;  // the stamp each output frame shows
    };
    // At 10 frames a second an interval is 100 ms, at 25 it is 40 ms. Third case: 0 opens interval
    // 0 and becomes frame 0, 80 falls in the same interval and replaces the kept picture, 250
    // opens interval 2. Frame 1 is a gap and shows 80, then frame 2 shows 250. In the fourth case
    // 110 replaces 100 in interval 2, and 200 opens interval 5, so frames 3 and 4 both show 110.
    // Stamps are multiples of 10 so that their colours differ.
    const Case cases[] = {
        {10, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, {0, 100, 200}},
        {10, {0, 350}, {0, 0, 0, 350}},
        {10, {0, 80, 250}, {0, 80, 250}},
        {25, {0, 50, 100, 110, 200}, {0, 50, 100, 110, 110, 200}},
        {25, {0, 30, 190}, {0, 30, 30, 30, 190}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        // The case number goes into the file names, so no case can pass on pictures left by an
        // earlier one.
        const std::string stem = "run" + std::to_string(run++) + "_";
        // With 30 buffers and at most 11 captures in a case nothing is dropped, however late the
        // writing thread runs.
        prepareSequence(AsyncRecorder::kBmpSequence, c.fps, 30, ("T:\\" + stem + "*.bmp").c_str());
        ASSERT_TRUE(recorder_.start(nullptr));
        captureAt(c.stamps);
        ASSERT_TRUE(recorder_.halt(nullptr));
        recorder_.finish();
        ASSERT_EQ(recorder_.getWritten(), c.frames.size());
        std::vector<int> expected;
        for (pf::DWORD stamp : c.frames) expected.push_back(static_cast<int>(recorderColourOf(stamp)));
        EXPECT_EQ(recorderFirstReds(sequenceFiles(stem.c_str(), "bmp"), false), expected);
    }
}

TEST_F(AsyncRecorderTest, PngSequencePassesPngcheckAndASecondRecordingStartsAtZero) {
    // Prepared once for both recordings: the settings and buffers must outlast halt and finish.
    // The second recording writes over the first one's names.
    prepareSequence(AsyncRecorder::kPngSequence, 10, 4, "T:\\shot_*.png");
    for (int recording = 0; recording < 2; ++recording) {
        ASSERT_TRUE(recorder_.start(nullptr));
        // The second recording's ticks come much later; its frames count
        // from its own first capture.
        const pf::DWORD later = recording * 50000;
        recorder_.takeTimeBase(later);
        picture_.fill(recorderColourOf(100));
        recorder_.capture(later, picture_);
        recorder_.takeTimeBase(later + 100);
        picture_.fill(recorderColourOf(200));
        recorder_.capture(later + 100, picture_);
        recorder_.halt(nullptr);
        recorder_.finish();
        // Were the first recording's time base kept, the second's captures would lie 500 intervals
        // on (50000 / 100), and filling that gap would write hundreds of files instead of two.
        EXPECT_EQ(recorder_.getWritten(), 2u);
    }
    const auto files = sequenceFiles("shot_", "png");
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        // The word ok is printed if pngcheck succeeds, and an exact match also rejects any message
        // it prints before that.
        const std::string verdict = effects::test::commandOutput("pngcheck -q '" + file + "' && echo ok");
        EXPECT_EQ(verdict, "ok\n") << file;
    }
    EXPECT_EQ(recorderFirstReds(files, true), (std::vector<int>{10, 20}));
}

TEST_F(AsyncRecorderTest, StartNeedsAChoiceBuffersAndNoRunningRecording) {
    EXPECT_FALSE(recorder_.start(nullptr)) << "neither video nor sound";
    // Mode and buffer count are given but the picture size is 0 by 0, so video does not count as
    // prepared and start has nothing to record.
    recorder_.prepare(AsyncRecorder::kBmpSequence, 0, 10, 0, 2, 0, 0, nullptr);
    EXPECT_FALSE(recorder_.isPrepareVideo());
    EXPECT_FALSE(recorder_.start(nullptr)) << "video without buffers";
    recorder_.prepare(0, 1, 10, 0, 0, 0, 0, nullptr);
    EXPECT_FALSE(recorder_.start(nullptr)) << "sound without the device's record blocks";
    // The refused starts above must leave the recorder usable: a proper prepare is enough to make
    // the next start succeed.
    prepareSequence(AsyncRecorder::kBmpSequence, 10, 2, "T:\\s*.bmp");
    EXPECT_TRUE(recorder_.start(nullptr));
    EXPECT_TRUE(recorder_.isRecVideo());
    EXPECT_FALSE(recorder_.isRecSound());
    EXPECT_FALSE(recorder_.start(nullptr)) << "already recording";
    EXPECT_TRUE(recorder_.halt(nullptr));
    EXPECT_FALSE(recorder_.halt(nullptr));
}

TEST_F(AsyncRecorderTest, CapturesWithoutAFreeBufferAreDroppedAndCounted) {
    prepareSequence(AsyncRecorder::kBmpSequence, 10, 2, "T:\\d*.bmp");
    // Before the thread runs nothing gives a buffer back.
    captureAt({0, 10, 20, 30});
    // All four stamps lie in one 100 ms interval, yet each capture asks for a buffer of its own:
    // two get one, two are dropped.
    EXPECT_EQ(recorder_.getCaptured(), 2);
    EXPECT_EQ(recorder_.getDropped(), 2);
}

TEST_F(AsyncRecorderTest, ResultNameNeedsBothOtherNames) {
    // An empty sound name counts as missing. The result name is then discarded, and the wish to
    // open the folder goes with it although the flag was passed.
    recorder_.setFilename("T:\\v.avi", "", "T:\\r.avi", AsyncRecorder::kOpenFolderAtEnd);
    EXPECT_TRUE(recorder_.getResultFile().isEmpty());
    EXPECT_FALSE(recorder_.isOpenFolderAtEndOfRec());
    recorder_.setFilename("T:\\v.avi", "T:\\s.wav", "T:\\r.avi", AsyncRecorder::kOpenFolderAtEnd);
    EXPECT_STREQ(recorder_.getResultFile().getText(), "T:\\r.avi");
    EXPECT_TRUE(recorder_.isOpenFolderAtEndOfRec());
    drive_.writeFile("s.wav", "old");
    // The old file goes during setFilename itself, not at a later start.
    recorder_.setFilename(nullptr, "T:\\s.wav", nullptr, AsyncRecorder::kRemoveOldFiles);
    EXPECT_FALSE(FCFileUty::isFile("T:\\s.wav")) << "bit 7 deletes the old file";
}

// Each cycle queues a frame just before it asks the thread to stop: a
// lost wake-up would leave the frame unwritten or the stop unseen (hang).
TEST_F(AsyncRecorderTest, AThousandStartStopCyclesLoseNoWakeUp) {
    // The pattern has no star, so the cycles overwrite one file instead of leaving a thousand.
    prepareSequence(AsyncRecorder::kBmpSequence, 10, 2, "T:\\cycle.bmp");
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_TRUE(recorder_.start(nullptr));
        captureAt({0});
        recorder_.halt(nullptr);
        recorder_.finish();
        // The count starts again with each recording, hence 1 in every cycle and not a running
        // total.
        ASSERT_EQ(recorder_.getWritten(), 1u) << cycle;
    }
}

TEST(RecordWavFileTest, EverySoundModeGivesAWavPythonReads) {
    TempDrive drive('T');
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        RecordWavFile wav;
        const std::string name = "T:\\m" + std::to_string(mode) + ".wav";
        // An older longer file of the same name is cut to this recording.
        drive.writeFile("m" + std::to_string(mode) + ".wav", std::string(5000, 'x'));
        ASSERT_EQ(wav.open(name.c_str(), mode), 0u);
        std::vector<std::int16_t> samples;
        // The values start at -4000 and reach 18163 at most (i = 599 in stereo), so both signs
        // occur and the cast to 16 bits loses nothing.
        for (int i = 0; i < 300 * wav.channels(); ++i) samples.push_back(static_cast<std::int16_t>(i * 37 - 4000));
        const auto bytes = static_cast<pf::DWORD>(samples.size() * 2);
        wav.file().write(samples.data(), bytes);
        // The samples are written straight to the file, past the WAV object, so their length has
        // to be reported here before close.
        wav.addBytes(static_cast<int>(bytes));
        wav.close();
        const std::string report = effects::test::commandOutput(
            "python3 -c \"import wave,sys\nw=wave.open(sys.argv[1])\nf=w.readframes(w.getnframes())\n"
            "print(w.getnchannels(),w.getframerate(),w.getsampwidth(),w.getnframes(),sum(f)%65536)\" '" +
            drive.hostPath("m" + std::to_string(mode) + ".wav") + "'");
        long sum = 0;
        for (std::size_t i = 0; i < bytes; ++i) sum += reinterpret_cast<const std::uint8_t*>(samples.data())[i];
        // Modes 1 and 2 are 44100 Hz, 3 and 4 are 22050 Hz; odd modes are stereo, even ones mono.
        // The frame count stays 300 throughout because the sample count was multiplied by the
        // channels.
        const int rate = mode <= 2 ? 44100 : 22050;
        const int channels = mode % 2 == 1 ? 2 : 1;
        EXPECT_EQ(report, std::to_string(channels) + " " + std::to_string(rate) + " 2 300 " +
                              std::to_string(sum % 65536) + "\n");
    }
}

// The WAV file cannot be opened: the box names the file where it lies on
// the host's disk and the cause, sound is dropped for the recording and the
// video goes on.
TEST_F(AsyncRecorderTest, WavOpenFailuresShowTheCauseAndVideoGoesOn) {
    struct Case {
        pf::DWORD code;
        const char* cause;  // after the file's path
    };
    const Case cases[] = {
        {2, "が\n見付かりません" "\n音声の出力は中止されます。"},
        {5, "\nアクセスが拒否されました" "\n音声の出力は中止されます。"},
        {32, "は\n他のアプリケーションによって開かれています" "\n音声の出力は中止されます。"},
    };
    FCWaveDevice device(910, 943, 944);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Prepared anew for every case, because the failed open in the case before released the
        // device's record blocks.
        recorder_.prepare(AsyncRecorder::kBmpSequence, 1, 10, pf::DWORD(-1), 2, kRecorderWidth, kRecorderHeight,
                          &device);
        const std::string pattern = "T:\\w" + std::to_string(run++) + "_*.bmp";
        recorder_.setFilename(pattern.c_str(), "T:\\s.wav", nullptr, 0);
        // The answer must be queued before start, since the box appears during that call.
        platform::testing::messageBoxScript().expect(pf::IDOK, "音声出力ファイルの作成");
        {
            // The failure is confined to start by the inner block, so the frame captured
            // afterwards can open its own file.
            platform::testing::ScopedFileFailure failure(pf::FileCall::Open, 1, c.code);
            ASSERT_TRUE(recorder_.start(nullptr));
        }
        EXPECT_FALSE(recorder_.isRecSound());
        EXPECT_FALSE(device.hasRecording()) << "the record blocks are released";
        captureAt({0});
        recorder_.halt(nullptr);
        recorder_.finish();
        EXPECT_EQ(recorder_.getWritten(), 1u);
        const auto shown = platform::testing::messageBoxScript().shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().textUtf8, drive_.hostPath("s.wav") + c.cause);
        EXPECT_EQ(shown.back().style, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    }
}

class RecorderScheduler : public effects::test::SchedulerFixture {
protected:
    // This body runs before the drive and the base fixture are destroyed, so the recording is torn
    // down while the scheduler and its target drive still exist.
    ~RecorderScheduler() override { scheduler_->recDestroy(); }
    TempDrive drive_{'T'};
};

TEST_F(RecorderScheduler, TheTickCapturesTheBackSurfaceFromItsFirstCapture) {
    startWithoutRenderThread();
    tick();
    scheduler_->recPrepare(AsyncRecorder::kBmpSequence, 0, 10, pf::DWORD(-1), 30);
    scheduler_->recSetFilename("T:\\tick_*.bmp", nullptr, nullptr, AsyncRecorder::kRemoveOldFiles);
    FCString name;
    scheduler_->getRecSeqFilename(name);
    EXPECT_STREQ(name.getText(), "T:\\tick_00000000.bmp");
    scheduler_->recStart();
    ASSERT_TRUE(scheduler_->isRecVideo());
    // Red is the low byte of the colour value, so the picture's first red must read 255.
    viewport_->getSurface().fill(0x000000FF);
    tick();
    // A recPrepare during the recording stops it first and returns.
    scheduler_->recPrepare(AsyncRecorder::kBmpSequence, 0, 10, pf::DWORD(-1), 30);
    EXPECT_FALSE(scheduler_->isRec());
    // The file is read straight after recPrepare, with no recStop in between, so stopping there
    // must include writing the queued frame.
    const auto reds = recorderFirstReds({drive_.hostPath("tick_00000000.bmp")}, false);
    EXPECT_EQ(reds, (std::vector<int>{255}));
}

TEST_F(RecorderScheduler, StopReportsTheDroppedCapturesToTheDebugOutput) {
    // In place before the idle recStop, so that any line from that call would spoil the exact
    // comparison at the end.
    platform::testing::DebugCapture debug;
    scheduler_->recStop();  // not recording: nothing
    scheduler_->recPrepare(AsyncRecorder::kBmpSequence, 0, 10, pf::DWORD(-1), 2);
    scheduler_->recSetFilename("T:\\drop_*.bmp", nullptr, nullptr, 0);
    scheduler_->recStart();
    // Stamps 0 to 199 span just two output frames, but buffers are taken per capture and not per
    // frame, so the 200 calls exhaust the two buffers. Each call must end up in exactly one of the
    // two counts.
    for (int i = 0; i < 200; ++i) scheduler_->recExec(static_cast<pf::DWORD>(i));
    const int captured = scheduler_->recorder().getCaptured();
    const int dropped = scheduler_->recorder().getDropped();
    scheduler_->recStop();
    EXPECT_EQ(captured + dropped, 200);
    // Without a drop there would be no report to examine, so the test stops here.
    ASSERT_GT(dropped, 0) << "two buffers cannot keep up with 200 captures in a row";
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                                 std::to_string(dropped) +
                                 "個のドロップフレームが発生しました。\nドロップしたフレームは直前の画像で充填されました。\n"}));
}

}  // namespace
