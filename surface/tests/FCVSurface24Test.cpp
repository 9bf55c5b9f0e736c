/*
 * Checks the 32-bit surface apart from scaling: how its pixels lie in memory, how it is created,
 * converted from DIBs and copied, and how it draws through GDI. Expected pixels are written as
 * memory words, with blue in the lowest byte, while fill() and getPixel() use COLORREF order with
 * red lowest. Several tests first bring a surface into a known state and then check that a refused
 * or skipped operation leaves the right one behind. The screen test writes to the desktop frame
 * before capturing it.
 */
#include "surface/FCVSurface24.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Diagnostic.h"
#include "platform/windows/Desktop.h"
#include "surface/FCDib.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// A positive biHeight means that the bottom row comes first in memory. Three pixels of 4 bytes
// make a stride of 12, already a multiple of 4. With y = 0 at the top, pixel (2, 0) is word 3 + 2
// = 5.
TEST(FCVSurface24, LayoutIsBottomUpWithoutPadding) {
    FCVSurface24 surface(3, 2);
    const pf::BITMAPINFOHEADER& h = *surface.getHeader();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, pf::BI_RGB);
    EXPECT_EQ(surface.getStride(), 12);

    const auto* memory = reinterpret_cast<const pf::DWORD*>(surface.getBits());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(memory[i], 0u) << "new pixels are black";
    // The top row is the last row in memory.
    EXPECT_EQ(surface.pixelAddress(0, 0), memory + 3);
    EXPECT_EQ(surface.pixelAddress(0, 1), memory);
    EXPECT_EQ(surface.pixelAddress(2, 0), memory + 5);

    // Bytes blue 1, green 2, red 3 read back in COLORREF order.
    std::memcpy(surface.pixelAddress(1, 1), "\x01\x02\x03\x00", 4);
    EXPECT_EQ(*surface.pixelAddress(1, 1), 0x00030201u);
    // The word 0x00030201 has red in bits 16 to 23, while COLORREF wants red in the low byte, so
    // getPixel() swaps red and blue.
    EXPECT_EQ(surface.getPixel(1, 1), 0x00010203u);
}

TEST(FCVSurface24, ConstructionAndCreation) {
    FCVSurface24 standard;
    EXPECT_EQ(standard.getWidth(), 16);
    EXPECT_EQ(standard.getHeight(), 16);
    EXPECT_EQ(standard.alphaMode(), 0);

    FCVSurface24 empty(false);
    EXPECT_FALSE(empty.hasBitmap());
    EXPECT_EQ(empty.getHeader(), nullptr);

    // Re-creating discards the alpha plane; sizes that make no bitmap are
    // refused and leave the surface without one.
    FCVSurface24 surface(4, 4);
    // The plane is made only so that the create() call after it has something to discard.
    surface.createAlpha(7);
    surface.create(2, 5);
    EXPECT_EQ(surface.getAlphaSurface(), nullptr);
    EXPECT_EQ(surface.getWidth(), 2);
    // The first pass starts from the valid 2 × 5 bitmap, so it shows that a refused size also
    // drops the old one. The later passes start without a bitmap and must throw the same way.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 4}, std::pair{4, -4}}) {
        try {
            surface.create(w, h);
            ADD_FAILURE() << w << " x " << h << " was made";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCVSurface24 - create()");
        }
        EXPECT_FALSE(surface.hasBitmap());
        EXPECT_EQ(surface.getHeader(), nullptr);
        EXPECT_EQ(surface.getBitmap(), nullptr);
    }
}

TEST(FCVSurface24, FromDibsOfEachDepth) {
    // No pixels: the red placeholder.
    FCDib none;
    FCVSurface24 placeholder(false);
    // The surface has no bitmap before this call, so its 32 × 32 size comes from the placeholder
    // alone.
    placeholder.createFromDib(none);
    ASSERT_EQ(placeholder.getWidth(), 32);
    ASSERT_EQ(placeholder.getHeight(), 32);
    for (pf::DWORD p : words(placeholder)) ASSERT_EQ(p, 0x00FF0000u);

    // 8 bits through the colour table; an index the table does not hold
    // reads as black.
    FCDib indexed;
    indexed.create(3, 2, 8);
    // Limits the table to two entries, which puts index 200 outside it. RGBQUAD is stored blue,
    // green, red, reserved, so {10, 20, 30, 99} becomes 0x1E140A and the 99 is dropped.
    indexed.getHeader()->biClrUsed = 2;
    indexed.colorTable()[0] = pf::RGBQUAD{10, 20, 30, 99};
    indexed.colorTable()[1] = pf::RGBQUAD{40, 50, 60, 99};
    const pf::BYTE indices[2][3] = {{0, 1, 200}, {1, 0, 1}};
    for (int y = 0; y < 2; ++y) std::memcpy(indexed.pixelAddress(0, y), indices[y], 3);
    FCVSurface24 fromIndexed(false);
    fromIndexed.createFromDib(indexed);
    EXPECT_EQ(words(fromIndexed), (std::vector<pf::DWORD>{0x1E140A, 0x3C3228, 0, 0x3C3228, 0x1E140A, 0x3C3228}));
    // 3 × 2 pixels of 4 bytes are 24.
    EXPECT_EQ(fromIndexed.getHeader()->biSizeImage, 24u);

    // 24 bits, rows padded to 4 bytes, stored top-down: the fourth byte
    // becomes 0.
    FCDib rgb;
    // The negative height makes the DIB top-down. A row holds 9 bytes of pixels and 3 of padding,
    // so a conversion that ignored the padding would read the second row from the wrong place.
    rgb.create(3, -2, 24);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            pf::BYTE* p = rgb.pixelAddress(x, y);
            p[0] = static_cast<pf::BYTE>(x);
            p[1] = static_cast<pf::BYTE>(y);
            p[2] = 0xEE;
        }
    }
    FCVSurface24 fromRgb(false);
    fromRgb.createFromDib(rgb);
    // The source's height is −2. The surface must flip the row order rather than take over the
    // sign, and the words below check that no row changed places.
    ASSERT_EQ(fromRgb.getHeightSigned(), 2) << "always stored bottom-up";
    EXPECT_EQ(words(fromRgb), (std::vector<pf::DWORD>{0xEE0000, 0xEE0001, 0xEE0002, 0xEE0100, 0xEE0101, 0xEE0102}));

    // 32 bits are copied whole, the fourth byte included.
    FCDib whole;
    whole.create(2, 1, 32);
    // On a little-endian machine the bytes 01 02 03 A4 read back as 0xA4030201.
    std::memcpy(whole.getBits(), "\x01\x02\x03\xA4\x05\x06\x07\xB8", 8);
    FCVSurface24 fromWhole(false);
    fromWhole.createFromDib(whole);
    EXPECT_EQ(words(fromWhole), (std::vector<pf::DWORD>{0xA4030201, 0xB8070605}));

    // Other depths leave the surface as it was.
    FCDib other;
    other.create(4, 4, 16);
    // fromWhole still holds the 2 × 1 picture from the step above, which makes it visible that a
    // 16-bit DIB is ignored.
    fromWhole.createFromDib(other);
    EXPECT_EQ(fromWhole.getWidth(), 2);
    EXPECT_EQ(words(fromWhole)[0], 0xA4030201u);
}

TEST(FCVSurface24, DrawDibKeepsTheSize) {
    FCVSurface24 surface(3, 3);
    // fill() takes a COLORREF, so 0x00112233 means red 0x33 and is stored as the word 0x332211.
    surface.fill(0x00112233);
    FCDib dib;
    dib.create(2, 4, 8);  // grey ramp: index i is (i, i, i)
    for (int y = 0; y < 4; ++y) std::memset(dib.pixelAddress(0, y), 0x40 + y, 2);
    // The DIB is narrower and taller than the surface. Column 2 is not covered and keeps the fill,
    // and the fourth DIB row is cut off. Pixel (1, 2) comes from row 2, which holds index 0x42.
    surface.drawDib(dib);
    EXPECT_EQ(surface.getWidth(), 3);
    EXPECT_EQ(surface.getHeight(), 3);
    EXPECT_EQ(*surface.pixelAddress(1, 2), 0x424242u);
    EXPECT_EQ(*surface.pixelAddress(2, 0), 0x332211u) << "outside the DIB";

    FCDib fourBits;
    fourBits.create(2, 2, 4);
    // A 4-bit DIB is skipped, so pixel (0, 0) keeps the 0x40 grey drawn before.
    surface.drawDib(fourBits);
    EXPECT_EQ(*surface.pixelAddress(0, 0), 0x404040u);
}

TEST(FCVSurface24, CopiesTakeTheAlphaPlaneOnlyWhenEnabled) {
    FCVSurface24 source(3, 2);
    // The 0xAB in the fourth byte shows that copies take whole words, not just the colours.
    paint24(source, [](int x, int y) { return 0xAB000000 | marker(x, y); });
    paintAlpha(source, [](int x, int y) { return 10 * x + y; });

    FCVSurface24 copy(source);
    EXPECT_EQ(words(copy), words(source));
    ASSERT_NE(copy.getAlphaSurface(), nullptr);
    EXPECT_EQ(alphaBytes(copy), alphaBytes(source));

    // The plane still exists but is switched off. The assignment must then leave it out while
    // still taking over the 3 × 2 size.
    source.setFlags(FCVSurface24::kAlphaOff);
    FCVSurface24 withoutAlpha(5, 5);
    withoutAlpha = source;
    EXPECT_EQ(withoutAlpha.getWidth(), 3);
    EXPECT_EQ(withoutAlpha.getAlphaSurface(), nullptr);

    FCVSurface24& same = copy;
    // An assignment that released the target before reading the source would lose the picture
    // here, because both are the same object.
    copy = same;  // a copy of itself changes nothing
    EXPECT_EQ(words(copy), words(source));

    FCVSurface24 empty(false);
    // Assigning from a surface without a bitmap must drop the picture already held.
    copy = empty;
    EXPECT_FALSE(copy.hasBitmap());
}

// getDC() and releaseDC() count levels, and the context stays open until the last level is closed.
// The reference from the first call is used throughout, even after release().
TEST(FCVSurface24, DeviceContextNests) {
    FCVSurface24 surface(2, 2);
    FCDeviceContext& dc = surface.getDC();
    EXPECT_TRUE(dc.hasDC());
    surface.getDC();
    surface.releaseDC();
    EXPECT_TRUE(dc.hasDC()) << "one level still open";
    EXPECT_EQ(surface.getDCNesting(), 1);
    surface.releaseDC();
    EXPECT_FALSE(dc.hasDC());
    // One call too many: the count must stay at 0, because a negative count would upset the next
    // getDC().
    surface.releaseDC();
    EXPECT_EQ(surface.getDCNesting(), 0);

    // release ends every open level.
    surface.getDC();
    surface.getDC();
    surface.release();
    EXPECT_EQ(surface.getDCNesting(), 0);
    EXPECT_FALSE(dc.hasDC());
}

TEST(FCVSurface24, DrawsThroughGdi) {
    FCVSurface24 surface(3, 2);
    paint24(surface, [](int x, int y) { return marker(x, y); });

    Target32 target(6, 4, 0x00ABCDEF);
    // Draws a 2 × 1 block from source (1, 1) to target (2, 1). The pixel to its right and the one
    // below keep the background, so the block is not drawn too large.
    surface.draw(target.dc(), 2, 1, 2, 1, 1, 1);
    EXPECT_EQ(target.pixel(2, 1), marker(1, 1));
    EXPECT_EQ(target.pixel(3, 1), marker(2, 1));
    EXPECT_EQ(target.pixel(4, 1), 0x00ABCDEFu);
    EXPECT_EQ(target.pixel(2, 2), 0x00ABCDEFu);

    Target32 whole(4, 3);
    surface.draw(whole.dc());
    EXPECT_EQ(whole.pixel(2, 1), marker(2, 1));
    // The rectangle supplies the position and the size 2 × 1, while the source starts at (0, 0)
    // again. Pixel (1, 1), which held marker(1, 1) after the full draw, now shows marker(0, 0).
    surface.draw(whole.dc(), FCRect(1, 1, 3, 2));
    EXPECT_EQ(whole.pixel(1, 1), marker(0, 0));
    EXPECT_EQ(whole.pixel(2, 1), marker(1, 0));
    EXPECT_EQ(whole.pixel(3, 1), 0u) << "the rectangle's width";
}

TEST(FCVSurface24, DrawTiledRepeatsWholeTiles) {
    FCVSurface24 tile(2, 2);
    paint24(tile, [](int x, int y) { return marker(x, y); });
    Target32 target(8, 5, 0x00123456);
    tile.drawTiled(target.dc(), FCRect(1, 1, 6, 4));
    // Columns ceil(5 / 2) = 3 and rows ceil(3 / 2) = 2, whole tiles: the
    // last column reaches x = 6, outside the rectangle.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Three columns of width 2 cover x = 1 to 6 and two rows cover y = 1 to 4, past the
            // rectangle's exclusive edges 6 and 4. Pixels beyond that must keep the background.
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            const pf::DWORD expected = inside ? marker((x - 1) % 2, (y - 1) % 2) : 0x00123456;
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(FCVSurface24, CapturesTheScreen) {
    const pf::FrameTarget screen = pf::desktopFrame();
    // Puts known pixels into the top-left corner of the desktop frame. Rows are located through
    // the frame's pitch, which need not match the width of three pixels used here.
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<pf::DWORD*>(screen.pixels + y * screen.pitch);
        for (int x = 0; x < 3; ++x) row[x] = marker(x, y);
    }
    FCVSurface24 surface(3, 2);
    surface.capture(nullptr, true);
    for (int y = 0; y < 2; ++y) {
        // Only the three colour bytes are compared; the fourth is masked out.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(*surface.pixelAddress(x, y) & 0xFFFFFF, marker(x, y));
    }
}

}  // namespace
