// The layer and select-item actions on a started system object: an item of
// a layer queried and stepped with or without a follow-up, a layer hidden
// with a fade sampled on the fake clock and left hidden, a name area made
// once, and the pushed layers emptied.
#include "actions/LayerItemActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "actions/tests/ControlItem.h"
#include "adv/state/LocalHolder.h"
#include "host/tests/ScenarioFixture.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "surface/FCVSurface.h"
#include "foundation/FCFileUty.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The script layer of the item, and one that is not in use.
constexpr int kItemLid = 200;
constexpr int kUnusedLid = 201;
constexpr int kItem = 7;

class LayerItemActionsTest : public StartedSystemFixture<PelorinSystem> {
protected:
    LayerItemActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        start(kbq_test::kSmallRunParam, nullptr);
        onScenario([&] {
            slot_ = owner_->cmdLid2lid(kItemLid);
            FCLayerViewport& v = viewport();
            v.createLayer(slot_, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, 16, -1, 0);
            v.setSelectItem(slot_, kItem, &widget_, 0, 0, 0);
        });
    }
    ~LayerItemActionsTest() override {
        onScenario([&] {
            viewport().removeSelectItem(slot_, kItem);
            owner_.reset();
        });
        SystemServices::installActionRows(previousRows_);
    }
    int run(int id, int p0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        int result = 0;
        out_ = -999;
        onScenario([&] { result = owner_->action(id, 0, p0, p1, p2, p3, s0, &out_, nullptr, nullptr); });
        return result;
    }
    int level() {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(slot_)->getLevel();
    }

    SystemServices::ActionRows previousRows_;
    actions_test::ControlWidget widget_;
    int slot_ = -1;
    int out_ = -999;
};

TEST_F(LayerItemActionsTest, AnItemIsQueriedByValueEnableAndShow) {
    widget_.value = 42;
    struct Row {
        int lid, item, query, out;
    };
    for (const Row& r : {Row{kItemLid, kItem, 0, 42}, Row{kItemLid, kItem, 1, 0}, Row{kItemLid, kItem, 2, 0},
                         Row{kUnusedLid, kItem, 1, 1}, Row{kItemLid, kItem + 1, 2, 1}, Row{kItemLid, kItem, 5, 0}}) {
        SCOPED_TRACE(std::to_string(r.lid) + " " + std::to_string(r.item) + " " + std::to_string(r.query));
        EXPECT_EQ(run(227, r.lid, r.item, r.query), PelorinSystem::kActionNothing);
        EXPECT_EQ(out_, r.out);
    }
    onScenario([&] { viewport().disableSelectItem(slot_, kItem); });
    run(227, kItemLid, kItem, 1);
    EXPECT_EQ(out_, 1);
}

// A step with "*" changes only the value; a follow-up text runs and its
// answer is the action's.
TEST_F(LayerItemActionsTest, AStepRunsItsFollowUp) {
    widget_.value = 10;
    EXPECT_EQ(run(251, kItemLid, kItem, 5, 0, "*"), PelorinSystem::kActionNothing);
    EXPECT_EQ(widget_.value, 15);
    EXPECT_EQ(run(251, kItemLid, kItem, -3, 0, "227, 200, 7, 0"), PelorinSystem::kActionNothing);
    EXPECT_EQ(widget_.value, 12);
    EXPECT_EQ(out_, 12) << "the follow-up's query wrote out";
}

// Hidden with a fade while the fake clock steps: at the end held hidden
// at 0; a second call fades nothing.
TEST_F(LayerItemActionsTest, ALayerFadesOutAndStaysHidden) {
    onScenario([&] {
        viewport().showLayer(slot_, 0, 16);
        owner_->asyncSubsystem().restart();
    });
    playWhile(
        finished_, [&] { run(273, kItemLid, 1, 16, 500); },
        [&] {
            host::test::serveUntil([&] {
                if (!finished_.load()) pf::advanceFakeClock(10);
                return finished_.load();
            });
        },
        "the fade");
    EXPECT_EQ(level(), 0);
    const auto held = [&] {
        FCLock hold(viewport().getViewportLock());
        return (viewport().getLayer(slot_)->getFlags() & FCLayerSurface::kForcedInvisible) != 0;
    };
    EXPECT_TRUE(held());
    const pf::DWORD before = pf::timeGetTime();
    run(273, kItemLid, 1, 16, 500);
    EXPECT_EQ(pf::timeGetTime(), before) << "nothing faded";
    EXPECT_TRUE(held());
}

TEST_F(LayerItemActionsTest, OneNameAreaPerWindow) {
    run(289, 3, 0, 0, 0, "10, 20, 30, 40");
    run(289, 3, 0, 0, 0, "50,60,-10");
    onScenario([&] {
        PelorinSystem::IntelligentNameAreaData* area = owner_->getINAreaData(3);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->id, 3);
        EXPECT_EQ(area->area.getLeft(), 40);
        EXPECT_EQ(area->area.getTop(), 60);
        EXPECT_EQ(area->area.getRight(), 50);
        EXPECT_EQ(area->area.getBottom(), 60);
    });
}

TEST_F(LayerItemActionsTest, PushedLayersAreEmptiedInPlace) {
    onScenario([&] { viewport().moveLayer(slot_, 12, 14, nullptr); });
    run(345, 1, 0, 0, 0, "200");
    onScenario([&] { EXPECT_EQ(owner_->getPushedLayerCount(), 1); });
    run(345, 0);
    onScenario([&] { EXPECT_EQ(owner_->getPushedLayerCount(), 0); });
    EXPECT_EQ(run(345, 7), PelorinSystem::kActionNothing);
}

// Digits from a picture of ten 4 x 4 cells, cell k of palette index k + 1
// (made by python3/PIL): "$7" in three cells leftwards with filler 0 draws
// 7, 0, 0 from x = 40 to the left; "$v" without the game's "version" draws
// 1, 0, 0 rightwards; without a holder nothing is drawn.
TEST_F(LayerItemActionsTest, DigitsAreDrawnFromTheirCells) {
    runInDrive("mkdir -p game/res/c && /usr/bin/python3 -c \"from PIL import Image\n"
               "i = Image.new('P', (40, 4), 0)\n"
               "[i.paste(k + 1, (4 * k, 0, 4 * k + 4, 4)) for k in range(10)]\n"
               "i.putpalette([n % 256 for n in range(768)])\n"
               "i.save('game/res/c/digits.png')\"");
    const auto pixels = [&](std::initializer_list<int> xs) {
        std::vector<int> found;
        FCLock hold(viewport().getViewportLock());
        for (int x : xs) found.push_back(static_cast<int>(viewport().getLayer(slot_)->getSurface().getPixel(x, 3)));
        return found;
    };
    const auto draw = [&](int flags, const char* text, bool withHolder) {
        int result = 0;
        onScenario([&] {
            LocalHolder holder(*owner_, false);
            result = owner_->action(343, 0, flags, 0, 0, 0, text, nullptr, nullptr, withHolder ? &holder : nullptr);
        });
        return result;
    };
    EXPECT_EQ(draw(3 << 24, "200, 40, 0, res\\c\\digits.png, 10, 1, $7", false), PelorinSystem::kActionNothing2);
    EXPECT_EQ(pixels({41, 37, 33}), (std::vector<int>{0, 0, 0})) << "no holder";
    EXPECT_EQ(draw(3 << 24, "200, 40, 0, res\\c\\digits.png, 10, 1, $7", true), PelorinSystem::kActionNothing2);
    EXPECT_EQ(pixels({45, 41, 37, 33, 29}), (std::vector<int>{0, 8, 1, 1, 0}));
    EXPECT_EQ(draw(0x8000, "200, 0, 0, res\\c\\digits.png, 10, 1, $v", true), PelorinSystem::kActionNothing2);
    EXPECT_EQ(pixels({1, 5, 9, 13, 41}), (std::vector<int>{2, 1, 1, 0, 0})) << "cleared first";
}

// Panel pages from a settings file on the item's layer: page 2 shown
// while page 1 is takes page 1's panels out of the script's group first;
// an entry's values are queried; without the script's groups the set keeps
// the panels until it is reset.
TEST_F(LayerItemActionsTest, PanelPagesReplaceEachOther) {
    runInDrive("mkdir -p game/res/c && convert -size 30x10 xc:'#aa2222' -size 30x10 xc:'#22aa22' "
               "-size 30x10 xc:'#2222aa' +append PNG24:game/res/c/b.png");
    drive_.writeFile("game/panels.zpw",
                     "LID=200\nNUM_INDEX=3\ntn0000=1,10,0,0,res\\c\\b.png,0,one,f1\n"
                     "tn0001=1,11,20,0,res\\c\\b.png,1.5,two,f2\ntn0002=2,12,0,20,res\\c\\b.png,2.6,three,f3\n");
    SelectItemManager managers[SelectItemManager::kRunManagers];
    const auto act = [&](int p1, int p2, int p3, const char* s0, bool withManagers) {
        onScenario([&] {
            LocalHolder holder(*owner_, false);
            PelorinActionParams params;
            params.p1 = p1;
            params.p2 = p2;
            params.p3 = p3;
            params.s0 = s0;
            params.holder = &holder;
            params.manager = withManagers ? managers : nullptr;
            owner_->action(265, &params);
            holder.flushReg();
        });
    };
    const auto items = [&] {
        std::string shown;
        FCLock hold(viewport().getViewportLock());
        for (int id : {10, 11, 12}) shown += viewport().getLayer(slot_)->getSelectItem(id) != nullptr ? '1' : '0';
        return shown;
    };
    act(0, 0, 0, "panels.zpw", true);
    act(1, 3, 0, "1", true);
    EXPECT_EQ(items(), "110");
    EXPECT_EQ(managers[3].getCount(), 2);
    act(1, 3, 0, "2", true);
    EXPECT_EQ(items(), "001");
    EXPECT_EQ(managers[3].getCount(), 1);

    act(2, 5, 30, "-1, 12, 1", true);
    onScenario([&] {
        EXPECT_EQ(owner_->getRegEx(30, nullptr), 6);
        EXPECT_STREQ(owner_->treg(5).getText(), "three");
    });

    managers[3].clear();
    act(1, 0, 0, "1", false);
    EXPECT_EQ(items(), "110") << "kept by the set";
    EXPECT_EQ(managers[0].getCount(), 0);
    act(9, 0, 0, nullptr, false);
    EXPECT_EQ(items(), "000");
}

// The drag permission granted, toggled and withdrawn, only for layers in
// use; a layer saved as "LID200.gyu" in the user-data folder, a GYU file
// that reads back at the layer's size.
TEST_F(LayerItemActionsTest, DragPermissionAndTheLayerAsAPicture) {
    const auto draggable = [&] {
        FCLock hold(viewport().getViewportLock());
        return (viewport().getLayer(slot_)->getFlags() & FCLayerSurface::kTagged) != 0;
    };
    run(275, 1, 0, 0, 0, "0, 201, 200");
    EXPECT_TRUE(draggable());
    run(275, -1, 0, 0, 0, "200");
    EXPECT_FALSE(draggable());
    run(275, -1, 0, 0, 0, "200");
    run(275, 0, 0, 0, 0, "200");
    EXPECT_FALSE(draggable());

    run(249, kItemLid);
    run(249, kUnusedLid);
    std::string folder;
    onScenario([&] {
        FCString user;
        owner_->getFolder(UxAdvSystem::kFolderUserData, user, -1, -1);
        folder = user.getText();
    });
    FCVSurface picture;
    onScenario([&] { picture.loadFile((folder + "\\LID200.gyu").c_str(), nullptr, 0); });
    EXPECT_EQ(picture.getWidth(), 64);
    EXPECT_EQ(picture.getHeight(), 64);
    onScenario([&] { EXPECT_FALSE(FCFileUty::exists((folder + "\\LID201.gyu").c_str())); });
}

}  // namespace
