// The read marks, local flags, pre-cache and resource keys run by the
// executor: SETDONEFLAG's single ids and ranges (a range cut to the
// table), cmdSetLocalFlag, PRECACHE's refused names and its limit (the
// bytes the process read, as the kernel counts them), and DEFCRYPTKEY's
// tables made on first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/tests/CommandScriptSupport.h"
#include "platform/testing/ScopedFileOpenCount.h"

using command_test::CommandScriptFixture;

namespace {

class ReadMarkCommands : public CommandScriptFixture {
protected:
    ReadMarkCommands() { makeCommands(); }

    // Which of ids 0 to 19 of a kind are marked, as a string of 0 and 1.
    std::string marked(int kind) {
        std::string seen;
        onScenario([&] {
            const PelorinResManager& m = exec_->resourceManager();
            for (int id = 0; id < 20; ++id) {
                const bool on = kind == 0   ? m.isExperienceCg(id)
                                : kind == 1 ? m.isExperienceSound(id)
                                : kind == 2 ? m.isExperienceScene(id)
                                            : m.isExperienceMessage(id);
                seen += on ? '1' : '0';
            }
        });
        return seen;
    }
    // The bytes this process has read so far (Linux's rchar).
    static long long bytesRead() {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value) {
            if (key == "rchar:") return value;
        }
        return -1;
    }
};

TEST_F(ReadMarkCommands, DoneFlagsBySingleIdAndRange) {
    runScript("SETDONEFLAG | \"2,1,7\"\n");
    EXPECT_EQ(marked(2), "00000001000000000000");
    EXPECT_EQ(marked(3), "00000001000000000000") << "a scene's single id marks its message";
    runScript("SETDONEFLAG | \"2,0,7\"\nSETDONEFLAG | \"2,1,(7-7)\"\n");
    EXPECT_EQ(marked(2), "00000001000000000000");
    EXPECT_EQ(marked(3), "00000000000000000000") << "a range marks the scenes alone";

    // Blanks inside a range, an empty element skipped, an unreadable one
    // read as 0, a malformed range skipped.
    runScript("SETDONEFLAG | \"0,1,1.( 3 - 5 ).18\"\nSETDONEFLAG | \"1,1,(2-3)..x.(6-)\"\n"
              "SETDONEFLAG | \"3,1,(12-13)\"\n");
    EXPECT_EQ(marked(0), "01011100000000000010");
    EXPECT_EQ(marked(1), "10110000000000000000");
    EXPECT_EQ(marked(3), "00000000000011000000");
    runScript("SETDONEFLAG | \"0,0,(4-18)\"\nSETDONEFLAG | \"4,1,(0-5)\"\n");
    EXPECT_EQ(marked(0), "01010000000000000000");
    EXPECT_EQ(marked(1), "10110000000000000000") << "kind 4 does nothing";
}

// The widest range ends at once with the whole table marked; ids past the
// table change nothing.
TEST_F(ReadMarkCommands, ARangeIsCutToTheTable) {
    runScript("SETDONEFLAG | \"2,1,(0-4294967295)\"\nSETDONEFLAG | \"0,1,(-5-2).20.4294967295\"\n");
    EXPECT_EQ(marked(2), "11111111111111111111");
    EXPECT_EQ(marked(0), "11100000000000000000");
}

TEST_F(ReadMarkCommands, LocalFlagsThroughTheExportedHandler) {
    onScenario([&] {
        CMD_DATA record;
        LocalHolder holder(*exec_, false);
        LocalPosCorrector corrector;
        record.ints[0] = 25;
        record.ints[1] = 7;
        exec_->cmdSetLocalFlag(record, holder, corrector, nullptr);
        EXPECT_TRUE(exec_->checkLocalFlag(25));
        record.ints[1] = 0;
        exec_->cmdSetLocalFlag(record, holder, corrector, nullptr);
        EXPECT_FALSE(exec_->checkLocalFlag(25));
    });
}

TEST_F(ReadMarkCommands, PrecacheReadsUpToItsLimitUnderTheGameFolder) {
    constexpr long long kMegabyte = 1024 * 1024;
    drive_.writeFile("game/big.bin", "");
    std::filesystem::resize_file(drive_.hostPath("game/big.bin"), 20 * kMegabyte);
    drive_.writeFile("outside.bin", "0123456789");
    // Refused names and a missing file open nothing that exists.
    for (const char* name : {"..\\\\outside.bin", "U:\\\\outside.bin", "\\\\outside.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        platform::testing::ScopedFileOpenCount opens("U:\\outside.bin");
        runScript(std::string("PRECACHE 0 | \"") + name + "\"\n");
        EXPECT_EQ(opens.opens(), 0u);
    }
    // The bytes read between the COMMENTs around the PRECACHE.
    std::vector<long long> counts;
    exec_->onTrace = [&](exec_test::ExecTestPelorin&, const CMD_DATA&) { counts.push_back(bytesRead()); };
    struct Case {
        int limit;
        long long least;
        long long most;
    };
    const Case cases[] = {{1, kMegabyte, kMegabyte + kMegabyte / 4},
                          {0, 20 * kMegabyte, 20 * kMegabyte + kMegabyte / 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        counts.clear();
        runScript("COMMENT\nPRECACHE " + std::to_string(c.limit) + " | \"big.bin\"\nCOMMENT\n");
        ASSERT_EQ(counts.size(), 2u);
        ASSERT_GE(counts[0], 0) << "no read count";
        const long long read = counts[1] - counts[0];
        EXPECT_GE(read, c.least);
        EXPECT_LT(read, c.most);
    }
    exec_->onTrace = nullptr;
}

TEST_F(ReadMarkCommands, CryptKeyTablesAreMadeOnFirstUse) {
    const auto picture = [&](int id) {
        pf::ULONG key = 0;
        onScenario([&] { key = exec_->dk(id, 0); });
        return key;
    };
    const auto music = [&](int track) {
        pf::ULONG a = 0, b = 0, c = 0;
        onScenario([&] { exec_->dkMusic(track, a, b, c); });
        return std::vector<pf::ULONG>{a, b, c};
    };
    // Out of range: nothing, the common words included.
    runScript("DEFCRYPTKEY | \"10,10000,5\"\nDEFCRYPTKEY | \"11,1,2,100,9\"\n");
    EXPECT_EQ(picture(300), 0u);
    EXPECT_EQ(music(0), (std::vector<pf::ULONG>{0, 0, 0}));

    runScript("DEFCRYPTKEY | \"10,300,0x12345678\"\nDEFCRYPTKEY | \"11,161,178,99,7\"\n");
    EXPECT_EQ(picture(300), 0x12345678u);
    EXPECT_EQ(picture(301), 0u);
    EXPECT_EQ(music(99), (std::vector<pf::ULONG>{161, 7, 178}));
    EXPECT_EQ(music(3), (std::vector<pf::ULONG>{161, 0, 178}));

    // The lists fill from index 0 and leave the rest.
    std::string keys;
    for (int i = 0; i < 258; ++i) keys += (i != 0 ? "," : "") + std::to_string(1000 + i);
    runScript("DEFCRYPTKEY | \"0,0,0,0,0," + keys + "\"\nDEFCRYPTKEY | \"1,5,6,0,0,40,41\"\n");
    EXPECT_EQ(picture(256), 1256u);
    EXPECT_EQ(picture(257), 1257u);
    EXPECT_EQ(picture(300), 0x12345678u);
    EXPECT_EQ(music(1), (std::vector<pf::ULONG>{5, 41, 6}));
    EXPECT_EQ(music(99), (std::vector<pf::ULONG>{5, 7, 6}));
    runScript("DEFCRYPTKEY | \"12,300,1\"\n");
    EXPECT_EQ(picture(300), 0x12345678u) << "another operation does nothing";
}

}  // namespace
