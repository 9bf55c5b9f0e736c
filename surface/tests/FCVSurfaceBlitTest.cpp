// Block transfers of the 8-bit surface: keys into both depths, saturating
// adds, alpha copies, integer scaling, mirrored copies, stretches and the
// masked copies, on small pixel grids. The surfaces have the grey ramp, so
// index i stands for the colour 0x00iiiiii.
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using namespace surface::test;

// An 8-bit surface of the given rows of indices.
FCVSurface grid(const std::vector<std::vector<int>>& rows) {
    // The size comes from the first row, so at least one row is needed and the others must be as
    // long as it: the lambda indexes rows[y][x] without a bounds check.
    FCVSurface s(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), -1);
    paint(s, [&](int x, int y) { return rows[y][x]; });
    return s;
}

// An alpha plane of the given bytes on the surface, values or levels.
void giveAlpha(FCVSurface& s, const std::vector<std::vector<int>>& rows, bool values) {
    // The plane starts at 0 and is then painted cell by cell, so the rows must match the surface's
    // size. With values the bytes run 0..255, without them they are levels 0..16.
    s.createAlpha(FCVSurface::kNoKey, values, 0);
    paint(*s.getAlphaSurface(), [&](int x, int y) { return rows[y][x]; });
}

// Turns expected indices into expected pixel words, which is valid only while the palette is the
// grey ramp. The fourth byte of these words is 0.
std::vector<pf::DWORD> greys(const std::vector<int>& indices) {
    std::vector<pf::DWORD> out;
    for (int i : indices) out.push_back(grey(i));
    return out;
}

TEST(FCVSurfaceBlit, KeysOnEightAndThirtyTwoBitTargets) {
    // The top-left index is 7, so key −1 must give the same result as skipping 7. The backgrounds,
    // index 9 and colour B, do not occur in the source, so a skipped pixel cannot be mistaken for
    // a drawn one.
    const FCVSurface source = grid({{7, 0, 3}, {3, 7, 0}});
    constexpr pf::DWORD kBackground = 0x00102030;
    constexpr pf::DWORD B = kBackground;
    struct Case {
        int key;
        std::vector<int> into8;         // background index 9
        std::vector<pf::DWORD> into32;  // background B
    };
    // Key −2 draws everything, index 0 included, while key 0 is a real key that skips index 0. The
    // two must not be confused, since both look like "no key" at first sight.
    const std::vector<Case> cases{
        {-2, {7, 0, 3, 3, 7, 0}, greys({7, 0, 3, 3, 7, 0})},
        {-1, {9, 0, 3, 3, 9, 0}, {B, grey(0), grey(3), grey(3), B, grey(0)}},
        {0, {7, 9, 3, 3, 7, 9}, {grey(7), B, grey(3), grey(3), grey(7), B}},
        {3, {7, 0, 9, 9, 7, 0}, {grey(7), grey(0), B, B, grey(7), grey(0)}},
        // Only the low byte counts on 8 bits; on 32 bits no index is 256.
        {256, {7, 9, 3, 3, 7, 9}, greys({7, 0, 3, 3, 7, 0})},
    };
    for (const Case& c : cases) {
        UxLayerSurface eight, full;
        eight.create(UxLayerSurface::k8Bit, 3, 2, nullptr);
        eight.fill(9, nullptr, nullptr);
        full.create(UxLayerSurface::k32Bit, 3, 2, nullptr);
        paint24(*full.surface24(), [](int, int) { return kBackground; });
        source.blt(eight, 0, 0, 0, 0, 3, 2, c.key);
        source.blt(full, 0, 0, 0, 0, 3, 2, c.key);
        EXPECT_EQ(indices(*eight.surface8()), c.into8) << c.key;
        EXPECT_EQ(words(*full.surface24()), c.into32) << c.key;
    }
}

TEST(FCVSurfaceBlit, LongKeyedRowsSkipEveryKeyPixel) {
    // Rows long enough for the sixteen-byte steps and a remainder, the block
    // starting at odd columns.
    FCVSurface source(45, 2, -1);
    // The pattern repeats every 5 columns, which shares no factor with 16, so the key index falls
    // on different places in successive sixteen-byte steps. A width of 40 leaves 8 pixels after
    // two such steps.
    paint(source, [](int x, int y) { return (x + y) % 5; });
    FCVSurface destination(45, 2, 9);
    source.blt(destination, 3, 0, 1, 0, 40, 2, 3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 45; ++x) {
            // Destination column 3 shows source column 1, hence x − 2. At x = 5, y = 0 this gives
            // 3, the key, so the background 9 stays. For x below 2 the remainder may be negative,
            // but the x < 3 test decides those columns first.
            const int from = (x - 2 + y) % 5;
            const int expected = x < 3 || x >= 43 || from == 3 ? 9 : from;
            ASSERT_EQ(destination.getPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(FCVSurfaceBlit, OpaqueBlitIntoALayerIgnoresTheAlphaPlane) {
    FCVSurface source = grid({{5, 6}});
    giveAlpha(source, {{0, 0}}, true);
    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 2, 1, nullptr);
    // Both alpha bytes are 0, so nothing may show even for index 5, which the key 6 would not have
    // skipped.
    source.blt(full, 0, 0, 0, 0, 2, 1, 6);
    EXPECT_EQ(words(*full.surface24()), std::vector<pf::DWORD>(2, 0)) << "through the transparent plane, key unused";
    source.bltOpaque(full, 0, 0, 0, 0, 2, 1, FCVSurface::kNoKey);
    EXPECT_EQ(words(*full.surface24()), greys({5, 6}));
    // The opaque draw must leave no trace on the source: a flag still set here would carry over
    // into later draws of the same surface.
    EXPECT_EQ(source.getFlags() & FCVSurface::kIgnoreAlpha, 0u);
}

TEST(FCVSurfaceBlit, SaturatingAddAndAlphaAdd) {
    FCVSurface destination = grid({{100, 10, 255}});
    const FCVSurface source = grid({{200, 20, 1}});
    // 100 + 200 = 300 is held at 255 and does not wrap to 44; 10 + 20 = 30 is a plain sum; 255 + 1
    // stays at 255.
    source.bltAdd(destination, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(indices(destination), (std::vector<int>{255, 30, 255}));

    FCVSurface withAlpha = grid({{0, 0, 0}});
    giveAlpha(withAlpha, {{1, 2, 3}}, true);
    FCVSurface target = grid({{10, 10, 10}});
    // Starting at column 1, the target gains 1 and 2 and the third alpha byte falls past the right
    // edge. The colour indices of the source, all 0, play no part.
    withAlpha.addAlphaTo(target, 1, 0, 0, 0, 3, 1);
    EXPECT_EQ(indices(target), (std::vector<int>{10, 11, 12}));
    // With the plane switched off the call must add nothing. Had it still added, the target would
    // read 11, 13, 15.
    withAlpha.setFlags(FCVSurface::kAlphaOff);
    withAlpha.addAlphaTo(target, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(indices(target), (std::vector<int>{10, 11, 12})) << "switched off";
}

TEST(FCVSurfaceBlit, AlphaCopiedIntoAThirtyTwoBitPlane) {
    FCVSurface24 destination(4, 1);
    // The marker 77 is not an expected result anywhere below, so a byte the copy failed to write
    // would be noticed.
    paintAlpha(destination, [](int, int) { return 77; });

    FCVSurface levels = grid({{0, 0, 0, 0}});
    giveAlpha(levels, {{0, 8, 16, 17}}, false);
    // Levels are widened to bytes: 8 becomes 8 × 16 = 128, and 16 becomes 255 because 256 does not
    // fit. The level 17, outside the range, is expected to give 0.
    levels.copyAlphaTo(destination, 0, 0, 0, 0, 4, 1);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{0, 128, 255, 0}));

    FCVSurface values = grid({{0, 0, 0, 0}});
    giveAlpha(values, {{1, 200, 17, 255}}, true);
    // A values plane is copied unchanged, so 17 stays 17 here although the levels copy turned it
    // into 0. The block starts at column 1, which leaves column 0 as it was and cuts off the 255.
    values.copyAlphaTo(destination, 1, 0, 0, 0, 4, 1);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{0, 1, 200, 17}));

    destination.setFlags(FCVSurface24::kAlphaOff);
    levels.copyAlphaTo(destination, 0, 0, 0, 0, 4, 1);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{0, 1, 200, 17})) << "the destination plane is off";
}

TEST(FCVSurfaceBlit, IntegerScaling) {
    const FCVSurface source = grid({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    struct Case {
        // The width and height count source pixels, before scaling. A factor of 0 or 1 keeps the
        // size, 2 doubles it, and −2 takes one pixel of every two, so a 4 × 4 block reduced by −2
        // lands as the 2 × 2 pixels 1, 3, 9, 11.
        int dx, dy, sx, sy, w, h, fx, fy;
        std::vector<std::vector<int>> expected;  // 5 × 4 destination, background 0
    };
    // Cuts are made in scaled cells, not whole source pixels: at column −1 with factor 2, one of
    // the two copies of index 1 is lost and the row reads 1, 2, 2. With source column −1 the
    // missing pixel still takes up two cells, which stay at the background.
    const std::vector<Case> cases{
        {1, 0, 1, 1, 2, 2, 0, 1, {{0, 6, 7, 0, 0}, {0, 10, 11, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {0, 0, 0, 0, 2, 2, 2, 2, {{1, 1, 2, 2, 0}, {1, 1, 2, 2, 0}, {5, 5, 6, 6, 0}, {5, 5, 6, 6, 0}}},
        {1, 1, 0, 0, 4, 4, -2, -2, {{0, 0, 0, 0, 0}, {0, 1, 3, 0, 0}, {0, 9, 11, 0, 0}, {0, 0, 0, 0, 0}}},
        {0, 0, 1, 0, 3, 1, 2, 1, {{2, 2, 3, 3, 4}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        // Cut by the destination's left and bottom edges.
        {-1, 2, 0, 0, 2, 2, 2, 2, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 2, 2, 0, 0}, {1, 2, 2, 0, 0}}},
        // The block reaches beyond the source: only pixels read inside it.
        {0, 0, 2, 3, 4, 4, 2, 1, {{15, 15, 16, 16, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {0, 0, -1, 0, 3, 1, 2, 1, {{0, 0, 1, 1, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {0, 0, 0, 0, 0, 3, 2, 2, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        FCVSurface destination(5, 4, 0);
        source.bltScaled(destination, c.dx, c.dy, c.sx, c.sy, c.w, c.h, c.fx, c.fy);
        std::vector<int> expected;
        for (const auto& row : c.expected) expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_EQ(indices(destination), expected) << c.fx << " " << c.fy << " at " << c.dx << "," << c.dy;
    }
    FCVSurface big(20, 20, 0);
    FCVSurface ten(10, 10, 1);
    ten.bltScaled(big, 0, 0, 0, 0, 10, 10, 2, 2);
    EXPECT_EQ(indices(big), std::vector<int>(400, 1));
    // The previous draw covered all 400 cells, so they must be cleared before the reduced block
    // can be counted.
    big.fill(0);
    ten.bltScaled(big, 0, 0, 0, 0, 10, 10, -2, -2);
    // The source is all ones, so the sum of the indices is the number of cells written: 10 / 2 = 5
    // each way, 5 × 5 = 25.
    int covered = 0;
    for (int v : indices(big)) covered += v;
    EXPECT_EQ(covered, 25);
}

TEST(FCVSurfaceBlit, MirroredCopiesWithTheirAlphaPlanes) {
    FCVSurface source = grid({{1, 2, 3}, {4, 5, 6}});
    giveAlpha(source, {{11, 12, 13}, {14, 15, 16}}, true);
    struct Case {
        int flags;  // 1 upside down, 2 left to right
        std::vector<int> colour;  // the block (1, 0, 2 × 2) drawn at (0, 0)
    };
    // The block's position counts in the picture after it has been turned. Left to right, the
    // first row 1 2 3 reads 3 2 1, and two pixels from column 1 are 2, 1. They are not 3, 2, which
    // is what mirroring the cut-out block would give.
    const std::vector<Case> cases{
        {0, {2, 3, 5, 6}},
        {2, {2, 1, 5, 4}},
        {1, {5, 6, 2, 3}},
        {3, {5, 4, 2, 1}},
    };
    for (const Case& c : cases) {
        FCVSurface destination(2, 2, 0);
        giveAlpha(destination, {{0, 0}, {0, 0}}, true);
        source.mirrorBlt(c.flags, destination, 0, 0, 1, 0, 2, 2);
        EXPECT_EQ(indices(destination), c.colour) << c.flags;
        std::vector<int> alpha;
        // The source's alpha bytes are its colour indices plus 10, so the expected plane follows
        // from the expected colours. Only the mirrored copies move alpha along; with flags 0 the
        // destination plane stays at 0.
        for (int v : c.colour) alpha.push_back(c.flags == 0 ? 0 : v + 10);
        EXPECT_EQ(indices(*destination.getAlphaSurface()), alpha) << "the opaque copy leaves alpha alone";
    }
    // Clipped as a blit: the destination's right edge cuts the block.
    FCVSurface narrow(2, 1, 0);
    // The turned row is 3, 2, 1. Drawn from column 1 of a two-pixel row, only its first pixel, 3,
    // fits.
    source.mirrorBlt(2, narrow, 1, 0, 0, 0, 3, 1);
    EXPECT_EQ(indices(narrow), (std::vector<int>{0, 3}));
}

TEST(FCVSurfaceBlit, StretchesBetweenEightBitSurfaces) {
    FCVSurface source = grid({{1, 2}, {3, 4}});
    giveAlpha(source, {{200, 100}, {50, 0}}, true);

    FCVSurface doubled(4, 4, 0);
    // Pixels are repeated, not interpolated: each source index fills a 2 × 2 square. The
    // destination has no plane yet, so asking for alpha has to create one.
    source.stretchDraw(doubled, FCRect(0, 0, 4, 4), FCRect(0, 0, 2, 2), FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
    EXPECT_EQ(indices(doubled), (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    ASSERT_TRUE(doubled.isAlphaReady()) << "made as values for a values plane";
    EXPECT_EQ(indices(*doubled.getAlphaSurface()),
              (std::vector<int>{200, 200, 100, 100, 200, 200, 100, 100, 50, 50, 0, 0, 50, 50, 0, 0}));

    // A destination plane of levels is turned into values first.
    FCVSurface levels(2, 2, 0);
    giveAlpha(levels, {{16, 8}, {1, 1}}, false);
    // One alpha byte, the source's 0 at (1, 1), is written to (0, 0). The other three show the
    // conversion of the old levels: 8 becomes 128 and 1 becomes 16.
    source.stretchDraw(levels, 0, 0, 1, 1, 1, 1, 1, 1, FCVSurface::kStretchAlpha);
    EXPECT_TRUE(levels.isAlphaReady());
    EXPECT_EQ(indices(*levels.getAlphaSurface()), (std::vector<int>{0, 128, 16, 16}));
    EXPECT_EQ(indices(levels), (std::vector<int>{0, 0, 0, 0})) << "no colour asked for";

    // A levels source turns a values destination into levels.
    FCVSurface fromLevels = grid({{9}});
    giveAlpha(fromLevels, {{12}}, false);
    FCVSurface target(2, 1, 0);
    giveAlpha(target, {{255, 40}}, true);
    // Here the conversion runs the other way: the untouched 255 becomes level 16, where a plain
    // division by 16 would give 15. The 40 is replaced by the source's level 12.
    fromLevels.stretchDraw(target, 1, 0, 1, 1, 0, 0, 1, 1, FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
    EXPECT_TRUE(target.isAlphaLevels());
    EXPECT_EQ(indices(*target.getAlphaSurface()), (std::vector<int>{16, 12}));
    EXPECT_EQ(indices(target), (std::vector<int>{0, 9}));

    FCVSurface whole(3, 2, 0);
    // No source rectangle is passed: the whole 2 × 2 picture goes into the given one, which starts
    // at column 1 and leaves column 0 empty.
    source.stretchTo(whole, 1, 0, 2, 2);
    EXPECT_EQ(indices(whole), (std::vector<int>{0, 1, 2, 0, 3, 4}));
}

TEST(FCVSurfaceBlit, StretchesIntoThirtyTwoBits) {
    FCVSurface source = grid({{1, 2}, {3, 4}});
    giveAlpha(source, {{16, 8}, {4, 0}}, false);
    FCVSurface24 destination(4, 4);
    source.stretchDraw(destination, 0, 0, 4, 4, 0, 0, 2, 2, FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
    EXPECT_EQ(words(destination), greys({1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    EXPECT_EQ(destination.getAlphaSurface(), nullptr) << "a plane of levels needs the extra flag";

    // With the extra flag the plane is created and levels become bytes: 16 to 255, 8 to 128, 4 to
    // 64. Only the top-left 2 × 2 cells are written, and the rest of the new plane is 0.
    source.stretchDraw(destination, 0, 0, 2, 2, 0, 0, 2, 2,
                       FCVSurface::kStretchAlpha | FCVSurface::kStretchLevelAlpha);
    ASSERT_TRUE(destination.isAlphaEnabled());
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{255, 128, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    FCVSurface values = grid({{5}});
    giveAlpha(values, {{90}}, true);
    // A plane of values needs no extra flag. The colour under it must remain the 4 of the first
    // stretch, not the 5 of this source.
    values.stretchDraw(destination, 3, 3, 1, 1, 0, 0, 1, 1, FCVSurface::kStretchAlpha);
    EXPECT_EQ(alphaBytes(destination).back(), 90);
    EXPECT_EQ(words(destination).back(), grey(4)) << "alpha only";
}

TEST(FCVSurfaceBlit, MaskedCopies) {
    const FCVSurface source = grid({{1, 2, 3}, {4, 5, 6}});
    FCVSurface mask = grid({{0, 7, 3}, {7, 0, 200}});

    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 3, 2, nullptr);
    eight.fill(9, nullptr, nullptr);
    // Only the low byte of the number is compared, so 0x107 selects the mask cells equal to 7:
    // columns 1 and 0 of the two rows, which hold indices 2 and 4.
    source.maskCopy(eight, mask, 0x107);
    EXPECT_EQ(indices(*eight.surface8()), (std::vector<int>{9, 2, 9, 4, 9, 9}));

    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 3, 2, nullptr);
    paint24(*full.surface24(), [](int, int) { return 0xAB000000u; });
    // The limit is inclusive: mask bytes 0, 3 and 7 copy and only 200 does not. The call also
    // writes to the mask, setting the cells it used to 0, so the mask cannot be reused afterwards.
    source.maskCopyBelow(full, mask, 7);
    const pf::DWORD kept = 0xAB000000;
    EXPECT_EQ(words(*full.surface24()),
              (std::vector<pf::DWORD>{kept | grey(1), kept | grey(2), kept | grey(3), kept | grey(4),
                                      kept | grey(5), kept}))
        << "blue, green and red written, the fourth byte kept";
    EXPECT_EQ(indices(mask), (std::vector<int>{0, 0, 0, 0, 0, 200}));

    // To an offset: the picture and the mask stay together, cut to the
    // destination on every side.
    const FCVSurface rule = grid({{5, 1, 9}, {1, 5, 1}});
    // Mask value 1 picks indices 2, 4 and 6. Moved by (1, 1), 2 lands at (2, 1) and 4 at (1, 2),
    // while 6 would need column 3 and is cut. At (3, 0) the whole picture lies outside.
    const struct {
        int dx;
        int dy;
        std::vector<int> expected;
    } offsets[] = {
        {1, 1, {9, 9, 9, 9, 9, 2, 9, 4, 9}},
        {-1, 0, {2, 9, 9, 9, 6, 9, 9, 9, 9}},
        {2, -1, {9, 9, 4, 9, 9, 9, 9, 9, 9}},
        {3, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& o : offsets) {
        UxLayerSurface three;
        three.create(UxLayerSurface::k8Bit, 3, 3, nullptr);
        three.fill(9, nullptr, nullptr);
        source.maskCopy(three, rule, 1, o.dx, o.dy);
        EXPECT_EQ(indices(*three.surface8()), o.expected) << o.dx << ", " << o.dy;
    }
    // A separate mask is needed because this call clears cells. The mask cell of index 6 is also
    // within the limit but keeps its 1, since its pixel was cut away.
    FCVSurface below = grid({{5, 1, 9}, {1, 5, 1}});
    UxLayerSurface three;
    three.create(UxLayerSurface::k8Bit, 3, 3, nullptr);
    three.fill(9, nullptr, nullptr);
    source.maskCopyBelow(three, below, 4, 1, 1);
    EXPECT_EQ(indices(*three.surface8()), (std::vector<int>{9, 9, 9, 9, 9, 2, 9, 4, 9}));
    EXPECT_EQ(indices(below), (std::vector<int>{5, 0, 9, 0, 5, 1})) << "only the copied part is cleared";

    // maskedBlt cuts each block to its own picture and reads the mask from
    // (0, 0).
    FCVSurface stencil = grid({{1, 0}, {1, 1}});
    FCVSurface into8(3, 2, 0);
    // The destination block is cut to columns 0 and 1 without moving the source along, so column 0
    // shows source column 1, index 2. Clipping as a blit would have started with index 3.
    source.maskedBlt(into8, stencil, -1, 0, 1, 0, 3, 2);
    EXPECT_EQ(indices(into8), (std::vector<int>{2, 0, 0, 5, 6, 0}));
    FCVSurface24 into32(3, 2);
    paint24(into32, [](int, int) { return 0x7F000000u; });
    source.maskedBlt(into32, stencil, 1, 1, 0, 0, 3, 3);
    EXPECT_EQ(words(into32), (std::vector<pf::DWORD>{0x7F000000, 0x7F000000, 0x7F000000, 0x7F000000,
                                                     0x7F000000 | grey(1), 0x7F000000}));

    FCVSurface withAlpha = source;
    giveAlpha(withAlpha, {{0, 1, 0}, {0, 0, 0}}, true);
    FCVSurface byAlpha(3, 2, 0);
    // Any alpha byte other than 0 is enough to copy the pixel; the 1 here is almost transparent,
    // yet index 2 is copied whole.
    withAlpha.maskedBltByAlpha(byAlpha, 0, 0, 0, 0, 3, 2);
    EXPECT_EQ(indices(byAlpha), (std::vector<int>{0, 2, 0, 0, 0, 0}));
    withAlpha.setFlags(FCVSurface::kAlphaOff);
    FCVSurface untouched(3, 2, 0);
    withAlpha.maskedBltByAlpha(untouched, 0, 0, 0, 0, 3, 2);
    EXPECT_EQ(indices(untouched), std::vector<int>(6, 0)) << "switched off";

    // bltMasked clips as a blit: a block starting left of the destination
    // moves its source and its mask reading along.
    FCVSurface masked8(3, 2, 0);
    source.bltMasked(masked8, -1, 0, 0, 0, 3, 2, &stencil);
    EXPECT_EQ(indices(masked8), (std::vector<int>{0, 0, 0, 5, 0, 0}))
        << "source column 1 reads mask column 1; column 2 lies beyond the mask";
    FCVSurface24 masked32(3, 2);
    paint24(masked32, [](int, int) { return 0x7F000000u; });
    // The mask is read from its own column 0 even though the source starts at column 1: index 2
    // meets mask (0, 0). The third column is cut by the destination before the mask's width
    // matters.
    source.bltMasked24(masked32, 1, 0, 1, 0, 3, 2, &stencil);
    EXPECT_EQ(words(masked32), (std::vector<pf::DWORD>{0x7F000000, 0x7F000000 | grey(2), 0x7F000000, 0x7F000000,
                                                       0x7F000000 | grey(5), 0x7F000000 | grey(6)}))
        << "cut to the destination";
    FCVSurface none(3, 2, 0);
    source.bltMasked(none, 0, 0, 0, 0, 3, 2, nullptr);
    EXPECT_EQ(indices(none), std::vector<int>(6, 0)) << "no mask, nothing";

    FCVSurface filled = grid({{1, 2, 3}, {4, 5, 6}});
    // Destination and mask both start at (1, 0), so the only set cell in reach is mask (1, 1). The
    // 5 × 5 block is cut to what exists, and 0x1EE is stored as its low byte 0xEE.
    filled.maskFill(stencil, 1, 0, 1, 0, 5, 5, 0x1EE);
    EXPECT_EQ(indices(filled), (std::vector<int>{1, 2, 3, 4, 0xEE, 6}));
}

TEST(FCVSurfaceBlit, RangeMaskCopy) {
    const FCVSurface source = grid({{1, 2, 3}, {4, 5, 6}});
    const FCVSurface mask = grid({{10, 19, 20}, {9, 15, 30}});
    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 3, 2, nullptr);
    paint24(*full.surface24(), [](int, int) { return 0xAB000000u; });
    // The upper bound comes first and is exclusive, the lower one is inclusive: of 10, 19, 20, 9,
    // 15 and 30, the bytes 10, 19 and 15 are chosen. Pixels not chosen keep their old fourth byte.
    source.rangeMaskCopy(full, mask, 20, 10, nullptr, nullptr);
    EXPECT_EQ(words(*full.surface24()), (std::vector<pf::DWORD>{grey(1), grey(2), 0xAB000000, 0xAB000000, grey(5),
                                                               0xAB000000}))
        << "the fourth byte becomes 0";

    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 4, 2, nullptr);
    const FCRect part(1, 0, 9, 9);
    // Pixels keep their column: destination column 1 gets source column 1, not column 0. Bounds of
    // 256 and 0 choose every mask byte, so only the cutting decides what is drawn.
    source.rangeMaskCopy(eight, mask, 256, 0, &part, nullptr);
    EXPECT_EQ(indices(*eight.surface8()), (std::vector<int>{0, 2, 3, 0, 0, 5, 6, 0}))
        << "cut to the rectangle and to the source and mask";
}

TEST(FCVSurfaceBlit, MaskRangeBlt) {
    const FCVSurface source = grid({{1, 2, 3}, {4, 5, 6}});
    const FCVSurface mask = grid({{10, 19, 20}, {9, 255, 30}});

    // The blocks are cut each to its own picture and the mask read from its
    // own (0, 0): source (1, 0, 2 × 2) into destination (2, 1, 2 × 1).
    FCVSurface into8(4, 3, 0);
    const FCRect from(1, 0, 3, 2);
    const FCRect to(2, 1, 4, 2);
    // Right and bottom edges are exclusive, so the source block is 2 × 2 and the target 2 × 1; the
    // smaller height wins and only indices 2 and 3 are drawn.
    source.maskRangeBlt(into8, &mask, 20, 10, &from, &to);
    EXPECT_EQ(indices(into8), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0}))
        << "mask 10 and 19 chosen, 20 not";

    // A high of 256 takes every byte, 255 included; null rectangles are the
    // whole pictures.
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 3, 2, nullptr);
    source.maskRangeBlt(eight, &mask, 256, 20, nullptr, nullptr);
    EXPECT_EQ(indices(*eight.surface8()), (std::vector<int>{0, 0, 3, 0, 5, 6}));

    // A rectangle past the destination's edge is cut to it; colours go into
    // 32 bits with the fourth byte kept.
    FCVSurface24 full(2, 2);
    paint24(full, [](int, int) { return 0x7F000000u; });
    // The part left of and above the destination is dropped without shifting the source. Had it
    // been shifted, (0, 0) would show source (1, 1), index 5.
    const FCRect beyond(-1, -1, 5, 5);
    source.maskRangeBlt(full, &mask, 16, 0, nullptr, &beyond);
    EXPECT_EQ(words(full), (std::vector<pf::DWORD>{0x7F000000 | grey(1), 0x7F000000, 0x7F000000 | grey(4),
                                                   0x7F000000}))
        << "the block starts at the destination's (0, 0) and reads mask (0, 0): 10 and 9 chosen";

    FCVSurface none(3, 2, 0);
    source.maskRangeBlt(none, nullptr, 256, 0, nullptr, nullptr);
    EXPECT_EQ(indices(none), std::vector<int>(6, 0)) << "no mask, nothing";
}

TEST(FCVSurfaceConvert, GreyCopyOfAThirtyTwoBitSurface) {
    FCVSurface24 full(6, 1);
    // The greys sit on either side of two limits: 15 drops to 0 and 237 rises to 255, while 16 and
    // 236 stay as they are. Pure red and pure blue show that the channels carry different weights,
    // 76 against 27.
    const std::vector<pf::DWORD> pixels{grey(15), grey(16), grey(236), grey(237), 0x00FF0000, 0x000000FF};
    paint24(full, [&](int x, int) { return pixels[x]; });
    paintAlpha(full, [](int x, int) { return x * 40; });
    const FCVSurface copy(full);
    EXPECT_EQ(indices(copy), (std::vector<int>{0, 16, 236, 255, 76, 27}));
    ASSERT_TRUE(copy.isAlphaReady());
    EXPECT_EQ(indices(*copy.getAlphaSurface()), (std::vector<int>{0, 40, 80, 120, 160, 200}));
    EXPECT_EQ(colorOf(copy.getColorTable()[200]), grey(200));

    full.setFlags(FCVSurface24::kAlphaOff);
    EXPECT_EQ(FCVSurface(full).getAlphaSurface(), nullptr);
    EXPECT_FALSE(FCVSurface(FCVSurface24(false)).hasBitmap());
}

TEST(FCVSurfaceConvert, ThirtyTwoBitCopyOfAnEightBitSurface) {
    FCVSurface eight = grid({{1, 2, 3}});
    // A colour off the grey ramp shows that the copy looks each index up in the table and does not
    // build a grey from the index.
    eight.setPaletteEntry(2, 0x12, 0x34, 0x56);
    eight.applyColorTable(true);
    const FCVSurface24 plain(eight);
    EXPECT_EQ(words(plain), (std::vector<pf::DWORD>{grey(1), 0x00123456, grey(3)}));
    EXPECT_EQ(plain.getAlphaSurface(), nullptr);

    // The colours are drawn without the plane, which is copied as values.
    giveAlpha(eight, {{0, 8, 16}}, false);
    // Drawn through the plane, level 0 would have hidden the first pixel; its full grey(1) shows
    // that colour and alpha travel separately. The source's ignore flag must be clear again
    // afterwards.
    const FCVSurface24 withAlpha(eight);
    EXPECT_EQ(words(withAlpha), (std::vector<pf::DWORD>{grey(1), 0x00123456, grey(3)}));
    EXPECT_EQ(alphaBytes(withAlpha), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(eight.getFlags() & FCVSurface::kIgnoreAlpha, 0u);
}

}  // namespace
