/*
 * Checks a descriptor laid over pixel memory: how format bits decide pixel size, row stride and
 * addresses, how colour tables are owned or borrowed, and how convert moves pixels between
 * formats. CgPicture joins a descriptor to memory prefilled with 0xEE, so a write into row padding
 * or behind the last row shows. Rows lie bottom-up, so byte 0 belongs to the bottom row. Tests
 * that need only geometry or tables attach a null buffer.
 */
#include "surface/UxCgSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/FCHeap.h"

namespace {

using Bytes = std::vector<pf::BYTE>;

constexpr pf::DWORD kRgb = UxCgSurface::kRgb;
constexpr pf::DWORD kBgr = UxCgSurface::kBgr;
constexpr pf::DWORD kIndexed = UxCgSurface::kIndexed;
constexpr pf::DWORD kFiller = UxCgSurface::kFiller;
constexpr pf::DWORD kAlpha = UxCgSurface::kAlpha;
constexpr pf::DWORD kPadded = UxCgSurface::kPadded;

// Pixel memory of a format with a descriptor over it; bytes outside the
// pixels (row padding and a guard behind) hold 0xEE.
struct CgPicture {
    // The probe works out the image size without memory. The bytes must have their final size
    // before surface is attached, since growing the vector later could move them away from the
    // descriptor.
    CgPicture(int width, int height, pf::DWORD format, int paletteCount = 0, pf::RGBQUAD* palette = nullptr) {
        UxCgSurface probe;
        probe.attach(nullptr, width, height, format);
        bytes.assign(probe.imageSize() + 8, 0xEE);
        surface.attach(bytes.data(), width, height, format, paletteCount, palette);
    }
    // The pixel bytes at (x, y).
    Bytes at(int x, int y) const {
        const pf::BYTE* p = surface.pixelAddress(x, y);
        return Bytes(p, p + surface.bytesPerPixel());
    }
    // Copies as many bytes as the caller gives, so pixel must match the format's bytes per pixel;
    // a longer one would run into the next pixel or the padding.
    void set(int x, int y, Bytes pixel) { std::memcpy(surface.pixelAddress(x, y), pixel.data(), pixel.size()); }

    Bytes bytes;
    UxCgSurface surface;
};

TEST(UxCgSurface, AddressingByFormat) {
    struct Case {
        pf::DWORD format;
        int width, height;
        int bytesPerPixel;
        std::size_t stride, imageSize, topLeft;
    };
    // In the first case 10 pixels of 3 bytes make 30, padded to a multiple of four: 32. Four rows
    // take 128 bytes, and the top row, last in memory, starts at 3 * 32 = 96. Without kPadded the
    // same picture has rows of 30 bytes and starts its top row at 90.
    const Case cases[] = {
        {kBgr | kPadded, 10, 4, 3, 32, 128, 96},
        {kBgr, 10, 4, 3, 30, 120, 90},
        {kIndexed | kPadded, 5, 3, 1, 8, 24, 16},
        {kIndexed, 5, 3, 1, 5, 15, 10},
        {kBgr | kFiller | kPadded, 3, 2, 4, 12, 24, 12},
        {kRgb | kAlpha, 3, 2, 4, 12, 24, 12},
        {kIndexed | kAlpha, 3, 2, 2, 6, 12, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        UxCgSurface s;
        s.attach(nullptr, c.width, c.height, c.format);
        EXPECT_EQ(s.bytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(s.stride(), c.stride);
        EXPECT_EQ(s.imageSize(), c.imageSize);
        EXPECT_EQ(s.pixelOffset(0, 0), c.topLeft);
        // The bottom row starts at offset 0, so its second pixel lies exactly one pixel size in.
        EXPECT_EQ(s.pixelOffset(1, c.height - 1), static_cast<std::size_t>(c.bytesPerPixel));
        EXPECT_EQ(s.pixelCount(), static_cast<std::size_t>(c.width * c.height));
    }
}

TEST(UxCgSurface, FillLeavesRowPaddingAlone) {
    // Five pixels of 3 bytes fill 15 of the 16 bytes in a row, so byte 15 of each row is padding
    // and byte 32 is the first guard byte.
    CgPicture padded(5, 2, kBgr | kPadded);
    padded.surface.fill(255);
    for (int row = 0; row < 2; ++row) {
        const auto start = padded.bytes.begin() + row * 16;
        EXPECT_EQ(Bytes(start, start + 15), Bytes(15, 255));
        EXPECT_EQ(start[15], 0xEE);
    }
    EXPECT_EQ(padded.bytes[32], 0xEE);

    // A row of four one-byte pixels is already a multiple of four, so kPadded adds nothing and the
    // pixels are one run of 8 bytes.
    CgPicture whole(4, 2, kIndexed | kPadded);
    whole.surface.fill(7);
    EXPECT_EQ(Bytes(whole.bytes.begin(), whole.bytes.begin() + 8), Bytes(8, 7));
    EXPECT_EQ(whole.bytes[8], 0xEE);

    CgPicture tight(3, 3, kRgb);
    tight.surface.fill(1);
    EXPECT_EQ(Bytes(tight.bytes.begin(), tight.bytes.begin() + 27), Bytes(27, 1));
    EXPECT_EQ(tight.bytes[27], 0xEE);
}

TEST(UxCgSurface, ColourTablesOfIndexedFormats) {
    UxCgSurface grey;
    // Attached without a table, an indexed format makes its own 256 greys, where entry i has i in
    // all three colours: 200 is 0xC8.
    grey.attach(nullptr, 4, 4, kIndexed | kPadded);
    EXPECT_TRUE(grey.hasPalette(256));
    EXPECT_FALSE(grey.hasPalette(257));
    EXPECT_TRUE(grey.getColorTable().isOwned());
    EXPECT_EQ(grey.paletteColor(200), 0x00C8C8C8u);

    // RGBQUAD holds blue, green, red and the reserved byte in that order, so {1, 2, 3, 4} read as
    // a little-endian word is 0x04030201.
    pf::RGBQUAD entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    UxCgSurface borrowed;
    borrowed.attach(nullptr, 4, 4, kIndexed, 2, entries);
    EXPECT_FALSE(borrowed.getColorTable().isOwned());
    EXPECT_TRUE(borrowed.hasPalette(0));
    EXPECT_FALSE(borrowed.hasPalette(3));
    // The readers differ in the fourth byte: paletteEntry keeps the stored 4, paletteEntryOpaque
    // puts 0xFF there, and paletteColor clears it.
    EXPECT_EQ(borrowed.paletteEntry(0), 0x04030201u);
    EXPECT_EQ(borrowed.paletteEntryOpaque(0), 0xFF030201u);
    EXPECT_EQ(borrowed.paletteColor(257), 0x00070605u) << "the index is taken modulo 256";
    EXPECT_EQ(borrowed.paletteEntry(2), 0u) << "beyond the table";
    pf::BYTE three[3];
    borrowed.paletteRgb(1, three);
    EXPECT_EQ(Bytes(three, three + 3), (Bytes{7, 6, 5}));
    borrowed.paletteBgr(1, three);
    EXPECT_EQ(Bytes(three, three + 3), (Bytes{5, 6, 7}));

    // Copies as many entries as both tables hold.
    EXPECT_EQ(grey.copyPalette(borrowed), 2);
    EXPECT_EQ(grey.paletteEntry(1), 0x08070605u);
    // Only entries 0 and 1 were copied, so entry 2 still has its grey from the ramp.
    EXPECT_EQ(grey.paletteColor(2), 0x00020202u);
    // A colour format has no table, so copying in either direction moves 0 entries.
    UxCgSurface colour;
    colour.attach(nullptr, 4, 4, kBgr);
    EXPECT_FALSE(colour.hasPalette(1));
    EXPECT_EQ(colour.copyPalette(borrowed), 0);
    EXPECT_EQ(borrowed.copyPalette(colour), 0);
}

TEST(UxCgSurface, ResetFreesAnOwnedBuffer) {
    UxCgSurface s;
    // kOwnsBuffer hands the heap block to the descriptor, so the test must not free it itself.
    s.attach(FCHeap::malloc(64, 0), 4, 4, kIndexed | UxCgSurface::kOwnsBuffer);
    EXPECT_TRUE(s.ownsBuffer());
    s.reset();  // the leak checker sees the block go
    EXPECT_EQ(s.getBits(), nullptr);
    EXPECT_EQ(s.getFormat(), 0u);
    EXPECT_FALSE(s.hasPalette(1));
}

TEST(UxCgSurface, PngColourTypesAndGrey) {
    const int types[] = {0, 2, 3, 4, 6, 1, 5, 7};
    // Grey (0) and palette (3) pictures both map to one index byte per pixel. Types 1, 5 and 7 are
    // not defined by PNG and give 0.
    const pf::DWORD formats[] = {kIndexed, kBgr, kIndexed, kIndexed | kAlpha, kBgr | kAlpha, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(UxCgSurface::formatFromPngColorType(types[i]), formats[i]) << types[i];
    // The weights 77, 151 and 28 add up to 256, so white stays 255 after the shift by 8.
    EXPECT_EQ(UxCgSurface::grey(255, 255, 255), 255);
    EXPECT_EQ(UxCgSurface::grey(0x1FF, 0x100, 0x200), (77 * 255) >> 8) << "low bytes only";
    // 4630 >> 8 gives 18.
    EXPECT_EQ(UxCgSurface::grey(10, 20, 30), (770 + 3020 + 840) >> 8);
}

TEST(UxCgSurface, ConvertColourOrdersAndAlpha) {
    // 0x8002 into 0xC002: every fourth byte and the plane opaque.
    CgPicture source(3, 2, kBgr | kPadded);
    source.set(0, 0, {1, 2, 3});
    source.set(2, 1, {4, 5, 6});
    CgPicture color(3, 2, kBgr | kAlpha | kPadded);
    // Three one-byte pixels are padded to four, so byte 3 of the plane is the padding checked
    // below.
    CgPicture alpha(3, 2, kIndexed | kPadded);
    UxCgSurface::convert(color.surface, alpha.surface, source.surface);
    EXPECT_EQ(color.at(0, 0), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(color.at(2, 1), (Bytes{4, 5, 6, 255}));
    EXPECT_EQ(alpha.at(1, 1), Bytes{255});
    EXPECT_EQ(alpha.bytes[3], 0xEE) << "padding of the plane untouched";

    // 0xC001 into 0xA002: red and blue exchanged, 0 as fourth byte, the
    // source's alpha into the plane.
    CgPicture rgba(3, 2, kRgb | kAlpha | kPadded);
    rgba.set(0, 0, {10, 20, 30, 40});
    rgba.set(1, 1, {50, 60, 70, 80});
    CgPicture bgr0(3, 2, kBgr | kFiller | kPadded);
    CgPicture plane(3, 2, kIndexed | kPadded);
    UxCgSurface::convert(bgr0.surface, plane.surface, rgba.surface);
    EXPECT_EQ(bgr0.at(0, 0), (Bytes{30, 20, 10, 0}));
    EXPECT_EQ(bgr0.at(1, 1), (Bytes{70, 60, 50, 0}));
    EXPECT_EQ(plane.at(0, 0), Bytes{40});
    EXPECT_EQ(plane.at(1, 1), Bytes{80});

    // Between unpadded and padded rows of an odd width.
    CgPicture tight(3, 2, kRgb);
    tight.set(2, 0, {7, 8, 9});
    CgPicture wide(3, 2, kBgr | kPadded);
    // A descriptor that was never attached stands for no alpha plane.
    UxCgSurface none;
    UxCgSurface::convert(wide.surface, none, tight.surface);
    EXPECT_EQ(wide.at(2, 0), (Bytes{9, 8, 7}));
    // The source rows are 9 bytes long and the destination rows 12; byte 9 is the first padding
    // byte of the bottom row.
    EXPECT_EQ(wide.bytes[9], 0xEE);
}

TEST(UxCgSurface, ConvertIndexedPixels) {
    pf::RGBQUAD table[2] = {{1, 2, 3, 9}, {40, 50, 60, 7}};
    CgPicture indexed(2, 1, kIndexed | kPadded, 2, table);
    // The indexes run against the table order, so a conversion that wrote positions instead of
    // looking up entries would show.
    indexed.set(0, 0, {1});
    indexed.set(1, 0, {0});

    // Into blue-green-red with a filler byte the whole entry is copied.
    CgPicture bgr0(2, 1, kBgr | kFiller | kPadded);
    UxCgSurface none;
    UxCgSurface::convert(bgr0.surface, none, indexed.surface);
    EXPECT_EQ(bgr0.at(0, 0), (Bytes{40, 50, 60, 7}));
    // Into red-green-blue with a filler byte, the fourth byte is 0.
    CgPicture rgb0(2, 1, kRgb | kFiller);
    UxCgSurface::convert(rgb0.surface, none, indexed.surface);
    EXPECT_EQ(rgb0.at(0, 0), (Bytes{60, 50, 40, 0}));
    EXPECT_EQ(rgb0.at(1, 0), (Bytes{3, 2, 1, 0}));

    // Indexes into indexes, with the table copied along.
    CgPicture copy(2, 1, kIndexed);
    UxCgSurface::convert(copy.surface, none, indexed.surface);
    EXPECT_EQ(copy.at(0, 0), Bytes{1});
    // The bytes 40, 50, 60, 7 are 0x28, 0x32, 0x3C, 0x07, lowest first.
    EXPECT_EQ(copy.surface.paletteEntry(1), 0x073C3228u);
    EXPECT_EQ(copy.surface.paletteColor(2), 0x00020202u) << "entries beyond the source's stay";

    // Colour into indexes: grey.
    CgPicture colour(1, 1, kBgr);
    // Stored blue first, so this is red 10, green 20, blue 30, the order in which grey takes them.
    colour.set(0, 0, {30, 20, 10});
    CgPicture grey(1, 1, kIndexed);
    UxCgSurface::convert(grey.surface, none, colour.surface);
    EXPECT_EQ(grey.at(0, 0), Bytes{UxCgSurface::grey(10, 20, 30)});
}

TEST(UxCgSurface, ConvertLeavesTheDestinationAloneWhenItCannot) {
    CgPicture source(2, 2, kBgr);
    source.surface.fill(9);
    UxCgSurface none;
    struct Case {
        const char* name;
        int width;
        pf::DWORD from, to;
    };
    const Case cases[] = {
        {"grey with alpha source", 2, kIndexed | kAlpha, kBgr},
        {"grey with alpha destination", 2, kBgr, kIndexed | kAlpha},
        {"filler and alpha together", 2, kBgr, kBgr | kFiller | kAlpha},
        {"both orders", 2, kBgr, kRgb | kBgr},
        {"other size", 3, kBgr, kBgr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CgPicture from(2, 2, c.from);
        from.surface.fill(9);
        // The destination starts as 0xEE throughout while the source holds 9, so comparing every
        // byte, guard included, reveals even a partial write.
        CgPicture to(c.width, 2, c.to);
        const Bytes before = to.bytes;
        UxCgSurface::convert(to.surface, none, from.surface);
        EXPECT_EQ(to.bytes, before);
    }
    // No source pixels, and a destination that is the source.
    CgPicture to(2, 2, kBgr);
    const Bytes before = to.bytes;
    UxCgSurface::convert(to.surface, none, none);
    EXPECT_EQ(to.bytes, before);
    source.set(0, 0, {1, 2, 3});
    UxCgSurface same;
    // This describes the same memory in the other colour order; converting in place would turn 1,
    // 2, 3 into 3, 2, 1.
    same.attach(source.bytes.data(), 2, 2, kRgb);
    UxCgSurface::convert(same, none, source.surface);
    EXPECT_EQ(source.at(0, 0), (Bytes{1, 2, 3}));

    // Without colour memory only the plane is set, to 255.
    CgPicture plane(2, 2, kIndexed | kPadded);
    CgPicture alphaSource(2, 2, kRgb | kAlpha);
    // The source alpha is 3, so the 255 found below cannot have been copied from it.
    alphaSource.surface.fill(3);
    UxCgSurface::convert(none, plane.surface, alphaSource.surface);
    EXPECT_EQ(plane.at(1, 1), Bytes{255});
    // Two pixels in a row of four bytes leave bytes 2 and 3 as padding.
    EXPECT_EQ(plane.bytes[2], 0xEE);
}

}  // namespace
