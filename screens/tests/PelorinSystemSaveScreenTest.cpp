// The built-in save and load screens on a started system object: a layout
// of 2 pages x 3 slots over pictures made with ImageMagick, the player's
// clicks and keys posted to the main view, the overwrite question answered
// by the message box script and the memo's text input answered by the host
// window, with what the screen leaves behind: the slot files, the "udb"
// database, system register 5 and no layer of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FontProperty.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/PelorinSaveDataViewParam.h"
#include "screens/PelorinSelectView.h"
#include "screens/SelectItemContainer.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinDialogParam.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// The screen's layers: background, memo buttons, list, page picture, mark.
constexpr int kSaveTestBg = 170;
constexpr int kSaveTestMemo = 171;
constexpr int kSaveTestList = 172;
constexpr int kSaveTestPage = 173;
constexpr int kSaveTestMark = 174;
constexpr int kSaveTestLayers[] = {kSaveTestBg, kSaveTestMemo, kSaveTestList, kSaveTestPage, kSaveTestMark,
                                   PelorinSystem::kLayerDelayNotify};
// Slot buttons 120 x 30 from (20, 40) every 40 lines; memo buttons 20 x 20
// on the memo picture at (360, 0), from (10, 45) on it; page tabs 30 x 20
// from (20, 200) every 40 columns; the exit 40 x 20 at (300, 250).
constexpr int kSaveTestItemX = 20;
constexpr int kSaveTestItemY = 40;
constexpr int kSaveTestStep = 40;
constexpr int kSaveTestMemoX = 370;
constexpr int kSaveTestMemoY = 45;
constexpr int kSaveTestPageY = 200;
constexpr int kSaveTestMemoLimit = 12;
constexpr int kSaveTestThrows = -0x7FFF;

// The host window's answers to the text input (1114): how many came, what
// the last record held, the reply and the text it types.
struct SaveTestHost {
    int requests = 0;
    TextInputRecord seen;
    int reply = 0;
    std::string typed;
};
SaveTestHost* saveTestHost = nullptr;
pf::WNDPROC saveTestPrevious = nullptr;

pf::LRESULT saveTestHostProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kTextInput && saveTestHost != nullptr) {
        auto* record = reinterpret_cast<TextInputRecord*>(wParam);
        ++saveTestHost->requests;
        saveTestHost->seen.viewport = record->viewport;
        saveTestHost->seen.area = record->area;
        saveTestHost->seen.text = record->text;
        saveTestHost->seen.limit = record->limit;
        saveTestHost->seen.fontHeight = record->fontHeight;
        saveTestHost->seen.flags = record->flags;
        if (saveTestHost->reply == 1) record->text = saveTestHost->typed.c_str();
        return saveTestHost->reply;
    }
    return pf::CallWindowProcA(saveTestPrevious, window, message, wParam, lParam);
}

// The system object, its input wait optionally standing in for the
// player's.
class SaveTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using PelorinSystem::saveEngine;
    std::function<int(int, int)> onInput;
    // The waits the screen has entered.
    std::atomic<int> waits{0};

protected:
    int hitwaitInput(int timeout, int options) override {
        ++waits;
        return onInput ? onInput(timeout, options) : PelorinSystem::hitwaitInput(timeout, options);
    }
};

class PelorinSystemSaveScreen : public StartedSystemFixture<SaveTestPelorin> {
protected:
    PelorinSystemSaveScreen()
        : previousViewMaker_(SystemServices::installSaveDataViewMaker(&PelorinSaveDataViewParam::make)) {
        runInDrive("mkdir -p game/res/s && convert -size 400x300 xc:'#336699' PNG24:game/res/s/bg.png && "
                   "convert -size 40x200 xc:'#224466' PNG24:game/res/s/memo.png && "
                   "convert -size 10x10 xc:'#ffffff' PNG24:game/res/s/page.png && "
                   "convert -size 10x10 xc:'#ff0000' PNG24:game/res/s/mark.png && "
                   "convert -size 120x30 xc:'#aa2222' -size 120x30 xc:'#22aa22' -size 120x30 xc:'#2222aa' "
                   "+append PNG24:game/res/s/item.png && "
                   "convert -size 20x20 xc:'#aa2222' -size 20x20 xc:'#22aa22' -size 20x20 xc:'#2222aa' "
                   "+append PNG24:game/res/s/memob.png && "
                   "convert -size 30x20 xc:'#aa2222' -size 30x20 xc:'#22aa22' -size 30x20 xc:'#2222aa' "
                   "+append PNG24:game/res/s/pageb.png && "
                   "convert -size 40x20 xc:'#aa2222' -size 40x20 xc:'#22aa22' -size 40x20 xc:'#2222aa' "
                   "+append PNG24:game/res/s/exit.png");
        start(std::string(kbq_test::kSmallRunParam) + "N_USAVE=6\nN_ASAVE=3\n", [&] {
            owner_->sreg(PelorinSystem::kSregWindowShowTime, 0);
            owner_->sreg(PelorinSystem::kSregWindowHideTime, 0);
            owner_->sreg(PelorinSystem::kSregLastSaveSlot, -1);
            for (bool load : {false, true}) defineLayout(*owner_->saveDataView(load), 2);
        });
        saveTestHost = &input_;
        saveTestPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&saveTestHostProcedure)));
    }
    ~PelorinSystemSaveScreen() override {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC,
                              reinterpret_cast<pf::LONG_PTR>(saveTestPrevious));
        saveTestHost = nullptr;
        onScenario([&] { owner_.reset(); });
        SystemServices::installSaveDataViewMaker(previousViewMaker_);
    }

    static void defineLayout(SystemServices::SaveDataView& view, int pages) {
        auto& layout = static_cast<PelorinSaveDataViewParam&>(view);
        layout.create(pages, 3, kSaveTestBg, kSaveTestMemo, kSaveTestList, kSaveTestPage, kSaveTestMark);
        layout.setBg("res\\s\\bg.png", 0, 0);
        layout.setMemo("res\\s\\memo.png", 360, 0);
        layout.setPage("res\\s\\page.png", 380, 280);
        layout.setMark("res\\s\\mark.png", 5, 50);
        layout.setItemArea(150, 40, 200, 120);
        layout.setMemoArea(kSaveTestMemoLimit, 60, 0, 100, 30, 0, kSaveTestStep);
        layout.setSIItem("res\\s\\item.png", kSaveTestItemX, kSaveTestItemY, 0, kSaveTestStep);
        layout.setSIMemo("res\\s\\memob.png", 10, kSaveTestMemoY, 0, kSaveTestStep);
        layout.setSIPage("res\\s\\pageb.png", kSaveTestItemX, kSaveTestPageY, kSaveTestStep, 0);
        layout.setSIExit("res\\s\\exit.png", 300, 250);
    }

    PelorinSaveDataControl& slots() { return owner_->saveDataControl(); }
    // The layer's place when it is shown; (-1, -1) otherwise.
    std::pair<int, int> shownAt(int layer) {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(layer) || !viewport().getLayer(layer)->isVisible()) return {-1, -1};
        FCRect rect;
        viewport().getLayer(layer)->getRects(nullptr, &rect);
        return {rect.getLeft(), rect.getTop()};
    }
    bool anyScreenLayer() {
        for (int layer : kSaveTestLayers)
            if (layerInUse(layer)) return true;
        return false;
    }
    // A file of the save folder, whole.
    std::string saveFile(const char* name) {
        std::string folder = slots().getBaseFolder().getText();
        folder = folder.substr(3);  // "U:\"
        for (char& c : folder)
            if (c == '\\') c = '/';
        return drive_.readFile(folder + name);
    }

    void click(int x, int y) {
        sendInput();
        routeClick(x, y);
    }
    void clickSlot(int i) { click(kSaveTestItemX + 60, kSaveTestItemY + i * kSaveTestStep + 15); }
    void clickMemo(int i) { click(kSaveTestMemoX + 10, kSaveTestMemoY + i * kSaveTestStep + 10); }
    void clickPage(int p) { click(kSaveTestItemX + p * kSaveTestStep + 15, kSaveTestPageY + 10); }
    void escape() { endWithKey(27); }

    // The save (or load) screen run on a scenario thread while this thread
    // serves the windows and plays the player; the screen's result, or
    // kSaveTestThrows when an exception passed out of it.
    int open(bool load, const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                try {
                    result = load ? owner_->load(PelorinSystem::kParamNotGiven, PelorinSystem::kParamNotGiven, 0)
                                  : owner_->save(PelorinSystem::kParamNotGiven, PelorinSystem::kParamNotGiven, 0);
                } catch (const ExitException&) {
                    result = kSaveTestThrows;
                } catch (const ExitScenarioException&) {
                    result = kSaveTestThrows;
                }
            },
            player, "the screen");
        return result;
    }

    SaveTestHost input_;
    SystemServices::SaveDataViewMaker previousViewMaker_;
};

// An empty slot saves at once what a direct save of the same state writes,
// with the block title as its memo; the screen marks it in register 5 and
// leaves no layer and no wait notice behind.
TEST_F(PelorinSystemSaveScreen, AnEmptySlotSavesTheGameWithTheBlockTitle) {
    onScenario([&] {
        owner_->treg(PelorinSystem::kTregBlockTitle, "chapter one");
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 5, "direct"));
    });
    const int result = open(false, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerDelayNotify));
        EXPECT_EQ(shownAt(kSaveTestMark), std::make_pair(-1, -1));
        clickSlot(1);
        ASSERT_TRUE(stillWaiting());
        // The mark beside slot 1: its own place one step down.
        EXPECT_EQ(shownAt(kSaveTestMark), std::make_pair(5, 50 + kSaveTestStep));
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    EXPECT_EQ(saveFile("u1"), saveFile("u5"));
    onScenario([&] {
        EXPECT_TRUE(slots().isUsed(PelorinSaveDataControl::kUser, 1));
        EXPECT_STREQ(slots().memo(PelorinSaveDataControl::kUser, 1).getText(), "chapter one");
        EXPECT_EQ(owner_->sreg(PelorinSystem::kSregLastSaveSlot), 1);
        EXPECT_EQ(owner_->getDelayNotifyCount(), 0);
    });
    EXPECT_FALSE(anyScreenLayer());
}

// A used slot asks script dialog 3 first: without the dialog the answer
// is no; its "no" button leaves the file and the database as they were and
// the screen open; its "yes" button then overwrites the slot.
TEST_F(PelorinSystemSaveScreen, AUsedSlotIsOverwrittenOnlyAfterYes) {
    // Dialog 3 on layer 150 at (400, 300), "yes" (1) and "no" (2) on it at
    // (10, 10) and (10, 50), 120 x 30 each.
    constexpr int kDialogLayer = 150;
    onScenario([&] {
        owner_->treg(PelorinSystem::kTregBlockTitle, "later");
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "first"));
    });
    const std::string file = saveFile("u0");
    const std::string database = saveFile("udb");
    auto answerDialog = [&](int y) {
        ASSERT_TRUE(host::test::serveUntil([&] {
            return layerInUse(kDialogLayer) && viewport().acceptingInput().load() && manager_->isInputArmed();
        }));
        routeClick(470, 300 + y + 15);
    };
    open(false, [&] {
        ASSERT_TRUE(waitRunning());
        clickSlot(0);
        ASSERT_TRUE(stillWaiting());
        escape();
    });
    EXPECT_EQ(saveFile("u0"), file) << "no dialog 3: no";
    onScenario([&] {
        PelorinDialogParam question;
        question.create(PelorinSystem::kDialogOverwrite, 2, -1, -1);
        question.setBg(kDialogLayer, 400, 300, "res\\s\\bg.png");
        question.setSelect(kDialogLayer, 0, 0, 0, 0);
        question.setSelectItem(0, 1, 10, 10, "res\\s\\item.png");
        question.setSelectItem(1, 2, 10, 50, "res\\s\\item.png");
        ASSERT_TRUE(owner_->addDialog(question));
    });
    open(false, [&] {
        ASSERT_TRUE(waitRunning());
        clickSlot(0);
        answerDialog(50);
        ASSERT_TRUE(stillWaiting());
        EXPECT_FALSE(layerInUse(kDialogLayer));
        EXPECT_EQ(saveFile("u0"), file);
        EXPECT_EQ(saveFile("udb"), database);
        clickSlot(0);
        answerDialog(10);
        ASSERT_TRUE(stillWaiting());
        escape();
    });
    onScenario([&] { EXPECT_STREQ(slots().memo(PelorinSaveDataControl::kUser, 0).getText(), "later"); });
    EXPECT_NE(saveFile("udb"), database);
}

// The load screen's last page holds the automatic saves: its slot i loads
// automatic save i and ends the screen as a load; an empty slot only says
// so and keeps the screen.
TEST_F(PelorinSystemSaveScreen, TheLastLoadPageLoadsAutomaticSaves) {
    constexpr int kWatched = 30;
    onScenario([&] {
        owner_->reg(kWatched, 77);
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kAuto, 1, "auto"));
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 1, "user"));
        owner_->reg(kWatched, 5);
    });
    platform::testing::DebugCapture debug;
    const int result = open(true, [&] {
        ASSERT_TRUE(waitRunning());
        clickPage(1);
        ASSERT_TRUE(stillWaiting());
        clickSlot(0);
        ASSERT_TRUE(stillWaiting());
        clickSlot(1);
    });
    EXPECT_EQ(result, PelorinSystem::kActionLoaded);
    const std::vector<std::string> lines = debug.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "no save.\n"), 1);
    onScenario([&] {
        EXPECT_EQ(owner_->reg(kWatched), 77);
        EXPECT_TRUE(owner_->isLoadRequest());
        EXPECT_EQ(owner_->sreg(PelorinSystem::kSregLastSaveSlot), 4);
    });
    EXPECT_FALSE(anyScreenLayer());
}

// A memo is edited only for a used slot, through the host window's text
// input over the slot's memo area; only the reply 1 stores the text.
TEST_F(PelorinSystemSaveScreen, AMemoChangesOnlyOnAConfirmedInput) {
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 1, "old memo")); });
    // The screen goes round its wait for the pointer's records too: a
    // memo click has been taken once the host window was asked, and only
    // then may the reply change.
    const auto asked = [&](int requests) {
        return host::test::serveUntil([&] { return finished_.load() || input_.requests >= requests; }) &&
               waitRunning();
    };
    open(false, [&] {
        ASSERT_TRUE(waitRunning());
        clickMemo(0);
        ASSERT_TRUE(stillWaiting());
        input_.reply = 0;
        input_.typed = "ignored";
        clickMemo(1);
        ASSERT_TRUE(asked(1));
        EXPECT_EQ(input_.requests, 1) << "an unused slot's memo asked for nothing";
        input_.reply = 1;
        input_.typed = "new memo";
        clickMemo(1);
        ASSERT_TRUE(asked(2));
        escape();
    });
    EXPECT_EQ(input_.requests, 2);
    EXPECT_STREQ(input_.seen.text.getText(), "old memo");
    EXPECT_EQ(input_.seen.limit, 2 * kSaveTestMemoLimit);
    EXPECT_EQ(input_.seen.fontHeight, 14);
    EXPECT_EQ(input_.seen.viewport, &viewport());
    // Slot 1's memo area: (60, 0, 100 x 30) one step down the list layer
    // at (150, 40).
    EXPECT_EQ(input_.seen.area, FCRect(210, 80, 310, 110));
    onScenario([&] { EXPECT_STREQ(slots().memo(PelorinSaveDataControl::kUser, 1).getText(), "new memo"); });
}

// The gates and an undefined layout open nothing.
TEST_F(PelorinSystemSaveScreen, LocksAndAnUndefinedLayoutOpenNothing) {
    onScenario([&] {
        owner_->setInvalidSave(true);
        EXPECT_EQ(owner_->save(0, 0, 0), PelorinSystem::kActionNothing);
        owner_->setInvalidSave(false);
        owner_->setInvalidLoad(true);
        EXPECT_EQ(owner_->load(0, 0, 0), PelorinSystem::kActionNothing);
        owner_->setInvalidLoad(false);
        defineLayout(*owner_->saveDataView(false), 0);
        EXPECT_EQ(owner_->save(0, 0, 0), -1);
    });
    EXPECT_FALSE(anyScreenLayer());
}

// Show mode 2 with the background's animation (four frames of one colour
// each, the last the background picture's, built by the delta writer): the
// background layer shows the frames in order, each for the file's wait on
// the fake clock, while the memo layer waits at level 0; the screen opens on the
// background picture with the memo layer over it.
TEST_F(PelorinSystemSaveScreen, TheOpeningAnimationPlaysThenTheButtonsFollow) {
    // The file's frame wait, four ticks of the render loop.
    constexpr pf::DWORD kFrameWait = 200;
    const std::vector<pf::COLORREF> frames = delta_ticks::frameColours(4, 0x996633);
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, false, 400, 300, "U:\\game\\res\\s\\bg.dlt",
        [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); },
        kFrameWait))
        << "the writer built the background's animation";
    onScenario([&] { owner_->sreg(owner_->sreg(UxAdvSystem::kRegLocalBase) + 1, 2); });
    std::atomic<bool> asked{false};
    owner_->onInput = [&](int, int) {
        asked = true;
        return FCLayerViewport::kResultKey | 27;
    };

    delta_ticks::gWatch = {kSaveTestBg, kSaveTestMemo};
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), owner_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            EXPECT_EQ(open(false, [&] {
                          EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); })) << "Esc closes it";
                      }),
                      PelorinSystem::kActionNothing);
        });
    EXPECT_TRUE(asked.load());
    EXPECT_EQ(delta_ticks::framesShown(ticks, frames), (std::vector<int>{1, 2, 3, 4})) << "every frame, in order";
    EXPECT_TRUE(delta_ticks::framesPacedBy(ticks, frames, kFrameWait)) << "each frame for the file's wait";
    int withMemo = 0;
    for (const delta_ticks::Tick& t : ticks) {
        const int frame = delta_ticks::frameOf(t, frames);
        if (frame != 0 && frame < 4) {
            EXPECT_LE(t.level, 0) << "the memo waits for the animation (frame " << frame << ")";
        }
        if (t.level <= 0) continue;
        ++withMemo;
        EXPECT_EQ(t.pixel, frames.back()) << "the memo stands over the background picture";
    }
    EXPECT_GT(withMemo, 0) << "the memo layer came";
    EXPECT_FALSE(anyScreenLayer());
}

// A quit while the screen waits takes the screen down and passes on.
TEST_F(PelorinSystemSaveScreen, AQuitFreesEveryLayerAndPassesOn) {
    std::atomic<bool> shown{false};
    owner_->onInput = [&](int, int) -> int {
        shown = layerInUse(kSaveTestBg) && layerInUse(kSaveTestList) && layerInUse(kSaveTestMark);
        throw ExitException();
    };
    EXPECT_EQ(open(false, [] {}), kSaveTestThrows);
    EXPECT_TRUE(shown.load());
    EXPECT_FALSE(anyScreenLayer());
    onScenario([&] { EXPECT_EQ(owner_->getDelayNotifyCount(), 0); });
}

// The wait notice nests: the picture's layer stands from the first enter
// to the last leave, and a forced leave ends every level.
TEST_F(PelorinSystemSaveScreen, TheWaitNoticeNests) {
    runInDrive("mkdir -p game/res/g/gn && convert -size 64x40 xc:'#ffffff' PNG24:game/res/g/gn/wait.gyu");
    onScenario([&] {
        owner_->enterDelayNotify(PelorinSystem::kLayerDelayNotify, 500);
        owner_->enterDelayNotify(PelorinSystem::kLayerDelayNotify, 500);
        EXPECT_EQ(owner_->getDelayNotifyCount(), 2);
        owner_->leaveDelayNotify(false);
        EXPECT_TRUE(layerInUse(PelorinSystem::kLayerDelayNotify));
        owner_->leaveDelayNotify(false);
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerDelayNotify));
        owner_->leaveDelayNotify(false);
        EXPECT_EQ(owner_->getDelayNotifyCount(), 0);
        owner_->enterDelayNotify(PelorinSystem::kLayerDelayNotify, 500);
        owner_->enterDelayNotify(PelorinSystem::kLayerDelayNotify, 500);
        owner_->leaveDelayNotify(true);
        EXPECT_EQ(owner_->getDelayNotifyCount(), 0);
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerDelayNotify));
    });
}

}  // namespace

// With the screen's layout file the data-driven screen runs instead: its
// view's layers are shown while it waits, Escape leaves with nothing to
// do, and the layers are released; the built-in layout is not used.
TEST_F(PelorinSystemSaveScreen, ALayoutFileRunsTheDataDrivenScreen) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    drive_.writeFile("game/res/c/save.layout.zpw",
                     "layers=5\nlayer.5.create=2,0,0,100,100,0,336699,16,-2,0x20000000,0\n");
    const int result = open(false, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_TRUE(layerInUse(5));
        EXPECT_FALSE(layerInUse(kSaveTestBg));
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    EXPECT_FALSE(layerInUse(5));
    EXPECT_FALSE(anyScreenLayer());
    SystemServices::installSelectViewMaker(previous);
}

// The slot action of the load layout below: the user save of the clicked
// slot prepared, reported as a load.
int loadClickedSlot(PelorinSystem& system, PelorinActionParams* params) {
    return system.loadSlot(PelorinSaveDataControl::kUser, params->p0 - 10) ? PelorinSystem::kActionLoaded
                                                                          : PelorinSystem::kActionNothing2;
}
SystemServices::ActionRow loadLayoutRows(int id) { return id == 55 ? &loadClickedSlot : nullptr; }

// A slot of a load layout whose action loads its save ends the screen as a
// load, so that whoever opened it (a key in a message wait) carries the
// load out; Escape ends it with nothing to load.
TEST_F(PelorinSystemSaveScreen, ALoadLayoutsSlotEndsTheScreenAsALoad) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    const SystemServices::ActionRows previousRows = SystemServices::installActionRows(&loadLayoutRows);
    drive_.writeFile("game/res/c/load.layout.zpw",
                     "layers=6\n"
                     "layer.6.create=2,0,0,400,300,0,336699,16,-2,0x20000000,0\n"
                     "layer.6.items=10\n"
                     "layer.6.item.10.create=0,*,,10,20,40,res\\s\\item.png,-2,0,1,0,-1,-2,\n"
                     "layer.6.item.10.action=55,10,-1,0,0,NULL\n"
                     "preset=load\npages=1\npage.0=0,1\nsave.usave=0,5\nsave.items=10,10\n"
                     "lid.select=6\n");
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "slot zero")); });
    EXPECT_EQ(open(true, [&] {
                  ASSERT_TRUE(waitRunning());
                  escape();
              }),
              PelorinSystem::kActionNothing);
    onScenario([&] { EXPECT_FALSE(owner_->isLoadRequest()); });
    EXPECT_EQ(open(true, [&] {
                  ASSERT_TRUE(waitRunning());
                  click(80, 55);
              }),
              PelorinSystem::kActionLoaded);
    onScenario([&] { EXPECT_TRUE(owner_->isLoadRequest()); });
    EXPECT_FALSE(layerInUse(6));
    SystemServices::installActionRows(previousRows);
    SystemServices::installSelectViewMaker(previous);
}

// A save layout of two pages of three slots: the screen opens on the page
// of system register 5's save, its tab shown as chosen, the mark beside
// that save, each slot's information printed into its own clip (the used
// slot's memo, the empty slots' "No." text), and register 5 kept at the
// end with every layer of the view released.
TEST_F(PelorinSystemSaveScreen, ADataDrivenSaveViewListsThePageOfTheLastSave) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    runInDrive("convert -size 30x20 xc:'#aa2222' -size 30x20 xc:'#22aa22' -size 30x20 xc:'#2222aa' "
               "+append PNG24:game/res/s/tab.png");
    drive_.writeFile("game/res/c/save.layout.zpw",
                     "layers=6,7,8\n"
                     "layer.6.create=2,0,0,400,300,0,336699,16,-2,0x20000000,0\n"
                     "layer.6.items=40,41\n"
                     "layer.6.item.40.create=0,*,,40,20,200,res\\s\\tab.png,-2,0,1,0,-1,-2,\n"
                     "layer.6.item.40.action=-1\n"
                     "layer.6.item.41.create=0,*,,41,60,200,res\\s\\tab.png,-2,0,1,0,-1,-2,\n"
                     "layer.6.item.41.action=-1\n"
                     "layer.7.create=2,100,0,200,150,0,000000,16,-2,0,0\n"
                     "layer.8.create=1,0,0,res\\s\\mark.png,16\n"
                     "preset=save\npages=2\npage.0=0,3\npage.1=3,3\n"
                     "save.usave=0,5\nsave.items=10,15\nsave.pageItems=40,41\n"
                     "mark.target=10-12\nmark.11=50,60\n"
                     "lid.select=6\nlid.info=7\nlid.mark=8\n"
                     "info.create=1\ninfo.format=%memo%\ninfo.unusedMemo=No.%ID2%,A,Q\n"
                     "info.clip=0,0,200,150\ninfo.fontSize=12\ninfo.fontColor=0xffffff,0\n"
                     "info.clip.target=10-12\ninfo.clip.10=0,0,200,20\ninfo.clip.11=0,50,200,20\n"
                     "info.clip.12=0,100,200,20\n");
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(0, 4, "memo four"));
        owner_->sreg(PelorinSystem::kSregLastSaveSlot, 4);
    });
    // The pixels of a slot's clip on the information layer (its text on
    // the cleared 0).
    const auto rowPixels = [&](int top) {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface& info = viewport().getLayer(7)->getSurface();
        std::vector<pf::DWORD> pixels;
        for (int y = top; y < top + 20; ++y)
            for (int x = 0; x < 200; ++x) pixels.push_back(info.getPixel(x, y));
        return pixels;
    };
    const auto rowInked = [&](int top) {
        const std::vector<pf::DWORD> pixels = rowPixels(top);
        return std::any_of(pixels.begin(), pixels.end(), [](pf::DWORD p) { return p != 0; });
    };
    const int result = open(false, [&] {
        ASSERT_TRUE(waitRunning());
        {
            FCLock hold(viewport().getViewportLock());
            FCLayerSurface* tabs = viewport().getLayer(6);
            ASSERT_NE(tabs->getSelectItem(40), nullptr);
            ASSERT_NE(tabs->getSelectItem(41), nullptr);
            EXPECT_TRUE(tabs->getSelectItem(40)->isEnabled());
            EXPECT_FALSE(tabs->getSelectItem(41)->isEnabled());
        }
        EXPECT_EQ(shownAt(8), std::make_pair(50, 60));
        // Slot 3 empty, 4 the save, 5 empty: each clip cleared and its text
        // printed ("No.03", the memo, "No.05").
        EXPECT_TRUE(rowInked(0));
        EXPECT_TRUE(rowInked(50));
        EXPECT_TRUE(rowInked(100));
        EXPECT_NE(rowPixels(0), rowPixels(50));
        EXPECT_NE(rowPixels(0), rowPixels(100));
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    onScenario([&] { EXPECT_EQ(owner_->sreg(PelorinSystem::kSregLastSaveSlot), 4); });
    for (int layer : {6, 7, 8}) EXPECT_FALSE(layerInUse(layer)) << layer;
    SystemServices::installSelectViewMaker(previous);
}

// The empty slot's number: two digits keep the last two, three pad.
TEST(PelorinSaveViewText, SlotNumbersInTheEmptySlotsText) {
    const struct {
        const char* text;
        int number;
        const char* want;
    } cases[] = {{"No.%ID2%", 0, "No.00"}, {"No.%ID2%", 123, "No.23"}, {"No.%IDX%", 123, "No.123"},
                 {"%ID3%-%IDX%", 7, "007-007"}, {"No.%IDX%", 1234, "No.234"}};
    for (const auto& c : cases) {
        FCString text(c.text);
        PelorinSystem::replaceIdx2saveId(text, c.number);
        EXPECT_STREQ(text.getText(), c.want) << c.text << " " << c.number;
    }
}

// A save layout that shows a slot's thumbnail while the pointer rests on
// the slot: moving onto slot 0 shows its save's picture on the thumbnail
// layer, onto slot 1 the same place shows slot 1's, onto slot 2 (no
// picture) it is taken away; the screen waits on all along.
TEST_F(PelorinSystemSaveScreen, AHoveredSlotShowsItsThumbnail) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    std::string layout =
        "layers=6,9\n"
        "layer.6.create=2,0,0,400,300,0,336699,16,-2,0x20000000,0\n"
        "layer.6.items=10,11,12\n"
        "layer.9.create=2,420,40,200,160,0,000000,16,-2,0,0\n"
        "preset=save\npages=1\npage.0=0,3\nsave.usave=0,5\nsave.items=10,12\nlid.select=6\n"
        "tn.create=0,160,120\ntn.layer=9\ntn.folder=thumbs\\\ntn.file=t%id%.png\ntn.target=10,11,12\n";
    for (int slot = 0; slot < 3; ++slot) {
        const std::string id = std::to_string(10 + slot);
        layout += "layer.6.item." + id + ".create=0,*,," + id + "," + std::to_string(kSaveTestItemX) + "," +
                  std::to_string(kSaveTestItemY + slot * kSaveTestStep) + ",res\\s\\item.png,-2,0,1,0,-1,-2,\n" +
                  "layer.6.item." + id + ".action=52," + id + ",0,0,0,NULL\n" + "tn." + id +
                  ".settings=3,20,20,0,0\n";
    }
    const std::string thumbs = useSaveLayout(layout) + "thumbs/";
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "zero"));
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 1, "one"));
    });
    runInDrive("mkdir -p '" + thumbs + "' && convert -size 160x120 xc:'#c83214' PNG24:'" + thumbs +
               "tU00000.png' && convert -size 160x120 xc:'#1e8cc8' PNG24:'" + thumbs + "tU00001.png'");
    // The colour of the thumbnail's overlay on layer 9 (0x00BBGGRR); -1
    // without a shown one.
    const auto thumbnail = [&]() -> long {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(9)) return -1;
        const FCOverlaySurface* overlay = viewport().getLayer(9)->getOverlays().findOverlay(3);
        if (overlay == nullptr || !overlay->isShown() || overlay->picture24() == nullptr) return -1;
        return static_cast<long>(overlay->picture24()->getPixel(80, 60) & 0xFFFFFF);
    };
    const auto hover = [&](int slot, long colour) {
        const unsigned seen = armings();
        routeMove(kSaveTestItemX + 60, kSaveTestItemY + slot * kSaveTestStep + 15);
        EXPECT_TRUE(host::test::serveUntil([&] { return finished_.load() || thumbnail() == colour; }))
            << "slot " << slot;
        ASSERT_TRUE(stillWaiting(seen)) << "slot " << slot;
    };
    const int result = open(false, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(thumbnail(), -1) << "no slot hovered yet";
        hover(0, 0x1432C8);
        hover(1, 0xC88C1E);
        hover(2, -1);
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    EXPECT_FALSE(layerInUse(9));
    SystemServices::installSelectViewMaker(previous);
}

// Three columns: a used slot prints its number, memo and date, each in its
// own clip; an empty slot only its number, the memo and date clips cleared.
TEST_F(PelorinSystemSaveScreen, ThreeColumnsLeaveAnEmptySlotsMemoAndDateClear) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    drive_.writeFile("game/res/c/load.layout.zpw",
                     "layers=6,7\n"
                     "layer.6.create=2,0,0,400,300,0,336699,16,-2,0x20000000,0\n"
                     "layer.7.create=2,100,0,240,150,0,000000,16,-2,0,0\n"
                     "preset=load\npages=1\npage.0=0,2\nsave.usave=0,5\nsave.items=10,15\n"
                     "lid.select=6\nlid.info=7\n"
                     "info.type=1\ninfo.create=1\ninfo.format.memo=%memo%x\ninfo.unusedMemo=No.%ID2%,A,Q\n"
                     // The column clips are laid out for lines 20 pixels apart.
                     "info.clip=0,0,240,150\ninfo.fontColor=0xffffff,0\ninfo.lineHeight=20\n"
                     "info.clip.id=0,0,60,20,12,400,-1\ninfo.clip.memo=70,0,60,20,12,400,-1\n"
                     "info.clip.date=140,0,90,20,12,400,-1\n"
                     "info.clip.target=10-11\ninfo.clip.10=0,0,240,20\ninfo.clip.11=0,50,240,20\n");
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(0, 1, "memo")); });
    // Whether any pixel of the information layer's block is not 0.
    const auto inked = [&](int left, int top, int width) {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface& info = viewport().getLayer(7)->getSurface();
        for (int y = top; y < top + 20; ++y)
            for (int x = left; x < left + width; ++x)
                if (info.getPixel(x, y) != 0) return true;
        return false;
    };
    const int result = open(true, [&] {
        ASSERT_TRUE(waitRunning());
        // Slot 0 is empty, slot 1 holds the save.
        EXPECT_TRUE(inked(0, 0, 60));
        EXPECT_FALSE(inked(70, 0, 60));
        EXPECT_FALSE(inked(140, 0, 90));
        EXPECT_TRUE(inked(0, 50, 60));
        EXPECT_TRUE(inked(70, 50, 60));
        EXPECT_TRUE(inked(140, 50, 90));
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    SystemServices::installSelectViewMaker(previous);
}

// A save's date too wide for its column clip wraps onto a line the clip
// cannot hold: the rest is left out and the screen reaches its own input
// wait, with no click wait of the list on the way.
TEST_F(PelorinSystemSaveScreen, ADateWrappingInItsColumnClipWaitsForNoClick) {
    const SystemServices::SelectViewMaker previous = SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    drive_.writeFile("game/res/c/save.layout.zpw",
                     "layers=6,7\n"
                     "layer.6.create=2,0,0,400,300,0,336699,16,-2,0x20000000,0\n"
                     "layer.7.create=2,100,0,240,150,0,000000,16,-2,0,0\n"
                     "preset=save\npages=1\npage.0=0,2\nsave.usave=0,5\nsave.items=10,15\n"
                     "lid.select=6\nlid.info=7\n"
                     "info.type=1\ninfo.create=1\ninfo.format.memo=%memo%\ninfo.unusedMemo=No.%ID2%,A,Q\n"
                     "info.clip=0,0,240,150\ninfo.fontColor=0xffffff,0\ninfo.lineHeight=20\n"
                     // The date's clip is 30 lines high: a second line of 20
                     // does not fit below the first.
                     "info.clip.id=0,0,60,30,12,400,-1\ninfo.clip.memo=70,0,60,30,12,400,-1\n"
                     "info.clip.date=140,0,40,30,12,400,-1\n"
                     "info.clip.target=10-11\ninfo.clip.10=0,0,240,30\ninfo.clip.11=0,50,240,30\n");
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(0, 1, "memo")); });
    // Waiting for a click, the list would take the Escape key, and the
    // screen would not end.
    const int result = open(false, [&] {
        ASSERT_TRUE(waitRunning());
        escape();
    });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    SystemServices::installSelectViewMaker(previous);
}

// The built-in list: a used slot's text that wraps past the list's last
// row ends there without a click wait; a page whose slots end before its
// rows do clears the rows left (page 1 of 4 slots lists slots 4 and 5 of
// 6).
TEST_F(PelorinSystemSaveScreen, TheBuiltInListNeitherWaitsNorKeepsOldRows) {
    onScenario([&] {
        auto& layout = static_cast<PelorinSaveDataViewParam&>(*owner_->saveDataView(false));
        layout.create(2, 4, kSaveTestBg, kSaveTestMemo, kSaveTestList, kSaveTestPage, kSaveTestMark);
        layout.setItemArea(150, 40, 200, 4 * kSaveTestStep);
        layout.setSIPage("res\\s\\pageb.png", kSaveTestItemX, kSaveTestPageY, kSaveTestStep, 0);
        FontProperty font;
        font.textColour = 0xFFFFFF;
        layout.setFont(font);
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 3,
                                       "a memo long enough to wrap more than once across the list's width"));
    });
    // Whether row i of the list layer holds any pixel but the cleared 0.
    const auto rowInked = [&](int row) {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface& list = viewport().getLayer(kSaveTestList)->getSurface();
        for (int y = row * kSaveTestStep; y < (row + 1) * kSaveTestStep; ++y)
            for (int x = 0; x < list.width(); ++x)
                if (list.getPixel(x, y) != 0) return true;
        return false;
    };
    open(false, [&] {
        sendInput();
        ASSERT_TRUE(stillWaiting()) << "the screen's own wait";
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(rowInked(row)) << row;
        clickPage(1);
        ASSERT_TRUE(stillWaiting());
        EXPECT_TRUE(rowInked(0));
        EXPECT_TRUE(rowInked(1));
        EXPECT_FALSE(rowInked(2));
        EXPECT_FALSE(rowInked(3));
        escape();
    });
}

// The target mark: beside the last save as the screen opens, hidden on
// another page and back at once on the save's page; a save on another slot
// of the shown page takes it there. (Its 150 ms glide is cut short here:
// the scheduler's render thread does not run.)
TEST_F(PelorinSystemSaveScreen, TheMarkFollowsTheLastSaveAndHidesOffItsPage) {
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "first"));
        owner_->sreg(PelorinSystem::kSregLastSaveSlot, 0);
    });
    const std::pair<int, int> slot0(5, 50);
    const std::pair<int, int> slot1(5, 50 + kSaveTestStep);
    open(false, [&] {
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(shownAt(kSaveTestMark), slot0);
        clickPage(1);
        ASSERT_TRUE(stillWaiting());
        EXPECT_EQ(shownAt(kSaveTestMark), std::make_pair(-1, -1));
        clickPage(0);
        ASSERT_TRUE(stillWaiting());
        EXPECT_EQ(shownAt(kSaveTestMark), slot0);
        clickSlot(1);
        ASSERT_TRUE(stillWaiting());
        EXPECT_EQ(shownAt(kSaveTestMark), slot1);
        escape();
    });
    onScenario([&] { EXPECT_EQ(owner_->sreg(PelorinSystem::kSregLastSaveSlot), 1); });
}

// The automatic saves' pages: the save screen's page one past its last
// (2 of 2 pages) and the load screen's last page (1) list automatic slots,
// any other page the user slots from page x 3; the slot-used flags say
// which rows hold a save.
TEST_F(PelorinSystemSaveScreen, TheAutomaticSavesHaveTheirOwnPage) {
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kAuto, 1, "auto"));
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 5, "user"));
        const auto used = [&] {
            std::string rows;
            for (int i = 0; i < 3; ++i) rows += owner_->isSaveSlotUsed(i) ? '1' : '0';
            return rows;
        };
        FCPrintArea area;
        const struct {
            bool load;
            int page;
            const char* rows;
        } cases[] = {{false, 2, "010"}, {false, 1, "001"}, {false, 0, "000"}, {true, 1, "010"}, {true, 0, "000"}};
        for (const auto& c : cases) {
            if (c.load)
                owner_->createLoadList(c.page, kSaveTestList, area);
            else
                owner_->createSaveList(c.page, kSaveTestList, area);
            EXPECT_EQ(used(), c.rows) << (c.load ? "load page " : "save page ") << c.page;
        }
    });
}
