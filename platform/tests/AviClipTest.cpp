/*
 * Holds an AVI reader to ffmpeg's results: a file's bytes are loaded whole, frames are asked for
 * by number, and the picture left after each request is compared with ffmpeg's decode of the same
 * file. The fixture makes its sample clips once for the suite in a scratch folder, and the tests
 * load them from there or patch copies of them in memory to get damaged files. The RLE8 decoder is
 * also called directly on short byte strings, which needs neither a folder nor ffmpeg.
 */
#include "platform/movie/AviClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MovieTestClips.h"
#include "RleAviWriter.h"
#include "platform/system/Resources.h"
#include "platform/testing/LargestAllocation.h"

namespace pf = platform;

namespace {

// What a loaded clip must report. The name is also the file's name in the scratch folder, so a new
// entry needs a clip of that name written in SetUpTestSuite.
struct ClipCase {
    const char* name;
    int width, height;
    pf::WORD bitCount;
    pf::DWORD compression;
};

// ffmpeg writes the uncompressed clips; RLE8 clips come from the test
// writer (this ffmpeg has no RLE8 encoder), and ffmpeg decodes them all.
const ClipCase kClips[] = {
    {"raw24.avi", 30, 20, 24, pf::BI_RGB},      {"raw8.avi", 30, 20, 8, pf::BI_RGB},
    {"raw32.avi", 30, 20, 32, pf::BI_RGB},      {"rle.avi", 37, 23, 8, pf::BI_RLE8},
    {"rle-one-key.avi", 37, 23, 8, pf::BI_RLE8},
};

// The folder is static because the clips are shared by the suite's tests; a test that changes a
// clip must work on a copy of its bytes.
class AviClipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new soundtest::ScratchFolder;
        // 1.2 seconds at 10 frames a second give 12 frames, numbers 0 to 11. A row of 30 pixels is
        // 90 bytes at 24 bits, so the DIB rows end in padding up to 92.
        const std::string source = "-f lavfi -i testsrc=size=30x20:rate=10 -t 1.2 -c:v rawvideo -pix_fmt ";
        ASSERT_TRUE(movietest::ffmpeg(source + "bgr24 " + path("raw24.avi")));
        ASSERT_TRUE(movietest::ffmpeg(source + "pal8 " + path("raw8.avi")));
        ASSERT_TRUE(movietest::ffmpeg(source + "bgra " + path("raw32.avi")));
        // The same 12 pictures are written twice with only keyEvery changed, so a difference
        // between the two RLE clips' results comes from the placing of key frames.
        movietest::IndexedClip clip = movietest::testPattern(37, 23, 12);
        clip.keyEvery = 5;
        ASSERT_TRUE(movietest::writeFile(path("rle.avi"), movietest::rleAvi(clip)));
        clip.keyEvery = 0;
        ASSERT_TRUE(movietest::writeFile(path("rle-one-key.avi"), movietest::rleAvi(clip)));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, while folder_ is set.
    static std::string path(const std::string& name) { return folder_->path(name); }
    static std::vector<pf::BYTE> bytes(const std::string& name) { return soundtest::readFile(path(name)); }

    static soundtest::ScratchFolder* folder_;
};

soundtest::ScratchFolder* AviClipTest::folder_ = nullptr;

TEST_F(AviClipTest, EveryFrameEqualsFfmpegsDecodeInAnyOrder) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        pf::AviClip clip;
        std::string error;
        ASSERT_TRUE(clip.load(bytes(c.name), error)) << error;
        EXPECT_EQ(clip.width(), c.width);
        EXPECT_EQ(clip.height(), c.height);
        EXPECT_EQ(clip.bitCount(), c.bitCount);
        EXPECT_EQ(clip.compression(), c.compression);
        EXPECT_EQ(clip.microSecondsPerFrame(), 100000u);
        // nb_read_frames is ffprobe's count of the frames it read, printed as text, hence the
        // conversion of the clip's own count.
        EXPECT_EQ(std::to_string(clip.frameCount()), movietest::probe(path(c.name), "stream=nb_read_frames", true));
        const auto expected = movietest::ffmpegFrames(path(c.name), c.width, c.height);
        // Fatal, because the loops below index expected by the clip's frame numbers.
        ASSERT_EQ(expected.size(), clip.frameCount());
        for (pf::DWORD i = 0; i < clip.frameCount(); ++i) {
            ASSERT_TRUE(clip.showFrame(i));
            EXPECT_EQ(movietest::largestDifference(clip.picture(), expected[i]), 0) << "frame " << i;
        }
        // Jumps back (11 to 2), forward over a gap (2 to 7), onto the same frame twice, and to the
        // first. A frame stored as changes cannot simply be drawn over whatever picture the last
        // call left, so this order finds a decoder that relies on frames coming in sequence.
        for (pf::DWORD i : {11u, 2u, 7u, 7u, 0u, 9u, 4u}) {
            ASSERT_TRUE(clip.showFrame(i));
            EXPECT_EQ(movietest::largestDifference(clip.picture(), expected[i]), 0) << "frame " << i;
        }
        // Frame numbers start at 0, so the count itself is the first one out of range.
        EXPECT_FALSE(clip.showFrame(clip.frameCount()));
    }
}

TEST_F(AviClipTest, CutOrDamagedFilesAreRefused) {
    auto refused = [](std::vector<pf::BYTE> file) {
        pf::AviClip clip;
        std::string error;
        bool loaded = clip.load(std::move(file), error);
        // A refusal must also say why: load returning false with an empty error fails here.
        EXPECT_FALSE(error.empty() && !loaded);
        return !loaded;
    };
    for (const char* name : {"raw24.avi", "rle.avi"}) {
        SCOPED_TRACE(name);
        const std::vector<pf::BYTE> whole = bytes(name);
        // Nothing at all, one byte less than the 12-byte RIFF header, a cut at byte 100, half the
        // file, and a file short of just its last byte.
        for (std::size_t size : {std::size_t{0}, std::size_t{11}, std::size_t{100}, whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(refused(std::vector<pf::BYTE>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))));
        }
    }
    // Fields that do not fit what follows them.
    const std::vector<pf::BYTE> rle = bytes("rle.avi");
    // The offset counts from the tag's first byte: 4 is the chunk's size and 8 the start of its
    // data. In "strf" that data is the bitmap header, which puts the width at 12, the height at 16
    // and the compression at 24. The value is stored low byte first, 5000 as 88 13 00 00. Each
    // call starts from the whole file, so patches do not add up.
    auto patched = [&](const char* tag, std::size_t offset, pf::DWORD value) {
        std::vector<pf::BYTE> file = rle;
        std::size_t at = std::string(file.begin(), file.end()).find(tag);
        EXPECT_NE(at, std::string::npos);
        for (int i = 0; i < 4; ++i) file[at + offset + i] = static_cast<pf::BYTE>(value >> (8 * i));
        return file;
    };
    EXPECT_TRUE(refused(patched("strf", 8, 5000)));        // the header's size
    EXPECT_TRUE(refused(patched("strf", 4, 1000)));        // the chunk's size
    EXPECT_TRUE(refused(patched("00dc", 4, 0x7FFFFFFF)));  // a frame's size
    EXPECT_TRUE(refused(patched("strf", 12, 0)));          // no width
    EXPECT_TRUE(refused(patched("strf", 12, 0x10000000)));  // too wide
    EXPECT_TRUE(refused(patched("strf", 24, 2)));          // RLE4
    EXPECT_TRUE(refused(patched("strh", 8, 0x73647561)));  // "auds": no video stream
    // An uncompressed frame shorter than its picture.
    std::vector<pf::BYTE> raw = bytes("raw24.avi");
    std::size_t at = std::string(raw.begin(), raw.end()).find("strf");
    // Width 30 needs 92 bytes a row and 31 needs 96, so 20 rows ask for 1920 bytes where a frame
    // holds 1840.
    raw[at + 12] = 31;  // a wider picture than the frames hold
    EXPECT_TRUE(refused(raw));
    // A complete RIFF file, its size of 4 covering the form type, but the form is WAVE.
    EXPECT_TRUE(refused(std::vector<pf::BYTE>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}));
}

// Picture sizes above the readers' limit are refused before anything is
// allocated for them (an RLE8 clip of 16384 x 16384 once took 1 GB); the
// largest size still loads.
TEST_F(AviClipTest, PicturesAboveTheLimitAreRefusedUnallocated) {
    const struct {
        pf::DWORD width, height;
        bool loads;
    } cases[] = {{16384, 16384, false}, {4097, 4096, false}, {4096, 4097, false}, {4096, 4096, true}};
    const std::vector<pf::BYTE> rle = bytes("rle.avi");
    const std::size_t at = std::string(rle.begin(), rle.end()).find("strf");
    ASSERT_NE(at, std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<pf::BYTE> file = rle;
        for (int i = 0; i < 4; ++i) {
            file[at + 12 + i] = static_cast<pf::BYTE>(c.width >> (8 * i));
            file[at + 16 + i] = static_cast<pf::BYTE>(c.height >> (8 * i));
        }
        // Made after the patched copy, just before the load, so that the test's own file buffers
        // stay out of the measurement.
        pf::testing::LargestAllocation largest;
        pf::AviClip clip;
        std::string error;
        EXPECT_EQ(clip.load(std::move(file), error), c.loads) << error;
        if (!c.loads) {
            EXPECT_EQ(error, "the picture size is out of range");
            EXPECT_LT(largest.bytes(), std::size_t{1} << 20);
        } else {
            // 64 MB, one picture of 32-bit pixels: the largest single block allowed even at the
            // limit.
            EXPECT_LE(largest.bytes(), std::size_t{4096} * 4096 * 4);
        }
    }
}

// The click-wait sign of the program's bundle, as the default hit-return
// wait opens it: resource "AVI" 925.
TEST_F(AviClipTest, TheWaitSignOfTheProgramsBundle) {
    auto* module = reinterpret_cast<pf::HMODULE>(std::intptr_t{0x925});
    ASSERT_TRUE(pf::loadResourceBundle(module, BUNDLE_DIR "/game.json"));
    // Hides the fixture's bytes() in this test, which is why the file below is read with
    // soundtest::readFile.
    std::vector<pf::BYTE> bytes;
    ASSERT_TRUE(pf::findResource(module, "AVI", 925, bytes));
    pf::removeResources(module);

    // It is what its drawing script makes.
    ASSERT_TRUE(soundtest::run(std::string("python3 " TOOLS_DIR "/make-wait-clip.py ") + path("wait.avi")));
    // Compared byte for byte, so a change to the script needs the bundle's resource renewed with
    // it.
    EXPECT_EQ(bytes, soundtest::readFile(path("wait.avi")));

    pf::AviClip clip;
    std::string error;
    ASSERT_TRUE(clip.load(bytes, error)) << error;
    EXPECT_EQ(clip.width(), 24);
    EXPECT_EQ(clip.height(), 24);
    EXPECT_EQ(clip.compression(), pf::BI_RLE8);
    EXPECT_EQ(clip.microSecondsPerFrame(), 100000u);
    ASSERT_EQ(clip.frameCount(), 8u);
    EXPECT_EQ(movietest::probe(path("wait.avi"), "stream=codec_name"), "msrle");
    const auto expected = movietest::ffmpegFrames(path("wait.avi"), 24, 24);
    ASSERT_EQ(expected.size(), 8u);
    for (pf::DWORD i = 0; i < 8; ++i) {
        ASSERT_TRUE(clip.showFrame(i));
        EXPECT_EQ(clip.picture(), expected[i]) << "frame " << i;
        EXPECT_EQ(clip.picture()[0], expected[0][0]) << "the background stays";
        if (i > 0) {
            EXPECT_NE(expected[i], expected[i - 1]) << "frame " << i << " moves";
        }
    }
}

// Each case decodes into a 4 x 2 picture. In "a move", 0 2 2 1 goes two pixels right and one row
// on, from index 0 to 6, and the run 2 5 then fills 6 and 7.
TEST(AviClipRle8, DecodesRunsStringsAndMovesButNeverPastARow) {
    struct Case {
        const char* what;
        std::vector<pf::BYTE> data;
        bool ok;
        std::vector<pf::BYTE> pixels;  // 4 x 2, bottom row first, starting as 9s
    };
    // Pixels the data skips must keep their old value, as a frame of changes needs; the 9s make
    // them visible.
    const std::vector<pf::BYTE> untouched(8, 9);
    const Case cases[] = {
        {"runs and rows", {4, 7, 0, 0, 4, 8, 0, 1}, true, {7, 7, 7, 7, 8, 8, 8, 8}},
        {"an odd string and its pad", {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, true, {1, 2, 3, 4, 9, 9, 9, 9}},
        {"a move", {0, 2, 2, 1, 2, 5, 0, 1}, true, {9, 9, 9, 9, 9, 9, 5, 5}},
        {"no end mark", {2, 6}, true, {6, 6, 9, 9, 9, 9, 9, 9}},
        {"a run past the row", {5, 1}, false, {}},
        {"a run after a run past the row", {3, 1, 2, 1}, false, {}},
        {"a string past the row", {0, 5, 1, 2, 3, 4, 5, 0}, false, {}},
        {"a string past the data", {0, 4, 1, 2}, false, {}},
        {"a move past the row", {0, 2, 5, 0}, false, {}},
        {"a move past the picture", {0, 2, 0, 3}, false, {}},
        {"a move cut short", {0, 2, 1}, false, {}},
        {"a run below the picture", {0, 0, 0, 0, 1, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<pf::BYTE> pixels = untouched;
        EXPECT_EQ(pf::AviClip::decodeRle8(c.data.data(), c.data.size(), pixels.data(), 4, 2), c.ok);
        // After a refusal the pixels are not compared, so a case may have been partly drawn before
        // its bad code.
        if (c.ok) {
            EXPECT_EQ(pixels, c.pixels);
        }
    }
}

}  // namespace
