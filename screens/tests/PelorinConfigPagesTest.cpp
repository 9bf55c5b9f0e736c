// The built-in configuration screen's definition and pages on a started
// system object, with the fake clock: the layout's item tables and
// rectangles, its defaults and the script's definition (python3 writes the
// text and says what it defines), switching pages, each page's widgets
// from the current settings, the three-item groups and the voice
// sub-menu, including a quit in the middle of its wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "screens/PelorinConfigViewParam.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using View = SystemServices::ConfigView;

// The default layout's layers.
constexpr int kMainBg = 186;
constexpr int kMain = 187;
constexpr int kMenuBg = 188;

// The host's answer to the full-screen question.
bool gFullScreen = false;
pf::WNDPROC gHostProcedure = nullptr;
pf::LRESULT answeringHost(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kViewQuery) {
        *reinterpret_cast<bool*>(wParam) = gFullScreen;
        return 1;
    }
    return pf::CallWindowProcA(gHostProcedure, window, message, wParam, lParam);
}

// The system object with its input wait scripted by the test.
class PagesTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    std::function<int()> onInput;
    std::atomic<int> waits{0};

protected:
    int hitwaitInput(int timeout, int options) override {
        ++waits;
        if (onInput) return onInput();
        return PelorinSystem::hitwaitInput(timeout, options);
    }
};

class ConfigPages : public StartedSystemFixture<PagesTestPelorin> {
protected:
    ConfigPages() : previousViewMaker_(SystemServices::installConfigViewMaker(&PelorinConfigViewParam::make)) {
        // The default pictures: toggles of six 100 x 20 looks, check boxes
        // of four 20 x 20, the strip of three 60 x 20, sliders of four
        // 200 x 12 and a knob of two 16 x 12; pictures with alpha where a
        // part of them is dimmed.
        runInDrive(
            "mkdir -p game/res/g/sy/04 && cd game/res/g/sy/04 && "
            "convert -size 120x560 xc:'#202020' PNG24:04_001.gyu && convert -size 100x20 xc:gray PNG24:04_020.gyu && "
            "convert -size 180x20 xc:'#aa2222' PNG24:04_002.gyu && "
            "convert -size 700x590 xc:'#336699' PNG24:04_003.gyu && "
            "convert -size 640x500 xc:'#224466' -alpha set PNG32:04_021.gyu && cp 04_021.gyu 04_024.gyu && "
            "cp 04_021.gyu 04_025.gyu && "
            "convert -size 600x20 xc:'#aa0000' PNG24:04_004.gyu && cp 04_004.gyu 04_007.gyu && "
            "cp 04_004.gyu 04_008.gyu && convert -size 80x20 xc:'#00aa00' PNG24:04_005.gyu && "
            "cp 04_005.gyu 04_006.gyu && convert -size 200x48 xc:'#0000ff' PNG24:04_023.gyu && "
            "convert -size 32x12 xc:white PNG24:04_022.gyu && "
            "convert -size 400x120 xc:'#101010' PNG24:04_030.gyu && "
            "convert -size 371x80 xc:'#303030' -alpha set PNG32:04_033.gyu && "
            "convert -size 1113x20 xc:'#aa0000' PNG24:04_032.gyu && "
            "convert -size 60x20 xc:'#00aaaa' PNG24:04_031.gyu");
        start(kbq_test::kSmallRunParam, [&] {
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 0);
            for (int k = 0; k < 8; ++k) owner_->loc_sreg(k, 0);
        });
        gFullScreen = false;
        gHostProcedure = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&answeringHost)));
    }
    ~ConfigPages() override {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(gHostProcedure));
        onScenario([&] { owner_->destroyConfigPageItem(-1); });
        SystemServices::installConfigViewMaker(previousViewMaker_);
    }

    PelorinConfigViewParam& layout() { return static_cast<PelorinConfigViewParam&>(*owner_->configView()); }
    // The defaults, and the page's layers made as a page switch makes them.
    void defaults() {
        onScenario([&] { owner_->defConfig(); });
    }
    void build(int page, int pageFlag = 0) {
        onScenario([&] {
            layout().createSubMenuLayers(*owner_->view(), page);
            owner_->createConfigPageItem(page, kMainBg, kMain, pageFlag);
        });
    }

    FCLayerSelectItem* item(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getSelectItem(id) : nullptr;
    }
    int state(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* found = item(layer, id);
        return found != nullptr ? found->getState() : -1;
    }
    int value(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* found = item(layer, id);
        return found != nullptr ? found->getValue() : -1;
    }
    bool enabled(int layer, int id) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isSelectItemEnabled(id);
    }
    int alpha(int layer, int x, int y) {
        FCLock hold(viewport().getViewportLock());
        const FCVSurface* plane = viewport().getLayer(layer)->getSurface().alphaSurface();
        return plane != nullptr ? plane->getPixel(x, y) : -1;
    }
    int level(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* surface = viewport().getLayer(layer);
        return surface->isVisible() ? surface->getLevel() : -1;
    }
    int inputDisabled(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getInputDisableCount();
    }

    // Four 64 x 48 frames of one colour each (no black, which a delta
    // page keeps), made by ImageMagick and built by the delta writer into
    // the animation file (a path under game/); their colours, 0x00BBGGRR.
    std::vector<pf::COLORREF> writeAnimation(const std::string& file) {
        const std::vector<pf::COLORREF> colours = delta_ticks::frameColours(kAnimationFrames, kLastFrameColour);
        EXPECT_TRUE(delta_ticks::buildAnimation(
            colours, false, 64, 48, "U:\\game\\" + file, [&](const std::string& command) { runInDrive(command); },
            [&](const std::string& name, const std::string& text) { drive_.writeFile(name, text); }))
            << "the writer built " << file;
        return colours;
    }
    // The work on a paced thread while the render thread ticks on the
    // test's clock steps; every tick recorded.
    std::vector<delta_ticks::Tick> playPaced(int pictureLayer, int levelLayer, const std::function<void()>& work) {
        {
            FCLock hold(viewport().getViewportLock());
            delta_ticks::gWatch = {pictureLayer, levelLayer};
        }
        return delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            EXPECT_TRUE(clock.advanceUntil([&] {
                FCLock hold(viewport().getViewportLock());
                return !delta_ticks::gTicks.empty();
            })) << "the render thread ticks";
            clock.runPaced(work);
            clock.advanceFor(100);
        });
    }
    // The animation's frames shown one after the other, in order, the
    // following layer hidden until the last one and at level 16 with it.
    static void expectFramesThenFollower(const std::vector<delta_ticks::Tick>& ticks,
                                         const std::vector<pf::COLORREF>& colours) {
        bool followed = false;
        for (const delta_ticks::Tick& t : ticks) {
            const int frame = delta_ticks::frameOf(t, colours);
            if (frame != 0 && frame < kAnimationFrames) {
                EXPECT_EQ(t.level, -1) << "the layer waits for the animation (frame " << frame << ")";
            }
            followed = followed || (frame == kAnimationFrames && t.level == 16);
        }
        EXPECT_EQ(delta_ticks::framesShown(ticks, colours), (std::vector<int>{1, 2, 3, 4})) << "every frame, in order";
        EXPECT_TRUE(followed) << "the layer follows the last frame at level 16";
    }

    // The menu's layers and its page and exit buttons, as the screen makes them.
    void makeMenu() {
        onScenario([&] {
            layout().createMenuLayers(*owner_->view());
            layout().createMenuItems(viewport(), menuButtons_, menuExit_, PelorinSystem::kConfigPageButton,
                                     PelorinSystem::kConfigExitButton);
        });
    }

    static constexpr int kAnimationFrames = 4;
    // The last frame's colour, rgb(190, 80, 150), after the three of the
    // shared frame colours.
    static constexpr pf::COLORREF kLastFrameColour = 190 | 80 << 8 | 150 << 16;
    SystemServices::ConfigViewMaker previousViewMaker_;
    std::vector<std::unique_ptr<FCLayerSelectItem>> menuButtons_;
    std::unique_ptr<FCLayerSelectItem> menuExit_;
};

TEST_F(ConfigPages, ItemTablesRectanglesAndCopies) {
    EXPECT_FALSE(layout().isValid()) << "valid once create gave the layers";
    const struct {
        int page;
        int index;
        bool valid;
    } items[] = {{1, 10, false}, {2, 59, true}, {0, 23, true}, {0, 24, false}, {3, 3, true},
                 {3, 4, false},  {4, 0, false}, {-1, 0, false}, {1, -1, false}};
    for (const auto& c : items) EXPECT_EQ(layout().isValidItem(c.page, c.index), c.valid) << c.page << "." << c.index;

    defaults();
    EXPECT_TRUE(layout().isValid());
    const struct {
        int page;
        int index;
        FCRect rect;
    } rects[] = {
        {0, 0, FCRect(38, 94, 138, 114)},    // a toggle of 600 x 20: a sixth
        {2, 1, FCRect(18, 53, 38, 73)},      // a check box of 80 x 20: a quarter
        {0, 17, FCRect(402, 64, 602, 76)},   // a slider of 200 x 48: a quarter of its height
        {1, 4, FCRect(38, 255, 138, 275)},
    };
    for (const auto& c : rects) {
        FCRect rect;
        ASSERT_TRUE(layout().getRect(c.page, c.index, rect)) << c.page << "." << c.index;
        EXPECT_EQ(rect, c.rect) << c.page << "." << c.index;
    }
    FCRect rect;
    EXPECT_FALSE(layout().getRect(2, 3, rect)) << "undefined";
    EXPECT_FALSE(layout().getRect(9, 0, rect)) << "no such page";
    onScenario([&] { layout().prepareItem(2, 3, View::kPanel, "res\\g\\sy\\04\\missing.gyu", 0, 0, 5); });
    EXPECT_FALSE(layout().getRect(2, 3, rect)) << "a picture that is not there";

    // A copy keeps its own items and lists.
    PelorinConfigViewParam copy(layout());
    layout().appendList(0, 17, 77);
    layout().prepareItem(0, 0, View::kCheck, "res\\c\\other.png", 1, 2, 3);
    ASSERT_NE(copy.getList(0, 17), nullptr);
    EXPECT_EQ(copy.getList(0, 17)->size(), 11u);
    EXPECT_EQ(layout().getList(0, 17)->size(), 12u);
    EXPECT_EQ(copy.item(0, 0)->kind(), View::kToggle);
    EXPECT_EQ(copy.getX(0, 0), 38);
}

TEST_F(ConfigPages, BackgroundAnimationsFoundBesideThePictures) {
    drive_.writeFile("game/res/g/sy/04/04_001.dlt", "DLT");
    drive_.writeFile("game/res/g/sy/04/04_003.dlt", "DLT");
    defaults();
    EXPECT_TRUE(layout().isMenuAnime());
    EXPECT_TRUE(layout().isSubMenuAnime());
    EXPECT_STREQ(layout().animeMenuName().getText(), "res\\g\\sy\\04\\04_001.dlt");
    EXPECT_STREQ(layout().animeSubMenuName().getText(), "res\\g\\sy\\04\\04_003.dlt");
    runInDrive("rm game/res/g/sy/04/04_001.dlt game/res/g/sy/04/04_003.dlt");
    onScenario([&] {
        layout().createMenu(3, "res\\g\\sy\\04\\04_001.gyu", 661, 6, "res\\g\\sy\\04\\04_020.gyu", 6, 58);
        layout().createSubMenu("res\\g\\sy\\04\\04_003.gyu", 0, 5);
    });
    EXPECT_FALSE(layout().isMenuAnime()) << "without the .dlt the flag is cleared";
    EXPECT_FALSE(layout().isSubMenuAnime());
    EXPECT_STREQ(layout().animeMenuName().getText(), "");
    FCString name;
    layout().createAnimeSubMenuName(name);
    EXPECT_STREQ(name.getText(), "res\\g\\sy\\04\\04_003.dlt") << "named whether or not it exists";
}

TEST_F(ConfigPages, SliderValueHeldInItsRange) {
    defaults();
    std::unique_ptr<FCLayerSelectItem> sliders[3];
    onScenario([&] {
        layout().createSubMenuLayers(*owner_->view(), 1);
        const int values[] = {3000, 100, 900};
        for (int i = 0; i < 3; ++i) sliders[i] = layout().createSlider(viewport(), 1, 0, kMain, 130 + i, values[i]);
    });
    ASSERT_NE(sliders[0], nullptr);
    EXPECT_EQ(value(kMain, 130), 2900) << "above 500 .. 2900";
    EXPECT_EQ(value(kMain, 131), 500) << "below";
    EXPECT_EQ(value(kMain, 132), 900);
    std::unique_ptr<FCLayerSelectItem> none;
    onScenario([&] {
        none = layout().createSlider(viewport(), 1, 7, kMain, 140, 0);
        for (auto& slider : sliders) slider.reset();
    });
    EXPECT_EQ(none, nullptr) << "an undefined item makes no widget";
}

// The defaults, read back item by item.
TEST_F(ConfigPages, DefaultsTable) {
    defaults();
    PelorinConfigViewParam& l = layout();
    EXPECT_EQ(l.lidMainBg(), 186);
    EXPECT_EQ(l.lidMain(), 187);
    EXPECT_EQ(l.lidMenuBg(), 188);
    EXPECT_EQ(l.lidMenu(), 189);
    EXPECT_EQ(l.getMenuPage(), 3);
    EXPECT_STREQ(l.bgMenuName().getText(), "res\\g\\sy\\04\\04_001.gyu");
    EXPECT_STREQ(l.siMenuName().getText(), "res\\g\\sy\\04\\04_002.gyu");
    EXPECT_STREQ(l.bgSubMenuName().getText(), "res\\g\\sy\\04\\04_003.gyu");
    const char* pages[] = {"04_021", "04_024", "04_025"};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(std::string(l.pagePicture(p)->fname().getText()), std::string("res\\g\\sy\\04\\") + pages[p] + ".gyu");
        EXPECT_EQ(l.pagePicture(p)->dx(), 29);
        EXPECT_EQ(l.pagePicture(p)->dy(), 45);
    }
    EXPECT_FALSE(l.pagePicture(3)->isValid());
    struct Row {
        int page, index, kind;
        const char* file;
        int x, y, action;
        int min = 0, max = 0, step = 0;
    };
    std::vector<Row> rows;
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) rows.push_back({0, 3 * k + j, View::kToggle, "04_004", 38, 94 + 100 * k + 20 * j, -1});
        rows.push_back({0, 17 + 2 * k, View::kSlider, "04_023", 402, 64 + 80 * k, 0, 0, 400, 50});
        rows.push_back({0, 18 + 2 * k, View::kSlider, "04_023", 402, 84 + 80 * k, 0, 0, 400, 50});
        rows.push_back({1, 2 + k, View::kToggle, "04_007", 38, 215 + 20 * k, -1});
        rows.push_back({2, 4 * k, View::kSlider, "04_023", 112, 55 + 30 * k, 0, 0, 256, 16});
        rows.push_back({2, 4 * k + 1, View::kCheck, "04_006", 18, 53 + 30 * k, (int[]){1, 3, 21}[k]});
        rows.push_back({2, 4 * k + 2, View::kCheck, "04_005", 121, 100 + 30 * k, -1});
    }
    rows.push_back({0, 9, View::kToggle, "04_008", 38, 394, 0});
    rows.push_back({0, 10, View::kToggle, "04_008", 38, 414, 2});
    rows.push_back({1, 0, View::kSlider, "04_023", 187, 44, 0, 500, 2900, 100});
    rows.push_back({1, 1, View::kSlider, "04_023", 187, 64, 0, 0, 60, 10});
    int defined = 0;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < PelorinConfigViewParam::kItemCounts[p]; ++i) defined += l.isDefinedItem(p, i) ? 1 : 0;
    EXPECT_EQ(defined, static_cast<int>(rows.size())) << "nothing else is defined";
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + "." + std::to_string(r.index));
        const PelorinSIContainer* c = l.item(r.page, r.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind(), r.kind);
        EXPECT_EQ(std::string(c->fname().getText()), std::string("res\\g\\sy\\04\\") + r.file + ".gyu");
        EXPECT_EQ(c->dx(), r.x);
        EXPECT_EQ(c->dy(), r.y);
        EXPECT_EQ(c->action(), r.action);
        if (r.kind != View::kSlider) continue;
        EXPECT_STREQ(c->trimName().getText(), "res\\g\\sy\\04\\04_022.gyu");
        ASSERT_NE(c->getList(), nullptr);
        EXPECT_EQ(*c->getList(), (std::vector<int>{200, 12, 0, 0, 200, 0, 4, -1, r.min, r.max, r.step}));
    }
}

// One line per page picture and per item with a kind or a list, in the
// form config_definition.py writes.
std::string dumpLayout(const PelorinConfigViewParam& l) {
    std::ostringstream out;
    for (int p = 0; p < 4; ++p) {
        const PelorinSIContainer* page = l.pagePicture(p);
        out << "page " << p << ": " << page->fname().getText() << " " << page->dx() << " " << page->dy() << "\n";
    }
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < PelorinConfigViewParam::kItemCounts[p]; ++i) {
            const PelorinSIContainer* c = l.item(p, i);
            std::string list;
            if (c->getList() != nullptr)
                for (std::size_t k = 0; k < c->getList()->size(); ++k)
                    list += (k > 0 ? "," : "") + std::to_string((*c->getList())[k]);
            if (!c->isValid()) {
                if (c->getList() != nullptr) out << "list " << p << "." << i << ": " << list << "\n";
                continue;
            }
            out << "item " << p << "." << i << ": kind=" << c->kind() << " file=" << c->fname().getText()
                << " x=" << c->dx() << " y=" << c->dy() << " action=" << c->action() << " params=" << c->param(0)
                << "," << c->param(1) << "," << c->param(2) << "," << c->param(3) << " trim=" << c->trimName().getText()
                << " list=" << list << "\n";
        }
    }
    out << "beforeCb=" << (l.isBeforeCb() ? 1 : 0) << "\n";
    return out.str();
}

// The script's definition against what python3 makes of the same text:
// variant 0 reads 144 fields of page 0 and 42 of page 1 (the full-screen
// toggle and the panels left alone), 1 adds the full-screen toggle, 2 the
// panels (the count naming more than the records present reads those
// present), 3 a count below the records; voice groups starting -1 are
// absent, and field 28's list lands on the panel.
TEST_F(ConfigPages, ScriptDefinitionMatchesItsRecords) {
    for (int variant = 0; variant <= 3; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        const std::string output = host::test::commandOutput("python3 '" SCREENS_TESTS_DIR "/config_definition.py' " +
                                                             std::to_string(variant));
        const std::size_t end = output.find('\n');
        ASSERT_NE(end, std::string::npos);
        const std::string text = output.substr(0, end);
        onScenario([&] { owner_->defConfig(text.c_str(), variant); });
        EXPECT_EQ(dumpLayout(layout()), output.substr(end + 1));
        int lids[4] = {};
        onScenario([&] {
            for (int k = 0; k < 4; ++k) lids[k] = owner_->cmdLid2lid(10 + k);
        });
        EXPECT_EQ(layout().lidMainBg(), lids[0]);
        EXPECT_EQ(layout().lidMain(), lids[1]);
        EXPECT_EQ(layout().lidMenuBg(), lids[2]);
        EXPECT_EQ(layout().lidMenu(), lids[3]);
        EXPECT_EQ(layout().getMenuPage(), 3);
        EXPECT_STREQ(layout().siMenuName().getText(), "res\\c\\strip.png");
    }
}

// Switching pages: a negative page is page 0, the same page changes
// nothing; the old page's tab is enabled again and the new one's disabled,
// the old page's widgets go, and the new page shows at level 16 in every
// show mode (setting 1 = 2 without a sub-menu animation fades).
TEST_F(ConfigPages, ChangeConfigPage) {
    defaults();
    makeMenu();
    ASSERT_EQ(menuButtons_.size(), 3u);
    int shown = -9;
    onScenario([&] { shown = owner_->changeConfigPage(-1, -5, kMainBg, kMain, kMenuBg, 0); });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(level(kMainBg), 16);
    EXPECT_EQ(level(kMain), 16);
    EXPECT_FALSE(enabled(kMenuBg, 10));
    EXPECT_TRUE(enabled(kMenuBg, 11));
    EXPECT_NE(item(kMainBg, 100), nullptr) << "page 0's widgets";

    for (int mode : {1, 2}) {
        SCOPED_TRACE("setting 1 = " + std::to_string(mode));
        onScenario([&] {
            owner_->loc_sreg(1, mode);
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 300);
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 300);
        });
        const int from = mode == 1 ? 0 : 2;
        const int to = mode == 1 ? 2 : 1;
        onScenario([&] { shown = owner_->changeConfigPage(from, to, kMainBg, kMain, kMenuBg, 0); });
        EXPECT_EQ(shown, to);
        EXPECT_TRUE(enabled(kMenuBg, 10 + from));
        EXPECT_FALSE(enabled(kMenuBg, 10 + to));
        EXPECT_EQ(level(kMainBg), 16);
        EXPECT_EQ(level(kMain), 16);
        // Page 0's first toggle, page 2's first slider.
        EXPECT_EQ(item(from == 0 ? kMainBg : kMain, 100), nullptr) << "page " << from << "'s widgets are gone";
    }
    FCLayerSelectItem* slider = item(kMain, 110);
    ASSERT_NE(slider, nullptr) << "page 1's slider";
    onScenario([&] { shown = owner_->changeConfigPage(1, 1, kMainBg, kMain, kMenuBg, 0); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(item(kMain, 110), slider) << "the same page: nothing rebuilt";
    EXPECT_FALSE(enabled(kMenuBg, 11));
    onScenario([&] {
        owner_->destroyConfigPageItem(-1);
        menuButtons_.clear();
        menuExit_.reset();
    });
}

// Setting 1 = 2 with the backgrounds' animations (built by the delta
// writer): the menu background shows the menu's frames in order, frame by
// frame on the fake clock, while the menu layer waits; then a page's main
// background its sub-menu's frames while the main layer waits; each ends
// on its last frame.
TEST_F(ConfigPages, SubMenuAnimationPlaysThenTheMainLayerFollows) {
    const std::vector<pf::COLORREF> colours = writeAnimation("res\\g\\sy\\04\\04_003.dlt");
    defaults();
    ASSERT_TRUE(layout().isSubMenuAnime());
    makeMenu();
    onScenario([&] { owner_->loc_sreg(1, 2); });
    int shown = -9;
    const std::vector<delta_ticks::Tick> ticks = playPaced(
        kMainBg, kMain, [&] { shown = owner_->changeConfigPage(-1, 1, kMainBg, kMain, kMenuBg, 0); });
    EXPECT_EQ(shown, 1);
    expectFramesThenFollower(ticks, colours);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back().pixel, colours.back()) << "the animation ends on its last frame";
    EXPECT_EQ(level(kMainBg), 16);
    EXPECT_EQ(level(kMain), 16);
    onScenario([&] {
        owner_->destroyConfigPageItem(-1);
        menuButtons_.clear();
        menuExit_.reset();
    });
}

TEST_F(ConfigPages, MenuAnimationPlaysThenTheMenuLayerFollows) {
    constexpr int kMenu = 189;
    const std::vector<pf::COLORREF> colours = writeAnimation("res\\g\\sy\\04\\04_001.dlt");
    defaults();
    ASSERT_TRUE(layout().isMenuAnime());
    onScenario([&] { owner_->loc_sreg(1, 2); });
    owner_->onInput = [] { return FCLayerViewport::kResultBreak; };
    const std::vector<delta_ticks::Tick> ticks = playPaced(kMenuBg, kMenu, [&] { owner_->config(0, nullptr, nullptr); });
    expectFramesThenFollower(ticks, colours);
}

// Page 0 from the defaults (with the full-screen toggle added): the three
// groups show settings 0 to 2, the check toggles local flags 0 and 2, the
// sliders system registers 17 to 22 and toggle 117 the host's answer.
// Built twice, the page stays as it is; taken down and built again, it has
// one full-screen toggle, and the first is freed (ASan).
TEST_F(ConfigPages, PageZeroFromTheDefaults) {
    defaults();
    onScenario([&] {
        layout().prepareItem(0, 23, View::kToggle, "res\\g\\sy\\04\\04_008.gyu", 38, 434, -1);
        owner_->loc_sreg(0, 1);
        owner_->loc_sreg(1, 0);
        owner_->loc_sreg(2, 2);
        owner_->setLocalFlag(0, true, false);
        owner_->setLocalFlag(2, false, false);
        for (int k = 17; k <= 22; ++k) owner_->sreg(k, 50 * (k - 16));
    });
    gFullScreen = true;
    build(0);
    const int want[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(state(kMainBg, 100 + i), want[i]) << "toggle " << 100 + i;
    EXPECT_EQ(state(kMainBg, 109), 1) << "local flag 0";
    EXPECT_EQ(state(kMainBg, 110), 0) << "local flag 2";
    EXPECT_EQ(item(kMainBg, 111), nullptr) << "items 11 to 16 are not defined";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(value(kMain, 120 + i), 50 * (i + 1)) << "slider " << 120 + i;
    EXPECT_EQ(state(kMainBg, 117), 1) << "full screen";

    FCLayerSelectItem* first = item(kMainBg, 117);
    onScenario([&] { owner_->createConfigPageItem(0, kMainBg, kMain, 0); });
    EXPECT_EQ(item(kMainBg, 117), first) << "built already: left as it is";
    gFullScreen = false;
    onScenario([&] {
        owner_->setLocalFlag(2, true, false);
        owner_->destroyConfigPageItem(0);
    });
    EXPECT_EQ(item(kMainBg, 117), nullptr) << "the full-screen toggle goes with its page";
    EXPECT_EQ(item(kMainBg, 100), nullptr);
    EXPECT_EQ(item(kMain, 120), nullptr);
    build(0);
    EXPECT_NE(item(kMainBg, 117), nullptr);
    EXPECT_EQ(state(kMainBg, 117), 0) << "windowed";
    EXPECT_EQ(state(kMainBg, 110), 1) << "local flag 2 now set";
}

// Page 2: the three sound groups and a voice group whose slider item is
// not defined (nothing of it is made); the second check box goes on the
// page's picture once flag bit 31 is set and shows whether the sound is
// heard. Page 3: item 3 is a check box only with page flag 1, else its
// place on the page is dimmed to a quarter of its alpha.
TEST_F(ConfigPages, PagesTwoAndThree) {
    defaults();
    onScenario([&] {
        layout().prepareItem(2, 13, View::kCheck, "res\\g\\sy\\04\\04_006.gyu", 18, 143, 5);
        layout().prepareItem(2, 14, View::kCheck, "res\\g\\sy\\04\\04_005.gyu", 121, 190, -1);
        layout().prepareItem(2, 15, View::kPanel, "res\\g\\sy\\04\\04_002.gyu", 300, 143, 1);
        owner_->muteMusic(true);
        owner_->muteEnv(false);
    });
    build(2);
    for (int g = 0; g < 3; ++g) {
        EXPECT_NE(item(kMain, 100 + g), nullptr) << g;
        EXPECT_EQ(state(kMain, 120 + g), 0) << "the test starts off";
        EXPECT_NE(item(kMainBg, 140 + g), nullptr) << "on the background without bit 31";
    }
    EXPECT_EQ(state(kMainBg, 140), 0) << "the music is muted";
    EXPECT_EQ(state(kMainBg, 141), 1);
    for (int id : {103, 123, 143, 163}) {
        EXPECT_EQ(item(kMain, id), nullptr) << id;
        EXPECT_EQ(item(kMainBg, id), nullptr) << id;
    }
    onScenario([&] {
        owner_->destroyConfigPageItem(2);
        layout().enableBeforeCb();
    });
    build(2);
    EXPECT_NE(item(kMain, 140), nullptr) << "bit 31: on the page's picture";
    EXPECT_EQ(item(kMainBg, 140), nullptr);

    onScenario([&] {
        owner_->destroyConfigPageItem(-1);
        layout().preparePage(3, "res\\g\\sy\\04\\04_021.gyu", 29, 45);
        layout().prepareItem(3, 3, View::kCheck, "res\\g\\sy\\04\\04_006.gyu", 100, 100, 0);
    });
    build(3);
    EXPECT_EQ(item(kMainBg, 103), nullptr);
    EXPECT_EQ(alpha(kMain, 110, 110), 0xFF >> 2) << "dimmed";
    EXPECT_EQ(alpha(kMain, 125, 110), 0xFF) << "beside the check box's 20 x 20";
    onScenario([&] { owner_->destroyConfigPageItem(3); });
    build(3, 1);
    EXPECT_NE(item(kMainBg, 103), nullptr);
    EXPECT_EQ(state(kMainBg, 103), 0);
    EXPECT_EQ(alpha(kMain, 110, 110), 0xFF) << "a fresh picture, not dimmed";
}

// Both three-item groups touch only what does not match: a toggle in the
// right state is not switched, a panel already disabled is not disabled a
// second time (one enable takes it back).
TEST_F(ConfigPages, GroupCheck3LeavesMatchingItemsAlone) {
    defaults();
    build(1);
    ASSERT_NE(item(kMainBg, 100), nullptr);
    struct CountingToggle : FCLayerSelectItem {
        CountingToggle() : FCLayerSelectItem(10, 10) {}
        bool setState(int next, bool /*redraw*/) override {
            ++sets;
            on = next;
            return true;
        }
        int getState() override { return on; }
        int sets = 0;
        int on = 0;
    };
    CountingToggle toggles[3];
    toggles[0].on = 1;
    bool selected[3] = {true, false, true};
    FCLayerSelectItem* group[3] = {&toggles[0], &toggles[1], &toggles[2]};
    onScenario([&] { owner_->groupCheck3(selected, group); });
    EXPECT_EQ(toggles[0].sets, 0) << "on already";
    EXPECT_EQ(toggles[1].sets, 0) << "off already";
    EXPECT_EQ(toggles[2].sets, 1);
    EXPECT_EQ(toggles[2].getState(), 1);

    // Panels: page 1's toggles stand in, 101 disabled beforehand.
    onScenario([&] {
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(kMainBg)->disableSelectItem(101);
    });
    const bool chosen[3] = {false, true, true};
    onScenario([&] { owner_->groupCheck3(kMainBg, 100, chosen); });
    EXPECT_TRUE(enabled(kMainBg, 100));
    EXPECT_FALSE(enabled(kMainBg, 101));
    EXPECT_FALSE(enabled(kMainBg, 102));
    onScenario([&] {
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(kMainBg)->enableSelectItem(101);
    });
    EXPECT_TRUE(enabled(kMainBg, 101)) << "disabled once only";
    const bool none[3] = {false, false, false};
    onScenario([&] { owner_->groupCheck3(kMainBg, 100, none); });
    EXPECT_TRUE(enabled(kMainBg, 102));
    EXPECT_TRUE(enabled(kMainBg, 101));
}

// The voice sub-menu: Escape, a cancel and the end of input leave with
// -1, ids 190 to 193 with 0 to 3, everything else is passed over. With
// setting 3 other than 1 the fourth line's text is dimmed and its toggle
// disabled. Every way out, a quit in the wait included, releases both
// layers and gives the input back.
TEST_F(ConfigPages, VoiceSubMenu) {
    const int line = PelorinSystem::kLayerVoiceMenu << 8;
    const struct {
        const char* name;
        std::vector<int> inputs;
        int result;
    } cases[] = {
        {"escape", {FCLayerViewport::kResultKey | 27}, -1},
        {"cancel", {FCLayerViewport::kResultRightClick}, -1},
        {"end of input", {FCLayerViewport::kResultBreak}, -1},
        {"line 0", {line | 190}, 0},
        {"line 2", {line | 192}, 2},
        {"the toggle", {line | 193}, 3},
        {"others passed over",
         {FCLayerViewport::kResultTimeout, FCLayerViewport::kResultKey | 13, (kMainBg << 8) | 190, line | 189,
          FCLayerViewport::kResultHover | line | 190, line | 191},
         1},
    };
    for (int setting : {0, 1}) {
        onScenario([&] { owner_->loc_sreg(3, setting); });
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", setting 3 = " + std::to_string(setting));
            std::size_t next = 0;
            bool dimmed = false;
            bool toggleEnabled = false;
            int outsideDisabled = 0;
            owner_->onInput = [&] {
                if (next == 0) {
                    dimmed = alpha(PelorinSystem::kLayerVoiceMenuText, 10, 75) == 0xFF >> 1 &&
                             alpha(PelorinSystem::kLayerVoiceMenuText, 10, 65) == 0xFF;
                    toggleEnabled = enabled(PelorinSystem::kLayerVoiceMenu, 193);
                    outsideDisabled = inputDisabled(kMain);
                }
                return c.inputs[next++];
            };
            int result = -9;
            onScenario([&] { result = owner_->voiceSubMenu(100, 80); });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(next, c.inputs.size());
            EXPECT_EQ(dimmed, setting != 1);
            EXPECT_EQ(toggleEnabled, setting == 1);
            EXPECT_EQ(outsideDisabled, 1) << "other layers take no input while it waits";
            EXPECT_FALSE(layerInUse(PelorinSystem::kLayerVoiceMenu));
            EXPECT_FALSE(layerInUse(PelorinSystem::kLayerVoiceMenuText));
            EXPECT_EQ(inputDisabled(kMain), 0);
        }
    }
    owner_->onInput = []() -> int { throw ExitScenarioException(); };
    bool quit = false;
    onScenario([&] {
        try {
            owner_->voiceSubMenu(100, 80);
        } catch (const ExitScenarioException&) {
            quit = true;
        }
    });
    EXPECT_TRUE(quit);
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerVoiceMenu)) << "released on the way out";
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerVoiceMenuText));
    EXPECT_EQ(inputDisabled(kMain), 0) << "input back";
    EXPECT_EQ(inputDisabled(0), 0);
    owner_->onInput = nullptr;
}

}  // namespace
