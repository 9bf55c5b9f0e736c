// LocalHolder: pending values first, a flush that writes exactly the cached
// registers in ascending order, registration with the system, and the
// local-holder lock that a registered holder (only) waits for.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"

namespace {

using adv::test::AdvSystemFixture;

class LocalHolderTest : public AdvSystemFixture {
protected:
    LocalHolderTest() { makeSystem(800, 600, false); }

    std::vector<int> registers() {
        std::vector<int> values;
        for (int i = 0; i < kRegisters; ++i) values.push_back(system_->reg(i));
        return values;
    }
};

TEST_F(LocalHolderTest, PendingValuesAreReadFirstAndFlushedInOrder) {
    using Step = std::pair<int, int>;  // setReg (index, value)
    struct Case {
        const char* what;
        std::vector<Step> sets;
        std::vector<Step> flushed;  // the registers that change, ascending
    };
    const Case cases[] = {
        {"a later value wins, lower index first", {{5, 1}, {2, 7}, {5, 3}}, {{2, 7}, {5, 3}}},
        {"a negative index is ignored", {{-1, 4}, {0, 9}}, {{0, 9}}},
        {"inserted at its place", {{30, 1}, {10, 2}, {20, 3}, {0, 4}, {39, 5}}, {{0, 4}, {10, 2}, {20, 3}, {30, 1}, {39, 5}}},
        {"nothing set, nothing written", {}, {}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < kRegisters; ++i) system_->reg(i, 100 + i);
        const std::vector<int> before = registers();
        LocalHolder holder(*system_, false);
        for (const Step& s : c.sets) holder.setReg(s.first, s.second);
        EXPECT_EQ(registers(), before) << c.what << ": nothing written before the flush";
        for (const Step& s : c.flushed) EXPECT_EQ(holder.getReg(s.first), s.second) << c.what;
        holder.flushReg();
        std::vector<int> after = before;
        for (const Step& s : c.flushed) after[static_cast<std::size_t>(s.first)] = s.second;
        EXPECT_EQ(registers(), after) << c.what;
        // The cache is empty: a second flush writes nothing, reads go to the
        // file.
        for (int i = 0; i < kRegisters; ++i) system_->reg(i, -i);
        holder.flushReg();
        for (int i = 0; i < kRegisters; ++i) ASSERT_EQ(holder.getReg(i), -i) << c.what;
    }
}

TEST_F(LocalHolderTest, ValuesNotFlushedAreLost) {
    system_->reg(9, 11);
    {
        LocalHolder holder(*system_, true);
        EXPECT_EQ(holder.getReg(9), 11);
        holder.setReg(9, 4);
        EXPECT_EQ(holder.getReg(9), 4);
        EXPECT_EQ(system_->reg(9), 11);
    }
    EXPECT_EQ(system_->reg(9), 11);
}

// While another thread holds the local-holder lock, a registered holder's
// getReg waits for it and an unregistered one does not.
TEST_F(LocalHolderTest, ARegisteredHolderWaitsForTheLock) {
    system_->reg(3, 33);
    for (const bool registered : {true, false}) {
        std::promise<void> held;
        std::promise<void> release;
        std::thread owner([&] {
            FCLock hold(*system_->getPcsForLH());
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        LocalHolder holder(*system_, registered);
        auto read = std::async(std::launch::async, [&] { return holder.getReg(3); });
        if (registered) {
            EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
            release.set_value();
        }
        ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << registered;
        EXPECT_EQ(read.get(), 33);
        if (!registered) release.set_value();
        owner.join();
    }
}

}  // namespace
