// The extended command's sub-command 31 called on the 800 x 600 main view:
// the name areas of -99, the point of attention's registers of -10, the
// layer rectangles and flag of -21, the camera description of 1.
#include <gtest/gtest.h>

#include <string>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandTestSupport.h"
#include "platform/testing/DebugCapture.h"
#include "surface/FCVSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"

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
