/*
 * Tests the drawing side of FCVSurface24 in two parts. The row kernels are run on seeded random
 * pixels and compared, pixel by pixel, with slow per-channel formulas written out here; the
 * surface methods are checked with small pictures whose results can be worked out by hand. Many
 * pictures are painted with marker(x, y), so that a drawn pixel shows which source pixel it came
 * from. Expecting 0 in untouched places rests on a new surface starting out zeroed. The fourth
 * byte is watched too, since plain copies keep it, level blends mix it and alpha blends clear it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/Surface24TestSupport.h"

namespace {

using namespace surface::test;
using Rows = FCVSurface24::PixelRows;

// ---- The channel arithmetic, written out channel by channel ----

pf::DWORD channel(pf::DWORD p, int c) { return (p >> (8 * c)) & 0xFF; }

// Per channel this is (s × weight + d × (256 - weight)) / 256, rounded down. For weights 0 to 256
// the sum stays between 0 and 255 × 256, so no channel spills into the next. Only three channels
// are written, so the fourth byte of the result is 0.
pf::DWORD referenceWeighted(pf::DWORD s, pf::DWORD d, int weight) {
    pf::DWORD out = 0;
    for (int c = 0; c < 3; ++c) {
        const int sc = static_cast<int>(channel(s, c));
        const int dc = static_cast<int>(channel(d, c));
        out |= static_cast<pf::DWORD>(((sc - dc) * weight + dc * 256) >> 8) << (8 * c);
    }
    return out;
}

// Scales an alpha by the opacity: 255 at 128 gives 129 × 255 >> 8 = 128, and 1 at 128 gives 0.
// From 255 up the alpha passes unchanged.
int effectiveAlpha(int v, int opacity) { return opacity >= 255 ? v : ((opacity + 1) * v) >> 8; }

// An alpha that scales to 0 returns the destination whole, fourth byte included. Otherwise 1 is
// added so that alpha 255 reaches weight 256, an exact copy of the colour.
pf::DWORD referenceAlpha(pf::DWORD s, pf::DWORD d, int v, int opacity) {
    const int e = effectiveAlpha(v, opacity);
    return e == 0 ? d : referenceWeighted(s, d, e + 1);
}

// Mixes in sixteenths over all four bytes. The level has to lie in 0 to 16, because 16 - level is
// turned into an unsigned value and would wrap below zero; the caller settles other levels itself.
// 255 against 0 at level 8 gives 2040 >> 4 = 127.
pf::DWORD referenceLevel(pf::DWORD s, pf::DWORD d, int level) {
    pf::DWORD out = 0;
    for (int c = 0; c < 4; ++c) {
        out |= ((channel(d, c) * (16 - level) + channel(s, c) * level) >> 4) << (8 * c);
    }
    return out;
}

// Here the weight is c >> 16, with no 1 added, so it ends at 255: mask, alpha and opacity of 255
// give c = 256 × 256 × 255, and white over black comes out as 254. A c up to 0xFFFF would mean
// weight 0 and leaves the destination whole. The opacity is not capped here, so callers must pass
// at most 255.
pf::DWORD referenceMaskAlpha(pf::DWORD s, pf::DWORD d, int m, int v, int opacity) {
    const long c = static_cast<long>(m + 1) * (opacity + 1) * v;
    if (m == 0 || c <= 0xFFFF) return d;
    return referenceWeighted(s, d, static_cast<int>(c >> 16));
}

// Random rows of w pixels (and bytes), one row after another top-down.
struct Sample {
    Sample(int w, int h, unsigned seed) : w(w), h(h), src(w * h), dst(w * h), alpha(w * h), mask(w * h) {
        std::mt19937 random(seed);
        for (int i = 0; i < w * h; ++i) {
            src[i] = random();
            dst[i] = random();
            // Plenty of the edge values 0, 1, 254 and 255.
            const unsigned pick = random() % 8;
            alpha[i] = static_cast<pf::BYTE>(pick < 4 ? std::vector<int>{0, 1, 254, 255}[pick] : random());
            mask[i] = static_cast<pf::BYTE>(random() % 3 == 0 ? 0 : random());
        }
    }
    Rows dstRows() { return {dst.data(), w}; }
    FCVSurface24::ConstPixelRows srcRows() const { return {src.data(), w}; }
    FCVSurface24::ByteRows alphaRows() const { return {alpha.data(), w}; }
    FCVSurface24::ByteRows maskRows() const { return {mask.data(), w}; }

    int w, h;
    std::vector<pf::DWORD> src, dst;
    std::vector<pf::BYTE> alpha, mask;
};

// Every kernel against the formulas, over row lengths that exercise both
// the four-pixel steps and the pixels left over.
TEST(FCVSurface24Rows, KernelsFollowTheFormulasAtEveryRowLength) {
    for (int w = 1; w <= 13; ++w) {
        for (int opacity : {-5, 0, 1, 64, 128, 200, 254, 255, 300}) {
            Sample a(w, 3, 100 * w + opacity + 10);
            const std::vector<pf::DWORD> before = a.dst;
            FCVSurface24::alphaBlendRows(a.dstRows(), a.srcRows(), a.alphaRows(), w, 3, opacity);
            for (int i = 0; i < w * 3; ++i) {
                // Opacity 0 and below draws nothing. That is decided here because effectiveAlpha
                // would turn -5 into a negative alpha instead of 0.
                const pf::DWORD expected = opacity <= 0 ? before[i] : referenceAlpha(a.src[i], before[i], a.alpha[i], opacity);
                ASSERT_EQ(a.dst[i], expected) << "alpha, w " << w << " opacity " << opacity << " pixel " << i;
            }

            Sample m(w, 3, 200 * w + opacity + 20);
            const std::vector<pf::DWORD> maskBefore = m.dst;
            FCVSurface24::maskAlphaBlendRows(m.dstRows(), m.srcRows(), m.alphaRows(), m.maskRows(), w, 3, opacity);
            for (int i = 0; i < w * 3; ++i) {
                // The cap at 255 is applied here, since this formula, unlike effectiveAlpha, would
                // let 300 raise the weight.
                const pf::DWORD expected = opacity <= 0 ? maskBefore[i]
                                                        : referenceMaskAlpha(m.src[i], maskBefore[i], m.mask[i],
                                                                             m.alpha[i], std::min(opacity, 255));
                ASSERT_EQ(m.dst[i], expected) << "mask, w " << w << " opacity " << opacity << " pixel " << i;
            }
        }
        // Runs one past each end: level -1 must behave as 0, which draws nothing, and 17 as 16, a
        // copy with the fourth byte.
        for (int level = -1; level <= 17; ++level) {
            Sample l(w, 2, 300 * w + level + 40);
            const std::vector<pf::DWORD> before = l.dst;
            FCVSurface24::levelBlendRows(l.dstRows(), l.srcRows(), w, 2, level);
            for (int i = 0; i < w * 2; ++i) {
                const pf::DWORD expected = level <= 0    ? before[i]
                                           : level >= 16 ? l.src[i]
                                                         : referenceLevel(l.src[i], before[i], level);
                ASSERT_EQ(l.dst[i], expected) << "level " << level << ", w " << w << " pixel " << i;
            }
        }
        Sample k(w, 2, 400 * w + 50);
        for (int i = 0; i < w * 2; i += 2) k.src[i] = 0x00FF00FF;  // the key
        const std::vector<pf::DWORD> before = k.dst;
        FCVSurface24::keyedCopyRows(k.dstRows(), k.srcRows(), w, 2, 0x00FF00FF);
        for (int i = 0; i < w * 2; ++i) ASSERT_EQ(k.dst[i], i % 2 == 0 ? before[i] : k.src[i]) << w << " " << i;
        FCVSurface24::keyedCopyRows(k.dstRows(), k.srcRows(), w, 2, FCVSurface24::kCopyAll);
        EXPECT_EQ(k.dst, k.src);
    }
}

// Rows stored bottom-up are walked in another order; every row still gets
// its own result, and a copy within one picture keeps the row order that
// decides what overlapping rows receive.
TEST(FCVSurface24Rows, BottomUpBlocksGiveTheSameRowsAndOverlapsKeepTheirOrder) {
    const int w = 11;
    const int h = 5;
    Sample down(w, h, 77);
    Sample up = down;
    // Starts at the last stored row and steps backwards, so row 0 of the view is row 4 in memory.
    // Source, alpha and destination are turned together, so only the walk changes and the stored
    // results must match those of the top-down walk.
    auto flipped = [&](auto& v) {
        using Pixel = std::remove_reference_t<decltype(v[0])>;
        return surface::Rows<Pixel>{v.data() + static_cast<std::ptrdiff_t>(w) * (h - 1), -w};
    };
    FCVSurface24::alphaBlendRows(down.dstRows(), down.srcRows(), down.alphaRows(), w, h, 200);
    FCVSurface24::alphaBlendRows(flipped(up.dst), FCVSurface24::ConstPixelRows(flipped(up.src)),
                                 FCVSurface24::ByteRows(flipped(up.alpha)), w, h, 200);
    EXPECT_EQ(up.dst, down.dst) << "the same pixels blended, whatever the walk";
    FCVSurface24::levelBlendRows(down.dstRows(), down.srcRows(), w, h, 5);
    FCVSurface24::levelBlendRows(flipped(up.dst), FCVSurface24::ConstPixelRows(flipped(up.src)), w, h, 5);
    EXPECT_EQ(up.dst, down.dst);

    // One bottom-up picture, its rows 1.. copied onto rows 0..: row by row
    // from the top, each row receives the original row below it.
    std::vector<pf::DWORD> picture(static_cast<std::size_t>(w) * h);
    // Each pixel holds the number of its stored row, so row y of the flipped view starts out as h
    // - 1 - y.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<pf::DWORD>(i / w);
    const auto rows = flipped(picture);
    // Destination and source overlap by all but one row. Walked from the far end, row 3 would take
    // row 4's 0 and pass it on, and every row would end as 0; in the right order the rows read 3,
    // 2, 1, 0.
    FCVSurface24::copyRows(rows, FCVSurface24::ConstPixelRows{rows[1], rows.step}, w, h - 1);
    for (int y = 0; y < h - 1; ++y) EXPECT_EQ(rows[y][0], static_cast<pf::DWORD>(h - 2 - y)) << "row " << y;
}

// ---- The worked examples ----

struct PixelCase {
    const char* what;
    pf::DWORD source;
    pf::DWORD destination;
    int alpha;  // -1: no alpha plane
    int level;  // blend level; 99: blt
    pf::DWORD expected;
};

TEST(FCVSurface24Draw, WorkedExamples) {
    // The results 0x7F and 0x80 come from different paths: without an alpha plane level 8 is 255 ×
    // 8 >> 4 = 127, while alpha 128 has weight 129 and 255 × 129 >> 8 = 128. With a plane the
    // level becomes an opacity first, so alpha 255 at level 8 turns into that same 128.
    const PixelCase cases[] = {
        {"level 8 of black over white", 0x000000, 0xFFFFFF, -1, 8, 0x7F7F7F},
        {"level 8 keeps fourth bytes of 0 at 0", 0x000000, 0x00FFFFFF, -1, 8, 0x007F7F7F},
        {"level 8 mixes fourth bytes too", 0x80000000, 0x00000000, -1, 8, 0x40000000},
        {"level 20 acts as 16", 0xAA123456, 0xFFFFFF, -1, 20, 0xAA123456},
        {"level -1 acts as 0", 0x000000, 0xFFFFFF, -1, -1, 0xFFFFFF},
        {"alpha 128: weight 129", 0x0000FF, 0x000000, 128, 99, 0x000080},
        {"alpha 255 copies the colour, fourth byte 0", 0xAB102030, 0xCD405060, 255, 99, 0x00102030},
        {"alpha 0 leaves the pixel", 0xAB102030, 0xCD405060, 0, 99, 0xCD405060},
        {"level 8 turns alpha 255 into 128", 0x0000FF, 0x000000, 255, 8, 0x000080},
        {"level 8 turns alpha 1 into 0: skipped", 0x0000FF, 0xEE000010, 1, 8, 0xEE000010},
        {"level 16 draws with the alpha itself", 0x0000FF, 0x000000, 128, 16, 0x000080},
    };
    for (const PixelCase& c : cases) {
        FCVSurface24 source(1, 1);
        FCVSurface24 destination(1, 1);
        *source.pixelAddress(0, 0) = c.source;
        *destination.pixelAddress(0, 0) = c.destination;
        if (c.alpha >= 0) paintAlpha(source, [&](int, int) { return c.alpha; });
        if (c.level == 99) {
            source.blt(destination, 0, 0, 0, 0, 1, 1);
        } else {
            source.blend(destination, 0, 0, 0, 0, 1, 1, c.level);
        }
        EXPECT_EQ(*destination.pixelAddress(0, 0), c.expected) << c.what;
    }
}

// ---- Clipping ----

struct ClipCase {
    int dx, sx, w;
    int firstDestination, firstSource, count;  // count 0: nothing drawn
};

TEST(FCVSurface24Draw, BlocksAreClippedToBothSurfaces) {
    // A block that starts before both surfaces is moved by the larger overhang only: with -5 and
    // -3, 5 columns go, leaving destination 0, source 2 and 10 - 5 = 5 columns.
    const ClipCase cases[] = {
        {-3, 0, 10, 0, 3, 7},    // the destination edge cuts 3 columns
        {-3, -5, 10, 2, 0, 5},   // the source's larger overhang wins
        {-5, -3, 10, 0, 2, 5},
        {2, -1, 4, 3, 0, 3},
        {10, 0, 4, 10, 0, 2},    // cut at the destination's right edge
        {0, 9, 8, 0, 9, 3},      // cut at the source's right edge
        {12, 0, 4, 0, 0, 0},     // starts at the destination's width
        {0, 12, 4, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {-20, 0, 10, 0, 0, 0},
    };
    FCVSurface24 source(12, 1);
    paint24(source, [](int x, int y) { return marker(x, y); });
    for (const ClipCase& c : cases) {
        FCVSurface24 destination(12, 1);
        source.blt(destination, c.dx, 0, c.sx, 0, c.w, 1);
        for (int x = 0; x < 12; ++x) {
            const int i = x - c.firstDestination;
            const pf::DWORD expected = i >= 0 && i < c.count ? marker(c.firstSource + i, 0) : 0;
            ASSERT_EQ(*destination.pixelAddress(x, 0), expected)
                << "dx " << c.dx << " sx " << c.sx << " w " << c.w << " at " << x;
        }
    }
    // Rows follow the same rule.
    FCVSurface24 tall(1, 4);
    paint24(tall, [](int x, int y) { return marker(x, y); });
    FCVSurface24 destination(1, 4);
    tall.copyTo(destination, 0, -1, 0, 0, 1, 9);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{marker(0, 1), marker(0, 2), marker(0, 3), 0}));
}

TEST(FCVSurface24Draw, CopyIgnoresAlphaAndBltAllMovesEverything) {
    FCVSurface24 source(3, 2);
    paint24(source, [](int x, int y) { return 0xAB000000 | marker(x, y); });
    paintAlpha(source, [](int, int) { return 0; });

    FCVSurface24 copied(3, 2);
    source.copyTo(copied, 0, 0, 0, 0, 3, 2);
    EXPECT_EQ(words(copied), words(source)) << "copyTo ignores the alpha plane";

    FCVSurface24 blended(3, 2);
    blended.fill(0x00FFFFFF);
    source.bltAll(blended);
    for (pf::DWORD p : words(blended)) EXPECT_EQ(p, 0xFFFFFFu) << "alpha 0 everywhere";

    source.deleteAlpha();
    FCVSurface24 same(3, 2);
    source.bltAll(same);
    EXPECT_EQ(words(same), words(source));
    FCVSurface24 larger(4, 4);
    source.bltAll(larger);
    EXPECT_EQ(*larger.pixelAddress(2, 1), 0xAB000000 | marker(2, 1));
    EXPECT_EQ(*larger.pixelAddress(3, 1), 0u);

    FCVSurface24 clipped(2, 2);
    // Of the 3 x 2 block placed at (1, 1) one pixel falls on the 2 x 2 surface, and only that one
    // is drawn.
    source.bltUnclipped(clipped, 1, 1, 0, 0, 3, 2);
    EXPECT_EQ(words(clipped), (std::vector<pf::DWORD>{0, 0, 0, 0xAB000000 | marker(0, 0)}));
}

TEST(FCVSurface24Draw, DrawAtLevelCopiesAtSixteenAndBlendsBelow) {
    FCVSurface24 source(3, 2);
    paint24(source, [](int, int) { return 0x00F0F0F0; });
    const FCRect from(1, 0, 3, 2);
    // Level 16: a clipped copy of the source rectangle at the corner of the
    // destination rectangle, in the size both share.
    FCVSurface24 copied(3, 3);
    // The source rectangle is 2 x 2 and the destination rectangle 3 x 1, so the shared size is 2 x
    // 1; column 3 lies off the surface, which leaves pixel (2, 1).
    source.drawAtLevel(copied, FCRect(2, 1, 5, 2), from, 16);
    EXPECT_EQ(words(copied), (std::vector<pf::DWORD>{0, 0, 0, 0, 0, 0xF0F0F0, 0, 0, 0}));
    // Level 8: half way.
    FCVSurface24 blended(3, 3);
    source.drawAtLevel(blended, FCRect(0, 0, 3, 3), from, 8);
    // 0xF0 is 240, and 240 × 8 >> 4 = 120, or 0x78. Column 2 stays 0 because the source rectangle
    // is two columns wide.
    EXPECT_EQ(*blended.pixelAddress(1, 1), 0x00787878u);
    EXPECT_EQ(*blended.pixelAddress(2, 0), 0u);
    FCVSurface24 none(3, 3);
    source.drawAtLevel(none, FCRect(0, 0, 3, 3), from, 0);
    EXPECT_EQ(*none.pixelAddress(0, 0), 0u);
}

// ---- Mask blends ----

TEST(FCVSurface24Draw, MaskBlendReadsTheMaskWhereEachFormPutsIt) {
    FCVSurface24 source(4, 1);
    paint24(source, [](int, int) { return 0x0000FF; });
    FCVSurface mask(4, 1, -1);
    const pf::BYTE bytes[4] = {0, 127, 255, 64};
    for (int x = 0; x < 4; ++x) *mask.pixelAddress(x, 0) = bytes[x];

    // Destination form: the mask lies in the destination's coordinates.
    FCVSurface24 destination(4, 1);
    // The block starts at destination column 1, so it meets mask bytes 127, 255 and 64. Each acts
    // as an alpha with weight m + 1: 64 gives 255 × 65 >> 8 = 64, or 0x40.
    source.maskBlend(destination, &mask, 1, 0, 0, 0, 3, 1, 16);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0, 0x7F, 0xFF, 0x40}));

    // Explicit form: the mask from (mx, my) for the clipped block's first
    // pixel, at level 8 (opacity 128: alpha 127 → 63, 255 → 128, 64 → 32).
    FCVSurface24 second(4, 1);
    // The mask's own position follows the mask in this form. Cutting column -1 shortens the block
    // to three, so the last pixel stays 0.
    source.maskBlend(second, -1, 0, 0, 0, 4, 1, &mask, 1, 0, 8);
    // The block starts at destination 0, source 1, mask 1.
    EXPECT_EQ(words(second), (std::vector<pf::DWORD>{0x3F, 0x80, 0x20, 0}));

    // A mask smaller than the block is read only where it is.
    FCVSurface small(2, 1, 255);
    FCVSurface24 third(4, 1);
    source.maskBlend(third, &small, 0, 0, 0, 0, 4, 1, 16);
    EXPECT_EQ(words(third), (std::vector<pf::DWORD>{0xFF, 0xFF, 0, 0}));

    // Level 0 draws nothing; no mask is a plain blend.
    FCVSurface24 fourth(4, 1);
    source.maskBlend(fourth, &mask, 0, 0, 0, 0, 4, 1, 0);
    EXPECT_EQ(words(fourth), (std::vector<pf::DWORD>(4, 0)));
    source.maskBlend(fourth, nullptr, 0, 0, 0, 0, 4, 1, 8);
    // 0x7F shows the plain level blend; an all-255 mask would have gone through the alpha formula
    // and given 0x80.
    EXPECT_EQ(words(fourth), (std::vector<pf::DWORD>(4, 0x7F)));
}

TEST(FCVSurface24Draw, MaskBlendWithAlphaNeedsAWeightAboveOne) {
    FCVSurface24 source(3, 1);
    paint24(source, [](int, int) { return 0xFFFFFF; });
    // c = (m + 1) × 256 × v at level 16: v = 127 gives 65,024 (skipped),
    // v = 128 gives 65,536 (weight 1: white over black still rounds to 0,
    // but the pixel is drawn, so its fourth byte is cleared), v = 255 with
    // m = 255 weight 255.
    const int alpha[3] = {127, 128, 255};
    paintAlpha(source, [&](int x, int) { return alpha[x]; });
    FCVSurface mask(3, 1, -1);
    const pf::BYTE bytes[3] = {1, 1, 255};
    for (int x = 0; x < 3; ++x) *mask.pixelAddress(x, 0) = bytes[x];
    FCVSurface24 destination(3, 1);
    // The 0xAA byte tells a skipped pixel from one drawn with a black result.
    paint24(destination, [](int, int) { return 0xAA000000; });
    source.maskBlend(destination, &mask, 0, 0, 0, 0, 3, 1, 16);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0xAA000000, 0, 0xFEFEFE}));
}

// ---- Threshold, match and cross-fade ----

TEST(FCVSurface24Draw, ThresholdAndMatchSelectByMaskByte) {
    FCVSurface24 source(4, 1);
    paint24(source, [](int x, int y) { return 0xAB000000 | marker(x, y); });
    FCVSurface mask(4, 1, -1);
    const pf::BYTE bytes[4] = {0, 5, 200, 255};
    for (int x = 0; x < 4; ++x) *mask.pixelAddress(x, 0) = bytes[x];

    struct Case {
        bool match;
        int threshold;
        std::vector<bool> drawn;
    };
    // Threshold draws where the mask byte is at most the value, match where it is equal, and both
    // look at the value's low byte alone: 0x1FF matches 255.
    const Case cases[] = {
        {false, 0, {true, false, false, false}},
        {false, 5, {true, true, false, false}},
        {false, 255, {true, true, true, true}},
        {false, 0x105, {true, true, false, false}},  // the low byte
        {true, 5, {false, true, false, false}},
        {true, 0x1FF, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        FCVSurface24 destination(4, 1);
        if (c.match) {
            source.matchBlt(destination, 0, 0, 0, 0, 4, 1, mask, 0, 0, c.threshold);
        } else {
            source.thresholdBlt(destination, 0, 0, 0, 0, 4, 1, mask, 0, 0, c.threshold);
        }
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(*destination.pixelAddress(x, 0), c.drawn[x] ? 0xAB000000 | marker(x, 0) : 0u)
                << (c.match ? "match " : "threshold ") << c.threshold << " at " << x;
        }
    }

    // Through the alpha plane: alpha 0 is skipped, the rest blended.
    paintAlpha(source, [](int x, int) { return x == 0 ? 0 : 255; });
    FCVSurface24 destination(4, 1);
    paint24(destination, [](int, int) { return 0xCC000000; });
    // 255 lets each mask byte through, so the alpha plane alone decides. Its 255 copies the colour
    // but clears the fourth byte, unlike the whole-word copies above.
    source.thresholdBlt(destination, 0, 0, 0, 0, 4, 1, mask, 0, 0, 255);
    EXPECT_EQ(words(destination),
              (std::vector<pf::DWORD>{0xCC000000, marker(1, 0), marker(2, 0), marker(3, 0)}));

    // Blocks and masks that stick out are cut; the mask moves with the
    // block.
    FCVSurface24 small(2, 1);
    source.deleteAlpha();
    source.thresholdBlt(small, -1, 0, 0, 0, 4, 1, mask, 0, 0, 255);
    EXPECT_EQ(words(small), (std::vector<pf::DWORD>{0xAB000000 | marker(1, 0), 0xAB000000 | marker(2, 0)}));
    FCVSurface24 other(4, 1);
    // From mask column 3 only one column is left, which cuts the block to a single pixel.
    source.matchBlt(other, 0, 0, 0, 0, 4, 1, mask, 3, 0, 255);
    EXPECT_EQ(words(other), (std::vector<pf::DWORD>{0xAB000000 | marker(0, 0), 0, 0, 0}));
}

TEST(FCVSurface24Draw, CrossFadeMixesTwoSourcesThroughTheMask) {
    FCVSurface24 target(3, 1);  // this surface: read at the source position
    paint24(target, [](int, int) { return 0xBB0000FF; });
    FCVSurface24 start(4, 1);  // A: read at the destination position
    paint24(start, [](int x, int) { return x == 1 ? 0xAA000000 : 0x11000000; });
    FCVSurface mask(3, 1, -1);
    const pf::BYTE bytes[3] = {0, 255, 127};
    for (int x = 0; x < 3; ++x) *mask.pixelAddress(x, 0) = bytes[x];

    FCVSurface24 destination(4, 1);
    paint24(destination, [](int, int) { return 0x99999999; });
    // Destination 1 to 3 takes start from 1 to 3, and target and mask from 0 to 2. Mask 0 copies
    // start and 255 copies target, each with its fourth byte; 127 blends with weight 128, 255 ×
    // 128 >> 8 = 127, and clears it. The old destination survives only in column 0, which is not
    // drawn.
    target.crossFade(destination, start, mask, 1, 0, 0, 0, 3, 1);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x99999999, 0xAA000000, 0xBB0000FF, 0x0000007F}));

    // A second source smaller than the block limits it.
    FCVSurface24 narrow(2, 1);
    paint24(narrow, [](int, int) { return 0x22; });
    FCVSurface24 cut(4, 1);
    target.crossFade(cut, narrow, mask, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(words(cut), (std::vector<pf::DWORD>{0x22, 0xBB0000FF, 0, 0}));
}

// ---- Tiling and rectangle sets ----

TEST(FCVSurface24Draw, TilesRepeatFromTheRectangleCorner) {
    FCVSurface24 tile(3, 2);
    paint24(tile, [](int x, int y) { return marker(x, y); });
    FCVSurface24 destination(8, 5);
    const FCRect area(1, 1, 7, 4);
    // The area is 6 x 3 pixels, so the 3 x 2 tile fits twice across and one and a half times down;
    // the pattern counts from (1, 1) and not from the destination's corner.
    tile.tile(destination, &area);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 4;
            ASSERT_EQ(*destination.pixelAddress(x, y), inside ? marker((x - 1) % 3, (y - 1) % 2) : 0u) << x << "," << y;
        }
    }
    FCVSurface24 whole(4, 3);
    tile.tile(whole, nullptr);
    EXPECT_EQ(*whole.pixelAddress(3, 2), marker(0, 0));

    // A rectangle far larger than the destination only draws what lands.
    const FCRect huge(-1000000000, -1000000000, 1000000000, 1000000000);
    FCVSurface24 covered(4, 3);
    // Pixel (0, 0) lies 1,000,000,000 from the rectangle's corner, which is column 1 and row 0 of
    // the tile. Stepping through each tile from the corner would take hundreds of millions of
    // steps across alone.
    tile.tile(covered, &huge);
    EXPECT_EQ(*covered.pixelAddress(0, 0), marker(1000000000 % 3, 0));
}

// Offers bltRects the three calls it walks a set with. next hands out pointers into rects and ends
// with null; open goes up on begin and down on end, so 0 afterwards shows that the two were
// paired.
struct FakeRectSet {
    std::vector<FCRect> rects;
    std::size_t cursor = 0;
    int open = 0;
    void beginIterate() {
        ++open;
        cursor = 0;
    }
    const FCRect* next() { return cursor < rects.size() ? &rects[cursor++] : nullptr; }
    void endIterate() { --open; }
};

TEST(FCVSurface24Draw, RectangleSetsDrawEachRectangleInPlace) {
    FCVSurface24 source(4, 3);
    paint24(source, [](int x, int y) { return marker(x, y); });
    FCVSurface24 destination(4, 3);
    FakeRectSet set{{FCRect(0, 0, 1, 1), FCRect(2, 1, 4, 3)}};
    source.bltRects(destination, set);
    EXPECT_EQ(set.open, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool drawn = (x == 0 && y == 0) || (x >= 2 && y >= 1);
            EXPECT_EQ(*destination.pixelAddress(x, y), drawn ? marker(x, y) : 0u) << x << "," << y;
        }
    }
}

// ---- Mirroring ----

TEST(FCVSurface24Draw, MirroredCopiesTakeTheBlockFromTheMirroredPicture) {
    FCVSurface24 source(4, 3);
    paint24(source, [](int x, int y) { return marker(x, y); });
    // 10 × y + x is different for each pixel and ends at 23, so the 99 given to the destination
    // below marks alpha bytes that were not written.
    paintAlpha(source, [](int x, int y) { return 10 * y + x; });

    struct Case {
        int flags;
        int sx, sy, w, h;
    };
    // Flag 1 turns top and bottom, 2 left and right, 3 both. The block is cut from the turned
    // picture: flag 2 with sx 1 and w 2 takes mirrored columns 1 and 2, which are source columns 2
    // and 1.
    const Case cases[] = {{1, 0, 0, 4, 3}, {2, 0, 0, 4, 3}, {3, 0, 0, 4, 3}, {2, 1, 0, 2, 2}, {1, 0, 1, 3, 2}, {3, -1, -1, 9, 9}};
    for (const Case& c : cases) {
        FCVSurface24 destination(4, 3);
        destination.createAlpha(99);
        source.copyFlipped(c.flags, destination, 0, 0, c.sx, c.sy, c.w, c.h);
        // The mirrored picture's pixel (x, y).
        auto mirrored = [&](int x, int y, auto pick) {
            const int fx = (c.flags & 2) ? 3 - x : x;
            const int fy = (c.flags & 1) ? 2 - y : y;
            return pick(fx, fy);
        };
        // The block as the clipping rule leaves it, drawn from (0, 0).
        auto clipped = [](int s, int n, int extent, int& shift, int& first) {
            // A negative start moves the destination by that much and shortens the block; then it
            // is cut at the destination's end and the source's, the same extent here. Start -1,
            // length 9, extent 4 gives shift 1, first 0 and 3 columns.
            shift = s < 0 ? -s : 0;
            first = s < 0 ? 0 : s;
            n -= shift;
            n = std::min(shift + n, extent) - shift;
            return std::min(n + first, extent) - first;
        };
        int shiftX, firstX, shiftY, firstY;
        const int w = clipped(c.sx, c.w, 4, shiftX, firstX);
        const int h = clipped(c.sy, c.h, 3, shiftY, firstY);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int i = x - shiftX, j = y - shiftY;
                const bool inBlock = i >= 0 && j >= 0 && i < w && j < h;
                const int mx = firstX + i, my = firstY + j;
                const pf::DWORD colour = inBlock ? mirrored(mx, my, marker) : 0;
                const int alpha = inBlock ? mirrored(mx, my, [](int ax, int ay) { return 10 * ay + ax; }) : 99;
                ASSERT_EQ(*destination.pixelAddress(x, y), colour) << "flags " << c.flags << " at " << x << "," << y;
                // The alpha plane is mirrored along with the colours, which are copied without
                // being blended by it.
                ASSERT_EQ(destination.getAlphaSurface()->getPixel(x, y), alpha) << "alpha, flags " << c.flags;
            }
        }
    }
}

TEST(FCVSurface24Draw, FlipMirrorsABlockInPlace) {
    FCVSurface24 surface(4, 3);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    paintAlpha(surface, [](int x, int y) { return 10 * y + x; });
    surface.flip(3, 0, 0, 0, 0);  // 0 means the whole width and height
    EXPECT_EQ(*surface.pixelAddress(0, 0), marker(3, 2));
    EXPECT_EQ(*surface.pixelAddress(3, 1), marker(0, 1));
    // The opposite corner, column 3 of row 2, arrives with its alpha 10 × 2 + 3 = 23.
    EXPECT_EQ(surface.getAlphaSurface()->getPixel(0, 0), 23);

    FCVSurface24 part(4, 3);
    paint24(part, [](int x, int y) { return marker(x, y); });
    // The block is cut before it is mirrored, so columns 2 and 3 swap; mirroring all five columns
    // first would have brought in pixels from off the surface.
    part.flip(2, 2, 1, 5, 1);  // cut to columns 2 and 3 of row 1
    EXPECT_EQ(*part.pixelAddress(2, 1), marker(3, 1));
    EXPECT_EQ(*part.pixelAddress(3, 1), marker(2, 1));
    EXPECT_EQ(*part.pixelAddress(1, 1), marker(1, 1));
    part.flip(1, 1, 0, 1, 3);  // column 1 upside down
    EXPECT_EQ(*part.pixelAddress(1, 0), marker(1, 2));
    EXPECT_EQ(*part.pixelAddress(1, 2), marker(1, 0));
    EXPECT_EQ(*part.pixelAddress(0, 0), marker(0, 0));
    part.flip(3, 10, 10, 2, 2);  // outside: nothing
    EXPECT_EQ(*part.pixelAddress(0, 2), marker(0, 2));
}

}  // namespace
