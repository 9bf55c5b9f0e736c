// The mouse-button fallbacks: a control's left and right actions and its
// property request, the right button's binding and the message window,
// the skip that swallows a left click, and the property menus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "system/PelorinActionParams.h"
#include "system/tests/KbqTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"

namespace {

// The actions run, with their flags, first value and text; action 40
// answers 4096, 41 answers 3.
struct ButtonRun {
    int id;
    unsigned long flags;
    int p0 = 0;
    // Holds "(null)" when the action came without text, since a std::string must not be built from
    // a null pointer.
    std::string s0;
};
// Shared by the recording functions, which are plain functions and have no object to keep a list
// in. It outlives a single test, so the fixture empties it, and tests clear it again before
// counting runs.
std::vector<ButtonRun> buttonRuns;
// One function is instantiated per action id, so the template argument alone tells which action
// ran.
template <int Id>
int buttonRecord(PelorinSystem& /*system*/, PelorinActionParams* params) {
    buttonRuns.push_back({Id, static_cast<unsigned long>(params->flags), params->p0,
                          params->s0 != nullptr ? params->s0 : "(null)"});
    // The other ids answer 4100 plus the id, so a result names its action: 4150 is action 50 and
    // 4152 is action 52.
    return Id == 40 ? PelorinSystem::kActionNothing : Id == 41 ? 3 : 4100 + Id;
}
SystemServices::ActionRow buttonRows(int id) {
    switch (id) {
        case 40: return &buttonRecord<40>;
        case 41: return &buttonRecord<41>;
        case 50: return &buttonRecord<50>;
        case 51: return &buttonRecord<51>;
        case 52: return &buttonRecord<52>;
        default: return nullptr;
    }
}

// Controls 0 (item 210: left 50, right 51) and 3 (item 213: left action
// 0, no right action); control 5 opens a menu that chooses action 52,
// and is the save control that a recollection keeps shut.
class ButtonPanel : public exec_test::QuietLocalCtrl {
public:
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<ButtonPanel>(); }
    int menu2index(int item) const override { return item == 210 ? 0 : item == 213 ? 3 : -1; }
    // Every index from 0 to 15 counts as having a left action, but only index 0 has a real one.
    // The others answer true with action 0, which a left click turns into 4096, nothing done.
    bool getActionL(PelorinAction& out, int index) const override {
        if (index < 0 || index > 15) return false;
        out = PelorinAction(index == 0 ? 50 : 0, 0, 0, 0, 0, nullptr);
        return true;
    }
    bool getActionR(PelorinAction& out, int index) const override {
        if (index < 0 || index > 15) return false;
        // Index 0 gives action 51. The other valid indexes answer true with a default action,
        // which makes a right click ask for the control's properties instead.
        out = index == 0 ? PelorinAction(51, 0, 0, 0, 0, nullptr) : PelorinAction();
        return true;
    }
    void enterRecollection() override { recollecting_ = true; }
    int recollectionControlId() const override { return recollecting_ ? 5 : -1; }
    // The return value is the id of the action to run, and p0 and s0 are handed back for that
    // action's parameters. An answer of -1 means that nothing was chosen.
    int prop(int index, int& p0, int& /*p1*/, int& /*p2*/, int& /*p3*/, FCString& s0, int /*flags*/,
             LocalHolder& /*holder*/) override {
        if (index != 5) return -1;
        p0 = 7;
        s0 = "menu";
        return 52;
    }

private:
    // Nothing in this class sets it back to false, so a panel that has entered a recollection
    // stays in it.
    bool recollecting_ = false;
};

class PelorinButtons : public kbq_test::PelorinLoadFixture {
protected:
    // The rows and the panel maker are installed in the initializer list, so both are in place
    // before createCtrl runs in the body. The values they replace are kept for the destructor.
    PelorinButtons()
        : previousRows_(SystemServices::installActionRows(&buttonRows)),
          previousPanel_(SystemServices::installLocalCtrlMaker(&ButtonPanel::make)) {
        buttonRuns.clear();
        makePelorin();
        onScenario([&] { pelorin_->createCtrl(); });
    }
    // The installed rows and maker belong to SystemServices and not to this fixture, so they are
    // put back for the tests that follow.
    ~PelorinButtons() override {
        SystemServices::installActionRows(previousRows_);
        SystemServices::installLocalCtrlMaker(previousPanel_);
    }
    // Gives the raw answer of the left-button fallback, with no view and no holder passed.
    int left(int layer, int item, int context) {
        int r = 0;
        onScenario([&] { r = pelorin_->defaultLButtonInterface(layer, item, context, nullptr, nullptr); });
        return r;
    }
    int right(int layer, int item, int context) {
        int r = 0;
        onScenario([&] { r = pelorin_->defaultRButtonInterface(layer, item, context, nullptr, nullptr); });
        return r;
    }
    // Binds the right button to action 50, so a run of the binding shows as 4150, while the
    // control's own right action shows as 4151. Each bit of the mask admits one context, and a
    // later call replaces the earlier mask.
    void bindRight(std::uint32_t mask) {
        PelorinShortcutParam p;
        p.create(PelorinSystem::kRButtonKey, mask, PelorinAction(50, 0, 0, 0, 0, nullptr));
        onScenario([&] { pelorin_->setDefineKeyAction(p); });
    }

    SystemServices::ActionRows previousRows_;
    SystemServices::LocalCtrlMaker previousPanel_;
};

TEST_F(PelorinButtons, LeftClicksRunAControlsLeftActionOrAdvance) {
    struct Case {
        int layer, item, context, result, ran;
    };
    // The answer 4101 comes without a recorded run: the click advanced instead of starting an
    // action. Layers 160, 184 and 175 reach the control through item 210, while layer 176 does
    // not, even with the same item.
    const Case cases[] = {
        {160, 210, 1, 4150, 50}, {184, 210, 4, 4150, 50}, {175, 210, 16, 4150, 50},
        {160, 213, 1, 4096, -1},  // left action 0: nothing
        {176, 210, 1, 4101, -1},  // not a control's layer
        {181, 210, 1, 4101, -1},  {10, 3, 16, 4101, -1},  // a view's click without a view
    };
    for (const Case& c : cases) {
        buttonRuns.clear();
        EXPECT_EQ(left(c.layer, c.item, c.context), c.result) << c.layer << "/" << c.item;
        if (c.ran < 0) {
            EXPECT_TRUE(buttonRuns.empty()) << c.layer;
        } else {
            ASSERT_EQ(buttonRuns.size(), 1u) << c.layer;
            EXPECT_EQ(buttonRuns[0].id, c.ran);
            // The click's context reaches the action as its flags.
            EXPECT_EQ(buttonRuns[0].flags, static_cast<unsigned long>(c.context));
        }
    }
    // The block needs both its mode and its switch set; the assertion below makes sure that
    // skipping is really on before the click is judged.
    onScenario([&] {
        pelorin_->setSkipBlockMode(1);
        pelorin_->setSkipBlock(true);
    });
    ASSERT_TRUE(pelorin_->isDoSkip());
    buttonRuns.clear();
    EXPECT_EQ(left(160, 210, 1), 4096) << "skipping in the message wait: nothing, even on a control";
    EXPECT_TRUE(buttonRuns.empty());
    EXPECT_EQ(left(160, 210, 2), 4150) << "other contexts still run it";
    onScenario([&] { pelorin_->setSkipBlock(false); });
}

TEST_F(PelorinButtons, RightClicksRunAControlsRightActionOrAskForItsProperties) {
    // The binding admits contexts 1 and 2 here, so an answer of 4151 shows that the control's own
    // action goes before it.
    bindRight(0x7);
    EXPECT_EQ(right(160, 210, 1), 4151);
    ASSERT_EQ(buttonRuns.size(), 1u);
    EXPECT_EQ(buttonRuns[0].id, 51);
    buttonRuns.clear();
    // The answer is the control's index, 213 - 210 = 3, and no action runs for it. The run counted
    // at the end of this test is therefore only the binding's.
    EXPECT_EQ(right(170, 213, 2), 3) << "no right action: item - 210, the control's properties";
    // Valid indexes are 0 to 15: item 209 would give -1 and item 226 would give 16, so both are
    // refused and the binding is not tried.
    EXPECT_EQ(right(160, 209, 1), -1) << "not a menu value";
    EXPECT_EQ(right(160, 226, 1), -1);
    EXPECT_EQ(right(182, 210, 2), 4150) << "182 is a left-only layer: the binding runs";
    EXPECT_EQ(buttonRuns.size(), 1u);
}

TEST_F(PelorinButtons, TheRightBindingRunsWhereItsMaskAdmitsAndNotOnTheMessageWindow) {
    EXPECT_EQ(right(-1, -1, 1), -1) << "no binding";
    // Mask 0x1 admits context 1 but not context 2. Context 8 passes although its bit is not in the
    // mask.
    bindRight(0x1);
    EXPECT_EQ(right(-1, -1, 2), -1) << "the mask leaves out questions";
    EXPECT_EQ(right(-1, -1, 8), 4150) << "context 8 is always admitted";
    buttonRuns.clear();
    for (int layer : {138, 139}) {
        // The hidden window waits for the player: the wait is answered.
        std::thread player([] {
            // This runs on its own thread because the right click below does not return until the
            // hidden window's wait is answered. It must be started before the click, and it
            // cancels only once the input is armed.
            if (FCUlvex::waitForArmedInput(20000) && FCUlvex::instance() != nullptr) FCUlvex::instance()->cancelInput();
        });
        EXPECT_EQ(right(layer, 0, 1), -1) << "the window is hidden instead";
        // Joined before the next layer, so that a late cancel cannot answer the following wait.
        player.join();
    }
    EXPECT_TRUE(buttonRuns.empty());
    EXPECT_EQ(right(138, 0, 2), -1) << "outside the message wait the window does not count; mask 1";
    // With bit 1 added, context 2 is admitted, and the click on the window's layer runs the
    // binding like a click anywhere else.
    bindRight(0x3);
    EXPECT_EQ(right(138, 0, 2), 4150);
}

TEST_F(PelorinButtons, APropertyRequestRunsTheMenusChoice) {
    int r = 0;
    // The panel's prop answers 52 for control 5, and action 52 then answers 4100 + 52 = 4152. The
    // second argument reaches the action as its flags.
    onScenario([&] { r = pelorin_->ctrlProp(5, 1, nullptr); });
    EXPECT_EQ(r, 4152);
    ASSERT_EQ(buttonRuns.size(), 1u);
    EXPECT_EQ(buttonRuns[0].flags, 1u);
    EXPECT_EQ(buttonRuns[0].p0, 7) << "the menu's values and text go with its action";
    EXPECT_EQ(buttonRuns[0].s0, "menu");
    // The panel's prop has a menu only for control 5, so each of these ends as 4096 with no action
    // run.
    for (int n : {4, 16, -1}) {
        onScenario([&] { r = pelorin_->ctrlProp(n, 1, nullptr); });
        EXPECT_EQ(r, 4096) << n;
    }
    // From here the panel names control 5 as its recollection control, the very one whose menu
    // opened above.
    onScenario([&] { pelorin_->localCtrl()->enterRecollection(); });
    buttonRuns.clear();
    onScenario([&] { r = pelorin_->ctrlProp(5, 1, nullptr); });
    EXPECT_EQ(r, 4096) << "the save control's menu stays shut while a recollection runs";
    EXPECT_TRUE(buttonRuns.empty());
}

// A radio group of select items: the chosen one disabled, the others of
// the group enabled; only the ids the text holds are read, from its read
// position, which stays where it was.
TEST_F(PelorinButtons, AGroupShowsItsChosenItem) {
    constexpr int kLayer = 30;
    startSmallRun();
    // The viewport is given pointers to these local items, so they have to be removed from it
    // before this test returns.
    FCLayerSelectItem items[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
    FCLayerViewport* viewport = nullptr;
    onScenario([&] {
        pelorin_->view()->createLayer(kLayer, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, 16, -1, 0);
        viewport = pelorin_->view()->getViewport();
        for (int n = 0; n < 4; ++n) viewport->setSelectItem(kLayer, 10 + n, &items[n], 8 * n, 0, 0);
        // Item 10 starts disabled, giving 0111, so the rows that must change nothing can be told
        // from rows that enable the whole group.
        viewport->disableSelectItem(kLayer, 10);
    });
    ASSERT_NE(viewport, nullptr);
    // One digit per item, ids 10 to 13 from left to right, with 0 for the disabled one.
    auto states = [&] {
        std::string out;
        for (FCLayerSelectItem& item : items) out += item.isEnabled() ? '1' : '0';
        return out;
    };
    struct Case {
        int selected;
        const char* text;
        const char* states;
    };
    // The rows build on each other, as the items are not reset between them. For 11 with "5,10,11"
    // only two ids follow the count: 10 is enabled and 11 disabled, giving 1011. For 12 with a
    // count of 2, item 12 is disabled although it stands third in the list.
    const Case cases[] = {
        {11, "0", "0111"},           {11, "-3", "0111"},          {11, "5,10,11", "1011"},
        {10, "3,10,11,12", "0111"},  {12, "2,10,11,12", "1101"},  {-1, "4,10,11,12,13", "1111"},
        {13, " 2 , 10 , 13", "1110"},
    };
    for (const Case& c : cases) {
        FCString text("skip,");
        text += c.text;
        FCString field;
        // Taking the first field moves the read position past "skip,", so the group is read from
        // the middle of the text. The position noted here must be the same after the call.
        text.token(field, ",");
        const char* at = text.getCursor();
        onScenario([&] { pelorin_->checkGroupItem(kLayer, c.selected, text); });
        EXPECT_EQ(states(), c.states) << c.selected << " / " << c.text;
        EXPECT_EQ(text.getCursor(), at) << c.text;
    }
    onScenario([&] {
        for (int n = 0; n < 4; ++n) viewport->removeSelectItem(kLayer, 10 + n);
    });
}

}  // namespace
