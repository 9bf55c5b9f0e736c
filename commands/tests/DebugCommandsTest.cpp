// CMD_DEBUGREGVIEW: the text's values fill the register watch list in
// pairs and the watched registers go to the debugger output, only while a
// debug half is on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "platform/testing/DebugCapture.h"

namespace {

class DebugCommands : public command_test::HandlerFixture {
protected:
    // The command run by its handler with the text, under the debug word.
    void regView(std::uint32_t mode, const char* text) {
        onScenario([&] {
            exec_->liteSetDebugMode(mode);
            CMD_DATA record;
            record.code = CMD_DATA::makeCode(69, 0, 1, 0);
            record.strings[0] = text;
            LocalHolder holder(*exec_, false);
            LocalPosCorrector corrector;
            exec_->cmdDbgRegView(record, holder, corrector, nullptr);
        });
    }
    std::vector<std::pair<int, int>> slots() {
        std::vector<std::pair<int, int>> out;
        for (int slot = 0; slot < PelorinSystem::kWatchEntries; ++slot) {
            const PelorinSystem::WatchEntry entry = exec_->getWatchEntry(slot);
            out.emplace_back(entry.kind, entry.number);
        }
        return out;
    }
};

TEST_F(DebugCommands, RegisterViewFillsThePairsAndWritesTheRegisters) {
    onScenario([&] {
        exec_->reg(20, 42);
        exec_->sreg(10, 7);
    });
    for (const std::uint32_t mode : {0x1u, 0x10000u}) {
        platform::testing::DebugCapture capture;
        regView(mode, "1,10,0,20");
        std::vector<std::pair<int, int>> want(PelorinSystem::kWatchEntries, {0, 0});
        want[0] = {1, 10};
        want[1] = {0, 20};
        EXPECT_EQ(slots(), want) << std::hex << mode;
        // Slot 0 the system register 10, slot 1 register 20; the six
        // empty pairs watch register 0.
        std::string all;
        for (const std::string& line : capture.lines()) all += line;
        EXPECT_NE(all.find("S10=7"), std::string::npos) << all;
        EXPECT_NE(all.find("R20=42"), std::string::npos) << all;
    }

    // Both halves off: nothing changes and nothing is written.
    onScenario([&] { exec_->setWatchEntry(0, 2, 3); });
    platform::testing::DebugCapture capture;
    regView(0x0, "0,1,0,2");
    EXPECT_EQ(slots()[0], (std::pair<int, int>{2, 3}));
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
