// The cursor-move layer, run by the scheduler's frame with the pointer put
// at client points: a layer dragged by the offset it was pressed at, the
// cursor outside the client area, a fixed axis, a link at half the
// distance, the view kept inside a fake work picture, sizes below 24
// refused, the levels while dragging and after, and a link whose start has
// no width left out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "effects/AsyncMoveCursorLayer.h"
#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/ScrollFixture.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "surface/FCVSurface24.h"

namespace {

using Drag = AsyncMoveCursorLayer;
using Point = std::pair<int, int>;

// The system's work picture (200 × 150, prepared) and its view rectangle.
class WorkLink : public effects::test::TestSystemLink {
public:
    FCVSurface24* workPicture(UxAdvSystem& /*system*/) override { return &work; }
    bool isPrepareWork24(UxAdvSystem& /*system*/) override { return true; }
    bool getClipRect(UxAdvSystem& /*system*/, FCRect& rect) override {
        rect = view;
        return true;
    }
    void setClipRect(UxAdvSystem& /*system*/, const FCRect& rect) override { view = rect; }
    // Both this and setClipRect write the one view rectangle, so a test reads the result from view
    // whichever of the two the drag goes through.
    void clip(UxAdvSystem& /*system*/, int x, int y, int w, int h, pf::DWORD, int, int, bool, int) override {
        view.setXYWH(x, y, w, h);
        ++clips;
    }

    FCVSurface24 work{200, 150};
    // 64 × 48 inside the 200 × 150 picture, so the furthest its left top can go is (136, 102).
    FCRect view{130, 100, 194, 148};
    int clips = 0;
};

class CursorDrag : public effects::test::ScrollFixture {
protected:
    CursorDrag() { EffectsServices::installSystemLink(&work_); }
    // The base's link goes back before work_ is destroyed, so the services are not left pointing
    // at a dead member.
    ~CursorDrag() override { EffectsServices::installSystemLink(&link_); }

    void cursorAt(int x, int y) { ASSERT_TRUE(viewport_->setCursorPos(FCPoint(x, y))); }
    // The drag starts from where the cursor is now, so cursorAt has to come first.
    void press(int target, pf::DWORD flags, FCNList<PosInt3>* links = nullptr) {
        scheduler_->setCursorMoveLayer(target, flags, links);
    }

    WorkLink work_;
};

TEST_F(CursorDrag, ALayerFollowsTheCursorByTheOffsetItWasPressedAt) {
    // Pressed at (13, 7), the layer at (10, 5) is held by the offset (3, 2), and the cursor at
    // (33, 27) puts it at (30, 25). With x at -5 the whole move is dropped, y included, although
    // 27 lies inside.
    const struct {
        const char* name;
        pf::DWORD flags;
        Point pressAt;
        Point moveTo;
        Point layerAt;
    } cases[] = {
        {"pressed at (13, 7), moved to (33, 27)", 0, {13, 7}, {33, 27}, {30, 25}},
        {"the cursor outside the client area", 0, {13, 7}, {-5, 27}, {10, 5}},
        {"fixed x", Drag::kFixedX, {13, 7}, {33, 27}, {10, 25}},
        {"fixed y", Drag::kFixedY, {13, 7}, {33, 27}, {30, 5}},
        {"pressed beside the layer: no drag", 0, {40, 40}, {33, 27}, {10, 5}},
    };
    for (const auto& c : cases) {
        makeLayer(5, 10, 5, 16);
        cursorAt(c.pressAt.first, c.pressAt.second);
        press(5, c.flags);
        cursorAt(c.moveTo.first, c.moveTo.second);
        tick();
        EXPECT_EQ(position(5), c.layerAt) << c.name;
        scheduler_->clearCursorMoveLayer();
    }
}

TEST_F(CursorDrag, ADraggedLayerIsShownTranslucentAndGetsItsLevelBack) {
    // The level is halved but not below 4: 16 gives 8, and 6 gives 4 rather than 3. The floor
    // holds under kNoTrans too, where 2 becomes 4.
    const struct {
        int level;
        pf::DWORD flags;
        int dragged;
    } cases[] = {{16, 0, 8}, {6, 0, 4}, {16, Drag::kNoTrans, 16}, {2, Drag::kNoTrans, 4}};
    for (const auto& c : cases) {
        makeLayer(5, 10, 5, c.level);
        cursorAt(12, 7);
        press(5, c.flags);
        // Read without a tick: the press itself changes the level.
        EXPECT_EQ(level(5), c.dragged) << c.level << ", " << c.flags;
        scheduler_->clearCursorMoveLayer();
        EXPECT_EQ(level(5), c.level);
    }
}

TEST_F(CursorDrag, LinksFollowInProportionAndOnesWithoutAWidthAreLeftOut) {
    makeLayer(5, 10, 5, 16);
    makeLayer(6, 0, 30, 16);
    FCNList<PosInt3> links;
    // The factors are in 1024ths, x then y: a drag of 20 moves layer 6 by 20 × 512 / 1024 = 10
    // across and 0 down.
    links.append(PosInt3{6, 512, 0});
    links.append(PosInt3{7, 1024, 1024});
    cursorAt(12, 7);
    press(5, 0, &links);
    // Made only after the press, so layer 7 did not exist when the link's start was taken.
    makeLayer(7, 40, 40, 16);
    cursorAt(32, 27);
    tick();
    EXPECT_EQ(position(5), Point(30, 25));
    EXPECT_EQ(position(6), Point(10, 30)) << "half as far across, not down";
    scheduler_->clearCursorMoveLayer();

    // Anchored on x, a link whose start had no width (its layer came later)
    // is left out rather than divided by.
    viewport_->releaseLayer(7, false);
    makeLayer(5, 10, 5, 16);
    cursorAt(12, 7);
    const pf::POINT a{0, 0};
    scheduler_->setCursorMoveLayer(5, Drag::kExFixed | Drag::kFixedX, a, a, &links);
    makeLayer(7, 40, 40, 16);
    cursorAt(12, 27);
    tick();
    EXPECT_EQ(position(7), Point(40, 40));
    scheduler_->clearCursorMoveLayer();
}

TEST_F(CursorDrag, ASizeBelow24IsRefused) {
    makeLayer(5, 10, 5, 16);
    cursorAt(12, 7);
    press(5, 0);
    EXPECT_EQ(scheduler_->getMoveLayerOrgRect(), FCRect(10, 5, 18, 13));
    // One side below 24 is enough to refuse the call, however large the other is.
    scheduler_->setMoveLayerSize(20, 100, false);
    tick();
    EXPECT_EQ(screen(5), FCRect(10, 5, 18, 13));
    // 24 itself is accepted. The cursor's step of 1 moves the left edge to 11, so the right edge
    // is 11 + 30 = 41.
    scheduler_->setMoveLayerSize(30, 24, false);
    cursorAt(13, 7);
    tick();
    EXPECT_EQ(screen(5), FCRect(11, 5, 41, 29));
    scheduler_->setMoveLayerSize(-10, 0, true);
    tick();
    EXPECT_EQ(screen(5), FCRect(11, 5, 41, 29)) << "20 wide is refused";
    // 30 - 5 = 25 wide and 24 + 6 = 30 high. The refused call before it left nothing behind, or
    // the width would start from 20.
    scheduler_->setMoveLayerSize(-5, 6, true);
    tick();
    EXPECT_EQ(screen(5), FCRect(11, 5, 36, 35)) << "relative to the size now";
    scheduler_->clearCursorMoveLayer();
}

TEST_F(CursorDrag, TheViewScrollsTheWorkPictureAndStaysInsideIt) {
    cursorAt(30, 20);
    press(Drag::kView, 0);
    EXPECT_EQ(scheduler_->getMoveLayerOrgRect(), FCRect(130, 100, 194, 148));
    // The view goes against the cursor: 10 left and 5 up ask for (140, 105), which is held at
    // (136, 102).
    cursorAt(20, 15);
    viewport_->clearDirtyRects();
    tick();
    EXPECT_EQ(work_.view, FCRect(136, 102, 200, 150)) << "moved back inside the picture";
    EXPECT_EQ(viewport_->getDirtyRects(), std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)});
    // Measured from the press, not from the held position: 130 - 30 = 100 and 100 - 20 = 80.
    // Counting on from (136, 102) would give (96, 77).
    cursorAt(60, 40);
    tick();
    EXPECT_EQ(work_.view, FCRect(100, 80, 164, 128));
    scheduler_->clearCursorMoveLayer();
    cursorAt(10, 10);
    tick();
    EXPECT_EQ(work_.view, FCRect(100, 80, 164, 128)) << "the view stays where the drag left it";
}

}  // namespace
