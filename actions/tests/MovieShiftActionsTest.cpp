// Action 290: the movie shifters set and removed, the register a shifter
// names changed by each kind of change, and the follow-up action.
#include "actions/MovieShiftActions.h"

#include <gtest/gtest.h>

#include "actions/ActionsStartup.h"
#include "system/PelorinActionParams.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Bit 8 of p3. With it set, the text s0 is read as a further action to run after the change, and
// other bits of p3 may be set beside it, as in 0x102 below.
constexpr int kFollowUp = 0x100;

class MovieShiftActionsTest : public kbq_test::PelorinLoadFixture {
protected:
    // The rows in force are taken out in the initializer, before install() puts in the real ones;
    // in the other order the destructor would restore this test's rows instead of the earlier
    // ones.
    MovieShiftActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        startSmallRun();
    }
    ~MovieShiftActionsTest() override { SystemServices::installActionRows(previousRows_); }

    // out_ is primed with -999 before each run, so a value other than -999 afterwards proves that
    // some action wrote to the caller's out.
    int run(int p0, int p1, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        int result = 0;
        out_ = -999;
        onScenario([&] { result = pelorin_->action(290, 1, p0, p1, p2, p3, s0, &out_, nullptr, nullptr); });
        return result;
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = pelorin_->reg(n); });
        return value;
    }
    void setReg(int n, int value) {
        onScenario([&] { pelorin_->reg(n, value); });
    }

    SystemServices::ActionRows previousRows_;
    int out_ = -999;
};

TEST_F(MovieShiftActionsTest, EachChangeMovesTheShiftersRegister) {
    // The definition ties shifter 3 to register 5. It is an ASSERT because every case below reads
    // that register.
    ASSERT_EQ(run(0, 3, 0, 0, "R5, 1000, 30"), PelorinSystem::kActionNothing);
    struct Case {
        int before, change, after;
    };
    // Change 1 turns the register on, 0 clears it, and -1 flips it between zero and one: 0 becomes
    // 1, while 5, being nonzero, becomes 0. Changes 2 and 7 leave 4 and 6 as they were.
    const Case cases[] = {
        {1, 1, 1},   // already on: nothing
        {0, 1, 1},   {3, 0, 0},  {0, 0, 0}, {4, 2, 4}, {0, -1, 1},
        {1, -1, 0},  {5, -1, 0}, {6, 7, 6},  // an unknown change: nothing
    };
    for (const Case& c : cases) {
        setReg(5, c.before);
        EXPECT_EQ(run(1, 3, c.change, 1), PelorinSystem::kActionNothing);
        EXPECT_EQ(reg(5), c.after) << c.before << " changed by " << c.change;
    }

    // Shifter 4 was never set, and 3 is gone once removed.
    setReg(5, 0);
    run(1, 4, 1);
    EXPECT_EQ(reg(5), 0);
    run(2, 3);
    run(1, 3, 1);
    EXPECT_EQ(reg(5), 0);
    run(0, 3, 0, 0, nullptr);
    run(1, 3, 1);
    EXPECT_EQ(reg(5), 0) << "a shifter without a definition is none";
    run(0, 99, 0, 0, "R5, 1000, 30");
    run(1, 99, 1);
    EXPECT_EQ(reg(5), 0) << "ids past the scheduler's movies are ignored";
}

TEST_F(MovieShiftActionsTest, TheFollowUpRunsWithTheCallersOut) {
    run(0, 2, 0, 0, "R6, 1000, 30");
    // Blanks and a tab around the dots do no harm: the text gives the same 20 as the tight form at
    // the end of this test.
    run(1, 2, 1, kFollowUp, " 299 . 50.256.\t0.100");
    EXPECT_EQ(out_, 20) << "action 299 ran with the caller's out";
    EXPECT_EQ(reg(6), 1);
    // Change 2 leaves register 6 alone, yet the follow-up still runs. The surplus fields
    // "some.text" do not stop it either.
    run(1, 2, 2, kFollowUp | 2, "299.50.256.0.100.some.text");
    EXPECT_EQ(out_, 20) << "after any change, also one that changes nothing";

    // None of these texts runs an action. The third has the right number of fields, but ends in an
    // asterisk where the working text has 100.
    const char* const none[] = {"NULL", "", "299.50.256.0.*", nullptr};
    for (const char* text : none) {
        run(1, 2, 1, kFollowUp, text);
        EXPECT_EQ(out_, -999) << (text != nullptr ? text : "(null)");
    }
    run(1, 2, 1, 0, "299.50.256.0.100");
    EXPECT_EQ(out_, -999) << "without p3 bit 8";
    run(5, 2, 1, kFollowUp, "299.50.256.0.100");
    EXPECT_EQ(out_, -999) << "operation 5 does nothing";
    run(0, 1, 0, kFollowUp, "299.50.256.0.100");
    EXPECT_EQ(out_, -999) << "operation 0's text is the definition";
    run(2, 1, 0, kFollowUp, "299.50.256.0.100");
    EXPECT_EQ(out_, 20) << "a removal runs its follow-up";
}

}  // namespace
