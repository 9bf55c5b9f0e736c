// The debug reports: the command trace against debug_golden.py, the debug
// word's kept bits, each report's switch in either half, the memory line
// against debug_golden.py, the register watch in its three forms and the
// block-register script with its file below the user-data folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "effects/FCAsyncEffect.h"
#include "host/tests/ShellCommands.h"
#include "system/CommandNames.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

// An effect that only stands in the scheduler's list.
class DebugReportEffect : public FCAsyncEffect {
public:
    void exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) override {}
    // The effects report test expects an effect with this number to be listed as "TmAsyncFade ".
    int who() const override { return 36; }
};

// Runs the golden script through a shell and returns what it prints. The arguments go in as they
// are, so callers put quotes around texts with blanks or bars, and a text must not hold a single
// quote itself.
std::string debugGolden(const std::string& arguments) {
    return host::test::commandOutput("python3 '" SYSTEM_TESTS_DIR "/debug_golden.py' " + arguments);
}

class PelorinDebug : public exec_test::ExecFixture {
protected:
    // The user-data folder as a path of the test drive.
    std::string userDataRelative() {
        FCString folder;
        onScenario([&] { exec_->getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0); });
        std::string path(folder.getText());
        EXPECT_EQ(path.rfind("U:\\", 0), 0u) << path;
        // Drops the drive prefix, so "U:\a\b\" ends up as "a/b/". Callers add "ros/..." straight
        // after it and so rely on the folder's closing separator.
        path.erase(0, 3);
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    }
};

// Builds each record and the script's arguments from the same case, so both sides describe the
// same command.
TEST_F(PelorinDebug, CommandTraceAgainstTheGolden) {
    const struct {
        int id;
        int index;
        // The smallest int is written as -2147483647 - 1 below, because 2147483648 alone does not
        // fit an int.
        std::vector<int> ints;
        std::vector<std::string> strings;
    } cases[] = {
        {2, 7, {1, -2, 300}, {"a", "bc"}},
        {300, 12345, {}, {}},
        {11, 0, {}, {"first", "second"}},
        {236, 42, {-2147483647 - 1}, {}},
        {237, 9999, {5}, {"x"}},
        {286, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {""}},
    };
    for (const auto& c : cases) {
        CMD_DATA record;
        record.code = CMD_DATA::makeCode(c.id, static_cast<int>(c.ints.size()), static_cast<int>(c.strings.size()), 0);
        // "-" stands for an empty list. The last case has one empty string instead, which gives an
        // empty argument and so stays distinct from no strings at all.
        std::string ints = c.ints.empty() ? "-" : "";
        for (std::size_t i = 0; i < c.ints.size(); ++i) {
            record.ints[i] = c.ints[i];
            ints += (i ? "," : "") + std::to_string(c.ints[i]);
        }
        std::string strings = c.strings.empty() ? "-" : "";
        for (std::size_t i = 0; i < c.strings.size(); ++i) {
            record.strings[i] = c.strings[i].c_str();
            strings += (i ? "|" : "") + c.strings[i];
        }
        // traceText is asked only for ids below kCount; id 300 lies past the table and takes the
        // fixed text.
        const std::string name = c.id < CommandNames::kCount ? CommandNames::traceText(c.id) : "UNKNOWN COMMAND :  ";
        // The text starts with "> " to show that liteCommandInfo appends to what is there and does
        // not replace it.
        FCString out("> ");
        PelorinSystem::liteCommandInfo(out, record, c.index, 0x701);
        EXPECT_EQ(std::string(out.getText()),
                  "> " + debugGolden("info " + std::to_string(c.index) + " '" + name + "' '" + ints + "' '" + strings + "'"))
            << c.id;
        // Each part alone.
        FCString parts;
        PelorinSystem::liteCommandInfo(parts, record, c.index, PelorinSystem::kInfoName);
        EXPECT_EQ(std::string(parts.getText()), name);
    }
    // A code past the table's ids, and an empty string list ends with "; ".
    FCString out;
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(300, 2, 0, 0);
    record.ints[0] = 4;
    record.ints[1] = 5;
    // 0x601 is 0x701 without bit 0x100, and the index 3 is then missing from the text.
    PelorinSystem::liteCommandInfo(out, record, 3, 0x601);
    EXPECT_STREQ(out.getText(), "UNKNOWN COMMAND :  4, 5; \n");
}

TEST_F(PelorinDebug, DebugModeKeepsTheLowBitsAndEachReportHasTwoSwitches) {
    makeExec();
    onScenario([&] {
        // The top four bits are dropped: 0xF0000001 leaves 0x1, and all ones leave 0x0FFFFFFF.
        exec_->liteSetDebugMode(0xF0000001u);
        EXPECT_EQ(exec_->getLiteDebugMode(), 0x1u);
        exec_->liteSetDebugMode(0xFFFFFFFFu);
        EXPECT_EQ(exec_->getLiteDebugMode(), 0x0FFFFFFFu);

        // The save-path report and the resource report under either bit.
        exec_->treg(PelorinSystem::kTregScenarioPath, "kbq\\a.kbq");
        // A report's two switches lie 16 bits apart: 0x200 shifted left by 16 is 0x2000000. The
        // same holds for 0x8 and 0x80000, and for 0x10 and 0x100000 below.
        for (std::uint32_t mode : {0x0u, 0x200u, 0x2000000u}) {
            exec_->liteSetDebugMode(mode);
            FCString out;
            EXPECT_EQ(exec_->liteJmxInfo(out, true), mode != 0);
            EXPECT_STREQ(out.getText(), mode != 0 ? "kbq\\a.kbq\n" : "");
        }
        for (std::uint32_t mode : {0x0u, 0x8u, 0x80000u}) {
            exec_->liteSetDebugMode(mode);
            FCString out;
            // True with an empty text: here the result tells that the report is switched on, not
            // that it wrote anything.
            EXPECT_EQ(exec_->liteResourceInfo(out, true), mode != 0);
            EXPECT_STREQ(out.getText(), "");
        }

        // The effects report: on by bit 20 alone, and only with an effect.
        DebugReportEffect effect;
        effect.enableExec();
        exec_->liteSetDebugMode(0x100000);
        FCString none;
        EXPECT_FALSE(exec_->liteAsyncInfo(none, true)) << "no effect yet";
        exec_->asyncSubsystem().registration(&effect, false, 1);
        for (std::uint32_t mode : {0x0u, 0x10u, 0x100000u}) {
            exec_->liteSetDebugMode(mode);
            FCString out;
            EXPECT_EQ(exec_->liteAsyncInfo(out, true), mode != 0) << std::hex << mode;
            EXPECT_STREQ(out.getText(), mode != 0 ? "TmAsyncFade \n" : "");
        }
        // The effect is a local of this lambda, so it must leave the scheduler's list before the
        // lambda ends, or the list would point at a dead object.
        exec_->asyncSubsystem().unregister(&effect);
    });
}

TEST_F(PelorinDebug, MemoryLineAgainstTheGolden) {
    // Working set, its peak and the page file use, in bytes. The values sit around unit steps:
    // 1023, 1024 and 1025 straddle one KiB, 1048575999 is one byte short of 1000 MiB, and
    // 0xFFFFFFFF is the largest DWORD.
    const pf::DWORD cases[][3] = {
        {0, 0, 0}, {1023, 1024, 1025}, {52428800, 104857600, 999999}, {0xFFFFFFFFu, 1048575999, 1024000000}};
    for (const auto& c : cases) {
        pf::PROCESS_MEMORY_COUNTERS counters;
        counters.WorkingSetSize = c[0];
        counters.PeakWorkingSetSize = c[1];
        counters.PagefileUsage = c[2];
        FCString line;
        PelorinSystem::memoryInfoLine(line, counters);
        EXPECT_EQ(std::string(line.getText()),
                  debugGolden("memory " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                              std::to_string(c[2])));
    }
}

// Gives fixed counts in place of the system's. They would show up in the report's text if the
// query were asked without a main viewport.
pf::BOOL debugFixedCounters(pf::PROCESS_MEMORY_COUNTERS* counters, pf::DWORD) {
    counters->WorkingSetSize = 2048;
    counters->PeakWorkingSetSize = 4096;
    counters->PagefileUsage = 1024;
    return pf::TRUE;
}

TEST_F(PelorinDebug, MemoryReportNeedsTheQueryAndItsBit) {
    makeExec();
    onScenario([&] {
        FCString out;
        // The report's bit is set here, so the missing query alone makes it false. This check has
        // to come before setProcessMemoryQuery.
        exec_->liteSetDebugMode(0x4);
        EXPECT_FALSE(exec_->liteMemoryInfo(out, true)) << "no query before the run's start";
        exec_->setProcessMemoryQuery(&debugFixedCounters);
        exec_->liteSetDebugMode(0x1);
        EXPECT_FALSE(exec_->liteMemoryInfo(out, true));
        EXPECT_STREQ(out.getText(), "");
        // Without a main viewport there is no process to ask: on, and empty.
        exec_->liteSetDebugMode(0x40000);
        EXPECT_TRUE(exec_->liteMemoryInfo(out, true));
        EXPECT_STREQ(out.getText(), "");
    });
}

TEST_F(PelorinDebug, WatchedRegistersInTheirThreeForms) {
    makeExec();
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        // The R values are set through the holder, while the S and T values are set on the
        // executor itself.
        holder.setReg(10, 123456);
        holder.setReg(11, -5);
        exec_->sreg(20, 255);
        exec_->treg(30, "name");
        // The arguments are slot, kind and register number, with kind 0 for R, 1 for S, 2 for T
        // and -1 for an empty slot. The reports list entries by slot, so R11 in slot 4 comes after
        // T30 in slot 3.
        exec_->setWatchEntry(0, 0, 10);
        exec_->setWatchEntry(1, -1, 11);  // skipped: no kind
        exec_->setWatchEntry(2, 1, 20);
        exec_->setWatchEntry(3, 2, 30);
        exec_->setWatchEntry(4, 0, 11);
        exec_->setWatchEntry(5, 0, 99999);  // past the register file: skipped
        exec_->setWatchEntry(8, 0, 12);     // no such slot
        // Reading a slot past the end gives an entry of kind -1, the same as an empty slot.
        EXPECT_EQ(exec_->getWatchEntry(8).kind, -1);

        // Form 1 needs bit 0x800000 and form 0 needs bit 0x80, and neither accepts the other's
        // bit. Forms 2 and 3 give nothing even with both set. In form 0 the hexadecimal is the
        // 32-bit pattern, so -5 reads 0xFFFFFFFB.
        const struct {
            std::uint32_t mode;
            int form;
            const char* expected;  // null: nothing, false
        } cases[] = {
            {0x800000, 1, "R10=123456 S20=255 T30=name R11=-5 \n"},
            {0x80, 0, "R(10)==123456 / 0x0001E240\nS(20)==255 / 0x000000FF\nT(30)==name\nR(11)==-5 / 0xFFFFFFFB\n\n"},
            {0x80, 1, nullptr},
            {0x800000, 0, nullptr},
            {0x800080, 2, nullptr},
            {0x0FFFFFFF, 3, nullptr},
        };
        for (const auto& c : cases) {
            exec_->liteSetDebugMode(c.mode);
            FCString out;
            EXPECT_EQ(exec_->liteRegInfo(out, c.form, holder, true), c.expected != nullptr) << c.form;
            EXPECT_STREQ(out.getText(), c.expected != nullptr ? c.expected : "") << c.form;
        }
        exec_->liteSetDebugMode(0);
        FCString view;
        // This overload takes no form and ignores the debug word: it still reports with the word
        // at 0, and is false only when no entry is left to show.
        EXPECT_TRUE(exec_->liteRegInfo(view, holder));
        EXPECT_STREQ(view.getText(), "R10=0x0001E240, S20=255, T30=name, R11=-5\n");
        for (int slot = 0; slot < PelorinSystem::kWatchEntries; ++slot) exec_->setWatchEntry(slot, -1, 0);
        FCString empty;
        EXPECT_FALSE(exec_->liteRegInfo(empty, holder));
        EXPECT_STREQ(empty.getText(), "");
    });
}

// Registers at 1 are gathered into one .action 300 line, those at 0 are left out, and any other
// value gets its own .setreg line before it. Neighbours join into a range: 1000, 1001, 1002, 1005,
// 1007 and 1008 become "1000-1002.1005.1007-1008".
TEST_F(PelorinDebug, BlockRegisterScriptRanges) {
    std::map<int, int> values;
    for (int n = 1000; n <= 1010; ++n) values[n] = 0;
    for (int n : {1000, 1001, 1002, 1005, 1007, 1008}) values[n] = 1;
    values[1003] = 7;
    values[1010] = -2;
    EXPECT_STREQ(PelorinSystem::checkBlockRegScript(values, FCString("memo")).getText(),
                 ".setreg 1003,7,1\n.setreg 1010,-2,1\n"
                 ".action 300,-1,1,0,0,1000-1002.1005.1007-1008\n"
                 ".action 262,0,0,0,0,memo\n");
    // An empty memo drops the .action 262 line, and a single register is written without a range.
    EXPECT_STREQ(PelorinSystem::checkBlockRegScript({{4, 1}}, FCString()).getText(), ".action 300,-1,1,0,0,4\n");
    EXPECT_STREQ(PelorinSystem::checkBlockRegScript({{4, 0}}, FCString()).getText(), "");
}

TEST_F(PelorinDebug, BlockRegisterFileBelowTheUserDataFolder) {
    assemble("regs", "COMMENT\n");
    makeExec();
    // The output file takes its name from the scenario that ran, so "regs" with number 7 gives
    // regs.7.ros.
    run("regs");
    const std::string user = userDataRelative();
    // Writing this file makes the folder exist; the output does not create one, as the "missing"
    // case shows.
    drive_.writeFile(user + "ros/.keep", "");
    // An older file of the same name is replaced, not extended: "old" is gone from the text read
    // at the end.
    drive_.writeFile(user + "ros/regs.7.ros", "old");
    onScenario([&] {
        // Rooted paths, drive letters and any ".." step are refused, even "a/../b", which would
        // stay inside the user-data folder.
        for (const char* folder : {"\\abs", "/abs", "C:ros", "ros\\..\\..", "..", "a/../b"})
            EXPECT_FALSE(exec_->setCheckBlockRegOutput(100, 110, folder)) << folder;
        EXPECT_FALSE(exec_->isValidCheckBlockReg());
        for (int n : {100, 101, 102, 105, 107, 108}) exec_->reg(n, 1);
        exec_->reg(104, 9);
        exec_->reg(111, 5);  // past the range
        // With an empty default memo the script has no .action 262 line.
        exec_->treg(PelorinSystem::kTregDefaultMemo, "");
        EXPECT_TRUE(exec_->setCheckBlockRegOutput(100, 110, "ros"));
        // An accepted folder and range are not enough; setCheckBlockReg must turn the output on as
        // well.
        EXPECT_FALSE(exec_->outputCheckBlockReg(7)) << "the switch is off";
        exec_->setCheckBlockReg(true);
        EXPECT_TRUE(exec_->outputCheckBlockReg(7));
        // A range past the register file stops at its end.
        EXPECT_TRUE(exec_->setCheckBlockRegOutput(390, 100000, "ros\\"));
        EXPECT_TRUE(exec_->outputCheckBlockReg(8));
        // Setting the output checks only the form of the folder's path. Whether the folder exists
        // shows when the file is written.
        EXPECT_TRUE(exec_->setCheckBlockRegOutput(100, 110, "missing"));
        EXPECT_FALSE(exec_->outputCheckBlockReg(9)) << "no such folder";
    });
    EXPECT_EQ(drive_.readFile(user + "ros/regs.7.ros"),
              ".setreg 104,9,1\n.action 300,-1,1,0,0,100-102.105.107-108\n");
    EXPECT_EQ(drive_.readFile(user + "ros/regs.8.ros"), "");
    EXPECT_FALSE(drive_.exists(user + "missing/regs.9.ros"));
}

}  // namespace
