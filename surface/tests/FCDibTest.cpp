/*
 * Feeds bitmaps to a DIB class as BMP files, packed memory, separate header and pixel blocks and
 * numbered resources, and checks the form they are brought to: a 40-byte header, four-byte colour
 * entries and bottom-up rows. Small builders assemble headers, tables and pixels byte by byte, so
 * that a test can vary or damage a single field. A refused BMP file must leave both the info block
 * and the pixels null. The ImageMagick test works from a formula instead: sourcePixel draws the
 * picture, the tool converts it, and dibColour decodes the loaded DIB for comparison with the same
 * formula.
 */
#include "surface/FCDib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/system/Resources.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/BitmapHeader.h"
#include "surface/FCBitmapFileHeader.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/GyuTestSupport.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;
using surface::test::Bytes;
using surface::test::openBytes;

// ---- Hand-made BMP files ----

Bytes infoHeader(pf::DWORD size, int width, int height, int bits, pf::DWORD compression = pf::BI_RGB,
                 pf::DWORD sizeImage = 0, pf::DWORD colorsUsed = 0) {
    pf::BITMAPINFOHEADER h{};
    h.biSize = size;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<pf::WORD>(bits);
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    h.biClrUsed = colorsUsed;
    // The buffer has at least 40 bytes even when the claimed size is smaller, since the whole
    // structure is stored into it. A size of 124 leaves 84 zero bytes behind the common fields for
    // a test to fill in.
    Bytes out(size < 40 ? 40 : size, 0);
    surface::storeBitmapInfoHeader(out.data(), h);
    return out;
}

// The core form is 12 bytes long: a 4-byte size, then width, height, plane count and bit count in
// 2 bytes each.
Bytes coreHeader(int width, int height, int bits) {
    Bytes out;
    appendU32(out, 12);
    appendU16(out, static_cast<std::uint16_t>(width));
    appendU16(out, static_cast<std::uint16_t>(height));
    appendU16(out, 1);
    appendU16(out, static_cast<std::uint16_t>(bits));
    return out;
}

// The file header, the info header and table, gap zero bytes, the pixels.
Bytes bmpFile(const Bytes& info, const Bytes& table, const Bytes& pixels, std::size_t gap = 0) {
    Bytes out{'B', 'M'};
    // The offset counts from the start of the file. A 40-byte header with 256 four-byte entries
    // and no gap gives 14 + 40 + 1024 = 1078.
    const auto offset = static_cast<pf::DWORD>(14 + info.size() + table.size() + gap);
    appendU32(out, offset + static_cast<pf::DWORD>(pixels.size()));
    appendU32(out, 0);
    appendU32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), table.begin(), table.end());
    // The gap is counted in the offset above, so a loader that took the pixels from right behind
    // the table would read these zeros instead.
    out.insert(out.end(), gap, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A 256-entry table whose entry i is (blue i, green 255 − i, red i / 2).
Bytes table256(int entryBytes) {
    Bytes out;
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<pf::BYTE>(i));
        out.push_back(static_cast<pf::BYTE>(255 - i));
        out.push_back(static_cast<pf::BYTE>(i / 2));
        // Entries of a core header have three bytes; those of the later headers carry a fourth,
        // reserved one.
        if (entryBytes == 4) out.push_back(0);
    }
    return out;
}

void loadBytes(FCDib& dib, const Bytes& bytes) {
    // The file object ends with this function, so the tests examine the DIB after its source is
    // gone.
    FCFile file;
    openBytes(file, bytes);
    dib.loadFromFile(file, 0);
}

// 3 × 2, 8 bits: rows of 4 bytes, bottom row first in the file.
const Bytes kPixels8{10, 11, 12, 0, 20, 21, 22, 0};

TEST(FCDibBmp, ColourTablesAndHeadersOfEveryForm) {
    {
        // 24 bits: no colour table.
        FCDib dib;
        loadBytes(dib, bmpFile(infoHeader(40, 1, 1, 24), {}, {1, 2, 3, 0}));
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.colorTable(), nullptr);
        EXPECT_FALSE(dib.hasColorTable());
        EXPECT_EQ(dib.colorTableEntries(), 0);
    }
    {
        // 24 bits with bit fields: three masks, colours 12 bytes behind them.
        Bytes masks;
        for (pf::DWORD m : {0xFF0000u, 0xFF00u, 0xFFu}) appendU32(masks, m);
        FCDib dib;
        loadBytes(dib, bmpFile(infoHeader(40, 1, 1, 24, pf::BI_BITFIELDS), masks, {1, 2, 3, 0}));
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.colorTableEntries(), 3);
        // The masks take the 12 bytes behind the 40-byte header, so the colour pointer stands at
        // 52 although the masks themselves are what the entry count reports.
        EXPECT_EQ(reinterpret_cast<pf::BYTE*>(dib.colorTable()), reinterpret_cast<pf::BYTE*>(dib.getInfo()) + 52);
        EXPECT_EQ(loadU32(reinterpret_cast<pf::BYTE*>(dib.getInfo()) + 40), 0xFF0000u);
    }
    {
        // 24 bits with colours listed anyway: they are skipped, not kept.
        FCDib dib;
        loadBytes(dib, bmpFile(infoHeader(40, 1, 1, 24, pf::BI_RGB, 0, 2), {9, 9, 9, 0, 8, 8, 8, 0}, {1, 2, 3, 0}));
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.colorTable(), nullptr);
        EXPECT_FALSE(dib.hasColorTable());
        // The two listed entries take 8 bytes in front of the pixels. Reading them as pixels would
        // give 0x00090909 here.
        EXPECT_EQ(loadU32(dib.getBits()), 0x00030201u);
    }
    {
        // A core header of 8 bits: a 40-byte header with 256 colours widened
        // from 3-byte entries.
        FCDib dib;
        loadBytes(dib, bmpFile(coreHeader(3, 2, 8), table256(3), kPixels8));
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.getHeader()->biSize, 40u);
        EXPECT_EQ(dib.getWidth(), 3);
        EXPECT_EQ(dib.getHeight(), 2);
        EXPECT_EQ(dib.colorCount(), 256);
        // Entry 200 was written as blue 200, green 255 - 200 = 55 and red 200 / 2 = 100. The
        // reserved byte is not in the file and has to come out as 0.
        const pf::RGBQUAD& e = dib.colorTable()[200];
        EXPECT_EQ((std::vector<int>{e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved}),
                  (std::vector<int>{200, 55, 100, 0}));
        EXPECT_EQ(*dib.pixelAddress(0, 0), 20) << "(0, 0) is the top row, stored last";
        // Three pixels are padded to a 4-byte row, so the top row starts one row into the block.
        EXPECT_EQ(dib.pixelAddress(0, 0), dib.getBits() + 4);
    }
    {
        // A V5 header of 32 bits with its masks inside the header.
        Bytes info = infoHeader(124, 1, 1, 32, pf::BI_BITFIELDS);
        // In the longer headers the red, green and blue masks are fields at bytes 40, 44 and 48,
        // not a separate block behind the header.
        storeU32(&info[40], 0x0000FF00);
        storeU32(&info[44], 0x00FF0000);
        storeU32(&info[48], 0xFF000000);
        FCDib dib;
        loadBytes(dib, bmpFile(info, {}, {1, 2, 3, 4}));
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.getHeader()->biSize, 40u);
        // The header shrinks from 124 to 40 bytes but its masks are kept right behind it, so the
        // green one is still at byte 44.
        EXPECT_EQ(loadU32(reinterpret_cast<pf::BYTE*>(dib.getInfo()) + 44), 0x00FF0000u);
        EXPECT_EQ(loadU32(dib.getBits()), 0x04030201u);
    }
    {
        // An image size that disagrees with the rows is recomputed, and the
        // colours used count how many entries the file holds.
        FCDib dib;
        loadBytes(dib, bmpFile(infoHeader(40, 3, 2, 8, pf::BI_RGB, 999, 2), {1, 2, 3, 0, 4, 5, 6, 0}, kPixels8));
        ASSERT_NE(dib.getBits(), nullptr);
        // Two rows of 4 bytes make 8, whatever the 999 in the file says.
        EXPECT_EQ(dib.getHeader()->biSizeImage, 8u);
        EXPECT_EQ(dib.colorCount(), 2);
        EXPECT_EQ(dib.colorTable()[1].rgbRed, 6);
    }
}

TEST(FCDibBmp, PixelsComeFromTheOffsetAndTheValueTableIsCleared) {
    FCDib fresh;
    // The four indices are the edges of the range that a new DIB marks with 1, from 10 to 245.
    // Loading a picture must set the whole table to 0, which the loop below checks.
    EXPECT_EQ(fresh.getValueTable()[9], 0u);
    EXPECT_EQ(fresh.getValueTable()[10], 1u);
    EXPECT_EQ(fresh.getValueTable()[245], 1u);
    EXPECT_EQ(fresh.getValueTable()[246], 0u);

    FCDib dib;
    // With a gap of 37 the pixels start at 14 + 40 + 1024 + 37 = 1115, so they are found only by
    // following the offset in the file header.
    loadBytes(dib, bmpFile(infoHeader(40, 3, 2, 8), table256(4), kPixels8, 37));
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(Bytes(dib.getBits(), dib.getBits() + 8), kPixels8);
    for (int i = 0; i < FCDib::kValueCount; ++i) ASSERT_EQ(dib.getValueTable()[i], 0u);

    // The pixels' size comes from the picture, not from the file size field.
    for (pf::DWORD fileSize : {0u, 20u, 0xFFFFFFFFu}) {
        Bytes file = bmpFile(infoHeader(40, 3, 2, 8), table256(4), kPixels8);
        // The size field lies at byte 2 and would rightly be 1086. The values tried are zero, less
        // than the headers, and far more than the file holds.
        storeU32(&file[2], fileSize);
        FCDib sized;
        loadBytes(sized, file);
        ASSERT_NE(sized.getBits(), nullptr) << fileSize;
        EXPECT_EQ(Bytes(sized.getBits(), sized.getBits() + 8), kPixels8);
    }
}

TEST(FCDibBmp, RunLengthPixelsAreExpanded) {
    // 5 × 3, RLE8: a run, an absolute block, end of row; a delta; end.
    const Bytes codes{3, 7, 0, 3, 1, 2, 3, 0,   // row 0: 7 7 7 1 2
                      0, 0,                     // end of row 0 (already full)
                      0, 2, 1, 1,               // to (1, 2)
                      2, 9, 0, 1};              // 9 9 at (1, 2) and (2, 2); end
    FCDib dib;
    loadBytes(dib, bmpFile(infoHeader(40, 5, 3, 8, 1, static_cast<pf::DWORD>(codes.size())), table256(4), codes));
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(dib.getHeader()->biCompression, pf::BI_RGB);
    EXPECT_EQ(dib.getHeader()->biSizeImage, 24u);
    // Five pixels are padded to 8 bytes, three rows to 24. The absolute block offers 1 2 3, but
    // only two places are left in the row, so the 3 is dropped and must not spill into the next
    // row. The move from (0, 1) by (1, 1) lands at (1, 2), byte 2 * 8 + 1 = 17, where the two
    // nines begin.
    EXPECT_EQ(Bytes(dib.getBits(), dib.getBits() + 24),
              (Bytes{7, 7, 7, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0}));

    // RLE4: nibbles, high first.
    const Bytes nibbles{3, 0x12, 0, 3, 0x45, 0x60, 0, 1};  // 1 2 1 4 5 6
    FCDib four;
    loadBytes(four, bmpFile(infoHeader(40, 6, 1, 4, 2, static_cast<pf::DWORD>(nibbles.size())),
                            Bytes(64, 0), nibbles));
    ASSERT_NE(four.getBits(), nullptr);
    // The run of three pixels ends in the middle of the second byte, so the absolute block must go
    // on in its low half: 1 2, 1 4, 5 6, then one byte of padding.
    EXPECT_EQ(Bytes(four.getBits(), four.getBits() + 4), (Bytes{0x12, 0x14, 0x56, 0}));
}

TEST(FCDibBmp, DamagedFilesLeaveTheDibEmpty) {
    const Bytes good = bmpFile(infoHeader(40, 3, 2, 8), table256(4), kPixels8);
    // Cut anywhere: nothing is read past the end and no picture comes out.
    for (std::size_t length = 0; length < good.size(); ++length) {
        // A new DIB for each length, so that nothing left from an earlier round can hide or cause
        // a failure.
        FCDib dib;
        loadBytes(dib, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_EQ(dib.getInfo(), nullptr) << length;
        ASSERT_EQ(dib.getBits(), nullptr) << length;
    }

    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes pixelsFar = good;
    // Bytes 10 to 13 of the file header hold the pixel offset.
    storeU32(&pixelsFar[10], 0x7FFFFFF0);
    // Each entry breaks one rule of the format. The huge picture has rows of 300000 bytes,
    // 30000000000 in all, more than 32 bits can count. The long row needs 2080374797 * 2 =
    // 4160749594 bytes, above the 2147483647 of an int, while its image size of 4 agrees with the
    // four bytes present and gives no ground for refusal.
    const std::vector<Case> cases{
        {"a huge size in a small file", bmpFile(infoHeader(40, 100000, 100000, 24), {}, {1, 2, 3, 0})},
        {"no width", bmpFile(infoHeader(40, 0, 2, 24), {}, kPixels8)},
        {"no height", bmpFile(infoHeader(40, 3, 0, 24), {}, kPixels8)},
        {"an unknown header size", bmpFile(infoHeader(20, 3, 2, 24), {}, kPixels8)},
        {"an odd bit count", bmpFile(infoHeader(40, 3, 2, 7), {}, kPixels8)},
        {"a pixel offset past the end", pixelsFar},
        {"compressed without a size", bmpFile(infoHeader(40, 3, 2, 8, 1), table256(4), kPixels8)},
        {"rows longer than INT_MAX bytes", bmpFile(infoHeader(40, 2080374797, 1, 16, 4, 4), {}, {1, 2, 3, 4})},
        {"not a BMP", Bytes{'M', 'B', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FCDib dib;
        loadBytes(dib, c.file);
        EXPECT_EQ(dib.getInfo(), nullptr) << c.what;
        EXPECT_EQ(dib.getBits(), nullptr) << c.what;
    }

    // Random damage to headers, tables and run-length codes never reads or
    // writes outside a block; whatever comes out is a whole picture.
    const Bytes codes{3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 9, 0, 1};
    Bytes masks;
    for (pf::DWORD m : {0xF800u, 0x7E0u, 0x1Fu}) appendU32(masks, m);
    const std::vector<Bytes> bases{
        good,
        bmpFile(infoHeader(40, 5, 3, 8, 1, static_cast<pf::DWORD>(codes.size())), table256(4), codes),
        bmpFile(infoHeader(40, 3, 2, 16, pf::BI_BITFIELDS), masks, Bytes(16, 0x5A)),
        bmpFile(coreHeader(3, 2, 8), table256(3), kPixels8),
        bmpFile(infoHeader(124, 3, 2, 24), {}, Bytes(24, 0x33)),
    };
    // The generator starts from a fixed number, so the same damage comes back in each run and a
    // failure can be repeated.
    std::uint32_t state = 777;
    for (const Bytes& base : bases) {
        for (int round = 0; round < 300; ++round) {
            Bytes bytes = base;
            for (int flips = 0; flips < 2; ++flips) {
                state = state * 1103515245u + 12345u;
                // Mostly the headers, where the sizes lie.
                const std::size_t span = (state >> 30) != 0 ? std::min<std::size_t>(bytes.size(), 160) : bytes.size();
                // Bits 4 to 6 of the state choose the bit to flip, and the bits from 8 up choose
                // the byte. Both flips can hit the same bit and cancel out.
                bytes[(state >> 8) % span] ^= static_cast<pf::BYTE>(1u << ((state >> 4) & 7));
            }
            FCDib dib;
            loadBytes(dib, bytes);
            // Refusing a damaged file is a valid result, so only pictures that do come out are
            // examined.
            if (dib.getBits() == nullptr) continue;
            ASSERT_NE(dib.getInfo(), nullptr);
            // Touch every pixel byte the header claims: rows, or the stored
            // bytes of a compression kept as it is.
            const pf::BITMAPINFOHEADER& h = *dib.getHeader();
            const bool rows = h.biCompression == pf::BI_RGB || h.biCompression == pf::BI_BITFIELDS;
            // For a compression that is kept, width and height do not tell how many bytes are
            // stored, so the header's image size is the limit there.
            const std::size_t size = rows ? dib.imageSize() : h.biSizeImage;
            unsigned sum = 0;
            // The sum has no meaning; the reads are the test, since a block shorter than its
            // header claims would be overrun here.
            for (std::size_t i = 0; i < size; ++i) sum += dib.getBits()[i];
            (void)sum;
        }
    }
}

TEST(FCDibBmp, LoadFromFileLeavesThePositionWhereItWas) {
    // One file that loads and one that is refused, because the position has to be put back on both
    // ways out.
    for (const Bytes& bytes : {bmpFile(infoHeader(40, 3, 2, 8), table256(4), kPixels8), Bytes(40, 'x')}) {
        FCFile file;
        openBytes(file, bytes);
        file.seek(pf::FILE_BEGIN, 0);
        FCDib dib;
        dib.loadFromFile(file, 0);
        EXPECT_EQ(file.getPosition(), 0u);
    }
    FCFile closed;
    FCDib dib;
    dib.loadFromFile(closed, 0);
    EXPECT_EQ(dib.getInfo(), nullptr);
}

TEST(FCBitmapFileHeader, CreateReadAndProbe) {
    FCBitmapFileHeader made;
    EXPECT_FALSE(made.isValid());
    made.create(1234, 54);
    ASSERT_TRUE(made.isValid());
    // 1234 is 0x04D2, stored low byte first as D2 04. The offset 54 is the 14-byte file header
    // plus a 40-byte info header.
    EXPECT_EQ(Bytes(made.getBytes(), made.getBytes() + 14), (Bytes{'B', 'M', 0xD2, 4, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}));

    FCFile file;
    openBytes(file, bmpFile(infoHeader(40, 3, 2, 8), table256(4), kPixels8));
    // Bytes 20 and 21 are the zero upper half of the width, so the BM mark is found only by going
    // back to the start of the file.
    file.seek(pf::FILE_BEGIN, 20);
    EXPECT_TRUE(isBmp(file));
    EXPECT_EQ(file.getPosition(), 20u);
    // The position is still 20 at this point, so the constructor has to find the header at the
    // start by itself.
    FCBitmapFileHeader read(file);
    EXPECT_EQ(read.getPixelOffset(), 14u + 40u + 1024u);
    EXPECT_EQ(read.getFileSize(), 14u + 40u + 1024u + 8u);

    FCFile other;
    openBytes(other, Bytes{'G', 'Y', 'U', 0x1A});
    EXPECT_FALSE(isBmp(other));
}

// ---- Packed DIBs and resources ----

TEST(FCDibPacked, CoreAndWindowsFormsAreAdopted) {
    // A packed DIB has no file header and so no pixel offset: the pixels must follow the table
    // directly. Here that makes 12 + 768 + 8 = 788 bytes.
    Bytes core = coreHeader(3, 2, 8);
    const Bytes table = table256(3);
    core.insert(core.end(), table.begin(), table.end());
    core.insert(core.end(), kPixels8.begin(), kPixels8.end());
    FCDib dib;
    dib.createFromPacked(core.data(), core.size());
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(dib.colorTable()[3].rgbGreen, 252);
    EXPECT_EQ(Bytes(dib.getBits(), dib.getBits() + 8), kPixels8);

    // A packed DIB one byte short of its pixels is refused.
    FCDib shortDib;
    // With 787 bytes the last one is missing, which is only a padding byte of a row, yet the whole
    // block is refused.
    shortDib.createFromPacked(core.data(), core.size() - 1);
    EXPECT_EQ(shortDib.getInfo(), nullptr);

    // Header and pixels apart.
    Bytes info = infoHeader(40, 3, 2, 8, pf::BI_RGB, 0, 2);
    // The two colours belong to the header block, which makes it 48 bytes long; the pixels come
    // from a separate address.
    info.insert(info.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    FCDib parts;
    parts.createFromParts(info.data(), info.size(), kPixels8.data(), kPixels8.size());
    ASSERT_NE(parts.getBits(), nullptr);
    EXPECT_EQ(parts.colorCount(), 2);
    // The DIB still holds the picture made above, so a null header block must neither replace nor
    // clear it.
    parts.createFromParts(nullptr, 0, kPixels8.data(), kPixels8.size());
    EXPECT_NE(parts.getBits(), nullptr) << "a null block does nothing";
}

TEST(FCDibPacked, AHeaderWithoutPixelBytesIsReported) {
    // The script must know the box before the call that opens it; the expected text carries the
    // depth and size taken from the header.
    messageBoxScript().expect(pf::IDOK, "FCString class", "(A)\ncolor depth:8\nwidth:3\nheight:2");
    Bytes packed = infoHeader(40, 3, 2, 8, 1);  // run-length, no image size
    const Bytes table = table256(4);
    packed.insert(packed.end(), table.begin(), table.end());
    FCDib dib;
    dib.createFromPacked(packed.data(), packed.size());
    EXPECT_NE(dib.getInfo(), nullptr);
    EXPECT_EQ(dib.getBits(), nullptr);
    EXPECT_EQ(dib.getRowBytes(), 0u) << "no pixels";
    // The row bytes drop to 0 without a pixel block, but the image size is worked out from the
    // header alone: two rows of 4 bytes. A caller can't take it as proof that there are pixels to
    // read.
    EXPECT_EQ(dib.imageSize(), 8u) << "the geometry's size all the same";
}

// A row longer than an int counts is refused where a DIB is made, before
// any pixel block; a row just inside passes the check (its pixels are
// not asked for here).
TEST(FCDibCreate, RowsBeyondAnIntAreRefused) {
    // The padded row is what counts. 0x7FFFFFFF pixels of 8 bits would just fit an int, but
    // rounding up to a multiple of 4 gives 2147483648. 0x2AAAAAAB at 24 bits needs 2147483649
    // bytes before padding, and 0x20000000 at 32 bits exactly 2147483648.
    const struct {
        int width;
        int bitCount;
    } cases[] = {{0x7FFFFFFF, 8}, {0x7FFFFFFF, 32}, {0x2AAAAAAB, 24}, {0x20000000, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.bitCount) + " bits");
        FCDib dib;
        try {
            dib.create(c.width, 1, c.bitCount);
            ADD_FAILURE() << "made";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCDib - create");
        }
        // The exception must leave no half-made header behind.
        EXPECT_EQ(dib.getInfo(), nullptr);
        EXPECT_EQ(dib.getRowBytes(), 0u);
    }
    FCDib wide;
    // 0x1FFFFFFF * 4 = 2147483644 is the longest 32-bit row that an int can count. A height of 0
    // is accepted here, though a BMP file with no height is refused.
    wide.create(0x1FFFFFFF, 0, 32);  // no rows: the header alone
    EXPECT_EQ(wide.imageSize(), 0u);
    EXPECT_NE(wide.getInfo(), nullptr);
}

TEST(FCDibResource, BitmapResourcesLoadByNumber) {
    Bytes packed = infoHeader(40, 3, 2, 8);
    const Bytes table = table256(4);
    packed.insert(packed.end(), table.begin(), table.end());
    packed.insert(packed.end(), kPixels8.begin(), kPixels8.end());
    const pf::HMODULE module = FCResource::getModule();
    pf::addResource(module, pf::RT_BITMAP, 301, packed);

    FCDib dib;
    // A resource number travels as a pointer whose value is the number itself, in the Windows
    // manner; it does not point to text.
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{301}), nullptr, 0);
    ASSERT_NE(dib.getBits(), nullptr);
    // Row 1 is the bottom one, stored first as 10 11 12, so column 2 holds 12.
    EXPECT_EQ(*dib.pixelAddress(2, 1), 12);

    // The DIB still has the picture of resource 301, so a null info block shows that a failed load
    // by number drops the old contents.
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{302}), nullptr, 0);
    EXPECT_EQ(dib.getInfo(), nullptr) << "no such resource";

    // The 8-bit surface takes its bitmap resources through the DIB.
    FCVSurface surface(4, 4, 1);
    surface.load(reinterpret_cast<const char*>(std::uintptr_t{301}), nullptr, nullptr, 0);
    EXPECT_EQ(surface.getWidth(), 3);
    EXPECT_EQ(surface.getPixel(1, 1), 11);
    // The resources are attached to the module, which outlives this test, so they are taken out
    // again.
    pf::removeResources(module);
}

TEST(FCDibDraw, DrawsThroughItsPalette) {
    Bytes packed = infoHeader(40, 3, 2, 8);
    const Bytes table = table256(4);
    packed.insert(packed.end(), table.begin(), table.end());
    packed.insert(packed.end(), kPixels8.begin(), kPixels8.end());
    FCDib dib;
    dib.createFromPacked(packed.data(), packed.size());
    // The target is larger than the 3 x 2 picture and filled with a known colour, so drawing
    // beyond the picture would show.
    surface::test::Target32 target(4, 4, 0x00123456);
    dib.draw(target.dc().getDC(), pf::SRCCOPY);
    // Index 20 is (blue 20, green 235, red 10); index 12 (12, 243, 6).
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0x0AEB14u);
    EXPECT_EQ(target.pixel(2, 1) & 0xFFFFFF, 0x06F30Cu);
    EXPECT_EQ(target.pixel(3, 3) & 0xFFFFFF, 0x123456u) << "only the picture's area";

    FCDib empty;
    // There is nothing to compare: an empty DIB passes if both calls simply return.
    empty.draw(target.dc().getDC(), pf::SRCCOPY);
    empty.drawToWindow(nullptr, pf::SRCCOPY);
}

// ---- BMP files made by ImageMagick ----

// 23 × 11 pixels drawn from a set of colours (2, 16 or 40; greys or not),
// optionally with a varying alpha.
constexpr int kWidth = 23;
// An odd width brings padding into play: 23 pixels take 69 bytes at 24 bits, padded to 72, and 23
// at 8 bits, padded to 24. A wrong row step would therefore shift the rows against each other.
constexpr int kHeight = 11;

// Describes a test picture by the number of colours the formula cycles through and by whether it
// is grey or carries alpha. The same value drives the drawing, the file name and the later
// comparison.
struct Source {
    int colours;
    bool alpha;
    bool grey;
};

pf::DWORD sourcePixel(int x, int y, Source source) {
    // The index moves by 1 along a row and by 3 from row to row, so swapped or shifted rows are
    // noticed. At (5, 7) with 40 colours it is 26, which gives red 962 % 256 = 194, green 62 and
    // blue 107, or 0xC23E6B.
    const int i = (x + 3 * y) % source.colours;
    pf::DWORD rgb = pf::DWORD((i * 37) % 256) << 16 | pf::DWORD((i * 91) % 256) << 8 | pf::DWORD((i * 53 + 9) % 256);
    if (source.colours == 2) rgb = i == 0 ? 0 : 0xFFFFFF;
    // The largest index, 39, gives 39 * 6 + 5 = 239, which fits a byte, and the multiplication
    // copies it into the three channels.
    if (source.grey) rgb = pf::DWORD(i * 6 + 5) * 0x010101;
    // Alpha depends on the place and not on the index, so pixels of one colour can differ in
    // alpha.
    return source.alpha ? rgb | pf::DWORD((x * 11 + y * 7) % 256) << 24 : rgb;
}

std::string sourceName(Source source) {
    // The suffix follows the alpha flag because PPM has no alpha channel, while PAM can carry one.
    // Grey and coloured sources of 40 colours need different names to exist side by side.
    return "source" + std::to_string(source.colours) + (source.grey ? "grey" : "") + (source.alpha ? ".pam" : ".ppm");
}

void writeSource(const TempDrive& drive, Source source) {
    std::vector<pf::DWORD> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) pixels.push_back(sourcePixel(x, y, source));
    }
    surface::test::writeNetpbm(drive.hostPath(sourceName(source)), kWidth, kHeight, pixels, source.alpha);
}

// One channel of a bit-field pixel scaled to 0..255.
int channel(pf::DWORD value, pf::DWORD mask) {
    // An empty mask has to leave before the loop below, which searches for a set bit and would
    // find none.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const pf::DWORD top = mask >> shift;
    // The value is scaled by the largest one the mask can hold. A red of 16 under 0x7C00 has shift
    // 10 and top 31, so it becomes 16 * 255 / 31 = 131.
    return static_cast<int>(((value & mask) >> shift) * 255 / top);
}

// The colour 0x00RRGGBB (with 32 bits the whole word) of the DIB's pixel,
// through its colour table or its masks, whatever its depth.
pf::DWORD dibColour(const FCDib& dib, int x, int y) {
    // The row is taken from pixelAddress, which deals with the bottom-up order; the cases below
    // only pick the pixel within it.
    const pf::BYTE* row = dib.pixelAddress(0, y);
    const auto indexed = [&](int index) { return surface::test::colorOf(dib.colorTable()[index]); };
    switch (dib.bitDepth()) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5.
        return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return indexed((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
    case 8:
        return indexed(row[x]);
    case 16: {
        const pf::BYTE* masks = reinterpret_cast<const pf::BYTE*>(dib.getInfo()) + 40;
        const bool fields = dib.getHeader()->biCompression == pf::BI_BITFIELDS;
        // Without bit fields a 16-bit pixel is 5-5-5 with its top bit unused, and the bytes behind
        // the header are not masks, so they must not be read as such.
        const pf::DWORD red = fields ? loadU32(masks) : 0x7C00;
        const pf::DWORD green = fields ? loadU32(masks + 4) : 0x3E0;
        const pf::DWORD blue = fields ? loadU32(masks + 8) : 0x1F;
        const pf::DWORD v = loadU16(row + 2 * x);
        return pf::DWORD(channel(v, red)) << 16 | pf::DWORD(channel(v, green)) << 8 | pf::DWORD(channel(v, blue));
    }
    case 24:
        // The bytes lie as blue, green, red, so the first one goes lowest.
        return pf::DWORD(row[3 * x]) | pf::DWORD(row[3 * x + 1]) << 8 | pf::DWORD(row[3 * x + 2]) << 16;
    default:
        return loadU32(row + 4 * x);
    }
}

bool closeEnough(pf::DWORD a, pf::DWORD b, int tolerance) {
    // The channels are compared one by one, because a difference of the whole words would let a
    // small step in red look larger than a big one in blue. The top byte takes part too, so
    // callers mask it where it has no meaning.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

TEST(FCDibImageMagick, EveryFormLoadsWithTheRightPixels) {
    if (!surface::test::haveConvert()) GTEST_SKIP() << "ImageMagick makes the BMPs; install it (tools/packages.txt)";
    TempDrive drive('T');
    const Source two{2, false, false};
    const Source sixteen{16, false, false};
    const Source many{40, false, false};
    const Source greys{40, false, true};
    const Source withAlpha{40, true, false};
    for (Source source : {two, sixteen, many, greys, withAlpha}) writeSource(drive, source);

    struct Case {
        const char* name;
        Source source;
        const char* options;
        pf::DWORD headerSize;
        int bits;
        pf::DWORD compression;  // as stored in the file
        int tolerance;          // per channel, for pixels of fewer bits
    };
    // The part up to the colon tells ImageMagick which BMP form to write: bmp2 gives the 12-byte
    // header, bmp3 the 40-byte one, and plain bmp the 108 or 124-byte ones. A 5-bit channel moves
    // in steps of about 255 / 31 = 8, so the 16-bit cases allow a difference of 16; the others
    // must match exactly.
    const std::vector<Case> cases{
        {"bmp3:a24.bmp", many, "-type truecolor", 40, 24, 0, 0},
        {"bmp3:a8.bmp", many, "-type palette", 40, 8, 1, 0},
        {"bmp3:b8.bmp", many, "-type palette -compress none", 40, 8, 0, 0},
        {"bmp3:a4.bmp", sixteen, "-type palette", 40, 4, 0, 0},
        {"bmp3:a1.bmp", two, "-type bilevel", 40, 1, 0, 0},
        {"bmp3:a32.bmp", withAlpha, "-define bmp3:alpha=true", 40, 32, 0, 0},
        {"bmp2:c24.bmp", many, "-type truecolor", 12, 24, 0, 0},
        {"bmp2:c8.bmp", many, "-type palette", 12, 8, 0, 0},
        {"bmp2:c4.bmp", sixteen, "-type palette", 12, 4, 0, 0},
        {"bmp2:c1.bmp", two, "-type bilevel", 12, 1, 0, 0},
        {"bmp:d24.bmp", many, "-type truecolor", 124, 24, 0, 0},
        {"bmp:d8.bmp", many, "-type palette -compress none", 124, 8, 0, 0},
        {"bmp:e32.bmp", withAlpha, "", 124, 32, 3, 0},
        {"bmp:f565.bmp", many, "-define bmp:subtype=RGB565", 124, 16, 3, 16},
        {"bmp:f555.bmp", many, "-define bmp:subtype=RGB555", 124, 16, 3, 16},
        {"bmp:g24.bmp", greys, "-type grayscale", 108, 24, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // "bmp3:a24.bmp" splits into "bmp3:", with its colon, and "a24.bmp".
        const std::string format = name.substr(0, name.find(':') + 1);
        const std::string file = name.substr(format.size());
        ASSERT_TRUE(surface::test::runConvert("'" + drive.hostPath(sourceName(c.source)) + "' " + c.options + " '" +
                                              format + drive.hostPath(file) + "'"));
        const std::string bytes = drive.readFile(file);
        // 26 bytes are the 14-byte file header and the smallest info header, of 12 bytes.
        ASSERT_GT(bytes.size(), 26u);
        const auto* raw = reinterpret_cast<const pf::BYTE*>(bytes.data());
        ASSERT_EQ(loadU32(raw + 14), c.headerSize) << "ImageMagick wrote another form";
        // The bit count lies 14 bytes into the longer headers and 10 into the core one, hence 28
        // and 24 from the start of the file. Checking the raw file first keeps a change in
        // ImageMagick's output apart from a fault in loading.
        ASSERT_EQ(c.headerSize > 12 ? loadU16(raw + 28) : loadU16(raw + 24), c.bits) << "ImageMagick wrote another form";
        if (c.headerSize > 12) {
            ASSERT_EQ(loadU32(raw + 30), c.compression) << "ImageMagick wrote another form";
        }

        // ImageMagick wrote to the host path; the loader reads the same file under its name on the
        // temporary drive.
        const std::string path = "T:\\" + file;
        FCDib dib;
        dib.loadFile(FCString(path.c_str()), 0);
        ASSERT_NE(dib.getBits(), nullptr);
        EXPECT_EQ(dib.bitDepth(), c.bits);
        EXPECT_EQ(dib.getWidth(), kWidth);
        EXPECT_EQ(dib.getHeight(), kHeight);
        EXPECT_EQ(dib.getHeader()->biSize, 40u);
        // Without alpha in the source the top byte is not compared. Only the loaded value needs
        // the mask, as sourcePixel leaves that byte 0 for such sources.
        const pf::DWORD colourBits = c.bits == 32 && c.source.alpha ? 0xFFFFFFFF : 0xFFFFFF;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const pf::DWORD got = dibColour(dib, x, y) & colourBits;
                ASSERT_TRUE(closeEnough(got, sourcePixel(x, y, c.source), c.tolerance))
                    << x << ", " << y << ": " << std::hex << got << " for " << sourcePixel(x, y, c.source);
            }
        }

        // The surfaces take 8, 24 and 32 bits (the 8-bit one 1 bit too).
        if (c.bits == 8 || c.bits == 24 || c.bits == 32) {
            // The surface loads the file by itself and is compared with the DIB rather than the
            // source, so the two have to agree exactly whatever the tolerance.
            FCVSurface24 surface(path.c_str());
            ASSERT_EQ(surface.getWidth(), kWidth);
            ASSERT_EQ(surface.getHeight(), kHeight);
            EXPECT_EQ(surface.getLoadInfo() & 0xFF, static_cast<pf::DWORD>(c.bits));
            const std::vector<pf::DWORD> words = surface::test::words(surface);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(words[y * kWidth + x] & colourBits, dibColour(dib, x, y) & colourBits) << x << ", " << y;
                }
            }
        }
        if (c.bits == 8 || c.bits == 1) {
            // The 8-bit surface keeps the colours through its table.
            FCVSurface indexed(path.c_str());
            ASSERT_EQ(indexed.getWidth(), kWidth);
            // The order of the colour table is the encoder's choice, so the index means nothing by
            // itself and is compared through the colour it leads to.
            const pf::RGBQUAD& e = indexed.getColorTable()[indexed.getPixel(5, 7)];
            EXPECT_EQ(surface::test::colorOf(e), sourcePixel(5, 7, c.source));
        }
    }
}

}  // namespace
