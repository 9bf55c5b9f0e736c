// Action 291 and the conversions it sets up: the CG table's section chosen
// by a register's value (0, 16 and negative values convert nothing), one
// table switched off while the other stays, a mode without a register,
// the character table changing only the pose, and a local register seen
// through the command's holder.
#include "actions/CgConversionActions.h"

#include <gtest/gtest.h>

#include "actions/ActionsStartup.h"
#include "adv/state/LocalHolder.h"
#include "system/PelorinActionParams.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Table 0: section 1 turns CG 1000 into 1001, section 2 into 1002 (form
// feeds for line ends, as the script hands them over). Table 1: section 3
// turns character 4's pose 2 into pose 7.
const char kCgTable[] = "; CGs\f1000\t1001\fM\t2\f1000\t1002\f";
const char kCharaTable[] = "M\t3\n4\t2\t7\n";
constexpr int kCgRegister = 30;
constexpr int kCharaRegister = 31;

class CgConversionActionsTest : public kbq_test::PelorinLoadFixture {
protected:
    CgConversionActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        startSmallRun();
    }
    ~CgConversionActionsTest() override { SystemServices::installActionRows(previousRows_); }

    int run(int p0, int p1, int p2, int p3, const char* s0 = nullptr) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(291, 1, p0, p1, p2, p3, s0, nullptr, nullptr, nullptr); });
        return result;
    }
    // The CG id after conversion (the same id: no hit).
    int cg(int id) {
        onScenario([&] {
            LocalHolder holder(*pelorin_, false);
            pelorin_->cgchCorrectCg(id, holder);
        });
        return id;
    }

    SystemServices::ActionRows previousRows_;
};

TEST_F(CgConversionActionsTest, TheRegistersValueChoosesTheSection) {
    EXPECT_EQ(run(0, 0, 0, kCgRegister, kCgTable), PelorinSystem::kActionNothing);
    onScenario([&] {
        EXPECT_EQ(pelorin_->getCgModeRegister(), kCgRegister);
        EXPECT_EQ(pelorin_->reg(kCgRegister), 0) << "chosen and set to 0: off";
    });
    struct Row {
        int value;
        int converted;
    };
    const Row rows[] = {{0, 1000}, {1, 1001}, {2, 1002}, {3, 1000}, {16, 1000}, {-1, 1000}};
    for (const Row& row : rows) {
        run(1, 0, row.value, 0);
        EXPECT_EQ(cg(1000), row.converted) << "section " << row.value;
        EXPECT_EQ(cg(999), 999);
    }
}

TEST_F(CgConversionActionsTest, OneTableOffTheOtherKept) {
    run(0, 0, 0, kCgRegister, kCgTable);
    run(0, 5, 0, kCharaRegister, kCharaTable);
    run(1, 0, 1, 0);
    run(1, 1, 3, 0);
    onScenario([&] {
        LocalHolder holder(*pelorin_, false);
        int character = 4;
        int pose = 2;
        EXPECT_TRUE(pelorin_->cgchCorrectChara(character, pose, holder));
        EXPECT_EQ(character, 4) << "the character stays";
        EXPECT_EQ(pose, 7);
        pose = 3;
        EXPECT_FALSE(pelorin_->cgchCorrectChara(character, pose, holder));
        EXPECT_EQ(pose, 3);

        // CG conversion off: its table emptied, the character table kept.
        pelorin_->cgchMode(0, -1, nullptr, 0);
        EXPECT_EQ(pelorin_->getCgModeRegister(), -1);
        pose = 2;
        EXPECT_TRUE(pelorin_->cgchCorrectChara(character, pose, holder));
        // Choosing the register again finds the table empty.
        pelorin_->cgchMode(0, kCgRegister, nullptr, 1);
        int id = 1000;
        EXPECT_FALSE(pelorin_->cgchCorrectCg(id, holder));
        EXPECT_EQ(id, 1000);

        // No register chosen: setting the mode touches no register.
        pelorin_->cgchMode(1, -1, nullptr, 0);
        pelorin_->reg(kCharaRegister, 3);
        pelorin_->cgchSetMode(1, 9, nullptr);
        EXPECT_EQ(pelorin_->reg(kCharaRegister), 3);
        EXPECT_FALSE(pelorin_->cgchIsValid(1, nullptr));
        // Value -12345 chooses the register and leaves its value.
        pelorin_->cgchMode(1, kCharaRegister, nullptr, -12345);
        EXPECT_EQ(pelorin_->reg(kCharaRegister), 3);
        EXPECT_TRUE(pelorin_->cgchIsValid(1, nullptr));
    });
}

TEST_F(CgConversionActionsTest, ALocalRegisterOfTheHolderIsSeen) {
    run(0, 0, 0, kCgRegister, kCgTable);
    onScenario([&] {
        LocalHolder holder(*pelorin_, false);
        pelorin_->cgchSetMode(0, 2, &holder);
        EXPECT_EQ(pelorin_->reg(kCgRegister), 0) << "not yet written back";
        int id = 1000;
        EXPECT_TRUE(pelorin_->cgchCorrectCg(id, holder));
        EXPECT_EQ(id, 1002);
        LocalHolder other(*pelorin_, false);
        id = 1000;
        EXPECT_FALSE(pelorin_->cgchCorrectCg(id, other)) << "another pass sees the register file";
    });
}

TEST_F(CgConversionActionsTest, OperationTwoLoadsTheCharacterPositionsOthersNothing) {
    EXPECT_EQ(run(2, 0, 0, 0, "1\t0\t100\f"), PelorinSystem::kActionNothing);
    onScenario([&] { EXPECT_NE(pelorin_->cgchGetCRChPos(1, 0), nullptr); });
    EXPECT_EQ(run(3, 0, 0, kCgRegister, kCgTable), PelorinSystem::kActionNothing);
    onScenario([&] { EXPECT_EQ(pelorin_->getCgModeRegister(), -1); });
}

}  // namespace
