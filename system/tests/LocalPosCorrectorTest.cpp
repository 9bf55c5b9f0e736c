// The position corrector: its operations read back through the text form,
// the lookup's order and offset, the text form read from any text (text
// register 7 holds whatever a save brought), and a quick save and load
// that brings the corrections back through the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCString.h"
#include "system/LocalPosCorrector.h"
#include "system/tests/PelorinExecTestSupport.h"

using exec_test::ExecTestPelorin;

namespace {

// Drives a LocalPosCorrector through setPos, setAttention, remove and clear, and compares the text
// it writes with golden strings, so most checks need no view of its entries. Table-driven cases
// come first; seeded random operations and mutated texts then check that a written text reads back
// to the same text and the same lookups. The last test runs a small assembled script whose trace
// hook sets corrections, saves, spoils them and loads. The table and random tests build fresh
// correctors, while the script test works on the one the system object owns.
constexpr int kCorrectorAny = LocalPosCorrector::kNoValue;

// The text is a header "count,0,offset x,offset y", then for an entry
// ";flags,character,body,x,y,attention x,attention y". Flag 1 marks a position and flag 2 an
// attention point, so an entry with both has 3. A part that was not given shows -12345 after
// setPos and 0 after setAttention.
std::string correctorText(const LocalPosCorrector& corrector) {
    FCString text;
    corrector.toString(text);
    return text.getText();
}

// fromString replaces what the corrector held, so a test can call this repeatedly on one object.
void correctorRead(LocalPosCorrector& corrector, const std::string& text) {
    corrector.fromString(FCString(text.c_str()));
}

// One step of a sequence. a and b are the position for kPos and the attention point for
// kAttention; kRemove reads just cid and bid, and kClear reads none. The zero defaults let a table
// row leave out the fields its kind does not use.
struct CorrectorOp {
    enum Kind { kPos, kAttention, kRemove, kClear } kind;
    int cid = 0;
    int bid = 0;
    int a = 0;
    int b = 0;
};

void correctorApply(LocalPosCorrector& corrector, const CorrectorOp& op) {
    switch (op.kind) {
    case CorrectorOp::kPos: corrector.setPos(op.cid, op.bid, op.a, op.b); break;
    case CorrectorOp::kAttention: corrector.setAttention(op.cid, op.bid, op.a, op.b); break;
    case CorrectorOp::kRemove: corrector.remove(op.cid, op.bid); break;
    case CorrectorOp::kClear: corrector.clear(); break;
    }
}

struct CorrectorOpsCase {
    const char* what;
    std::vector<CorrectorOp> ops;
    const char* text;
};

// The expected strings pin the entry order too, because the lookup takes the first match and a
// reordered list would answer differently.
TEST(LocalPosCorrectorOps, EachSequenceGivesItsText) {
    using Op = CorrectorOp;
    // A setPos for character -12345 writes the header offset whatever body it names: {kPos, any,
    // 7, 0, 8} gives "0,0,0,8" when nothing else is set. setAttention has no such case, so the
    // same character becomes an ordinary entry there.
    const CorrectorOpsCase cases[] = {
        {"an empty corrector", {}, "0,0,0,0"},
        {"the global offset and one any-body entry",
         {{Op::kPos, kCorrectorAny, 7, 0, 8}, {Op::kPos, 3, kCorrectorAny, 10, -4}},
         "1,0,0,8;1,3,-12345,10,-4,-12345,-12345"},
        {"character -12345 in setPos makes no entry", {{Op::kPos, kCorrectorAny, 2, -5, 6}}, "0,0,-5,6"},
        {"position and attention of one pair: one entry, flags 3",
         {{Op::kPos, 3, 1, 10, 20}, {Op::kAttention, 3, 1, 5, 6}},
         "1,0,0,0;3,3,1,10,20,5,6"},
        {"an attention point alone; character -12345 is a character there",
         {{Op::kAttention, kCorrectorAny, 2, 1, 1}},
         "1,0,0,0;2,-12345,2,0,0,1,1"},
        {"an update keeps the entry's place",
         {{Op::kPos, 1, kCorrectorAny, 1, 1}, {Op::kPos, 2, 0, 2, 2}, {Op::kPos, 1, kCorrectorAny, 9, 9}},
         "2,0,0,0;1,1,-12345,9,9,-12345,-12345;1,2,0,2,2,-12345,-12345"},
        {"remove takes only the exact pair",
         {{Op::kPos, 3, kCorrectorAny, 1, 1}, {Op::kPos, 3, 5, 2, 2}, {Op::kRemove, 3, 5}},
         "1,0,0,0;1,3,-12345,1,1,-12345,-12345"},
        {"remove with a body does not take the any-body entry",
         {{Op::kPos, 3, kCorrectorAny, 1, 1}, {Op::kRemove, 3, 5}},
         "1,0,0,0;1,3,-12345,1,1,-12345,-12345"},
        {"remove on an empty corrector", {{Op::kRemove, 1, 1}}, "0,0,0,0"},
        {"clear drops the entries and the offset",
         {{Op::kPos, kCorrectorAny, 0, 4, 5}, {Op::kPos, 1, 1, 1, 1}, {Op::kClear}},
         "0,0,0,0"},
    };
    for (const CorrectorOpsCase& c : cases) {
        LocalPosCorrector corrector;
        // The operations run in table order on one corrector, since several rows depend on what an
        // earlier step left.
        for (const CorrectorOp& op : c.ops) correctorApply(corrector, op);
        EXPECT_EQ(correctorText(corrector), c.text) << c.what;
    }
}

struct CorrectorLookupCase {
    const char* what;
    const char* text;
    int cid;
    int bid;
    bool found;
    int x, y, ax, ay;  // after the call, which starts from 100, 200, 7, 9
};

// The rows load their entries from text rather than through setPos, which allows states such as
// flags 0 and makes the list order explicit.
TEST(LocalPosCorrectorLookup, FirstMatchInListOrderThenTheOffset) {
    // Worked row: "1,0,1,1;1,3,5,10,20,50,60" asked for character 3, body 5 replaces 100,200 with
    // 10,20, then adds the offset 1,1 for 11,21. With flags 2 the position is not replaced, so the
    // offset gives 101,201, while the attention point becomes 50,60 with no offset added.
    const CorrectorLookupCase cases[] = {
        {"no entry: only the offset", "0,0,0,8", 1, 0, false, 100, 208, 7, 9},
        {"another character", "1,0,0,0;1,4,-12345,1,1,0,0", 3, 0, false, 100, 200, 7, 9},
        {"the earlier any-body entry wins over the body's own",
         "2,0,0,0;1,3,-12345,10,20,-12345,-12345;1,3,5,30,40,-12345,-12345", 3, 5, true, 10, 20, 7, 9},
        {"an entry of another body is passed over",
         "2,0,0,0;1,3,4,10,20,-12345,-12345;1,3,5,30,40,-12345,-12345", 3, 5, true, 30, 40, 7, 9},
        {"flags 1 leaves the attention point", "1,0,1,1;1,3,5,10,20,50,60", 3, 5, true, 11, 21, 7, 9},
        {"flags 2: attention replaced and not offset, position offset", "1,0,1,1;2,3,5,10,20,50,60", 3, 5,
         true, 101, 201, 50, 60},
        {"flags 0: found, nothing replaced", "1,0,0,-8;0,3,5,10,20,50,60", 3, 5, true, 100, 192, 7, 9},
    };
    for (const CorrectorLookupCase& c : cases) {
        LocalPosCorrector corrector;
        correctorRead(corrector, c.text);
        int x = 100, y = 200, ax = 7, ay = 9;
        EXPECT_EQ(corrector.correct(c.cid, c.bid, x, y, ax, ay), c.found) << c.what;
        // The inner parentheses are needed: without them the macro would take the commas between
        // the braces as argument separators.
        EXPECT_EQ((std::vector<int>{x, y, ax, ay}), (std::vector<int>{c.x, c.y, c.ax, c.ay})) << c.what;
    }
}

TEST(LocalPosCorrectorText, ReadsAnyTextBoundedToItsCount) {
    struct Case {
        const char* text;
        const char* normal;
    };
    // Each row pairs an input with the text written after reading it. Absent or empty fields
    // become 0, as in "1,,3", and the 0x and 0b prefixes are read as numbers. A count below 0 or
    // above 4096 drops the header's offset along with the entries, so "4097,0,1,1" ends as
    // "0,0,0,0".
    const Case cases[] = {
        {"", "0,0,0,0"},
        {"0,0,0,0", "0,0,0,0"},
        {"0,0,3,4", "0,0,3,4"},
        // A count larger than the pieces: all-zero entries for the rest.
        {"3,0,0,0;1,2", "3,0,0,0;1,2,0,0,0,0,0;0,0,0,0,0,0,0;0,0,0,0,0,0,0"},
        {"1", "1,0,0,0;0,0,0,0,0,0,0"},
        // A smaller count: the surplus ignored; the second header field and
        // fields past seven as well.
        {"1,0,5,6;1,2,3,4,5,6,7;1,1,1,1,1,1,1", "1,0,5,6;1,2,3,4,5,6,7"},
        {"1,9,5,6;1,2,3,4,5,6,7,8,9", "1,0,5,6;1,2,3,4,5,6,7"},
        {"1,0,0,0;1,,3", "1,0,0,0;1,0,3,0,0,0,0"},
        {"1,0,0x10,0b11;0x3,-2", "1,0,16,3;3,-2,0,0,0,0,0"},
        // Counts out of bounds, and no number: empty, offset 0.
        {"-1", "0,0,0,0"},
        {"-1,0,5,5;1,1,1,1,1,1,1", "0,0,0,0"},
        {"2000000000;", "0,0,0,0"},
        {"4097,0,1,1", "0,0,0,0"},
        {"abc", "0,0,0,0"},
    };
    for (const Case& c : cases) {
        LocalPosCorrector corrector;
        // An entry and an offset are loaded first, so that a rejected text which left old values
        // behind would show up in the comparison.
        correctorRead(corrector, "1,0,9,9;1,1,1,1,1,1,1");
        correctorRead(corrector, c.text);
        EXPECT_EQ(correctorText(corrector), c.normal) << c.text;
    }
    LocalPosCorrector largest;
    // 4096 is the largest accepted count; with no entry pieces in the text, the reader still makes
    // that many entries.
    correctorRead(largest, "4096,0,0,0");
    EXPECT_EQ(largest.getCount(), LocalPosCorrector::kMaxEntries);
}

TEST(LocalPosCorrectorText, RandomCorrectorsComeBackWhole) {
    // A fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(140);
    std::uniform_int_distribution<int> id(-3, 6);
    std::uniform_int_distribution<int> value(-100000, 100000);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 200; ++round) {
        LocalPosCorrector corrector;
        // Lengths run from 0 to 24 operations, so rounds 0, 25, 50 and so on cover the empty
        // corrector.
        const int steps = round % 25;
        for (int s = 0; s < steps; ++s) {
            // Of the ten values, 0 to 4 set a position, 5 to 8 an attention point and 9 removes.
            // Value 0 also forces character -12345, so about one step in ten sets the global
            // offset instead of an entry.
            const int k = kind(random);
            const int cid = k == 0 ? kCorrectorAny : id(random);
            const int bid = id(random) < 0 ? kCorrectorAny : id(random);
            if (k < 5)
                corrector.setPos(cid, bid, value(random), value(random));
            else if (k < 9)
                corrector.setAttention(cid, bid, value(random), value(random));
            else
                corrector.remove(cid, bid);
        }
        const std::string text = correctorText(corrector);
        LocalPosCorrector copy;
        correctorRead(copy, text);
        ASSERT_EQ(correctorText(copy), text);
        for (int cid = -3; cid <= 6; ++cid) {
            for (int bid : {kCorrectorAny, 0, 3}) {
                // Four different start values make a swapped or wrongly untouched output visible.
                int a[4] = {1, 2, 3, 4};
                int b[4] = {1, 2, 3, 4};
                const bool foundA = corrector.correct(cid, bid, a[0], a[1], a[2], a[3]);
                const bool foundB = copy.correct(cid, bid, b[0], b[1], b[2], b[3]);
                ASSERT_EQ(foundA, foundB) << text;
                ASSERT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4)) << text;
            }
        }
    }
}

TEST(LocalPosCorrectorText, MutatedTextsStayBoundedAndSettle) {
    const std::string seeds[] = {"1,0,0,8;1,3,-12345,10,-4,-12345,-12345", "0,0,0,0",
                                 "3,0,0,0;1,2", "2,0,1,1;3,1,2,3,4,5,6;1,0x10,0b1,,,-7,8"};
    const std::string alphabet = "0123456789-,;xb ";
    std::mt19937 random(1402);
    for (const std::string& seed : seeds) {
        std::string text = seed;
        for (int round = 0; round < 500; ++round) {
            // Mutations pile up for 50 rounds before the seed returns, so texts drift far from a
            // valid form without growing through the whole run.
            if (round % 50 == 0) text = seed;
            // The position may equal the text's length, which is valid for the inserts; the
            // overwrite and erase cases check for it first.
            const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            switch (random() % 4) {
            case 0:
                if (at < text.size()) text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            case 2:
                if (at < text.size()) text.erase(at, 1 + random() % 4);
                break;
            // substr returns a copy, so the piece can be inserted into the string it came from.
            default: text.insert(at, text.substr(at / 2, 1 + random() % 8)); break;
            }
            LocalPosCorrector corrector;
            correctorRead(corrector, text);
            // This must hold whatever count the mutated header claims.
            ASSERT_LE(corrector.getCount(), LocalPosCorrector::kMaxEntries) << text;
            // Whatever it read, its own text reads back the same.
            const std::string normal = correctorText(corrector);
            LocalPosCorrector again;
            correctorRead(again, normal);
            ASSERT_EQ(correctorText(again), normal) << text;
        }
    }
}

// A quick save made in block 2 and loaded there brings back the block
// entry's corrections, whatever the corrector held when the load came.
class LocalPosCorrectorRestore : public exec_test::ExecFixture {
protected:
    LocalPosCorrectorRestore() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        makeExec();
        onScenario([&] { exec_->saveDataControl().create("U:\\save", 10, 4, 3); });
    }
};

TEST_F(LocalPosCorrectorRestore, QuickLoadRebuildsTheCorrectionsFromTextRegister7) {
    assemble("corrections",
             "BLOCK 1 0\n"  // 0
             "COMMENT\n"    // 1: sets the corrections
             "BLOCK 2 0\n"  // 2: keeps them in text register 7
             "COMMENT\n"    // 3: saves
             "COMMENT\n"    // 4: changes them, then loads
             "COMMENT\n");  // 5
    // The load sends the script back to record 3, so records 3 and 4 are traced twice. Without
    // these flags the second pass would save again and then load in a loop.
    bool saved = false;
    bool loaded = false;
    std::vector<std::string> seen;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        LocalPosCorrector& corrector = system.localPosCorrector();
        // The text is noted before the hook changes anything, so the corrections set at record 1
        // first show at record 3.
        seen.push_back(std::to_string(record.index) + " " + correctorText(corrector));
        if (record.index == 1) {
            corrector.setPos(kCorrectorAny, 0, 0, 8);
            corrector.setPos(3, kCorrectorAny, 10, -4);
        } else if (record.index == 3 && !saved) {
            saved = true;
            ASSERT_TRUE(system.saveEngine(PelorinSaveDataControl::kQuick, 0, "q"));
        } else if (record.index == 4 && !loaded) {
            loaded = true;
            // The corrector is given a different entry before the load, so the golden text seen
            // afterwards has to come from the save.
            corrector.clear();
            corrector.setPos(1, 1, 5, 5);
            ASSERT_TRUE(system.loadEngine(PelorinSaveDataControl::kQuick, 0));
            system.loadRequest();
            system.execLoad();
        }
    };
    EXPECT_EQ(run("corrections"), 0);
    const std::string golden = "1,0,0,8;1,3,-12345,10,-4,-12345,-12345";
    // The second "3" is the first record traced after the load, and it already shows the restored
    // text.
    const std::vector<std::string> expected = {"1 0,0,0,0", "3 " + golden, "4 " + golden, "3 " + golden,
                                               "4 " + golden, "5 " + golden};
    EXPECT_EQ(seen, expected);
}

}  // namespace
