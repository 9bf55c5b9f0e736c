/*
 * Checks a spark that keeps its latest positions in a ring of points. A move raises the step count
 * and works out the displacement from time, speed and angle; a step then erases the oldest ring
 * point from the picture, draws the new one as a 3 × 3 pattern and widens the dirty rectangle.
 * Once the count passes the life, steps only erase, until the ring is used up and the chip turns
 * inactive. The tests drive these calls by hand and read back pixels, shapes and rectangles.
 */
#include "surface/FCEFFireChip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/Diagnostic.h"
#include "foundation/FCRect.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using platform::testing::ScopedAllocationFailure;

// A chip of one ring point standing still at the launch point (no speed,
// no gravity), so that every step draws over the same pixel.
void stand(FCEFFireChip& chip, pf::DWORD flags, int band, int life) {
    // create has to come first because it writes the flags whose low byte setColour replaces. With
    // a ring of one, each step erases the point of the step before.
    chip.create(1, 0, 0, 0.0, 0.0, flags | FCEFFireChip::kNoGravity);
    chip.setColour(band);
    chip.setLife(life);
}

TEST(FCEFFireChipMove, DisplacementByGravityAndTurn) {
    struct Case {
        pf::DWORD flags;
        double speed, angle, t, sine, cosine;
        float x, y;
    };
    // The fall is 4.9 · t², so t = 2 gives -19.6, and half gravity gives -2.45 at t = 1; positive
    // y is up. A turn rotates the displacement: sine 1 with cosine 0 takes (10, 0) to (0, 10).
    const Case cases[] = {
        {0, 10, 0, 1, 1024, 1024, 10.0f, -4.9f},
        {FCEFFireChip::kNoGravity, 10, 0, 1, 1024, 1024, 10.0f, 0.0f},
        {FCEFFireChip::kHalfGravity, 10, 0, 1, 1024, 1024, 10.0f, -2.45f},
        {0, 10, 0, 2, 1024, 1024, 20.0f, -19.6f},
        {FCEFFireChip::kNoGravity, 10, 0, 1, 1, 0, 0.0f, 10.0f},
        {FCEFFireChip::kNoGravity, 10, std::numbers::pi / 2, 1, 1024, 1024, 0.0f, 10.0f},
        // A sine above 1000 means no turn.
        {FCEFFireChip::kNoGravity, 10, 0, 1, 1001, 0, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FCEFFireChip chip;
        chip.create(8, 0, 0, c.speed, c.angle, c.flags);
        chip.move(c.t, c.sine, c.cosine);
        EXPECT_NEAR(chip.getX(), c.x, 1e-5) << c.flags << " t " << c.t;
        EXPECT_NEAR(chip.getY(), c.y, 1e-5) << c.flags << " t " << c.t;
        // One move counts as one step whatever time is passed, also for t = 2.
        EXPECT_EQ(chip.getCount(), 1);
    }
}

TEST(FCEFFireChipMove, InactiveChipStaysWhereItIs) {
    FCEFFireChip chip;
    chip.create(4, 0, 0, 10, 0, 0);
    chip.deactivate();
    chip.move(1, 1024, 1024);
    EXPECT_EQ(chip.getCount(), 0);
    EXPECT_EQ(chip.getX(), 0.0f);
}

TEST(FCEFFireChipCreate, RingFlagsAndFailure) {
    FCEFFireChip chip;
    chip.create(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(chip.getPoints(), nullptr);
    chip.create(6, 3, 4, 1, 0, 0x0102);
    EXPECT_EQ(chip.getPointCount(), 6);
    // create adds the top bit to the flags it was given.
    EXPECT_EQ(chip.getFlags(), 0x80000102u);
    EXPECT_EQ(chip.getLife(), 40);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(chip.getPoints()[i].isUsed());

    // The colour band replaces the low byte only.
    chip.setColour(0x1FF);
    EXPECT_EQ(chip.getFlags(), 0x800001FFu);
    chip.setColour(3);
    EXPECT_EQ(chip.getFlags(), 0x80000103u);

    {
        // Allocations fail inside this block only. The ring of 6 made before must be gone too, so
        // a failed create leaves an inactive chip without points and not one with its old ring.
        ScopedAllocationFailure failing;
        try {
            chip.create(6, 0, 0, 1, 0, 0);
            FAIL() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCEFFireChip - create");
        }
    }
    EXPECT_EQ(chip.getPoints(), nullptr);
    EXPECT_FALSE(chip.isActive());
}

TEST(FCEFFireChipStep, DrawnValueByFadeMode) {
    struct Case {
        const char* name;
        pf::DWORD fade;
        int band;
        int life;
        // value at count 0, 1, 2, ...
        std::vector<int> values;
    };
    // Band 2 rests at 2 × 16 + 8 = 40 and sinks by one per count over the last 8 counts of life
    // 40: 39 at count 33, 32 at count 40.
    std::vector<int> fadeAtEnd;
    for (int count = 0; count <= 40; ++count) fadeAtEnd.push_back(count <= 32 ? 40 : 72 - count);
    // The flash starts at 15 and loses one every second count, down to 7 at count 16.
    std::vector<int> flash;
    for (int count = 0; count <= 16; ++count) flash.push_back(15 - count / 2);
    // While count + 8 is below the life of 20, the value climbs by one every two counts, from 23
    // to 28 at count 11. Then it fades from 24 at count 12 to 16 at count 20.
    std::vector<int> flicker;
    for (int count = 0; count <= 20; ++count) flicker.push_back(count + 8 < 20 ? 23 + (count / 2) % 9 : 24 + 20 - count - 8);
    const Case cases[] = {
        {"fade at the end", 0, 2, 40, fadeAtEnd},
        {"flash then fade", FCEFFireChip::kFadeFlash, 0, 40, flash},
        {"flicker then fade", FCEFFireChip::kFadeFlicker, 1, 20, flicker},
    };
    for (const Case& c : cases) {
        FCEFFireChip chip;
        stand(chip, c.fade, c.band, c.life);
        FCVSurface target(32, 32, 0);
        for (std::size_t count = 0; count < c.values.size(); ++count) {
            FCRect dirty;
            // Count 0 is drawn before the first move; after that each move raises the count that
            // the value depends on.
            if (count > 0) chip.move(static_cast<double>(count), 1024, 1024);
            chip.step8(target, dirty, 16, 16);
            EXPECT_EQ(target.getPixel(16, 16), c.values[count]) << c.name << " count " << count;
        }
    }
}

TEST(FCEFFireChipStep, RotatingShapeCyclesThroughTheEightNeighbours) {
    FCEFFireChip chip;
    stand(chip, FCEFFireChip::kShapeRotate, 1, 100);
    FCVSurface target(16, 16, 0);
    const std::array<int, 10> shapes = {3, 4, 5, 6, 7, 8, 9, 10, 3, 4};
    // The second pixel of patterns 3..10: clockwise from above.
    const int dx[] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int dy[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int shape : shapes) {
        FCRect dirty;
        chip.step8(target, dirty, 8, 8);
        ASSERT_EQ(chip.getCurrent()->shape(), shape);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += target.getPixel(x, y) != 0;
        // Two pixels, the centre and one neighbour, show that the pattern of the step before was
        // erased.
        EXPECT_EQ(drawn, 2) << shape;
        EXPECT_EQ(target.getPixel(8 + dx[shape - 3], 8 + dy[shape - 3]), 24) << shape;
        chip.move(1, 1024, 1024);
    }
}

TEST(FCEFFireChipStep, ShapeModesAndPatterns) {
    // 0x100 alternates plus and cross; another mode draws the plus.
    FCEFFireChip alternate;
    stand(alternate, FCEFFireChip::kShapeAlternate, 0, 100);
    FCEFFireChip other;
    stand(other, 0x600, 0, 100);
    FCVSurface target(16, 16, 0);
    // No move is made in this loop, so plus and cross have to alternate by step and not by count.
    for (int i = 0; i < 4; ++i) {
        FCRect dirty;
        alternate.step8(target, dirty, 8, 8);
        EXPECT_EQ(alternate.getCurrent()->shape(), i % 2 == 0 ? 1 : 2);
        other.step8(target, dirty, 8, 8);
        EXPECT_EQ(other.getCurrent()->shape(), 1);
    }
    // 0x200: the plus at even counts, a random spark 3..10 at odd ones.
    FCEFFireChip even;
    stand(even, FCEFFireChip::kShapeEvenPlus, 0, 100);
    for (int count = 0; count < 12; ++count) {
        FCRect dirty;
        even.step8(target, dirty, 8, 8);
        const int shape = even.getCurrent()->shape();
        if (count % 2 == 0) {
            EXPECT_EQ(shape, 1);
        } else {
            EXPECT_GE(shape, 3);
            EXPECT_LE(shape, 10);
        }
        even.move(1, 1024, 1024);
    }
    // 0x500 reads the table at count mod its count, never past its end;
    // without a table it draws the plus.
    const std::uint16_t table[] = {11, 12 | 0, 0x8000 | 0x10};
    FCEFFireChip patterned;
    stand(patterned, FCEFFireChip::kShapePattern, 0, 100);
    FCRect dirty;
    patterned.step8(target, dirty, 8, 8);
    EXPECT_EQ(patterned.getCurrent()->shape(), 1);
    // The span holds 2 entries although 7 is passed with it: the shapes must repeat every 2
    // counts, and the third array element stays unread.
    patterned.setPattern(std::span<const std::uint16_t>(table, 2), 7);
    const int expected[] = {11, 12, 11, 12, 11};
    for (int count = 0; count < 5; ++count) {
        // setLife starts the count again at 0. Without that the moves would add up to 0, 1, 3, 6
        // and 10, and the third shape would be 12 instead of 11.
        patterned.setLife(100);
        for (int m = 0; m < count; ++m) patterned.move(1, 1024, 1024);
        patterned.step8(target, dirty, 8, 8);
        EXPECT_EQ(patterned.getCurrent()->shape(), expected[count]) << count;
    }
}

TEST(FCEFFireChipShape, MasksOfThePatterns) {
    // A mask is the 3 × 3 cell read as nine bits, bit 8 at the upper left and bit 0 at the lower
    // right. 0xBA sets bits 7, 5, 4, 3 and 1, the plus; 0x90 is the centre with the pixel above.
    // 13 lies past the table and gives no pixels. With 0x8000 set, the low nine bits are the mask
    // itself, so 0x7E01 leaves 0x001.
    const pf::DWORD masks[] = {0x10, 0xBA, 0x155, 0x90, 0x50, 0x18, 0x11, 0x12, 0x14, 0x30, 0x110, 0xAA, 0x145};
    for (std::uint16_t p = 0; p <= 12; ++p) EXPECT_EQ(FCEFFireChip::shapeMask(p), masks[p]) << p;
    EXPECT_EQ(FCEFFireChip::shapeMask(13), 0u);
    EXPECT_EQ(FCEFFireChip::shapeMask(0x8000 | 0x1FF), 0x1FFu);
    EXPECT_EQ(FCEFFireChip::shapeMask(0x8000 | 0x7E01), 0x001u);
}

TEST(FCEFFireChipStep, PointsNearAnEdgeAreDirtyButNotDrawn) {
    struct Case {
        int x, y;
        bool drawn;
    };
    // On 20 × 20 the centre must lie between 2 and 17, although a 3 × 3 pattern at 1 or 18 would
    // still fit.
    const Case cases[] = {{1, 10, false}, {2, 10, true},  {17, 10, true}, {18, 10, false},
                          {10, 1, false}, {10, 2, true},  {10, 17, true}, {10, 18, false}};
    for (const Case& c : cases) {
        FCEFFireChip chip;
        stand(chip, 0, 0, 40);
        FCVSurface target(20, 20, 0);
        FCRect dirty;
        chip.step8(target, dirty, c.x, c.y);
        EXPECT_EQ(dirty, FCRect(c.x - 1, c.y - 1, c.x + 2, c.y + 2)) << c.x << "," << c.y;
        EXPECT_EQ(target.getPixel(c.x, c.y) != 0, c.drawn) << c.x << "," << c.y;
        // Erasing goes through the same test.
        chip.move(1, 1024, 1024);
        chip.step8(target, dirty, c.x + 1, c.y);
    }
}

TEST(FCEFFireChipStep, FarFlownSparkIsOnlyOffThePicture) {
    FCEFFireChip chip;
    // The distance is far beyond int, and converting such a value is undefined in C++, so it has
    // to be limited first. Positions stop at 1000000000 either way; y is negative because flying
    // up lowers the row on the picture.
    chip.create(2, 0, 0, 1e30, 0.3, FCEFFireChip::kNoGravity);
    chip.move(1e9, 1024, 1024);
    FCVSurface target(16, 16, 0);
    FCRect dirty;
    EXPECT_NE(chip.step8(target, dirty, 8, 8), 0u);
    EXPECT_EQ(chip.getPoints()[0].x(), 1000000000);
    EXPECT_EQ(chip.getPoints()[0].y(), -1000000000);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(target.getPixel(x, y), 0);
}

TEST(FCEFFireChipStep, BurningOutErasesTheTrail) {
    // A ring of 3, all used before count passes life 2: inactive at the
    // third burnt-out step, the picture clean again.
    FCEFFireChip chip;
    chip.create(3, 0, 0, 4, 0, FCEFFireChip::kNoGravity);
    chip.setColour(2);
    chip.setLife(2);
    FCVSurface target(40, 20, 0);
    FCRect dirty;
    int steps = 0;
    // At speed 4 the points land at x = 10, 14 and 18, which fills the ring of 3.
    for (int t = 0; t <= 2; ++t) {
        if (t > 0) chip.move(t, 1024, 1024);
        chip.step8(target, dirty, 10, 10);
    }
    EXPECT_NE(target.getPixel(18, 10), 0);
    for (; steps < 3; ++steps) {
        chip.move(3 + steps, 1024, 1024);
        // Counts 3, 4 and 5 are past the life of 2. Each step erases one point and draws none, and
        // the third returns 0.
        const pf::DWORD active = chip.step8(target, dirty, 10, 10);
        EXPECT_EQ(active != 0, steps < 2) << steps;
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(target.getPixel(x, y), 0) << x << "," << y;
    // The cells around x = 10 to 18 span 9 to 20. The chip moves on to x = 22 and further while
    // burning out, but that must not widen the rectangle.
    EXPECT_EQ(dirty, FCRect(9, 9, 20, 12));

    // A ring of 5 with two points used: inactive at the first burnt-out
    // step, the drawn points left on the picture.
    FCEFFireChip short_;
    short_.create(5, 0, 0, 4, 0, FCEFFireChip::kNoGravity);
    short_.setColour(2);
    short_.setLife(1);
    FCVSurface other(40, 20, 0);
    short_.step8(other, dirty, 10, 10);
    short_.move(1, 1024, 1024);
    short_.step8(other, dirty, 10, 10);
    short_.move(2, 1024, 1024);
    EXPECT_EQ(short_.step8(other, dirty, 10, 10), 0u);
    EXPECT_NE(other.getPixel(10, 10), 0);
    EXPECT_NE(other.getPixel(14, 10), 0);
}

TEST(FCEFFireChipStep, LayerSurfaceKinds) {
    FCEFFireChip chip;
    // Band 3 gives 3 × 16 + 8 = 56, which is 0x38 in each channel of the 32-bit surface and index
    // 56 on the 8-bit one. The plus covers (9, 8) but not (9, 9).
    stand(chip, 0, 3, 40);
    UxLayerSurface grey;
    grey.create(UxLayerSurface::k32Bit, 16, 16, nullptr);
    grey.fill(0, nullptr, nullptr);
    FCRect dirty;
    chip.step(grey, dirty, 8, 8);
    EXPECT_EQ(grey.surface24()->pixelAddress(8, 8)[0], 0x383838u);
    EXPECT_EQ(grey.surface24()->pixelAddress(9, 8)[0], 0x383838u);
    EXPECT_EQ(grey.surface24()->pixelAddress(9, 9)[0], 0u);

    UxLayerSurface indexed;
    indexed.create(UxLayerSurface::k8Bit, 16, 16, nullptr);
    chip.step(indexed, dirty, 5, 5);
    EXPECT_EQ(indexed.surface8()->getPixel(5, 5), 56);
    // An empty handle: the ring and the dirty rectangle move on, no pixel
    // anywhere changes.
    UxLayerSurface empty;
    // A separate rectangle shows this step alone: (4, 4, 7, 7) for the point erased at (5, 5) and
    // (2, 3, 5, 6) for the one at (3, 4) join to (2, 3, 7, 7).
    FCRect emptyDirty;
    chip.step(empty, emptyDirty, 3, 4);
    EXPECT_EQ(chip.getPoints()[0].x(), 3);
    EXPECT_EQ(chip.getPoints()[0].y(), 4);
    EXPECT_EQ(emptyDirty, FCRect(2, 3, 7, 7));
    EXPECT_EQ(indexed.surface8()->getPixel(5, 5), 56);
}

}  // namespace
