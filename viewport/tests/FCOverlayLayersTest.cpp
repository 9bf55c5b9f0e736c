// The overlays of a layer: their order lists, creation and replacement,
// copies, state changes, motion along the area track, and their drawing.
#include "viewport/FCOverlayLayers.h"

#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "foundation/FCRectSet.h"
#include "viewport/UxAreaData.h"
#include "viewport/UxCalcData.h"
#include "viewport/UxIntData.h"

namespace {

// The list tests care only for id, order and colour kind, so the geometry is fixed to an 8 × 8
// picture at the layer's corner. The default makes a full-colour picture; flags of 0 make an 8-bit
// one.
void blank(FCOverlayLayers& overlays, int id, int order, int flags = FCOverlayLayers::kFullColour) {
    overlays.createBlankOverlay(id, order, flags, 0, 0, 8, 8, 0, 0, -1, -1, 0, 0, 0, 0);
}

TEST(FCOverlayLayers, OrdersSortIntoBelowAndAbove) {
    FCOverlayLayers overlays;
    // The orders arrive as 3, 0, 1, -1, -2 and must come out sorted. idsOf(0) is the whole list, a
    // negative argument gives the overlays with orders below 0 and a positive one those above. Id
    // 0 has order 0, so it shows up in the whole list alone.
    blank(overlays, 30, 3);
    blank(overlays, 0, 0);
    blank(overlays, 10, 1);
    blank(overlays, 21, -1);
    blank(overlays, 20, -2);
    EXPECT_EQ(overlays.idsOf(0), (std::vector<int>{20, 21, 0, 10, 30}));
    EXPECT_EQ(overlays.idsOf(-1), (std::vector<int>{20, 21}));
    EXPECT_EQ(overlays.idsOf(1), (std::vector<int>{10, 30}));

    // An equal order goes after the others; a created id replaces the old.
    blank(overlays, 11, 1);
    // Id 10 exists already with the same order 1. The old one goes and the new one is inserted
    // behind 11, so the pair reads 11, 10 and the count stays at 6.
    blank(overlays, 10, 1, 0);
    EXPECT_EQ(overlays.idsOf(1), (std::vector<int>{11, 10, 30}));
    EXPECT_EQ(overlays.getCount(), 6);
    EXPECT_NE(overlays.overlayPicture(10), nullptr) << "the replacement is 8-bit";
    EXPECT_EQ(overlays.overlayPicture24(10), nullptr);

    // A changed order keeps the overlay's place in the list; 0x40 keeps the
    // lists as they were.
    overlays.setOverlayState(30, FCOverlayLayers::kStateKeepLists, 0, nullptr, 0, 0, -5);
    EXPECT_EQ(overlays.idsOf(1), (std::vector<int>{11, 10, 30}));
    // Without the flag the below and above lists are rebuilt from the whole list as it stands. Id
    // 30 now has order -5 but was last there, so it follows 20 (-2) and 21 (-1) instead of leading
    // them.
    overlays.setOverlayState(30, 0, 0, nullptr, 0, 0, -5);
    EXPECT_EQ(overlays.idsOf(-1), (std::vector<int>{20, 21, 30}));
    // Out of sort now, it is still found and removed.
    EXPECT_TRUE(overlays.removeOverlay(30, true));
    EXPECT_FALSE(overlays.removeOverlay(30, true));
    EXPECT_EQ(overlays.idsOf(0), (std::vector<int>{20, 21, 0, 11, 10}));
    overlays.clear();
    EXPECT_TRUE(overlays.isEmpty());
}

TEST(FCOverlayLayers, CreationSizesAndTheCasesThatMakeNothing) {
    FCOverlayLayers overlays;
    // Each of these calls has one thing that stops it: a picture width of 0, a negative id, and a
    // null source picture. None may leave an entry behind.
    overlays.createBlankOverlay(1, 1, 0, 0, 0, 0, 10, 0, 0, -1, -1, 0, 0, 0, 0);
    overlays.createBlankOverlay(-1, 1, 0, 0, 0, 10, 10, 0, 0, -1, -1, 0, 0, 0, 0);
    overlays.createOverlay(2, 1, 0, 0, 0, nullptr, 0, 0, -1, -1, 0, 0, 0, 0);
    EXPECT_TRUE(overlays.isEmpty());

    // Source −1 is the picture's size, destination 0 the source's.
    overlays.createBlankOverlay(3, 1, 0, 5, 6, 20, 12, 2, 1, -1, -1, 40, 30, 0, 0);
    FCRect source, destination;
    // The source starts at (2, 1) and takes the full 20 × 12, so its right edge is 2 + 20 = 22. It
    // is not cut to the picture's own width of 20. The destination adds the same size to (40, 30).
    ASSERT_TRUE(overlays.getOverlayRects(3, &source, &destination));
    EXPECT_EQ(source, FCRect(2, 1, 22, 13));
    EXPECT_EQ(destination, FCRect(40, 30, 60, 42));
    EXPECT_EQ(overlays.overlayWidth(3), 20);
    EXPECT_EQ(overlays.overlayHeight(3), 12) << "8-bit pictures lie bottom-up, the height is positive";
    // An unknown id is answered with 0 or false, so callers need not look it up first.
    EXPECT_EQ(overlays.overlayWidth(4), 0);
    EXPECT_FALSE(overlays.getOverlayRects(4, &source, &destination));

    // From surfaces: kinds follow the flag.
    FCVSurface eight(6, 4, 1);
    FCVSurface24 full(7, 5);
    // The flag decides the kind of the new picture, not the surface it comes from: the 8-bit
    // surface becomes a full-colour overlay here and the full-colour one an 8-bit overlay below.
    overlays.createOverlayFromSurface(5, 1, FCOverlayLayers::kFullColour, 0, 0, eight, 0, 0, -1, -1, 0, 0, 0, 0);
    overlays.createOverlayFromSurface24(6, 1, 0, 0, 0, full, 0, 0, -1, -1, 0, 0, 0, 0);
    ASSERT_NE(overlays.overlayPicture24(5), nullptr);
    EXPECT_EQ(overlays.overlayPicture24(5)->getWidth(), 6);
    ASSERT_NE(overlays.overlayPicture(6), nullptr);
    EXPECT_EQ(overlays.overlayHeight(6), 5);
}

TEST(FCOverlayLayers, CopiesKeepOrMoveTheirDestination) {
    FCOverlayLayers overlays, other;
    overlays.createBlankOverlay(1, 2, FCOverlayLayers::kFullColour, 0, 0, 8, 8, 0, 0, -1, -1, 10, 20, 0, 0);
    overlays.overlayPicture24(1)->fill(pf::RGB(1, 2, 3), nullptr);
    // kKeep stands in for the left edge only, so x stays 10 while y becomes 40. The order is given
    // anew as well: 2 in the source, -1 here, which puts the copy in the below list.
    other.copyOverlay(7, -1, overlays, 1, FCOverlayLayers::kKeep, 40);
    FCRect destination;
    ASSERT_TRUE(other.getOverlayRects(7, nullptr, &destination));
    EXPECT_EQ(destination, FCRect(10, 40, 18, 48));
    EXPECT_EQ(other.idsOf(-1), std::vector<int>{7});
    EXPECT_EQ(other.overlayPicture24(7)->getPixel(3, 3), pf::RGB(1, 2, 3));
    EXPECT_NE(other.overlayPicture24(7), overlays.overlayPicture24(1)) << "a picture of its own";

    // Onto its own id: the copy is taken before the old overlay goes.
    overlays.copyOverlay(1, 3, overlays, 1, 0, 0);
    ASSERT_TRUE(overlays.getOverlayRects(1, nullptr, &destination));
    EXPECT_EQ(destination, FCRect(0, 0, 8, 8));
    EXPECT_EQ(overlays.getCount(), 1);
    EXPECT_EQ(overlays.overlayPicture24(1)->getPixel(3, 3), pf::RGB(1, 2, 3));

    // Id 99 is not in the source set, so the set still holds just overlay 7.
    other.copyOverlay(8, 1, overlays, 99, 0, 0);
    EXPECT_EQ(other.getCount(), 1) << "a missing source copies nothing";
}

// An overlay's pixel after drawing it over black into a 16 × 16 target.
struct Drawn {
    FCOverlayLayers overlays;
    FCVSurface24 dest{16, 16};
    Drawn() {
        // The 4 × 4 picture has its destination at (2, 2) and draw() passes the layer origin (4,
        // 4), so white lands on x and y from 6 to 9. Order 1 puts the overlay in the list that
        // drawAbove walks.
        overlays.createBlankOverlay(1, 1, FCOverlayLayers::kFullColour, 0, 0, 4, 4, 0, 0, -1, -1, 2, 2, 0, 0);
        overlays.overlayPicture24(1)->fill(pf::RGB(255, 255, 255), nullptr);
        dest.fill(0, nullptr);
    }
    bool draw(int level, const FCRect* clip = nullptr, FCRectSet* dirty = nullptr) {
        return overlays.drawAbove(dest, 4, 4, level, clip, dirty, nullptr, nullptr);
    }
    // The overlay is white on black, so one channel is enough to read the level. Red is the low
    // byte of a pixel.
    int red(int x, int y) const { return static_cast<int>(dest.getPixel(x, y) & 0xFF); }
};

TEST(FCOverlayLayers, DrawingLevelsVisibilityAndClip) {
    Drawn d;
    EXPECT_FALSE(d.draw(16)) << "a new overlay is hidden";
    EXPECT_EQ(d.red(6, 6), 0);
    d.overlays.setOverlayState(1, FCOverlayLayers::kStateShow, 1, nullptr, 0, 0, 0);
    EXPECT_TRUE(d.draw(8));
    // Level 8 of 16 over black gives 255 × 8 / 16 = 127.5, cut to 127.
    EXPECT_EQ(d.red(6, 6), 127) << "at the layer's level";
    EXPECT_EQ(d.red(5, 5), 0) << "the destination lies at the layer origin plus (2, 2)";
    EXPECT_EQ(d.red(10, 10), 0);

    d.dest.fill(0, nullptr);
    d.overlays.setFixedLevel(1, true);
    // With the layer's level of 4 the pixel would be about 63. A result of 255 shows that the
    // overlay's own level of 16 was used instead.
    d.overlays.findOverlay(1)->getLevel().init(16);
    d.draw(4);
    EXPECT_EQ(d.red(6, 6), 255) << "its own level while the layer fades";

    d.dest.fill(0, nullptr);
    // The clip ends before 8 while the overlay reaches 9, so columns and rows 6 and 7 are what
    // remains of it.
    const FCRect clip(0, 0, 8, 8);
    d.draw(16, &clip);
    EXPECT_EQ(d.red(7, 7), 255);
    EXPECT_EQ(d.red(8, 8), 0) << "cut to the clip";
}

TEST(FCOverlayLayers, MovesLeaveTheirTrailInTheDirtySet) {
    Drawn d;
    // The destination goes from (2, 2) to (8, 2). With the origin added that is 6 to 10 and then
    // 12 to 16 across, 6 to 10 down in both. The old place is reported even though the overlay was
    // not drawn there before.
    d.overlays.setOverlayState(1, FCOverlayLayers::kStateShow | FCOverlayLayers::kStateMove, 1, nullptr, 8, 2, 0);
    FCRectSet dirty;
    d.draw(16, nullptr, &dirty);
    EXPECT_EQ(dirty.getBounds(true), FCRect(6, 6, 16, 10)) << "the old place and the new one";
    dirty.clear();
    d.draw(16, nullptr, &dirty);
    EXPECT_EQ(dirty.getBounds(true), FCRect(12, 6, 16, 10)) << "the trail was forgotten";

    FCRect united;
    // This takes the offset given in the call, not the drawing origin: 8 + 100 = 108 across and 2
    // + 0 down. The empty rectangle adds nothing of its own.
    d.overlays.uniteOverlayRects(united, 100, 0);
    EXPECT_EQ(united, FCRect(108, 2, 112, 6));
}

TEST(UxAreaData, MotionFollowsTheCurve) {
    // The expected values are distances covered out of 100 after 25 and 50 of 100 time units.
    // Types 0 to 2 match a straight line, a square and a square root, with fractions cut: 100 ×
    // 0.25² = 6.25 gives 6 and 100 × √0.5 = 70.7 gives 70.
    struct Case {
        int type;
        int at25, at50;
    };
    for (const Case& c : {Case{0, 25, 50}, Case{1, 6, 25}, Case{2, 50, 70}, Case{3, 69, 84}}) {
        EXPECT_EQ(UxCalcData::curve(c.type, 100, 25, 100), c.at25) << c.type;
        EXPECT_EQ(UxCalcData::curve(c.type, 100, 50, 100), c.at50) << c.type;
        // A negative distance mirrors the positive one, so the fraction is cut towards zero: -70
        // for type 2, not -71.
        EXPECT_EQ(UxCalcData::curve(c.type, -100, 50, 100), -c.at50) << c.type;
    }
    EXPECT_EQ(UxCalcData::curve(1, 7, 100, 100), 7);
    EXPECT_EQ(UxCalcData::curve(1, 0, 10, 100), 0);

    FCOverlayLayers overlays;
    overlays.createBlankOverlay(1, 1, 0, 0, 0, 10, 10, 0, 0, -1, -1, 0, 0, 0, 0);
    const FCRect from(0, 0, 10, 10), to(100, 0, 110, 10);
    overlays.setOverlayMotion(1, 100, nullptr, nullptr, &from, &to, 1, 0);
    // Halfway through the 100 units the rectangle has gone 50 of its 100 pixels, so this motion is
    // linear. Type 1 of the curve above would have put it at 25.
    overlays.setOverlayTime(1, 50);
    FCRect destination;
    overlays.getOverlayRects(1, nullptr, &destination);
    EXPECT_EQ(destination, FCRect(50, 0, 60, 10));
    // A time past the end stays at the final rectangle; the motion does not run on or start over.
    overlays.setOverlayTime(1, 400);
    overlays.getOverlayRects(1, nullptr, &destination);
    EXPECT_EQ(destination, to);

    UxIntData level;
    EXPECT_EQ(level.getCurrent(), 16);
    // A fresh level is the full 16. This fades from 0 to 16 over 100 units, so time 50 gives 8.
    level.set(100, 0, 16, 0);
    level.calc(50, -1);
    EXPECT_EQ(level.getCurrent(), 8);
    level.calc(100, -1);
    EXPECT_EQ(level.getCurrent(), 16);
}

TEST(FCOverlayLayers, AScaledOverlayFillsItsDestination) {
    FCOverlayLayers overlays;
    // The explicit 8 × 8 destination differs from the 4 × 4 source, so the picture is scaled by
    // two and covers 0 to 7 both ways. A single fill colour keeps the expected pixels independent
    // of how scaling mixes neighbours.
    overlays.createBlankOverlay(1, 1, FCOverlayLayers::kFullColour, 0, 0, 4, 4, 0, 0, -1, -1, 0, 0, 8, 8);
    overlays.overlayPicture24(1)->fill(pf::RGB(0, 0, 200), nullptr);
    overlays.setOverlayState(1, FCOverlayLayers::kStateShow, 1, nullptr, 0, 0, 0);
    FCVSurface24 dest(16, 16);
    dest.fill(0, nullptr);
    EXPECT_TRUE(overlays.drawAbove(dest, 0, 0, 16, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(dest.getPixel(7, 7), pf::RGB(0, 0, 200));
    EXPECT_EQ(dest.getPixel(8, 8), 0u);
    // Drawn again from the kept scaled picture.
    dest.fill(0, nullptr);
    EXPECT_TRUE(overlays.drawAbove(dest, 0, 0, 16, nullptr, nullptr, nullptr, nullptr));
    // The target was cleared in between, so this colour can only come from the second drawing.
    EXPECT_EQ(dest.getPixel(0, 0), pf::RGB(0, 0, 200));
}

}  // namespace
