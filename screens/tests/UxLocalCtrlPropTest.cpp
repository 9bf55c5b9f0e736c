// The property menus of the control panel, defined with DEFCTRL2 in
// scenarios that kbqtool assembles and run headless on the fake clock: the
// parts built on the menu's two layers (buttons disabled by their action,
// sliders at their start values, the window and full-screen pair), the
// loop's keys, clicks and immediate settings, what a part returns, the
// one-second step that follows the screen mode, the skip sets, the
// opening mode, every way out (exceptions included) leaving the input,
// the queue and the layers as they were, and a control without menu
// refused with system sound slot 0 (heard on the capture) and notify
// message 0.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "commands/CommandRows.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/sound/SoundBackend.h"
#include "platform/windows/InputRouter.h"
#include "screens/UxLocalCtrl.h"
#include "screens/UxSystemSE.h"
#include "screens/tests/StartedSystemFixture.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// The menu layers (DEFCTRL2's default frame layer and the one above).
constexpr int kMenuLayer = 182;
constexpr int kItemsLayer = 183;
// The background and the items picture stand at (100, 100).
constexpr int kMenuX = 100;
constexpr int kMenuY = 100;
// The system register that holds the show mode (system register 15 names
// it).
constexpr int kShowModeRegister = 120;
// The viewport's wait option that the skip modes set: the next input wait
// ends with Ctrl while Ctrl is held.
constexpr std::int32_t kCtrlSkipOption = 0x2;
// The flags prop hands to the actions it runs inside.
constexpr int kPropFlags = 5;
// Layers whose input counts every way out must leave as they were.
constexpr int kWatchedLayers[] = {0, 100, 160, 181, kMenuLayer, kItemsLayer, 200, 223};

// An action the system was asked for.
struct PropRun {
    int id = 0;
    unsigned long flags = 0;
    int p[4] = {};
    std::string text;
};
std::vector<PropRun> propRuns;

// The host window's answer to the full-screen question.
std::atomic<bool> propFullScreen{false};
pf::WNDPROC propHostProc = nullptr;
pf::LRESULT propHostAnswer(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kViewQuery) {
        *reinterpret_cast<bool*>(wParam) = propFullScreen.load();
        return 1;
    }
    return pf::CallWindowProcA(propHostProc, window, message, wParam, lParam);
}

// Actions are recorded, not run; the one named raises the title.
class PropTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* /*out*/,
               PelorinSelectView* /*view*/, LocalHolder* /*holder*/) override {
        propRuns.push_back({id, flags, {a, b, c, d}, text != nullptr ? text : "(null)"});
        if (id == raiseTitleOn.load()) throw TitleException();
        return kActionNothing;
    }
    std::atomic<int> waits{0};
    std::atomic<int> raiseTitleOn{-1};
};

// Control 0's menu: a button of action 171, the window and full-screen
// toggles, a slider of action 18 and one of another action (both over 500
// to 2900, value -12345), a button of action 145 (run inside) and one of
// action 52 with values. Control 1's: the skip-on and skip-off toggles and
// the quick-slot button of slot 0.
struct MenuPart {
    int item;
    const char* file;
    int x;
    int y;
    int action;
    int type;
    const char* text;
};
constexpr char kSliderValues[] = "res\\c\\knob.png;2;4;-2;500;2900;-12345;100";
const MenuPart kControl0[] = {
    {1, "res\\c\\btn.png", 10, 10, 171, 0, "*"},   {2, "res\\c\\tog.png", 10, 40, 16, 1, "*"},
    {3, "res\\c\\tog.png", 40, 40, 17, 1, "*"},    {4, "res\\c\\bar.png", 10, 70, 18, 2, kSliderValues},
    {5, "res\\c\\bar.png", 10, 90, 100, 2, kSliderValues}, {6, "res\\c\\btn.png", 40, 10, 145, 0, "7;8"},
    {7, "res\\c\\btn.png", 70, 10, 52, 0, "1;2;3;4;hello"},
};
const MenuPart kControl1[] = {
    {1, "res\\c\\tog.png", 10, 10, 21, 1, "*"},  {2, "res\\c\\tog.png", 40, 10, 22, 1, "*"},
    {3, "res\\c\\tog.png", 10, 40, 23, 1, "*"},  {4, "res\\c\\tog.png", 40, 40, 24, 1, "*"},
    {5, "res\\c\\tog.png", 70, 40, 25, 1, "*"},  {6, "res\\c\\btn.png", 10, 70, 8, 0, "*"},
};

// The screen point of a part on the menu.
pf::POINT partPoint(const MenuPart& part) { return {kMenuX + part.x + 10, kMenuY + part.y + 5}; }

class UxLocalCtrlProp : public StartedSystemFixture<PropTestPelorin> {
protected:
    UxLocalCtrlProp()
        : previousRows_(SystemServices::installCommandRowsFiller(&CommandRows::fill)),
          previousPanel_(SystemServices::installLocalCtrlMaker(&UxLocalCtrl::make)),
          previousSE_(SystemServices::installSystemSEMaker(
              []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<UxSystemSE>(); })) {
        propFullScreen = false;
        propHostProc = reinterpret_cast<pf::WNDPROC>(
            pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&propHostAnswer)));
        runInDrive("mkdir -p game/res/c && cd game/res/c && "
                   "convert -size 100x40 xc:'#101010' PNG24:base.png && "
                   "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' +append PNG24:btn.png && "
                   "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' xc:'#aa00aa' xc:'#aaaa00' "
                   "xc:'#00aaaa' +append PNG24:tog.png && "
                   "convert -size 100x12 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' -append PNG24:bar.png && "
                   "convert -size 16x12 xc:'#ffffff' xc:'#808080' +append PNG24:knob.png && "
                   "convert -size 200x150 xc:'#202020' PNG24:menubg.png && "
                   "convert -size 200x150 xc:'#30303000' PNG32:menuitems.png");
        start(kbq_test::kSmallRunParam, [&] {
            owner_->sreg(PelorinSystem::kSregPanelShowTime, 0);
            owner_->sreg(PelorinSystem::kSregPanelHideTime, 0);
            owner_->sreg(UxAdvSystem::kRegLocalBase, kShowModeRegister);
            owner_->sreg(kShowModeRegister, 0);
            owner_->createCtrl();
        });
        runScript("DEFCTRL2/2 | \"" + defctrl2(0, kControl0, std::size(kControl0)) + "\"\n" +
                  "DEFCTRL2/2 | \"" + defctrl2(1, kControl1, std::size(kControl1)) + "\"\n");
        onScenario([&] { owner_->createCtrl(); });
        propRuns.clear();
    }
    ~UxLocalCtrlProp() override {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(propHostProc));
        SystemServices::installSystemSEMaker(previousSE_);
        SystemServices::installLocalCtrlMaker(previousPanel_);
        SystemServices::installCommandRowsFiller(previousRows_);
    }

    // A DEFCTRL2 variant 2 record: the control on layer 160 + index, a
    // button of action 50, its menu on the default layers with the parts
    // given and the rest empty.
    static std::string defctrl2(int index, const MenuPart* parts, std::size_t count) {
        std::string f = std::to_string(index) + ",-1,-1,res\\c\\base.png,0," + std::to_string(100 + 50 * index) +
                        ",res\\c\\btn.png,10,10,0,-1,-1,50,0,0,0,0,-1,0,0,0,0,";
        f += "-1,res\\c\\menubg.png," + std::to_string(kMenuX) + "," + std::to_string(kMenuY) +
             ",res\\c\\menuitems.png,0,0,-1,-1,-1,0";
        for (std::size_t k = 0; k < 7; ++k) {
            if (k >= count) {
                f += ",-1,x,0,0,0,0,*";
                continue;
            }
            const MenuPart& p = parts[k];
            f += "," + std::to_string(p.item) + "," + p.file + "," + std::to_string(p.x) + "," + std::to_string(p.y) +
                 "," + std::to_string(p.action) + "," + std::to_string(p.type) + "," + p.text;
        }
        return f;
    }
    void runScript(const std::string& text) {
        std::string escaped;
        for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        drive_.writeFile("src/prop.txt", ".version 2\n" + escaped);
        const std::string command = std::string("'") + KBQTOOL_PATH + "' asm '" + drive_.hostPath("src/prop.txt") +
                                    "' '" + drive_.hostPath("game/kbq/prop.kbq") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << escaped;
        int result = -1;
        onScenario([&] { result = owner_->liteExec("kbq\\prop.kbq", 0, 0, 0); });
        EXPECT_EQ(result, 0);
    }
    UxLocalCtrl& panel() { return *static_cast<UxLocalCtrl*>(owner_->localCtrl()); }

    struct Outcome {
        int result = 0;
        int p[4] = {-9, -9, -9, -9};
        std::string text = "unset";
        // "title", "scenario" or "" (none).
        std::string thrown;
    };
    // Control index's menu run on a scenario thread while this thread
    // plays the player.
    Outcome run(int index, const std::function<void()>& player) {
        Outcome out;
        playWhile(
            finished_,
            [&] {
                LocalHolder holder(*owner_, false);
                FCString text("unset");
                try {
                    out.result = panel().prop(index, out.p[0], out.p[1], out.p[2], out.p[3], text, kPropFlags, holder);
                } catch (const TitleException&) {
                    out.thrown = "title";
                } catch (const ExitScenarioException&) {
                    out.thrown = "scenario";
                }
                out.text = text.getText();
            },
            player, "the menu");
        return out;
    }
    // A click that leaves the menu open.
    void clickStaying(pf::POINT at) {
        const unsigned seen = armings();
        routeClick(at.x, at.y);
        EXPECT_TRUE(stillWaiting(seen)) << at.x << "," << at.y;
    }
    // An input the menu passes over: back in the wait once it was taken
    // (the wait armed again, then whatever its handling posted served).
    void passedOver(const std::function<void()>& input) {
        const unsigned seen = armings();
        input();
        EXPECT_TRUE(host::test::serveUntil([&] { return finished_.load() || armings() > seen; }));
        platform::testing::pumpMessages();
        EXPECT_TRUE(waitRunning());
    }
    bool sliderDragging(int number) {
        FCLock hold(viewport().getViewportLock());
        FCLSIHSlider* slider = panel().propSlider(number);
        return slider != nullptr && slider->isDragging();
    }
    // A press at from, a move to to and the release, each once the menu
    // took the one before: the press has caught the slider, the knob has
    // followed the pointer.
    void slide(pf::POINT from, pf::POINT to, int number) {
        auto screen = [&](pf::POINT p) {
            pf::ClientToScreen(viewport().getHwnd(), &p);
            return p;
        };
        const int start = sliderValue(number);
        pf::routeMouse(pf::WM_LBUTTONDOWN, screen(from));
        ASSERT_TRUE(host::test::serveUntil([&] { return sliderDragging(number); })) << "the press caught the knob";
        pf::routeMouse(pf::WM_MOUSEMOVE, screen(to));
        ASSERT_TRUE(host::test::serveUntil([&] { return sliderValue(number) != start; })) << "the knob followed";
        pf::routeMouse(pf::WM_LBUTTONUP, screen(to));
        ASSERT_TRUE(host::test::serveUntil([&] { return !sliderDragging(number); }));
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }

    std::map<int, int> inputCounts() {
        std::map<int, int> counts;
        FCLock hold(viewport().getViewportLock());
        for (int layer : kWatchedLayers) counts[layer] = viewport().getLayer(layer)->getInputDisableCount();
        return counts;
    }
    int toggleState(int number) {
        FCLock hold(viewport().getViewportLock());
        FCLSITogglePanel* toggle = panel().propToggle(number);
        return toggle != nullptr ? toggle->getState() : -1;
    }
    int sliderValue(int number) {
        FCLock hold(viewport().getViewportLock());
        FCLSIHSlider* slider = panel().propSlider(number);
        return slider != nullptr ? slider->getValue() : -1;
    }
    bool itemEnabled(int layer, int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isItemEnabled(layer << 8 | item);
    }
    int level(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getLevel() : -1;
    }
    // Nothing of the menu is left and the input is as it was.
    void expectClosed(const std::map<int, int>& before) {
        EXPECT_EQ(inputCounts(), before) << "every layer's input as before the menu";
        EXPECT_TRUE(viewport().input().isEmpty()) << "the queue flushed";
        EXPECT_FALSE(layerInUse(kMenuLayer));
        EXPECT_FALSE(layerInUse(kItemsLayer));
        for (int n = 0; n < UxLocalCtrl::kParts; ++n) {
            EXPECT_EQ(panel().propButton(n), nullptr);
            EXPECT_EQ(panel().propToggle(n), nullptr);
            EXPECT_EQ(panel().propSlider(n), nullptr);
        }
    }

    SystemServices::CommandRowsFiller previousRows_;
    SystemServices::LocalCtrlMaker previousPanel_;
    SystemServices::SystemSEMaker previousSE_;
};

// The parts as built: a button disabled by its action's state, sliders at
// their start values, the window toggle on and disabled in window mode;
// clicks outside the menu are ignored, Esc closes it with -1 and no action.
TEST_F(UxLocalCtrlProp, TheMenuOpensWithItsStartStatesAndEscClosesIt) {
    onScenario([&] {
        owner_->setLocalFlag(0, true, false);
        owner_->sreg(UxAdvSystem::kRegMinWait, 9999);
    });
    const std::map<int, int> before = inputCounts();
    const Outcome out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(level(kMenuLayer), 16) << "show mode 0: at once";
        EXPECT_EQ(level(kItemsLayer), 16);
        EXPECT_FALSE(itemEnabled(kMenuLayer, 1)) << "action 171 while local flag 0 is set";
        EXPECT_TRUE(itemEnabled(kMenuLayer, 6));
        EXPECT_EQ(sliderValue(3), 2900) << "action 18: register 13, clamped to the range";
        EXPECT_EQ(sliderValue(4), 1700) << "-12345: the middle of 500 to 2900";
        EXPECT_EQ(toggleState(1), 1) << "window mode: the window toggle on";
        EXPECT_EQ(toggleState(2), 0);
        EXPECT_FALSE(itemEnabled(kMenuLayer, 2));
        EXPECT_TRUE(itemEnabled(kMenuLayer, 3));
        EXPECT_GT(inputCounts()[160], before.at(160)) << "the controls' layers are shut while the menu runs";
        EXPECT_EQ(inputCounts()[kMenuLayer], before.at(kMenuLayer));
        EXPECT_EQ(inputCounts()[kItemsLayer], before.at(kItemsLayer)) << "a slider opens L + 1 too";
        // Clicks off the menu change nothing; Esc then ends it.
        passedOver([&] { routeClick(20, 120); });
        passedOver([&] { routeClick(600, 500); });
        endWithKey(27);
    });
    EXPECT_EQ(out.thrown, "");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.p[0], 0) << "cleared";
    EXPECT_EQ(out.text, "");
    EXPECT_TRUE(propRuns.empty()) << "no action";
    expectClosed(before);
}

// Q and Z close the menu too; a part whose action the caller runs ends it
// with its values and text.
TEST_F(UxLocalCtrlProp, APartsActionIsReturnedWithItsValues) {
    Outcome out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        key(81);
    });
    EXPECT_EQ(out.result, -1);
    out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        key(90);
    });
    EXPECT_EQ(out.result, -1);
    out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        const pf::POINT at = partPoint(kControl0[6]);
        routeClick(at.x, at.y);
    });
    EXPECT_EQ(out.result, 52);
    EXPECT_EQ(std::vector<int>(out.p, out.p + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(out.text, "hello");
    EXPECT_TRUE(propRuns.empty()) << "the caller runs it";
}

// Inside the loop: the screen pair reaches the host window (1117 full
// screen, 1118 window) and swaps the disabled item, 145 runs at once with
// the flags and its values, 21 and 22 set the skip-on mode.
TEST_F(UxLocalCtrlProp, ImmediateSettingsTakeEffectInsideTheLoop) {
    const std::map<int, int> before = inputCounts();
    const Outcome out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        propFullScreen = true;
        clickStaying(partPoint(kControl0[2]));
        EXPECT_EQ(host_.count(HostRequests::kViewMaximize), 1);
        EXPECT_EQ(toggleState(1), 0);
        EXPECT_EQ(toggleState(2), 1);
        EXPECT_TRUE(itemEnabled(kMenuLayer, 2));
        EXPECT_FALSE(itemEnabled(kMenuLayer, 3));
        propFullScreen = false;
        clickStaying(partPoint(kControl0[1]));
        EXPECT_EQ(host_.count(HostRequests::kViewRestore), 1);
        EXPECT_EQ(toggleState(1), 1);
        EXPECT_EQ(toggleState(2), 0);
        EXPECT_FALSE(itemEnabled(kMenuLayer, 2));

        clickStaying(partPoint(kControl0[5]));
        ASSERT_EQ(propRuns.size(), 1u);
        EXPECT_EQ(propRuns[0].id, 145);
        EXPECT_EQ(propRuns[0].flags, static_cast<unsigned long>(kPropFlags));
        EXPECT_EQ(propRuns[0].p[0], 7);
        EXPECT_EQ(propRuns[0].p[1], 8);
        EXPECT_EQ(propRuns[0].text, "(null)") << "no text: none";
        endWithKey(27);
    });
    EXPECT_EQ(out.result, -1);
    expectClosed(before);
}

// A slider of action 18 or 19, dragged to the far right of its track and
// let go, leaves its value in system register 13 or 12.
TEST_F(UxLocalCtrlProp, TheWaitSlidersWriteTheirRegisters) {
    UxLocalCtrl::UxLocalControlData& c = const_cast<UxLocalCtrl::UxLocalControlData&>(*panel().control(0));
    const int kept = c.parts[4].action;
    c.parts[4].action = 19;
    onScenario([&] {
        owner_->sreg(UxAdvSystem::kRegMinWait, 500);
        owner_->sreg(UxAdvSystem::kRegCharWait, 600);
    });
    run(0, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(sliderValue(3), 500);
        EXPECT_EQ(sliderValue(4), 600);
        struct Row {
            int slider;
            int y;
            int reg;
        };
        const Row rows[] = {{3, 70, UxAdvSystem::kRegMinWait}, {4, 90, UxAdvSystem::kRegCharWait}};
        for (const Row& row : rows) {
            // Pressed on the knob, dragged to the track's right end, let go
            // once the menu holds the drag.
            slide({kMenuX + 10 + 5, kMenuY + row.y + 6}, {kMenuX + 10 + 98, kMenuY + row.y + 6}, row.slider);
            const int value = sliderValue(row.slider);
            EXPECT_GT(value, 2000) << row.slider;
            EXPECT_TRUE(host::test::serveUntil([&] { return owner_->sreg(row.reg) == value; }))
                << "register " << row.reg << ": " << owner_->sreg(row.reg) << ", the knob at " << value;
        }
        ASSERT_TRUE(waitRunning());
        endWithKey(27);
    });
    c.parts[4].action = kept;
}

// Full screen switched from outside while the menu waits: the next
// one-second time-out brings the pair in line.
TEST_F(UxLocalCtrlProp, TheScreenPairFollowsTheScreenModeEverySecond) {
    run(0, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(toggleState(1), 1);
        propFullScreen = true;
        unsigned seen = armings();
        pf::advanceFakeClock(999);
        EXPECT_TRUE(stillWaiting(seen));
        seen = armings();
        pf::advanceFakeClock(1);
        EXPECT_TRUE(stillWaiting(seen));
        EXPECT_EQ(toggleState(1), 0);
        EXPECT_EQ(toggleState(2), 1);
        EXPECT_TRUE(itemEnabled(kMenuLayer, 2));
        EXPECT_FALSE(itemEnabled(kMenuLayer, 3));
        EXPECT_EQ(host_.count(HostRequests::kViewMaximize), 0) << "only followed, not asked for";
        endWithKey(27);
    });
}

// The skip sets start from system register 10; a click selects within its
// set, sets the mode's bits and, while skipping, the viewport's Ctrl
// option. The quick-slot button of an unused slot is disabled.
TEST_F(UxLocalCtrlProp, TheSkipSetsFollowRegisterTen) {
    onScenario([&] {
        // Skipping (bits 0-3), Ctrl while not skipping reads messages
        // (bits 8-11 = 1).
        owner_->sreg(UxAdvSystem::kRegSkipMode, 0x0101);
        viewport().setWaitOptions(viewport().testWaitOption(~0) & ~kCtrlSkipOption);
    });
    run(1, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(toggleState(0), 1) << "bits 12-15 not 2: action 21";
        EXPECT_EQ(toggleState(1), 0);
        EXPECT_EQ(toggleState(2), 0);
        EXPECT_EQ(toggleState(3), 1) << "bits 8-11 = 1: action 24";
        EXPECT_EQ(toggleState(4), 0);
        EXPECT_FALSE(itemEnabled(kMenuLayer, 6)) << "quick slot 0 is not in use";

        clickStaying(partPoint(kControl1[1]));
        EXPECT_EQ(toggleState(0), 0);
        EXPECT_EQ(toggleState(1), 1);
        int skip = 0;
        onScenario([&] { skip = owner_->sreg(UxAdvSystem::kRegSkipMode); });
        EXPECT_EQ((skip >> 12) & 0xF, 2);
        EXPECT_NE(viewport().testWaitOption(kCtrlSkipOption), 0) << "skipping with a Ctrl mode";

        clickStaying(partPoint(kControl1[4]));
        EXPECT_EQ(toggleState(3), 0);
        EXPECT_EQ(toggleState(4), 1);
        onScenario([&] { skip = owner_->sreg(UxAdvSystem::kRegSkipMode); });
        EXPECT_EQ((skip >> 8) & 0xF, 2);
        endWithKey(27);
    });
}

// Show mode 2 opens with the animation only where its file exists; without
// one the menu fades in as in mode 1.
TEST_F(UxLocalCtrlProp, ModeTwoWithoutAnimationFadesInAsModeOne) {
    drive_.writeFile("game/res/c/open.dlt", "x");
    const UxLocalCtrl::UxLocalControlData& c = *panel().control(0);
    EXPECT_TRUE(c.menuAnimation.isEmpty());
    struct Row {
        int mode;
        const char* animation;
        int opens;
    };
    const Row rows[] = {{0, "", 0}, {1, "", 1}, {2, "", 1}, {2, "res\\c\\missing.dlt", 1}, {2, "res\\c\\open.dlt", 2}};
    onScenario([&] {
        UxLocalCtrl::UxLocalControlData& edited = const_cast<UxLocalCtrl::UxLocalControlData&>(c);
        for (const Row& row : rows) {
            edited.menuAnimation = row.animation;
            EXPECT_EQ(UxLocalCtrl::propOpenMode(row.mode, edited), row.opens) << row.mode << " " << row.animation;
        }
        edited.menuAnimation = "";
    });
}

// Show mode 2 with the menu's animation (four frames of one colour each,
// the last the background picture's, built by the delta writer): the
// background layer shows the frames in order, each for the file's wait on
// the fake clock, while the items layer waits at level 0; the items then come over
// the background picture.
TEST_F(UxLocalCtrlProp, TheOpeningAnimationPlaysThenTheItemsFollow) {
    // The file's frame wait, four ticks of the render loop.
    constexpr pf::DWORD kFrameWait = 200;
    const std::vector<pf::COLORREF> frames = delta_ticks::frameColours(4, 0x202020);
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, false, 200, 150, "U:\\game\\res\\c\\menubg.dlt",
        [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); },
        kFrameWait))
        << "the writer built the menu's animation";
    auto& c = const_cast<UxLocalCtrl::UxLocalControlData&>(*panel().control(0));
    onScenario([&] {
        c.menuAnimation = "res\\c\\menubg.dlt";
        owner_->sreg(kShowModeRegister, 2);
    });

    // A point of the background that no part covers.
    delta_ticks::gWatch = {kMenuLayer, kItemsLayer, 180, 130};
    Outcome out;
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            out = run(0, [&] {
                ASSERT_TRUE(waitRunning(clock)) << "the menu comes to its input";
                EXPECT_EQ(level(kItemsLayer), 16) << "the items faded in";
                key(27);
                EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); })) << "Esc closes it";
            });
        });
    onScenario([&] { c.menuAnimation = ""; });
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(delta_ticks::framesFromTheFirst(ticks, frames), (std::vector<int>{1, 2, 3, 4}))
        << "every frame, in order";
    EXPECT_TRUE(delta_ticks::framesPacedBy(ticks, frames, kFrameWait)) << "each frame for the file's wait";
    int withItems = 0;
    for (const delta_ticks::Tick& t : ticks) {
        const int frame = delta_ticks::frameOf(t, frames);
        if (frame != 0 && frame < 4) {
            EXPECT_LE(t.level, 0) << "the items wait for the animation (frame " << frame << ")";
        }
        if (t.level <= 0) continue;
        ++withItems;
        EXPECT_EQ(t.pixel, frames.back()) << "the items stand over the background picture";
    }
    EXPECT_GT(withItems, 0) << "the items layer came";
}

// The refusal's sound on the capture, chosen before the scenario opens its
// device, and fast: what the mixer wrote is in the capture at once. The
// settings go back once the scenario is closed.
struct PropCaptureFirst : adv::test::CaptureBackendFirst {
    PropCaptureFirst() { pf::setCaptureFast(true); }
    ~PropCaptureFirst() { pf::resetSoundSettings(); }
    PropCaptureFirst(const PropCaptureFirst&) = delete;
    PropCaptureFirst& operator=(const PropCaptureFirst&) = delete;
};

// The menus above with system sound slot 0 defined: a 0.3 s sine (sox).
class UxLocalCtrlPropRefused : private PropCaptureFirst, public UxLocalCtrlProp {
protected:
    static constexpr int kRefusedSoundId = 71;
    static constexpr long kRefusedSoundFrames = 13230;
    // Notify message 0: the button picture (60 x 20) at (30, 40), shown on
    // billboard 202.
    static constexpr int kNoticeLayer = 202;
    static constexpr int kNoticeX = 30;
    static constexpr int kNoticeY = 40;

    UxLocalCtrlPropRefused() {
        runInDrive("mkdir -p game/res/s/e && "
                   "sox -n -r 44100 -c 2 -b 16 game/res/s/e/071.wav synth 0.3 sine 440 gain -6");
        onScenario([&] {
            owner_->getSystemSEObject()->setSlot(0, kRefusedSoundId, false, nullptr, nullptr);
            owner_->set_effect_volume(UxAdvSystem::kMaxVolume, UxAdvSystem::kMaxVolume,
                                      UxAdvSystem::kSystemEffectKind);
        });
    }
    // Control index's menu asked for; the answer and the frames that
    // sounded until it came.
    std::pair<int, long> refused(int index) {
        pf::clearCapturedSound();
        std::pair<int, long> out{0, -1};
        onScenario([&] {
            LocalHolder holder(*owner_, false);
            int p[4] = {};
            FCString text;
            out.first = panel().prop(index, p[0], p[1], p[2], p[3], text, kPropFlags, holder);
            out.second = adv::test::soundingWaveOutFrames();
        });
        return out;
    }
};

// A control without menu (here one never defined) answers -1 once slot 0's
// sound has played out on the system channel, with notify message 0 shown
// beside it as a billboard when it is defined; an index above 15 answers
// -1 at once, silent. The menu layers are left alone.
TEST_F(UxLocalCtrlPropRefused, AControlWithoutMenuAnswersMinusOneWithTheNoticeOrTheSound) {
    for (const bool notice : {false, true}) {
        SCOPED_TRACE(notice ? "with the notice" : "sound only");
        if (notice)
            onScenario([&] { panel().defParts(3, 0, "res\\c\\btn.png", nullptr, kNoticeX, kNoticeY, 0); });
        const auto [result, frames] = refused(2);
        EXPECT_EQ(result, -1);
        EXPECT_GE(frames, kRefusedSoundFrames * 9 / 10) << "slot 0 played out before the answer";
        ASSERT_EQ(layerInUse(kNoticeLayer), notice);
        if (notice) {
            FCRect area;
            onScenario([&] { owner_->view()->getLayerRect(area, kNoticeLayer); });
            EXPECT_EQ(area, FCRect(kNoticeX, kNoticeY, kNoticeX + 60, kNoticeY + 20));
        }
        EXPECT_FALSE(layerInUse(kMenuLayer));
        EXPECT_FALSE(layerInUse(kItemsLayer));
    }
    const auto [above, frames] = refused(16);
    EXPECT_EQ(above, -1);
    EXPECT_EQ(frames, 0) << "above the last control nothing is refused aloud";
    EXPECT_TRUE(propRuns.empty());
}

// The title raised by an action run inside the loop, and a quit from the
// wait, leave through the same guard: input, queue and layers as before.
TEST_F(UxLocalCtrlProp, ExceptionsLeaveTheInputAndLayersAsTheyWere) {
    const std::map<int, int> before = inputCounts();
    owner_->raiseTitleOn = 145;
    Outcome out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        const pf::POINT at = partPoint(kControl0[5]);
        routeClick(at.x, at.y);
    });
    EXPECT_EQ(out.thrown, "title");
    ASSERT_EQ(propRuns.size(), 1u);
    expectClosed(before);

    out = run(0, [&] {
        ASSERT_TRUE(waitRunning());
        manager_->requestQuit();
    });
    EXPECT_EQ(out.thrown, "scenario");
    expectClosed(before);
}

}  // namespace
