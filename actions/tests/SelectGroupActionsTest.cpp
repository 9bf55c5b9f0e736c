// The select-item group and setting actions on a started system: a group
// of items on a layer of the main viewport chosen like radio buttons, their
// states, both forms of the definition, the register it writes, the view
// ended as a selection, the page turn and action 305 that it runs; the
// toggle into a register, the waits, and the selection within a group.
#include "actions/SelectGroupActions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "actions/tests/ControlItem.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Window.h"
#include "screens/PelorinSelectView.h"
#include "screens/UxLocalCtrl.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/FCLayerViewport.h"

namespace {

using actions_test::ControlContainer;

// The script layer of the group and its items: 10 to 14.
constexpr int kGroupLayer = 200;
// Five items, 10 to 14. enabled() gives one letter for each in this order, so another range would
// change the expected strings below. The groups name only some of them, which leaves the rest to
// show that outsiders are not touched.
constexpr int kFirstItem = 10;
constexpr int kLastItem = 14;

// The actions the group runs, recorded in place of their own.
struct RecordedRun {
    int id;
    int p0, p1, p2, p3;
};
// A global, because the recording actions are plain functions with no fixture at hand. The
// fixture's constructor empties it for each test.
std::vector<RecordedRun> recordedRuns;
// Receives the action rows that were installed before the recorder; recordingRows() passes other
// ids on to them.
std::atomic<SystemServices::ActionRows> recordEarlier{nullptr};
// Differs from the 4096 and 4103 that the group itself answers, so a test can see whether the
// answer of a nested action was passed on or dropped.
constexpr int kPageTurnAnswer = 4321;

// Copies the four numbers out of the parameters, so the record does not depend on how long the
// caller keeps them.
int recordRun(int id, PelorinActionParams* p) {
    recordedRuns.push_back({id, p->p0, p->p1, p->p2, p->p3});
    return kPageTurnAnswer;
}
// An action function is not told its id, so each recorded id needs a small function of its own.
int record099(PelorinSystem&, PelorinActionParams* p) { return recordRun(99, p); }
int record305(PelorinSystem&, PelorinActionParams* p) { return recordRun(305, p); }
// Only 99 and 305 are replaced. Other ids go to the earlier rows, so 57, 58 and the rest run their
// real code.
SystemServices::ActionRow recordingRows(int id) {
    if (id == 99) return &record099;
    if (id == 305) return &record305;
    return SystemServices::earlierActionRow(recordEarlier, id);
}

// The host window's screen mode, and the requests that change it.
struct ScreenModeHost {
    bool full = false;
    int maximize = 0;
    int restore = 0;
};
ScreenModeHost screenModeHost;
pf::WNDPROC screenModePrevious = nullptr;
// Put in front of the host window's own procedure. The query passes the address of a bool in
// wParam, which is filled in here; messages other than the three go on to the earlier procedure.
pf::LRESULT screenModeProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case HostRequests::kViewQuery: *reinterpret_cast<bool*>(wParam) = screenModeHost.full; return 1;
    case HostRequests::kViewMaximize: ++screenModeHost.maximize; return 1;
    case HostRequests::kViewRestore: ++screenModeHost.restore; return 1;
    default: return pf::CallWindowProcA(screenModePrevious, window, message, wParam, lParam);
    }
}

// The view's manager owns the controls, the viewport refers to their widgets, and controls_ lets a
// test reach them by id. Set-up and teardown follow from that: items are put on the layer after it
// is created and taken off before the view is destroyed.
class SelectGroupActionsTest : public StartedSystemFixture<PelorinSystem> {
protected:
    // Installing null hands back the rows in place at that moment, which the destructor restores.
    // It must come before ActionsStartup::install(), or the wrong rows would be kept.
    SelectGroupActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        // Chained after the real actions are installed, so the recorder is asked first and has
        // them to fall back on.
        SystemServices::chainActionRows(&recordingRows, recordEarlier);
        previousCtrl_ = SystemServices::installLocalCtrlMaker(&UxLocalCtrl::make);
        recordedRuns.clear();
        start(std::string(kbq_test::kSmallRunParam) + "CHARACTERS=10\n", nullptr);
        onScenario([&] {
            view_.reset(static_cast<PelorinSelectView*>(PelorinSelectView::make(*owner_).release()));
            // The layer index behind script layer 200. Calls on the viewport take this index,
            // while the action texts name 200.
            slot_ = owner_->cmdLid2lid(kGroupLayer);
            FCLayerViewport& viewport = *owner_->view()->getViewport();
            viewport.createLayer(slot_, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, 16, -1, 0);
            for (int id = kFirstItem; id <= kLastItem; ++id) {
                auto control = std::make_unique<ControlContainer>(id);
                // The plain pointer is taken before the move below gives the control to the view's
                // manager. The control itself does not move, so this pointer and the widget
                // address stay good for as long as the view lives.
                controls_[id] = control.get();
                viewport.setSelectItem(slot_, id, &control->widget, 0, 0, 0);
                view_->getManager().append(std::move(control));
            }
        });
    }
    ~SelectGroupActionsTest() override {
        onScenario([&] {
            FCLayerViewport& viewport = *owner_->view()->getViewport();
            // The items leave the layer while their widgets still exist. The view, which owns the
            // widgets, goes next, and the system last.
            for (int id = kFirstItem; id <= kLastItem; ++id) viewport.removeSelectItem(slot_, id);
            view_.reset();
            owner_.reset();
        });
        SystemServices::installLocalCtrlMaker(previousCtrl_);
        SystemServices::installActionRows(previousRows_);
    }

    // Runs one action with the select view as its caller, or with no view when withView is false.
    // The result is the action's answer.
    int run(int id, int p0, int p1, int p2, int p3, const char* s0, bool withView = true) {
        int result = 0;
        onScenario([&] {
            result = owner_->action(id, 16, p0, p1, p2, p3, s0, nullptr, withView ? view_.get() : nullptr, nullptr);
        });
        return result;
    }
    // Only for ids 10 to 14; the other entries of controls_ are null.
    actions_test::ControlWidget& widget(int id) { return controls_[id]->widget; }
    // "e" enabled, "d" disabled, one letter per item 10 to 14.
    std::string enabled() {
        std::string shown;
        onScenario([&] {
            for (int id = kFirstItem; id <= kLastItem; ++id) shown += widget(id).isEnabled() ? 'e' : 'd';
        });
        return shown;
    }
    void disable(int id) {
        onScenario([&] { owner_->view()->getViewport()->disableSelectItem(slot_, id); });
    }
    template <class F>
    auto on(F f) {
        // The value is made before the lambda runs, so the lambda has to return something. That is
        // why those that only change the system end in return 0.
        decltype(f(*owner_)) value{};
        onScenario([&] { value = f(*owner_); });
        return value;
    }

    SystemServices::ActionRows previousRows_;
    SystemServices::LocalCtrlMaker previousCtrl_ = nullptr;
    std::unique_ptr<PelorinSelectView> view_;
    // Indexed by the item id itself, hence the size of 15 with entries 0 to 9 unused. These
    // pointers own nothing.
    ControlContainer* controls_[kLastItem + 1] = {};
    int slot_ = -1;
};

TEST(SelectGroupItemList, NumbersAndRangesWithoutDuplicates) {
    // Blanks separate entries as well as the given character does, and the 13 named both by the
    // range and alone appears once.
    EXPECT_EQ(SelectGroupActions::itemList("10;12-13;13 14", ";"), (std::set<int>{10, 12, 13, 14}));
    EXPECT_EQ(SelectGroupActions::itemList("3.1-2\t.", "."), (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(SelectGroupActions::itemList("", ".").empty());
}

TEST_F(SelectGroupActionsTest, GroupChoosesLikeRadioButtons) {
    disable(10);
    // The text is layer, items, register and a rest. With bit 0 the clicked item 11 is disabled
    // and the others of the group are enabled, which brings back item 10, disabled just before.
    EXPECT_EQ(run(57, 11, 0x1, 0, 0, "200,10-12,,"), 4096);
    EXPECT_EQ(enabled(), "edeee");

    // Bit 0x10 sets the states: the low word of p3 goes to the clicked item and the high word to
    // the others, here 1 and 0.
    EXPECT_EQ(run(57, 11, 0x10, 0, 1, "200,10-12,,"), 4096);
    EXPECT_EQ(widget(11).state, 1);
    EXPECT_EQ(widget(10).state, 0);
    EXPECT_EQ(widget(12).state, 0);

    // The clicked item already shows the others' state: left alone.
    widget(11).state = 0;
    EXPECT_EQ(run(57, 11, 0x31, 0, 1, "200,10-12,,"), 4096);
    EXPECT_EQ(widget(11).state, 0);
    EXPECT_EQ(enabled(), "edeee");
    // 0x20001 means 1 for the clicked item and 2 for the others. Item 12 shows 0, which is not the
    // others' 2, so the change goes ahead: 12 becomes 1 and disabled, 11 becomes 2 and enabled.
    EXPECT_EQ(run(57, 12, 0x31, 0, 0x20001, "200,10-12,,"), 4096);
    EXPECT_EQ(widget(12).state, 1);
    EXPECT_EQ(widget(11).state, 2);
    EXPECT_EQ(enabled(), "eedee");
}

TEST_F(SelectGroupActionsTest, ListFormDropsDuplicatesAndWritesTheRegister) {
    disable(12);
    // A leading -2 announces the other form, in which the items may be a list. p2, 77, is the
    // value written to the register named at the end, R5.
    EXPECT_EQ(run(57, 10, 0x1, 77, 0, "-2,200,10;12-13;13 14,R5"), 4096);
    EXPECT_EQ(enabled(), "deeee");
    EXPECT_EQ(on([](PelorinSystem& s) { return s.getRegEx(5, nullptr); }), 77);
    // Item 11 is outside the list: a click there touches nothing of it.
    disable(11);
    EXPECT_EQ(run(57, 13, 0x1, 0, 0, "-2,200,10;12-13;13 14,R5"), 4096);
    // Item 10 is enabled again and 13 disabled as the clicked one, while 11 keeps the d it was
    // given just before.
    EXPECT_EQ(enabled(), "edede");
}

TEST_F(SelectGroupActionsTest, GroupEndsTheViewOrRunsThePageTurnAndAction305) {
    // The changed answer, 4103 in place of 4096, is what ends the view.
    EXPECT_EQ(run(57, 10, 0x200000, 0, 0, "200,10-12,,"), 4103);
    // p2 becomes the page turn's first parameter, and the answer of action 99 is returned as the
    // group's own.
    EXPECT_EQ(run(57, 10, 0x100000, 3, 0, "200,10-12,,"), kPageTurnAnswer);
    ASSERT_EQ(recordedRuns.size(), 1u);
    EXPECT_EQ(recordedRuns[0].id, 99);
    EXPECT_EQ(recordedRuns[0].p0, 3);
    EXPECT_EQ(recordedRuns[0].p1, 1);
    recordedRuns.clear();
    // The rest "4-7;9" is a range and a style. Action 305 gets the style 9 first and then the
    // bounds 4 and 7. Unlike the page turn's, its answer is dropped.
    EXPECT_EQ(run(57, 10, 0x100, 0, 0, "200,10-12,,4-7;9"), 4096);
    ASSERT_EQ(recordedRuns.size(), 1u);
    EXPECT_EQ(recordedRuns[0].id, 305);
    EXPECT_EQ(recordedRuns[0].p0, 9);
    EXPECT_EQ(recordedRuns[0].p1, 4);
    EXPECT_EQ(recordedRuns[0].p2, 7);
}

TEST_F(SelectGroupActionsTest, WithoutViewOrItemNothingHappens) {
    struct Case {
        int id;
        int p0;
        bool withView;
    };
    for (const Case& c : {Case{57, 10, false}, Case{57, 99, true}, Case{58, 99, true}, Case{61, 10, false},
                          Case{66, 99, true}, Case{70, 99, true}}) {
        SCOPED_TRACE(c.id);
        // For the group these flags would end the view with 4103, disable the clicked item and set
        // its state to 1, so an unchanged picture and 4096 show that it stopped early. 99 is the
        // id of no item.
        EXPECT_EQ(run(c.id, c.p0, 0x200011, 3, 1, "200,10-12,R5,", c.withView), 4096);
    }
    EXPECT_EQ(enabled(), "eeeee");
    EXPECT_EQ(widget(10).state, 0);
    EXPECT_TRUE(recordedRuns.empty());
}

TEST_F(SelectGroupActionsTest, ToggleWritesTheGlobalRegisterWithoutHolder) {
    widget(10).state = 3;
    // The run passes no holder, so the item's state 3 lands in global register 30.
    EXPECT_EQ(run(58, 10, 30, 0x200, 0, nullptr), 4096);
    EXPECT_EQ(on([](PelorinSystem& s) { return s.getRegEx(30, nullptr); }), 3);
}

TEST_F(SelectGroupActionsTest, SkipModeFromItemGroupAndToggle) {
    const auto mode = [&] { return on([](PelorinSystem& s) { return s.defaultSkipMode(); }); };
    widget(10).value = 1;
    EXPECT_EQ(run(66, 10, 0, 0, 0, nullptr), 4096);
    EXPECT_EQ(mode(), 2);
    // For the group p2 decides: 0 gives mode 1, and the 5 of the next run gives mode 2. The two
    // runs alternate the mode, so neither result can be left over.
    EXPECT_EQ(run(57, 10, 0x40000, 0, 0, "200,10-12,,"), 4096);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(run(57, 10, 0x40000, 5, 0, "200,10-12,,"), 4096);
    EXPECT_EQ(mode(), 2);
    // A local system register 0 toggled off, inverted: mode 2 stays.
    EXPECT_EQ(run(58, 10, 0, 0x301, 0, nullptr), 4096);
    EXPECT_EQ(mode(), 2);
    // The mode is 2 at this point, so the 1 expected below has to come from this run.
    widget(10).state = 1;
    EXPECT_EQ(run(58, 10, 0, 0xF01, 0, nullptr), 4096);
    EXPECT_EQ(mode(), 1);
}

// The voice test of a group for the character held by string register 5:
// a muted character switches the clicked item off; an item showing the
// others' state is put back to 0.
TEST_F(SelectGroupActionsTest, VoiceTestOfAMutedCharacterSwitchesTheItemOff) {
    on([](PelorinSystem& s) {
        // The group's rest, "5", names the string register, and the text in it, "3", is the
        // character whose voice is tested. The number 5 is not the character.
        s.treg(5, "3");
        s.muteVoice(3, true);
        return 0;
    });
    widget(10).state = 1;
    EXPECT_EQ(run(57, 10, 0x1080000, 2, 0, "200,10-12,,5"), 4096);
    EXPECT_EQ(widget(10).state, 0);
    on([](PelorinSystem& s) {
        s.muteVoice(3, false);
        return 0;
    });
    // The character is no longer muted, so this 0 has another cause: the high word of p3 gives the
    // others' state as 2, and the item shows just that.
    widget(10).state = 2;
    EXPECT_EQ(run(57, 10, 0x1080000, 2, 0x20000, "200,10-12,,5"), 4096);
    EXPECT_EQ(widget(10).state, 0);
}

TEST_F(SelectGroupActionsTest, WaitsGoToTheirOwnRegisters) {
    const auto regs = [&] {
        return on([](PelorinSystem& s) {
            // The third wait is a local system register, found by adding 5 to the base that
            // another system register holds.
            return std::vector<int>{s.sreg(12), s.sreg(13), s.sreg(s.sreg(UxAdvSystem::kRegLocalBase) + 5)};
        });
    };
    // The starting values are taken as found. Comparing all three after a run shows that one wait
    // changed and the other two did not.
    const std::vector<int> before = regs();
    widget(10).value = 50;
    // The item's value is a percent of p2: 50 percent of 200 is 100.
    EXPECT_EQ(run(61, 10, 1, 200, 1, "*"), 4096);
    EXPECT_EQ(regs(), (std::vector<int>{100, before[1], before[2]}));
    EXPECT_EQ(run(60, 10, 2, 1000, 0, nullptr), 4096);
    EXPECT_EQ(regs(), (std::vector<int>{100, 500, before[2]}));
    widget(10).value = 25;
    // 25 gives 750 and not 250, as the remaining 75 percent of 1000 is taken. The value 50 used
    // before cannot show this, since both halves are equal.
    EXPECT_EQ(run(70, 10, 2, 1000, 0, nullptr), 4096);
    EXPECT_EQ(regs(), (std::vector<int>{100, 500, 750}));
}

TEST_F(SelectGroupActionsTest, SelectionWithinAGroup) {
    disable(10);
    // Called directly, so it takes the layer index and not script layer 200, and the list is split
    // at ".". With 0 item 12 stays enabled and 10 stays disabled; with 1 item 12 is disabled and
    // the rest of the group, 10 included, enabled.
    onScenario([&] { SelectGroupActions::action_ctrlSiidGroup(*owner_, 0, slot_, 12, FCString("10.12-13")); });
    EXPECT_EQ(enabled(), "deeee");
    onScenario([&] { SelectGroupActions::action_ctrlSiidGroup(*owner_, 1, slot_, 12, FCString("10.12-13")); });
    EXPECT_EQ(enabled(), "eedee");
}

// The screen mode by an item's value (067) and by a group (0x20000): a
// request only where the mode differs.
TEST_F(SelectGroupActionsTest, ScreenModeFollowsTheItemOnlyWhereItDiffers) {
    // The counters are global, so they are cleared before the procedure starts to count.
    screenModeHost = ScreenModeHost();
    screenModePrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
        host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&screenModeProcedure)));
    widget(10).value = 0;
    // Value 0 asks for the window mode, which the host already reports, so no request is sent and
    // the later counts start from nothing.
    EXPECT_EQ(run(67, 10, 0, 0, 0, nullptr), 4096);
    widget(10).value = 1;
    EXPECT_EQ(run(67, 10, 0, 0, 0, nullptr), 4096);
    EXPECT_EQ(screenModeHost.maximize, 1);
    EXPECT_EQ(screenModeHost.restore, 0);
    // Set by hand after the request. With the host now reporting full screen, value 1 asks for
    // nothing, while the group with p2 0 asks for the restore.
    screenModeHost.full = true;
    EXPECT_EQ(run(67, 10, 0, 0, 0, nullptr), 4096);
    EXPECT_EQ(run(57, 10, 0x20000, 0, 0, "200,10-12,,"), 4096);
    EXPECT_EQ(screenModeHost.maximize, 1);
    EXPECT_EQ(screenModeHost.restore, 1);
    screenModeHost.full = false;
    EXPECT_EQ(run(57, 10, 0x20000, 1, 0, "200,10-12,,"), 4096);
    EXPECT_EQ(screenModeHost.maximize, 2);
    // Gives the window its own procedure back before the fixture takes the system down.
    pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(screenModePrevious));
}

// The group's rest as control sounds (0x10000, the panel not made yet) and
// as an action text (0x800000) whose own answer is dropped.
TEST_F(SelectGroupActionsTest, TheRestDefinesSoundsOrRunsAnAction) {
    EXPECT_EQ(run(57, 10, 0x10000, 0, 0, "200,10-12,,5.7.9"), 4096);
    // Without a control object the lambda returns an empty vector, so the test fails on the
    // comparison and not on a null pointer.
    EXPECT_EQ(on([](PelorinSystem& s) {
                  SystemServices::LocalCtrl* ctrl = s.localCtrlObject();
                  return ctrl != nullptr ? std::vector<int>{ctrl->getCtrlSound(0), ctrl->getCtrlSound(1),
                                                            ctrl->getCtrlSound(2)}
                                         : std::vector<int>{};
              }),
              (std::vector<int>{5, 7, 9}));

    // The rest keeps its commas: all that follows the third comma is the action's text, first the
    // id and then the parameters, with blanks skipped. The recorder answers 4321, yet the group
    // returns 4096.
    EXPECT_EQ(run(57, 10, 0x800000, 0, 0, "200,10-12,,305, 9, 4, 7"), 4096) << "the action's answer is not used";
    ASSERT_EQ(recordedRuns.size(), 1u);
    EXPECT_EQ(recordedRuns[0].id, 305);
    EXPECT_EQ(recordedRuns[0].p0, 9);
    EXPECT_EQ(recordedRuns[0].p2, 7);
}

}  // namespace
