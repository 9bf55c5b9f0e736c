// A layer's automatic scroll, its animation areas and its drawing into the
// back surface, the wrap-around tiles checked against ImageMagick's -roll.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerAnimationArea.h"

namespace {

// The colours (0x00RRGGBB) of a rectangle of a 32-bit surface, row by row.
std::vector<pf::DWORD> pixelsOf(const FCVSurface24& surface, const FCRect& rect) {
    // Right and bottom edges are exclusive, so the list has width × height entries in the same
    // order as the bytes ImageMagick writes.
    std::vector<pf::DWORD> out;
    for (int y = rect.getTop(); y < rect.getBottom(); ++y)
        for (int x = rect.getLeft(); x < rect.getRight(); ++x) {
            const pf::COLORREF c = surface.getPixel(x, y);
            // A COLORREF keeps red in its low byte, so red and blue change places: pure red
            // 0x0000FF becomes 0xFF0000.
            out.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        }
    return out;
}

// The raw RGB bytes that an ImageMagick command writes, as 0x00RRGGBB.
std::vector<pf::DWORD> magickPixels(const std::string& command) {
    std::vector<pf::DWORD> out;
    FILE* pipe = ::popen((command + " -depth 8 RGB:-").c_str(), "r");
    // If the pipe cannot be opened, or the command writes nothing, the result is empty and a
    // comparison with a non-empty rectangle fails.
    if (pipe == nullptr) return out;
    unsigned char rgb[3];
    while (std::fread(rgb, 1, 3, pipe) == 3) out.push_back((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
    ::pclose(pipe);
    return out;
}

struct Scroll {
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 640, 480};
    // Refers into the viewport and must be declared after it, because members are initialised in
    // the order of their declaration.
    FCLayerSurface& layer = *viewport.getLayer(2);

    // A layer of view w × h showing (sx, sy, 640 × 480) of it at (0, 0).
    Scroll(int viewWidth, int viewHeight, int sx, int sy) {
        // The window onto the view is always 640 × 480, so an 800 wide view leaves the positions 0
        // to 160 and a 480 high one only 0.
        layer.attach(&viewport, 2, 2, 0, 0, 640, 480, sx, sy);
        layer.create(UxLayerSurface::k8Bit, viewWidth, viewHeight, 0, 0, 4, 4, -2, 16, false);
        layer.setVisible(true);
    }
    // The left edge of the source rectangle is the scroll position; the screen rectangle is not
    // asked for and null is passed.
    int x() {
        FCRect source;
        layer.getRects(&source, nullptr);
        return source.getLeft();
    }
    int y() {
        FCRect source;
        layer.getRects(&source, nullptr);
        return source.getTop();
    }
};

TEST(FCLayerSurfaceScroll, StepsBounceWrapJumpBackOrStop) {
    struct Case {
        const char* what;
        // The mode bits as the cases use them: 0x1 and 0x2 wrap x and y, 0x4 and 0x8 bounce them,
        // 0x10 jumps back to the start.
        int viewWidth, viewHeight, sx, sy, stepX, stepY, mode, ticks;
        int x, y;
        bool scrolling;
        bool dirty;  // the last tick marked the screen rectangle
    };
    // Bouncing stops at the limit and turns: 150 + 20 passes 160, so the first tick gives 160 and
    // the second 140. Wrapping subtracts or adds the view size: 790 + 20 - 800 is 10, and 5 - 10 +
    // 600 is 595. In the case with both axes the y axis has no room and no bit, which ends the
    // whole scroll.
    const std::vector<Case> cases{
        {"bounce at the right end", 800, 480, 150, 0, 20, 0, 0x4, 1, 160, 0, true, true},
        {"bounce, then back", 800, 480, 150, 0, 20, 0, 0x4, 2, 140, 0, true, true},
        {"bounce at the top", 640, 600, 0, 10, 0, -15, 0x8, 1, 0, 0, true, true},
        {"wrap past the view", 800, 480, 790, 0, 20, 0, 0x1, 1, 10, 0, true, true},
        {"exactly the view width does not wrap", 800, 480, 780, 0, 20, 0, 0x1, 1, 800, 0, true, true},
        {"wrap below 0", 800, 600, 0, 5, 0, -10, 0x2, 1, 0, 595, true, true},
        {"an axis without a bit stops", 800, 480, 150, 0, 20, 0, 0, 1, 150, 0, false, false},
        {"y leaves while x bounces", 800, 480, 150, 0, 20, 5, 0x4, 1, 180, 0, false, false},
        {"jump back", 800, 480, 130, 0, 20, 0, 0x10, 1, 130, 0, true, true},
        {"inside the range", 800, 480, 100, 0, 20, 0, 0, 1, 120, 0, true, true},
    };
    for (const Case& c : cases) {
        Scroll s(c.viewWidth, c.viewHeight, c.sx, c.sy);
        s.layer.setScrollSteps(c.stepX, c.stepY, c.mode);
        s.layer.startAutoScroll(1);
        // From 130 one step reaches 150, still inside; the next would be 170, past 160, and
        // returns to 130.
        if (c.mode == 0x10) {
            // One step inside, then one out: back to the start.
            s.layer.tick(s.viewport);
            EXPECT_EQ(s.x(), 150) << c.what;
            s.viewport.clearDirtyRects();
        }
        for (int i = 0; i < c.ticks; ++i) {
            // Cleared before each tick, so the check after the loop sees the marks of the last
            // tick only.
            s.viewport.clearDirtyRects();
            s.layer.tick(s.viewport);
        }
        EXPECT_EQ(s.x(), c.x) << c.what;
        EXPECT_EQ(s.y(), c.y) << c.what;
        EXPECT_EQ(s.layer.isScrolling(), c.scrolling) << c.what;
        EXPECT_EQ(s.viewport.getDirtyRects().empty(), !c.dirty) << c.what;
    }
}

TEST(FCLayerSurfaceScroll, IntervalStartAndStop) {
    Scroll s(800, 480, 0, 0);
    s.layer.setScrollSteps(10, 0, 0);
    // With an interval of 3 the layer moves on every third tick, so the first two leave it at 0.
    s.layer.startAutoScroll(3);
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        s.layer.tick(s.viewport);
        xs.push_back(s.x());
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 0, 10, 10, 10, 20}));

    // A running scroll is not restarted: the start point stays.
    s.layer.startAutoScroll(1);
    s.layer.setScrollSteps(200, 0, 0x10);
    // Three ticks are enough for one move at the interval of 3. 20 + 200 is past the limit of 160,
    // so the move becomes a jump back.
    s.layer.tick(s.viewport);
    s.layer.tick(s.viewport);
    s.layer.tick(s.viewport);
    EXPECT_EQ(s.x(), 0) << "jumped back to where the scroll began";

    s.layer.stopAutoScroll();
    EXPECT_FALSE(s.layer.isScrolling());
    s.layer.tick(s.viewport);
    EXPECT_EQ(s.x(), 0);
}

// A picture of w × h made by ImageMagick, loaded into a full-colour layer.
struct PictureLayer {
    // Declared first, since the path of the picture and the load in the constructor depend on the
    // drive.
    pf::testing::TempDrive drive{'W'};
    std::string picture = drive.hostPath("pic.png");
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 64, 48};
    FCLayerSurface& layer = *viewport.getLayer(1);

    PictureLayer() {
        // The noise makes neighbouring pixels differ, so a tile that is off by a single pixel
        // fails the comparison. The file stays on the drive and the tests derive their expected
        // pixels from it.
        const std::string make = "convert -size 64x48 plasma:red-blue -seed 3 +noise Gaussian -alpha off -depth 8 " + picture;
        EXPECT_EQ(std::system((make + " >/dev/null 2>&1").c_str()), 0);
        layer.attach(&viewport, 1, 1, 0, 0, 64, 48, 0, 0);
        layer.load(UxLayerSurface::k32Bit, (drive.root() + "pic.png").c_str(), -2, 16, false, 0, 0);
        // Opaque without an alpha plane: drawn at level 16 it is copied.
        layer.getSurface().deleteAlpha();
        layer.setVisible(true);
    }
};

TEST(FCLayerSurfaceDraw, WrapAroundTilesContinueThePictureAcrossTheViewEdges) {
    struct Case {
        const char* what;
        int sx, sy, mode;
        FCRect dirty;
    };
    // The window shows 40 × 30 of the 64 × 48 picture. From (50, 40) it reaches 90 and 70 and
    // crosses both edges, from (40, 2) only the right one, from (3, 30) only the bottom one, and
    // from (4, 4) neither.
    const std::vector<Case> cases{
        {"four tiles", 50, 40, 0x3, FCRect(0, 0, 64, 48)},
        {"right edge only", 40, 2, 0x1, FCRect(0, 0, 64, 48)},
        {"bottom edge only", 3, 30, 0x2, FCRect(0, 0, 64, 48)},
        {"no edge crossed", 4, 4, 0x3, FCRect(0, 0, 64, 48)},
        {"a dirty part past both edges", 50, 40, 0x3, FCRect(20, 12, 41, 33)},
    };
    for (const Case& c : cases) {
        PictureLayer p;
        p.layer.setPlacement(5, 5, 40, 30, c.sx, c.sy);
        // Steps of 0 with a started scroll put the wrap bits in force while the position stays at
        // the case's values.
        p.layer.setScrollSteps(0, 0, c.mode);
        p.layer.startAutoScroll(1);
        FCVSurface24 dest(64, 48);
        dest.fill(pf::RGB(0, 0, 0), nullptr);
        ASSERT_TRUE(p.layer.draw(dest, c.dirty, 0)) << c.what;

        // The part that must be drawn: the screen rectangle of the layer cut to the dirty one.
        FCRect shown(5, 5, 45, 35);
        shown.intersect(c.dirty);
        // Rolling by the negative scroll position brings the pixel (sx, sy) to the origin, with
        // the rest wrapped round. The crop then counts from the layer's corner at (5, 5), so the
        // dirty part of the last case is 21x21+15+7.
        const std::string roll = "convert " + p.picture + " -roll -" + std::to_string(c.sx) + "-" +
                                 std::to_string(c.sy) + " -crop " + std::to_string(shown.getWidth()) + "x" +
                                 std::to_string(shown.getHeight()) + "+" + std::to_string(shown.getLeft() - 5) +
                                 "+" + std::to_string(shown.getTop() - 5) + " +repage";
        EXPECT_EQ(pixelsOf(dest, shown), magickPixels(roll)) << c.what;
        // Nothing outside the dirty part of the screen rectangle.
        EXPECT_EQ(dest.getPixel(4, 4) & 0xFFFFFF, 0u) << c.what;
        EXPECT_EQ(dest.getPixel(45, 35) & 0xFFFFFF, 0u) << c.what;
    }
}

TEST(FCLayerSurfaceDraw, APlainLayerDrawsItsPlacedPicture) {
    PictureLayer p;
    // The view is the picture; show (10, 6, 30 × 20) of it at (20, 20).
    p.layer.setPlacement(20, 20, 30, 20, 10, 6);
    FCVSurface24 dest(64, 48);
    dest.fill(pf::RGB(0, 0, 0), nullptr);
    ASSERT_TRUE(p.layer.draw(dest, FCRect(0, 0, 64, 48), 0));
    EXPECT_EQ(pixelsOf(dest, FCRect(20, 20, 50, 40)),
              magickPixels("convert " + p.picture + " -crop 30x20+10+6 +repage"));
    // The columns left of the layer keep the black fill.
    EXPECT_EQ(pixelsOf(dest, FCRect(0, 0, 20, 48)), std::vector<pf::DWORD>(20 * 48, 0u));

    // A view size of 0 draws as a plain layer, never dividing by it.
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 16, 16);
    FCLayerSurface& flat = *viewport.getLayer(0);
    flat.attach(&viewport, 0, 0, 0, 0, 8, 8, 0, 0);
    flat.create(UxLayerSurface::k32Bit, 0, 0, 0, 0, 8, 8, -2, 16, false);
    flat.setVisible(true);
    // The wrap bit is set on purpose: tiling works with the view size, and here that size is 0.
    flat.setScrollSteps(1, 0, 0x1);
    flat.startAutoScroll(1);
    FCVSurface24 small(16, 16);
    EXPECT_TRUE(flat.draw(small, FCRect(0, 0, 16, 16), 0));
}

TEST(FCLayerSurfaceDraw, VisibilityLevelAndMaskDecideWhetherSomethingIsDrawn) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 16, 16);
    FCLayerSurface& layer = *viewport.getLayer(0);
    layer.attach(&viewport, 0, 0, 0, 0, 8, 8, 0, 0);
    layer.create(UxLayerSurface::k32Bit, 8, 8, 0, 0, 8, 8, -2, 16, false);
    // The layer's fill takes 0x00RRGGBB, whereas getPixel below gives red in the low byte, which
    // is why it is compared with RGB(255, 0, 0).
    layer.fill(0x00FF0000, nullptr, nullptr);
    FCVSurface24 dest(16, 16);
    const FCRect all(0, 0, 16, 16);

    EXPECT_FALSE(layer.draw(dest, all, 0)) << "hidden";
    // Two things must come together for a hidden layer: this flag on the layer and kDrawHiddenOnce
    // in the call. Either one alone draws nothing.
    layer.setFlags(FCLayerSurface::kDrawOnceHidden);
    EXPECT_FALSE(layer.draw(dest, all, 0)) << "hidden without asking for the draw-once flag";
    EXPECT_TRUE(layer.draw(dest, all, FCLayerSurface::kDrawHiddenOnce));
    EXPECT_EQ(dest.getPixel(3, 3) & 0xFFFFFF, pf::RGB(255, 0, 0));
    // The draw before left the flag set, so this one succeeds as well; kClearDrawOnce then removes
    // it and the next request is refused.
    EXPECT_TRUE(layer.draw(dest, all, FCLayerSurface::kDrawHiddenOnce | FCLayerSurface::kClearDrawOnce));
    EXPECT_EQ(layer.getFlags() & FCLayerSurface::kDrawOnceHidden, 0u);
    EXPECT_FALSE(layer.draw(dest, all, FCLayerSurface::kDrawHiddenOnce));

    layer.setVisible(true);
    // The layer ends at 8 and the dirty area begins there; edges are exclusive, so they only
    // touch.
    EXPECT_FALSE(layer.draw(dest, FCRect(8, 8, 16, 16), 0)) << "the dirty area misses the layer";
    EXPECT_FALSE(layer.draw(dest, FCRect(20, 20, 30, 30), 0)) << "outside the client area";
    layer.setAlpha(0);
    EXPECT_FALSE(layer.draw(dest, all, 0)) << "level 0 without a mask";

    // Level 0 with a mask: drawn through the mask (8-bit: the mask's
    // pixels show at full opacity).
    FCLayerSurface& masked = *viewport.getLayer(1);
    masked.attach(&viewport, 1, 1, 0, 0, 8, 8, 0, 0);
    masked.create(UxLayerSurface::k8Bit, 8, 8, 0, 0, 8, 8, -2, 0, false);
    masked.setPaletteColor(0, 0, 0, 255);
    masked.setVisible(true);
    masked.createMask();
    masked.getMask()->fill(1, nullptr);
    dest.fill(pf::RGB(0, 0, 0), nullptr);
    EXPECT_TRUE(masked.draw(dest, all, 0));
}

TEST(FCLayerSurfaceDraw, GetRectGivesTheSourceOrTheScreenRectangle) {
    FCLayerViewport viewport;
    FCLayerSurface& layer = *viewport.getLayer(0);
    layer.attach(&viewport, 0, 0, 100, 50, 40, 30, 10, 20);
    FCRect rect(1, 2, 3, 4);
    // With both bits set the source rectangle wins: (10, 20) plus the size 40 × 30.
    layer.getRect(rect, FCLayerSurface::kRectSource | FCLayerSurface::kRectScreen, FCLayerSurface::kAllLinks);
    EXPECT_EQ(rect, FCRect(10, 20, 50, 50));
    layer.getRect(rect, FCLayerSurface::kRectScreen, 0);
    EXPECT_EQ(rect, FCRect(100, 50, 140, 80));
    rect = FCRect(1, 2, 3, 4);
    // The layer has no animations, so there is nothing to extend the rectangle by.
    layer.getRect(rect, 0, 0);
    EXPECT_EQ(rect, FCRect(1, 2, 3, 4)) << "without kRectScreen the caller's rectangle is extended";
}

// An area whose steps answer from a script.
struct ScriptedArea : LayerAnimationArea {
    // Used up from the front, one entry for each step. An answer of 1 with an empty rectangle
    // means still running but nothing changed.
    std::vector<std::pair<int, FCRect>> polls;  // answer, changed rectangle
    UxLayerSurface* target = nullptr;
    int backups = 0;
    void setTarget(UxLayerSurface* surface) override { target = surface; }
    void backup() override { ++backups; }
    int step(FCRect& changed) override {
        // An exhausted script answers 0, which the layer takes as the end of the area.
        if (polls.empty()) {
            changed.setEmpty();
            return 0;
        }
        // Copied out before the entry is erased, as a reference to the front would dangle.
        auto [answer, rect] = polls.front();
        polls.erase(polls.begin());
        changed = rect;
        return answer;
    }
    // Nothing runs on its own; the layer's update drives the area through step.
    void start(bool, ThreadProc, void*) override {}
    void stop(bool) override {}
};

TEST(FCLayerSurfaceAreas, ChangesBecomeDirtyAndAnEndedAreaClicksAndLeaves) {
    // A real window is needed because the ended area reports itself through the window's message
    // queue.
    pf::testing::TestWindow top(pf::WS_POPUP, {0, 0, 200, 150});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 160, 120);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    FCLayerSurface& layer = *viewport.getLayer(5);
    layer.attach(&viewport, 5, 5, 100, 50, 40, 30, 0, 0);
    layer.create(UxLayerSurface::k8Bit, 40, 30, 0, 0, 40, 30, -2, 16, false);

    // Local objects whose addresses go to the layer, so both have to leave its list before the
    // test returns.
    ScriptedArea running, ending;
    // The rectangles are relative to the layer at (100, 50): the first becomes (102, 53, 106, 58),
    // the second marks nothing, and the third would reach (160, 110) and is cut to the layer's
    // edge at (140, 80).
    running.polls = {{1, FCRect(2, 3, 6, 8)}, {1, FCRect()}, {1, FCRect(30, 20, 60, 60)}};
    ending.polls = {{1, FCRect()}};
    // The second argument asks for a backup when the area is added, as the two counters below
    // show.
    layer.addAnimationArea(&running, true);
    layer.addAnimationArea(&ending, false);
    EXPECT_EQ(running.target, &layer.getSurface());
    EXPECT_EQ(running.backups, 1);
    EXPECT_EQ(ending.backups, 0);
    EXPECT_TRUE(layer.hasAnimationAreas());

    pf::MSG message;
    // Empties the queue of what creating the window left there, so the click found later comes
    // from the layer.
    while (pf::PeekMessageA(&message, viewport.getHwnd(), 0, 0, pf::PM_REMOVE)) {
    }
    layer.update(viewport);
    EXPECT_EQ(viewport.getDirtyRects(), std::vector<FCRect>{FCRect(102, 53, 106, 58)});
    viewport.clearDirtyRects();
    // The running area reports no change and the ending one has used up its script, so nothing
    // becomes dirty while one area leaves and its click is posted.
    layer.update(viewport);
    EXPECT_TRUE(viewport.getDirtyRects().empty());
    EXPECT_EQ(layer.getAnimationAreaCount(), 1) << "the ended area left the list";
    ASSERT_TRUE(pf::PeekMessageA(&message, viewport.getHwnd(), pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN,
                                 pf::PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<pf::WPARAM>(-2));
    // The click carries the number of the layer, so the receiver can tell which one had the area
    // that ended.
    EXPECT_EQ(message.lParam, 5);

    layer.update(viewport);
    EXPECT_EQ(viewport.getDirtyRects(), std::vector<FCRect>{FCRect(130, 70, 140, 80)}) << "cut to the screen";
    // The fourth update finds the running area's script empty too. The update after it checks that
    // a layer without areas can still be updated.
    layer.update(viewport);
    EXPECT_FALSE(layer.hasAnimationAreas());
    layer.update(viewport);
}

TEST(FCLayerSurfaceDraw, BlurCopies) {
    PictureLayer p;
    p.viewport.createLayerBase(64, 48);
    p.viewport.getBasePicture()->fill(pf::RGB(0, 255, 0), nullptr);
    // A radius above 0 creates the copy even with no flags; the flags decide what is done to it.
    p.layer.setBlur(0, 3);
    ASSERT_NE(p.layer.getBlurCopy(), nullptr);
    EXPECT_EQ(p.layer.getBlurRadius(), 3);
    EXPECT_EQ(p.layer.getBlurFlags(), 0);
    // Without kBlurRun the copy is the picture unblurred.
    FCVSurface24 dest(64, 48);
    p.layer.draw(dest, FCRect(0, 0, 64, 48), 0);
    EXPECT_EQ(pixelsOf(dest, FCRect(0, 0, 64, 48)), magickPixels("convert " + p.picture));

    p.layer.setBlur(FCLayerSurface::kBlurRun, 3);
    p.layer.draw(dest, FCRect(0, 0, 64, 48), 0);
    // Only shows that the blur had an effect; the exact pixels are not checked here.
    EXPECT_NE(pixelsOf(dest, FCRect(0, 0, 64, 48)), magickPixels("convert " + p.picture));

    // Over the base: an 8-bit layer with a transparent index shows the
    // base's green where it is transparent.
    FCLayerSurface& over = *p.viewport.getLayer(2);
    over.attach(&p.viewport, 2, 2, 8, 8, 16, 16, 0, 0);
    over.create(UxLayerSurface::k8Bit, 16, 16, 0, 0, 16, 16, -2, 16, false);
    over.setBlur(FCLayerSurface::kBlurOverBase, 1);
    ASSERT_NE(over.getBlurCopy(), nullptr);
    // The copy holds colours mixed with the base picture, which a palette layer can't, so it is
    // full colour although the layer has 8 bits. Its width stays that of the layer.
    EXPECT_EQ(over.getBlurCopy()->getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(over.getBlurCopy()->width(), 16);

    // A radius of 0 switches the blur off whatever the flags say: the copy is dropped and the
    // flags read -1, not the 1 passed in.
    p.layer.setBlur(1, 0);
    EXPECT_EQ(p.layer.getBlurCopy(), nullptr);
    EXPECT_EQ(p.layer.getBlurFlags(), -1);
    EXPECT_EQ(p.layer.getBlurRadius(), 0);
}

}  // namespace
