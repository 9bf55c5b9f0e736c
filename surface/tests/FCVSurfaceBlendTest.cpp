#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// The pixel word of a grey.
constexpr pf::DWORD grey(int g) { return static_cast<pf::DWORD>(g * 0x010101); }

// A one-index source (index 1 of colour grey s) over a destination of grey d,
// one pixel each, with the alpha byte a when a plane is asked for.
struct OnePixel {
    FCVSurface source{1, 1, 1};
    FCVSurface24 destination{1, 1};

    OnePixel(int s, int d) {
        source.setPaletteEntry(1, s, s, s);
        *destination.pixelAddress(0, 0) = grey(d);
    }
    void plane(int a, bool values) {
        source.createAlpha(FCVSurface::kNoKey, values, a);
    }
    pf::DWORD result() const { return *destination.pixelAddress(0, 0); }
};

// The blend equations on single channels, with hand-worked values: levels
// of 0..16 and alpha values of 0..255, each capped by the blend level.
TEST(FCVSurfaceBlend, AlphaArithmetic) {
    struct Case {
        bool values;
        int a, level, s, d, expected;
    };
    const Case cases[] = {
        {false, 8, 16, 255, 0, 127},   // 255 × 8 >> 4
        {false, 16, 16, 255, 0, 255},  // copies
        {false, 0, 16, 255, 0, 0},     // left
        {false, 20, 16, 255, 0, 255},  // levels above 16 count as 16
        {false, 200, 16, 0, 255, 0},
        {false, 12, 8, 255, 0, 127},   // min(a, t) = 8
        {false, 3, 8, 160, 0, 30},     // min(a, t) = 3
        {true, 255, 16, 255, 0, 255},  // an opaque value draws opaque
        {true, 255, 16, 0, 255, 0},
        {true, 128, 16, 255, 0, 128},  // 255 × 129 >> 8
        {true, 1, 16, 255, 0, 1},
        {true, 0, 16, 255, 100, 100},
        {true, 200, 4, 255, 0, 64},    // min(a, 16 t) = 64: 255 × 65 >> 8
        {true, 30, 4, 255, 0, 30},     // min(a, 16 t) = 30
    };
    for (const Case& c : cases) {
        OnePixel p(c.s, c.d);
        p.plane(c.a, c.values);
        p.source.blend(p.destination, 0, 0, 0, 0, 1, 1, c.level, FCVSurface::kNoKey);
        EXPECT_EQ(p.result(), grey(c.expected)) << "values " << c.values << " a " << c.a << " level " << c.level;
    }
}

// A wide block walks four pixels at a time and then the rest: every pixel,
// whatever its place in the row, follows the formula on all four bytes.
TEST(FCVSurfaceBlend, WideRowsFollowTheFormulaEverywhere) {
    constexpr int kW = 23, kH = 3;
    FCVSurface source(kW, kH, -1);
    paint(source, [](int x, int y) { return (x * 37 + y * 11) & 0xFF; });
    for (int i = 0; i < 256; ++i) {
        source.getColorTable()[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i),
                                                static_cast<pf::BYTE>(i * 7), static_cast<pf::BYTE>(i / 3)};
    }
    source.createAlpha(FCVSurface::kNoKey, true, 0);
    paint(*source.getAlphaSurface(), [](int x, int y) { return (x * 29 + y * 83) & 0xFF; });
    const auto background = [](int x, int y) { return 0x01000000u * (x * 5 + y) + 0x00010203u * (x + 17 * y); };
    const auto expected = [&](int x, int y, int v) {
        const pf::RGBQUAD& e = source.getColorTable()[source.getPixel(x, y)];
        const int s[4] = {e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved};
        const pf::DWORD d = background(x, y);
        pf::DWORD out = 0;
        for (int k = 0; k < 4; ++k) {
            const int db = static_cast<int>((d >> (8 * k)) & 0xFF);
            const int mixed = v == 0 ? db : (s[k] * (v + 1) + db * (255 - v)) >> 8;
            out |= static_cast<pf::DWORD>(mixed) << (8 * k);
        }
        return out;
    };
    for (int level : {16, 5}) {
        FCVSurface24 destination(kW + 2, kH);
        paint24(destination, [&](int x, int y) { return x >= 2 ? background(x - 2, y) : 0u; });
        source.blend(destination, 2, 0, 0, 0, kW, kH, level, FCVSurface::kNoKey);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int v = std::min<int>(source.getAlphaSurface()->getPixel(x, y), 16 * level);
                ASSERT_EQ(destination.pixelAddress(x + 2, y)[0], expected(x, y, v)) << x << "," << y << " " << level;
            }
        }
    }
}

TEST(FCVSurfaceBlend, LevelsWithoutAlpha) {
    struct Case {
        int level, s, d;
        pf::DWORD expected;
    };
    const Case cases[] = {
        {4, 200, 100, grey(125)},  // (200 × 4 + 100 × 12) >> 4
        {8, 255, 0, grey(127)},
        {15, 0, 255, grey(15)},    // 255 × 1 >> 4
        {16, 7, 99, grey(7)},
        {20, 7, 99, grey(7)},      // clamped to 16
        {0, 7, 99, grey(99)},
        {-3, 7, 99, grey(99)},     // clamped to 0
    };
    for (const Case& c : cases) {
        OnePixel p(c.s, c.d);
        p.source.blend(p.destination, 0, 0, 0, 0, 1, 1, c.level, FCVSurface::kNoKey);
        EXPECT_EQ(p.result(), c.expected) << c.level;
    }
}

TEST(FCVSurfaceBlend, FullWeightCopiesTheWholeEntry) {
    // The fourth byte follows the same arithmetic as the colours, so a pixel
    // drawn at full weight is its colour-table entry.
    FCVSurface source(2, 1, 1);
    source.getColorTable()[1] = pf::RGBQUAD{10, 20, 30, 0x40};
    FCVSurface24 destination(2, 1);
    paint24(destination, [](int, int) { return 0xFF000000u; });
    source.createAlpha(FCVSurface::kNoKey, true, 255);
    source.blend(destination, 0, 0, 0, 0, 2, 1, 16, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>(2, 0x401E140Au)));
    source.deleteAlpha();
    paint24(destination, [](int, int) { return 0u; });
    source.blend(destination, 0, 0, 0, 0, 2, 1, 8, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>(2, 0x200F0A05u)));
}

TEST(FCVSurfaceBlend, KeysOnLevelBlendsAndBlits) {
    FCVSurface source(4, 1, -1);
    paint(source, [](int x, int) { return x == 0 || x == 2 ? 7 : 1; });
    source.setPaletteEntry(7, 255, 255, 255);
    source.setPaletteEntry(1, 100, 100, 100);
    const auto run = [&](auto draw) {
        FCVSurface24 destination(4, 1);
        draw(destination);
        return words(destination);
    };
    // −1: the top-left index (7) is skipped.
    EXPECT_EQ(run([&](FCVSurface24& d) { source.blend(d, 0, 0, 0, 0, 4, 1, 8, -1); }),
              (std::vector<pf::DWORD>{0, grey(50), 0, grey(50)}));
    EXPECT_EQ(run([&](FCVSurface24& d) { source.blt(d, 0, 0, 0, 0, 4, 1, -1); }),
              (std::vector<pf::DWORD>{0, grey(100), 0, grey(100)}));
    // A 32-bit destination compares the whole key: 263 matches nothing.
    EXPECT_EQ(run([&](FCVSurface24& d) { source.blt(d, 0, 0, 0, 0, 4, 1, 263); }),
              (std::vector<pf::DWORD>{grey(255), grey(100), grey(255), grey(100)}));
    // With an enabled alpha plane the key is not applied.
    source.createAlpha(FCVSurface::kNoKey, true, 255);
    EXPECT_EQ(run([&](FCVSurface24& d) { source.blt(d, 0, 0, 0, 0, 4, 1, 7); }),
              (std::vector<pf::DWORD>{grey(255), grey(100), grey(255), grey(100)}));
    EXPECT_EQ(run([&](FCVSurface24& d) { source.blend(d, 0, 0, 0, 0, 4, 1, 8, 7); }),
              (std::vector<pf::DWORD>{grey(128), grey(50), grey(128), grey(50)}));
}

TEST(FCVSurfaceBlend, OpaqueBlitIgnoresAlphaForTheCall) {
    FCVSurface source(2, 1, 1);
    source.setPaletteEntry(1, 200, 200, 200);
    source.createAlpha(FCVSurface::kNoKey, true, 0);
    FCVSurface24 destination(2, 1);
    source.blt(destination, 0, 0, 0, 0, 2, 1, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>(2, 0)));
    source.bltOpaque(destination, 0, 0, 0, 0, 2, 1, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>(2, grey(200))));
    EXPECT_EQ(source.getFlags() & FCVSurface::kIgnoreAlpha, 0u);
}

TEST(FCVSurfaceBlend, NibbleTranslucency) {
    // Indices of 128 and more take the level; lower ones (c mod 16) + 1,
    // at most the level. Key pixels are skipped.
    FCVSurface source(5, 1, -1);
    const int index[] = {3, 15, 200, 0x22, 9};
    paint(source, [&](int x, int) { return index[x]; });
    for (int i : index) source.setPaletteEntry(i, 160, 160, 160);
    source.setDrawMode(FCVSurface::kDrawNibble);
    FCVSurface24 destination(5, 1);
    source.blend(destination, 0, 0, 0, 0, 5, 1, 16, 9);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{grey(40), grey(160), grey(160), grey(30), 0}));
    paint24(destination, [](int, int) { return 0u; });
    source.blend(destination, 0, 0, 0, 0, 5, 1, 2, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>(5, grey(20))));
}

TEST(FCVSurfaceBlend, IndexAsOpacity) {
    // k = (t × c) >> 4; each colour byte d + (s − d) × k / 256 truncated
    // towards zero; the fourth byte is left; index 0 draws nothing.
    FCVSurface source(3, 1, -1);
    paint(source, [](int x, int) { return x == 0 ? 0 : 128; });
    source.setPaletteEntry(0, 255, 255, 255);
    source.getColorTable()[128] = pf::RGBQUAD{0, 255, 10, 0};
    source.setDrawMode(FCVSurface::kDrawIndexOpacity);
    FCVSurface24 destination(3, 1);
    paint24(destination, [](int, int) { return 0xAB0000FFu; });
    source.blend(destination, 0, 0, 0, 0, 3, 1, 16, FCVSurface::kNoKey);
    // blue 255 + (0 − 255) × 128 / 256 = 128; green 0 + 255 × 128 / 256 = 127;
    // red 0 + 10 × 128 / 256 = 5.
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0xAB0000FFu, 0xAB057F80u, 0xAB057F80u}));
    // At level 8, k = 64: blue 255 − 63 (−63.75 truncated), green 63, red 2.
    paint24(destination, [](int, int) { return 0xAB0000FFu; });
    source.blt(destination, 0, 0, 0, 0, 3, 1, FCVSurface::kNoKey);  // the blit is level 16
    EXPECT_EQ(destination.pixelAddress(1, 0)[0], 0xAB057F80u);
    paint24(destination, [](int, int) { return 0xAB0000FFu; });
    source.blend(destination, 0, 0, 0, 0, 3, 1, 8, FCVSurface::kNoKey);
    EXPECT_EQ(destination.pixelAddress(1, 0)[0], 0xAB023FC0u);
}

TEST(FCVSurfaceBlend, AdditiveDrawing) {
    FCVSurface source(1, 2, -1);
    paint(source, [](int, int y) { return y; });
    source.setPaletteEntry(0, 200, 100, 0);
    source.setPaletteEntry(1, 20, 10, 0);
    source.setAlphaFlags(FCVSurface::kAlphaAdditive);
    FCVSurface24 destination(1, 2);
    paint24(destination, [](int, int) { return 0x00646464u; });
    source.blend(destination, 0, 0, 0, 0, 1, 2, 16, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x00FFC864u, 0x00786E64u}));
    // Level 8 adds (s × 8) >> 4.
    paint24(destination, [](int, int) { return 0x00646464u; });
    source.blend(destination, 0, 0, 0, 0, 1, 2, 8, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x00C89664u, 0x006E6964u}));
    // Reverse rows: the block lands upside down.
    source.setOption(1, true);
    paint24(destination, [](int, int) { return 0u; });
    source.blt(destination, 0, 0, 0, 0, 1, 2, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x00140A00u, 0x00C86400u}));
    // An enabled alpha plane draws through it instead.
    source.createAlpha(FCVSurface::kNoKey, true, 255);
    paint24(destination, [](int, int) { return 0x00646464u; });
    source.blend(destination, 0, 0, 0, 0, 1, 2, 8, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x00C86400u, 0x00140A00u}));
}

// Additive rows walk four pixels at a time and then the rest: in blocks of
// odd widths, at unaligned columns and clipped at either edge, every pixel
// adds its colour by the formula on all four bytes, with and without a
// mask, and the pixels outside the block stay as they were.
TEST(FCVSurfaceBlend, WideAdditiveRowsFollowTheFormulaEverywhere) {
    constexpr int kW = 31, kH = 3;
    std::mt19937 random(17);
    FCVSurface source(kW, kH, -1);
    paint(source, [&](int, int) { return random() & 0xFF; });
    for (int i = 0; i < 256; ++i) {
        const pf::DWORD c = random();
        source.getColorTable()[i] = pf::RGBQUAD{static_cast<pf::BYTE>(c), static_cast<pf::BYTE>(c >> 8),
                                                static_cast<pf::BYTE>(c >> 16), static_cast<pf::BYTE>(c >> 24)};
    }
    source.setAlphaFlags(FCVSurface::kAlphaAdditive);
    // Clear, full and everything between.
    FCVSurface mask(kW, kH, -1);
    paint(mask, [&](int, int) {
        const unsigned pick = random() % 4;
        return pick == 0 ? 0u : pick == 1 ? 255u : random() & 0xFF;
    });
    std::vector<pf::DWORD> background(static_cast<std::size_t>(kW) * kH);
    for (pf::DWORD& d : background) d = random();
    const auto backgroundAt = [&](int x, int y) { return background[static_cast<std::size_t>(y) * kW + x]; };

    struct Block {
        int dx, sx, w;
    };
    // Odd widths around the group of four, unaligned starts, and blocks
    // clipped at the left and at the right edge.
    const Block blocks[] = {{0, 0, 1}, {3, 1, 3}, {5, 2, 5},  {1, 4, 17},  {7, 0, 23},
                            {2, 3, 28}, {-4, 0, 9}, {26, 0, 9}, {-1, 0, 33}};
    for (bool masked : {false, true}) {
        for (int level : {16, 5}) {
            for (const Block& b : blocks) {
                FCVSurface24 destination(kW, kH);
                paint24(destination, backgroundAt);
                if (masked) {
                    source.maskBlend(destination, &mask, b.dx, 0, b.sx, 0, b.w, kH, level, FCVSurface::kNoKey);
                } else {
                    source.blend(destination, b.dx, 0, b.sx, 0, b.w, kH, level, FCVSurface::kNoKey);
                }
                for (int y = 0; y < kH; ++y) {
                    for (int x = 0; x < kW; ++x) {
                        const int sx = x - b.dx + b.sx;
                        const bool inside = x >= b.dx && x < b.dx + b.w && sx >= 0 && sx < kW;
                        pf::DWORD expected = backgroundAt(x, y);
                        if (inside) {
                            const pf::RGBQUAD& e = source.getColorTable()[source.getPixel(sx, y)];
                            const int s[4] = {e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved};
                            const int m = masked ? mask.getPixel(x, y) : 255;
                            const int k = (level * (m + 1)) >> 4;
                            const pf::DWORD d = expected;
                            expected = 0;
                            for (int c = 0; c < 4; ++c) {
                                const int sum = static_cast<int>((d >> (8 * c)) & 0xFF) + ((s[c] * k) >> 8);
                                expected |= static_cast<pf::DWORD>(std::min(sum, 255)) << (8 * c);
                            }
                        }
                        ASSERT_EQ(destination.pixelAddress(x, y)[0], expected)
                            << x << "," << y << " block " << b.dx << " " << b.sx << " " << b.w << " level "
                            << level << " masked " << masked;
                    }
                }
            }
        }
    }
}

TEST(FCVSurfaceBlend, ClippingAndBlocksOutsideDrawNothing) {
    FCVSurface source(4, 4, -1);
    paint(source, [](int x, int y) { return y * 4 + x; });
    FCVSurface24 destination(4, 4);
    paint24(destination, [](int, int) { return 0x00FFFFFFu; });
    source.blend(destination, -3, 2, 1, 0, 4, 4, 16, FCVSurface::kNoKey);
    // Starts at destination (0, 2) from source (4, 0)... which is outside:
    // the source column 4 does not exist, so nothing is drawn.
    EXPECT_EQ(words(destination), std::vector<pf::DWORD>(16, 0x00FFFFFFu));
    source.blend(destination, -2, 2, 1, 0, 4, 4, 16, FCVSurface::kNoKey);
    // Source columns 3.. at destination column 0, rows 0..1 at rows 2..3.
    EXPECT_EQ(destination.pixelAddress(0, 2)[0], grey(3));
    EXPECT_EQ(destination.pixelAddress(0, 3)[0], grey(7));
    EXPECT_EQ(destination.pixelAddress(1, 2)[0], 0x00FFFFFFu);
    source.blend(destination, 4, 0, 0, 0, 4, 4, 16, FCVSurface::kNoKey);
    FCVSurface empty{FCVSurface::NoBitmap{}};
    empty.blend(destination, 0, 0, 0, 0, 4, 4, 16, FCVSurface::kNoKey);
    EXPECT_EQ(destination.pixelAddress(3, 0)[0], 0x00FFFFFFu);
}

// ---- Mask blends ----

struct MaskCase {
    const char* name;
    bool alpha, values, additive;
    int a, m, level, s, d;
    pf::DWORD expected;
};

TEST(FCVSurfaceMaskBlend, Arithmetic) {
    const MaskCase cases[] = {
        // No plane: W = (m × t) >> 4, mixed as an alpha value.
        {"plain m 255", false, false, false, 0, 255, 16, 255, 0, grey(255)},
        {"plain m 128", false, false, false, 0, 128, 16, 255, 0, grey(128)},
        {"plain m 255 t 8", false, false, false, 0, 255, 8, 255, 0, grey(127)},  // W 127
        {"plain m 0", false, false, false, 0, 0, 16, 255, 9, grey(9)},
        {"plain m 15 t 1", false, false, false, 0, 15, 1, 255, 9, grey(9)},     // W 0
        // Values plane: W = (16 t × a × (m + 1)) >> 16.
        {"values full", true, true, false, 255, 255, 16, 255, 0, grey(255)},
        {"values a 200 m 127", true, true, false, 200, 127, 16, 255, 0, grey(100)},  // W 100
        {"values a 200 m 255 t 8", true, true, false, 200, 255, 8, 255, 0, grey(100)},
        {"values m 0", true, true, false, 255, 0, 16, 255, 9, grey(9)},
        // Levels plane: W = (t × a × (m + 1)) >> 12.
        {"levels full", true, false, false, 16, 255, 16, 255, 0, grey(255)},
        {"levels a 16 m 127", true, false, false, 16, 127, 16, 255, 0, grey(127)},  // W 8
        {"levels a 30 m 255 t 8", true, false, false, 30, 255, 8, 255, 0, grey(127)},  // a as 16, W 8
        // Additive: adds (s × ((t × (m + 1)) >> 4)) >> 8.
        {"add m 255", false, false, true, 0, 255, 16, 200, 100, grey(255)},
        {"add m 127", false, false, true, 0, 127, 16, 100, 10, grey(60)},
        {"add m 0", false, false, true, 0, 0, 16, 200, 10, grey(10)},
    };
    for (const MaskCase& c : cases) {
        OnePixel p(c.s, c.d);
        if (c.alpha) p.plane(c.a, c.values);
        if (c.additive) p.source.setAlphaFlags(p.source.getAlphaFlags() | FCVSurface::kAlphaAdditive);
        FCVSurface mask(1, 1, c.m);
        p.source.maskBlend(p.destination, &mask, 0, 0, 0, 0, 1, 1, c.level, FCVSurface::kNoKey);
        EXPECT_EQ(p.result(), c.expected) << c.name;
    }
}

TEST(FCVSurfaceMaskBlend, MaskPositionsAndKeys) {
    FCVSurface source(3, 1, -1);
    paint(source, [](int x, int) { return x + 1; });
    FCVSurface mask(4, 2, 0);
    *mask.pixelAddress(2, 0) = 255;  // lies under destination column 2
    *mask.pixelAddress(0, 1) = 255;
    FCVSurface24 destination(4, 1);
    // Read at the destination position: source column 1 lands on column 2.
    source.maskBlend(destination, &mask, 1, 0, 0, 0, 3, 1, 16, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0, 0, grey(2), 0}));
    // From (0, 1) of the mask for the clipped block's first pixel.
    paint24(destination, [](int, int) { return 0u; });
    source.maskBlendAt(destination, -1, 0, 0, 0, 3, 1, &mask, 0, 1, 16, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{grey(2), 0, 0, 0}));
    // Where the mask does not reach nothing is drawn.
    FCVSurface full(1, 1, 255);
    paint24(destination, [](int, int) { return 0u; });
    source.maskBlend(destination, &full, 0, 0, 0, 0, 3, 1, 16, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{grey(1), 0, 0, 0}));
    // A key pixel is left; −1 is the top-left index.
    FCVSurface wide(4, 1, 255);
    paint24(destination, [](int, int) { return 0u; });
    source.maskBlend(destination, &wide, 0, 0, 0, 0, 3, 1, 16, -1);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0, grey(2), grey(3), 0}));
    // Without a mask: the blend, keyed when a key is given.
    paint24(destination, [](int, int) { return 0u; });
    source.maskBlend(destination, nullptr, 0, 0, 0, 0, 3, 1, 16, 2);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{grey(1), 0, grey(3), 0}));
    // Level 0 draws nothing.
    paint24(destination, [](int, int) { return 0u; });
    source.maskBlend(destination, &wide, 0, 0, 0, 0, 3, 1, 0, FCVSurface::kNoKey);
    EXPECT_EQ(words(destination), std::vector<pf::DWORD>(4, 0));
}

TEST(FCVSurfaceSwitchBlend, SwitchChoosesFullAlphaOrLevel) {
    struct Case {
        bool values;
        int a, q, m, level, expected;  // m < 0: no mask
    };
    const Case cases[] = {
        {true, 200, 1, -1, 8, 200},   // switch on: the plane's alpha, 255 × 201 >> 8
        {true, 200, 0, -1, 8, 100},   // (16 t × a) >> 8 = 100
        {true, 200, 0, -1, 16, 200},  // level 16: the full alpha
        {true, 200, 1, 127, 8, 100},  // e = 128 × 200: W = e >> 8 = 100
        {true, 200, 0, 127, 8, 50},   // (e × 16 t) >> 16
        {false, 12, 1, -1, 4, 191},   // levels: W = a, 255 × 12 >> 4
        {false, 12, 0, -1, 4, 47},    // W = (t × a) >> 4 = 3
        {false, 16, 0, 127, 8, 63},   // W = (e × t) >> 12 = 4
    };
    for (const Case& c : cases) {
        OnePixel p(255, 0);
        p.plane(c.a, c.values);
        FCVSurface switches(1, 1, c.q);
        FCVSurface mask(1, 1, c.m < 0 ? 0 : c.m);
        p.source.switchBlend(p.destination, switches, c.m < 0 ? nullptr : &mask, 0, 0, 0, 0, 1, 1, c.level);
        EXPECT_EQ(p.result(), grey(c.expected)) << c.values << " a " << c.a << " q " << c.q << " m " << c.m;
    }
}

TEST(FCVSurfaceSwitchBlend, WithoutAlphaItIsTheBlend) {
    OnePixel p(255, 0);
    FCVSurface switches(1, 1, 1);
    p.source.switchBlend(p.destination, switches, nullptr, 0, 0, 0, 0, 1, 1, 8);
    EXPECT_EQ(p.result(), grey(127));
    FCVSurface mask(1, 1, 128);
    *p.destination.pixelAddress(0, 0) = 0;
    p.source.switchBlend(p.destination, switches, &mask, 0, 0, 0, 0, 1, 1, 16);
    EXPECT_EQ(p.result(), grey(128));
}

// ---- The 8-bit screen door ----

// Draws index 1 over a destination of 0 and returns the drawn cells, a
// row of "#" and "." per destination row, rows joined with spaces.
std::string stipple(int level, int w, int h, int key = FCVSurface::kNoKey, int sourceIndex = 1) {
    FCVSurface source(w, h, sourceIndex);
    FCVSurface destination(w, h, 0);
    source.blend(destination, 0, 0, 0, 0, w, h, level, key);
    std::string out;
    for (int y = 0; y < h; ++y) {
        if (y > 0) out += ' ';
        for (int x = 0; x < w; ++x) out += destination.getPixel(x, y) != 0 ? '#' : '.';
    }
    return out;
}

TEST(FCVSurfaceStipple, FifteenPatterns) {
    const char* const patterns[15] = {
        "#... .... .... ....", "#... .... ..#. ....", "#.#. .... ..#. ....", "#.#. .... #.#. ....",
        "#.#. .#.. #.#. ....", "#.#. .#.. #.#. ...#", "#.#. .#.# #.#. .#..", "#.#. .#.# #.#. .#.#",
        "#.## .#.# #.#. .#.#", "#.## .#.# ###. .#.#", "#.## .#.# #### .#.#", "#### .#.# #### .#.#",
        "#### .### #### .#.#", "#### .### #### ##.#", "#### #### #### ##.#"};
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(stipple(n - 16, 4, 4), patterns[n - 1]) << n;
    EXPECT_EQ(stipple(-16, 4, 4), ".... .... .... ....");
    // Anchored at the block's first pixel and repeated every 4 cells.
    EXPECT_EQ(stipple(-8, 6, 5), "#.#.#. .#.#.# #.#.#. .#.#.# #.#.#.");
}

TEST(FCVSurfaceStipple, ScreenDoorCounterRunsAcrossRows) {
    EXPECT_EQ(stipple(0, 3, 2), "### ###");
    EXPECT_EQ(stipple(1, 3, 2), "### ###");
    EXPECT_EQ(stipple(2, 3, 2), ".#. #.#");  // the second row starts with a drawn pixel
    EXPECT_EQ(stipple(3, 4, 3), "..#. .#.. #..#");
    EXPECT_EQ(stipple(100, 3, 2), "... ...");
}

TEST(FCVSurfaceStipple, KeysAndClipping) {
    // Key pixels are not drawn (low byte compared: 257 is 1).
    EXPECT_EQ(stipple(0, 2, 1, 257), "..");
    EXPECT_EQ(stipple(-1, 2, 1, -1), "..");
    EXPECT_EQ(stipple(0, 2, 1, 2), "##");
    FCVSurface source(4, 4, 1);
    FCVSurface destination(2, 2, 0);
    source.blend(destination, -1, 1, 0, 0, 4, 4, -8, FCVSurface::kNoKey);
    // Block (1, 0) of the source at (0, 1), one row: the pattern's row 0.
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 0, 1, 0}));
}

TEST(FCVSurfaceBlur, ThreeByThreeWithTheCentreTwice) {
    FCVSurface source(4, 3, 0);
    *source.pixelAddress(1, 1) = 50;
    *source.pixelAddress(2, 1) = 100;
    std::vector<pf::DWORD> out(4 * 3, 0xEE000000u);
    // Top-down destination rows of 4 pixels.
    source.blurKeyed(out.data(), 16, source.pixelAddress(0, 0), -source.getStride(), 4, 3, FCVSurface::kNoKey);
    // (1, 1): 50 × 2 + 100 = 200 / 10 = 20; (2, 1): 100 × 2 + 50 = 25.
    EXPECT_EQ(out[5], 0xEE000000u | grey(20));
    EXPECT_EQ(out[6], 0xEE000000u | grey(25));
    for (int i : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11}) EXPECT_EQ(out[i], 0xEE000000u) << i;
    std::vector<pf::DWORD> keyed(4 * 3, 0);
    source.blurKeyed(keyed.data(), 16, source.pixelAddress(0, 0), -source.getStride(), 4, 3, 100);
    EXPECT_EQ(keyed[5], grey(20));
    EXPECT_EQ(keyed[6], 0u);
}

}  // namespace
