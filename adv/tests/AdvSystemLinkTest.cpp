// The effects' system link as a game has it: the system object started
// with AdvSystemLink installed, the cursor-move layer dragging the view
// over the system's work surface (by hand-ticked frames, then composed),
// and a layer whose linked view follows at once on the running render
// thread; the frames against ImageMagick's crops of the same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/AdvSystemLink.h"
#include "adv/tests/AdvClipFixture.h"
#include "effects/AsyncMoveCursorLayer.h"
#include "effects/EffectsServices.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

// The work surface: a 1200 × 900 plasma; the view starts at (100, 50).
constexpr int kLinkWorkWidth = 1200;
constexpr int kLinkWorkHeight = 900;
const FCRect kLinkViewStart(100, 50, 900, 650);

class AdvSystemLinkDrag : public AdvClipFixture {
protected:
    explicit AdvSystemLinkDrag(bool handTicked = true) : AdvClipFixture(handTicked) {
        previousLink_ = EffectsServices::installSystemLink(&AdvSystemLink::instance());
        makePlasma("wide.png", kLinkWorkWidth, kLinkWorkHeight, 5);
        onScenario([&] {
            system_->prepareClip("U:\\wide.png", kLinkViewStart.getLeft(), kLinkViewStart.getTop(),
                                 kLinkViewStart.getWidth(), kLinkViewStart.getHeight(), 0);
        });
    }
    ~AdvSystemLinkDrag() override { EffectsServices::installSystemLink(previousLink_); }

    void cursorAt(int x, int y) { ASSERT_TRUE(viewport().setCursorPos(FCPoint(x, y))); }
    FCRect clipRect() {
        FCLock hold(viewport().getViewportLock());
        return system_->getClipRect();
    }
    // ImageMagick's 800 × 600 crop of the work picture at the rectangle's
    // corner, as raw RGB bytes.
    std::vector<std::uint8_t> crop(const FCRect& view) {
        const std::string name = "crop" + std::to_string(view.getLeft()) + "_" + std::to_string(view.getTop());
        runInDrive("convert wide.png -crop 800x600+" + std::to_string(view.getLeft()) + "+" +
                   std::to_string(view.getTop()) + " +repage -depth 8 rgb:" + name + ".rgb");
        return readDrive(name + ".rgb");
    }

    EffectsServices::SystemLink* previousLink_ = nullptr;
};

class AdvSystemLinkRunning : public AdvSystemLinkDrag {
protected:
    AdvSystemLinkRunning() : AdvSystemLinkDrag(false) {}
};

// Pressed at (400, 300), the view moves opposite to the cursor, stays inside
// the picture, and shows through the composition (it is the background
// under the layers); it stays where the drag left it.
TEST_F(AdvSystemLinkDrag, TheViewDragScrollsTheWorkSurfaceUnderTheLayers) {
    ASSERT_TRUE(system_->isPrepareWork24());
    cursorAt(400, 300);
    onScenario([&] { system_->asyncSubsystem().setCursorMoveLayer(AsyncMoveCursorLayer::kView, 0, nullptr); });
    EXPECT_EQ(system_->asyncSubsystem().getMoveLayerOrgRect(), kLinkViewStart);
    const struct {
        const char* what;
        int x, y;
        FCRect view;
    } cases[] = {
        {"50 left and 40 up", 350, 260, FCRect(150, 90, 950, 690)},
        {"to the corner: kept inside", 0, 0, FCRect(400, 300, 1200, 900)},
        {"the other corner", 799, 599, FCRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cursorAt(c.x, c.y);
        tick();
        EXPECT_EQ(clipRect(), c.view);
        {
            FCLock hold(viewport().getViewportLock());
            viewport().compose(false);
        }
        std::vector<std::uint8_t> shown;
        {
            FCLock hold(viewport().getViewportLock());
            shown = rgbBytes(viewport().getSurface(), FCRect(0, 0, kViewWidth, kViewHeight));
        }
        EXPECT_EQ(differentBytes(shown, crop(c.view), 0), 0) << "the composed frame";
    }
    onScenario([&] { system_->asyncSubsystem().clearCursorMoveLayer(); });
    cursorAt(10, 10);
    tick();
    EXPECT_EQ(clipRect(), FCRect(0, 0, 800, 600));
}

// A layer dragged with the view linked at half the distance: the view's
// clip is shown at once from the render thread's own frame (a clip that
// waited for the zoom effect there would never end).
TEST_F(AdvSystemLinkRunning, ALinkedViewFollowsALayerAtOnce) {
    constexpr int kLinkLayer = 5;
    onScenario([&] {
        system_->view()->createLayer(kLinkLayer, 64, 64, 0, 0, 64, 64, 100, 100, 64, 64, 0, 0, -2, 16, -1, 0);
        system_->view()->showLayer(kLinkLayer, 255, -1);
    });
    FCNList<PosInt3> links;
    links.append(PosInt3{AsyncMoveCursorLayer::kView, 512, 512});
    cursorAt(110, 110);
    onScenario([&] { system_->asyncSubsystem().setCursorMoveLayer(kLinkLayer, 0, &links); });
    cursorAt(150, 130);
    const FCRect want(120, 60, 920, 660);  // (40, 20) at half: (20, 10)
    EXPECT_TRUE(host::test::serveUntil([&] { return clipRect() == want; })) << "the view did not follow";
    EXPECT_EQ(clipRect(), want);
    // Resampled at the same size: within one step of each byte.
    EXPECT_EQ(differentBytes(baseBytes(), crop(want), 1), 0) << "the background shows the view";
    onScenario([&] { system_->asyncSubsystem().clearCursorMoveLayer(); });
}

}  // namespace
