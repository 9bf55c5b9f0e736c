// The script command ACTION: its seven fields, p0 to p3 as expressions,
// no text for an empty or "*" field, the register written with what the
// action hands back unless the action raised the title or the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

using action_test::ActionRecorder;

// The system object with the command in reach.
class ActionCommandPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using PelorinSystem::cmdAction;
};

class PelorinActionCommand : public exec_test::ExecFixture {
protected:
    PelorinActionCommand() : recorder_({60, 61, 62, 63}) {
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] { system_ = std::make_unique<ActionCommandPelorin>(*scenario_, 800, 600, 0); });
    }
    ~PelorinActionCommand() override {
        onScenario([&] { system_.reset(); });
    }

    // The command with the text on a fresh register cache; the register's
    // value afterwards (pending values first).
    int command(const char* text, int reg, int before) {
        int value = 0;
        onScenario([&] {
            CMD_DATA record;
            record.strings[0] = text;
            LocalHolder holder(*system_, false);
            holder.setReg(reg, before);
            LocalPosCorrector corrector;
            PelorinSystem::PC_Vantrel position;
            try {
                system_->cmdAction(record, holder, corrector, nullptr, position);
            } catch (const TitleException&) {
                raised_ = "title";
            } catch (const ExitException&) {
                raised_ = "exit";
            }
            value = holder.getReg(reg);
        });
        return value;
    }

    ActionRecorder recorder_;
    std::unique_ptr<ActionCommandPelorin> system_;
    std::string raised_;
};

TEST_F(PelorinActionCommand, FieldsTextAndTheRegister) {
    EXPECT_EQ(command("60,-1,3,4,5,6,*", 5, 77), 77) << "register -1 writes nothing";
    ASSERT_EQ(recorder_.runs.size(), 1u);
    EXPECT_EQ(recorder_.runs[0].flags, 128);
    EXPECT_EQ((std::vector<int>{recorder_.runs[0].p0, recorder_.runs[0].p1, recorder_.runs[0].p2,
                                recorder_.runs[0].p3}),
              (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(recorder_.runs[0].s0, "(null)");

    recorder_.outs[61] = 42;
    EXPECT_EQ(command("61,5,1+1,2*3,,0x10,a, b", 5, 77), 42);
    EXPECT_EQ(recorder_.runs[1].p0, 2);
    EXPECT_EQ(recorder_.runs[1].p1, 6);
    EXPECT_EQ(recorder_.runs[1].p2, 0);
    EXPECT_EQ(recorder_.runs[1].p3, 16);
    EXPECT_EQ(recorder_.runs[1].s0, "a, b");
    EXPECT_EQ(command("60,5,0,0,0,0,", 5, 77), 0) << "an action that stores nothing gives 0";
    EXPECT_EQ(recorder_.runs[2].s0, "(null)");
    // A block request does nothing from a script.
    EXPECT_EQ(command("1000007,-1,0,0,0,0,*", 5, 77), 77);
    onScenario([&] { EXPECT_FALSE(system_->isRequestActionBranch()); });
}

TEST_F(PelorinActionCommand, TheTitleAndTheEndRaiseAndKeepTheRegister) {
    recorder_.answers[62] = PelorinSystem::kActionTitle;
    recorder_.outs[62] = 9;
    EXPECT_EQ(command("62,5,0,0,0,0,*", 5, 77), 77);
    EXPECT_EQ(raised_, "title");
    recorder_.answers[63] = PelorinSystem::kActionQuit;
    recorder_.outs[63] = 9;
    EXPECT_EQ(command("63,5,0,0,0,0,*", 5, 77), 77);
    EXPECT_EQ(raised_, "exit");
}

TEST_F(PelorinActionCommand, TheExecutorRunsTheCommandWithItsRegisters) {
    assemble("act",
             "BLOCK 0 0\n"
             "ACTION | \"61,20,1+1,0,0,0,*\"\n"
             "ACTION | \"1000007,-1,0,0,0,0,*\"\n"
             // The next block's entry writes the registers.
             "BLOCK 1 0\n"
             "COMMENT\n");
    recorder_.outs[61] = 40;
    makeExec();
    run("act");
    ASSERT_EQ(recorder_.runs.size(), 1u);
    EXPECT_EQ(recorder_.runs[0].p0, 2);
    onScenario([&] { EXPECT_EQ(exec_->reg(20), 40); });
}

}  // namespace
