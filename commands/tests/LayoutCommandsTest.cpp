// The layout commands run by the executor over the 800 x 600 main view,
// its scheduler hand-ticked on the fake clock (a wait for an effect ends at
// once, as if cut short): LAYOUT's screen of a CG billboard, a colour
// rectangle and a source rectangle judged against python3/PIL's
// composition by ImageMagick, with and without the snapshot, under the
// instant rule; its counts; its work on the layers that exist; the snap
// lists and layer-order sets; ENTERLAYOUT's fades, moves and transforms
// read at the scheduler and LEAVELAYOUT's ends; the removal queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/TmAsyncFade.h"
#include "effects/TmAsyncMove.h"
#include "effects/TmAsyncTransform.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"

namespace {

// Script ids 92 to 123 name their own slots, inside the layout ranges;
// 150 lies outside them.
constexpr int kLayoutA = 100;
constexpr int kLayoutB = 101;
constexpr int kLayoutC = 102;
constexpr int kLayoutUnnamed = 105;
constexpr int kLayoutOutside = 150;
constexpr int kLayoutSnapshot = 150;
// The screen under the layouts: a full-colour layer of one colour.
constexpr int kLayoutBackLayer = 1;
constexpr pf::ULONG kLayoutBackBgr = 0x203040;  // 0x00BBGGRR: red 0x40

// The two CG pictures, painted by PIL, and the screen PIL expects of the
// three items of kLayoutItems.
constexpr char kLayoutPy[] = R"(
from PIL import Image
import sys
a = Image.new('RGB', (40, 30))
for y in range(30):
    for x in range(40):
        a.putpixel((x, y), (x * 6, y * 8, 128))
a.save('cg300.png')
b = Image.new('RGB', (60, 40))
for y in range(40):
    for x in range(60):
        b.putpixel((x, y), (255 - x * 4, y * 6, (x * y) % 256))
b.save('cg301.png')
want = Image.new('RGB', (800, 600), (0x40, 0x30, 0x20))
want.paste(a, (10, 20))
want.paste(Image.new('RGB', (30, 20), (0x12, 0x34, 0x56)), (100, 50))
want.paste(b.crop((5, 6, 25, 21)), (200, 100))
want.save('want.png')
)";
// Full-colour layers (item flag bit 0): A, CG 300 at (10, 20) at its
// size; B, the colour 0x123456 (bit 31 set) as a rectangle of 30 x 20 at
// (100, 50); C, CG 301 at (200, 100) showing 20 x 15 of it from (5, 6).
constexpr char kLayoutItems[] =
    "0,100,300,10,20,40,30,0,0,0,0,16,-1,0,0x1,0,"
    "0,101,-2146290602,100,50,30,20,0,0,0,0,16,-1,0,0x1,0,"
    "0,102,301,200,100,20,15,5,6,20,15,16,-1,0,0x1,0";

// The PNG of the drive as CG picture id of the game.
void layoutWriteCg(platform::testing::TempDrive& drive, int id, const std::string& png) {
    char name[64];
    std::snprintf(name, sizeof name, "game/res/g/ev/%02d/%04d.gyu", id / 100, id);
    std::filesystem::create_directories(std::filesystem::path(drive.hostPath(name)).parent_path());
    FCVSurface24 picture(("U:\\" + png).c_str());
    std::string path = std::string("U:\\") + name;
    for (char& c : path) c = c == '/' ? '\\' : c;
    ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, path.c_str(), 0, 0, nullptr));
}

class LayoutCommands : public commands_test::CommandsFixture {
protected:
    LayoutCommands() {
        drive_.writeFile("layout.py", kLayoutPy);
        runInDrive("/usr/bin/python3 layout.py");
        layoutWriteCg(drive_, 300, "cg300.png");
        layoutWriteCg(drive_, 301, "cg301.png");
        onScenario([&] {
            exec_->billboard(kLayoutBackLayer, static_cast<unsigned char>(0), kLayoutBackBgr, 0, 0, kViewWidth,
                             kViewHeight, 0, UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour,
                             0, nullptr);
        });
    }

    // A layer of w x h at (x, y), full colour, filled, at level 16.
    void makeLayer(int layer, int x, int y, int w, int h, bool sourceCopy = false) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, 16, -1, 0x80);
        v.getLayer(layer)->fill(0x336699, nullptr, nullptr);
        v.showLayer(layer, 255, 16);
        if (sourceCopy) v.getLayer(layer)->createSourceCopy();
    }
    bool inUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    FCRect screenOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCRect rect;
        viewport().getLayer(layer)->getRects(nullptr, &rect);
        return rect;
    }
    int levelOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getLevel();
    }
    // The whole screen composed anew and written to the drive.
    void saveScreen(const std::string& name) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.invalidate(FCRect(0, 0, kViewWidth, kViewHeight), false);
        v.compose(false);
        EXPECT_TRUE(v.getSurface().saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    FCAsyncEffect* slot(UxAsyncSubsystem::TmKind kind, int id) {
        return exec_->asyncSubsystem().tmSlot(UxAsyncSubsystem::tmSlotIndex(kind, id));
    }
};

// The three items on the screen as PIL composes them: built under the
// update lock, or behind the snapshot of layer 150 that is removed
// afterwards (at once under the instant rule); the lock is let go.
TEST_F(LayoutCommands, TheScreenAgainstPil) {
    struct Case {
        const char* what;
        const char* head;
        bool skipping;
    };
    const Case cases[] = {
        {"no snapshot: under the update lock", "3,-1,0,,0,", false},
        {"a snapshot of the old screen dissolved", "3,150,400,-1.0-149,0,", false},
        {"a snapshot under the instant rule", "3,150,5000,-1.0-149,0,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            for (int layer : {kLayoutA, kLayoutB, kLayoutC}) exec_->view()->releaseLayer(layer, false);
            exec_->setSkipBlock(c.skipping);
        });
        runScript("layout", std::string("LAYOUT | \"") + c.head + kLayoutItems + "\"\n");
        onScenario([&] {
            exec_->setSkipBlock(false);
        });
        EXPECT_FALSE(inUse(kLayoutSnapshot)) << "the snapshot went";
        {
            FCLock hold(viewport().getViewportLock());
            EXPECT_FALSE(viewport().isUpdateLocked());
        }
        saveScreen("got.png");
        EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    }
}

// The count reads at most the whole items of the text (1000 with two reads
// two) and none when negative; a picture file outside the game folder
// makes no layer.
TEST_F(LayoutCommands, CountsReadTheItemsTheTextHolds) {
    const std::string two = "0,100,300,10,20,40,30,0,0,0,0,16,-1,0,0,0,0,101,300,60,20,40,30,0,0,0,0,16,-1,0,0,0";
    runScript("many", "LAYOUT | \"1000,-1,0,,0," + two + "\"\n");
    EXPECT_TRUE(inUse(kLayoutA));
    EXPECT_TRUE(inUse(kLayoutB));
    EXPECT_EQ(screenOf(kLayoutB), FCRect(60, 20, 100, 50));

    onScenario([&] {
        exec_->view()->releaseLayer(kLayoutA, false);
        exec_->view()->releaseLayer(kLayoutB, false);
    });
    runScript("none", "LAYOUT | \"-3,-1,0,,0," + two + "\"\n");
    EXPECT_FALSE(inUse(kLayoutA));
    EXPECT_FALSE(inUse(kLayoutB));

    drive_.writeFile("outside.png", "");
    runScript("file", "LAYOUT | \"1,-1,0,,0,0,100,..\\\\outside.png,0,0,0,0,0,0,0,0,16,-1,0,0x20000000,0\"\n");
    EXPECT_FALSE(inUse(kLayoutA));
}

// Layers that exist: an unnamed one of the layout ranges released with
// flag 4, one outside them kept; bit 26 moves, bit 27 sets the priority,
// a new level is applied; bit 23 removes a layer; bit 30 rebuilds one.
TEST_F(LayoutCommands, ExistingLayers) {
    makeLayer(kLayoutA, 0, 0, 40, 30);
    makeLayer(kLayoutB, 0, 0, 40, 30);
    makeLayer(kLayoutC, 0, 0, 40, 30);
    makeLayer(kLayoutUnnamed, 0, 0, 10, 10);
    makeLayer(kLayoutOutside, 0, 0, 10, 10);
    const std::string items =
        "0,100,300,70,80,40,30,0,0,0,0,8,-1,7,0x0C000000,0,"
        "0,101,300,0,0,0,0,0,0,0,0,16,-1,0,0x800000,0,"
        "0,102,300,5,6,40,30,0,0,0,0,16,-1,0,0x40000001,0";
    runScript("existing", "LAYOUT | \"3,-1,0,,4," + items + "\"\n");
    EXPECT_FALSE(inUse(kLayoutUnnamed)) << "unnamed in the ranges";
    EXPECT_TRUE(inUse(kLayoutOutside)) << "outside the ranges";
    EXPECT_EQ(screenOf(kLayoutA), FCRect(70, 80, 110, 110));
    EXPECT_EQ(levelOf(kLayoutA), 8);
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getLayerPriority(kLayoutA), 7);
    }
    EXPECT_FALSE(inUse(kLayoutB));
    EXPECT_EQ(screenOf(kLayoutC), FCRect(5, 6, 45, 36));
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getLayer(kLayoutC)->getSurface().surface24()->getPixel(0, 0) & 0xFFFFFF, 0x800000u)
            << "CG 300's first pixel (0, 0, 128) in place of the fill";
    }
}

// Snap lists as pairs, and layer-order sets with their answer.
TEST_F(LayoutCommands, SnapListsAndLayerOrderSets) {
    struct PairCase {
        const char* text;
        std::vector<std::pair<int, int>> pairs;
    };
    const PairCase pairCases[] = {
        {"3.10-5", {{3, 3}, {5, 10}}},
        {"-1", {{-1, -1}}},
        {"100 - 2005.7", {{7, 7}}},
        {"", {}},
    };
    struct OrderCase {
        const char* text;
        std::set<PosInt3> orders;
        int answer;
    };
    const OrderCase orderCases[] = {
        {"5;2", {{5, 5, 2}}, PelorinSystem::kOrderOneLayer},
        {"@@5;;2@", {{5, 5, 2}}, PelorinSystem::kOrderOneLayer},
        {"3;1@ 4;2", {{3, 3, 1}, {4, 4, 2}}, PelorinSystem::kOrderLayers},
        {"3.10-5;7@9;1", {{3, 3, 7}, {5, 10, 7}, {9, 9, 1}}, PelorinSystem::kOrderSnapList},
        {"4;1@4;1", {{4, 4, 1}}, PelorinSystem::kOrderLayers},
        {"-1;3", {{-1, -1, 3}}, PelorinSystem::kOrderSnapList},
    };
    onScenario([&] {
        for (const PairCase& c : pairCases) {
            FCNList<UxPairInt> pairs;
            exec_->createSnapList(FCString(c.text), pairs);
            std::vector<std::pair<int, int>> got;
            FCNListIterator<UxPairInt> walk(&pairs);
            while (const UxPairInt* pair = walk.next()) got.emplace_back(pair->getFirst(), pair->getSecond());
            EXPECT_EQ(got, c.pairs) << c.text;
        }
        for (const OrderCase& c : orderCases) {
            std::set<PosInt3> orders;
            EXPECT_EQ(exec_->createSnapList(FCString(c.text), orders), c.answer) << c.text;
            EXPECT_TRUE(orders == c.orders) << c.text;
        }
        // Groups past the 16th are left out.
        std::string text;
        for (int n = 0; n < 20; ++n) text += std::to_string(n) + ";1@";
        std::set<PosInt3> orders;
        exec_->createSnapList(FCString(text.c_str()), orders);
        EXPECT_EQ(orders.size(), 16u);
    });
}

// ENTERLAYOUT without the wait: a new level joins the fade, a source-copy
// layer of a new size the transform, a new position the move; the
// scheduler holds them. LEAVELAYOUT 0 stops them where they stand.
TEST_F(LayoutCommands, EnterLayoutFillsTheSlotsAndLeaveLayoutStopsThem) {
    makeLayer(kLayoutA, 10, 10, 40, 30);
    makeLayer(kLayoutB, 100, 100, 40, 30, true);
    makeLayer(kLayoutC, 200, 200, 40, 30);
    const std::string items =
        "0,100,0,10,10,40,30,0,0,0,0,8,-1,0,0,0,"
        "0,101,0,100,100,80,60,0,0,0,0,16,-1,0,0x4000000,0,"
        "0,102,0,300,250,40,30,0,0,0,0,16,-1,0,0x4000000,0";
    runScript("enter", "ENTERLAYOUT | \"3,2,3,1,1000,1000,0,2," + items + "\"\n");
    auto* fade = dynamic_cast<TmAsyncFade*>(slot(UxAsyncSubsystem::TmKind::kFade, 2));
    auto* move = dynamic_cast<TmAsyncMove*>(slot(UxAsyncSubsystem::TmKind::kMove, 3));
    auto* transform = dynamic_cast<TmAsyncTransform*>(slot(UxAsyncSubsystem::TmKind::kTransform, 1));
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(fade->getEntryCount(), 1);
    EXPECT_EQ(move->getRecordCount(), 1);
    ASSERT_EQ(transform->getEntryCount(), 1);
    const TmAsyncTransform::TmAsyncTransformData& entry = transform->getEntry(0);
    EXPECT_EQ(entry.layer, kLayoutB);
    EXPECT_EQ(entry.flags & 0xFFFF, 0x8202u) << "source kept, screen moved";
    EXPECT_EQ(entry.screenTo, FCRect(100, 100, 180, 160));

    runScript("leave", "LEAVELAYOUT | \"0,2,3,1\"\n");
    EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kFade, 2), nullptr);
    EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kMove, 3), nullptr);
    EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kTransform, 1), nullptr);
    EXPECT_EQ(levelOf(kLayoutA), 16) << "stopped where it stood";
    EXPECT_EQ(screenOf(kLayoutC), FCRect(200, 200, 240, 230));
    EXPECT_EQ(screenOf(kLayoutB), FCRect(100, 100, 140, 130));
}

// LEAVELAYOUT 1 waits for the first effect there is (the fade); its wait
// cut short, the move and the transform after it jump to their ends; and
// ENTERLAYOUT with its own wait ends the same way. The layers queued by
// bit 22 go at the end.
TEST_F(LayoutCommands, ACutWaitMakesTheLaterEffectsJump) {
    const std::string items =
        "0,100,0,10,10,40,30,0,0,0,0,8,-1,0,0,0,"
        "0,101,0,100,100,80,60,0,0,0,0,16,-1,0,0x4000000,0,"
        "0,102,0,300,250,40,30,0,0,0,0,16,-1,0,0x4400000,0";
    for (const bool ownWait : {false, true}) {
        SCOPED_TRACE(ownWait ? "ENTERLAYOUT's own wait" : "LEAVELAYOUT 1");
        makeLayer(kLayoutA, 10, 10, 40, 30);
        makeLayer(kLayoutB, 100, 100, 40, 30, true);
        makeLayer(kLayoutC, 200, 200, 40, 30);
        runScript("enter", std::string("ENTERLAYOUT | \"3,2,3,1,1000,1000,0,") + (ownWait ? "0," : "2,") + items +
                               "\"\n");
        if (!ownWait) {
            tickAfter(100);
            EXPECT_TRUE(inUse(kLayoutC)) << "queued until the end";
            runScript("leave", "LEAVELAYOUT | \"1,2,3,1\"\n");
        }
        EXPECT_EQ(levelOf(kLayoutA), 8);
        EXPECT_EQ(screenOf(kLayoutB), FCRect(100, 100, 180, 160));
        EXPECT_FALSE(inUse(kLayoutC)) << "bit 22: released at the end";
        EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kMove, 3), nullptr);
        onScenario([&] { EXPECT_TRUE(exec_->getRemovalQueue().empty()); });
    }
}

// ENTERLAYOUT's background item moves the clip of the prepared work
// picture at once and without waiting; LEAVELAYOUT ends the movement.
TEST_F(LayoutCommands, TheBackgroundItemMovesTheClip) {
    onScenario([&] { exec_->prepareClip(301, 0, 0, 60, 40); });
    runScript("clip", "ENTERLAYOUT | \"1,-1,-1,-1,500,0,0,2,0,-1,0,0,0,0,0,10,5,30,20,16,-1,0,0,0\"\n");
    onScenario([&] {
        EXPECT_TRUE(exec_->isClip()) << "the clip moves";
        EXPECT_EQ(exec_->getClipRect(), FCRect(10, 5, 40, 25));
    });
    runScript("leave", "LEAVELAYOUT | \"1,-1,-1,-1\"\n");
    onScenario([&] {
        EXPECT_FALSE(exec_->isClip());
        EXPECT_EQ(exec_->getClipRect(), FCRect(10, 5, 40, 25));
    });
}

// LAYOUT's mask finish over the running render thread: the snapshot's
// alpha plane cleared through a 16 x 16 mask stretched to its size, then the
// snapshot removed; the new screen is PIL's.
class LayoutMaskFinish : public command_test::HandlerFixture {
protected:
    LayoutMaskFinish() {
        drive_.writeFile("layout.py", kLayoutPy);
        runInDrive("/usr/bin/python3 layout.py");
        layoutWriteCg(drive_, 300, "cg300.png");
        layoutWriteCg(drive_, 301, "cg301.png");
        std::filesystem::create_directories(drive_.hostPath("game/res/g/gn/m"));
        FCVSurface mask(16, 16, 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) *mask.pixelAddress(x, y) = static_cast<pf::BYTE>(x * 16 + y);
        }
        EXPECT_TRUE(UxGyuImage::saveSurface8(&mask, nullptr, "U:\\game\\res\\g\\gn\\m\\0005.gyu", 0, 0, nullptr));
        onScenario([&] {
            exec_->asyncSubsystem().start(20);
            exec_->billboard(kLayoutBackLayer, static_cast<unsigned char>(0), kLayoutBackBgr, 0, 0, 800, 600, 0,
                             UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        });
    }
};

TEST_F(LayoutMaskFinish, TheSnapshotGoesThroughTheMask) {
    for (const char* mask : {"5;0;0;0;0", "5;1;0;0;0"}) {
        SCOPED_TRACE(mask);
        onScenario([&] {
            for (int layer : {kLayoutA, kLayoutB, kLayoutC}) exec_->view()->releaseLayer(layer, false);
        });
        runScript("masked", std::string("LAYOUT/1 | \"3,150,200,-1.0-149,0,") + mask + "," + kLayoutItems + "\"\n");
        EXPECT_FALSE(layerInUse(kLayoutSnapshot));
        {
            FCLayerViewport& v = viewport();
            FCLock hold(v.getViewportLock());
            v.invalidate(FCRect(0, 0, 800, 600), false);
            v.compose(false);
            EXPECT_TRUE(v.getSurface().saveAs(4, "U:\\got.png", nullptr, 0, 0, nullptr));
        }
        EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    }
}

}  // namespace
