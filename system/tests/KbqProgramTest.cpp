// The program execKbq runs: a main file and its includes from the game's
// kbq folder, the records numbered on across them, an include of another
// kind passed over; a short, lying or escaping file loads nothing, and no
// header makes the loader ask for more than the file can hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/LargestAllocation.h"
#include "system/KbqProgram.h"
#include "system/tests/KbqTestSupport.h"

using namespace kbq_test;

namespace {

class KbqProgramLoad : public PelorinLoadFixture {
protected:
    KbqProgramLoad() { makePelorin(); }

    // The program's load on the scenario thread; the first string of each
    // record, one a line.
    bool loadProgram(const std::string& name, std::string* lines = nullptr, int* includes = nullptr) {
        bool loaded = false;
        onScenario([&] {
            KbqProgram program(*pelorin_);
            loaded = program.load(name.c_str(), 0);
            for (int i = 0; i < program.getCount(); ++i) {
                EXPECT_EQ(program.getRecords()[i].index, i) << name;
                if (lines != nullptr) *lines += std::string(program.getRecords()[i].strings[0].getText()) + "\n";
            }
            if (includes != nullptr) *includes = program.getIncludeCount();
            if (!loaded) {
                EXPECT_EQ(program.getCount(), 0) << name;
            }
        });
        return loaded;
    }
};

RecordSpec text(const char* s) { return {28, 0, {1}, {s}}; }

TEST_F(KbqProgramLoad, IncludesFollowInOrderAndAWrongMagicAddsNothing) {
    writeGameFile("kbq/first.kbq", kbqFile(1, {text("first")}));
    std::vector<unsigned char> middle = kbqFile(1, {text("middle")});
    middle[3] = 'X';
    writeGameFile("kbq/middle.kbq", middle);
    writeGameFile("kbq/third.kbq", kbqFile(1, {text("third a"), text("third b")}));
    writeGameFile("kbq/main.kbq", kbqFile(2, {text("main a"), text("main b")}, "first,middle,third"));
    std::string lines;
    int includes = 0;
    ASSERT_TRUE(loadProgram("main", &lines, &includes));
    EXPECT_EQ(includes, 3);
    EXPECT_EQ(lines, "main a\nmain b\nfirst\nthird a\nthird b\n");
    EXPECT_FALSE(loadProgram("absent"));
}

TEST_F(KbqProgramLoad, ShortLyingAndEscapingFilesLoadNothing) {
    // The escaping includes name files that are there.
    for (const char* place : {"kbq/inc.kbq", "inc.kbq", "kbq/sub/inc.kbq"}) writeGameFile(place, kbqFile(1, {text("inc")}));
    const std::vector<unsigned char> whole = kbqFile(2, {{5, 0, {1, 2}, {"one"}}, text("two")}, "inc");
    writeGameFile("kbq/whole.kbq", whole);
    ASSERT_TRUE(loadProgram("whole"));
    // The cuts: inside the fixed header, inside the name list, and one
    // byte either side of each record's end.
    const std::size_t firstEnd = KbqHeader::kRecordsAt + 4 + 8 + 4;
    const std::size_t cuts[] = {0,          3,           KbqHeader::kFixedSize - 1, KbqHeader::kFixedSize + 2,
                                KbqHeader::kRecordsAt - 1, KbqHeader::kRecordsAt,      KbqHeader::kRecordsAt + 3,
                                firstEnd - 1, firstEnd + 1, whole.size() - 1};
    struct Named {
        std::string what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Named> cases;
    for (std::size_t cut : cuts)
        cases.push_back({"cut at " + std::to_string(cut), {whole.begin(), whole.begin() + static_cast<long>(cut)}});
    cases.push_back({"count 3 for 2 records", kbqFile(2, {text("a"), text("b")}, "", 3)});
    cases.push_back({"count past the body", kbqFile(2, {text("a")}, "", 0x7FFFFFFF)});
    cases.push_back({"count a million past the body", kbqFile(2, {text("a")}, "", 1 << 20)});
    cases.push_back({"include up a folder", kbqFile(2, {text("a")}, "..\\inc")});
    cases.push_back({"include by a drive", kbqFile(2, {text("a")}, "U:inc")});
    cases.push_back({"include in a sub-folder", kbqFile(2, {text("a")}, "sub/inc")});
    for (const Named& c : cases) {
        writeGameFile("kbq/bad.kbq", c.bytes);
        platform::testing::LargestAllocation largest;
        EXPECT_FALSE(loadProgram("bad")) << c.what;
        EXPECT_LT(largest.bytes(), std::size_t{1} << 20) << c.what;
    }
    // Counts that each fit their own file but together pass the cap.
    const std::vector<RecordSpec> many(300000, RecordSpec{2, 0, {}, {}});
    writeGameFile("kbq/many.kbq", kbqFile(1, many));
    writeGameFile("kbq/bad.kbq", kbqFile(2, many, "many,many,many,many"));
    {
        platform::testing::LargestAllocation largest;
        EXPECT_FALSE(loadProgram("bad")) << "1,500,000 records";
        EXPECT_LT(largest.bytes(), std::size_t{4} << 20);
    }
    // The first record's end exactly still fails: the count names two.
    writeGameFile("kbq/bad.kbq", {whole.begin(), whole.begin() + static_cast<long>(firstEnd)});
    EXPECT_FALSE(loadProgram("bad"));
}

}  // namespace
