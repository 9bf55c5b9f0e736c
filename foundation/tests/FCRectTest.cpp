/*
 * Checks FCRect's arithmetic with worked rectangles, from construction and set operations to
 * scaling, fitting, clipping and text. Edges are half-open: left and top belong to the rectangle,
 * right and bottom do not, and the expected numbers rest on that. The four-edge constructor puts
 * reversed edges in order, so raw() goes through the text form to build rectangles that stay
 * inverted. Many methods change the rectangle in place, and several tests reuse one object, so a
 * step there starts from the outcome of the one before.
 */
#include "foundation/FCRect.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "foundation/FCString.h"

// Readable failure output for rectangles.
void PrintTo(const FCRect& r, std::ostream* os) {
    *os << "(" << r.getLeft() << "," << r.getTop() << "," << r.getRight() << "," << r.getBottom() << ")";
}

namespace {

// A rectangle with the four values as given, not normalised.
FCRect raw(pf::LONG l, pf::LONG t, pf::LONG r, pf::LONG b) {
    FCRect rect;
    FCString text;
    // The text carries width and height, so raw(10, 10, 0, 0) is written as 10,10,-10,-10 and read
    // back to the edges 10, 10, 0, 0. Both differences must fit a LONG.
    text.appendFormat("%d,%d,%d,%d", l, t, r - l, b - t);
    rect.fromString(text, ",");
    return rect;
}

TEST(FCRect, ConstructionNormalisesAndQueries) {
    const FCRect r(310, 220, 10, 20);
    EXPECT_EQ(r, raw(10, 20, 310, 220));
    EXPECT_EQ(r.getWidth(), 300);
    EXPECT_EQ(r.getHeight(), 200);

    FCRect xywh;
    xywh.setXYWH(100, 50, -30, 20);
    EXPECT_EQ(xywh, raw(70, 50, 100, 70));

    EXPECT_TRUE(FCRect().isEmpty());
    EXPECT_TRUE(FCRect(5, 5, 5, 50).isEmpty());
    EXPECT_FALSE(raw(10, 10, 0, 0).isEmpty()) << "a negative extent is not empty";

    EXPECT_TRUE(r.containsPoint(10, 20));
    EXPECT_TRUE(r.containsPoint(FCPoint(309, 219)));
    EXPECT_FALSE(r.containsPoint(310, 100));
    EXPECT_FALSE(r.containsPoint(100, 220));
    EXPECT_TRUE(r.contains(r));
    EXPECT_TRUE(r.contains(FCRect(10, 20, 11, 21)));
    EXPECT_FALSE(r.contains(FCRect(9, 20, 11, 21)));
    EXPECT_TRUE(r.intersects(FCRect(309, 219, 400, 400)));
    EXPECT_FALSE(r.intersects(FCRect(310, 0, 400, 400)));
    EXPECT_TRUE(r.isSameSize(FCRect(0, 0, 300, 200)));
    EXPECT_TRUE(r.isSameOrigin(FCRect(10, 20, 11, 21)));
    EXPECT_NE(r, FCRect(10, 20, 310, 221));
}

// One pair of operands with the result of each operation; every operation starts from a fresh copy
// of a.
struct SetCase {
    FCRect a;
    FCRect b;
    FCRect intersection;
    FCRect unionResult;
    FCRect difference;  // a minus b
};

TEST(FCRect, IntersectUniteSubtract) {
    const FCRect a(0, 0, 100, 100);
    const SetCase cases[] = {
        // overlapping corner: no whole side covered, subtract changes nothing
        {a, FCRect(50, 50, 150, 150), FCRect(50, 50, 100, 100), FCRect(0, 0, 150, 150), a},
        // full-height strip on the left
        {a, FCRect(-10, -10, 30, 200), FCRect(0, 0, 30, 100), FCRect(-10, -10, 100, 200), FCRect(30, 0, 100, 100)},
        // full-height strip on the right
        {a, FCRect(70, 0, 100, 100), FCRect(70, 0, 100, 100), a, FCRect(0, 0, 70, 100)},
        // full-width strip at the bottom
        {a, FCRect(0, 60, 100, 100), FCRect(0, 60, 100, 100), a, FCRect(0, 0, 100, 60)},
        // a hole in the middle changes nothing
        {a, FCRect(10, 10, 20, 20), FCRect(10, 10, 20, 20), a, a},
        // covered entirely
        {a, FCRect(-5, -5, 105, 105), a, FCRect(-5, -5, 105, 105), FCRect()},
        // apart; touching edges do not overlap
        {a, FCRect(100, 0, 200, 100), FCRect(), FCRect(0, 0, 200, 100), a},
        // an empty rectangle adds nothing to a union
        {a, FCRect(300, 300, 300, 400), FCRect(), a, a},
        {FCRect(), FCRect(5, 5, 5, 5), FCRect(), FCRect(), FCRect()},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.b));
        FCRect r = c.a;
        // Without overlap the result is false and the rectangle becomes all zeros, not merely
        // empty.
        EXPECT_EQ(r.intersect(c.b), !c.intersection.isEmpty());
        EXPECT_EQ(r, c.intersection);
        r = c.a;
        r.unite(c.b);
        EXPECT_EQ(r, c.unionResult);
        r = c.a;
        r.subtract(c.b);
        EXPECT_EQ(r, c.difference);
    }
    FCRect r = a;
    EXPECT_FALSE(r.intersect(raw(50, 50, 20, 200))) << "an inverted rectangle overlaps nothing";
    EXPECT_EQ(r, FCRect());
    r = a;
    // Here the numbers are x, y, width and height: 90 - 40 = 50 is put in order before the overlap
    // is taken, unlike the inverted rectangle above.
    EXPECT_TRUE(r.intersect(90, 90, -40, -40));
    EXPECT_EQ(r, FCRect(50, 50, 90, 90));
    r = a;
    r.unite(200, 0, 10, 10);
    EXPECT_EQ(r, FCRect(0, 0, 210, 100));
    r = a;
    r.subtract(0, 0, 100, 25);
    EXPECT_EQ(r, FCRect(0, 25, 100, 100));
}

TEST(FCRect, OffsetsAndGrowth) {
    FCRect r(10, 20, 30, 40);
    r.offset(5, -5);
    EXPECT_EQ(r, FCRect(15, 15, 35, 35));
    r.moveTo(0, 0);
    EXPECT_EQ(r, FCRect(0, 0, 20, 20));
    r.moveBack(3, 4);
    EXPECT_EQ(r, FCRect(-3, -4, 17, 16));
    // Each argument is added to its own edge: left -3 + 10 = 7 and right 17 - 40 = -23 trade
    // places.
    r.inflateBy(10, 10, -40, 0);
    EXPECT_EQ(r, FCRect(-23, 6, 7, 16)) << "normalised after the change";
    EXPECT_TRUE(r.inflate(2, 3));
    EXPECT_EQ(r, FCRect(-25, 3, 9, 19));
    EXPECT_TRUE(r.inflate(-20, 0));
    EXPECT_EQ(r, raw(-5, 3, -11, 19)) << "the system's inflate does not normalise";

    FCRect p;
    // The zero rectangle still counts as the starting corner, so left and top stay 0; right and
    // bottom become 5 + 1 and 7 + 1 to put the point inside.
    p.includePoint(5, 7);
    EXPECT_EQ(p, FCRect(0, 0, 6, 8));
    p.includePoint(-2, 3);
    EXPECT_EQ(p, FCRect(-2, 0, 6, 8));

    FCRect edge(INT_MAX - 10, 0, INT_MAX, 10);
    edge.offset(20, 0);  // wraps as 32-bit arithmetic does, without fault
    EXPECT_EQ(edge.getWidth(), 10);
}

TEST(FCRect, AlignTo) {
    FCRect r(5, 7, 17, 24);
    // Left and top go down to a multiple, right and bottom go up: 5 to 4, 17 to 20, 7 to 0, while
    // 24 is already a multiple of 8. A step of 0 leaves its axis alone.
    r.alignTo(4, 8);
    EXPECT_EQ(r, FCRect(4, 0, 20, 24));
    FCRect unchanged(5, 7, 17, 24);
    unchanged.alignTo(0, 0);
    EXPECT_EQ(unchanged, FCRect(5, 7, 17, 24));
    unchanged.alignTo(0, 5);
    EXPECT_EQ(unchanged, FCRect(5, 5, 17, 25));
}

TEST(FCRect, KeepingInsideBounds) {
    const FCRect bounds(0, 0, 100, 100);
    FCRect r(10, 10, 30, 30);
    // The last two arguments are the lowest left and top: 10 - 20 stops at 0, while 10 - 5 = 5 is
    // above 2. The size stays 20 by 20.
    r.offsetAtLeast(-20, -5, 0, 2);
    EXPECT_EQ(r, FCRect(0, 5, 20, 25));
    r.offsetAtLeast(-20, -5, 0, 2);
    EXPECT_EQ(r, FCRect(0, 2, 20, 22));

    // Right would be 220 and is held at 100; top would be -48 and is held at 0.
    r.offsetWithin(200, -50, bounds);
    EXPECT_EQ(r, FCRect(80, 0, 100, 20));
    FCRect wide(0, 0, 150, 10);
    wide.offsetWithin(-30, 0, bounds);
    EXPECT_EQ(wide, FCRect(0, 0, 150, 10)) << "left wins over right";

    FCRect inside(90, 95, 130, 120);
    EXPECT_TRUE(inside.moveInside(bounds));
    EXPECT_EQ(inside, FCRect(60, 75, 100, 100));
    FCRect wider(50, 10, 200, 20);
    // Width 150 cannot fit into 100, so the result is false, but the rectangle is still moved to
    // left 0.
    EXPECT_FALSE(wider.moveInside(bounds));
    EXPECT_EQ(wider, FCRect(0, 10, 150, 20));

    FCRect cover(0, 0, 50, 50);
    // Right has to reach 90, a shift of 40; vertically 0 to 50 already covers 10 to 40, so nothing
    // moves there.
    EXPECT_TRUE(cover.moveToCover(FCRect(60, 10, 90, 40)));
    EXPECT_EQ(cover, FCRect(40, 0, 90, 50));
    FCRect small(0, 0, 10, 10);
    EXPECT_FALSE(small.moveToCover(FCRect(20, 20, 40, 40)));
    EXPECT_EQ(small, FCRect(20, 20, 30, 30)) << "left and top reach the target's";
    EXPECT_TRUE(cover.moveToCover(FCRect(45, 5, 50, 10)));
    EXPECT_EQ(cover, FCRect(40, 0, 90, 50));
}

TEST(FCRect, Scaling) {
    FCRect r(10, 20, 110, 220);
    // With true the origin is scaled too. With false, further down, left and top stay and only the
    // size changes: 50 * 3 / 2 = 75 gives right 80.
    r.scale(1, 2, true);
    EXPECT_EQ(r, FCRect(5, 10, 55, 110));
    r.scale(3, 0, true);
    r.scale(7, 7, true);
    EXPECT_EQ(r, FCRect(5, 10, 55, 110));
    r.scale(3, 2, false);
    EXPECT_EQ(r, FCRect(5, 10, 80, 160));

    FCRect xy(10, 10, 20, 20);
    xy.scaleXY(2, 1, 5, 5, true);
    EXPECT_EQ(xy, FCRect(20, 10, 40, 20)) << "an axis with equal factors is left alone";
    xy.scaleXY(2, 1, 2, 0, false);
    EXPECT_EQ(xy, FCRect(20, 10, 40, 20)) << "a zero denominator stops both axes";

    FCRect big(0, 0, INT_MAX / 2, 10);
    big.scale(3, 4, false);
    EXPECT_EQ(big.getWidth(), static_cast<pf::LONG>(pf::INT64{INT_MAX / 2} * 3 / 4)) << "products in 64 bits";

    FCRect m(0, 0, 100, 40);
    // Each axis takes numerator, denominator and minimum. Width 100 / 10 = 10 is raised to 20, and
    // the result 0 reports that a minimum was used; 1 means that none was, and -1 that an empty
    // rectangle was left alone.
    EXPECT_EQ(m.scaleWithMinimum(1, 10, 20, 1, 2, 5, false), 0);
    EXPECT_EQ(m, FCRect(0, 0, 20, 20));
    EXPECT_EQ(m.scaleWithMinimum(2, 1, 0, 2, 1, 0, true), 1);
    EXPECT_EQ(m, FCRect(0, 0, 40, 40));
    FCRect empty(5, 5, 5, 10);
    EXPECT_EQ(empty.scaleWithMinimum(2, 1, 0, 2, 1, 0, true), -1);
    EXPECT_EQ(empty, FCRect(5, 5, 5, 10));

    FCRect c(100, 100, 201, 150);
    EXPECT_EQ(c.scaleCentered(FCSize(1, 3), FCSize(2, 1), FCSize(10, 10)), 1);
    // width 101 -> 50, left moves by 51 / 2; height 50 -> 150, top by -50
    EXPECT_EQ(c, FCRect(125, 50, 175, 200));
    // 50 / 10 = 5 is raised to 20, and left moves by (50 - 20) / 2 = 15 to keep the centre.
    EXPECT_EQ(c.scaleCentered(FCSize(1, 1), FCSize(10, 1), FCSize(20, 0)), 0);
    EXPECT_EQ(c, FCRect(140, 50, 160, 200));
}

TEST(FCRect, Fitting) {
    FCRect a(10, 10, 410, 410);
    // Width 400 is kept and the height becomes 400 * 9 / 16 = 225. The wide rectangle below keeps
    // its height instead, so the result stays within the old one.
    EXPECT_TRUE(a.fitAspect(16, 9));
    EXPECT_EQ(a, FCRect(10, 10, 410, 235));
    FCRect tall(0, 0, 400, 100);
    EXPECT_TRUE(tall.fitAspect(1, 1));
    EXPECT_EQ(tall, FCRect(0, 0, 100, 100));
    EXPECT_FALSE(tall.fitAspect(0, 1));
    EXPECT_FALSE(FCRect().fitAspect(1, 1));

    FCRect l(5, 5, 205, 105);
    EXPECT_EQ(l.fitLongSide(50, 7), 1);
    EXPECT_EQ(l, FCRect(5, 5, 55, 30));
    FCRect sq(0, 0, 10, 10);
    EXPECT_EQ(sq.fitLongSide(30, 7), 1);
    EXPECT_EQ(sq, FCRect(0, 0, 30, 30));
    FCRect thin(0, 0, 1, 1000);
    // 1 * 100 / 1000 gives 0, so the short side takes the fallback 7 and the result is 0.
    EXPECT_EQ(thin.fitLongSide(100, 7), 0);
    EXPECT_EQ(thin, FCRect(0, 0, 7, 100)) << "the short side falls back";
    EXPECT_EQ(FCRect().fitLongSide(10, 1), -1);

    FCRect c(0, 0, 200, 100);
    // The short side becomes 50, so the result covers the square, where fitLongSide would give 50
    // by 25.
    EXPECT_EQ(c.coverSquare(50), 1);
    EXPECT_EQ(c, FCRect(0, 0, 100, 50));
    EXPECT_EQ(FCRect().coverSquare(50), 0);

    FCRect k(1, 2, 3, 4);
    // The height follows as 160 * 9 / 16 = 90, and in the next call the width as 45 * 16 / 9 = 80.
    k.setWidthKeepRatio(160, 16, 9);
    EXPECT_EQ(k, FCRect(1, 2, 161, 92));
    k.setHeightKeepRatio(45, 16, 9);
    EXPECT_EQ(k, FCRect(1, 2, 81, 47));
    k.setHeightKeepRatio(45, 16, 0);
    EXPECT_EQ(k, FCRect(1, 2, 81, 47));

    FCRect into(50, 50, 250, 150);
    // 200 by 100 grows to 640 by 320 and is centred with (480 - 320) / 2 = 80 above it; the old
    // position is dropped.
    into.fitInto(640, 480);
    EXPECT_EQ(into, FCRect(0, 80, 640, 400));
    FCRect portrait(0, 0, 100, 200);
    portrait.fitInto(640, 480);
    EXPECT_EQ(portrait, FCRect(200, 0, 440, 480));
    FCRect none(3, 3, 3, 9);
    none.fitInto(640, 480);
    EXPECT_EQ(none, FCRect(3, 3, 3, 9));
}

TEST(FCRect, Interpolate) {
    const FCRect from(0, 0, 100, 100);
    const FCRect to(100, 100, 200, 200);
    FCRect r(1, 1, 2, 2);
    r.interpolate(from, to, 1, 4);
    EXPECT_EQ(r, FCRect(25, 25, 125, 125));
    r.interpolate(from, to, 0, 4);
    EXPECT_EQ(r, from);
    r.interpolate(from, to, 4, 4);
    EXPECT_EQ(r, to);
    // Right goes from 100 towards -100: 100 - 200 * 3 / 4 = -50, which falls left of 75, so the
    // two edges are swapped.
    r.interpolate(from, raw(100, 100, -100, 200), 3, 4);
    EXPECT_EQ(r, FCRect(-50, 75, 75, 175)) << "normalised";
    FCRect kept(1, 1, 2, 2);
    kept.interpolate(from, to, 0, 0);
    kept.interpolate(from, to, 3, 0);
    EXPECT_EQ(kept, FCRect(1, 1, 2, 2)) << "0 steps leave the rectangle unchanged";
}

// x and y say where the source's top left corner lands and are adjusted along with the source.
// When the result is false, neither the rectangle nor the position may change.
struct ClipCase {
    FCRect source;
    pf::LONG x, y;
    bool result;
    FCRect clipped;
    pf::LONG clippedX, clippedY;
};

TEST(FCRect, ClipCopy) {
    // Destination 200 x 100, source 100 x 80.
    const ClipCase cases[] = {
        {FCRect(10, 10, 50, 50), 5, 5, true, FCRect(10, 10, 50, 50), 5, 5},
        {FCRect(-10, -5, 50, 50), 0, 0, true, FCRect(0, 0, 50, 50), 10, 5},
        {FCRect(60, 40, 160, 140), 20, 30, true, FCRect(60, 40, 100, 80), 20, 30},
        {FCRect(0, 0, 100, 80), -30, 90, true, FCRect(30, 0, 100, 10), 0, 90},
        {FCRect(0, 0, 100, 80), 190, -70, true, FCRect(0, 70, 10, 80), 190, 0},
        {FCRect(0, 0, 100, 80), 200, 0, false, FCRect(0, 0, 100, 80), 200, 0},
        {FCRect(100, 0, 120, 10), 0, 0, false, FCRect(100, 0, 120, 10), 0, 0},
        {FCRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MIN, INT_MAX, false,
         FCRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MIN, INT_MAX},
        {FCRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0, 0, false, FCRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0, 0},
        {FCRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MIN, INT_MIN, true, FCRect(0, 0, 100, 80), 0, 0},
    };
    // Cutting the source's left or top moves x or y by the same amount: (-10, -5) placed at (0, 0)
    // becomes (0, 0) placed at (10, 5). In turn x = -30 cuts the source's left to 30 and becomes
    // 0. The rows from INT_MIN to INT_MAX have extents that do not fit 32 bits, so a plain LONG
    // difference would wrap.
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.source));
        FCRect r = c.source;
        pf::LONG x = c.x, y = c.y;
        EXPECT_EQ(r.clipCopy(x, y, 200, 100, 100, 80), c.result);
        EXPECT_EQ(r, c.clipped);
        EXPECT_EQ(x, c.clippedX);
        EXPECT_EQ(y, c.clippedY);
    }
}

TEST(FCRect, TextForms) {
    const FCRect r(10, 20, 310, 220);
    FCString text("at ");
    r.toString(text, ",");
    EXPECT_STREQ(text.getText(), "at 10,20,300,200");

    FCString in("10,20,300,200");
    FCRect back;
    back.fromString(in, ",");
    EXPECT_EQ(back, r);

    FCString mixed(" ; 0x10 ;-4;0b101 7 tail");
    // Reading starts at the cursor, here past the first two characters. Neighbouring delimiters
    // count as one, and words may be hexadecimal or binary: 16, -4, 5 and 7 give right 21 and
    // bottom 3.
    mixed.seek(2, 0);
    back.fromString(mixed, "; ");
    EXPECT_EQ(back, raw(16, -4, 21, 3));
    EXPECT_STREQ(mixed.getCursor(), " tail") << "the input's cursor passes the words read";

    FCString shortText("5,6");
    back.fromString(shortText, ",");
    EXPECT_EQ(back, FCRect(5, 6, 5, 6)) << "missing words read as 0";
    FCString inverted("50,50,-20,-10");
    back.fromString(inverted, ",");
    EXPECT_EQ(back, raw(50, 50, 30, 40)) << "not normalised";

    FCString formatted("[");
    r.format(formatted, nullptr);
    EXPECT_STREQ(formatted.getText(), "[10,20 (300x200)");
    FCString custom;
    // %sx and %sy stand for left and top, %ex and %ey for right and bottom, and a placeholder may
    // appear twice.
    r.format(custom, "%ex/%ey %w %h %sx %sy %w");
    EXPECT_STREQ(custom.getText(), "310/220 300 200 10 20 300");
}

}  // namespace
