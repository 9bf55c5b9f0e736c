// The wheel in the message click wait, on the executor's test system with
// the backlog screen recorded: turned up it opens the backlog screen; with
// local flag 2 it asks for the in-window history instead, for which the
// backlog screen stands in when system register 42 has bit 0x80; with the
// keys disabled it does nothing; turned down it ends the wait.
#include <gtest/gtest.h>

#include <vector>

#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

std::vector<int>* wheelBacklogs = nullptr;

void recordWheelBacklog(PelorinSystem&, int layout, const char*, int a, int b) {
    if (wheelBacklogs == nullptr) return;
    wheelBacklogs->push_back(layout);
    EXPECT_EQ(a, PelorinSystem::kParamNotGiven);
    EXPECT_EQ(b, PelorinSystem::kParamNotGiven);
}

// The wait's results: the wheel turned up, turned down.
constexpr int kWheelUp = 0x80001;
constexpr int kWheelDown = 0x80000;
constexpr int kHistoryFlag = 2;
constexpr int kHistoryRegister = 42;
constexpr int kHistoryByBacklog = 0x80;

class HitwaitWheel : public exec_test::ExecFixture {
protected:
    HitwaitWheel() : saved_(SystemServices::installBacklogScreen(&recordWheelBacklog)) {
        startHandTicked(1000);
        wheelBacklogs = &opened_;
    }
    ~HitwaitWheel() override {
        wheelBacklogs = nullptr;
        SystemServices::installBacklogScreen(saved_);
    }

    // The wait with the wheel turned up once, then down; how many inputs
    // it read.
    int waitWithWheelUp() {
        int calls = 0;
        exec_->onHitInput = [&](int, int) { return calls++ == 0 ? kWheelUp : kWheelDown; };
        onScenario([&] { exec_->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr); });
        exec_->onHitInput = nullptr;
        return calls;
    }

    std::vector<int> opened_;
    SystemServices::BacklogScreen saved_;
};

TEST_F(HitwaitWheel, TurnedUpItOpensTheBacklogScreen) {
    onScenario([&] { exec_->setLocalFlag(kHistoryFlag, false, true); });
    EXPECT_EQ(waitWithWheelUp(), 2);
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(HitwaitWheel, WithTheKeysDisabledItDoesNothing) {
    onScenario([&] { exec_->enterDisableKey(); });
    waitWithWheelUp();
    onScenario([&] { exec_->leaveDisableKey(); });
    EXPECT_TRUE(opened_.empty());
}

TEST_F(HitwaitWheel, TheHistoryItAsksForMayBeTheBacklogScreen) {
    onScenario([&] {
        exec_->setLocalFlag(kHistoryFlag, true, true);
        exec_->sreg(kHistoryRegister, kHistoryByBacklog);
    });
    EXPECT_EQ(waitWithWheelUp(), 2);
    EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
