// The script dialogs on a started system object: definitions assembled by
// kbqtool (DEFDIALOG), pictures made with ImageMagick, the player's clicks
// and keys posted to the main view, and what a dialog leaves behind on
// every way out: no layer, no select item and no disabled input.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "adv/state/LocalHolder.h"
#include "commands/CommandsStartup.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/CMD_DATA.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinDialogParam.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kDialogTestThrows = -0x7FFF;
// USERDIALOG's result register.
constexpr int kDialogTestRegister = 30;
// A layer of the game's own, there before any dialog.
constexpr int kDialogTestOwnLayer = 3;
// Dialog 1: two buttons (11, 12) on its 200 x 100 background at (100, 50).
// Dialog 2: the same background, buttons 21 and 22 on an empty select
// layer 200 x 40 at (300, 200), the pointer sent to button 1. Dialog 3:
// three buttons 31 to 33 on the background. The strips are 180 x 20, three
// looks of 60 x 20.
constexpr char kDialogTestScript[] =
    "DEFDIALOG | \"1,2,-1,-1,10,100,50,dbg.png,10,0,0,0,0,*,11,20,40,dbtn.png,12,100,40,dbtn.png\"\n"
    "DEFDIALOG | \"2,131074,-1,-1,10,100,50,dbg.png,11,300,200,200,40,*,21,0,0,dbtn.png,22,100,0,dbtn.png\"\n"
    "DEFDIALOG | \"3,3,-1,-1,10,100,50,dbg.png,10,0,0,0,0,-1,31,20,40,dbtn.png,32,100,40,dbtn.png,"
    "33,20,70,dbtn.png\"\n";

class DialogTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    std::atomic<int> waits{0};
};

int dialogTestLoop(PelorinSystem& system, const PelorinDialogParam& dialog, int flags, int timeout, int fadeSlot) {
    return system.showDialog(dialog, flags, timeout, fadeSlot);
}

class PelorinSystemUserDialog : public StartedSystemFixture<DialogTestPelorin> {
protected:
    PelorinSystemUserDialog()
        : previousRows_(SystemServices::installCommandRowsFiller(nullptr)),
          previousLoop_(SystemServices::installUserDialog(&dialogTestLoop)) {
        CommandsStartup::install();
        runInDrive("mkdir -p game src && convert -size 200x100 xc:'#336699' PNG24:game/dbg.png && "
                   "convert -size 60x20 xc:'#aa2222' -size 60x20 xc:'#22aa22' -size 60x20 xc:'#2222aa' "
                   "+append PNG24:game/dbtn.png");
        drive_.writeFile("src/dialogs.txt", std::string(".version 2\n") + kDialogTestScript +
                                                "USERDIALOG 1 30 -12345 -12345 0 -1 1\n");
        runInDrive(std::string("'") + KBQTOOL_PATH + "' asm src/dialogs.txt game/kbq/dialogs.kbq");
        start(std::string(kbq_test::kSmallRunParam), [&] {
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 0);
            owner_->view()->createLayer(kDialogTestOwnLayer, 10, 10, 0, 0, 10, 10, 0, 0, 10, 10, 0, 0, -2, 16, -1,
                                        0);
            background_ = owner_->cmdLid2lid(10);
            select_ = owner_->cmdLid2lid(11);
        });
    }
    ~PelorinSystemUserDialog() override {
        onScenario([&] { owner_.reset(); });
        SystemServices::installUserDialog(previousLoop_);
        SystemServices::installCommandRowsFiller(previousRows_);
    }

    // The script's records handed to their commands' handlers one by one
    // (the run's registers are the test host's few): the dialogs defined,
    // and dialog 1 shown by USERDIALOG while the player plays; the result
    // register's value.
    int runScript(const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                ASSERT_TRUE(owner_->liteLoad("kbq\\dialogs.kbq", 0));
                owner_->createMethodTable();
                LocalHolder holder(*owner_, false);
                LocalPosCorrector corrector;
                for (int i = 0; i < owner_->getRecordCount(); ++i) {
                    CMD_DATA record = owner_->getRecords()[i];
                    (owner_.get()->*owner_->methodTable(record.commandId()))(record, holder, corrector, nullptr);
                }
                result = holder.getReg(kDialogTestRegister);
            },
            player, "the script");
        return result;
    }
    void define() {
        runScript([&] {
            ASSERT_TRUE(waitRunning());
            escapeKey();
        });
    }
    // The dialog asked on a scenario thread while the player plays; its
    // answer, or kDialogTestThrows when a quit passed out of it.
    int ask(const std::function<int(PelorinSystem&)>& dialog, const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                try {
                    result = dialog(*owner_);
                } catch (const ExitScenarioException&) {
                    result = kDialogTestThrows;
                }
            },
            player, "the dialog");
        return result;
    }
    // Nothing of a dialog is left: its layers, its items, the input it
    // disabled.
    void expectNothingLeft() {
        EXPECT_FALSE(layerInUse(background_));
        EXPECT_FALSE(layerInUse(select_));
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getSelectItemIds().getCount(), 0);
        EXPECT_EQ(viewport().getLayer(kDialogTestOwnLayer)->getInputDisableCount(), 0);
    }
    int selectItems() {
        FCLock hold(viewport().getViewportLock());
        return viewport().getSelectItemIds().getCount();
    }
    // A click on the middle of a 60 x 20 button at (x, y) of the view.
    void clickButton(int x, int y) { routeClick(x + 30, y + 10); }
    void clickDialogOne(int button) { clickButton(button == 0 ? 120 : 200, 90); }

    int background_ = -1;
    int select_ = -1;
    SystemServices::CommandRowsFiller previousRows_;
    SystemServices::UserDialog previousLoop_;
};

// USERDIALOG shows dialog 1: its select layer is the background, the only
// layer loaded, and it carries both buttons; the pressed button's value
// lands in the register.
TEST_F(PelorinSystemUserDialog, TheBackgroundCarriesTheButtons) {
    const int result = runScript([&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(background_));
        EXPECT_FALSE(layerInUse(select_));
        EXPECT_EQ(selectItems(), 2);
        clickDialogOne(1);
    });
    EXPECT_EQ(result, 12);
    expectNothingLeft();
    onScenario([&] { EXPECT_EQ(owner_->getDialogCount(), 3); });
}

// dialog with flags bit 0: button 0 is yes (6), another no (7); Esc
// cancels (-1) as it stands.
TEST_F(PelorinSystemUserDialog, FlagBitZeroAnswersYesOrNo) {
    define();
    struct Row {
        int button;
        pf::ULONG flags;
        int expected;
    };
    for (const Row& row : {Row{0, 1, 6}, Row{1, 1, 7}, Row{-1, 1, -1}, Row{1, 0, 12}}) {
        const int result = ask([&](PelorinSystem& s) { return s.dialog(1, PelorinSystem::kParamNotGiven,
                                                                       PelorinSystem::kParamNotGiven, row.flags); },
                               [&] {
                                   ASSERT_TRUE(waitRunning());
                                   if (row.button < 0)
                                       escapeKey();
                                   else
                                       clickDialogOne(row.button);
                               });
        EXPECT_EQ(result, row.expected) << row.button << " " << row.flags;
        expectNothingLeft();
    }
}

// userDialog's flag bit 0 takes Esc's cancel away (the dialog goes on to
// the button pressed after it); a quit still ends the dialog and takes it
// down.
TEST_F(PelorinSystemUserDialog, WithoutCancelEscIsIgnoredButAQuitEnds) {
    define();
    auto show = [](PelorinSystem& s) {
        return s.userDialog(*s.findDialog(1), PelorinSystem::kParamNotGiven, PelorinSystem::kParamNotGiven,
                            PelorinSystem::kDialogNoCancel, -1, 1);
    };
    EXPECT_EQ(ask(show,
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      escapeKey();
                      clickDialogOne(0);
                  }),
              11);
    expectNothingLeft();
    EXPECT_EQ(ask(show,
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      escapeKey();
                      {
                          FCLock hold(viewport().getViewportLock());
                          EXPECT_EQ(viewport().getLayer(kDialogTestOwnLayer)->getInputDisableCount(), 1);
                      }
                      manager_->requestQuit();
                  }),
              kDialogTestThrows);
    expectNothingLeft();
}

// A dialog with a timeout answers -2 once the time has passed (on the fake
// clock), whatever its flags.
TEST_F(PelorinSystemUserDialog, ATimeoutAnswersMinusTwo) {
    define();
    EXPECT_EQ(ask([](PelorinSystem& s) {
                      return s.userDialog(*s.findDialog(1), PelorinSystem::kParamNotGiven,
                                          PelorinSystem::kParamNotGiven, PelorinSystem::kDialogNoCancel, 500, 1);
                  },
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      pf::advanceFakeClock(600);
                  }),
              -2);
    expectNothingLeft();
}

// system_dialog's three answers follow the buttons the dialog has: on two
// buttons a cancel is no button's answer (never r2), on three the third
// button gives r2.
TEST_F(PelorinSystemUserDialog, SystemDialogMapsOnlyTheButtonsThereAre) {
    define();
    EXPECT_EQ(ask([](PelorinSystem& s) { return s.system_dialog(1, 10, 20, 30, 99); },
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      escapeKey();
                  }),
              99);
    EXPECT_EQ(ask([](PelorinSystem& s) { return s.system_dialog(3, 10, 20, 30, 99); },
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      EXPECT_EQ(selectItems(), 3);
                      clickButton(120, 120);
                  }),
              30);
    EXPECT_EQ(ask([](PelorinSystem& s) { return s.system_dialog(4, 10, 20, 30, 99); }, [] {}), 99);
    expectNothingLeft();
}

// Dialog 2's buttons stand on an empty select layer of their own; with
// system flag 2 the pointer is sent to the auto-select button's first
// look, without it the pointer stays.
TEST_F(PelorinSystemUserDialog, TheAutoSelectButtonTakesThePointerOnlyWithFlagTwo) {
    define();
    for (bool glide : {true, false}) {
        onScenario([&] { owner_->enableAutoMoveCursor(glide); });
        FCPoint start(5, 5);
        ASSERT_TRUE(viewport().setCursorPos(start));
        const int result = ask([](PelorinSystem& s) { return s.dialog(2, PelorinSystem::kParamNotGiven,
                                                                     PelorinSystem::kParamNotGiven, 0); },
                               [&] {
                                   ASSERT_TRUE(waitRunning());
                                   EXPECT_TRUE(layerInUse(select_));
                                   FCPoint at;
                                   ASSERT_TRUE(viewport().getCursorPos(&at));
                                   // The button's look: 180 / 6 right, 20 / 2 down from
                                   // (300 + 100, 200 + 0).
                                   EXPECT_EQ(at.x, glide ? 430 : 5);
                                   EXPECT_EQ(at.y, glide ? 210 : 5);
                                   clickButton(300, 200);
                               });
        EXPECT_EQ(result, 21) << glide;
        expectNothingLeft();
    }
}

}  // namespace
