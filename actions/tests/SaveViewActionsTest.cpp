// The save view actions on a started system object: a data-driven save
// view of two pages of three slots (items 10 to 12, memo buttons 20 to 22,
// one layer of its own on each page), script dialogs answered from a
// table, the host window answering the memo's text input (1114) and the
// system sounds asked for in order: saving into an empty and a used slot,
// the memo cut on a character boundary, a page shown, and the page slide
// sampled on the fake clock, also as the item group's page turn.
#include "actions/SaveViewActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actions/ActionsStartup.h"
#include "actions/tests/SystemActionsFixture.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Window.h"
#include "screens/PelorinSelectView.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kViewId = 9;
// The items' layer and the pages' own layers, at (30, 40) each.
constexpr int kItemLayer = 5;
constexpr int kPage0Layer = 6;
constexpr int kPage1Layer = 7;
constexpr int kPageX = 30;
constexpr int kPageY = 40;
constexpr int kScreenWidth = 800;
// The memo edit's limit in characters.
constexpr int kMemoChars = 10;
constexpr char kSaveViewPython[] = "$( [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3 )";

std::string item(int id, int x, int y) {
    const std::string n = std::to_string(id);
    return "layer.5.item." + n + ".action=-1\nlayer.5.item." + n + ".create=0,*,," + n + "," + std::to_string(x) +
           "," + std::to_string(y) + ",res\\c\\b.png,-2,0,1,0,-1,-2,\n";
}

std::string layout(int pages) {
    std::string text =
        "layers=5,6,7\nlayer.5.create=2,0,0,400,300,0,000000,16,-2,0,0\nlayer.5.items=10,11,12,20,21,22\n"
        "layer.6.create=2,30,40,100,50,0,224466,16,-2,0,0\nlayer.7.create=2,30,40,100,50,0,664422,16,-2,0,0\n"
        "preset=save\nsave.usave=0,99\nsave.items=10,12\nsave.memoItems=20,22\n"
        "info.create=0\nmemo.edit.target=20-22\nmemo.edit.20=10,5,200,150,20\nmemo.edit.21=10,5,220,150,20\n"
        "memo.edit.22=10,5,240,150,20\ntn.create=1,64,48\n";
    text += "pages=" + std::to_string(pages) + "\npage.0=0,3\npage.0.layers=6\n";
    if (pages > 1) text += "page.1=3,3\npage.1.layers=7\n";
    for (int i = 0; i < 3; ++i) text += item(10 + i, i * 50, 0) + item(20 + i, i * 50, 30);
    return text;
}

// The host window's answer to the memo's text input.
struct MemoHost {
    int requests = 0;
    int limit = 0;
    std::string shown;
    int reply = 0;
    std::string typed;
};
MemoHost* memoHost = nullptr;
pf::WNDPROC memoHostPrevious = nullptr;
pf::LRESULT memoHostProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kTextInput && memoHost != nullptr) {
        auto* record = reinterpret_cast<TextInputRecord*>(wParam);
        ++memoHost->requests;
        memoHost->limit = record->limit;
        memoHost->shown = record->text.getText();
        if (memoHost->reply == 1) record->text = memoHost->typed.c_str();
        return memoHost->reply;
    }
    return pf::CallWindowProcA(memoHostPrevious, window, message, wParam, lParam);
}

// The system sound slots asked for, in order; none of them plays.
std::vector<int> soundsAsked;
class AskedSounds : public SystemServices::SystemSETable {
public:
    void setSlot(int, int, bool, const char*, const char*) override {}
    void clearSlots() override {}
    int getSlotSoundId(int slot) const override {
        soundsAsked.push_back(slot);
        return -1;
    }
    UxSystemSE* systemSE() override { return nullptr; }
};
std::unique_ptr<SystemServices::SystemSETable> makeAskedSounds() { return std::make_unique<AskedSounds>(); }

class SaveViewSystem : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using PelorinSystem::saveEngine;
};

class SaveViewActionsTest : public StartedSystemFixture<SaveViewSystem> {
protected:
    SaveViewActionsTest()
        : previousRows_(SystemServices::installActionRows(nullptr)),
          previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)),
          previousDialog_(SystemServices::installUserDialog(&actions_test::answerDialog)),
          previousSounds_(SystemServices::installSystemSEMaker(&makeAskedSounds)) {
        ActionsStartup::install();
        actions_test::dialogAnswers().clear();
        actions_test::dialogsAsked().clear();
        soundsAsked.clear();
        runInDrive("mkdir -p game/res/c && convert -size 40x20 xc:'#aa2222' -size 40x20 xc:'#22aa22' "
                   "-size 40x20 xc:'#2222aa' +append PNG24:game/res/c/b.png");
        // The game's thumbnails: 64 x 48 into the default folder.
        drive_.writeFile("game/res/c/tn.zpw", "tn.create=1,64,48\n");
        start(kbq_test::kSmallRunParam, [&] {
            holder_ = std::make_unique<LocalHolder>(*owner_, false);
            owner_->setThumbnailWork("res\\c\\tn.zpw");
        });
        memoHost = &host;
        memoHostPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&memoHostProcedure)));
    }
    ~SaveViewActionsTest() override {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(memoHostPrevious));
        memoHost = nullptr;
        onScenario([&] {
            if (owner_ != nullptr) owner_->rsv_destroy(-1);
            holder_.reset();
            owner_.reset();
        });
        SystemServices::installSystemSEMaker(previousSounds_);
        SystemServices::installUserDialog(previousDialog_);
        SystemServices::installSelectViewMaker(previousViewMaker_);
        SystemServices::installActionRows(previousRows_);
    }

    // The view shown on page 0 in save mode, its list printed.
    PelorinSelectView* makeView(int pages = 2) {
        PelorinSelectView* view = nullptr;
        onScenario([&] {
            if (!owner_->rsv_createDirect(kViewId, layout(pages).c_str(), *holder_)) return;
            if (!owner_->rsv_show(kViewId, 0, *holder_, 0, 0, 0)) return;
            view = static_cast<PelorinSelectView*>(owner_->getSelectViewPtr(kViewId));
            view->setMode(SystemServices::SelectView::kSaveMode);
            view->selectPageTab(0);
            view->printSaveList();
        });
        return view;
    }
    int run(int id, PelorinSelectView* view, int p0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        int result = 0;
        onScenario([&] { result = owner_->action(id, 16, p0, p1, p2, p3, s0, nullptr, view, holder_.get()); });
        return result;
    }
    // The action run on a scenario thread while the render thread runs with
    // the effects held and its sleeps following this thread's clock, so that
    // nothing moves the layers but the slide's own placing: the player
    // samples the watched layer once it has left `from` (its place before
    // the slide goes to `start`), then lets the effects go and steps the
    // clock until the action ends.
    int slide(int id, PelorinSelectView* view, int p0, int p1, int p2, int p3, const char* s0, int watched,
              std::pair<int, int> from, std::pair<int, int>& start) {
        UxAsyncSubsystem& effects = owner_->asyncSubsystem();
        pf::setFakeSleepWaits(true);
        viewport().renderLoop().start();
        {
            FCLock hold(viewport().getViewportLock());
            effects.pause();
        }
        int result = 0;
        playWhile(
            finished_, [&] { result = owner_->action(id, 16, p0, p1, p2, p3, s0, nullptr, view, holder_.get()); },
            [&] {
                EXPECT_TRUE(host::test::serveUntil([&] { return finished_.load() || at(watched) != from; }));
                start = at(watched);
                effects.restart();
                // The scenario thread's move wait wakes on each step.
                EXPECT_TRUE(host::test::serveUntil([&] {
                    if (finished_.load()) return true;
                    pf::advanceFakeClock(10);
                    EXPECT_TRUE(pf::settleFakeSleepers());
                    return finished_.load();
                }));
            },
            "the slide");
        pf::setFakeSleepWaits(false);
        viewport().renderLoop().requestStop();
        pf::advanceFakeClock(50);
        viewport().renderLoop().join();
        return result;
    }
    std::pair<int, int> at(int layer) {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(layer)) return {-1, -1};
        FCRect rect;
        viewport().getLayer(layer)->getRects(nullptr, &rect);
        return {rect.getLeft(), rect.getTop()};
    }
    bool enabled(int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(kItemLayer)->isSelectItemEnabled(item);
    }
    // A file of the save folder, whole.
    std::string saveFile(const char* name) {
        std::string folder;
        onScenario([&] { folder = owner_->saveDataControl().getBaseFolder().getText(); });
        folder = folder.substr(3);  // "U:\"
        for (char& c : folder)
            if (c == '\\') c = '/';
        return drive_.readFile(folder + name);
    }
    void defineDialog(int id) {
        onScenario([&] {
            PelorinDialogParam dialog;
            dialog.create(id, 2, -1, -1);
            dialog.setSelectItem(0, actions_test::kDialogFirst, 0, 0, "b.png");
            dialog.setSelectItem(1, actions_test::kDialogSecond, 60, 0, "b.png");
            owner_->addDialog(dialog);
        });
    }
    std::string python(const std::string& file, const std::string& script) {
        drive_.writeFile(file, script);
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + kSaveViewPython + " " + file + " 2>&1");
    }

    MemoHost host;
    std::unique_ptr<LocalHolder> holder_;
    SystemServices::ActionRows previousRows_;
    SystemServices::SelectViewMaker previousViewMaker_;
    SystemServices::UserDialog previousDialog_;
    SystemServices::SystemSEMaker previousSounds_;
};

// An empty slot is saved at once, the same bytes as a direct save of the
// same state, with string register 1 as its memo and its snapshot; only
// the sound before the save is asked for.
TEST_F(SaveViewActionsTest, AnEmptySlotSavesWithoutAQuestion) {
    onScenario([&] {
        owner_->treg(PelorinSystem::kTregBlockTitle, "chapter one");
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 5, "direct"));
    });
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    soundsAsked.clear();
    EXPECT_EQ(run(52, view, 11), PelorinSystem::kActionNothing2);
    EXPECT_TRUE(actions_test::dialogsAsked().empty());
    EXPECT_EQ(soundsAsked, std::vector<int>{11});
    EXPECT_EQ(saveFile("u1"), saveFile("u5"));
    onScenario([&] {
        EXPECT_STREQ(owner_->saveDataControl().memo(PelorinSaveDataControl::kUser, 1).getText(), "chapter one");
        EXPECT_TRUE(owner_->isSaveSlotUsed(1)) << "the list printed again";
        FCString name;
        PelorinSelectViewProp::snapshotFileName(name, PelorinSaveDataControl::kUser, 1, true);
        EXPECT_NE(pf::GetFileAttributesA(name.getText()), pf::INVALID_FILE_ATTRIBUTES) << name.getText();
    });
}

// A used slot: sound 10 with the question, then 11 with the save. Without
// dialog 3, or with its "no", the slot's file and the database stay byte
// for byte; "yes" writes the slot.
TEST_F(SaveViewActionsTest, AUsedSlotIsWrittenOnlyAfterYes) {
    onScenario([&] {
        owner_->treg(PelorinSystem::kTregBlockTitle, "later");
        ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "first"));
    });
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    const std::string file = saveFile("u0");
    const std::string database = saveFile("udb");
    soundsAsked.clear();
    EXPECT_EQ(run(52, view, 10), PelorinSystem::kActionNothing2);
    EXPECT_EQ(soundsAsked, std::vector<int>{10}) << "dialog 3 undefined: no";
    EXPECT_EQ(saveFile("u0"), file);
    EXPECT_EQ(saveFile("udb"), database);

    defineDialog(3);
    actions_test::dialogAnswers()[3] = actions_test::kDialogSecond;
    EXPECT_EQ(run(52, view, 10), PelorinSystem::kActionNothing2);
    EXPECT_EQ(actions_test::dialogsAsked(), std::vector<int>{3});
    EXPECT_EQ(saveFile("u0"), file);
    EXPECT_EQ(saveFile("udb"), database);

    soundsAsked.clear();
    actions_test::dialogAnswers()[3] = actions_test::kDialogFirst;
    EXPECT_EQ(run(52, view, 10), PelorinSystem::kActionNothing2);
    EXPECT_EQ(soundsAsked, (std::vector<int>{10, 11}));
    onScenario([&] {
        EXPECT_STREQ(owner_->saveDataControl().memo(PelorinSaveDataControl::kUser, 0).getText(), "later");
    });
}

// The memo: nothing asked for a slot without a save; a cancelled input
// keeps the memo; a confirmed one of 30 double-byte characters is cut at
// the edit's 10 characters (the host asked for 20 bytes), no lead byte
// left alone (python3 decodes it as cp932).
TEST_F(SaveViewActionsTest, TheMemoIsCutOnACharacterBoundary) {
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 0, "old memo")); });
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(run(53, view, 21), PelorinSystem::kActionNothing2);
    EXPECT_EQ(host.requests, 0) << "slot 1 holds no save";

    host.reply = 0;
    EXPECT_EQ(run(53, view, 20), PelorinSystem::kActionNothing2);
    EXPECT_EQ(host.requests, 1);
    EXPECT_EQ(host.shown, "old memo");
    EXPECT_EQ(host.limit, kMemoChars * 2);

    host.reply = 1;
    host.typed.clear();
    for (int i = 0; i < 30; ++i) host.typed += "\x82\xa0";  // あ
    host.typed.insert(0, "a");
    EXPECT_EQ(run(53, view, 20), PelorinSystem::kActionNothing2);
    std::string memo;
    onScenario([&] { memo = owner_->saveDataControl().memo(PelorinSaveDataControl::kUser, 0).getText(); });
    drive_.writeFile("memo.txt", memo);
    EXPECT_EQ(python("count.py", "print(len(open('memo.txt','rb').read().decode('cp932')))\n"), "10\n");
    EXPECT_EQ(memo.size(), 19u) << "one single byte, nine double-byte characters";
}

// A page of slots: its tab, list and the latest save of the page's kind
// as the target.
TEST_F(SaveViewActionsTest, APageShowsItsSlots) {
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 4, "page one")); });
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    onScenario([&] { EXPECT_FALSE(owner_->isSaveSlotUsed(1)); });
    EXPECT_EQ(run(54, view, 1), PelorinSystem::kActionNothing2);
    onScenario([&] {
        EXPECT_EQ(view->getCurrentPage(), 1);
        EXPECT_TRUE(owner_->isSaveSlotUsed(1)) << "save 4 is slot 1 of page 1";
    });
}

// Without a view, or for an item not in it, nothing; one page: 4096; past
// the last page without wrapping nothing moves, and p2 ends the view.
TEST_F(SaveViewActionsTest, NothingOutsideTheViewOrItsPages) {
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    for (int id : {52, 53, 54, 99}) EXPECT_EQ(run(id, nullptr, 10), PelorinSystem::kActionNothing) << id;
    EXPECT_EQ(run(52, view, 40), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(53, view, 41), PelorinSystem::kActionNothing);
    onScenario([&] { view->setCurrentPage(1); });
    const auto page0 = at(kPage0Layer);
    const auto page1 = at(kPage1Layer);
    EXPECT_EQ(run(99, view, -1, 0, 0), PelorinSystem::kActionNothing2);
    EXPECT_EQ(run(99, view, -1, 0, 1), PelorinSystem::kActionReport);
    EXPECT_EQ(at(kPage0Layer), page0);
    EXPECT_EQ(at(kPage1Layer), page1);
    onScenario([&] { EXPECT_EQ(view->getCurrentPage(), 1); });

    onScenario([&] { owner_->rsv_destroy(-1); });
    PelorinSelectView* single = makeView(1);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(run(99, single, 1, 1), PelorinSystem::kActionNothing);
}

// Page 0 to 1 of a horizontal view: page 1 comes in from one screen width
// to the right, page 0 leaves and is put away at +20000; the tab list
// selects page 1's tab.
TEST_F(SaveViewActionsTest, TheSlideBringsTheNextPageInFromTheRight) {
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    std::pair<int, int> start;
    const int result = slide(99, view, 1, 0, 0, 1, "5, 10 ,11", kPage1Layer, {kPageX, kPageY}, start);
    EXPECT_EQ(result, PelorinSystem::kActionNothing2);
    EXPECT_EQ(start, std::make_pair(kPageX + kScreenWidth, kPageY));
    EXPECT_EQ(at(kPage1Layer), std::make_pair(kPageX, kPageY));
    EXPECT_EQ(at(kPage0Layer), std::make_pair(kPageX + 20000, kPageY + 20000));
    onScenario([&] { EXPECT_EQ(view->getCurrentPage(), 1); });
    EXPECT_TRUE(enabled(10));
    EXPECT_FALSE(enabled(11));
}

// The item group's page turn is this slide: -1 on the last page wraps to
// the first, which comes in from the left.
TEST_F(SaveViewActionsTest, TheGroupsPageTurnWrapsToTheFirstPage) {
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    onScenario([&] {
        view->setCurrentPage(1);
        owner_->view()->moveLayer(owner_->cmdLid2lid(kPage0Layer), kPageX + 20000, kPageY + 20000, nullptr);
    });
    ASSERT_EQ(at(kPage0Layer), std::make_pair(kPageX + 20000, kPageY + 20000));
    std::pair<int, int> start;
    const int result =
        slide(57, view, 10, 0x100000, -1, 0, "5,10-12,,", kPage0Layer, {kPageX + 20000, kPageY + 20000}, start);
    EXPECT_EQ(result, PelorinSystem::kActionNothing2);
    EXPECT_EQ(start, std::make_pair(kPageX - kScreenWidth, kPageY));
    EXPECT_EQ(at(kPage0Layer), std::make_pair(kPageX, kPageY));
    EXPECT_EQ(at(kPage1Layer), std::make_pair(kPageX + 20000, kPageY + 20000));
    onScenario([&] { EXPECT_EQ(view->getCurrentPage(), 0); });
}

// Loading the clicked slot: an empty slot keeps the view open; dialog 1
// answered no keeps it too; without a question (p1 -1) the save of the
// page's slot is prepared, after the sound before a load, and becomes the
// view's target.
TEST_F(SaveViewActionsTest, TheClickedSlotLoadsItsSave) {
    onScenario([&] { ASSERT_TRUE(owner_->saveEngine(PelorinSaveDataControl::kUser, 4, "page one")); });
    PelorinSelectView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(run(55, view, 11, -1), PelorinSystem::kActionNothing2) << "slot 1 of page 0 is empty";
    EXPECT_EQ(run(54, view, 1), PelorinSystem::kActionNothing2);
    defineDialog(1);
    actions_test::dialogAnswers()[1] = actions_test::kDialogSecond;
    soundsAsked.clear();
    EXPECT_EQ(run(55, view, 11, 1), PelorinSystem::kActionNothing2);
    EXPECT_EQ(actions_test::dialogsAsked(), std::vector<int>{1});
    EXPECT_TRUE(soundsAsked.empty());
    EXPECT_EQ(run(55, view, 11, -1), PelorinSystem::kActionLoaded);
    EXPECT_EQ(soundsAsked, std::vector<int>{12});
    onScenario([&] { EXPECT_EQ(view->getTargetIndex(), 4); });
}

}  // namespace
