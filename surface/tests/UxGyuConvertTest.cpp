// The batch conversion into GYU files: pictures and masks made by
// ImageMagick, read back by the GYU reader; the report on standard output.
#include "surface/GyuConvertOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/tests/ImageMagick.h"

namespace {

using platform::testing::folderTree;
using platform::testing::ScopedEnvironment;
using platform::testing::TempDrive;

// Emits the value low byte first, the order in which BMP header fields are stored: 1078 (0x436)
// becomes 36 04 00 00.
std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// An 8-bit BMP with a grey ramp (index = grey value), every pixel the value.
std::string greyBmp(int width, int height, int value) {
    // BMP rows are padded to a multiple of four bytes, so a width of 5 gives (5 + 3) & ~3 = 8
    // bytes a row.
    const int stride = (width + 3) & ~3;
    // The pixels start behind the 14-byte file header, the 40-byte info header and 256 palette
    // entries of four bytes, at offset 1078.
    const std::uint32_t offset = 14 + 40 + 1024;
    std::string s = "BM" + u32(offset + static_cast<std::uint32_t>(stride * height)) + u32(0) + u32(offset);
    s += u32(40) + u32(static_cast<std::uint32_t>(width)) + u32(static_cast<std::uint32_t>(height));
    // The explicit length 4 keeps the zero bytes of this literal; without it the string would end
    // after the first byte, and the later fields would move. The four bytes are one plane and 8
    // bits per pixel.
    s += std::string("\x01\0\x08\0", 4) + u32(0) + u32(static_cast<std::uint32_t>(stride * height)) + u32(0) +
         u32(0) + u32(256) + u32(0);
    for (int i = 0; i < 256; ++i) s += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
    // Padding bytes get the value too, which does no harm because readers skip them. With one
    // value throughout, the bottom-up row order of a BMP does not matter either.
    s += std::string(static_cast<std::size_t>(stride * height), static_cast<char>(value));
    return s;
}

class UxGyuConvertTest : public ::testing::Test {
protected:
    // Skips each test when ImageMagick cannot be run. The .keep file makes the tmp folder exist
    // before a conversion needs it, and it is the one entry that tempFolderEmpty() expects there.
    void SetUp() override {
        if (!surface::test::haveConvert()) GTEST_SKIP() << "ImageMagick makes the pictures";
        drive_.writeFile("tmp/.keep", "");
    }

    std::string host(const std::string& relative) const { return drive_.hostPath(relative); }

    // The empty file is written first so that the folder of a nested path such as src/sub/b.bmp
    // exists when ImageMagick replaces the file. A failed ASSERT leaves this helper but not the
    // calling test.
    void make(const std::string& arguments, const std::string& relative, const std::string& format = "") {
        drive_.writeFile(relative, "");
        ASSERT_TRUE(surface::test::runConvert(arguments + " '" + format + host(relative) + "'")) << arguments;
    }

    // Reads a GYU file back.
    bool readBack(const char* path, UxGyuImage& picture) {
        FCFile file;
        if (file.openRead(path, true) != 0) return false;
        return picture.read(file, 0);
    }

    // The alpha block's bytes (top row first), empty without one.
    std::vector<int> alphaOf(const char* path) {
        // A file that cannot be read, a picture without alpha and a failed decode all give an
        // empty vector. Tests that expect alpha therefore compare with a full vector, such as
        // twelve values for a 4 × 3 picture.
        UxGyuImage picture;
        std::vector<int> bytes;
        if (!readBack(path, picture) || !picture.hasAlpha()) return bytes;
        FCDib alpha;
        if (!picture.decodeAlphaToDib(alpha)) return bytes;
        for (int y = 0; y < alpha.getHeight(); ++y) {
            // Going through pixelAddress() leaves out the row padding, so the count is width times
            // height whatever the stride.
            for (int x = 0; x < alpha.getWidth(); ++x) bytes.push_back(*alpha.pixelAddress(x, y));
        }
        return bytes;
    }

    bool tempFolderEmpty() const { return folderTree(host("tmp")) == std::set<std::string>{".keep"}; }

    // Must stay declared before tmp_, whose initialiser calls drive_.host(). Members are destroyed
    // in reverse order, so the drive also outlives the environment override that points into it.
    TempDrive drive_{'T'};
    ScopedEnvironment tmp_{"TMPDIR", (drive_.host() + "/tmp").c_str()};
};

TEST_F(UxGyuConvertTest, OwnAlphaChannelsBecomeAlphaBlocks) {
    // An opacity of 0.4 is stored as 0.4 × 255 = 102, the value expected below for each of the 4 ×
    // 3 = 12 pixels. Colour type 6 makes ImageMagick write an RGBA file even where the picture is
    // opaque.
    make("-size 4x3 xc:'rgba(200,100,50,0.4)' -define png:color-type=6", "src/half.png");
    make("-size 4x3 xc:'rgba(10,20,30,1.0)' -define png:color-type=6", "src/opaque.png");
    make("-size 4x3 xc:'rgb(1,2,3)'", "src/plain.bmp");
    EXPECT_TRUE(convertToGyu("T:\\src\\*.*", "T:\\out\\", 0, "", false));
    EXPECT_EQ(folderTree(host("out")), (std::set<std::string>{"half.gyu", "opaque.gyu", "plain.gyu"}));
    EXPECT_EQ(alphaOf("T:\\out\\half.gyu"), std::vector<int>(12, 102));
    EXPECT_EQ(alphaOf("T:\\out\\opaque.gyu"), std::vector<int>(12, 255));
    EXPECT_TRUE(alphaOf("T:\\out\\plain.gyu").empty());
    UxGyuImage half;
    ASSERT_TRUE(readBack("T:\\out\\half.gyu", half));
    // The low two flag bits are 3 for alpha with full-range values and 1 for alpha with levels, as
    // the mask test below shows for both.
    EXPECT_EQ(half.getFlags() & 3u, 3u);
    FCDib colour;
    ASSERT_TRUE(half.decodeToDib(colour, UxGyuImage::kOwnKey));
    // Takes the last column of the last row, so that a wrong stride or row count would show. The
    // bytes lie in the order blue, green, red, hence index 2 for the red 200.
    const pf::BYTE* pixel = colour.pixelAddress(3, 2);
    EXPECT_EQ(pixel[2], 200);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[0], 50);
    EXPECT_TRUE(tempFolderEmpty());

    // With bit 13 a channel of only 0xFF goes; a translucent one stays.
    EXPECT_TRUE(convertToGyu("T:\\src\\*.png", "T:\\out2\\", 0, "", GyuConvertOptions::kDropOpaqueAlpha, nullptr));
    EXPECT_TRUE(alphaOf("T:\\out2\\opaque.gyu").empty());
    EXPECT_EQ(alphaOf("T:\\out2\\half.gyu"), std::vector<int>(12, 102));
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(UxGyuConvertTest, MasksGiveLevelsOrValues) {
    make("-size 5x2 xc:'rgb(9,8,7)'", "src/low.bmp");
    // The hand-made BMP fixes the mask's bytes exactly: every pixel is index 15, and palette entry
    // 15 is grey 15. A mask with nothing above 15 is stored as levels, while the one of 90 below
    // is stored as values.
    drive_.writeFile("src/low_m.bmp", greyBmp(5, 2, 15));
    make("-size 5x2 xc:'rgb(9,8,7)'", "src/high.bmp");
    make("-size 5x2 xc:'rgb(90,90,90)'", "src/high_m.bmp");
    // There is no alone_m.bmp, so this picture has to be converted without an alpha block instead
    // of failing.
    make("-size 5x2 xc:'rgb(9,8,7)'", "src/alone.bmp");
    GyuConvertOptions options;
    options.source = "T:\\src\\*.bmp";
    options.target = "T:\\out\\";
    options.maskSuffix = "_m.bmp";
    EXPECT_TRUE(convertToGyu(options));
    UxGyuImage low;
    ASSERT_TRUE(readBack("T:\\out\\low.gyu", low));
    EXPECT_EQ(low.getFlags() & 3u, 1u);
    EXPECT_EQ(alphaOf("T:\\out\\low.gyu"), std::vector<int>(10, 15));
    UxGyuImage high;
    ASSERT_TRUE(readBack("T:\\out\\high.gyu", high));
    EXPECT_EQ(high.getFlags() & 3u, 3u);
    EXPECT_EQ(alphaOf("T:\\out\\high.gyu"), std::vector<int>(10, 90));
    EXPECT_TRUE(alphaOf("T:\\out\\alone.gyu").empty());
    // Bit 12 flags every mask as full range.
    options.flags = GyuConvertOptions::kFullRangeAlpha;
    options.target = "T:\\out2\\";
    EXPECT_TRUE(convertToGyu(options));
    UxGyuImage forced;
    ASSERT_TRUE(readBack("T:\\out2\\low.gyu", forced));
    EXPECT_EQ(forced.getFlags() & 3u, 3u);
}

// Runs the same two pictures past two size limits. At 1000 the 30 × 30 picture (900 pixels) is
// skipped and the 40 × 30 one (1200) is written; at 1300 both are skipped. The expected text
// relies on a_small being handled before b_large.
TEST_F(UxGyuConvertTest, ReportsOnStandardOutput) {
    make("-size 30x30 xc:red", "src/a_small.bmp");
    make("-size 40x30 xc:blue", "src/b_large.bmp");
    GyuConvertOptions options;
    // No target is set, so the GYU file lands beside its source, as the expected report line
    // shows.
    options.source = "T:\\src\\*.bmp";
    options.setVerbosity(2);
    options.setMinimumPixels(1000);
    EXPECT_EQ(options.flags, GyuConvertOptions::kReport | GyuConvertOptions::kDetailed |
                                 GyuConvertOptions::kMinimumSize);
    ::testing::internal::CaptureStdout();
    const bool written = convertToGyu(options);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written);
    EXPECT_EQ(out, "SKIP (30x30) : T:\\src\\a_small.bmp\n"
                   "T:\\src\\b_large.bmp->T:\\src\\b_large.gyu ...completed.\n");
    EXPECT_FALSE(drive_.exists("src/a_small.gyu"));

    // The last picture handled decides the result.
    options.setMinimumPixels(1300);
    options.setVerbosity(1);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(convertToGyu(options));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SKIP: T:\\src\\a_small.bmp\nSKIP: T:\\src\\b_large.bmp\n");
    // The setters must clear their bits as well as set them: a limit of 0 and a verbosity of 0
    // bring the flags back to zero.
    options.setMinimumPixels(0);
    options.setVerbosity(0);
    EXPECT_EQ(options.flags, 0u);
    options.setCompression(3);
    // The compression setting sits in bits 4 and 5, so 3 becomes 3 << 4 = 0x30. Setting 1 is
    // expressed by leaving both bits clear.
    EXPECT_EQ(options.flags, 0x30u);
    options.setCompression(1);
    EXPECT_EQ(options.flags, 0u);
}

// Works in two stages: a first conversion puts a GYU with a key of the first form into the source
// folder, then a second one runs over that folder asking for the second form. The existing GYU has
// to be copied unchanged, and the new bitmap has to get a key without the tag bit.
TEST_F(UxGyuConvertTest, SecondFormSkipsAndCopiesStandardGyus) {
    // Pictures large enough for a scrambled colour block.
    make("-size 64x64 gradient:red-blue", "first/std.bmp");
    make("-size 64x64 gradient:green-yellow", "src/new.bmp");
    ASSERT_TRUE(convertToGyu("T:\\first\\std.bmp", "T:\\src\\", 0, "", false));
    UxGyuImage standard;
    ASSERT_TRUE(readBack("T:\\src\\std.gyu", standard));
    // Rules out -1, which means no key, before the tag is tested: -1 has every bit set and would
    // pass the next check by accident.
    ASSERT_NE(standard.getKey(), -1);
    ASSERT_NE(static_cast<pf::DWORD>(standard.getKey()) & UxGyuImage::kKeyTag, 0u);

    ::testing::internal::CaptureStdout();
    const bool written = convertToGyu("T:\\src\\*.*", "T:\\out\\", 0, "",
                                      GyuConvertOptions::kSecondKeyForm | GyuConvertOptions::kCopySkipped |
                                          GyuConvertOptions::kReport | GyuConvertOptions::kDetailed,
                                      nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written) << "std.gyu, handled last, was copied rather than written";
    // Searches for the line instead of comparing the whole output, because new.bmp is reported in
    // the same run.
    EXPECT_NE(out.find("SKIP STND: COPY: T:\\src\\std.gyu->T:\\out\\std.gyu ...\n"), std::string::npos) << out;
    // cmp -s prints nothing and exits with 0 when both files have the same bytes, which proves a
    // copy and not a fresh encoding.
    const std::string command = "cmp -s '" + host("src/std.gyu") + "' '" + host("out/std.gyu") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    UxGyuImage converted;
    ASSERT_TRUE(readBack("T:\\out\\new.gyu", converted));
    ASSERT_NE(converted.getKey(), -1);
    EXPECT_EQ(static_cast<pf::DWORD>(converted.getKey()) & UxGyuImage::kKeyTag, 0u);
    FCDib back;
    EXPECT_TRUE(converted.decodeToDib(back, UxGyuImage::kOwnKey));
    EXPECT_EQ(back.getWidth(), 64);
}

TEST_F(UxGyuConvertTest, TheTemporaryMaskGoesOnEveryWayOut) {
    make("-size 4x3 xc:'rgba(200,100,50,0.4)' -define png:color-type=6", "src/half.png");
    // Writing a file below out/half.gyu turns that name into a folder, so the converter cannot
    // create its output there and throws. The source has its own alpha channel, so the temporary
    // folder must be back to .keep after the exception too.
    drive_.writeFile("out/half.gyu/blocker", "");
    EXPECT_THROW(convertToGyu("T:\\src\\*.png", "T:\\out\\", 0, "", false), Diagnostic);
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(UxGyuConvertTest, SubFoldersButNotLinks) {
    make("-size 2x2 xc:red", "src/a.bmp");
    make("-size 2x2 xc:red", "src/sub/b.bmp");
    make("-size 2x2 xc:red", "elsewhere/c.bmp");
    // The link makes elsewhere/c.bmp reachable through src/linked. Were links followed, a linked
    // folder would appear in the output tree compared below.
    ASSERT_EQ(::symlink(host("elsewhere").c_str(), host("src/linked").c_str()), 0);
    EXPECT_TRUE(convertToGyu("T:\\src\\*.bmp", "T:\\out\\", 0, "", GyuConvertOptions::kSubFolders, nullptr));
    EXPECT_EQ(folderTree(host("out")), (std::set<std::string>{"a.gyu", "sub/", "sub/b.gyu"}));
    EXPECT_FALSE(drive_.exists("elsewhere/c.gyu"));
}

}  // namespace
