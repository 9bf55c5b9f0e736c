// The control property stack (344), the controls' notices, effects and
// sounds (280, 281, 338) on a started system object whose
// control panel records what it is asked: push, pop and change with their
// values, the change without a text, the cancel on a selection, and an
// unknown operation that asks nothing.
#include "actions/ControlPropertyActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/tests/SystemActionsFixture.h"
#include "system/tests/QuietLocalCtrl.h"

namespace {

// Runs the actions through the fixture and checks what the control panel was asked. The system
// object makes its panel through makeRecordingCtrl, so a test holds no pointer to it. The
// overrides therefore append text lines to this list at namespace scope. A test clears the list,
// runs an action and compares the lines, which checks the order and number of the requests along
// with their values.
std::vector<std::string> propertyCalls;

class RecordingCtrl : public exec_test::QuietLocalCtrl {
public:
    using exec_test::QuietLocalCtrl::setCtrlSound;
    // The second argument is left out of the line, so "auto 0" vouches for the mode alone.
    void cnAuto(int mode, bool) override { propertyCalls.push_back("auto " + std::to_string(mode)); }
    void pushProp() override { propertyCalls.push_back("push"); }
    void popProp(int a, int b, int c) override {
        propertyCalls.push_back("pop " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    // A null text is logged as "(none)". That keeps it apart from an empty text, and appending a
    // null pointer to a std::string would be undefined.
    void changeProp(int a, int b, int c, const char* text) override {
        propertyCalls.push_back("change " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                                " " + (text != nullptr ? text : "(none)"));
    }
    void notify(int event, int value) override {
        propertyCalls.push_back("notify " + std::to_string(event) + " " + std::to_string(value));
    }
    // The owner is logged only as present or absent, because its address can't be written into an
    // expected line. The file is appended directly and must not be null.
    void createCtrlEffect(int index, UxAdvSystem* owner, int layer, std::uint32_t flags, int x, int y,
                          const char* file, int value) override {
        propertyCalls.push_back("create " + std::to_string(index) + " " + (owner != nullptr ? "system" : "none") +
                                " " + std::to_string(layer) + " " + std::to_string(flags) + " " + std::to_string(x) +
                                " " + std::to_string(y) + " " + file + " " + std::to_string(value));
    }
    void prepareCtrlEffectAction(int index, int kind, std::uint32_t triggers, int slot, const char* file, int value2,
                                 int value3, const char* file2) override {
        propertyCalls.push_back("prepare " + std::to_string(index) + " " + std::to_string(kind) + " " +
                                std::to_string(triggers) + " " + std::to_string(slot) + " " + file + " " +
                                std::to_string(value2) + " " + std::to_string(value3) + " " +
                                (file2 != nullptr ? file2 : "(none)"));
    }
    void enterCtrlEffect(int index) override { propertyCalls.push_back("enter " + std::to_string(index)); }
    void leaveCtrlEffect(int index) override { propertyCalls.push_back("leave " + std::to_string(index)); }
    // Declaring this override hides any other setCtrlSound overload of the base, which is why the
    // using-declaration above brings them back.
    void setCtrlSound(int first, const char* list, const char* separators, const char* subSeparators) override {
        propertyCalls.push_back("sounds " + std::to_string(first) + " " + list + " " + separators + " " +
                                (subSeparators != nullptr ? subSeparators : "(none)"));
    }
};
std::unique_ptr<SystemServices::LocalCtrl> makeRecordingCtrl() { return std::make_unique<RecordingCtrl>(); }

class ControlPropertyActionsTest : public actions_test::SystemActionsTest {
protected:
    // The base constructor receives the maker, so the panel exists before this body runs. Clearing
    // here drops whatever was logged during startup.
    ControlPropertyActionsTest() : SystemActionsTest(&makeRecordingCtrl) { propertyCalls.clear(); }
    // Reads something from the system object through onScenario and returns it by value. The
    // lambda writes into the local v, so onScenario must have finished with it before the return.
    // The result type must be default-constructible and assignable.
    template <class F>
    auto value(F f) {
        decltype(f(*pelorin_)) v{};
        onScenario([&] { v = f(*pelorin_); });
        return v;
    }
};

TEST_F(ControlPropertyActionsTest, EachOperationReachesThePanel) {
    struct Row {
        int operation;
        const char* text;
        std::vector<std::string> calls;
    };
    // The numbers 300, 4 and 5 are the same for every row, so a differing line comes from the
    // operation or its text. Operation 1 has a text that pop has no place for, and operation 3 has
    // one that must reach the panel as null.
    const Row rows[] = {
        {0, nullptr, {"push"}},
        {1, "1.2.3", {"pop 300 4 5"}},
        {2, "1.10.20.255.0", {"change 300 4 5 1.10.20.255.0"}},
        {3, "1.10.20.255.0", {"change 300 4 5 (none)"}},
        {5, "1.10.20.255.0", {}},
        {-1, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        // Without this the lines of earlier rows would still be in the list and the comparison
        // would fail.
        propertyCalls.clear();
        EXPECT_EQ(run(344, row.operation, 300, 4, 5, row.text), PelorinSystem::kActionNothing);
        EXPECT_EQ(propertyCalls, row.calls);
    }
}

// While skipping the mask (a time) is 0; the cancel on a selection stops
// automatic reading only when local flag 24 asks for it.
TEST_F(ControlPropertyActionsTest, SkippingTakesNoTimeAndTheCancelFollowsItsFlag) {
    // Skipping is switched on by both calls together, and both are undone below before the cancel
    // is tried.
    on([](PelorinSystem& s) {
        s.setSkipBlockMode(1);
        s.setSkipBlock(true);
    });
    EXPECT_EQ(run(344, 1, 300, 4, 5), PelorinSystem::kActionNothing);
    // Only the first value changes, from 300 to 0; the 4 and 5 pass through as given.
    EXPECT_EQ(propertyCalls, std::vector<std::string>{"pop 0 4 5"});
    on([](PelorinSystem& s) {
        s.setSkipBlock(false);
        s.setSkipBlockMode(0);
    });

    propertyCalls.clear();
    // The flag is cleared explicitly, so the silent case does not depend on what the flag held
    // before.
    on([](PelorinSystem& s) { s.setLocalFlag(24, false, false); });
    EXPECT_EQ(run(344, 4), PelorinSystem::kActionNothing);
    EXPECT_TRUE(propertyCalls.empty());
    on([](PelorinSystem& s) { s.setLocalFlag(24, true, false); });
    EXPECT_EQ(run(344, 4), PelorinSystem::kActionNothing);
    EXPECT_EQ(propertyCalls, std::vector<std::string>{"auto 0"});
}

// The controls' notices, effects (fields in their order and kinds) and
// sounds: by a condition, with alternatives, and switched off and on by a
// register.
TEST_F(ControlPropertyActionsTest, NoticesEffectsAndSoundsReachThePanel) {
    // The expected layer is converted by the same system object, so the test does not fix a number
    // for layer 200.
    const int layer = value([](PelorinSystem& s) { return s.cmdLid2lid(200); });
    run(280, 3, 4);
    // For 281 the first number is the effect's index and the second picks the request. The text is
    // split at commas, the blanks are dropped and hexadecimal is read, so 0x10 is logged as 16.
    run(281, 2, 0, 0, 0, "200, 0x10, -5, 6, res\\e.png, 7");
    // A "*" in the last field stands for no second file and arrives as null, logged as "(none)".
    run(281, 2, 1, 0, 0, "1, 2, 3, file, 4, -5, *");
    run(281, 2, 2);
    run(281, 2, 3);
    // The leading 1 is the condition and is not passed on; the panel gets only "5.6", with "." as
    // separator.
    run(338, 0, 4, 0, 0, "1, 5.6");
    // Operation 1 differs from 0 in the extra separator "/", which lets one entry hold
    // alternatives such as 5/6.
    run(338, 1, 4, 0, 0, "1, 5/6.7");
    EXPECT_EQ(propertyCalls,
              (std::vector<std::string>{"notify 3 4",
                                        "create 2 system " + std::to_string(layer) + " 16 -5 6 res\\e.png 7",
                                        "prepare 2 1 2 3 file 4 -5 (none)", "enter 2", "leave 2",
                                        "sounds 4 5.6 . (none)", "sounds 4 5/6.7 . /"}));

    propertyCalls.clear();
    // The register starts at 0, so the first run switches the sounds on and leaves 1, and the
    // second switches them off and leaves 0 again.
    on([](PelorinSystem& s) { s.setRegEx(9, 0, nullptr); });
    run(338, 2, -1, 0, 0, "R9, 5.6");
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(9, nullptr); }), 1);
    run(338, 2, -1, 0, 0, "R9, 5.6");
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(9, nullptr); }), 0);
    // This has to be an ASSERT, as the lines below index both entries.
    ASSERT_EQ(propertyCalls.size(), 2u);
    EXPECT_EQ(propertyCalls[0], "sounds 0 5.6 . (none)");
    // Switching off sends a list of -1 entries. Only the first 17 characters are compared, which
    // covers three of them and leaves the length of the list open.
    EXPECT_EQ(propertyCalls[1].substr(0, 17), "sounds 0 -1.-1.-1");
}

}  // namespace
