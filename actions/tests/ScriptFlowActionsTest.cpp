// The script flow and text actions: the delayed action, the block call
// request, the entry names, the scenario key, the frame window's text and
// the plain answers.
#include "actions/ScriptFlowActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/tests/SystemActionsFixture.h"
#include "platform/testing/DebugCapture.h"

namespace {

using ScriptFlowActionsTest = actions_test::SystemActionsTest;

// p0 is the action to delay, and the remaining values move down one place: p1 to p3 become its
// parameters 0 to 2, and parameter 3 is 0.
TEST_F(ScriptFlowActionsTest, TheDelayedActionIsStoredClearedOrKept) {
    EXPECT_EQ(run(51, 5, 1, 2, 3, "text"), PelorinSystem::kActionReport);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.getDelayAction(), 5);
        const int expected[] = {1, 2, 3, 0};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.getDelayActionParam(i), expected[i]) << i;
        EXPECT_STREQ(s.getDelayActionStrParam().getText(), "text");
    });
    run(51, -2);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getDelayAction(), 5) << "-2 keeps it"; });
    run(51, -1);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isExistDelayAction()); });
    // An action is stored again first, so that p0 0 has something to clear; -1 had already emptied
    // it.
    run(51, 7);
    run(51, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isExistDelayAction()); });
}

TEST_F(ScriptFlowActionsTest, ABlockCallIsRequestedWhateverTheFlags) {
    EXPECT_EQ(runWith(0, 56, 12), PelorinSystem::kActionBranch);
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isRequestActionBranch());
        EXPECT_FALSE(s.isJumpActionBranch());
        EXPECT_EQ(s.getBlockActionBranch(), 12);
        // Drops the first request, so the block 3 found below can only come from the second call.
        s.initActionBranch();
    });
    EXPECT_EQ(runWith(1, 56, 3, 1), PelorinSystem::kActionScreen);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getBlockActionBranch(), 3); });
    EXPECT_EQ(run(80), PelorinSystem::kActionNothing);
    EXPECT_EQ(runWith(1, 90), PelorinSystem::kActionAdvance);
    // 0x37 is 0011 0111 in binary; only the low half, 0111, is kept, which gives 7.
    EXPECT_EQ(run(342, 0x37), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getRubiLineFade(), 7) << "the low four bits"; });
}

// Index -1 sets all eight names from a list, 0 to 7 set one, and 8 and -2 are ignored. Fields left
// out fall back to the default of their own position: "a,,c" keeps "title" at index 1 and "exit"
// from index 3 on.
TEST_F(ScriptFlowActionsTest, EntryNamesOneAllOrTheirDefaults) {
    auto names = [&] {
        std::vector<std::string> all;
        on([&](PelorinSystem& s) {
            for (int i = 0; i < 8; ++i) all.push_back(s.getEntryName(i).getText());
        });
        return all;
    };
    const std::vector<std::string> defaults = {"exit", "title", "exit", "exit", "exit", "exit", "exit", "exit"};
    run(89, -1, 0, 0, 0, "a,,c");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "title", "c", "exit", "exit", "exit", "exit", "exit"}));
    run(89, 8, 0, 0, 0, "x");
    run(89, -2, 0, 0, 0, "x");
    EXPECT_EQ(names()[0], "a") << "other indices change nothing";
    run(89, 3, 0, 0, 0, "three");
    EXPECT_EQ(names()[3], "three");
    run(89, 3, 0, 0, 0, "");
    EXPECT_EQ(names()[3], "exit");
    // A lone "*" is not taken as a name; together with -1 it puts all eight defaults back.
    run(89, -1, 0, 0, 0, "*");
    EXPECT_EQ(names(), defaults);
}

TEST_F(ScriptFlowActionsTest, TheScenarioKeyFontNameAndRefusedText) {
    // The text is read as hexadecimal without a 0x prefix. The value is above the largest signed
    // 32-bit number, so it also shows that the top bit survives.
    EXPECT_EQ(run(95, 0, 0, 0, 0, "fedc1234"), PelorinSystem::kActionNothing2);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getScenarioKey(), 0xFEDC1234u); });

    run(97, 0, 0, 0, 0, "Face");
    on([](PelorinSystem& s) { EXPECT_STREQ(s.getDefaultFontName().getText(), "Face"); });
    // Unlike the entry names, where "*" restores the defaults, here it leaves the font name as it
    // was.
    run(97, 0, 0, 0, 0, "*");
    on([](PelorinSystem& s) { EXPECT_STREQ(s.getDefaultFontName().getText(), "Face") << "no name: nothing"; });

    // No frame window answers: the text goes to the debugger as message 16.
    platform::testing::DebugCapture capture;
    EXPECT_EQ(run(96, 0, 0, 0, 0, "hello"), PelorinSystem::kActionNothing2);
    EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
