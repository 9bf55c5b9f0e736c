// The extended command's sub-command 31 called on the 800 x 600 main view:
// the name areas of -99, the point of attention's registers of -10, the
// layer rectangles and flag of -21, the camera description of 1, an
// overlay's movement, its place on it and its stop (-1, -2, -3).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandTestSupport.h"
#include "platform/testing/DebugCapture.h"
#include "surface/FCVSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"

namespace {

class VantrelNestedCommands : public command_test::HandlerFixture {
protected:
    void nested(const std::string& params) {
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            const FCString text(params.c_str());
            exec_->vantrelNestedDrawing(text.toInt(), text, holder);
            holder.flushReg();
        });
    }
};

// -99 makes a name area with its rectangle, and renews an existing one in
// place: its picture dropped, no second entry.
TEST_F(VantrelNestedCommands, NameAreaMadeAndRenewed) {
    nested("-99,3,10,20,100,50");
    PelorinSystem::IntelligentNameAreaData* first = nullptr;
    onScenario([&] {
        first = exec_->getINAreaData(3);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->id, 3);
        EXPECT_TRUE(first->area == FCRect(10, 20, 110, 70));
        first->image = std::make_unique<FCVSurface>(4, 4, 0);
    });
    nested("-99,3,1,2,3,4");
    onScenario([&] {
        EXPECT_EQ(exec_->getINAreaData(3), first);
        EXPECT_EQ(first->image, nullptr);
        EXPECT_TRUE(first->area == FCRect(1, 2, 4, 6));
        EXPECT_EQ(exec_->getINAreaData(4), nullptr);
    });
}

// -10: registers 79 and 80 take the offsets.
TEST_F(VantrelNestedCommands, AttentionKeepsItsOffsets) {
    nested("-10,-30,45");
    onScenario([&] {
        EXPECT_EQ(exec_->reg(79), -30);
        EXPECT_EQ(exec_->reg(80), 45);
    });
}

// -21: both rectangles, the source only, the screen only (a negative size
// keeping the current one), and the layer's flag set and cleared.
TEST_F(VantrelNestedCommands, LayerRectanglesAndFlag) {
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(121, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0x80);
    }
    const auto rects = [&] {
        FCRect source;
        FCRect screen;
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(121)->getRects(&source, &screen);
        return std::make_pair(source, screen);
    };
    nested("-21,0,121,1,2,30,20,5,6,30,20");
    EXPECT_TRUE(rects().first == FCRect(1, 2, 31, 22));
    EXPECT_TRUE(rects().second == FCRect(5, 6, 35, 26));
    nested("-21,1,121,3,4,10,10,0,0,0,0");
    EXPECT_TRUE(rects().first == FCRect(3, 4, 13, 14));
    EXPECT_TRUE(rects().second == FCRect(5, 6, 35, 26));
    nested("-21,2,121,0,0,0,0,7,8,-1,-1");
    EXPECT_TRUE(rects().second == FCRect(7, 8, 37, 28)) << "a negative size keeps the size";
    const auto flagged = [&] {
        FCLock hold(viewport().getViewportLock());
        return (viewport().getLayer(121)->getFlags() & 0x800000u) != 0;
    };
    nested("-21,11,121");
    EXPECT_TRUE(flagged());
    nested("-21,10,121");
    EXPECT_FALSE(flagged());
}

// An overlay 8 x 4 above layer 121 (32-bit, on the screen at (10, 20)),
// hidden, its destination at the layer's origin.
class VantrelOverlayMotions : public VantrelNestedCommands {
protected:
    static constexpr int kLayer = 121;
    static constexpr int kOverlay = 5;

    VantrelOverlayMotions() {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(kLayer, 64, 48, 0, 0, 64, 48, 10, 20, 64, 48, 0, 0, -2, 16, -1, 0x80);
        v.getLayer(kLayer)->getOverlays().createBlankOverlay(kOverlay, 1, FCOverlayLayers::kFullColour, 10, 20, 8, 4,
                                                              0, 0, 8, 4, 0, 0, 8, 4);
    }
    template <class F>
    auto withOverlay(F&& ask) {
        FCLock hold(viewport().getViewportLock());
        FCOverlaySurface* overlay = viewport().getLayer(kLayer)->getOverlays().findOverlay(kOverlay);
        EXPECT_NE(overlay, nullptr);
        return ask(*overlay);
    }
    FCRect destination() {
        return withOverlay([](FCOverlaySurface& o) { return o.getArea().getDestination(); });
    }
    // The overlays' motions moved to now of the tick clock (the scheduler's
    // tick does this for hooked layers).
    void advance(std::uint32_t now) {
        FCLock hold(viewport().getViewportLock());
        FCRect changed;
        viewport().getLayer(kLayer)->getOverlays().advanceMotions(now, 10, 20, changed);
    }
};

// -1 in screen coordinates: -12345 takes the overlay's own place and size,
// a target size of -1 keeps the aspect ratio from the other one; the curve
// when not negative; the motion runs from its first tick to its end.
TEST_F(VantrelOverlayMotions, MoveTakesItsOwnPlaceAndKeepsTheAspect) {
    const struct {
        const char* params;
        FCRect end;  // local: the screen minus the layer's origin (10, 20)
        int curve;
    } cases[] = {
        {"-1,121,5,300,-12345,-12345,-12345,-12345,40,60,-1,8,2", FCRect(30, 40, 46, 48), 2},
        {"-1,121,5,300,-12345,-12345,-12345,-12345,40,60,16,-1,-1", FCRect(30, 40, 46, 48), 2},
        {"-1,121,5,300,10,20,8,4,-12345,-12345,-12345,30,1", FCRect(0, 0, 8, 30), 1},
    };
    for (const auto& c : cases) {
        {
            FCLock hold(viewport().getViewportLock());
            FCOverlaySurface* o = viewport().getLayer(kLayer)->getOverlays().findOverlay(kOverlay);
            o->getArea().setRects(10, 20, 0, 0, 8, 4, 0, 0, 8, 4);
            o->getArea().setType(2);
        }
        nested(c.params);
        EXPECT_TRUE(withOverlay([](FCOverlaySurface& o) { return o.isMotionRunning(); })) << c.params;
        EXPECT_EQ(withOverlay([](FCOverlaySurface& o) { return o.getArea().getType(); }), c.curve) << c.params;
        EXPECT_EQ(withOverlay([](FCOverlaySurface& o) { return o.getArea().getDuration(); }), 300) << c.params;
        advance(1000);
        EXPECT_EQ(destination(), FCRect(0, 0, 8, 4)) << c.params;
        advance(1300);
        EXPECT_EQ(destination(), c.end) << c.params;
        EXPECT_FALSE(withOverlay([](FCOverlaySurface& o) { return o.isMotionRunning(); })) << c.params;
    }
}

// -2 puts the overlay at a time of its motion; -3 ends the motion where it
// is and shows the overlay; an overlay or a layer that is not there is
// left alone.
TEST_F(VantrelOverlayMotions, PlaceAndStop) {
    nested("-1,121,5,200,10,20,8,4,50,20,8,4,0");
    nested("-2,121,5,100");
    EXPECT_EQ(destination(), FCRect(20, 0, 28, 4));
    EXPECT_FALSE(withOverlay([](FCOverlaySurface& o) { return o.isShown(); }));
    advance(1000);
    advance(1050);
    EXPECT_EQ(destination(), FCRect(10, 0, 18, 4));
    nested("-3,121,5");
    EXPECT_FALSE(withOverlay([](FCOverlaySurface& o) { return o.isMotionRunning(); }));
    EXPECT_TRUE(withOverlay([](FCOverlaySurface& o) { return o.isShown(); }));
    advance(1150);
    EXPECT_EQ(destination(), FCRect(10, 0, 18, 4)) << "stopped where it was";

    nested("-1,121,6,200,0,0,8,4,50,20,8,4,0");
    nested("-2,122,5,0");
    nested("-3,121,6");
    EXPECT_EQ(destination(), FCRect(10, 0, 18, 4));
}

// The same codes as a script names them: 31's params taking the rest.
TEST_F(VantrelOverlayMotions, ThroughTheInterpreter) {
    runScript("motion", "Vantrel | \"31,0,1,-1,121,5,100,-12345,-12345,-12345,-12345,30,20,-1,8,0\"\n"
                        "Vantrel | \"31,0,1,-2,121,5,50\"\n"
                        "Vantrel | \"31,0,1,-3,121,5\"\n");
    EXPECT_EQ(destination(), FCRect(10, 0, 22, 6));
    EXPECT_FALSE(withOverlay([](FCOverlaySurface& o) { return o.isMotionRunning(); }));
    EXPECT_TRUE(withOverlay([](FCOverlaySurface& o) { return o.isShown(); }));
}

// 1 describes a camera that does not exist.
TEST_F(VantrelNestedCommands, CameraThatDoesNotExist) {
    platform::testing::DebugCapture capture;
    nested("1,7");
    bool found = false;
    for (const std::string& line : capture.lines())
        found = found || line.find(" camID:7") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
