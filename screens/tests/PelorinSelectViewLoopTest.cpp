// A select view's input loop on a started system object, headless, with
// posted input and the fake clock: one table of run flags and inputs
// against the loop's result, its five result registers and the way out
// (the title, quit, an exception from the wait), the Shift of a key
// binding as it was when the key went down, and the page's looping print
// stopped on the way out.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/windows/Keyboard.h"
#include "screens/PelorinSelectView.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinSystem.h"
#include "system/tests/QuietLocalCtrl.h"

namespace {

constexpr int kLoopViewId = 9;
constexpr int kLoopLayer = 5;
// Item 1's action answers what the test says; the property menus choose
// kLoopChosen, which ends the loop (4097); the key bindings' actions keep
// it going (4102).
constexpr int kLoopAction = 391;
constexpr int kLoopChosen = 392;
constexpr int kLoopShiftKey = 393;
// The left and right actions of the controls (menu items 210 to 225); they
// end the loop.
constexpr int kLoopCtrlLeft = 394;
constexpr int kLoopCtrlRight = 395;
// The slider's action: it records the value the slider shows as it runs.
constexpr int kLoopSliderAction = 396;
constexpr int kLoopSliderItem = 7;
// The first of the five result registers.
constexpr int kLoopRegisters = 10;
constexpr unsigned long kNoTimeout = static_cast<unsigned long>(-1);

// Items 1 (an action), 2 (action -1: none), 3 (enabled in window mode only: action
// 123), 4 (enabled in full screen only: action 142 with p3 3), 5 (checked in
// full screen: action 67) and 6 (checked in window mode: action 142 with p3
// 4), 40 x 20 each, 50 pixels apart from (10, 10).
constexpr char kLoopLayout[] =
    "layers=5\n"
    "layer.5.create=2,0,0,400,300,0,224466,16,-2,0,0\n"
    "layer.5.items=1,2,3,4,5,6\n"
    "layer.5.item.1.create=0,*,,1,10,10,res\\loop.png,-2,0,1,0,-1,-2,\n"
    "layer.5.item.1.action=391,0,0,0,0,NULL\n"
    "layer.5.item.2.create=0,*,,2,60,10,res\\loop.png,-2,0,1,0,-1,-2,\n"
    "layer.5.item.2.action=-1,0,0,0,0,NULL\n"
    "layer.5.item.3.create=0,*,,3,110,10,res\\loop.png,-2,0,1,0,-1,-2,\n"
    "layer.5.item.3.action=123,0,0,0,0,NULL\n"
    "layer.5.item.4.create=0,*,,4,160,10,res\\loop.png,-2,0,1,0,-1,-2,\n"
    "layer.5.item.4.action=142,0,0,0,3,NULL\n"
    "layer.5.item.5.create=0,*,,5,210,10,res\\loop.png,-2,0,2,0,-1,-2,\n"
    "layer.5.item.5.action=67,0,0,0,0,NULL\n"
    "layer.5.item.6.create=0,*,,6,260,10,res\\loop.png,-2,0,2,0,-1,-2,\n"
    "layer.5.item.6.action=142,0,0,0,4,NULL\n";

// The actions and property menus the loop ran, in order.
std::mutex loopLock;
std::vector<std::string> loopRuns;
void loopRan(const std::string& what) {
    std::lock_guard<std::mutex> hold(loopLock);
    loopRuns.push_back(what);
}
std::vector<std::string> loopRan() {
    std::lock_guard<std::mutex> hold(loopLock);
    return loopRuns;
}

// The host window answers the full-screen question with this.
std::atomic<bool> loopFullScreen{false};
pf::WNDPROC loopHostProc = nullptr;
pf::LRESULT loopHostAnswer(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kViewQuery) {
        *reinterpret_cast<bool*>(wParam) = loopFullScreen.load();
        return 1;
    }
    return pf::CallWindowProcA(loopHostProc, window, message, wParam, lParam);
}

class LoopTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    std::atomic<int> answer{kActionNothing};

    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        switch (id) {
        case kLoopAction:
            loopRan("action " + std::to_string(flags));
            return answer.load();
        case kLoopChosen:
            loopRan("chosen");
            return kActionBranch;
        case kLoopShiftKey:
            loopRan("Shift+A");
            return kActionNothing2;
        case kLoopCtrlLeft:
            loopRan("control left");
            return kActionBranch;
        case kLoopCtrlRight:
            loopRan("control right");
            return kActionBranch;
        case kLoopSliderAction:
            loopRan("slider at " +
                    std::to_string(this->view()->getViewport()->getSelectItemValue(kLoopLayer, kLoopSliderItem)));
            return kActionNothing2;
        default:
            return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
        }
    }
};

// Every control's property menu chooses kLoopChosen; control 0 (menu item
// 210) has a left and a right action and takes part in the buttons'
// exchange.
class LoopPanel : public exec_test::QuietLocalCtrl {
public:
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<LoopPanel>(); }
    int menu2index(int item) const override { return item == 210 ? 0 : -1; }
    bool getActionL(PelorinAction& out, int index) const override {
        if (index != 0) return false;
        out = PelorinAction(kLoopCtrlLeft, 0, 0, 0, 0, nullptr);
        return true;
    }
    bool getActionR(PelorinAction& out, int index) const override {
        if (index != 0) return false;
        out = PelorinAction(kLoopCtrlRight, 0, 0, 0, 0, nullptr);
        return true;
    }
    bool isLRChangeTarget(int index) const override { return index == 0; }
    int prop(int index, int& /*p0*/, int& /*p1*/, int& /*p2*/, int& /*p3*/, FCString& /*s0*/, int /*flags*/,
             LocalHolder& /*holder*/) override {
        loopRan("property " + std::to_string(index));
        return kLoopChosen;
    }
};

void loopBacklog(PelorinSystem& /*system*/, int /*layout*/, const char* /*file*/, int a, int b) {
    loopRan("backlog " + std::to_string(a) + "," + std::to_string(b));
}

class PelorinSelectViewLoop : public StartedSystemFixture<LoopTestPelorin> {
protected:
    PelorinSelectViewLoop()
        : previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)),
          previousPanel_(SystemServices::installLocalCtrlMaker(&LoopPanel::make)),
          previousBacklog_(SystemServices::installBacklogScreen(&loopBacklog)) {
        loopRuns.clear();
        pf::clearKeyStates();
        runInDrive("mkdir -p game/res/c && convert -size 40x20 xc:'#884400' -size 40x20 xc:'#448800' "
                   "-size 40x20 xc:'#004488' +append PNG24:game/res/loop.png");
        drive_.writeFile("game/res/c/loop.zpw", kLoopLayout);
        drive_.writeFile("game/res/c/timed.zpw", std::string(kLoopLayout) + "system.timeout=500\n");
        start(kbq_test::kSmallRunParam, [&] {
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            owner_->createCtrl();
            // The wheel opens the backlog screen, not the simple log.
            owner_->setLocalFlag(2, false, false);
        });
    }
    ~PelorinSelectViewLoop() override {
        pf::clearKeyStates();
        SystemServices::installBacklogScreen(previousBacklog_);
        SystemServices::installLocalCtrlMaker(previousPanel_);
        SystemServices::installSelectViewMaker(previousViewMaker_);
    }

    struct Outcome {
        int result = 0;
        // "title", "exit", "scenario" or "" (none).
        std::string thrown;
        int registers[PelorinSelectView::kResultRegisters] = {};
        bool layers = false;
        bool selectMode = false;
        int situation = 0;
    };

    // The view of the layout shown, its loop run on a scenario thread while
    // this thread plays, then hidden.
    Outcome run(unsigned long flags, unsigned long timeout, const std::function<void()>& player,
                const char* layout = "res\\c\\loop.zpw") {
        Outcome out;
        std::unique_ptr<LocalHolder> holder;
        PelorinSelectView* view = nullptr;
        onScenario([&] {
            holder = std::make_unique<LocalHolder>(*owner_, false);
            for (int k = 0; k < PelorinSelectView::kResultRegisters; ++k) owner_->reg(kLoopRegisters + k, 77);
            ASSERT_TRUE(owner_->rsv_create(kLoopViewId, layout));
            ASSERT_TRUE(owner_->rsv_show(kLoopViewId, 0, *holder, -1, 0, 0));
            view = owner_->getSelectViewPtr(kLoopViewId)->asPelorinView();
            view->setResultRegisters(kLoopRegisters, kLoopRegisters + 1, kLoopRegisters + 2, kLoopRegisters + 3,
                                     kLoopRegisters + 4);
        });
        if (view == nullptr) return out;
        playWhile(
            finished_,
            [&] {
                try {
                    out.result = view->exec(holder.get(), timeout, flags, nullptr);
                } catch (const TitleException&) {
                    out.thrown = "title";
                } catch (const ExitException&) {
                    out.thrown = "exit";
                } catch (const ExitScenarioException&) {
                    out.thrown = "scenario";
                }
            },
            player, "the loop");
        out.layers = layerInUse(kLoopLayer);
        out.selectMode = viewport().testWaitOption(FCLayerViewport::kInputModeSelect) != 0;
        onScenario([&] {
            out.situation = owner_->getSituation();
            holder->flushReg();
            for (int k = 0; k < PelorinSelectView::kResultRegisters; ++k)
                out.registers[k] = owner_->reg(kLoopRegisters + k);
            owner_->rsv_destroy(-1);
            holder.reset();
        });
        return out;
    }

    // Back in the wait once n actions or screens have run (an input posted
    // before would find the input disarmed and be dropped).
    bool ranThenWaiting(std::size_t n) {
        return host::test::serveUntil([&] { return finished_.load() || loopRan().size() >= n; }) && waitRunning();
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    void wheelUp() {
        pf::SendMessageA(top_.handle(), pf::WM_MOUSEWHEEL, static_cast<pf::WPARAM>(120) << 16, 0);
    }
    bool itemEnabled(int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isItemEnabled(kLoopLayer << 8 | item);
    }
    int itemValue(int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getSelectItemValue(kLoopLayer, item);
    }

    SystemServices::SelectViewMaker previousViewMaker_;
    SystemServices::LocalCtrlMaker previousPanel_;
    SystemServices::BacklogScreen previousBacklog_;
};

}  // namespace

TEST_F(PelorinSelectViewLoop, RunFlagsInputsAndResults) {
    // A register the loop leaves alone keeps its 77; kAny is not checked.
    constexpr int kUnset = 77;
    constexpr int kAny = INT_MIN;
    struct Row {
        const char* what;
        unsigned long flags;
        unsigned long timeout;
        int answer;
        std::function<void()> player;
        int result;
        const char* thrown;
        // The code, layer and value registers.
        int code, layer, value;
        std::vector<std::string> runs;
    };
    const Row rows[] = {
        {"0x1: a click without an action reports the item and its value", 0x1, kNoTimeout, 0,
         [this] { routeClick(70, 20); }, -1, "", 2, kLoopLayer, 0, {}},
        {"an action answering 4102 keeps the loop", 0x8000, kNoTimeout, 4102,
         [this] {
             routeClick(30, 20);
             EXPECT_TRUE(ranThenWaiting(1));
             endWithKey(27);
         },
         -1, "", 1000, kUnset, 27, {"action 16"}},
        {"4103 reports the item", 0, kNoTimeout, 4103, [this] { routeClick(30, 20); }, -1,
         "", 1, kLoopLayer, 0, {"action 16"}},
        {"4099 goes to the title", 0, kNoTimeout, 4099, [this] { routeClick(30, 20); }, 0,
         "title", kUnset, kUnset, kUnset, {"action 16"}},
        {"4100 ends the game", 0, kNoTimeout, 4100, [this] { routeClick(30, 20); }, 0,
         "exit", kUnset, kUnset, kUnset, {"action 16"}},
        {"an answer of 3 opens control 3's properties", 0, kNoTimeout, 3,
         [this] { routeClick(30, 20); }, -1, "", kUnset, kUnset, kUnset,
         {"action 16", "property 3", "chosen"}},
        {"a right click nothing handles opens property 8", 0, kNoTimeout, 0,
         [this] { routeClick(300, 200, true); }, -1, "", kUnset, kUnset, kUnset,
         {"property 8", "chosen"}},
        {"0x2: a right click is reported", 0x2, kNoTimeout, 0,
         [this] { routeClick(70, 20, true); }, -1, "", -1, kLoopLayer, 2, {}},
        {"0x8000: Escape ends with 1000", 0x8000, kNoTimeout, 0, [this] { endWithKey(27); }, -1, "", 1000, kUnset, 27, {}},
        {"0x4: any key ends with 1000", 0x4, kNoTimeout, 0, [this] { key('B'); }, -1, "",
         1000, kUnset, 'B', {}},
        {"the wheel up without 0x10 opens the backlog", 0x8000, kNoTimeout, 0,
         [this] {
             wheelUp();
             EXPECT_TRUE(ranThenWaiting(1));
             endWithKey(27);
         },
         -1, "", 1000, kUnset, 27, {"backlog -12345,-12345"}},
        {"0x8: moving onto an item ends with 1001", 0x8, kNoTimeout, 0, [this] { routeMove(70, 20); }, -1, "",
         1001, kLoopLayer, 2, {}},
        {"without 0x8 a move onto an item neither ends the loop nor restarts its time-out", 0, 1000, 0,
         [this] {
             pf::advanceFakeClock(600);
             routeMove(70, 20);
             EXPECT_TRUE(host::test::serveUntil(
                 [&] { return finished_.load() || viewport().getHoverItem() == (kLoopLayer << 8 | 2); }));
             const unsigned seen = armings();
             pf::advanceFakeClock(399);
             EXPECT_TRUE(stillWaiting(seen));
             pf::advanceFakeClock(1);
         },
         -1, "", -2, kAny, kAny, {}},
        {"0x10: the wheel up ends with 1002 and -1", 0x10, kNoTimeout, 0,
         [this] { wheelUp(); }, -1, "", 1002, kUnset, -1, {}},
        {"0x4000 with 3000 ms ends at 1000 ms with -2", 0x4000, 3000, 0,
         [this] {
             const unsigned seen = armings();
             pf::advanceFakeClock(999);
             EXPECT_TRUE(stillWaiting(seen));
             pf::advanceFakeClock(1);
         },
         -1, "", -2, kAny, kAny, {}},
        {"a quit from the wait passes out", 0, kNoTimeout, 0,
         [this] { manager_->requestQuit(); }, 0, "scenario", kUnset, kUnset, kUnset, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        loopRuns.clear();
        owner_->answer = row.answer;
        const Outcome out = run(row.flags, row.timeout, [&] {
            ASSERT_TRUE(waitRunning());
            row.player();
        });
        EXPECT_EQ(out.result, row.result);
        EXPECT_EQ(out.thrown, row.thrown);
        EXPECT_EQ(out.registers[0], row.code);
        if (row.layer != kAny) {
            EXPECT_EQ(out.registers[1], row.layer);
        }
        if (row.value != kAny) {
            EXPECT_EQ(out.registers[2], row.value);
        }
        EXPECT_EQ(loopRan(), row.runs);
        EXPECT_FALSE(out.selectMode) << "the select input mode is cleared on every way out";
        EXPECT_EQ(out.situation, 0) << "the context is put back";
        if (!std::string(row.thrown).empty()) {
            EXPECT_FALSE(out.layers) << "the view's layers are released";
        }
    }
}

// The screen-mode option: the wait wakes every 1000 ms, brings the items
// in line with the screen mode (window mode here: item 4, full screen
// only, disabled) and never ends by time without the caller's time-out.
TEST_F(PelorinSelectViewLoop, TheScreenModeOptionRefreshesEverySecondWithoutEnding) {
    const Outcome out = run(0x4000, kNoTimeout, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(itemEnabled(3));
        EXPECT_TRUE(itemEnabled(4));
        for (int step = 0; step < 3; ++step) {
            const unsigned seen = armings();
            pf::advanceFakeClock(1000);
            EXPECT_TRUE(stillWaiting(seen)) << step;
        }
        EXPECT_TRUE(itemEnabled(3));
        EXPECT_FALSE(itemEnabled(4));
        manager_->requestQuit();
    });
    EXPECT_EQ(out.thrown, "scenario");
    EXPECT_EQ(out.registers[0], 77) << "no time-out report";
}

// Each screen-mode role in window mode and in full screen: the items
// enabled in one mode only follow it, the checks show which mode it is.
TEST_F(PelorinSelectViewLoop, TheScreenModeRolesFollowTheMode) {
    struct Row {
        bool full;
        bool windowOnly, fullOnly;
        int checkedFull, checkedWindow;
    };
    const Row rows[] = {{false, true, false, 0, 1}, {true, false, true, 1, 0}};
    loopHostProc = reinterpret_cast<pf::WNDPROC>(
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&loopHostAnswer)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.full ? "full screen" : "window mode");
        loopFullScreen = row.full;
        const Outcome out = run(0x4000 | 0x8000, kNoTimeout, [&] {
            ASSERT_TRUE(waitRunning());
            const unsigned seen = armings();
            pf::advanceFakeClock(1000);
            EXPECT_TRUE(stillWaiting(seen));
            // The wake's refresh asks the host window for the mode; the
            // Escape goes once the items show it and the wait is armed
            // again, so that it does not fall between two of its slices.
            host::test::serveUntil([&] {
                return finished_.load() || (itemEnabled(3) == row.windowOnly && itemEnabled(4) == row.fullOnly &&
                                            itemValue(5) == row.checkedFull && itemValue(6) == row.checkedWindow);
            });
            EXPECT_TRUE(waitRunning());
            EXPECT_EQ(itemEnabled(3), row.windowOnly);
            EXPECT_EQ(itemEnabled(4), row.fullOnly);
            EXPECT_EQ(itemValue(5), row.checkedFull);
            EXPECT_EQ(itemValue(6), row.checkedWindow);
            endWithKey(27);
        });
        EXPECT_EQ(out.registers[0], 1000);
    }
    loopFullScreen = false;
    pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(loopHostProc));
}

// The buttons' exchange (local flag 4) on a control's layer: a left click
// on layers 161 to 164 runs the right action, a right click on an exchange
// control its left action; without the flag each runs its own.
TEST_F(PelorinSelectViewLoop, TheButtonsExchangeOnAControlsLayer) {
    drive_.writeFile("game/res/c/ctrl.zpw",
                     "layers=161\nlayer.161.create=2,0,0,400,300,0,224466,16,-2,0,0\nlayer.161.items=1\n"
                     "layer.161.item.1.create=0,*,,210,10,10,res\\loop.png,-2,0,1,0,-1,-2,\n"
                     "layer.161.item.1.action=391,0,0,0,0,NULL\n");
    struct Row {
        bool exchange;
        bool right;
        const char* ran;
    };
    const Row rows[] = {{false, false, "control left"},
                        {false, true, "control right"},
                        {true, false, "control right"},
                        {true, true, "control left"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.exchange ? "exchanged " : "") + (row.right ? "right" : "left"));
        loopRuns.clear();
        onScenario([&] { owner_->setLocalFlag(4, row.exchange, false); });
        const Outcome out = run(
            0x8000, kNoTimeout,
            [&] {
                ASSERT_TRUE(waitRunning());
                routeClick(30, 20, row.right);
            },
            "res\\c\\ctrl.zpw");
        EXPECT_EQ(out.thrown, "");
        EXPECT_EQ(loopRan(), (std::vector<std::string>{row.ran}));
    }
    onScenario([&] { owner_->setLocalFlag(4, false, false); });
}

// A slider of a view: a press on its track away from the knob brings the
// knob's hot spot (its left column, the knob 10 pixels wide) under the
// pointer, and letting the button go runs the slider's action, which reads
// the new value: 95 pixels into the 190-pixel span of 0 to 100 is 50. The
// loop goes on until Escape.
TEST_F(PelorinSelectViewLoop, ASliderLetGoRunsItsActionWithItsNewValue) {
    runInDrive("convert -size 10x20 xc:'#f0f0f0' PNG24:game/res/knob.png");
    drive_.writeFile("game/res/c/slider.zpw",
                     "layers=5\nlayer.5.create=2,0,0,400,300,0,224466,16,-2,0,0\nlayer.5.items=7\n"
                     "layer.5.item.7.create=2,*,,7,10,100,200,20,0,100,0,0,0,0,200,0,,0,0,-2,res\\knob.png,-2,0,0,-1,"
                     "-1,\n"
                     "layer.5.item.7.action=396,7,0,0,0,NULL\n");
    int before = -1;
    const Outcome out = run(
        0x8000, kNoTimeout,
        [&] {
            ASSERT_TRUE(waitRunning());
            before = itemValue(kLoopSliderItem);
            routeClick(10 + 95, 110, false, true);
            EXPECT_TRUE(ranThenWaiting(1));
            endWithKey(27);
        },
        "res\\c\\slider.zpw");
    EXPECT_EQ(before, 0);
    EXPECT_EQ(out.registers[0], 1000);
    EXPECT_EQ(loopRan(), (std::vector<std::string>{"slider at 50"}));
}

// A definition's own time-out wakes the wait but, without the caller's,
// never ends the loop.
TEST_F(PelorinSelectViewLoop, ADefinitionsTimeoutNeverEndsTheLoop) {
    const Outcome out = run(
        0, kNoTimeout,
        [&] {
            ASSERT_TRUE(waitRunning());
            for (int step = 0; step < 3; ++step) {
                const unsigned seen = armings();
                pf::advanceFakeClock(500);
                EXPECT_TRUE(stillWaiting(seen)) << step;
            }
            EXPECT_TRUE(itemEnabled(4)) << "no screen-mode option";
            manager_->requestQuit();
        },
        "res\\c\\timed.zpw");
    EXPECT_EQ(out.thrown, "scenario");
    EXPECT_EQ(out.registers[0], 77) << "no time-out report";
}

// A key binding's Shift is the one held when the key went down: Shift let
// go before the loop reads the key still runs Shift+A's binding; A pressed
// without Shift does not.
TEST_F(PelorinSelectViewLoop, AKeyCarriesTheShiftOfItsPress) {
    PelorinShortcutParam binding;
    binding.create(0x41 | PelorinShortcutParam::kShift, PelorinShortcutParam::kMaskSelect,
                   PelorinAction(kLoopShiftKey, 0, 0, 0, 0, nullptr));
    onScenario([&] { owner_->setDefineKeyAction(binding); });
    const Outcome out = run(0x8000, kNoTimeout, [&] {
        ASSERT_TRUE(waitRunning());
        pf::setKeyState(pf::VK_SHIFT, true);
        key(0x41);
        ASSERT_TRUE(host::test::serveUntil([&] { return manager_->getLastInput() == 0x41; }));
        pf::setKeyState(pf::VK_SHIFT, false);
        EXPECT_TRUE(ranThenWaiting(1));
        const unsigned seen = armings();
        key(0x41);
        EXPECT_TRUE(stillWaiting(seen));
        endWithKey(27);
    });
    EXPECT_EQ(out.registers[0], 1000);
    EXPECT_EQ(loopRan(), (std::vector<std::string>{"Shift+A"})) << "A without Shift has no binding";
}

// The page's looping print stops on every way out: started before the
// loop on a print area of another layer, it runs while the loop waits and
// is gone once Escape has ended it, and once a quit has passed out of it.
// A view that hides the message window while it is shown: a loop left
// for the title, for quitting or by a quit from the wait gives the window
// back with the view's layers (no hide of the view follows), while a loop
// that ends normally leaves it hidden until the view is hidden.
TEST_F(PelorinSelectViewLoop, LeavingForGoodShowsTheMessageWindowTheViewHid) {
    constexpr int kWindowLayer = 138;
    constexpr int kTextLayer = 139;
    drive_.writeFile("game/res/c/hides.zpw", std::string(kLoopLayout) + "meswin.clear=1\n");
    onScenario([&] {
        for (const int layer : {kWindowLayer, kTextLayer}) {
            owner_->view()->createLayer(layer, 200, 40, 0, 0, 200, 40, 0, 300, 200, 40, 0, 0, -2, 255, -1,
                                        FCLayerViewport::kLayerFullColour);
            owner_->view()->showLayer(layer, 0, 16);
        }
    });
    const auto textShown = [&] {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(kTextLayer) && viewport().getLayer(kTextLayer)->isVisible();
    };
    struct Row {
        const char* what;
        int answer;
        bool quit;
        const char* thrown;
        bool shownAfter;
    };
    const Row rows[] = {
        {"4103 ends the loop, the view still shown", 4103, false, "", false},
        {"4099 goes to the title", 4099, false, "title", true},
        {"4100 ends the game", 4100, false, "exit", true},
        {"a quit from the wait", 0, true, "scenario", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        owner_->answer = row.answer;
        bool hiddenInTheLoop = false;
        const Outcome out = run(
            0, kNoTimeout,
            [&] {
                ASSERT_TRUE(waitRunning());
                hiddenInTheLoop = !textShown();
                if (row.quit)
                    manager_->requestQuit();
                else
                    routeClick(30, 20);
            },
            "res\\c\\hides.zpw");
        EXPECT_TRUE(hiddenInTheLoop);
        EXPECT_EQ(out.thrown, row.thrown);
        EXPECT_EQ(textShown(), row.shownAfter);
        // The view destroyed without a hide: the window is the system's to
        // show again.
        onScenario([&] { owner_->invisibleWindow(-1, 0); });
        EXPECT_TRUE(textShown());
    }
}

TEST_F(PelorinSelectViewLoop, EveryWayOutStopsThePagesLoopPrints) {
    constexpr int kPrintLayer = 8;
    drive_.writeFile("game/res/c/print.zpw",
                     "layers=6\nlayer.6.create=2,0,0,100,40,0,000000,16,-2,0,0\nlayer.6.items=1\n"
                     "layer.6.item.1.create=5,*,,1,0,0,100,20,0,100,50,-1,0,0,0,0,,0,0,-2,res\\loop.png,-2,0,0,-1,"
                     "-1,0,-2,0,0,-1,0,pa.loop,1,the text,-2,\n"
                     "layer.6.item.1.action=304\npages=1\npage.0.layers=6\n");
    std::unique_ptr<scobjPrintArea> area;
    std::unique_ptr<LocalHolder> holder;
    PelorinSelectView* view = nullptr;
    int before = 0;
    onScenario([&] {
        holder = std::make_unique<LocalHolder>(*owner_, false);
        owner_->view()->createLayer(kPrintLayer, 200, 40, 0, 0, 200, 40, 0, 300, 200, 40, 0, 0, -2, 255, -1,
                                    FCLayerViewport::kLayerFullColour);
        area = std::make_unique<scobjPrintArea>("pa.loop", 1);
        owner_->view()->attachPrintArea(kPrintLayer, area.get());
        ASSERT_TRUE(owner_->rsv_create(kLoopViewId, "res\\c\\print.zpw"));
        view = owner_->getSelectViewPtr(kLoopViewId)->asPelorinView();
        view->selectPageTab(0);
        before = owner_->asyncSubsystem().getEffectCount();
    });
    ASSERT_NE(view, nullptr);
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "a quit" : "Escape");
        int printing = -1;
        int after = -1;
        onScenario([&] {
            view->changePageLoopPrints(0, -1);
            printing = owner_->asyncSubsystem().getEffectCount();
        });
        EXPECT_EQ(printing, before + 1);
        std::string thrown;
        playWhile(
            finished_,
            [&] {
                try {
                    view->exec(holder.get(), kNoTimeout, 0x8000, nullptr);
                } catch (const ExitScenarioException&) {
                    thrown = "scenario";
                }
                after = owner_->asyncSubsystem().getEffectCount();
            },
            [&] {
                ASSERT_TRUE(waitRunning());
                if (quit)
                    manager_->requestQuit();
                else
                    endWithKey(27);
            },
            "the loop");
        EXPECT_EQ(thrown, quit ? "scenario" : "");
        EXPECT_EQ(after, before);
    }
    onScenario([&] {
        owner_->rsv_destroy(-1);
        area.reset();
        holder.reset();
    });
}
