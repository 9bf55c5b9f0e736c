// The command table: empty until an executor's first run builds it, every
// slot the default handler but the rows of the installed filler, built
// once for the system object's life; the id check and the slot accessor;
// DIRECT's debugger output under the engine manager's option flag.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/FCUlvex.h"
#include "platform/testing/DebugCapture.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

constexpr int kTableFilledId = 1;  // DIRECT
int tableFillerCalls = 0;

void tableTestFiller(PelorinSystem& system) {
    ++tableFillerCalls;
    system.setCommandHandler(kTableFilledId, &PelorinSystem::cmdDirect);
    // Ids outside the table are left alone.
    system.setCommandHandler(PelorinSystem::kCommandSlots, &PelorinSystem::cmdDirect);
    system.setCommandHandler(-1, &PelorinSystem::cmdDirect);
}

class PelorinTable : public exec_test::ExecFixture {
protected:
    PelorinTable() {
        tableFillerCalls = 0;
        previousFiller_ = SystemServices::installCommandRowsFiller(&tableTestFiller);
    }
    ~PelorinTable() override { SystemServices::installCommandRowsFiller(previousFiller_); }

    // Every slot holds the default handler but the filled one's.
    void expectTableOfFiller(const PelorinSystem& system, bool filled) const {
        for (int id = 0; id < PelorinSystem::kCommandSlots; ++id) {
            const PelorinSystem::CommandHandler expected =
                id == kTableFilledId && filled ? &PelorinSystem::cmdDirect : &PelorinSystem::cmdDummy;
            EXPECT_TRUE(system.methodTable(id) == expected) << "slot " << id;
        }
    }

    SystemServices::CommandRowsFiller previousFiller_ = nullptr;
};

TEST_F(PelorinTable, EmptyBeforeTheFirstRunThenBuiltOnce) {
    assemble("once", "COMMENT\n");
    makePelorin();
    onScenario([&] {
        EXPECT_FALSE(pelorin_->isValidMethodTable());
        for (int id = -1; id <= PelorinSystem::kCommandSlots; ++id)
            EXPECT_TRUE(pelorin_->methodTable(id) == nullptr) << "slot " << id;
    });
    EXPECT_EQ(tableFillerCalls, 0);
    onScenario([&] {
        pelorin_->liteExec("kbq\\once.kbq", 0, 0, 0);
        EXPECT_TRUE(pelorin_->isValidMethodTable());
        expectTableOfFiller(*pelorin_, true);
        EXPECT_TRUE(pelorin_->methodTable(PelorinSystem::kCommandSlots) == nullptr);
        EXPECT_TRUE(pelorin_->methodTable(-1) == nullptr);
        // Neither a second run nor a program run builds it again.
        pelorin_->liteExec("kbq\\once.kbq", 0, 0, 0);
        pelorin_->execKbq("once");
    });
    EXPECT_EQ(tableFillerCalls, 1);
}

TEST_F(PelorinTable, FillerHookReplacesAndGoesAway) {
    // The fixture's filler is the one in place; null takes it away.
    EXPECT_EQ(SystemServices::installCommandRowsFiller(nullptr), &tableTestFiller);
    makePelorin();
    onScenario([&] {
        pelorin_->createMethodTable();
        EXPECT_TRUE(pelorin_->isValidMethodTable());
        expectTableOfFiller(*pelorin_, false);
    });
    EXPECT_EQ(SystemServices::installCommandRowsFiller(&tableTestFiller), nullptr);
    onScenario([&] {
        pelorin_->createMethodTable();
        expectTableOfFiller(*pelorin_, true);
    });
    EXPECT_EQ(tableFillerCalls, 1);
}

TEST_F(PelorinTable, CommandIdsAreCheckedUnsigned) {
    makePelorin();
    const struct {
        int id;
        bool valid;
    } cases[] = {{INT_MIN, false}, {-1, false}, {0, true}, {286, true}, {287, false}, {65535, false}, {INT_MAX, false}};
    onScenario([&] {
        pelorin_->createMethodTable();
        for (const auto& c : cases) {
            EXPECT_EQ(pelorin_->isValidCmdId(c.id), c.valid) << c.id;
            EXPECT_EQ(pelorin_->methodTable(c.id) != nullptr, c.valid) << c.id;
        }
    });
}

TEST_F(PelorinTable, DirectWritesItsTextOnlyUnderOptionBit2) {
    // DIRECT through the executor and the table, between two comments.
    assemble("direct",
             "COMMENT\n"
             "DIRECT | \"line one\\n\"\n"
             "DIRECT | \"\"\n"
             "COMMENT\n");
    const struct {
        pf::DWORD flags;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {FCUlvexHostBlock::kOptionDirectOutput, {"line one\n", ""}},
        {~FCUlvexHostBlock::kOptionDirectOutput, {}},
        {FCUlvexHostBlock::kOptionDirectOutput | 0x80, {"line one\n", ""}},
    };
    makePelorin();
    for (const auto& c : cases) {
        manager_->getHostBlock().optionFlags = c.flags;
        platform::testing::DebugCapture capture;
        onScenario([&] { pelorin_->liteExec("kbq\\direct.kbq", 0, 0, 0); });
        EXPECT_EQ(capture.lines(), c.lines) << std::hex << c.flags;
    }
    manager_->getHostBlock().optionFlags = 0;
}

}  // namespace
