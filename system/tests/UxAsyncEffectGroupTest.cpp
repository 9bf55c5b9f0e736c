// The voice-direction groups over the executor's test system: the records
// a script text makes (and drops), the step by the time since the first
// step with equal times in text order, the flush under the voice-direction
// skip, records without a handler, and a handler that empties its own group.
#include "system/UxAsyncEffectGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "platform/kernel/Clock.h"
#include "system/LocalPosCorrector.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

// A record the handler saw: its code, first two ints, string 0, and
// whether the voice-direction skip was on.
struct EffectGroupRun {
    int code = 0;
    int i0 = 0;
    int i1 = 0;
    std::string s0;
    bool svdSkip = false;

    bool operator==(const EffectGroupRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EffectGroupRun& r) {
    return out << r.code << "(" << r.i0 << "," << r.i1 << ",'" << r.s0 << "'," << r.svdSkip << ")";
}

class EffectGroup : public exec_test::ExecFixture {
protected:
    EffectGroup() {
        makeExec();
        onScenario([&] {
            // The recording handler in slot 52 as well as in COMMENT's slot.
            exec_->setCommandHandler(52, static_cast<PelorinSystem::CommandHandler>(&exec_test::ExecTestPelorin::cmdTrace));
            exec_->onTrace = [this](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
                runs_.push_back({record.commandId(), record.ints[0], record.ints[1], record.strings[0].getText(),
                                 system.isSvdSkip()});
                if (onRun_) onRun_(record);
            };
            holder_ = std::make_unique<LocalHolder>(*exec_, false);
        });
    }
    ~EffectGroup() override {
        onScenario([&] { holder_.reset(); });
    }

    std::unique_ptr<UxAsyncEffectGroup> makeGroup(const std::string& text) {
        auto group = std::make_unique<UxAsyncEffectGroup>(*exec_, *holder_, corrector_, nullptr);
        group->parse(text.c_str());
        return group;
    }

    std::unique_ptr<LocalHolder> holder_;
    LocalPosCorrector corrector_;
    std::vector<EffectGroupRun> runs_;
    std::function<void(const CMD_DATA&)> onRun_;
};

// The records of a text: code word, time, ints or string 0; malformed ones
// dropped while the rest load.
TEST_F(EffectGroup, ParseMakesRecordsAndDropsMalformedOnes) {
    struct Row {
        const char* what;
        std::string text;
        int count;
        std::uint32_t code;  // of the first record
        pf::DWORD time;
        std::vector<int> ints;
        std::string s0;
    };
    const std::string ints21 = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    const Row rows[] = {
        {"ints", "52,2,0,0,1500,0,0,0,7,100", 1, CMD_DATA::makeCode(52, 2, 0, 0), 1500, {7, 100}, ""},
        {"blanks, tabs and a run of commas", " \t52 ,2,,0, 0,\t1500,9,x,y, 7, -3", 1, CMD_DATA::makeCode(52, 2, 0, 0),
         1500, {7, -3}, ""},
        {"a string takes the rest", "2,0,1,3,10,0,0,0,a,b c", 1, CMD_DATA::makeCode(2, 0, 1, 3), 10, {}, "a,b c"},
        {"a code below 2 has one unused field less", "1,1,0,0,20,0,0,5", 1, CMD_DATA::makeCode(1, 1, 0, 0), 20, {5},
         ""},
        {"missing ints read 0", "52,3,0,0,5,0,0,0,4", 1, CMD_DATA::makeCode(52, 3, 0, 0), 5, {4, 0, 0}, ""},
        {"21 ints dropped", "52,21,0,0,5,0,0,0," + ints21 + "\f52,1,0,0,6,0,0,0,9", 1,
         CMD_DATA::makeCode(52, 1, 0, 0), 6, {9}, ""},
        {"ints with a string dropped", "52,1,1,0,5,0,0,0,9\f2,0,1,0,7,0,0,0,t", 1, CMD_DATA::makeCode(2, 0, 1, 0), 7,
         {}, "t"},
        {"neither ints nor a string dropped", "52,0,0,0,5,0,0,0,x\f\f", 0, 0, 0, {}, ""},
    };
    for (const Row& row : rows) {
        onScenario([&] {
            const auto group = makeGroup(row.text);
            ASSERT_EQ(group->count(), row.count) << row.what;
            if (row.count == 0) return;
            const UxAsyncEffectItem& item = *group->timeIndex().front();
            EXPECT_EQ(item.record().code, row.code) << row.what;
            EXPECT_EQ(item.record().index, 0) << row.what;
            EXPECT_EQ(item.time(), row.time) << row.what;
            EXPECT_FALSE(item.isDone()) << row.what;
            for (std::size_t k = 0; k < row.ints.size(); ++k) EXPECT_EQ(item.record().ints[k], row.ints[k]) << row.what;
            EXPECT_EQ(item.record().ints[row.ints.size()], 0) << row.what;
            EXPECT_EQ(std::string(item.record().strings[0].getText()), row.s0) << row.what;
        });
    }
}

// Code 52 at 1500 ms with 7 and 100 runs once, 1500 ms after the first
// step; two records of one time run in text order; a record without a
// handler (code 300, beyond the table) never runs, so the group stays
// pending until it is flushed.
TEST_F(EffectGroup, StepRunsDueRecordsOnceInTimeOrder) {
    onScenario([&] {
        const auto group = makeGroup("52,2,0,0,1500,0,0,0,7,100\f2,0,1,0,500,0,0,0,second\f"
                                     "2,0,1,0,500,0,0,0,third\f300,1,0,0,0,0,0,0,1\f2,0,1,0,200,0,0,0,first");
        ASSERT_EQ(group->count(), 5);
        EXPECT_EQ(group->startTime(), 0u);
        EXPECT_TRUE(group->step(10000));
        EXPECT_EQ(group->startTime(), 10000u);
        EXPECT_TRUE(runs_.empty());
        EXPECT_TRUE(group->step(10499));
        EXPECT_EQ(runs_, (std::vector<EffectGroupRun>{{2, 0, 0, "first", false}}));
        EXPECT_TRUE(group->step(11499));
        EXPECT_EQ(runs_.size(), 3u);
        EXPECT_EQ(runs_[1].s0, "second");
        EXPECT_EQ(runs_[2].s0, "third");
        EXPECT_TRUE(group->step(11500));
        EXPECT_TRUE(group->step(20000));
        ASSERT_EQ(runs_.size(), 4u);
        EXPECT_EQ(runs_[3], (EffectGroupRun{52, 7, 100, "", false}));
        EXPECT_EQ(group->doneCount(), 4) << "the record without a handler stays undone";
        group->flush();
        EXPECT_EQ(group->count(), 0);
        EXPECT_EQ(runs_.size(), 4u);
    });
}

// A clock at 0 starts the group at 1; the elapsed time wraps with the
// 32-bit clock.
TEST_F(EffectGroup, TheFirstStepStartsTheClock) {
    onScenario([&] {
        auto group = makeGroup("2,0,1,0,5,0,0,0,a");
        EXPECT_TRUE(group->step(0));
        EXPECT_EQ(group->startTime(), 1u);
        EXPECT_TRUE(runs_.empty()) << "no time has passed";
        EXPECT_TRUE(group->step(5));
        EXPECT_FALSE(group->step(6));
        group = makeGroup("2,0,1,0,5,0,0,0,b");
        group->step(0xFFFFFFFEu);
        EXPECT_FALSE(group->step(3));
        EXPECT_EQ(runs_.size(), 2u);
    });
}

// A flush runs what has not run, in time order, under the voice-direction
// skip, which it then clears; the group is empty after it.
TEST_F(EffectGroup, FlushRunsTheRestUnderTheVoiceSkip) {
    onScenario([&] {
        auto group = makeGroup("2,0,1,0,900,0,0,0,late\f2,0,1,0,100,0,0,0,early\f2,0,1,0,400,0,0,0,middle");
        group->step(1000);
        group->step(1100);
        group->flush();
        EXPECT_EQ(runs_, (std::vector<EffectGroupRun>{{2, 0, 0, "early", false},
                                                      {2, 0, 0, "middle", true},
                                                      {2, 0, 0, "late", true}}));
        EXPECT_FALSE(exec_->isSvdSkip());
        EXPECT_EQ(group->count(), 0);
        EXPECT_FALSE(group->step(5000));
        // Dropped without a flush, a group runs nothing.
        runs_.clear();
        group = makeGroup("2,0,1,0,0,0,0,0,never");
        group.reset();
        EXPECT_TRUE(runs_.empty());
    });
}

// A handler that empties its own group mid-step (or mid-flush) ends the
// walk: the records after it do not run and nothing it holds is freed
// under it.
TEST_F(EffectGroup, AHandlerEmptyingItsGroupEndsTheWalk) {
    for (bool flush : {false, true}) {
        runs_.clear();
        onScenario([&] {
            auto group = makeGroup("2,0,1,0,0,0,0,0,one\f2,0,1,0,0,0,0,0,two\f2,0,1,0,0,0,0,0,three");
            onRun_ = [&](const CMD_DATA& record) {
                if (std::string(record.strings[0].getText()) != "two") return;
                group->discard();
                // The handler still reads its record.
                runs_.back().s0 = record.strings[0].getText();
            };
            if (flush) {
                group->flush();
            } else {
                EXPECT_FALSE(group->step(100));
            }
            onRun_ = nullptr;
            EXPECT_EQ(group->count(), 0) << flush;
        });
        ASSERT_EQ(runs_.size(), 2u) << flush;
        EXPECT_EQ(runs_[1].s0, "two");
    }
}

// The system's voice direction: nothing steps before the start or before
// a group is linked (the group's clock starts at its first step after the
// append); finished groups stay linked; an abort unlinks every group and
// runs what each has left under the voice skip; a group unlinks itself
// when it goes.
TEST_F(EffectGroup, TheSystemStepsOnlyLinkedGroupsAndAbortsThemAll) {
    pf::installFakeClock(1000);
    onScenario([&] {
        PelorinVoiceDirection& direction = exec_->voiceDirection();
        auto first = makeGroup("2,0,1,0,100,0,0,0,a\f2,0,1,0,900,0,0,0,b");
        auto second = makeGroup("2,0,1,0,0,0,0,0,c");
        exec_->svdAppendGroup(first.get());
        exec_->svdProc();
        EXPECT_EQ(first->startTime(), 0u) << "before the start nothing steps";
        exec_->initSyncVoiceDirection();
        pf::advanceFakeClock(5000);
        exec_->svdProc();
        EXPECT_EQ(first->startTime(), 6000u);
        EXPECT_TRUE(runs_.empty());
        EXPECT_FALSE(direction.isLinked(second.get()));
        pf::advanceFakeClock(100);
        exec_->svdAppendGroup(second.get());
        exec_->svdAppendGroup(second.get());
        EXPECT_EQ(direction.count(), 2) << "linked once";
        exec_->svdProc();
        ASSERT_EQ(runs_.size(), 2u);
        EXPECT_EQ(runs_[0].s0, "a");
        EXPECT_EQ(runs_[1].s0, "c");
        EXPECT_TRUE(direction.isLinked(second.get())) << "a finished group stays linked";
        EXPECT_TRUE(direction.isStepping());
        exec_->svdAbort();
        EXPECT_EQ(direction.count(), 0);
        ASSERT_EQ(runs_.size(), 3u);
        EXPECT_EQ(runs_[2], (EffectGroupRun{2, 0, 0, "b", true}));
        EXPECT_FALSE(direction.isStepping());
        exec_->svdAppendGroup(first.get());
        first.reset();
        EXPECT_EQ(direction.count(), 0) << "a group unlinks itself when it goes";
        exec_->svdEnd();
    });
    pf::removeFakeClock();
}

// An abort of an empty list runs nothing and leaves the stepping as it
// was; removing a group that is not linked neither runs it nor touches
// the list; a linked one runs what it has left, once.
TEST_F(EffectGroup, AbortAndRemovalChangeOnlyWhatIsQueued) {
    onScenario([&] {
        PelorinVoiceDirection& direction = exec_->voiceDirection();
        exec_->initSyncVoiceDirection();
        exec_->svdAbort();
        EXPECT_EQ(direction.count(), 0);
        EXPECT_TRUE(direction.isStarted());
        EXPECT_FALSE(exec_->isExitSvd());

        auto linked = makeGroup("2,0,1,0,500,0,0,0,a");
        auto other = makeGroup("2,0,1,0,500,0,0,0,b");
        exec_->svdAppendGroup(linked.get());
        exec_->svdRemoveGroup(other.get());
        exec_->svdRemoveGroup(nullptr);
        EXPECT_TRUE(runs_.empty());
        EXPECT_EQ(other->doneCount(), 0);
        EXPECT_EQ(direction.count(), 1);
        EXPECT_TRUE(direction.isLinked(linked.get()));

        exec_->svdRemoveGroup(linked.get());
        exec_->svdRemoveGroup(linked.get());
        ASSERT_EQ(runs_.size(), 1u);
        EXPECT_EQ(runs_[0], (EffectGroupRun{2, 0, 0, "a", true}));
        EXPECT_EQ(direction.count(), 0);
        exec_->svdEnd();
    });
}

// svdEnd from another thread while the scenario thread steps: once it has
// returned no record runs, however long the stepping goes on; the next
// start steps again. The clock stops short of the last records until the
// end has come, however late the other thread gets to run: the stepping
// goes on meanwhile without running them out.
TEST_F(EffectGroup, NothingStepsOnceEndHasReturned) {
    pf::installFakeClock(1000);
    std::atomic<int> ran{0};
    onRun_ = [&](const CMD_DATA&) { ++ran; };
    std::string text;
    for (int i = 1; i <= 400; ++i) {
        if (i > 1) text += "\f";
        text += "2,0,1,0," + std::to_string(i * 10) + ",0,0,0,r";
    }
    onScenario([&] {
        auto group = makeGroup(text);
        exec_->initSyncVoiceDirection();
        exec_->svdAppendGroup(group.get());
        std::atomic<bool> ended{false};
        int ranAtEnd = -1;
        std::thread ender([&] {
            while (ran.load() < 3) std::this_thread::yield();
            exec_->svdEnd();
            ranAtEnd = ran.load();
            ended = true;
        });
        while (!ended.load()) {
            if (ran.load() < 200) {
                pf::advanceFakeClock(10);
            } else {
                std::this_thread::yield();
            }
            exec_->svdProc();
        }
        ender.join();
        for (int i = 0; i < 20; ++i) {
            pf::advanceFakeClock(10);
            exec_->svdProc();
        }
        EXPECT_TRUE(exec_->isExitSvd());
        EXPECT_FALSE(exec_->voiceDirection().isStepping());
        EXPECT_EQ(ran.load(), ranAtEnd);
        EXPECT_LT(ranAtEnd, 400);

        exec_->initSyncVoiceDirection();
        EXPECT_FALSE(exec_->isExitSvd());
        pf::advanceFakeClock(10);
        exec_->svdProc();
        EXPECT_GT(ran.load(), ranAtEnd);
        exec_->svdAbort();
        EXPECT_EQ(ran.load(), 400) << "the abort runs the rest";
        exec_->svdEnd();
    });
    onRun_ = nullptr;
    pf::removeFakeClock();
}

}  // namespace
