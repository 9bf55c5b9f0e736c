/*
 * Builds picture containers byte by byte and checks that they turn into packed DIBs, bottom row
 * first, or are refused when header and contents disagree. A container is a header of 64 bytes,
 * optional masks, a palette and an LZSS body whose references have the nibbles of their second
 * byte exchanged. FCMcg decodes from memory or is attached to a stretch of an open file, whose
 * position its readers restore. The later tests reach the same decoder through FCDib, the 8-bit
 * and 24-bit surfaces and module resources. smallPicture is the common sample that several tests
 * damage or embed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCCompress.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "foundation/HeapText.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxCompressLzssOrg.h"
#include "platform/system/Resources.h"
#include "platform/testing/TempDrive.h"
#include "surface/BitmapHeader.h"
#include "surface/FCCg.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/GyuTestSupport.h"

namespace {

using platform::testing::TempDrive;
using surface::test::Bytes;
using surface::test::openBytes;

// ---- MCG files built field by field ----

struct McgPicture {
    int width = 0;
    int height = 0;
    int bits = 8;
    pf::DWORD compression = pf::BI_RGB;
    std::vector<pf::DWORD> masks;   // written behind the header when given
    std::vector<pf::RGBQUAD> palette;
    pf::DWORD bodySize = 0;
    Bytes body;                     // the compressed pixel body
};

// The header has width at 28, height at 32, bits at 36, body size at 40, palette count at 44 and
// compression at 52; masks or palette start at 64. Tests that patch finished bytes rely on these
// offsets. The 0x5A filler is not zero, so a value read from the wrong place shows up.
Bytes mcgFile(const McgPicture& p) {
    Bytes out = {'M', 'C', 'G', ' '};
    out.resize(28, 0x5A);  // fields this system does not read
    appendU32(out, static_cast<std::uint32_t>(p.width));
    appendU32(out, static_cast<std::uint32_t>(p.height));
    appendU16(out, static_cast<std::uint16_t>(p.bits));
    appendU16(out, 0x5A5A);
    appendU32(out, p.bodySize);
    appendU32(out, static_cast<std::uint32_t>(p.palette.size()));
    appendU32(out, 0x5A5A5A5A);
    appendU32(out, p.compression);
    out.resize(64, 0x5A);
    for (pf::DWORD mask : p.masks) appendU32(out, mask);
    for (const pf::RGBQUAD& e : p.palette) out.insert(out.end(), {e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved});
    out.insert(out.end(), p.body.begin(), p.body.end());
    return out;
}

// The rows of the body stored as literals only: a flag byte 0xFF before
// every eight bytes.
Bytes literalBody(const Bytes& raw) {
    Bytes out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A set flag bit marks a literal. The last group may hold fewer than the eight bytes its
        // flag announces, and the end of the data closes it: 4 bytes are stored as 5.
        if (i % 8 == 0) out.push_back(0xFF);
        out.push_back(raw[i]);
    }
    return out;
}

// The rows compressed by the engine's LZSS encoder, each reference's
// second byte then given its nibbles the other way round.
Bytes compressedBody(const Bytes& raw) {
    // Input that does not compress takes about 9 bytes for 8, so twice its size and 16 more leaves
    // room.
    Bytes stream(raw.size() * 2 + 16);
    FCCompress codec;
    const int length = codec.encodeToBuffer(stream.data(), static_cast<int>(stream.size()), raw.data(),
                                            static_cast<int>(raw.size()), 0);
    stream.resize(static_cast<std::size_t>(length));
    // References can only be found by walking the stream. Each flag byte is read from bit 0 up; a
    // set bit skips one literal byte, a clear one takes a pair.
    for (std::size_t i = 0; i < stream.size();) {
        const pf::BYTE flags = stream[i++];
        for (int item = 0; item < 8 && i < stream.size(); ++item) {
            if ((flags >> item) & 1) {
                ++i;
                continue;
            }
            pf::BYTE& b1 = stream[i + 1];
            // 0x1F becomes 0xF1; the cast drops the bits shifted out of the byte.
            b1 = static_cast<pf::BYTE>((b1 << 4) | (b1 >> 4));
            i += 2;
        }
    }
    return stream;
}

// A 4 × 2 8-bit picture: the top row 1 2 3 4 as literals, the bottom row a
// reference to ring position 4079 (B0 0xEF, B1 0x0F: position high bits in
// the low nibble, length 3) and a literal 9.
McgPicture smallPicture() {
    McgPicture p;
    p.width = 4;
    p.height = 2;
    // The fourth bytes 5, 0 and 1 are the entry flags, which the DIB's colour table must not keep
    // and readEntryFlags has to return.
    p.palette = {{10, 20, 30, 5}, {40, 50, 60, 0}, {70, 80, 90, 1}};
    p.bodySize = 8;
    // Read from bit 0, the flag 0x2F announces four literals, a reference and a literal. The ring
    // is filled from position 4078 on, so 4079 holds the 2, and three bytes from there followed by
    // the 9 make the bottom row 2 3 4 9.
    p.body = {0x2F, 1, 2, 3, 4, 0xEF, 0x0F, 9};
    return p;
}

struct PackedDib {
    std::unique_ptr<pf::BYTE, HeapFree> block;
    std::size_t size = 0;
};

PackedDib decode(const Bytes& file) {
    FCMcg mcg;
    PackedDib dib;
    // decode hands back a heap block that the caller has to free; the smart pointer takes it over,
    // and stays null after a refusal.
    dib.block.reset(mcg.decode(file.data(), file.size(), &dib.size));
    return dib;
}

// ---- The pixel body ----

struct BodyCase {
    const char* name;
    Bytes body;
    int capacity;
    int produced;
    Bytes expected;
};

TEST(FCMcgBody, SwappedNibbleLzssVectors) {
    // A reference is the low position byte, then a byte with length - 3 in the high nibble and
    // position bits 8 to 11 in the low one. EE 0F means position 0xFEE, where the first byte is
    // stored, and length 3; copied byte by byte, one c becomes four. EE 1F has length 4. A
    // reference cut short at the end is dropped, but output past the capacity fails the whole
    // decode.
    const BodyCase cases[] = {
        {"eight literals", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 16, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"reference into the zero ring", {0x00, 0x00, 0x00}, 16, 3, {0, 0, 0}},
        {"reference to the byte it just stored", {0x01, 'c', 0xEE, 0x0F}, 16, 4, {'c', 'c', 'c', 'c'}},
        // With the usual nibble order the same bytes would mean position
        // 0x1EE and 18 bytes.
        {"length from the high nibble", {0x0F, 1, 2, 3, 4, 0xEE, 0x1F}, 16, 8, {1, 2, 3, 4, 1, 2, 3, 4}},
        {"reference cut after its first byte", {0x01, 7, 0xEE}, 16, 1, {7}},
        {"more output than room", {0xFF, 1, 2, 3, 4, 5}, 4, UxCompressLzssOrg::kDecodeFailed, {}},
        {"reference past the room", {0x01, 7, 0xEE, 0x0F}, 3, UxCompressLzssOrg::kDecodeFailed, {}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Four more bytes than the capacity passed on, so that a write past it lands in the 0xAA
        // pattern and is noticed.
        Bytes out(static_cast<std::size_t>(c.capacity) + 4, 0xAA);
        const int produced = UxCompressLzssOrg::decodeSwappedNibbles(out.data(), c.capacity, c.body.data(),
                                                                     static_cast<int>(c.body.size()));
        EXPECT_EQ(produced, c.produced);
        if (produced >= 0) {
            EXPECT_EQ(Bytes(out.begin(), out.begin() + produced), c.expected);
        }
        // Nothing is written past the room given.
        EXPECT_EQ(Bytes(out.begin() + c.capacity, out.end()), Bytes(4, 0xAA));
    }
}

// ---- Decoding ----

TEST(FCMcgDecode, HandBuiltPictureBecomesAPackedDib) {
    const McgPicture picture = smallPicture();
    const PackedDib dib = decode(mcgFile(picture));
    ASSERT_NE(dib.block, nullptr);
    const pf::BYTE* b = dib.block.get();
    // 40 bytes of header, three palette entries and two rows of 4 bytes make 60.
    ASSERT_EQ(dib.size, 40u + 3 * 4 + 8);

    const pf::BITMAPINFOHEADER h = surface::loadBitmapInfoHeader(b);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 4);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, pf::BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biClrUsed, 3u);
    EXPECT_EQ(h.biClrImportant, 0u);
    // The palette with every flag byte cleared.
    EXPECT_EQ(Bytes(b + 40, b + 52), (Bytes{10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0}));
    // Rows bottom-up: the container's first row comes last.
    EXPECT_EQ(Bytes(b + 52, b + 60), (Bytes{2, 3, 4, 9, 1, 2, 3, 4}));

    FCDib adopted;
    adopted.createFromPacked(b, dib.size);
    ASSERT_NE(adopted.getBits(), nullptr);
    // pixelAddress counts rows from the top, so (0, 0) finds the row that is stored last.
    EXPECT_EQ(*adopted.pixelAddress(0, 0), 1);
    EXPECT_EQ(*adopted.pixelAddress(3, 1), 9);
    EXPECT_EQ(adopted.colorCount(), 3);
}

TEST(FCMcgDecode, OddRowsArePaddedAndTurnedOver) {
    // 3 × 2 at 24 bits: rows of 9 bytes padded to 12.
    McgPicture p;
    p.width = 3;
    p.height = 2;
    p.bits = 24;
    Bytes raw(24, 0);
    // Each row has nine colour bytes, starting at 0 and at 12. The three padding bytes stay 0 and
    // count towards the body size of 24.
    for (int i = 0; i < 9; ++i) {
        raw[static_cast<std::size_t>(i)] = static_cast<pf::BYTE>(0x10 + i);
        raw[static_cast<std::size_t>(12 + i)] = static_cast<pf::BYTE>(0x20 + i);
    }
    p.bodySize = 24;
    p.body = literalBody(raw);
    const PackedDib dib = decode(mcgFile(p));
    ASSERT_NE(dib.block, nullptr);
    ASSERT_EQ(dib.size, 40u + 24);
    const pf::BYTE* rows = dib.block.get() + 40;
    EXPECT_EQ(Bytes(rows, rows + 12), Bytes(raw.begin() + 12, raw.end()));
    EXPECT_EQ(Bytes(rows + 12, rows + 24), Bytes(raw.begin(), raw.begin() + 12));
}

TEST(FCMcgDecode, CompressedPictureMatchesItsPixels) {
    // A picture of 17 × 9 at 24 bits compressed by the engine's encoder:
    // the decoded DIB holds every pixel where it belongs.
    FCDib source;
    surface::test::makeDib(source, 17, 9, 24, surface::test::smooth);
    const int rowBytes = source.getRowBytes();
    Bytes raw;
    // The container stores rows from the top, padding included: 17 × 3 = 51 bytes padded to 52,
    // nine times, 468 in all.
    for (int y = 0; y < 9; ++y) raw.insert(raw.end(), source.pixelAddress(0, y), source.pixelAddress(0, y) + rowBytes);
    McgPicture p;
    p.width = 17;
    p.height = 9;
    p.bits = 24;
    p.bodySize = static_cast<pf::DWORD>(raw.size());
    p.body = compressedBody(raw);
    // Literals alone would take more bytes than the raw rows, so a body under half their size must
    // contain references.
    ASSERT_LT(p.body.size(), raw.size() / 2) << "references are exercised";

    const PackedDib dib = decode(mcgFile(p));
    ASSERT_NE(dib.block, nullptr);
    FCDib decoded;
    decoded.createFromPacked(dib.block.get(), dib.size);
    ASSERT_NE(decoded.getBits(), nullptr);
    EXPECT_EQ(surface::test::pixelBytes(decoded), surface::test::pixelBytes(source));
}

TEST(FCMcgDecode, BitFieldsKeepTheirMasksBeforeThePalette) {
    McgPicture p;
    p.width = 2;
    p.height = 1;
    p.bits = 16;
    p.compression = pf::BI_BITFIELDS;
    p.masks = {0xF800, 0x07E0, 0x001F};
    p.palette = {{1, 2, 3, 4}};
    p.bodySize = 4;
    // Two little-endian pixels, 0xF800 and 0x001F, one at the full first mask and one at the full
    // third.
    p.body = literalBody({0x00, 0xF8, 0x1F, 0x00});
    const PackedDib dib = decode(mcgFile(p));
    ASSERT_NE(dib.block, nullptr);
    const pf::BYTE* b = dib.block.get();
    EXPECT_EQ(surface::loadBitmapInfoHeader(b).biCompression, pf::BI_BITFIELDS);
    // The masks fill bytes 40 to 51, which puts the palette at 52 and the pixels at 56.
    EXPECT_EQ(loadU32(b + 40), 0xF800u);
    EXPECT_EQ(loadU32(b + 48), 0x001Fu);
    EXPECT_EQ(Bytes(b + 52, b + 56), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(Bytes(b + 56, b + 60), (Bytes{0x00, 0xF8, 0x1F, 0x00}));
}

TEST(FCMcgDecode, NoPaletteGivesNone) {
    McgPicture p;
    p.width = 1;
    p.height = 1;
    p.bits = 32;
    p.bodySize = 4;
    p.body = literalBody({1, 2, 3, 4});
    const PackedDib dib = decode(mcgFile(p));
    ASSERT_NE(dib.block, nullptr);
    // The pixels follow the 40-byte header directly, with no table between them.
    EXPECT_EQ(dib.size, 44u);
    EXPECT_EQ(surface::loadBitmapInfoHeader(dib.block.get()).biClrUsed, 0u);
    EXPECT_EQ(Bytes(dib.block.get() + 40, dib.block.get() + 44), (Bytes{1, 2, 3, 4}));
}

TEST(FCMcgDecode, TruncatedContainersAreRefused) {
    const Bytes whole = mcgFile(smallPicture());
    const std::size_t body = 64 + 3 * 4;
    // The whole container has 64 + 12 + 8 = 84 bytes. The cuts fall in the magic, the header, the
    // palette and the body; the last one, at 83, drops only the final literal and leaves 7 of 8
    // pixel bytes.
    const std::size_t cuts[] = {0, 3, 4, 40, 63, 64, 65, body - 1, body, body + 3, whole.size() - 1};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        FCMcg mcg;
        // An empty vector may give a null data pointer, so a length of 0 has to be refused before
        // reading.
        EXPECT_EQ(mcg.decode(part.data(), part.size()), nullptr);

        FCFile file;
        openBytes(file, part);
        FCDib dib;
        dib.loadFromFile(file, 0);
        EXPECT_EQ(dib.getInfo(), nullptr);
        // A refused load leaves the file position where it was.
        EXPECT_EQ(file.getPosition(), 0u);
    }
    // The uncut container decodes, so the refusals above come from the cuts.
    EXPECT_NE(decode(whole).block, nullptr);
}

TEST(FCMcgDecode, HeadersThatDisagreeWithTheContainerAreRefused) {
    // change edits the picture before it is written, patch the finished bytes, for values that
    // mcgFile would not write itself.
    struct Case {
        const char* name;
        void (*change)(McgPicture&);
        void (*patch)(Bytes&);
    };
    // Two sizes reach 2^32 and would wrap to 0 in 32 bits: 0x40000000 palette entries of 4 bytes,
    // and a row of 0x20000000 pixels of 8 bits. In the case with masks, 24 bytes are needed but
    // only 12 + 2 follow the header. The appended bytes FF 01 are read as a reference, since bit 6
    // of the flag 0x2F is clear; its 3 bytes would make 11 instead of 8.
    const Case cases[] = {
        {"wrong magic", nullptr, [](Bytes& f) { f[3] = '!'; }},
        {"width 0", [](McgPicture& p) { p.width = 0; }, nullptr},
        {"negative height", [](McgPicture& p) { p.height = -2; }, nullptr},
        {"7 bits per pixel", [](McgPicture& p) { p.bits = 7; }, nullptr},
        {"run-length compression", [](McgPicture& p) { p.compression = 1; }, nullptr},
        {"palette past the end", nullptr, [](Bytes& f) { storeU32(f.data() + 44, 0x40000000); }},
        {"masks and palette past the end", [](McgPicture& p) { p.compression = pf::BI_BITFIELDS; p.body.resize(2); },
         nullptr},
        {"body size smaller than the rows", [](McgPicture& p) { p.bodySize = 7; }, nullptr},
        {"body size the stream cannot reach", [](McgPicture& p) { p.bodySize = 0x7FFFFFF0; }, nullptr},
        {"body producing more than its size", [](McgPicture& p) { p.body.insert(p.body.end(), {0xFF, 1}); },
         nullptr},
        {"rows larger than the picture's size", [](McgPicture& p) { p.width = 0x20000000; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        McgPicture p = smallPicture();
        if (c.change) c.change(p);
        Bytes file = mcgFile(p);
        if (c.patch) c.patch(file);
        EXPECT_EQ(decode(file).block, nullptr);
    }
}

// ---- The container in a file ----

TEST(FCMcgFile, AttachTakesTheStretchOfTheFile) {
    FCFile file;
    openBytes(file, Bytes(1000, 0));
    FCMcg mcg;
    EXPECT_FALSE(mcg.isAttached());
    EXPECT_EQ(mcg.load(), nullptr);

    file.seek(pf::FILE_BEGIN, 100);
    // -1 means up to the end of the file. The stretch starts at the file's position at this
    // moment, so the seek has to come first.
    mcg.attach(file, -1);
    EXPECT_TRUE(mcg.isAttached());
    EXPECT_EQ(mcg.getStart(), 100);
    EXPECT_EQ(mcg.getEnd(), 1000);
    EXPECT_EQ(file.getPosition(), 100u);

    FCMcg sized;
    sized.attach(file, 50);
    // A given size counts from the same start: 100 + 50 = 150.
    EXPECT_EQ(sized.getEnd(), 150);
    EXPECT_EQ(sized.kind(), 1);

    FCFile closed;
    FCMcg unattached;
    unattached.attach(closed, -1);
    EXPECT_FALSE(unattached.isAttached());
}

TEST(FCMcgFile, ContainerInsideALargerFile) {
    // The container starts at 20 and is followed by unrelated bytes.
    Bytes bytes(20, 0xEE);
    const Bytes container = mcgFile(smallPicture());
    bytes.insert(bytes.end(), container.begin(), container.end());
    FCFile file;
    openBytes(file, bytes);
    file.seek(pf::FILE_BEGIN, 20);
    FCMcg mcg;
    mcg.attach(file, static_cast<pf::LONG>(container.size()));
    EXPECT_TRUE(mcg.isValid());
    EXPECT_EQ(file.getPosition(), 20u);
    EXPECT_EQ(mcg.colourCount(), 3);

    std::size_t size = 0;
    std::unique_ptr<pf::BYTE, HeapFree> dib(mcg.load(&size));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(size, 60u);
    // Byte 52 is the first pixel after header and palette, the start of the bottom row 2 3 4 9.
    EXPECT_EQ(dib.get()[52], 2);
    EXPECT_EQ(file.getPosition(), 20u);
}

TEST(FCMcgFile, WrongMagicIsNotValid) {
    Bytes bytes = mcgFile(smallPicture());
    bytes[3] = 'X';
    FCFile file;
    openBytes(file, bytes);
    FCMcg mcg;
    mcg.attach(file, -1);
    EXPECT_FALSE(mcg.isValid());
    EXPECT_EQ(mcg.load(), nullptr);
    EXPECT_EQ(mcg.colourCount(), 0);
    pf::DWORD flags[FCMcg::kFlagCount];
    // Filled with 7 so that slots left alone can be told from slots cleared to 0.
    std::fill(std::begin(flags), std::end(flags), 7u);
    mcg.readEntryFlags(flags);
    EXPECT_EQ(flags[0], 7u) << "nothing is touched";
    EXPECT_EQ(file.getPosition(), 0u);
}

TEST(FCMcgFile, PaletteFlagsAndEntries) {
    FCFile file;
    openBytes(file, mcgFile(smallPicture()));
    FCMcg mcg;
    mcg.attach(file, -1);

    pf::DWORD flags[FCMcg::kFlagCount];
    std::fill(std::begin(flags), std::end(flags), 7u);
    mcg.readEntryFlags(flags);
    EXPECT_EQ(flags[0], 5u);
    EXPECT_EQ(flags[1], 0u);
    EXPECT_EQ(flags[2], 1u);
    EXPECT_EQ(flags[3], 0u) << "values beyond the palette are cleared";
    EXPECT_EQ(flags[255], 0u);

    pf::RGBQUAD entries[3] = {};
    EXPECT_EQ(mcg.readPalette(entries), 3);
    EXPECT_EQ(entries[2].rgbRed, 90);
    EXPECT_EQ(entries[0].rgbReserved, 5) << "read as stored";
    EXPECT_EQ(file.getPosition(), 0u);
}

TEST(FCMcgFile, WritePaletteChangesOnlyThePalette) {
    TempDrive drive('T');
    const Bytes original = mcgFile(smallPicture());
    drive.writeFile("p.mcg", std::string(original.begin(), original.end()));
    {
        // The file object ends with this block, before the bytes are read back through the drive.
        FCFile file;
        ASSERT_EQ(file.openReadWrite("T:\\p.mcg"), 0u);
        FCMcg mcg;
        mcg.attach(file, -1);
        // Five entries offered, three held: the body is never overwritten.
        const pf::RGBQUAD entries[5] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
        EXPECT_EQ(mcg.writePalette(entries, 5), 3);
        EXPECT_EQ(file.getPosition(), 0u);
    }
    const std::string written = drive.readFile("p.mcg");
    Bytes expected = original;
    // Bytes 64 to 75 take the first three entries with their flag bytes, so the 5 at byte 67
    // becomes 1. The other bytes must match the original.
    for (int i = 0; i < 12; ++i) expected[static_cast<std::size_t>(64 + i)] = static_cast<pf::BYTE>(i / 4 + 1);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
}

// ---- Through the DIB reader and the surfaces ----

TEST(FCMcgLoading, DibReaderTakesPixelsAndFlags) {
    TempDrive drive('T');
    const Bytes bytes = mcgFile(smallPicture());
    drive.writeFile("small.mcg", std::string(bytes.begin(), bytes.end()));

    FCDib dib;
    dib.loadFile(FCString("T:\\small.mcg"), 0);
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(dib.getWidth(), 4);
    EXPECT_EQ(*dib.pixelAddress(1, 0), 2);
    EXPECT_EQ(*dib.pixelAddress(3, 1), 9);
    EXPECT_EQ(dib.colorTable()[2].rgbBlue, 70);
    EXPECT_EQ(dib.colorTable()[0].rgbReserved, 0);
    // The fourth palette bytes arrive in the value table, while the colour table has 0 in their
    // place.
    EXPECT_EQ(dib.getValueTable()[0], 5u);
    EXPECT_EQ(dib.getValueTable()[2], 1u);
    EXPECT_EQ(dib.getValueTable()[100], 0u);

    FCVSurface surface8("T:\\small.mcg");
    EXPECT_EQ(surface8.getWidth(), 4);
    EXPECT_EQ(surface8.getPixel(3, 1), 9);
    EXPECT_EQ(surface8.getColorTable()[1].rgbGreen, 50);

    FCVSurface24 surface24("T:\\small.mcg");
    ASSERT_TRUE(surface24.hasBitmap());
    // Pixel (0, 0) has index 1, whose entry is blue 40, green 50 and red 60: 0x28, 0x32 and 0x3C.
    EXPECT_EQ(*surface24.pixelAddress(0, 0), 0x003C3228u) << "entry 1 of the palette";
}

TEST(FCMcgLoading, HxvResources) {
    const pf::HMODULE module = FCResource::getModule();
    const Bytes mcg = mcgFile(smallPicture());
    // A resource is a four-character tag, the container's length in 32 bits and the container
    // itself.
    auto resource = [&](const char* tag, std::uint32_t length) {
        Bytes data(tag, tag + 4);
        appendU32(data, length);
        data.insert(data.end(), mcg.begin(), mcg.end());
        return data;
    };
    pf::addResource(module, "HXV", 401, resource("HXV ", static_cast<std::uint32_t>(mcg.size())));
    pf::addResource(module, "HXV", 402, resource("HXW ", static_cast<std::uint32_t>(mcg.size())));
    // A length beyond the resource reads no further than its bytes.
    pf::addResource(module, "HXV", 403, resource("HXV ", 0xFFFFFFFF));
    // A length that leaves out the end of the body.
    pf::addResource(module, "HXV", 404, resource("HXV ", static_cast<std::uint32_t>(mcg.size() - 1)));

    FCDib dib;
    // The resource number travels in the name pointer, the Windows convention for integer
    // identifiers.
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{401}), nullptr, 0);
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(*dib.pixelAddress(0, 1), 2);
    // The same FCDib is loaded again, so a refusal also has to drop the picture loaded before.
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{402}), nullptr, 0);
    EXPECT_EQ(dib.getInfo(), nullptr) << "wrong tag";
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{403}), nullptr, 0);
    EXPECT_NE(dib.getBits(), nullptr);
    // The length is one byte short, which loses the final literal as in the longest cut of the
    // truncation test.
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{404}), nullptr, 0);
    EXPECT_EQ(dib.getInfo(), nullptr);
    dib.load(reinterpret_cast<const char*>(std::uintptr_t{405}), nullptr, 0);
    EXPECT_EQ(dib.getInfo(), nullptr) << "no resource";
    // The resources were added to the module and not to this test's own objects, so they have to
    // be taken out again.
    pf::removeResources(module);
}

}  // namespace
