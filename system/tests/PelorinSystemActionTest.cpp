// The action dispatcher: the block requests, ids outside the table and
// empty slots, the table filled once, the text form, actions from data and
// the ones they may not run, the action context of the waits, the values
// the slider actions change and the layer-id lists.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/LargestAllocation.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/KbqTestSupport.h"

namespace {

using action_test::ActionRecorder;

// Runs the action dispatcher on a system object while a recorder answers for the rows of chosen
// ids and notes what ran. Actions come in as an id with a record, as a line of text, or through
// actionFrom() with an origin that marks them as data; run(), runText() and fromConsole() wrap
// these ways in. The recorder is a member, so it exists before the constructor body makes the
// system. A second fixture sets its own register counts and checks the slider values and the
// layer-id lists.
class PelorinActionDispatch : public kbq_test::PelorinLoadFixture {
protected:
    PelorinActionDispatch() : recorder_({7, 12, 57, 60, 250, 261, 283, 350, 357}) { makePelorin(); }

    int run(int aid, int flags) {
        int result = 0;
        onScenario([&] {
            PelorinSystem::ActionParams params;
            params.flags = flags;
            result = pelorin_->action(aid, &params);
        });
        return result;
    }
    int runText(const char* text, int flags = 0) {
        int result = 0;
        onScenario([&] {
            FCString line(text);
            result = pelorin_->action(line, flags, nullptr, nullptr, nullptr);
        });
        return result;
    }
    int fromConsole(const char* text) {
        int result = 0;
        onScenario([&] {
            FCString line(text);
            result = pelorin_->actionFrom(PelorinSystem::ActionOrigin::Console, line, 0, nullptr, nullptr);
        });
        return result;
    }

    ActionRecorder recorder_;
};

TEST_F(PelorinActionDispatch, BlockRequestsNeedFlagsBitZeroAndOtherIdsOutsideTheTableDoNothing) {
    int result = 0;
    // Id 12 has a row here, so it is the null record alone that stops the action.
    onScenario([&] { result = pelorin_->action(12, nullptr); });
    EXPECT_EQ(result, PelorinSystem::kActionNothing) << "a null record";

    EXPECT_EQ(run(1000007, 1), PelorinSystem::kActionBranch);
    EXPECT_TRUE(pelorin_->isRequestActionBranch());
    EXPECT_FALSE(pelorin_->isJumpActionBranch());
    EXPECT_EQ(pelorin_->getBlockActionBranch(), 7);

    // A jump to block 3 is left pending first, so that a refused request can be seen to change
    // nothing. Flags 128 has bit zero clear, so 1000007 neither becomes block 7 nor clears the
    // jump.
    onScenario([&] { pelorin_->requestJumpActionBranch(3); });
    EXPECT_EQ(run(1000007, 128), PelorinSystem::kActionNothing);
    EXPECT_TRUE(pelorin_->isJumpActionBranch()) << "the request stays as it was";
    EXPECT_EQ(pelorin_->getBlockActionBranch(), 3);

    onScenario([&] { pelorin_->initActionBranch(); });
    // Ids from 2000000 ask for a jump, those from 1000000 for a plain branch; the block is what is
    // left after the base, here 0.
    EXPECT_EQ(run(2000000, 1), PelorinSystem::kActionBranch);
    EXPECT_TRUE(pelorin_->isJumpActionBranch());
    EXPECT_EQ(pelorin_->getBlockActionBranch(), 0);

    // Flags 1 rules out bit zero as the cause. 400 and -1 lie just outside the table, 999999 just
    // below the block requests and 3000001 above them, while 16 is inside the table but has no
    // row.
    for (int aid : {400, -1, 3000001, 999999, 16}) EXPECT_EQ(run(aid, 1), PelorinSystem::kActionNothing) << aid;
    EXPECT_TRUE(recorder_.runs.empty()) << "no row ran";
}

TEST_F(PelorinActionDispatch, TheTableIsFilledOnceFromTheRows) {
    EXPECT_FALSE(pelorin_->isValidActionTable());
    onScenario([&] { pelorin_->createActionTable(); });
    EXPECT_TRUE(pelorin_->isValidActionTable());
    // Rows installed later change nothing: the second fill keeps the
    // table.
    const SystemServices::ActionRows rows = SystemServices::installActionRows(nullptr);
    // With null rows installed, a second fill that did any work would lose the recorder's row 12,
    // and the run below would not give 4097. The rows are put back straight after.
    onScenario([&] { pelorin_->createActionTable(); });
    SystemServices::installActionRows(rows);
    recorder_.answers[12] = 4097;
    EXPECT_EQ(run(12, 0), 4097);
    EXPECT_EQ(recorder_.ids(), std::vector<int>{12});
    EXPECT_TRUE(PelorinSystem::isValidActionId(0));
    EXPECT_TRUE(PelorinSystem::isValidActionId(399));
    EXPECT_FALSE(PelorinSystem::isValidActionId(400));
    EXPECT_FALSE(PelorinSystem::isValidActionId(-1));
}

TEST_F(PelorinActionDispatch, TheTextFormReadsSixFields) {
    struct Case {
        const char* text;
        int id;
        int p0, p1, p2, p3;
        const char* s0;
    };
    // Left-out or empty number fields read as 0, and numbers may be hex or binary: 0x10 is 16,
    // 0b11 is 3. After the fifth comma the rest is one text, commas kept. NULL means no text only
    // when it stands alone, so "NULL tail" stays.
    const Case cases[] = {
        {"12", 12, 0, 0, 0, 0, ""},
        {"60,0x10,0b11,2,3,a,b", 60, 16, 3, 2, 3, "a,b"},
        {" 60,\t-4, 5 ,, 7,NULL", 60, -4, 5, 0, 7, ""},
        {"60,1,2,3,4, NULL tail", 60, 1, 2, 3, 4, "NULL tail"},
    };
    for (const Case& c : cases) {
        recorder_.runs.clear();
        runText(c.text, 4);
        ASSERT_EQ(recorder_.runs.size(), 1u) << c.text;
        const action_test::ActionRun& r = recorder_.runs[0];
        EXPECT_EQ(r.id, c.id) << c.text;
        EXPECT_EQ(r.flags, 4) << c.text;
        EXPECT_EQ((std::vector<int>{r.p0, r.p1, r.p2, r.p3}), (std::vector<int>{c.p0, c.p1, c.p2, c.p3})) << c.text;
        EXPECT_EQ(r.s0, c.s0) << c.text;
    }
}

TEST_F(PelorinActionDispatch, ActionsFromDataMayNotReachOutsideTheGame) {
    // Each of these ids has a row in the recorder, so an empty list of runs means the dispatcher
    // refused them, not that their slots were empty.
    for (const char* text : {"261,0,0,0,0,http://example.invalid/", "350,0,0,0,0,x.so", "250,0,0,0,0,a.zpw", "283",
                             "357,0,0,0,0,host"})
        EXPECT_EQ(fromConsole(text), PelorinSystem::kActionNothing) << text;
    EXPECT_TRUE(recorder_.runs.empty());

    // Nested: an allowed action that runs another by its text.
    recorder_.during[57] = [](PelorinSystem& system, PelorinActionParams* params) {
        FCString line(params->s0);
        system.action(line, params->flags, nullptr, nullptr, nullptr);
    };
    fromConsole("57,0,0,0,0,261,0,0,0,0,http://example.invalid/");
    EXPECT_EQ(recorder_.ids(), std::vector<int>{57});
    EXPECT_FALSE(pelorin_->isActionFromData());

    // The same from a key binding runs.
    recorder_.runs.clear();
    // The handler for 57 is still set, so its inner 261 now runs as well, followed by 350: the ids
    // refused above depend on the origin, not on the id alone.
    onScenario([&] {
        pelorin_->action(PelorinAction(57, 0, 0, 0, 0, "261,0,0,0,0,http://example.invalid/"), 1, nullptr, nullptr,
                         nullptr);
        pelorin_->action(PelorinAction(350, 0, 0, 0, 0, nullptr), 1, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(recorder_.ids(), (std::vector<int>{57, 261, 350}));

    // An exception that leaves an action from data ends its count.
    recorder_.during[60] = [](PelorinSystem&, PelorinActionParams*) { throw std::runtime_error("out"); };
    // If the count stayed up after the throw, later actions from elsewhere would be taken for data
    // and refused.
    onScenario([&] {
        PelorinSystem::ActionParams params;
        EXPECT_THROW(pelorin_->actionFrom(PelorinSystem::ActionOrigin::SettingsFile, 60, &params), std::runtime_error);
        EXPECT_FALSE(pelorin_->isActionFromData());
    });
}

TEST_F(PelorinActionDispatch, AWaitsContextComesBackAlsoOnAnException) {
    onScenario([&] {
        EXPECT_EQ(pelorin_->getSituation(), 0);
        {
            // Each scope puts back the value it found, not 0: the throw ends the inner one and 2
            // goes back to 1, then the outer one goes back to 0.
            const PelorinSystem::ActionContextScope hitwait(*pelorin_, 1);
            try {
                const PelorinSystem::ActionContextScope question(*pelorin_, 2);
                EXPECT_EQ(pelorin_->getSituation(), 2);
                throw std::runtime_error("leave");
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(pelorin_->getSituation(), 1);
        }
        EXPECT_EQ(pelorin_->getSituation(), 0);
    });
}

class PelorinActionValues : public kbq_test::PelorinLoadFixture {
protected:
    PelorinActionValues() {
        // The register counts are set before the system object is made; the 200 system registers
        // leave room for the local ones that the slider test bases at 100.
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
    }
};

TEST_F(PelorinActionValues, TheSliderActionsShowTheirSettings) {
    onScenario([&] {
        pelorin_->sreg(UxAdvSystem::kRegCharWait, 31);
        pelorin_->sreg(UxAdvSystem::kRegMinWait, 47);
        pelorin_->sreg(UxAdvSystem::kRegLocalBase, 100);
        pelorin_->sreg(100 + PelorinSystem::kLocalRegMessageWait, 59);
        // Three different values show which register each id reads: 61 and 207 the character wait,
        // 206 the minimum wait, 70 and 304 the message wait, found relative to the local base. Ids
        // without such a setting, and -1, give 0.
        const std::pair<int, int> cases[] = {{61, 31}, {207, 31}, {206, 47}, {70, 59}, {304, 59}, {60, 0}, {-1, 0}};
        for (const auto& [aid, value] : cases) EXPECT_EQ(pelorin_->getNowValueForAction(aid), value) << aid;
    });
}

TEST_F(PelorinActionValues, LayerIdListsAsTheViewportsSlots) {
    onScenario([&] {
        std::set<int> ids;
        // The result counts the ids newly added, not those named: a backward range 3-1 gives 1, 2
        // and 3, and with 5 that makes 4. The same list on the same set then adds 0.
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, ids, "3-1, 5", ",", 0, 10), 4);
        EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 5}));
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, ids, "3-1, 5", ",", 0, 10), 0);

        std::set<int> slots;
        // 600 to 648 are the slots 92 to 140; 649 is slot 103 again.
        EXPECT_EQ(pelorin_->action_str2vlids(slots, "600-649", ","), 49);
        EXPECT_EQ(*slots.begin(), 92);
        EXPECT_EQ(*slots.rbegin(), 140);

        std::set<int> all;
        // Made just before the call to watch its allocations: a list of two billion ids built
        // first and cut afterwards would go far past the 65536 bytes allowed below.
        platform::testing::LargestAllocation largest;
        pelorin_->action_str2vlids(all, "0-2000000000", ",");
        EXPECT_LE(all.size(), 224u);
        EXPECT_LT(largest.bytes(), 1u << 16) << "the range is cut before it is walked";
    });
}

}  // namespace
