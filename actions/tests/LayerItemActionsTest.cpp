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
#include "adv/AdvServices.h"
#include "adv/state/LocalHolder.h"
#include "host/tests/ScenarioFixture.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "surface/FCVSurface.h"
#include "surface/UxPNG.h"
#include "foundation/FCFileUty.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSISound.h"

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
    // A 64 x 64 layer at the viewport slot, made on the scenario thread.
    void makeLayer(int slot) {
        onScenario([&] { viewport().createLayer(slot, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, 16, -1, 0); });
    }
    // A picture of ten 4 x 4 digit cells made by python3/PIL, cell k of
    // palette index k + 1, the palette entry n holding 3n, 3n + 1, 3n + 2:
    // res\c\digits.png of the game folder.
    void writeDigitCells() {
        runInDrive("mkdir -p game/res/c && /usr/bin/python3 -c \"from PIL import Image\n"
                   "i = Image.new('P', (40, 4), 0)\n"
                   "[i.paste(k + 1, (4 * k, 0, 4 * k + 4, 4)) for k in range(10)]\n"
                   "i.putpalette([n % 256 for n in range(768)])\n"
                   "i.save('game/res/c/digits.png')\"");
    }
    bool inUse(int slot) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(slot);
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

// Hidden with a fade of 500 ms while the fake clock steps (the render
// thread running, so the fade is not cut short): it ends no sooner, held
// hidden at 0; a second call fades nothing.
TEST_F(LayerItemActionsTest, ALayerFadesOutAndStaysHidden) {
    onScenario([&] {
        viewport().showLayer(slot_, 0, 16);
        owner_->asyncSubsystem().start(20);
    });
    const pf::DWORD start = pf::timeGetTime();
    playWhile(
        finished_, [&] { run(273, kItemLid, 1, 16, 500); },
        [&] {
            host::test::serveUntil([&] {
                if (!finished_.load()) pf::advanceFakeClock(10);
                return finished_.load();
            });
        },
        "the fade");
    EXPECT_GE(pf::timeGetTime() - start, 500u) << "the fade took its time";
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
    writeDigitCells();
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

// The kept script layers 51 to 54 record in their saved flags (bit 1)
// that their drag permission was withdrawn last; a grant clears it, a
// layer the action never touched keeps it clear.
TEST_F(LayerItemActionsTest, KeptLayersRecordAWithdrawnDrag) {
    int kept[3] = {};
    onScenario([&] {
        for (int k = 0; k < 3; ++k) kept[k] = owner_->cmdLid2lid(51 + k);
    });
    for (int slot : kept) makeLayer(slot);
    const auto savedBits = [&] {
        std::string bits;
        onScenario([&] {
            owner_->saveLayer();
            std::vector<std::string> fields;
            std::string text = owner_->treg(PelorinSystem::kTregSavedLayers).getText();
            for (std::size_t from = 0, comma = 0; comma != std::string::npos; from = comma + 1) {
                comma = text.find(',', from);
                fields.push_back(text.substr(from, comma == std::string::npos ? comma : comma - from));
            }
            for (std::size_t record = 2; record + 1 < fields.size(); record += 7)
                bits += (std::stoi(fields[record + 1]) & 2) != 0 ? '1' : '0';
        });
        return bits;
    };
    EXPECT_EQ(savedBits(), "000");
    run(275, 1, 0, 0, 0, "51, 52");
    run(275, 0, 0, 0, 0, "51");
    EXPECT_EQ(savedBits(), "100");
    run(275, -1, 0, 0, 0, "51, 52");
    EXPECT_EQ(savedBits(), "010") << "the toggle grants 51 and withdraws 52";
    run(275, 1, 0, 0, 0, "52");
    EXPECT_EQ(savedBits(), "000");
}

// The delayed fade of slot p0 ended, its layer at the fade's final level;
// a viewport layer (not a script id) freed; -1 and a layer not in use
// free nothing.
TEST_F(LayerItemActionsTest, AFadeEndsAndALayerIsFreed) {
    constexpr int kFreed = 150;
    makeLayer(kFreed);
    onScenario([&] { owner_->asyncSubsystem().tmInitDelayFade(1, slot_, 60000, 16, 1000, 3, 1000); });
    run(255, 2, -1);
    EXPECT_EQ(level(), 16) << "another slot";
    run(255, 1, -1);
    EXPECT_EQ(level(), 3) << "the final level";
    EXPECT_EQ(run(255, 0, -1), PelorinSystem::kActionNothing);
    EXPECT_TRUE(inUse(kFreed));
    EXPECT_EQ(run(255, 0, kFreed), PelorinSystem::kActionNothing);
    EXPECT_FALSE(inUse(kFreed));
    EXPECT_TRUE(inUse(slot_));
    EXPECT_EQ(run(255, 0, kFreed), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(255, 0, 224), PelorinSystem::kActionNothing);
}

// Layer groups by bit of p1: the groups of the bits set go, the others
// stay; with p0 other than 0 nothing goes.
TEST_F(LayerItemActionsTest, LayerGroupsAreDestroyedByBit) {
    // A group's first-layer and count fields, its first layer, its bit.
    struct Group {
        int firstField, countField, layer, bit;
    };
    constexpr Group kGroups[] = {{2, 3, 150, 0}, {14, 15, 152, 1}, {6, 7, 154, 8}, {11, 12, 156, 11}};
    onScenario([&] {
        for (const Group& g : kGroups) {
            owner_->layerManager().setField(g.firstField, g.layer);
            owner_->layerManager().setField(g.countField, 2);
        }
    });
    for (const Group& g : kGroups) {
        makeLayer(g.layer);
        makeLayer(g.layer + 1);
    }
    const auto standing = [&] {
        std::string found;
        for (const Group& g : kGroups) found += std::string(inUse(g.layer) ? "1" : "0") + (inUse(g.layer + 1) ? "1" : "0");
        return found;
    };
    run(263, 1, 0xFFFF);
    EXPECT_EQ(standing(), "11111111") << "p0 1";
    run(263, 0, (1 << 0) | (1 << 8));
    EXPECT_EQ(standing(), "00110011");
    run(263, 0, 1 << 11);
    EXPECT_EQ(standing(), "00110000");
    EXPECT_TRUE(inUse(slot_));
}

// An item's event sound: only items of kinds 1 to 4 and events 0 to 7 get
// one; "*" sets the channel's own sound.
TEST_F(LayerItemActionsTest, ItemsOfTheSoundKindsGetTheirEventSound) {
    class SoundWidget : public FCLayerSelectItem, public FCLSISound {
    public:
        explicit SoundWidget(int kind) : FCLayerSelectItem(10, 10), kind_(kind) {}
        int getKind() override { return kind_; }

    private:
        int kind_;
    };
    struct Row {
        int kind, event;
        const char* name;
        bool sounded;
    };
    const Row rows[] = {{1, 0, "se01", true}, {2, 7, "se02", true}, {3, 3, "*", true}, {4, 1, "-1", true},
                        {0, 2, "se03", false}, {5, 2, "se04", false}, {1, 8, "se05", false}, {2, -1, "se06", false}};
    std::vector<std::unique_ptr<SoundWidget>> widgets;
    for (const Row& r : rows) widgets.push_back(std::make_unique<SoundWidget>(r.kind));
    constexpr int kFirstItem = 20;
    onScenario([&] {
        for (std::size_t k = 0; k < widgets.size(); ++k)
            viewport().setSelectItem(slot_, kFirstItem + static_cast<int>(k), widgets[k].get(), 0, 0, 0);
    });
    for (std::size_t k = 0; k < widgets.size(); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(std::to_string(r.kind) + " " + std::to_string(r.event));
        EXPECT_EQ(run(276, kItemLid, kFirstItem + static_cast<int>(k), r.event, (1 << 16) | 1, r.name),
                  PelorinSystem::kActionNothing);
        bool any = false;
        for (int e = 0; e < static_cast<int>(FCLSISound::kEvents); ++e) any = any || widgets[k]->hasSound(e);
        EXPECT_EQ(any, r.sounded);
        if (r.sounded) {
            EXPECT_TRUE(widgets[k]->hasSound(r.event));
        }
    }
    run(276, kUnusedLid, kFirstItem, 4, 0, "se07");
    EXPECT_FALSE(widgets[0]->hasSound(4)) << "a layer not in use";
    onScenario([&] {
        for (std::size_t k = 0; k < widgets.size(); ++k) viewport().removeSelectItem(slot_, kFirstItem + static_cast<int>(k));
    });
}

// The layer's digits against the pictures python3/PIL draws of the same
// cells (ImageMagick's compare counts the differing pixels): "$7" in
// three cells leftwards with filler 0 puts 7 at x = 40 and two 0s to its
// left; "$v" without the game's "version" puts 1, 0, 0 rightwards from 0.
TEST_F(LayerItemActionsTest, DigitsMatchThePicturesOfAnOutsideTool) {
    writeDigitCells();
    runInDrive("/usr/bin/python3 -c \"from PIL import Image\n"
               "def want(name, cells):\n"
               "    w = Image.new('L', (64, 64), 0)\n"
               "    [w.paste(v + 1, (x, 0, x + 4, 4)) for x, v in cells]\n"
               "    w.save(name)\n"
               "want('want7.png', [(40, 7), (36, 0), (32, 0)])\n"
               "want('wantv.png', [(0, 1), (4, 0), (8, 0)])\"");
    const auto drawAndDump = [&](int flags, const char* text, const std::string& name) {
        std::string picture = "P5\n64 64\n255\n";
        onScenario([&] {
            LocalHolder holder(*owner_, false);
            EXPECT_EQ(owner_->action(343, 0, flags, 0, 0, 0, text, nullptr, nullptr, &holder),
                      PelorinSystem::kActionNothing2);
            FCLock hold(viewport().getViewportLock());
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    picture += static_cast<char>(viewport().getLayer(slot_)->getSurface().getPixel(x, y) & 0xFF);
        });
        drive_.writeFile(name, picture);
    };
    drawAndDump((3 << 24) | 0x8000, "200, 40, 0, res\\c\\digits.png, 10, 1, $7", "got7.pgm");
    EXPECT_EQ(differingPixels("got7.pgm", "want7.png"), 0);
    drawAndDump(0x8000, "200, 0, 0, res\\c\\digits.png, 10, 1, $v", "gotv.pgm");
    EXPECT_EQ(differingPixels("gotv.pgm", "wantv.png"), 0);
}

// Drawn on the viewport's background (layer -1) the cells take the
// picture's palette: the background cleared and "$7" in three cells
// leftwards from x = 40 against the picture PIL draws of the same size;
// the union of the cells, and only it, is marked for redrawing.
TEST_F(LayerItemActionsTest, DigitsOnTheBackgroundMatchAnOutsideTool) {
    writeDigitCells();
    std::vector<FCRect> dirty;
    onScenario([&] {
        LocalHolder holder(*owner_, false);
        viewport().clearDirtyRects();
        EXPECT_EQ(owner_->action(343, 0, (3 << 24) | 0x8000, 0, 0, 0, "-1, 40, 8, res\\c\\digits.png, 10, 1, $7",
                                 nullptr, nullptr, &holder),
                  PelorinSystem::kActionNothing2);
        dirty = viewport().getDirtyRects();
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(UxPNG::saveSurface("U:\\gotb.png", viewport().getSurface(), true), UxPNG::kWritten);
    });
    runInDrive("/usr/bin/python3 -c \"from PIL import Image\n"
               "w = Image.new('RGB', Image.open('gotb.png').size, (0, 0, 0))\n"
               "[w.paste(tuple(3 * (v + 1) + c for c in range(3)), (x, 8, x + 4, 12)) for x, v in "
               "[(40, 7), (36, 0), (32, 0)]]\n"
               "w.save('wantb.png')\"");
    EXPECT_EQ(differingPixels("gotb.png", "wantb.png"), 0);
    EXPECT_EQ(dirty, (std::vector<FCRect>{FCRect(32, 8, 44, 12)})) << "the union of the cells redrawn";
}

// The characters' clear-all calls of the system object made while a test
// of LayerItemCharactersTest runs.
struct LayerClearCall {
    int effect;
    pf::ULONG time;
    bool withDrawn;
};
std::vector<LayerClearCall> layerClearCalls;

class LayerClearingCharacters : public AdvServices::CharacterManager {
public:
    void exitEntry(int) override {}
    void clearAll(int effect, pf::ULONG time, bool withDrawn) override {
        layerClearCalls.push_back({effect, time, withDrawn});
    }
};

std::unique_ptr<AdvServices::CharacterManager> makeLayerClearingCharacters(UxAdvSystem&) {
    return std::make_unique<LayerClearingCharacters>();
}

// Installed before the system object is made, put back after it goes.
struct LayerClearingInstalled {
    LayerClearingInstalled() : previous(AdvServices::installCharacterManagerMaker(&makeLayerClearingCharacters)) {}
    ~LayerClearingInstalled() { AdvServices::installCharacterManagerMaker(previous); }
    AdvServices::CharacterManagerMaker previous;
};

class LayerItemCharactersTest : private LayerClearingInstalled, public LayerItemActionsTest {};

// Bit 16 clears every character at once (effect 9, no time, the drawn
// copies kept); only with p0 0.
TEST_F(LayerItemCharactersTest, Bit16ClearsEveryCharacterAtOnce) {
    layerClearCalls.clear();
    run(263, 1, 1 << 16);
    run(263, 0, 1);
    EXPECT_TRUE(layerClearCalls.empty());
    run(263, 0, (1 << 16) | 1);
    ASSERT_EQ(layerClearCalls.size(), 1u);
    EXPECT_EQ(layerClearCalls[0].effect, 9);
    EXPECT_EQ(layerClearCalls[0].time, 0u);
    EXPECT_FALSE(layerClearCalls[0].withDrawn);
}

}  // namespace
