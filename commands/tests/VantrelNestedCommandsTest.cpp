// The extended command's sub-command 31 called on the 800 x 600 main view:
// the name areas of -99, the point of attention's registers of -10, a
// layer's bitmap of -8 read back by ImageMagick (names outside the
// user-data folder write nothing), the layer rectangles and flag of -21,
// the camera description of 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandTestSupport.h"
#include "platform/testing/DebugCapture.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"

namespace {

class VantrelNestedCommands : public command_test::HandlerFixture {
protected:
    void nested(const std::string& params) {
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            exec_->vantrelNested(FCString(params.c_str()), holder);
            holder.flushReg();
        });
    }
    // The user-data folder as the drive's host path.
    std::string userDataFolder() {
        std::string folder;
        onScenario([&] {
            FCString out;
            exec_->getFolder(UxAdvSystem::kFolderUserData, out, -1, -1);
            folder = out.getText();
        });
        std::string host = folder.size() > 3 ? drive_.hostPath(folder.substr(3)) : drive_.hostPath("");
        std::replace(host.begin(), host.end(), '\\', '/');
        return host;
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

// -8 writes the layer's picture as a BMP below the user-data folder, with
// ".bmp" as its extension, which ImageMagick reads back equal to the
// layer; "..", an absolute name and a drive write nothing.
TEST_F(VantrelNestedCommands, LayerBitmapInTheUserDataFolder) {
    runInDrive("convert -size 40x30 -seed 3 plasma: -alpha off PNG24:layer.png");
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(120, 40, 30, 0, 0, 40, 30, 0, 0, 40, 30, 0, 0, -2, 16, -1, 0x80);
        ASSERT_TRUE(exec_->view()->getLayerSurface(120)->load(UxLayerSurface::k32Bit, "U:\\layer.png", 0, 0, nullptr));
    }
    const std::string folder = userDataFolder();
    std::filesystem::create_directories(folder);
    nested("-8,120,shots\\layer.png");
    ASSERT_TRUE(std::filesystem::exists(folder + "/shots/layer.bmp")) << folder;
    std::filesystem::copy_file(folder + "/shots/layer.bmp", drive_.hostPath("written.bmp"));
    EXPECT_EQ(differingPixels("written.bmp", "layer.png"), 0);

    for (const char* name : {"..\\outside.bmp", "shots\\..\\..\\outside.bmp", "\\outside.bmp", "U:\\outside.bmp",
                             "/outside.bmp"}) {
        nested(std::string("-8,120,") + name);
        EXPECT_FALSE(std::filesystem::exists(drive_.hostPath("outside.bmp"))) << name;
        EXPECT_FALSE(std::filesystem::exists(folder + "/../outside.bmp")) << name;
    }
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
