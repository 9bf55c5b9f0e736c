/*
 * Checks the forms in which an FCVSurface24 is stored: a tagged stream that read must restore
 * exactly, and 24-bit BMP and DIB data. A stream holds a class tag, a 40-byte header and 32-bit
 * pixels, and a refused one must leave both the surface and the file position as they were. The
 * byte-level BMP tests share one small picture and its expected bytes. Row scrambling is checked
 * in memory first, then through saved files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

// Three 32-bit words (0x7FFFFFFF, 0 and the length 13), then twelve characters and a closing zero.
// The header starts right after these 25 bytes.
constexpr std::size_t kTagSize = 12 + 13;  // the FCString record of "FCVSurface24"

TEST(FCVSurface24Stream, RoundTripKeepsSizeAndPixels) {
    FCVSurface24 surface(3, 2);
    paint24(surface, [](int x, int y) { return 0xA0000000 | marker(x, y); });
    paintAlpha(surface, [](int, int) { return 77; });

    FCFile file;
    file.openMemory(64, nullptr);
    surface.write(file);
    const std::vector<pf::BYTE> bytes = contents(file);
    // 25 tag bytes, 40 header bytes and 3 * 2 * 4 pixel bytes make 89, more than the 64 passed to
    // openMemory.
    ASSERT_EQ(bytes.size(), kTagSize + 40 + 24);
    EXPECT_EQ(std::memcmp(bytes.data(), "\xFF\xFF\xFF\x7F\0\0\0\0\x0D\0\0\0FCVSurface24\0", kTagSize), 0);
    EXPECT_EQ(loadU32(&bytes[kTagSize]), 40u);
    EXPECT_EQ(loadU32(&bytes[kTagSize + 4]), 3u);
    EXPECT_EQ(loadU32(&bytes[kTagSize + 8]), 2u);
    EXPECT_EQ(loadU16(&bytes[kTagSize + 14]), 32u);
    // The pixels as in memory: the bottom row first.
    EXPECT_EQ(loadU32(&bytes[kTagSize + 40]), 0xA0000000 | marker(0, 1));

    // The target starts with another size and a plane of its own, so read has to replace the one
    // and drop the other.
    FCVSurface24 copy(7, 7);
    copy.createAlpha(1);
    file.seek(pf::FILE_BEGIN, 0);
    copy.read(file);
    EXPECT_EQ(file.getPosition(), bytes.size());
    EXPECT_EQ(copy.getWidth(), 3);
    EXPECT_EQ(copy.getHeight(), 2);
    EXPECT_EQ(words(copy), words(surface));
    EXPECT_EQ(copy.getAlphaSurface(), nullptr) << "the alpha plane is not part of the stream";
}

TEST(FCVSurface24Stream, ForeignTagsAndClosedFilesChangeNothing) {
    FCVSurface24 surface(2, 2);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    const std::vector<pf::DWORD> before = words(surface);

    FCFile file;
    FCVSurface24 other(1, 1);
    file.openMemory(64, nullptr);
    other.write(file);
    std::vector<pf::BYTE> bytes = contents(file);
    // Byte 12 is the first letter of the class name. Another class's tag is not an error: read
    // returns without throwing, with the position back at the start.
    bytes[12] = 'X';  // "XCVSurface24"
    load(file, bytes);
    surface.read(file);
    EXPECT_EQ(file.getPosition(), 0u);
    EXPECT_EQ(words(surface), before);

    FCFile closed;
    surface.read(closed);
    surface.write(closed);
    EXPECT_EQ(words(surface), before);
}

TEST(FCVSurface24Stream, BadHeadersAndShortPixelsAreRefused) {
    FCFile file;
    FCVSurface24 written(2, 2);
    file.openMemory(64, nullptr);
    written.write(file);
    const std::vector<pf::BYTE> good = contents(file);

    // The value is stored low byte first in length bytes, so a 2-byte field leaves its neighbour
    // alone. For a cut, value is the number of bytes taken off the end.
    struct Case {
        const char* what;
        std::size_t offset;  // within the header; SIZE_MAX: cut the stream instead
        pf::DWORD value;
        std::size_t length;
    };
    // The good stream has 25 + 40 + 16 = 81 bytes. Cutting 1 leaves the last pixel incomplete;
    // cutting 30 leaves 26 of the 40 header bytes. A side of 0x7FFFFFFF asks for 2 * 0x7FFFFFFF *
    // 4 = 17179869176 bytes, a size that would wrap in 32 bits.
    const Case cases[] = {
        {"width 0", 4, 0, 4},
        {"negative height", 8, 0xFFFFFFFF, 4},
        {"24 bits", 14, 24, 2},
        {"two planes", 12, 2, 2},
        {"compressed", 16, 1, 4},
        {"header size", 0, 12, 4},
        {"pixels beyond the end", 4, 0x7FFFFFFF, 4},
        {"huge both ways", 8, 0x7FFFFFFF, 4},
        {"one pixel short", SIZE_MAX, 1, 0},
        {"header cut", SIZE_MAX, 30, 0},
    };
    for (const Case& c : cases) {
        std::vector<pf::BYTE> bytes = good;
        if (c.offset == SIZE_MAX) {
            bytes.resize(bytes.size() - c.value);
        } else {
            for (std::size_t i = 0; i < c.length; ++i) bytes[kTagSize + c.offset + i] = static_cast<pf::BYTE>(c.value >> (8 * i));
        }
        FCVSurface24 surface(1, 1);
        *surface.pixelAddress(0, 0) = 0x123456;
        load(file, bytes);
        file.seek(pf::FILE_BEGIN, 0);
        EXPECT_THROW(surface.read(file), CannotReadException) << c.what;
        EXPECT_EQ(file.getPosition(), 0u) << c.what;
        EXPECT_EQ(surface.getWidth(), 1) << c.what;
        EXPECT_EQ(*surface.pixelAddress(0, 0), 0x123456u) << c.what;
    }
}

// A 5 × 1 picture: 15 pixel bytes and one byte of padding.
FCVSurface24 fiveByOne() {
    // The top byte 0xEE must not appear in any 24-bit form. Column 1 is 0xEE111213 and is stored
    // as 13 12 11, blue first.
    FCVSurface24 surface(5, 1);
    paint24(surface, [](int x, int) { return 0xEE000000 | (0x10 * x + 1) << 16 | (0x10 * x + 2) << 8 | (0x10 * x + 3); });
    return surface;
}

// 70 is the file size, 14 + 40 + 16, and 54 the offset of the pixels. BMP rows are padded to a
// multiple of four bytes, here from 15 to 16.
const std::vector<pf::BYTE> kFiveByOneBmp = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
    0x03, 0x02, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21, 0x33, 0x32, 0x31, 0x43, 0x42, 0x41, 0,  // the row
};

TEST(FCVSurface24Bmp, FiveByOneByteForByte) {
    FCFile file;
    file.openMemory(64, nullptr);
    fiveByOne().writeBmp(file);
    EXPECT_EQ(contents(file), kFiveByOneBmp);

    std::vector<pf::BYTE> packed;
    const FCVSurface24 surface = fiveByOne();
    EXPECT_EQ(surface.packedDibSize(FCVSurface24::kPackedImage), 16u);
    // Here the flag selects the header alone; dibSize below, given the same flag, returns header
    // and image together, 56.
    EXPECT_EQ(surface.packedDibSize(FCVSurface24::kPackedHeader), 40u);
    EXPECT_EQ(surface.getPackedDib(nullptr), 56u);
    EXPECT_EQ(surface.getPackedDib(&packed), 56u);
    EXPECT_EQ(packed, std::vector<pf::BYTE>(kFiveByOneBmp.begin() + 14, kFiveByOneBmp.end()));

    // With one byte too few, the return value is the size needed; 0 means success. The 0xCC
    // filling would reveal a stray write.
    std::vector<pf::BYTE> small(55, 0xCC);
    EXPECT_EQ(surface.writePackedDib(small.data(), 55), 56u);
    EXPECT_EQ(small, std::vector<pf::BYTE>(55, 0xCC)) << "too small: nothing written";
    std::vector<pf::BYTE> exact(56, 0xCC);
    EXPECT_EQ(surface.writePackedDib(exact.data(), 56), 0u);
    EXPECT_EQ(exact, packed) << "the padding byte is written as 0";

    // The recorder's form of the same DIB.
    pf::DWORD imageBytes = 0;
    pf::DWORD rowBytes = 0;
    EXPECT_EQ(surface.dibSize(imageBytes, rowBytes, 0), 16u);
    EXPECT_EQ(surface.dibSize(imageBytes, rowBytes, FCVSurface24::kPackedHeader), 56u);
    EXPECT_EQ(imageBytes, 16u);
    EXPECT_EQ(rowBytes, 16u);
    std::vector<pf::BYTE> dib(56, 0xCC);
    EXPECT_EQ(surface.toDib24(dib.data()), 0);
    EXPECT_EQ(dib, packed);
}

TEST(FCVSurface24Bmp, SaveReplacesTheFileAndImageMagickReadsIt) {
    TempDrive drive('T');
    // The new file has 70 bytes, so a tail of the old 500 would show in the comparison.
    drive.writeFile("shot.bmp", std::string(500, 'x'));  // a longer earlier file
    fiveByOne().saveBmp("T:\\shot.png");  // the extension becomes .bmp
    const std::string saved = drive.readFile("shot.bmp");
    EXPECT_EQ(std::vector<pf::BYTE>(saved.begin(), saved.end()), kFiveByOneBmp);
    EXPECT_FALSE(drive.exists("shot.png"));

    // An outside reader agrees on every pixel.
    const char* convert = "/usr/bin/convert";
    if (std::FILE* probe = std::fopen(convert, "rb")) {
        std::fclose(probe);
    } else {
        GTEST_SKIP() << "ImageMagick judges the BMP; install it (tools/packages.txt)";
    }
    const std::string command = std::string(convert) + " '" + drive.hostPath("shot.bmp") + "' -depth 8 rgb:-";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The buffer is larger than the 15 bytes expected, so surplus output would show as well.
    std::vector<unsigned char> rgb(64);
    rgb.resize(std::fread(rgb.data(), 1, rgb.size(), pipe));
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32,
                                               0x33, 0x41, 0x42, 0x43}));
}

TEST(FCVSurface24Bmp, ScrambledRowsComeBack) {
    FCVSurface24 surface(7, 5);
    paint24(surface, [](int x, int y) { return 0xAA000000 | marker(x, y); });
    const std::vector<pf::DWORD> original = words(surface);

    FCVSurface24 copy(surface);
    copy.scrambleRows(0x1234);
    EXPECT_NE(words(copy), original);
    // Every row keeps its bytes, rotated.
    for (int y = 0; y < 5; ++y) {
        std::string row(reinterpret_cast<const char*>(surface.pixelAddress(0, y)), 28);
        std::string moved(reinterpret_cast<const char*>(copy.pixelAddress(0, y)), 28);
        // A row written twice contains each of its rotations, as abcabc contains bca and cab. An
        // unmoved row passes too; the inequality above shows that something moved.
        EXPECT_NE((row + row).find(moved), std::string::npos) << "row " << y;
    }
    copy.unscrambleRows(0x1234);
    EXPECT_EQ(words(copy), original);

    copy.scrambleRows(0x10000);
    EXPECT_EQ(words(copy), original) << "keys above 0xFFFF scramble nothing";

    // The scrambled save writes the scrambled copy; the surface stays.
    TempDrive drive('T');
    // A key above the range must give the same file as no key. Rotation stays within the rows, so
    // the scrambled file keeps its size.
    surface.saveBmp("T:\\a", 0x1234);
    surface.saveBmp("T:\\b", 0x10000);
    surface.saveBmp("T:\\c");
    EXPECT_EQ(words(surface), original);
    EXPECT_EQ(drive.readFile("b.bmp"), drive.readFile("c.bmp"));
    EXPECT_NE(drive.readFile("a.bmp"), drive.readFile("c.bmp"));
    EXPECT_EQ(drive.readFile("a.bmp").size(), drive.readFile("c.bmp").size());
}

TEST(FCVSurface24Bmp, FailedSaveLeavesTheFolderAlone) {
    TempDrive drive('T');
    // Saving does not create a missing folder; it throws instead.
    EXPECT_THROW(fiveByOne().saveBmp("T:\\missing\\shot"), CannotWriteException);
    EXPECT_FALSE(drive.exists("missing"));
}

}  // namespace
