// The overlay commands: switches by 2-bit fields with a move and an order
// rebuilt once, removals from a "." list, and -1 clearing the layer's.
#include <gtest/gtest.h>

#include "commands/tests/CommandTestSupport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"

namespace {

class OverlayCommands : public command_test::HandlerFixture {
protected:
    // Layer 0 with hidden blank 8-bit overlays 3, 5 and 7 of order 1.
    OverlayCommands() {
        onScenario([&] {
            exec_->view()->createLayer(0, 100, 80, 0, 0, 100, 80, 0, 0, 100, 80, 0, 0, -2, 0, -1, 0);
            for (int id : {3, 5, 7}) overlays().createBlankOverlay(id, 1, 0, 0, 0, 20, 20, 0, 0, -1, -1, 0, 0, 0, 0);
        });
    }
    FCOverlayLayers& overlays() const { return exec_->view()->getLayer(0)->getOverlays(); }
    template <class F>
    auto withOverlay(int id, F&& ask) const {
        FCLock hold(overlays().getLock());
        return ask(overlays().findOverlay(id));
    }
};

TEST_F(OverlayCommands, ControlWordFieldsMoveAndOrder) {
    runScript("ovshow", "CTRLOVERLAY | \"0,3,0x1,0,0,0,5,0x1,0,0,0\"\n");
    EXPECT_TRUE(withOverlay(3, [](FCOverlaySurface* o) { return o->isShown(); }));
    // 0x006: switch 0x1 off, switch 0x4 (the nibble blend) on.
    runScript("ovswitch", "CTRLOVERLAY | \"0,3,0x006,0,0,0,-1,0x1,0,0,0,5,0x400,11,12,-3\"\n");
    EXPECT_FALSE(withOverlay(3, [](FCOverlaySurface* o) { return o->isShown(); }));
    EXPECT_EQ(withOverlay(3, [](FCOverlaySurface* o) { return o->picture8()->getDrawMode(); }), 17u);
    EXPECT_TRUE(withOverlay(5, [](FCOverlaySurface* o) { return o->isShown(); }));
    EXPECT_EQ(withOverlay(5, [](FCOverlaySurface* o) {
                  const FCRect& at = o->getArea().getDestination();
                  return at.getLeft() * 1000 + at.getTop() * 10 + o->getOrder();
              }),
              11000 + 120 - 3);
    FCLock hold(overlays().getLock());
    EXPECT_TRUE(overlays().hasBelow());
}

TEST_F(OverlayCommands, DestroyListAndClear) {
    runScript("ovdestroy", "DESTROYOVERLAY | \"0,3.5\"\n");
    {
        FCLock hold(overlays().getLock());
        EXPECT_EQ(overlays().getCount(), 1);
        EXPECT_NE(overlays().findOverlay(7), nullptr);
        EXPECT_TRUE(overlays().hasAbove());
    }
    runScript("ovclear", "DESTROYOVERLAY | \"0,-1\"\n"
                         "DESTROYOVERLAY | \"2008,-1\"\n");
    FCLock hold(overlays().getLock());
    EXPECT_TRUE(overlays().isEmpty());
}

}  // namespace
