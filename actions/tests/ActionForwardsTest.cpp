// The forwarding actions: which action each runs with which values, the
// ones that answer a fixed code, and voice placement's switch.
#include "actions/ActionForwards.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "actions/ActionsStartup.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/KbqTestSupport.h"

namespace {

using action_test::ActionRecorder;

// The actions the forwarding ids reach, recorded in place of their own.
const std::set<int> kForwardTargets = {101, 102, 103, 104, 105, 106, 111, 112, 120, 121, 130, 131, 132, 133, 134,
                                       135, 136, 137, 143, 144, 161, 162, 175, 176, 179};

// Runs the real forwarding rows against recorded targets. install() comes first so that the
// recorder can then take over the targets' rows, and the system is made once both stand. The
// destructor goes backwards: the recorder ends before the rows that stood ahead of the fixture are
// put back.
class ActionForwardsTest : public kbq_test::PelorinLoadFixture {
protected:
    ActionForwardsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        recorder_.emplace(kForwardTargets);
        makePelorin();
    }
    ~ActionForwardsTest() override {
        recorder_.reset();
        SystemServices::installActionRows(previousRows_);
    }

    // Flags 1, p2 9, p3 10 and the text "t" are the same in each call, so a test can check that a
    // forward hands them on.
    int run(int aid, int p0, int p1) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(aid, 1, p0, p1, 9, 10, "t", nullptr, nullptr, nullptr); });
        return result;
    }

    SystemServices::ActionRows previousRows_;
    std::optional<ActionRecorder> recorder_;
};

TEST_F(ActionForwardsTest, EachForwardingIdRunsItsActionWithItsValues) {
    // p0 and p1 are what the target must receive when the id is called with 7 and 8: id 4 reaches
    // 111 with 0 and 1, id 8 reaches 112 with 0 and the caller's 8.
    struct Case {
        int id;
        int target;
        int p0;
        int p1;
    };
    // p0 7 and p1 8 stand where a forward sets nothing.
    const Case cases[] = {
        {1, 120, 7, 8},   {2, 121, 7, 8},   {3, 102, 7, 8},   {4, 111, 0, 1},   {5, 111, 1, 2},   {6, 111, 2, 3},
        {7, 103, 7, 8},   {8, 112, 0, 8},   {9, 112, 1, 8},   {10, 112, 2, 8},  {11, 179, 7, 8},  {12, 104, 7, 8},
        {13, 105, 7, 8},  {14, 143, 7, 8},  {15, 144, 7, 8},  {31, 101, 7, 8},  {32, 105, 7, 8},  {33, 162, 7, 8},
        {34, 106, 7, 8},  {40, 130, 7, 8},  {43, 133, 7, 8},  {47, 137, 7, 8},  {98, 161, 7, 8},  {180, 112, 0, 8},
        {181, 112, 1, 8}, {182, 112, 2, 8}, {183, 111, 0, -1}, {184, 111, 1, -1}, {185, 111, 2, -1},
        {188, 175, 7, 8}, {189, 176, 7, 8},
    };
    for (const Case& c : cases) {
        // Emptied per case, so the size check counts this id's runs alone.
        recorder_->runs.clear();
        recorder_->answers[c.target] = 4097;
        EXPECT_EQ(run(c.id, 7, 8), 4097) << c.id << " answers what its action answers";
        ASSERT_EQ(recorder_->runs.size(), 1u) << c.id;
        const action_test::ActionRun& r = recorder_->runs[0];
        EXPECT_EQ(r.id, c.target) << c.id;
        EXPECT_EQ(r.p0, c.p0) << c.id;
        EXPECT_EQ(r.p1, c.p1) << c.id;
        EXPECT_EQ(r.p2, 9) << c.id << ": the other values pass through";
        EXPECT_EQ(r.p3, 10) << c.id;
        EXPECT_EQ(r.flags, 1) << c.id;
        EXPECT_EQ(r.s0, "t") << c.id;
    }
}

TEST_F(ActionForwardsTest, FixedAnswersAndVoicePlacement) {
    EXPECT_EQ(run(0, 0, 0), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(50, 0, 0), PelorinSystem::kActionNothing2);
    EXPECT_EQ(run(370, 0, 0), 0);
    EXPECT_TRUE(recorder_->runs.empty());

    // 186: above 0 off, 0 on, below 0 toggles; 187 off.
    struct Step {
        int id;
        int p0;
        bool off;
    };
    // The order matters, as each step starts from the state the last one left: after 0 has
    // switched it on, -1 toggles to off and -5 back to on. 187 then switches off with the same p0
    // 0 that means on for 186.
    const Step steps[] = {{186, 1, true}, {186, 0, false}, {186, -1, true}, {186, -5, false}, {187, 0, true}};
    for (const Step& step : steps) {
        EXPECT_EQ(run(step.id, step.p0, 0), PelorinSystem::kActionNothing);
        EXPECT_EQ(pelorin_->isDisableWideVoice(), step.off) << step.id << " with " << step.p0;
    }
}

}  // namespace
