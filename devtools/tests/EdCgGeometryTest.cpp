// The position editor's clip sizes: every resize type as one table (powers
// of two up and down, screen steps on 800 x 600, the picture's sides, fixed
// steps), the searches ending on tiny and huge clips, a pinned point kept
// under the guide cross over ten resizes as python3's model places it, and
// rectangles shifted and cut into the picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devtools/EdCgGeometry.h"
#include "devtools/PinPoint.h"
#include "foundation/FCRect.h"
#include "host/tests/ShellCommands.h"

namespace {

struct SizeCase {
    const char* what;
    int type;
    int amount;
    bool screenSteps;
    int cw;
    int ch;
    int width;
    int height;
};

}  // namespace

TEST(EdCgGeometry, NewSizeOfEachType) {
    // An 800 x 600 screen over a 1024 x 2048 picture.
    const EdCgGeometry shape(800, 600, 1024, 2048);
    const SizeCase cases[] = {
        {"1:1", 0, 0, false, 100, 75, 800, 600},
        {"power up from 100", 1, 0, false, 100, 75, 128, 96},
        {"power up from 600 stops at the picture", 1, 0, false, 600, 450, 1024, 768},
        {"power up from below 32", 1, 0, false, 10, 7, 32, 24},
        {"power down from 100", 2, 0, false, 100, 75, 64, 48},
        {"power down from 40", 2, 0, false, 40, 30, 32, 24},
        {"power down from 32 stays", 2, 0, false, 32, 24, 32, 24},
        {"screen step up, wider than the screen", 1, 0, true, 1000, 750, 3200, 2400},
        {"screen step up from the screen", 1, 0, true, 800, 600, 3200, 2400},
        {"screen step up, narrower", 1, 0, true, 300, 225, 800, 600},
        {"screen step up from half", 1, 0, true, 400, 300, 800, 600},
        {"screen step down, wider", 2, 0, true, 1000, 750, 800, 600},
        {"screen step down from twice", 2, 0, true, 1600, 1200, 1600, 1200},
        {"screen step down from the screen", 2, 0, true, 800, 600, 400, 300},
        {"screen step down, narrower", 2, 0, true, 300, 225, 200, 150},
        {"width step", 3, 16, false, 100, 75, 116, 87},
        {"width step not below 32", 3, -90, false, 100, 75, 32, 24},
        {"height step", 4, 30, false, 100, 75, 140, 105},
        {"whole picture, taller than wide", 5, 0, false, 100, 75, 2730, 2048},
        {"picture width", 6, 0, false, 100, 75, 1024, 768},
        {"picture height", 7, 0, false, 100, 75, 2730, 2048},
        {"the current size", -1, 0, false, 100, 75, 100, 75},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(shape.newSize(c.type, c.amount, c.screenSteps, c.cw, c.ch, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(EdCgGeometry, SearchesEndAndEmptySizesChangeNothing) {
    const EdCgGeometry shape(800, 600, 1 << 20, 1 << 20);
    int width = 0;
    int height = 0;
    // A huge clip: the searches stop at 65536 instead of climbing on.
    ASSERT_TRUE(shape.newSize(1, 0, false, 1 << 20, 1 << 19, width, height));
    EXPECT_EQ(width, EdCgGeometry::kMostSide);
    ASSERT_TRUE(shape.newSize(1, 0, true, 1 << 20, 1 << 19, width, height));
    EXPECT_EQ(width, 2 * 102400);
    ASSERT_TRUE(shape.newSize(2, 0, true, 1 << 20, 1 << 19, width, height));
    EXPECT_EQ(width, 51200);
    // A tiny one: the screen steps stop at 1.
    ASSERT_TRUE(shape.newSize(2, 0, true, 1, 1, width, height));
    EXPECT_EQ(width, 1);
    ASSERT_TRUE(shape.newSize(1, 0, true, 1, 1, width, height));
    EXPECT_EQ(width, 2);
    // No step, no screen, no clip: nothing to change.
    EXPECT_FALSE(shape.newSize(3, 0, false, 100, 75, width, height));
    EXPECT_FALSE(shape.newSize(4, 0, false, 100, 75, width, height));
    EXPECT_FALSE(shape.newSize(8, 0, false, 100, 75, width, height));
    EXPECT_FALSE(EdCgGeometry(0, 600, 100, 100).newSize(1, 0, true, 100, 75, width, height));
    EXPECT_FALSE(EdCgGeometry(800, 0, 100, 100).newSize(2, 0, true, 100, 75, width, height));
    EXPECT_FALSE(shape.newSize(1, 0, true, 0, 75, width, height));
}

TEST(EdCgGeometry, ShiftsAndCutsIntoThePicture) {
    const EdCgGeometry shape(800, 600, 1000, 700);
    struct Case {
        FCRect in;
        FCRect shifted;
        FCRect fitted;
    };
    const Case cases[] = {
        {FCRect(900, 650, 1100, 800), FCRect(800, 550, 1000, 700), FCRect(800, 550, 1000, 700)},
        {FCRect(-30, -40, 170, 110), FCRect(0, 0, 200, 150), FCRect(0, 0, 200, 150)},
        {FCRect(100, 100, 1300, 1000), FCRect(0, 0, 1200, 900), FCRect(0, 0, 1000, 700)},
        {FCRect(10, 20, 110, 95), FCRect(10, 20, 110, 95), FCRect(10, 20, 110, 95)},
    };
    for (const Case& c : cases) {
        FCRect shifted = c.in;
        shape.shiftInside(shifted);
        EXPECT_EQ(shifted, c.shifted);
        FCRect fitted = c.in;
        shape.fitInside(fitted);
        EXPECT_EQ(fitted, c.fitted);
    }
}

// Ten resizes (up, up, down, steps...) about the cross at the middle of the
// screen: the clip's corners match python3's model, which keeps the pinned
// picture point in double precision, and the point under the cross stays
// within a pixel of where it was.
TEST(EdCgGeometry, APinnedPointStaysUnderTheCross) {
    const int screenW = 800;
    const int screenH = 600;
    const EdCgGeometry shape(screenW, screenH, 4096, 3072);
    const int crossX = 400;
    const int crossY = 300;
    FCRect clip(1000, 700, 1800, 1300);
    PinPoint pin;
    const int types[] = {2, 2, 1, 3, 4, 2, 1, 1, 3, 2};
    const int amounts[] = {0, 0, 0, 37, -21, 0, 0, 0, -55, 0};
    std::ostringstream corners;
    for (int i = 0; i < 10; ++i) {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(shape.newSize(types[i], amounts[i], false, clip.getWidth(), clip.getHeight(), width, height));
        int left = 0;
        int top = 0;
        shape.place(clip, width, height, &pin, crossX, crossY, left, top);
        clip = FCRect(left, top, left + width, top + height);
        shape.fitInside(clip);
        const double underX = static_cast<double>(clip.getWidth()) * crossX / screenW + clip.getLeft();
        const double underY = static_cast<double>(clip.getHeight()) * crossY / screenH + clip.getTop();
        EXPECT_NEAR(underX, 1400.0, 1.0) << i;
        EXPECT_NEAR(underY, 1000.0, 1.0) << i;
        corners << clip.getLeft() << ',' << clip.getTop() << ',' << clip.getWidth() << ',' << clip.getHeight() << ';';
    }
    EXPECT_EQ(pin.x, crossX);
    EXPECT_EQ(pin.y, crossY);
    const std::string model = host::test::commandOutput(R"(python3 -c '
W, H = 800, 600
cx, cy = 400, 300
l, t, w, h = 1000, 700, 800, 600
px = w * cx / W + l
py = h * cy / H + t
def down(c):
    s = 65536
    while s >= c and s > 32: s //= 2
    return s
def up(c):
    s = 32
    while s <= c and s < 65536: s *= 2
    return min(s, 4096)
out = ""
for kind, amount in [(2,0),(2,0),(1,0),(3,37),(4,-21),(2,0),(1,0),(1,0),(3,-55),(2,0)]:
    if kind == 1: w = up(w); h = w * H // W
    elif kind == 2: w = down(w); h = w * H // W
    elif kind == 3: w = max(w + amount, 32); h = w * H // W
    else: h = max(h + amount, 32); w = h * W // H
    l = int(px - w * cx / W)
    t = int(py - h * cy / H)
    out += "%d,%d,%d,%d;" % (l, t, w, h)
print(out, end="")
')");
    EXPECT_EQ(corners.str(), model);
}
