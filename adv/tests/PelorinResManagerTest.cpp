// The read marks: the bit layout and sizes, the fixed counts, the register
// block judged by python3 building it from its layout, and loading a block
// from a system data file that python3 wrote, damaged headers included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adv/state/PelorinResManager.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCString.h"
#include "host/tests/ShellCommands.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;
using host::test::commandOutput;

std::vector<long> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<long> values;
    long value = 0;
    while (in >> value) values.push_back(value);
    return values;
}

// The register block of create (33, 2, 1, 1) with messages 0, 9 and 32 read
// and the counts given, built by python3 from the block's layout: the three
// sizes, the word count, the counts, then the mark bytes (message n is bit
// 0x80 >> n%8 of byte n/8) as little-endian words.
std::vector<long> pythonBlock() {
    const std::string script =
        "import struct\n"
        "marks=bytearray(8)\n"
        "for n in (0,9,32): marks[n//8]|=0x80>>(n%8)\n"
        "cg=[5,0x7FFFFF00]; scene=[3]; sound=[1]\n"
        "block=[len(cg),len(scene),len(sound),len(marks)//4]+cg+scene+sound\n"
        "block+=list(struct.unpack('<%di'%(len(marks)//4),bytes(marks)))\n"
        "print(*block)\n";
    return numbers(commandOutput("python3 -c \"" + script + "\" 2>&1"));
}

TEST(PelorinResManager, SizesBitsAndFixedCounts) {
    PelorinResManager marks;
    EXPECT_EQ(marks.messageCount(), 1u);
    EXPECT_EQ(marks.getSregNumber(), 5);
    struct Case {
        int messages, pictures, scenes, sounds;
        pf::DWORD bytes;
        int registers;
    };
    const Case cases[] = {{48000, 1500, 400, 100, 6000, 3504}, {33, 0, 0, 0, 8, 6}, {0, 0, 0, 0, 4, 5},
                          {32, 2, -1, 1, 4, 8}};
    for (const Case& c : cases) {
        marks.create(c.messages, c.pictures, c.scenes, c.sounds);
        EXPECT_EQ(marks.messageMarks().getLength(), c.bytes) << c.messages;
        EXPECT_EQ(marks.getSregNumber(), c.registers) << c.messages;
    }

    marks.create(16, 3, 0, 0);
    marks.experienceMessage(0);
    marks.experienceMessage(9);
    marks.experienceMessage(16);
    marks.experienceMessage(-1);
    EXPECT_EQ(marks.messageMarks().getData()[0], 0x80);
    EXPECT_EQ(marks.messageMarks().getData()[1], 0x40);
    EXPECT_EQ(marks.messageMarks().getData()[2], 0x00) << "message 16 is past the marks";
    marks.clearMessage(0);
    EXPECT_FALSE(marks.isExperienceMessage(0));
    EXPECT_TRUE(marks.isExperienceMessage(9));
    EXPECT_FALSE(marks.isExperienceMessage(-1));

    // Count 1 of picture 0 is raised and cleared; a fixed count is neither.
    marks.experienceCg(0);
    marks.experienceCg(0);
    EXPECT_EQ(marks.getCountCg(0), 2);
    marks.clearCg(0);
    EXPECT_FALSE(marks.isExperienceCg(0));
    marks.experienceCg(3);
    marks.experienceScene(0);
    EXPECT_EQ(marks.getCountCg(3), 0);
    EXPECT_FALSE(marks.isExperienceScene(0));

    FCString info("old\n");
    marks.create(48000, 1500, 400, 100);
    marks.information(info, true);
    EXPECT_STREQ(info.getText(), "old\nTOTAL SREG: 3504\n     CG: 1500\n  MUSIC: 100\n  SCENE: 400\nMESSAGE: 1500\n");
    marks.information(info, false);
    EXPECT_STREQ(info.getText(), "TOTAL SREG: 3504\n     CG: 1500\n  MUSIC: 100\n  SCENE: 400\nMESSAGE: 1500\n");
}

class ReadMarks : public AdvSystemFixture {
protected:
    static constexpr int kBlockStart = 60;

    ReadMarks() { makeSystem(800, 600, false); }

    // A fixed count is made by loading it: nothing else reaches it.
    void fillAsPython(PelorinResManager& marks) {
        marks.create(33, 2, 1, 1);
        for (int n : {0, 9, 32}) marks.experienceMessage(n);
        for (int i = 0; i < 5; ++i) marks.experienceCg(0);
        for (int i = 0; i < 3; ++i) marks.experienceScene(0);
        marks.experienceSound(0);
    }

    // python3 rewrites system registers from kBlockStart on in the system
    // data file, keeping its header.
    void patchSystemData(const std::vector<long>& values) {
        std::string list;
        for (long v : values) list += std::to_string(v) + " ";
        const std::string script =
            "import struct,sys\n"
            "p=sys.argv[1]; d=bytearray(open(p,'rb').read())\n"
            "n,=struct.unpack_from('<I',d,8); o=12+n+4\n"
            "for k,v in enumerate(sys.argv[3].split()): struct.pack_into('<i',d,o+4*(int(sys.argv[2])+k),int(v))\n"
            "open(p,'wb').write(d)\n";
        ASSERT_EQ(commandOutput("python3 -c \"" + script + "\" '" + drive_.hostPath("Game.system.dat") + "' " +
                                std::to_string(kBlockStart) + " '" + list + "' 2>&1"),
                  "");
    }

    // A fresh host reading the system data and a system over it; runs work
    // with that system on the scenario thread.
    void withReloadedSystem(const std::function<void(TestAdvSystem&)>& work) {
        onScenario([&] {
            FCScenario host(manager_.get());
            host.init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 0, "U:\\");
            setCurrentScenario(&host);
            {
                TestAdvSystem system(host, 800, 600);
                work(system);
            }
            setCurrentScenario(scenario_.get());
        });
    }
};

TEST_F(ReadMarks, SaveWritesTheBlockOfTheLayout) {
    const std::vector<long> expected = pythonBlock();
    ASSERT_EQ(expected.size(), 10u) << "python3's block";
    onScenario([&] {
        PelorinResManager& marks = system_->resourceManager();
        fillAsPython(marks);
        int index = kBlockStart;
        marks.save(*system_, index, false);
        EXPECT_EQ(index, kBlockStart + marks.getSregNumber());
        std::vector<long> written;
        for (int i = kBlockStart; i < index; ++i) written.push_back(system_->sreg(i));
        // The fixed count comes only from a loaded block.
        std::vector<long> withoutFixed = expected;
        withoutFixed[5] = 0;
        EXPECT_EQ(written, withoutFixed);

        // Loaded back with the fixed count, it stays fixed.
        for (int i = 0; i < 10; ++i) system_->sreg(kBlockStart + i, static_cast<int>(expected[i]));
        index = kBlockStart;
        marks.create(1, 0, 0, 0);
        ASSERT_TRUE(marks.load(*system_, index));
        marks.experienceCg(1);
        marks.clearCg(1);
        EXPECT_EQ(marks.getCountCg(1), PelorinResManager::kFixedCount);
        EXPECT_TRUE(marks.isExperienceCg(1));
        index = kBlockStart;
        marks.save(*system_, index, false);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(system_->sreg(kBlockStart + i), expected[i]) << i;
    });
}

TEST_F(ReadMarks, LoadResizesTheMarksToTheStoredWords) {
    // Three words of marks (96 messages: 5, 70 and 95 read) where the
    // manager has two.
    const std::string script =
        "import struct\n"
        "marks=bytearray(12)\n"
        "for n in (5,70,95): marks[n//8]|=0x80>>(n%8)\n"
        "print(2,1,1,3,7,8,9,10,*struct.unpack('<3i',bytes(marks)))\n";
    const std::vector<long> block = numbers(commandOutput("python3 -c \"" + script + "\" 2>&1"));
    ASSERT_EQ(block.size(), 11u);
    onScenario([&] { system_->flushSysreg(); });
    patchSystemData(block);
    withReloadedSystem([&](TestAdvSystem& system) {
        PelorinResManager& marks = system.resourceManager();
        marks.create(33, 2, 1, 1);
        int index = kBlockStart;
        ASSERT_TRUE(marks.load(system, index));
        EXPECT_EQ(index, kBlockStart + 11);
        EXPECT_EQ(marks.messageCount(), 96u);
        for (int n = 0; n < 96; ++n) EXPECT_EQ(marks.isExperienceMessage(n), n == 5 || n == 70 || n == 95) << n;
        EXPECT_EQ(marks.getCountCg(0), 7);
        EXPECT_EQ(marks.getCountCg(1), 8);
        EXPECT_EQ(marks.getCountScene(0), 9);
        EXPECT_EQ(marks.getCountSound(0), 10);
        FCString text("MV70");
        FCString out;
        EXPECT_TRUE(system.str2DirectRegValue(out, text, 10, 0, ' '));
        EXPECT_STREQ(out.getText(), "1");
    });
}

TEST_F(ReadMarks, ALyingHeaderLoadsNothing) {
    struct Case {
        const char* what;
        std::vector<long> header;
    };
    // The block starts at 60 of 100 system registers: 36 fit after the
    // header.
    const Case cases[] = {
        {"block past the system registers", {20, 10, 10, 1}},
        {"negative size", {-1, 0, 0, 1}},
        {"huge picture size", {0x40000000, 0, 0, 1}},
        {"one register too long", {30, 3, 1, 3}},
        {"negative words", {0, 0, 0, -2}},
    };
    for (const Case& c : cases) {
        onScenario([&] {
            for (int i = 0; i < 4; ++i) system_->sreg(kBlockStart + i, static_cast<int>(c.header[i]));
            PelorinResManager& marks = system_->resourceManager();
            marks.create(40, 1, 1, 1);
            marks.experienceMessage(3);
            marks.experienceCg(0);
            int index = kBlockStart;
            EXPECT_FALSE(marks.load(*system_, index)) << c.what;
            EXPECT_EQ(index, kBlockStart) << c.what;
            EXPECT_EQ(marks.messageCount(), 40u) << c.what;
            EXPECT_TRUE(marks.isExperienceMessage(3)) << c.what;
            EXPECT_EQ(marks.getCountCg(0), 1) << c.what;
            EXPECT_EQ(marks.getSregNumber(), 4 + 3 + 2) << c.what;
        });
    }
    // The same start with a header that just fits loads.
    onScenario([&] {
        for (int i = 0; i < 4; ++i) system_->sreg(kBlockStart + i, i == 0 ? 29 : (i == 3 ? 3 : 2));
        int index = kBlockStart;
        EXPECT_TRUE(system_->resourceManager().load(*system_, index));
        EXPECT_EQ(index, kSystemRegisters);
    });
}

// A start that ended before its read marks were made leaves registers
// never written or the block of a manager never created; either holds
// nothing and keeps the manager as created. A block of the same shape that
// holds a mark or a count is read as stored.
TEST_F(ReadMarks, ABlockThatHoldsNothingKeepsTheCreatedManager) {
    struct Case {
        const char* what;
        std::vector<long> block;  // empty: the block an uncreated manager saves
        bool loads;
        pf::DWORD messages;       // after the load
    };
    const Case cases[] = {
        {"registers never written", {0, 0, 0, 0, 0}, false, 40},
        {"an uncreated manager's block", {}, false, 40},
        {"one word with message 2 read", {0, 0, 0, 1, 0x20}, true, 32},
        {"one picture count", {1, 0, 0, 1, 5, 0}, true, 32},
    };
    for (const Case& c : cases) {
        onScenario([&] {
            int index = kBlockStart;
            if (c.block.empty()) {
                const PelorinResManager uncreated;
                uncreated.save(*system_, index, false);
            } else {
                for (std::size_t i = 0; i < c.block.size(); ++i)
                    system_->sreg(kBlockStart + static_cast<int>(i), static_cast<int>(c.block[i]));
            }
            PelorinResManager& marks = system_->resourceManager();
            marks.create(40, 1, 1, 1);
            marks.experienceMessage(35);
            index = kBlockStart;
            EXPECT_EQ(marks.load(*system_, index), c.loads) << c.what;
            EXPECT_EQ(index, c.loads ? kBlockStart + static_cast<int>(c.block.size()) : kBlockStart) << c.what;
            EXPECT_EQ(marks.messageCount(), c.messages) << c.what;
            EXPECT_EQ(marks.isExperienceMessage(35), !c.loads) << c.what;
            EXPECT_EQ(marks.isExperienceMessage(2), c.block.size() == 5 && c.block[4] == 0x20) << c.what;
            EXPECT_EQ(marks.getSregNumber(), c.loads ? static_cast<int>(c.block.size()) : 4 + 3 + 2) << c.what;
        });
    }
}

}  // namespace
