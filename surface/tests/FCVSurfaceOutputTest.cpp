/*
 * Checks what an 8-bit surface gives to the outside: its tagged stream record, BMP files, packed
 * and exported DIBs, and PNG, BMP and GYU files. Most tests start from the same 5 × 3 sample,
 * whose rows take 8 bytes each, so the pixels are 24 bytes and the header with its colour table is
 * 40 + 1024 = 1064. The expected offsets and sizes follow from these numbers. Written data is read
 * back by the surface itself, compared byte for byte, or handed to independent tools, so that a
 * mistake shared by writer and reader cannot hide.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDibBuffer.h"
#include "surface/FCVSurface.h"
#include "surface/UxImageInfo.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

// Twelve bytes precede the text: the FF FF FF 7F mark, a zero and the length. The length 11 counts
// the ten letters and the closing zero.
constexpr std::size_t kTagSize = 12 + 11;  // the FCString record of "FCVSurface"

// 5 × 3 with distinct indexes and a table of distinct colours.
void paintSample(FCVSurface& surface) {
    // The rows hold 1 to 5, 11 to 15 and 21 to 25, so the first pixel byte of a bottom-up image is
    // 21.
    paint(surface, [](int x, int y) { return 10 * y + x + 1; });
    // Red equals the index, while green and blue run differently, so swapped channels or shifted
    // entries show up.
    for (int i = 0; i < 256; ++i) surface.setPaletteEntry(i, i, (i * 3) & 0xFF, 255 - i);
    // Setting entries changes only the surface's own table; this step carries them into the bitmap
    // section.
    surface.applyColorTable(true);
}

// The record is the tag, the 40-byte header, 256 table entries of 4 bytes and the padded rows: 23
// + 40 + 1024 + 24 bytes.
TEST(FCVSurfaceOutput, StreamFormRoundTrip) {
    FCVSurface surface(5, 3, 0);
    paintSample(surface);
    FCFile file;
    file.openMemory(64, nullptr);
    surface.write(file);
    const std::vector<pf::BYTE> bytes = contents(file);
    ASSERT_EQ(bytes.size(), kTagSize + 1064 + 24);
    EXPECT_EQ(std::memcmp(bytes.data(), "\xFF\xFF\xFF\x7F\0\0\0\0\x0B\0\0\0FCVSurface\0", kTagSize), 0);
    EXPECT_EQ(loadU32(&bytes[kTagSize]), 40u);
    EXPECT_EQ(loadU32(&bytes[kTagSize + 4]), 5u);
    // Offset 14 of the header is biBitCount, after three 32-bit fields and the 16-bit plane count.
    EXPECT_EQ(loadU16(&bytes[kTagSize + 14]), 8u);
    // Table entries lie in memory as blue, green, red and reserved, hence the + 2.
    EXPECT_EQ(bytes[kTagSize + 40 + 4 * 200 + 2], 200);  // red of entry 200
    EXPECT_EQ(bytes[kTagSize + 1064], 21);                // the bottom row first

    // The target starts with another size, so reading has to replace the bitmap and not just fill
    // it.
    FCVSurface copy(16, 16, 0);
    file.seek(pf::FILE_BEGIN, 0);
    copy.read(file);
    // The reader must stop exactly at the end of the record, or whatever follows it in a stream
    // would be misread.
    EXPECT_EQ(file.getPosition(), bytes.size());
    EXPECT_EQ(copy.getWidth(), 5);
    EXPECT_EQ(copy.getHeight(), 3);
    EXPECT_EQ(indices(copy), indices(surface));
    EXPECT_EQ(colorOf(copy.getColorTable()[77]), colorOf(surface.getColorTable()[77]));
}

// A failed read must be without effect: the exception comes, the file position is back where the
// record began, and the target keeps its size and pixels.
TEST(FCVSurfaceOutput, StreamReadRefusesBadInput) {
    FCVSurface surface(5, 3, 0);
    paintSample(surface);
    FCFile file;
    file.openMemory(64, nullptr);
    surface.write(file);
    const std::vector<pf::BYTE> good = contents(file);

    using Bytes = std::vector<pf::BYTE>;
    // Each entry spoils one thing in a good record. Offsets 4, 8 and 14 after the tag are width,
    // height and bit count; 0xFFFFFFFB is -5 as a signed width, and the cut header keeps 20 of its
    // 40 bytes.
    struct Damage {
        const char* name;
        void (*apply)(Bytes&);
    };
    const Damage damages[] = {
        {"cut pixels", [](Bytes& b) { b.pop_back(); }},
        {"cut header", [](Bytes& b) { b.resize(kTagSize + 20); }},
        {"16 bits", [](Bytes& b) { b[kTagSize + 14] = 16; }},
        {"negative width", [](Bytes& b) { storeU32(&b[kTagSize + 4], 0xFFFFFFFB); }},
        {"huge height", [](Bytes& b) { storeU32(&b[kTagSize + 8], 0x7FFFFFFF); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Damage goes to a fresh copy, so the cases do not add up.
        Bytes bytes = good;
        d.apply(bytes);
        FCFile damaged;
        damaged.openMemory(64, nullptr);
        damaged.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
        damaged.seek(pf::FILE_BEGIN, 0);
        FCVSurface target(2, 2, 9);
        EXPECT_THROW(target.read(damaged), CannotReadException);
        EXPECT_EQ(damaged.getPosition(), 0u);
        EXPECT_EQ(indices(target), std::vector<int>(4, 9));
    }
    // Another tag: nothing read, nothing moved.
    FCFile other;
    other.openMemory(64, nullptr);
    other.write("\xFF\xFF\xFF\x7F\0\0\0\0\x03\0\0\0abc\0", 16);
    other.seek(pf::FILE_BEGIN, 0);
    FCVSurface target(2, 2, 9);
    // A foreign tag is no error, unlike damage behind the right tag: the call returns without an
    // exception and leaves the position for another reader.
    target.read(other);
    EXPECT_EQ(other.getPosition(), 0u);
    EXPECT_EQ(target.getWidth(), 2);
}

TEST(FCVSurfaceOutput, BmpFileLayoutAndOracle) {
    TempDrive drive;
    FCVSurface surface(5, 3, 0);
    paintSample(surface);
    // The longer file already there proves that saving truncates: leftover bytes would make the
    // size 4000 instead of 1102.
    drive.writeFile("pic.bmp", std::string(4000, 'x'));
    // The extension given is replaced, so pic.txt is written as pic.bmp.
    surface.saveBmp("T:\\pic.txt");
    const std::vector<pf::BYTE> bytes = fileBytes(drive.hostPath("pic.bmp"));
    // 14 bytes of file header, 40 of info header, 1024 of colour table and 24 of pixels make 1102;
    // the pixels start at 14 + 40 + 1024 = 1078.
    ASSERT_EQ(bytes.size(), 1102u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(loadU32(&bytes[2]), 1102u);
    EXPECT_EQ(loadU32(&bytes[6]), 0u);
    EXPECT_EQ(loadU32(&bytes[10]), 1078u);
    EXPECT_EQ(loadU32(&bytes[14]), 40u);
    EXPECT_EQ(bytes[1078], 21);

    // An independent decoder confirms row order, padding and channel order together. The mask
    // drops its alpha byte, which the colour table does not have.
    const std::vector<pf::DWORD> decoded = decodeWithImageMagick(drive.hostPath("pic.bmp"));
    ASSERT_EQ(decoded.size(), 15u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(decoded[y * 5 + x] & 0x00FFFFFF, colorOf(surface.getColorTable()[surface.getPixel(x, y)]));
        }
    }

    FCFile file;
    file.openMemory(64, nullptr);
    // Writing to an open file must give the same bytes as saving by name.
    surface.writeBmp(file);
    EXPECT_EQ(contents(file), bytes);
}

// Scrambling must be undone by the same code. The codes pair the high words 0, 1 and 2 with
// several low words, zero included.
TEST(FCVSurfaceOutput, ScrambledRowsComeBack) {
    const pf::DWORD codes[] = {0x0, 0x1234, 0xFFFF, 0x10000, 0x1ABCD, 0x20000, 0x2BEEF};
    for (pf::DWORD code : codes) {
        SCOPED_TRACE(code);
        FCVSurface surface(13, 11, 0);
        // 13 × 11 gives the values 0 to 142, all different, so any moved pixel is noticed.
        paint(surface, [](int x, int y) { return (y * 13 + x) & 0xFF; });
        const std::vector<int> original = indices(surface);
        surface.scrambleRows(code);
        // Without this check a scrambler that did nothing would pass the round trip.
        EXPECT_NE(indices(surface), original);
        surface.unscrambleRows(code);
        EXPECT_EQ(indices(surface), original);
    }
    FCVSurface surface(13, 11, 0);
    paint(surface, [](int x, int y) { return (y * 13 + x) & 0xFF; });
    const std::vector<int> original = indices(surface);
    // A high word of 3 selects nothing and leaves the rows as they are.
    surface.scrambleRows(0x30000);
    EXPECT_EQ(indices(surface), original);

    // A scrambled BMP holds the scrambled rows; the surface itself stays.
    TempDrive drive;
    surface.saveBmp("T:\\s.bmp", 0x1234);
    // The expected rows come from scrambling a copy, because saving must leave the surface itself
    // unchanged.
    FCVSurface scrambled(surface);
    scrambled.scrambleRows(0x1234);
    const std::vector<pf::BYTE> bytes = fileBytes(drive.hostPath("s.bmp"));
    // Width 13 is padded to 16 bytes per row, and the comparison covers the padding too.
    ASSERT_EQ(bytes.size(), 1078u + 16 * 11);
    EXPECT_EQ(std::memcmp(&bytes[1078], scrambled.getBits(), 16 * 11), 0);
    EXPECT_EQ(indices(surface), original);
}

TEST(FCVSurfaceOutput, PackedDibAndExport) {
    FCVSurface surface(5, 3, 0);
    paintSample(surface);
    pf::DWORD image = 0;
    pf::DWORD stride = 0;
    // The last argument chooses the parts to count: 3 gives 1064 + 24, 0 gives nothing, and the
    // image alone gives 24. Both output pointers may be null.
    EXPECT_EQ(surface.getDibSize(&image, &stride, 3), 1088u);
    EXPECT_EQ(image, 24u);
    EXPECT_EQ(stride, 8u);
    EXPECT_EQ(surface.getDibSize(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(surface.getDibSize(nullptr, nullptr, FCVSurface::kDibImage), 24u);

    // Without a destination the call only returns the size needed; after a copy it returns 0.
    EXPECT_EQ(surface.copyPackedDib(nullptr), 1088u);
    std::vector<pf::BYTE> packed(1088);
    pf::BYTE* destination = packed.data();
    EXPECT_EQ(surface.copyPackedDib(&destination), 0u);

    FCDibBuffer buffer;
    // Exporting takes two passes. The first finds no memory, enters the sizes and returns 1; after
    // allocate the second fills both blocks and returns 0.
    EXPECT_EQ(surface.exportDib(buffer), 1);
    EXPECT_EQ(buffer.headerSize, 1064u);
    EXPECT_EQ(buffer.pixelSize, 24u);
    ASSERT_TRUE(buffer.allocate());
    // A second allocate is refused while the buffer already has its blocks.
    EXPECT_FALSE(buffer.allocate());
    EXPECT_EQ(surface.exportDib(buffer), 0);
    EXPECT_EQ(std::memcmp(buffer.header, packed.data(), 1064), 0);
    EXPECT_EQ(std::memcmp(buffer.pixels, packed.data() + 1064, 24), 0);

    // A buffer announced too small is left alone.
    std::vector<pf::BYTE> small(10, 0xEE);
    FCDibBuffer caller;
    caller.pixels = small.data();
    caller.pixelSize = 10;
    // The image needs 24 bytes but only 10 are announced. The result is 0 here too, so 0 alone
    // does not prove that pixels were copied.
    EXPECT_EQ(surface.exportDib(caller), 0);
    EXPECT_EQ(small, std::vector<pf::BYTE>(10, 0xEE));
    caller.free();
    EXPECT_EQ(caller.pixels, small.data());  // not owned: kept
}

TEST(FCVSurfaceOutput, SaveImageInEveryFormat) {
    TempDrive drive;
    FCVSurface surface(5, 3, 0);
    paintSample(surface);
    // A plane of levels, 8 everywhere, so a single pixel is enough to recognise the mask in a
    // file.
    surface.createAlpha(FCVSurface::kNoKey, false, 8);

    // With no mask name given, the alpha plane goes to a second file whose name is formed from the
    // first: rgb.png gives rgb_png.
    ASSERT_TRUE(surface.saveImage(4 | FCVSurface::kSaveWithAlpha, "T:\\rgb.png", nullptr, 0));
    std::string report;
    EXPECT_TRUE(pngcheckAccepts(drive.hostPath("rgb.png"), &report));
    EXPECT_NE(report.find("24-bit RGB"), std::string::npos) << report;
    ASSERT_TRUE(pngcheckAccepts(drive.hostPath("rgb_png"), &report)) << report;
    EXPECT_NE(report.find("8-bit palette"), std::string::npos) << report;
    EXPECT_EQ(decodeWithImageMagick(drive.hostPath("rgb_png"))[0] & 0xFF, 8u);

    // 68 is 64 + 4, which keeps the picture in palette form. The mask name alone writes nothing,
    // since the alpha flag is absent.
    ASSERT_TRUE(surface.saveImage(68, "T:\\pal.png", "T:\\mask.png", 0));
    EXPECT_TRUE(pngcheckAccepts(drive.hostPath("pal.png")));
    EXPECT_FALSE(drive.exists("mask.png"));

    // 132 is 128 + 4, which puts the alpha into the picture itself, so no mask file appears
    // although one is named. Level 8 comes out as alpha 128.
    ASSERT_TRUE(surface.saveImage(132 | FCVSurface::kSaveWithAlpha, "T:\\rgba.png", "T:\\mask.png", 0));
    ASSERT_TRUE(pngcheckAccepts(drive.hostPath("rgba.png"), &report));
    EXPECT_NE(report.find("RGB+alpha"), std::string::npos) << report;
    EXPECT_EQ(decodeWithImageMagick(drive.hostPath("rgba.png"))[0] >> 24, 128u);
    EXPECT_FALSE(drive.exists("mask.png"));

    ASSERT_TRUE(surface.saveImage(6 | FCVSurface::kSaveWithAlpha, "T:\\plain.bmp", "T:\\plainmask.bmp", 0));
    EXPECT_EQ(fileBytes(drive.hostPath("plain.bmp")).size(), 1102u);
    EXPECT_EQ(fileBytes(drive.hostPath("plainmask.bmp"))[1078], 8);
    // The last argument is a row scrambling code, applied to the saved rows only.
    ASSERT_TRUE(surface.saveImage(6, "T:\\coded.bmp", nullptr, 0x10001));
    FCVSurface coded(surface);
    coded.scrambleRows(0x10001);
    EXPECT_EQ(std::memcmp(&fileBytes(drive.hostPath("coded.bmp"))[1078], coded.getBits(), 24), 0);

    // GYU keeps the alpha plane inside, marked by what it holds.
    ASSERT_TRUE(surface.saveImage(3, "T:\\pic.gyu", nullptr, 0));
    UxImageInfo info;
    ASSERT_TRUE(info.probe("T:\\pic.gyu", 0));
    EXPECT_EQ(info.kind(), UxImageInfo::kGyu);
    EXPECT_EQ(info.getWidth(), 5);
    EXPECT_EQ(info.alphaKind(), UxImageInfo::kAlphaLevels);
    // Only the meaning of the plane changes here, not its bytes; the file must record the new
    // kind.
    surface.setAlphaFlags(surface.getAlphaFlags() | FCVSurface::kAlphaValues);
    ASSERT_TRUE(surface.saveImage(3, "T:\\values.gyu", nullptr, 0));
    ASSERT_TRUE(info.probe("T:\\values.gyu", 0));
    EXPECT_EQ(info.alphaKind(), UxImageInfo::kAlphaValues);

    // Format 5 is refused before a file is created.
    EXPECT_FALSE(surface.saveImage(5, "T:\\x.jpg", nullptr, 0));
    EXPECT_FALSE(drive.exists("x.jpg"));
}

}  // namespace
