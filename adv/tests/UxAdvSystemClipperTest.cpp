// Clippers and view clips of the 800 x 600 view: the masks createClipper
// chooses, the assignment modes, an event clipper from an ImageMagick mask
// placed at the clip rectangle and resized (with the debugger text for a
// rectangle outside the picture), the clipper text against one python3
// writes, and the view clip in registers 7 to 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/tests/AdvClipFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/DebugCapture.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewportClipper.h"

namespace {

using adv::test::AdvClipFixture;

class AdvSystemClipper : public AdvClipFixture {
protected:
    // An in-use 8-bit layer.
    void makeClipperLayer(int index) {
        viewport().createLayer(index, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
    }
    int layerClipper(int index) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(index)->getProxyIndex();
    }
    // The white mask file of the drive, 8-bit grey.
    void makeClipperMask(const std::string& name, int width, int height) {
        runInDrive("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                   " xc:white -depth 8 -type Grayscale " + name);
    }
};

TEST_F(AdvSystemClipper, CreateChoosesTheMask) {
    struct Case {
        const char* what;
        pf::ULONG flags;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"no text", 0, nullptr, "0x00"},
        {"no text, 0x10", 0x10, nullptr, "0xFF"},
        {"a text kept", 0x10, "0x00", "0x00"},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            system_->createClipper(3, c.flags, 10, 20, c.text);
            FCLayerViewportClipper* clipper = viewport().getClipper(3);
            ASSERT_NE(clipper, nullptr);
            EXPECT_EQ(std::string(clipper->getName().getText()), c.name);
            int first = 0;
            int last = 0;
            ASSERT_TRUE(clipper->getRange(&first, &last));
            EXPECT_EQ(first, 10);
            EXPECT_EQ(last, 20);
            EXPECT_FALSE(system_->isEventClipper(3));
        }
        // Invalid ids and a span upside down make nothing.
        system_->createClipper(8, 0, 1, 2, nullptr);
        system_->createClipper(4, 0, 20, 10, nullptr);
        EXPECT_EQ(viewport().getClipper(4), nullptr);
        system_->destroyClipper(3, true, true);
        EXPECT_EQ(viewport().getClipper(3), nullptr);
    });
}

// Layers 10 (none) and 11 (clipper 5) in clipper 2's span: mode 0 leaves 11
// where it is, mode 2 takes both; createClipper's flags & 3 assign as
// relateClipper with mode (flags & 3) - 1; prepareClipper sets one layer.
TEST_F(AdvSystemClipper, AssignmentModes) {
    onScenario([&] {
        makeClipperLayer(10);
        makeClipperLayer(11);
        makeClipperLayer(30);
        system_->createClipper(5, 0, 100, 110, nullptr);
        system_->prepareClipper(5, 11, true);
        EXPECT_EQ(layerClipper(11), 5);
        // No clipper 6 yet: nothing.
        system_->prepareClipper(6, 10, false);
        EXPECT_EQ(layerClipper(10), -1);

        system_->createClipper(2, 0, 10, 20, nullptr);
        system_->relateClipper(2, 0, FCLayerViewport::kAssignUnclipped, false);
        EXPECT_EQ(layerClipper(10), 2);
        EXPECT_EQ(layerClipper(11), 5);
        system_->relateClipper(2, 0, FCLayerViewport::kAssignAll, true);
        EXPECT_EQ(layerClipper(11), 2);
        EXPECT_EQ(layerClipper(30), -1);
        // A negative layer refuses.
        system_->destroyClipper(-1, true, false);
        system_->createClipper(2, 0, 10, 20, nullptr);
        system_->relateClipper(2, -1, FCLayerViewport::kAssignAll, false);
        EXPECT_EQ(layerClipper(10), -1);
        // Flags 1: mode 0 at creation.
        system_->prepareClipper(2, 11, false);
        system_->createClipper(4, 0x1, 10, 20, nullptr);
        EXPECT_EQ(layerClipper(10), 4);
        EXPECT_EQ(layerClipper(11), 2);
    });
}

// A white 200 x 100 mask: held as clipper 1's event mask, scaled into the
// clip rectangle; resized partly outside a 1000 x 700 background: the
// debugger text and the intersection.
TEST_F(AdvSystemClipper, EventClipperResized) {
    makeClipperMask("mask.png", 200, 100);
    onScenario([&] {
        EXPECT_FALSE(system_->isEventClipper(-1));
        EXPECT_FALSE(system_->isEventClipper(8));
        system_->setClipRect(FCRect(100, 100, 300, 200));
        system_->createClipper(1, 0x40, 0, 50, "mask.png");
        EXPECT_TRUE(system_->isEventClipper(1));
        EXPECT_TRUE(system_->isEventClipper(-1));
        EXPECT_FALSE(system_->isEventClipper(8));
        FCLayerViewportClipper* clipper = viewport().getClipper(1);
        ASSERT_NE(clipper, nullptr);
        EXPECT_EQ(clipper->getFlags(), FCLayerViewportClipper::kFromPicture);
        EXPECT_EQ(clipper->getMask()->getPixel(100, 100), 255);
        EXPECT_EQ(clipper->getMask()->getPixel(299, 199), 255);
        EXPECT_EQ(clipper->getMask()->getPixel(99, 100), 0);
        EXPECT_EQ(clipper->getMask()->getPixel(300, 199), 0);

        system_->createWork24(1000, 700);
        {
            platform::testing::DebugCapture capture;
            system_->resizeClipper(FCRect(900, 600, 1100, 800));
            const std::string want =
                "ERROR:resizeClipper: "
                "\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x83\xE3\x83\x91\xE3\x83\xBC\xE3\x81\xAE\xE8\xBB\xA2\xE9\x80\x81"
                "\xE9\xA0\x98\xE5\x9F\x9F\xE3\x81\x8C\xE3\x81\x8C\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x83\xE3\x83\x91"
                "\xE3\x83\xBC\xE3\x81\xAE\xE5\xA4\x96\xE3\x81\xAB\xE3\x81\xAF\xE3\x81\xBF\xE5\x87\xBA\xE3\x81\x97"
                "\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\n\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE6\x8C\x87"
                "\xE5\xAE\x9A\xE3\x81\x95\xE3\x82\x8C\xE3\x81\x9F\xE9\xA0\x98\xE5\x9F\x9F\xEF\xBC\x9A"
                "900,600 (200x200)";
            EXPECT_EQ(capture.lines(), std::vector<std::string>{want});
        }
        EXPECT_EQ(viewport().getClipperRect(), FCRect(900, 600, 1000, 700));
        // Wholly outside: the text, nothing resized.
        {
            platform::testing::DebugCapture capture;
            system_->resizeClipper(FCRect(2000, 0, 2100, 100));
            EXPECT_EQ(capture.lines().size(), 1U);
        }
        EXPECT_EQ(viewport().getClipperRect(), FCRect(900, 600, 1000, 700));
        // Inside: quietly, the mask scaled into it.
        {
            platform::testing::DebugCapture capture;
            system_->resizeClipper(FCRect(0, 0, 50, 50));
            EXPECT_TRUE(capture.lines().empty());
        }
        EXPECT_EQ(viewport().getClipperRect(), FCRect(0, 0, 50, 50));
        EXPECT_EQ(clipper->getMask()->getPixel(49, 49), 255);

        // destroyEventClipper keeps the clipper; destroyClipper both.
        system_->destroyEventClipper(1);
        EXPECT_FALSE(system_->isEventClipper(-1));
        EXPECT_NE(viewport().getClipper(1), nullptr);
        system_->createClipper(1, 0x40, 0, 50, "mask.png");
        system_->destroyClipper(1, true, false);
        EXPECT_FALSE(system_->isEventClipper(1));
        EXPECT_EQ(viewport().getClipper(1), nullptr);
    });
}

// The text of a plain and an event clipper against python3's, read back
// into clippers (the event mask loaded again from its file); no clipper
// empties register 3.
TEST_F(AdvSystemClipper, SaveAndLoadRegister3) {
    makeClipperMask("mask.png", 200, 100);
    const std::string want = host::test::commandOutput(
        "python3 -c \"slots=['']*8; slots[0]='0,10,20,0x00,0'; slots[6]='6,30,40,mask.png,1'; "
        "print(','.join(map(str,[8,1,100,100,200,100]))+''.join('|'+s for s in slots), end='')\"");
    onScenario([&] {
        system_->setClipRect(FCRect(100, 100, 300, 200));
        system_->createClipper(0, 0, 10, 20, nullptr);
        system_->createClipper(6, 0x40, 30, 40, "mask.png");
        system_->saveClipper();
        EXPECT_EQ(std::string(system_->treg(UxAdvSystem::kTregClipper).getText()), want);

        system_->destroyClipper(-1, true, false);
        EXPECT_FALSE(system_->isEventClipper(-1));
        system_->loadClipper();
        ASSERT_NE(viewport().getClipper(0), nullptr);
        ASSERT_NE(viewport().getClipper(6), nullptr);
        EXPECT_TRUE(system_->isEventClipper(6));
        EXPECT_EQ(viewport().getClipper(6)->getMask()->getPixel(150, 150), 255);
        EXPECT_EQ(viewport().getClipper(6)->getMask()->getPixel(50, 50), 0);

        system_->destroyClipper(-1, true, false);
        system_->saveClipper();
        EXPECT_TRUE(system_->treg(UxAdvSystem::kTregClipper).isEmpty());
        // An empty register loads nothing.
        system_->createClipper(2, 0, 1, 2, nullptr);
        system_->loadClipper();
        EXPECT_NE(viewport().getClipper(2), nullptr);
    });
}

TEST_F(AdvSystemClipper, ViewClipRegisters) {
    onScenario([&] {
        FCLayerViewport& v = viewport();
        system_->saveViewClip();
        EXPECT_EQ(system_->reg(7), 0);
        EXPECT_EQ(system_->reg(8), 800 << 16 | 600);
        EXPECT_EQ(system_->reg(9), 256);

        system_->setViewClip(-10, 20, 640, 480, 100);
        system_->saveViewClip();
        EXPECT_EQ(static_cast<pf::DWORD>(system_->reg(7)), 0xFFF60014U);
        EXPECT_EQ(system_->reg(8), 640 << 16 | 480);
        EXPECT_EQ(system_->reg(9), 100);

        system_->clearViewClip();
        EXPECT_FALSE(v.getViewClip(nullptr));
        EXPECT_EQ(v.getClipLayerLimit(), 256);
        system_->loadViewClip(false);
        FCRect clip;
        ASSERT_TRUE(v.getViewClip(&clip));
        EXPECT_EQ(clip, FCRect(-10, 20, 630, 500));
        EXPECT_EQ(v.getClipLayerLimit(), 100);

        // Register 8 = 0: the whole view and 256, whatever 7 holds.
        system_->reg(7, 0x12345678);
        system_->reg(8, 0);
        system_->reg(9, 50);
        system_->loadViewClip(true);
        EXPECT_FALSE(v.getViewClip(nullptr));
        EXPECT_EQ(v.getClipLayerLimit(), 256);
    });
}

// The timed view clip runs in its slot with its bound, and ends at the
// second rectangle.
TEST_F(AdvSystemClipper, EnterViewClipRunsTheSlot) {
    onScenario([&] {
        system_->enterViewClip(0, true, 1000, 0, 0, 0, 800, 600, 100, 50, 400, 300, 64);
        EXPECT_TRUE(system_->asyncSubsystem().tmIsExecViewClip(0));
        EXPECT_EQ(viewport().getClipLayerLimit(), 64);
    });
    for (int i = 0; i < 30; ++i) {
        pf::advanceFakeClock(50);
        tick();
    }
    onScenario([&] {
        FCRect clip;
        ASSERT_TRUE(viewport().getViewClip(&clip));
        EXPECT_EQ(clip, FCRect(100, 50, 500, 350));
        EXPECT_EQ(viewport().getClipLayerLimit(), 64);
        system_->asyncSubsystem().tmExitViewClip(0, false, nullptr, nullptr);
        system_->clearViewClip();
        EXPECT_FALSE(viewport().getViewClip(nullptr));
    });
}

}  // namespace
