// The control property stack (344) on a started system object whose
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

std::vector<std::string> propertyCalls;

class RecordingCtrl : public exec_test::QuietLocalCtrl {
public:
    void cnAuto(int mode, bool) override { propertyCalls.push_back("auto " + std::to_string(mode)); }
    void pushProp() override { propertyCalls.push_back("push"); }
    void popProp(int a, int b, int c) override {
        propertyCalls.push_back("pop " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void changeProp(int a, int b, int c, const char* text) override {
        propertyCalls.push_back("change " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                                " " + (text != nullptr ? text : "(none)"));
    }
};
std::unique_ptr<SystemServices::LocalCtrl> makeRecordingCtrl() { return std::make_unique<RecordingCtrl>(); }

class ControlPropertyActionsTest : public actions_test::SystemActionsTest {
protected:
    ControlPropertyActionsTest() : SystemActionsTest(&makeRecordingCtrl) { propertyCalls.clear(); }
};

TEST_F(ControlPropertyActionsTest, EachOperationReachesThePanel) {
    struct Row {
        int operation;
        const char* text;
        std::vector<std::string> calls;
    };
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
        propertyCalls.clear();
        EXPECT_EQ(run(344, row.operation, 300, 4, 5, row.text), PelorinSystem::kActionNothing);
        EXPECT_EQ(propertyCalls, row.calls);
    }
}

// While skipping the mask (a time) is 0; the cancel on a selection stops
// automatic reading only when local flag 24 asks for it.
TEST_F(ControlPropertyActionsTest, SkippingTakesNoTimeAndTheCancelFollowsItsFlag) {
    on([](PelorinSystem& s) {
        s.setSkipBlockMode(1);
        s.setSkipBlock(true);
    });
    EXPECT_EQ(run(344, 1, 300, 4, 5), PelorinSystem::kActionNothing);
    EXPECT_EQ(propertyCalls, std::vector<std::string>{"pop 0 4 5"});
    on([](PelorinSystem& s) {
        s.setSkipBlock(false);
        s.setSkipBlockMode(0);
    });

    propertyCalls.clear();
    on([](PelorinSystem& s) { s.setLocalFlag(24, false, false); });
    EXPECT_EQ(run(344, 4), PelorinSystem::kActionNothing);
    EXPECT_TRUE(propertyCalls.empty());
    on([](PelorinSystem& s) { s.setLocalFlag(24, true, false); });
    EXPECT_EQ(run(344, 4), PelorinSystem::kActionNothing);
    EXPECT_EQ(propertyCalls, std::vector<std::string>{"auto 0"});
}

}  // namespace
