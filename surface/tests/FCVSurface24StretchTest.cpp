/*
 * Checks how a 32-bit surface is scaled into other surfaces. The tests fill a source with
 * recognisable or random pixels, stretch it, and compare the destination words with columns worked
 * out by hand or with a slow reference calculation. Nearest-neighbour drawing comes first, then
 * GDI output into 8-bit surfaces, then bilinear scaling. The last test covers the scratch memory
 * blocks directly, without drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/StretchScratch.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// A one-row picture of the given pixel words.
FCVSurface24 rowOf(const std::vector<pf::DWORD>& pixels) {
    FCVSurface24 s(static_cast<int>(pixels.size()), 1);
    paint24(s, [&](int x, int) { return pixels[static_cast<std::size_t>(x)]; });
    return s;
}

// Fills the picture with marker(x, y), so a destination pixel can be compared with the source
// position it should have been read from.
FCVSurface24 marked(int w, int h) {
    FCVSurface24 s(w, h);
    paint24(s, marker);
    return s;
}

// ---- Nearest neighbour ----

TEST(FCVSurface24StretchDraw, ReadsTwelveBitPositions) {
    // The step is sw × 4096 / dw and the column is (x × step) >> 12. For 3 columns onto 4 the step
    // is 3072, the positions are 0, 3072, 6144 and 9216, and the columns are 0, 0, 1 and 2. For 7
    // onto 2 the step is 14336, so x = 1 reads column 3.
    struct Case {
        int dw, sw;
        std::vector<int> columns;  // the source column of every destination column
    };
    const Case cases[] = {
        {6, 3, {0, 0, 1, 1, 2, 2}},  // step 2048
        {3, 6, {0, 2, 4}},
        {4, 3, {0, 0, 1, 2}},        // step 3072
        {2, 7, {0, 3}},
    };
    for (const Case& c : cases) {
        FCVSurface24 source = marked(c.sw, 2);
        FCVSurface24 destination(c.dw, 2);
        // Both blocks are two rows high, so only the columns are scaled and row y must still come
        // from source row y.
        source.stretchDraw(destination, 0, 0, c.dw, 2, 0, 0, c.sw, 2, FCVSurface24::kStretchColor);
        for (int x = 0; x < c.dw; ++x) {
            EXPECT_EQ(*destination.pixelAddress(x, 0), marker(c.columns[static_cast<std::size_t>(x)], 0)) << c.sw;
            EXPECT_EQ(*destination.pixelAddress(x, 1), marker(c.columns[static_cast<std::size_t>(x)], 1)) << c.sw;
        }
    }
}

// Six columns onto three read columns 0, 2 and 4, so the alpha bytes 10 + x must be 10, 12 and 14.
// The destination starts without a plane, and the call has to make one. The colours arrive
// unblended although the alpha is low, unlike the equal-size case in the next test.
TEST(FCVSurface24StretchDraw, AlphaComesFromTheColoursPositions) {
    FCVSurface24 source = marked(6, 1);
    paintAlpha(source, [](int x, int) { return 10 + x; });
    FCVSurface24 destination(3, 1);
    ASSERT_EQ(destination.getAlphaSurface(), nullptr);
    source.stretchDraw(destination, 0, 0, 3, 1, 0, 0, 6, 1, FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{marker(0, 0), marker(2, 0), marker(4, 0)}));
    ASSERT_NE(destination.getAlphaSurface(), nullptr);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{10, 12, 14}));
    // Without an enabled source plane the alpha flag does nothing.
    FCVSurface24 plain = marked(6, 1);
    FCVSurface24 other(3, 1);
    plain.stretchDraw(other, 0, 0, 3, 1, 0, 0, 6, 1, FCVSurface24::kStretchAlpha);
    EXPECT_EQ(other.getAlphaSurface(), nullptr);
}

// With equal sizes the colour pass blends: alpha 0 keeps the destination's 0x11 and alpha 255
// takes the source's 0x00FF00. The colour flag alone must not give the destination a plane; the
// second call, with only the alpha flag, makes it and copies 0 and 255.
TEST(FCVSurface24StretchDraw, EqualSizesBlendThroughTheAlphaPlane) {
    FCVSurface24 source = rowOf({0x00FF0000, 0x0000FF00});
    paintAlpha(source, [](int x, int) { return x == 0 ? 0 : 255; });
    FCVSurface24 destination = rowOf({0x00000011, 0x00000022});
    source.stretchDraw(destination, 0, 0, 2, 1, 0, 0, 2, 1, FCVSurface24::kStretchColor);
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x00000011, 0x0000FF00}));
    EXPECT_EQ(destination.getAlphaSurface(), nullptr);
    source.stretchDraw(destination, 0, 0, 2, 1, 0, 0, 2, 1, FCVSurface24::kStretchAlpha);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{0, 255}));
}

TEST(FCVSurface24StretchDraw, ZeroSizesAndBlocksOutsideThePictures) {
    FCVSurface24 source = marked(4, 4);
    FCVSurface24 destination(4, 4);
    // Each pass sets one of the four sizes to zero: destination width, destination height, source
    // width, source height. A zero source size must draw nothing, just as a zero destination size
    // does, so all 16 pixels stay 0.
    for (const int zero : {0, 1, 2, 3}) {
        int sizes[4] = {4, 4, 4, 4};
        sizes[zero] = 0;
        source.stretchDraw(destination, 0, 0, sizes[0], sizes[1], 0, 0, sizes[2], sizes[3], 3);
    }
    EXPECT_EQ(words(destination), std::vector<pf::DWORD>(16, 0));
    // Parts of the destination block and of the source block lie outside
    // their pictures: destination columns −2 .. 1 read source column 2 + (x
    // + 2) / 2 and rows 1 .. 4 source row −1 + (y − 1) / 2, so only (0, 3)
    // and (1, 3) are drawn, both from (3, 0).
    source.stretchDraw(destination, -2, 1, 4, 4, 2, -1, 2, 2, FCVSurface24::kStretchColor);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixels outside the clipped block must still be 0 from the earlier zero-size calls.
            // Clipping must not shift the mapping either: column 0 is the third column of the
            // block and reads 2 + 2 / 2 = 3.
            const bool drawn = x < 2 && y == 3;
            EXPECT_EQ(*destination.pixelAddress(x, y), drawn ? marker(3, 0) : 0) << x << "," << y;
        }
    }
    // Scales the whole 4 × 4 picture onto 2 × 2, so pixel (1, 1) reads (2, 2). It overwrites what
    // the clipped draw left there.
    source.stretchTo(destination, 0, 0, 2, 2);
    EXPECT_EQ(*destination.pixelAddress(1, 1), marker(2, 2));
}

// ---- Through GDI into 8-bit surfaces ----

// A 32-bit picture of greys that an 8-bit grey ramp holds exactly.
FCVSurface24 greys(int w, int h) {
    FCVSurface24 s(w, h);
    // Multiplying by 0x010101 puts the same number in the blue, green and red bytes, as long as it
    // stays below 256. For 4 × 2 pixels the largest is 20 + 9 + 1 = 30.
    paint24(s, [](int x, int y) { return 0x010101u * static_cast<pf::DWORD>(20 * y + 3 * x + 1); });
    return s;
}

// On a grey ramp the index equals the grey level, so the expected indices are the numbers from
// greys(): 1, 4, 7, 10 in the top row and 21, 24, 27, 30 below. The direct copy is checked first
// and then serves as the reference for the unscaled GDI call.
TEST(FCVSurface24StretchGdi, GreysLandOnTheirIndices) {
    FCVSurface24 source = greys(4, 2);
    FCVSurface copied(4, 2, 0);
    source.copyTo8(copied, 0, 0, 0, 0, 4, 2);
    EXPECT_EQ(indices(copied), (std::vector<int>{1, 4, 7, 10, 21, 24, 27, 30}));
    FCVSurface whole(4, 2, 0);
    source.stretchGdi(whole, 0, 0, -1, -1, 0, 0, -1, -1);  // negative sizes: the whole surface
    EXPECT_EQ(indices(whole), indices(copied));
    FCVSurface doubled(8, 4, 0);
    source.stretchTo(doubled, 0, 0, 8, 4);
    // At double size, destination (7, 3) falls on source (3, 1), which holds 30.
    EXPECT_EQ(doubled.getPixel(7, 3), 30);
    EXPECT_EQ(doubled.getPixel(0, 0), 1);
}

// The destination starts without an alpha plane. Drawing with the alpha flag must create one and
// leave it marked ready, or the bytes would not count as alpha values. The last pixel reads source
// (3, 1): 100 + 10 + 3 = 113.
TEST(FCVSurface24StretchGdi, StretchDrawMakesAndMarksTheAlphaPlane) {
    FCVSurface24 source = greys(4, 2);
    paintAlpha(source, [](int x, int y) { return 100 + 10 * y + x; });
    FCVSurface destination(8, 4, 0);
    source.stretchDraw(destination, 0, 0, 8, 4, 0, 0, 4, 2, FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
    ASSERT_TRUE(destination.isAlphaReady());
    EXPECT_EQ(destination.getAlphaSurface()->getPixel(0, 0), 100);
    EXPECT_EQ(destination.getAlphaSurface()->getPixel(7, 3), 113);
    EXPECT_EQ(destination.getPixel(7, 3), 30);
    // Equal sizes copy the bytes.
    FCVSurface same(4, 2, 0);
    // Only the alpha flag is passed, so the colour indices must keep their initial 0.
    source.stretchDraw(same, 0, 0, 4, 2, 0, 0, 4, 2, FCVSurface24::kStretchAlpha);
    EXPECT_EQ(indices(*same.getAlphaSurface()), (std::vector<int>{100, 101, 102, 103, 110, 111, 112, 113}));
    EXPECT_EQ(indices(same), std::vector<int>(8, 0));
}

// ---- Bilinear ----

// The stretch written out byte by byte.
std::vector<pf::DWORD> referenceFast(FCVSurface24& source, int left, int top, int sw, int sh, int dw, int dh) {
    // Positions carry 8 fraction bits and stop at the last source pixel. For 2 pixels onto 4 they
    // are 0, 128, 256 and 384, the last cut to 256. The arithmetic is 64-bit because i × n × 256
    // outgrows 32 bits for wide pictures.
    auto position = [](std::int64_t i, std::int64_t n, std::int64_t m) {
        return std::min(i * n * 256 / m, (n - 1) * 256);
    };
    auto byteAt = [&](int x, int y, int c) { return static_cast<int>((*source.pixelAddress(x, y) >> (8 * c)) & 0xFF); };
    std::vector<pf::DWORD> out;
    for (int y = 0; y < dh; ++y) {
        const std::int64_t py = position(y, sh, dh);
        for (int x = 0; x < dw; ++x) {
            const std::int64_t px = position(x, sw, dw);
            pf::DWORD pixel = 0;
            for (int c = 0; c < 4; ++c) {
                auto across = [&](int row) {
                    const int xi = left + static_cast<int>(px >> 8);
                    const int f = static_cast<int>(px & 255);
                    // A zero fraction must return before xi + 1 is read: at the clamped last
                    // column that neighbour would lie outside the rectangle. Otherwise the weights
                    // 256 − f and f add up to 256, and the shift drops the remainder.
                    return f == 0 ? byteAt(xi, row, c) : (byteAt(xi, row, c) * (256 - f) + byteAt(xi + 1, row, c) * f) >> 8;
                };
                const int yi = top + static_cast<int>(py >> 8);
                const int f = static_cast<int>(py & 255);
                // Each row is blended and truncated first, then the two results are blended and
                // truncated again. Doing it in one step, or columns first, could differ in the
                // lowest bit and break the exact comparison.
                const int v = f == 0 ? across(yi) : (across(yi + 1) * f + across(yi) * (256 - f)) >> 8;
                pixel |= static_cast<pf::DWORD>(v) << (8 * c);
            }
            out.push_back(pixel);
        }
    }
    return out;
}

// The fraction 128 lies halfway, so the fourth byte goes from 0x10 and 0x30 to (16 × 128 + 48 ×
// 128) >> 8 = 32, or 0x20. That byte is interpolated like the colours.
TEST(FCVSurface24StretchFast, ColumnPositionsClampAtTheLastSourcePixel) {
    FCVSurface24 source = rowOf({0x10203040, 0x30405060});
    FCVSurface24 destination(4, 1);
    source.stretchFast(destination, FCRect(0, 0, 2, 1));
    // Positions 0, 128, 256 and 256.
    EXPECT_EQ(words(destination), (std::vector<pf::DWORD>{0x10203040, 0x20304050, 0x30405060, 0x30405060}));
}

// The weights add up to 256, so 255 × 256 >> 8 gives back 255. Weights adding up to less would
// darken white, here at scales that are not whole numbers.
TEST(FCVSurface24StretchFast, FlatAreasKeepTheirValue) {
    FCVSurface24 source(3, 3);
    paint24(source, [](int, int) { return 0xFFFFFFFFu; });
    FCVSurface24 destination(7, 5);
    source.stretchFast(destination, FCRect(0, 0, 3, 3));
    EXPECT_EQ(words(destination), std::vector<pf::DWORD>(35, 0xFFFFFFFFu));
}

TEST(FCVSurface24StretchFast, MatchesTheByteFormulaAtManyScales) {
    // The fixed seed gives the same picture on each run, so a mismatch can be reproduced.
    std::mt19937 random(16);
    FCVSurface24 source(19, 13);
    paint24(source, [&](int, int) { return static_cast<pf::DWORD>(random()); });
    struct Case {
        FCRect rect;
        int dw, dh;
    };
    // The cases cover growing, shrinking, offset rectangles, growing in one direction while
    // shrinking in the other, and an unchanged width with doubled height. The last has a single
    // source pixel, where the clamp holds the position at 0.
    const Case cases[] = {
        {FCRect(0, 0, 19, 13), 40, 29}, {FCRect(0, 0, 19, 13), 7, 5},   {FCRect(3, 2, 15, 11), 12, 30},
        {FCRect(2, 1, 9, 12), 31, 4},   {FCRect(0, 0, 19, 13), 19, 26}, {FCRect(5, 5, 6, 6), 3, 2},
    };
    for (const Case& c : cases) {
        FCVSurface24 destination(c.dw, c.dh);
        source.stretchFast(destination, c.rect);
        EXPECT_EQ(words(destination), referenceFast(source, c.rect.getLeft(), c.rect.getTop(), c.rect.getWidth(),
                                                    c.rect.getHeight(), c.dw, c.dh))
            << c.dw << " x " << c.dh;
    }
}

TEST(FCVSurface24StretchFast, WidePicturesScaleWithoutOverflow) {
    // x × sw × 256 passes 2^31 from the eighth destination column on.
    std::mt19937 random(124);
    FCVSurface24 source(20000, 2);
    paint24(source, [&](int, int) { return static_cast<pf::DWORD>(random()); });
    // With 20000 source columns the product first exceeds 2^31 at x = 420, since 420 × 5,120,000 =
    // 2,150,400,000. Most of the 12345 columns therefore need wider arithmetic.
    FCVSurface24 destination(12345, 3);
    source.stretchFast(destination, FCRect(0, 0, 20000, 2));
    EXPECT_EQ(words(destination), referenceFast(source, 0, 0, 20000, 2, 12345, 3));
}

TEST(FCVSurface24StretchFast, SameSizeCopiesAndTheRectangleIsCutToTheSurface) {
    FCVSurface24 source = marked(6, 4);
    FCVSurface24 destination(3, 2);
    // The rectangle is 3 × 2, the same as the destination, so the pixels arrive unchanged but
    // offset by (2, 1).
    source.stretchFast(destination, FCRect(2, 1, 5, 3));
    EXPECT_EQ(words(destination),
              (std::vector<pf::DWORD>{marker(2, 1), marker(3, 1), marker(4, 1), marker(2, 2), marker(3, 2), marker(4, 2)}));
    // (4, 2, 10, 9) becomes (4, 2, 6, 4): 2 × 2 pixels over 3 × 2.
    FCVSurface24 cut(3, 2);
    source.stretchFast(cut, FCRect(4, 2, 10, 9));
    FCVSurface24 expected(3, 2);
    source.stretchFast(expected, FCRect(4, 2, 6, 4));
    EXPECT_EQ(words(cut), words(expected));
    // Nothing for an empty rectangle or one outside the surface.
    FCVSurface24 untouched(3, 2);
    // The first rectangle has equal left and right edges; the second starts at column 7 of a
    // picture 6 wide and is empty once cut. Both must return without writing.
    source.stretchFast(untouched, FCRect(1, 1, 1, 3));
    source.stretchFast(untouched, FCRect(7, 0, 9, 3));
    EXPECT_EQ(words(untouched), std::vector<pf::DWORD>(6, 0));
}

// The block is built with a step of 1024 words and two halves. A request is rounded up to whole
// steps, and capacity() counts one half: 10 gives 1024, and 1025 gives 2048. A request of −1
// returns the current block without changing it, and 0 frees it.
TEST(StretchScratch, GrowsInWholeStepsAndIsFreedOnRequest) {
    surface::ScratchBlock block(1024, 2);
    EXPECT_EQ(block.reserve(-1), nullptr);
    pf::DWORD* first = block.reserve(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(block.capacity(), 1024u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
    first[2047] = 7;  // the second half belongs to the block too
    EXPECT_EQ(block.reserve(1024), first);
    EXPECT_EQ(block.reserve(-1), first);
    ASSERT_NE(block.reserve(1025), nullptr);
    EXPECT_EQ(block.capacity(), 2048u);
    EXPECT_EQ(block.reserve(0), nullptr);
    EXPECT_EQ(block.capacity(), 0u);
    // 2^62 four-byte words are 2^64 bytes, which wraps to 0 in a 64-bit size. The request must
    // fail instead of returning a block that is too small.
    EXPECT_EQ(block.reserve(std::int64_t{1} << 62), nullptr);

    // A surface's release frees every block.
    surface::StretchScratch scratch;
    // All four blocks are filled first, so that a block forgotten by release() would show up as
    // non-null below.
    ASSERT_NE(scratch.columns.reserve(5), nullptr);
    ASSERT_NE(scratch.rows.reserve(5), nullptr);
    ASSERT_NE(scratch.secondRow.reserve(5), nullptr);
    ASSERT_NE(scratch.plan.reserve(5), nullptr);
    scratch.release();
    for (const surface::ScratchBlock* b : {&scratch.columns, &scratch.rows, &scratch.secondRow, &scratch.plan}) {
        EXPECT_EQ(b->data(), nullptr);
        EXPECT_EQ(b->capacity(), 0u);
    }
}

}  // namespace
