// Moving a window with and without keeping it on the screen beside the
// taskbar.
#include <gtest/gtest.h>

#include "platform/testing/ScopedScreen.h"
#include "viewport/FCWindow.h"

namespace {

// Places a 640 by 480 popup on a pretend 1024 by 768 screen and compares where it ends up with
// where it was asked to go. expectMoves sets up the screen and an optional taskbar, makes one
// popup and runs its moves in order, so a size set by one move is still there for the next. Both
// the answer of moveTo, which says whether the window fits, and the rectangle read back from the
// window are checked.
class Popup : public FCWindow {
public:
    Popup() : FCWindow(nullptr, "popup") {}
    const char* className() override { return "MovePopup"; }
    pf::DWORD style() override { return pf::WS_POPUP; }
    int windowX() override { return 0; }
    int windowY() override { return 0; }
    int windowWidth() override { return 640; }
    int windowHeight() override { return 480; }
};

struct Bar {
    const char* where;
    pf::RECT rect;
    bool autoHide;
};

// The input is a position and a size, but the expected rectangle holds edges: x 60 with width 640
// ends at 700. A width or height of 0 keeps the current one.
struct MoveCase {
    int x, y, width, height;
    pf::RECT expected;
    bool fits;
};

void expectMoves(const Bar* bar, std::initializer_list<MoveCase> cases) {
    // Declared before the popup, so the popup is created, moved and destroyed while this screen is
    // in force.
    pf::testing::ScopedScreen screen(1024, 768, bar == nullptr ? nullptr : &bar->rect,
                                     bar != nullptr && bar->autoHide);
    Popup popup;
    // A failed ASSERT returns from this helper only, so a caller goes on with its next taskbar.
    ASSERT_EQ(popup.create(), 1);
    for (const MoveCase& c : cases) {
        EXPECT_EQ(popup.moveTo(c.x, c.y, c.width, c.height, true, true), c.fits)
            << (bar ? bar->where : "no bar") << " " << c.x << "," << c.y;
        FCRect outer;
        ASSERT_TRUE(popup.getWindowRect(outer));
        EXPECT_EQ(outer, FCRect(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << (bar ? bar->where : "no bar") << " " << c.x << "," << c.y << " gave " << outer.getLeft() << ","
            << outer.getTop() << "," << outer.getRight() << "," << outer.getBottom();
    }
}

TEST(FCWindowMoveTo, KeepsTheWindowBesideALeftTaskbar) {
    const Bar left{"left", {0, 0, 60, 768}, false};
    expectMoves(&left, {
                           {-1, -1, 640, 480, {60, 0, 700, 480}, true},
                           {900, 10, 640, 480, {324, 10, 964, 490}, true},  // 1024 - 60 - 640
                           {100, 500, 0, 0, {100, 288, 740, 768}, true},    // size kept, bottom edge
                           {5, 5, 1000, 100, {5, 5, 1005, 105}, false},     // wider than 964: as asked
                       });
}

TEST(FCWindowMoveTo, OtherTaskbarsAndNone) {
    // The bar leaves rows 0 to 728, so a window 480 high can start no lower than 728 - 480 = 248.
    const Bar bottom{"bottom", {0, 728, 1024, 768}, false};
    expectMoves(&bottom, {{0, 600, 640, 480, {0, 248, 640, 728}, true}, {-5, -5, 640, 480, {0, 0, 640, 480}, true}});
    const Bar top{"top", {0, 0, 1024, 40}, false};
    expectMoves(&top, {{-1, -1, 640, 480, {0, 40, 640, 520}, true}, {0, 700, 640, 480, {0, 248, 640, 728}, true}});
    const Bar right{"right", {964, 0, 1024, 768}, false};
    expectMoves(&right, {{900, 0, 640, 480, {324, 0, 964, 480}, true}});
    // A bar that hides itself takes no room: x = -1 goes to 0, not 60, and x = 900 goes back to
    // 1024 - 640 = 384.
    const Bar hidden{"hides itself", {0, 0, 60, 768}, true};
    expectMoves(&hidden, {{-1, -1, 640, 480, {0, 0, 640, 480}, true}, {900, 0, 640, 480, {384, 0, 1024, 480}, true}});
    // A height of 800 is more than the 768 rows, so the window is placed as asked and the answer
    // is false.
    expectMoves(nullptr, {{-1, -1, 640, 480, {0, 0, 640, 480}, true}, {0, 0, 640, 800, {0, 0, 640, 800}, false}});
}

TEST(FCWindowMoveTo, WithoutKeepingOnScreenTheWindowGoesWhereAsked) {
    const pf::RECT bar{0, 0, 60, 768};
    pf::testing::ScopedScreen screen(1024, 768, &bar);
    Popup popup;
    ASSERT_EQ(popup.create(), 1);
    // The width of 0 keeps 640, so the right edge is -30 + 640 = 610. The answer is true even
    // though y = 900 lies below the screen.
    EXPECT_TRUE(popup.moveTo(-30, 900, 0, 100, false, false));
    FCRect outer;
    ASSERT_TRUE(popup.getWindowRect(outer));
    EXPECT_EQ(outer, FCRect(-30, 900, 610, 1000));
    EXPECT_EQ(popup.getWidth(), 640);
    EXPECT_EQ(popup.getHeight(), 100);
}

}  // namespace
