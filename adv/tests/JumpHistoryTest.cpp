// The jump history: databases and save-data blocks written by python3 (the
// scrambled database through tools/text-scramble-vector.py), the records'
// register snapshots, the bound of the history and the debug dump.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "adv/save/JumpHistory.h"
#include "adv/state/LocalHolder.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCFile.h"
#include "host/tests/ShellCommands.h"

namespace {

using adv::test::AdvSystemFixture;

// Checks the jump history from outside: python3 writes the input files and judges the written
// block and the dump, so the formats are not tested only against the code that handles them. The
// fixture's helpers run their calls on system_ through onScenario and bring results back in
// captured locals. Most tests load a database first, because its "#N" line sets both the highest
// entry number and how many records are held. They then append records or load a save block and
// read the entries back as one string, oldest first. The register lists, set through free
// functions, decide what later records copy.
class JumpHistoryFixture : public AdvSystemFixture {
protected:
    JumpHistoryFixture() {
        makeSystem(800, 600, false);
        onScenario([&] { system_->setJumpHistory(true); });
    }
    // The register lists are set by free functions and not through system_, so both are emptied
    // here to keep them out of the next test. Kind -1 names the flag list; kind 0 empties the
    // value list and also puts the value kind back to 0.
    ~JumpHistoryFixture() override {
        setJumpHistoryRegisters(-1, {});
        setJumpHistoryRegisters(0, {});
    }

    // Runs a python3 script in the drive's folder; true when it succeeds.
    bool python(const std::string& script) {
        drive_.writeFile("make.py", script);
        // The change of folder lets the scripts open their files by bare name. The script goes
        // through a file, so its own quotes need no escaping for the shell.
        return host::test::run("cd '" + drive_.host() + "' && python3 make.py");
    }
    // The database file written by python3 from a bytes literal's body.
    void writeDatabase(const std::string& name, const std::string& body) {
        // The body lands inside a single-quoted Python literal: "\\r\\n" in C++ reaches python3 as
        // \r\n and becomes two bytes, and a single quote in it would end the literal. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(python("open('" + name + "','wb').write(b'" + body + "')"));
    }
    int loadDatabase(const char* path, pf::ULONG key = 0) {
        // No test expects 99, so a call that never ran cannot pass for a result.
        int result = 99;
        onScenario([&] {
            FCString file(path);
            result = system_->loadHistoryDB(file, key);
        });
        return result;
    }
    // Records of these entries, without registers.
    void append(std::initializer_list<int> entries) {
        onScenario([&] {
            for (const int entry : entries) system_->setJumpHistoryData(entry, nullptr);
        });
    }
    std::string entries() {
        std::string out;
        onScenario([&] {
            // The walk has no count to go by: it ends at the first index for which the system
            // returns null, so an empty history gives an empty string.
            for (int i = 0; const HistoryItem* item = system_->historyIndex2HistoryItem(i); ++i)
                out += (i == 0 ? "" : " ") + std::to_string(item->entry);
        });
        return out;
    }
    void save(const char* path) {
        onScenario([&] {
            FCFile file;
            file.openAlways(path);
            system_->saveJumpHistory(file);
            // Closed here because python3 or a later load opens the same file next.
            file.close();
        });
    }
    bool load(const char* path) {
        bool result = false;
        onScenario([&] {
            FCFile file;
            file.openRead(path);
            result = system_->loadJumpHistory(file);
        });
        return result;
    }
    using HistoryItem = UxAdvSystem::HistoryItem;
    using HistoryData = UxAdvSystem::HistoryData;
};

// ---- The database ----

TEST_F(JumpHistoryFixture, ADatabaseFillsTheEntriesItNumbersUpToItsMaximum) {
    // "#3" allows the numbers 0 to 3. The fields are number, flags, block, position, scenario,
    // extra, kind, name and text. "\\\\n" arrives in the file as a backslash and an n, which the
    // loader turns into a line break, while in "\\x83\\x5cn" the 0x5c belongs to a two-byte
    // character and must stay. The lines for 5, -1 and "#1" must fill nothing.
    writeDatabase("db.txt",
                  "  #3 \\r\\n"
                  "; a comment, 1, 1\\r\\n"
                  "\\r\\n"
                  "0, 0x10, 7, 12, s01.ks, x, 3, \\x8c\\x5c, hello, world\\\\nagain\\r\\n"
                  "\\t2,\\t017,\\t8,\\t13,\\ts02.ks,\\t,\\t2,\\tAnn,\\tfirst\\r\\n"
                  "2, 5, 9, 14, s02.ks, e, 4, $noname$, second \\x83\\x5cn\\r\\n"
                  "5, 0, 0, 0, s05.ks, , 4, Far, ignored\\r\\n"
                  "-1, 0, 0, 0, s.ks, , 4, Neg, ignored\\r\\n"
                  "#1, 0, 0, 0, s.ks, , 4, Hash, ignored\\r\\n"
                  "3");
    EXPECT_EQ(loadDatabase("U:\\db.txt"), 0);
    onScenario([&] {
        ASSERT_TRUE(system_->isValidJumpHistoryDB());
        EXPECT_TRUE(system_->isValidJumpHistroyDBIndex(3));
        EXPECT_FALSE(system_->isValidJumpHistroyDBIndex(4));
        EXPECT_EQ(system_->getJumpHistoryDataPtr(4), nullptr);
        EXPECT_EQ(system_->getJumpHistoryDataPtr(-1), nullptr);
        const HistoryData* zero = system_->getJumpHistoryDataPtr(0);
        EXPECT_EQ(zero->number, 0);
        EXPECT_EQ(zero->flags, 0x10u);
        EXPECT_EQ(zero->block, 7);
        EXPECT_EQ(zero->position, 12);
        EXPECT_STREQ(zero->scenario.getText(), "s01.ks");
        EXPECT_STREQ(zero->extra.getText(), "x");
        EXPECT_EQ(zero->kind, 3);
        EXPECT_STREQ(zero->name.getText(), "\x8c\x5c");
        EXPECT_STREQ(zero->text.getText(), "hello, world\nagain") << "the last field keeps its commas";
        // No line numbers entry 1, so its slot exists with the number -1, unlike 4 and -1, which
        // have no slot and give null. The "#1" line has not filled it either.
        EXPECT_EQ(system_->getJumpHistoryDataPtr(1)->number, -1);
        const HistoryData* two = system_->getJumpHistoryDataPtr(2);
        EXPECT_EQ(two->flags, 5u) << "a later line replaces an earlier one";
        EXPECT_STREQ(two->name.getText(), "") << "$noname$";
        EXPECT_STREQ(two->extra.getText(), "e");
        EXPECT_STREQ(two->text.getText(), "second \x83\x5cn") << "a trail byte is no backslash";
        // Line "3" alone: the number and nothing else.
        EXPECT_EQ(system_->getJumpHistoryDataPtr(3)->number, 3);
    });
    // With a database already in the system, loading again answers 1 instead of 0.
    FCString again("U:\\db.txt");
    int second = 0;
    onScenario([&] { second = system_->loadHistoryDB(again, 0); });
    EXPECT_EQ(second, 1);
}

TEST_F(JumpHistoryFixture, HeadersAndMissingFiles) {
    struct Case {
        const char* what;
        const char* body;
        int result;
        int size;
    };
    // The size is the declared number plus one, as entry 0 counts too: "#2" gives 3 slots. "#0" is
    // the exception, with no slot at all rather than one. A first line that has data but no "#" is
    // refused with -2, even if a "#" line follows.
    const Case cases[] = {
        {"no line at all", "\\r\\n  \\r\\n", 0, 0},
        {"several # before the number", "###3\\r\\n1,0,0,0,a,b,4,N,T", 0, 4},
        {"one entry line", "#2\\r\\n1,0,0,0,a,b,2,N,T", 0, 3},
        {"no # line first", "1,0,0,0,a,b,4,N,T\\r\\n#3", -2, 0},
        {"a number above the bound", "#99999999999\\r\\n", -2, 0},
        {"a number of 0 keeps the database empty", "#0\\r\\n0,0,0,0,a,b,4,N,T", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDatabase("case.txt", c.body);
        // A new object for each case keeps the entries of one case out of the next, while the file
        // name is reused.
        JumpHistory history;
        EXPECT_EQ(history.loadDatabase("U:\\case.txt", 0), c.result);
        EXPECT_EQ(history.getDatabaseSize(), c.size);
        EXPECT_EQ(history.getMaximumCount(), c.size == 0 ? 0 : c.size - 1);
    }
    // The two lines differ in their kind: 2 drops the name N, 3 keeps the name M.
    writeDatabase("names.txt", "#2\\r\\n1,0,0,0,a,b,2,N,T\\r\\n2,0,0,0,a,b,3,M,T");
    JumpHistory names;
    EXPECT_EQ(names.loadDatabase("U:\\names.txt", 0), 0);
    EXPECT_STREQ(names.getData(1)->name.getText(), "") << "kind 2";
    EXPECT_STREQ(names.getData(2)->name.getText(), "M");
    EXPECT_EQ(loadDatabase("U:\\missing.txt"), -1);
}

// The tool's file name contains hyphens, which an import statement cannot name, so the script
// loads it by path through importlib. The key passed to scramble and the one passed to the loader
// must be equal.
TEST_F(JumpHistoryFixture, AScrambledDatabaseReadsWithItsKey) {
    // The tools folder, reached lexically: the tests' data folder need not exist.
    ASSERT_TRUE(python("import importlib.util as u, os\n"
                       "s = u.spec_from_file_location('v', os.path.normpath('" TEST_DATA_DIR
                       "/../../../tools/text-scramble-vector.py'))\n"
                       "v = u.module_from_spec(s)\n"
                       "s.loader.exec_module(v)\n"
                       "open('db.bin','wb').write(v.scramble(0x1234ABCD, "
                       "b'#2\\r\\n1,0,4,5,s.ks,e,4,Kai,line one'))\n"));
    EXPECT_EQ(loadDatabase("U:\\db.bin", 0x1234ABCD), 0);
    onScenario([&] {
        ASSERT_NE(system_->getJumpHistoryDataPtr(1), nullptr);
        EXPECT_EQ(system_->getJumpHistoryDataPtr(1)->position, 5);
        EXPECT_STREQ(system_->getJumpHistoryDataPtr(1)->text.getText(), "line one");
    });
}

// ---- Records ----

TEST_F(JumpHistoryFixture, ARecordSnapshotsTheListedRegistersByTheValueKind) {
    // A database without entry lines is enough here: "#9" alone makes room for records with
    // entries up to 9.
    writeDatabase("db.txt", "#9\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    struct Case {
        int kind;
        int value;
        int restored;
    };
    // The kind sets the width of a stored value. For kind 2, 70000 - 65536 = 4464; for kind 3, -1
    // reads back as 65535; for kind 4, 200 - 256 = -56; for kind 5, -1 reads back as 255. Kind 7
    // does not exist and falls back to 0, which keeps -5 whole.
    const Case cases[] = {{0, -70000, -70000}, {1, 123456, 123456}, {2, 70000, 4464}, {3, -1, 65535},
                          {4, 200, -56},       {5, -1, 255},        {7, -5, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::set<int> values;
        for (int r = 101; r <= 160; ++r) values.insert(r);
        setJumpHistoryRegisters(c.kind, values);
        const JumpHistoryRegisters lists = getJumpHistoryRegisters();
        EXPECT_EQ(lists.kind, c.kind <= 5 ? c.kind : 0);
        // The list keeps the lowest numbers in ascending order: index 51 holds 101 + 51 = 152, and
        // 153 to 160 are dropped.
        EXPECT_EQ(lists.values[51], 152) << "52 of the 60 numbers";
        onScenario([&] {
            // Emptied so that index 0 below is the record of this case.
            system_->clearJumpHistory();
            LocalHolder holder(*system_, false);
            const int count = HistoryItem::valueCount(lists.kind);
            // Each register holds its own number except the last one the kind has room for, which
            // gets the test value. The values stay pending in the holder and are not flushed, so
            // the record must read them through it. 101 fits even a signed byte, so the first
            // value reads the same for every kind.
            for (int r = 101; r <= 160; ++r) holder.setReg(r, r - 101 == count - 1 ? c.value : r);
            system_->setJumpHistoryData(4, &holder);
            const HistoryItem* item = system_->historyIndex2HistoryItem(0);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->entry, 4);
            EXPECT_EQ(item->getValue(0, lists.kind), 101);
            EXPECT_EQ(item->getValue(count - 1, lists.kind), c.restored) << "the last value the kind holds";
        });
    }
}

TEST_F(JumpHistoryFixture, TheRegisterListsStopAtTheirSizeAndAtTheFirstNumberBelowOne) {
    writeDatabase("db.txt", "#9\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    std::set<int> seventy;
    for (int r = 1; r <= 70; ++r) seventy.insert(r);
    setJumpHistoryRegisters(-1, seventy);
    // The set hands its numbers over in ascending order, so 9, 3, 5 are stored as 3, 5, 9, and a 0
    // after them ends the list.
    setJumpHistoryRegisters(3, {9, 3, 5});
    JumpHistoryRegisters lists = getJumpHistoryRegisters();
    EXPECT_EQ(lists.flags[63], 64);
    EXPECT_EQ(lists.values[0], 3);
    EXPECT_EQ(lists.values[1], 5);
    EXPECT_EQ(lists.values[2], 9);
    EXPECT_EQ(lists.values[3], 0);
    setJumpHistoryRegisters(-1, seventy);
    EXPECT_EQ(getJumpHistoryRegisters().kind, 3) << "the flag list leaves the value kind";
    onScenario([&] {
        LocalHolder holder(*system_, false);
        for (int r = 1; r <= 70; ++r) holder.setReg(r, r % 2);
        system_->setJumpHistoryData(1, &holder);
        const HistoryItem* item = system_->historyIndex2HistoryItem(0);
        // The flag at list place p goes to bit p % 32 of word p / 32. Register 33 stands at place
        // 32 and so sets bit 0 of the second word.
        EXPECT_EQ(item->flagBits[0], 0x55555555u) << "registers 1, 3, 5 ... set bits 0, 2, 4 ...";
        EXPECT_EQ(item->flagBits[1], 0x55555555u) << "register 70 has no bit";
        EXPECT_EQ(item->getValue(0, 3), 1);
        EXPECT_EQ(item->getValue(1, 3), 1);
        EXPECT_EQ(item->getValue(2, 3), 1);
    });
    // A list that holds 0 stands first with it and is in effect empty.
    setJumpHistoryRegisters(-1, {0, 1, 3});
    onScenario([&] {
        LocalHolder holder(*system_, false);
        holder.setReg(1, 1);
        system_->setJumpHistoryData(2, &holder);
        // Index 1, as this is the second record of the test. Register 1 is set and listed, yet its
        // bit stays 0 because the 0 before it ends the list.
        EXPECT_EQ(system_->historyIndex2HistoryItem(1)->flagBits[0], 0u);
    });
}

TEST_F(JumpHistoryFixture, TheHistoryHoldsAtMostTheMaximumAndOnlyWhileOn) {
    writeDatabase("db.txt", "#3\\r\\n2,0,0,0,s.ks,,4,N,two");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    // With room for three records, 0 1 2 becomes 1 2 3 and then 2 3 2. An entry that is already
    // present is added again, not moved.
    append({0, 1, 2, 3, 2});
    EXPECT_EQ(entries(), "2 3 2") << "the oldest records made room";
    onScenario([&] {
        EXPECT_TRUE(system_->isValidJumpHistroyIndex(2));
        EXPECT_FALSE(system_->isValidJumpHistroyIndex(3));
        // The history index leads to a record and the record's entry to the database: index 0
        // holds entry 2, whose text is "two".
        EXPECT_STREQ(system_->historyIndex2HistoryData(0)->text.getText(), "two");
        EXPECT_EQ(system_->historyIndex2HistoryData(1)->number, -1) << "entry 3 is empty";
        EXPECT_EQ(system_->historyIndex2HistoryData(3), nullptr);
        system_->setJumpHistory(false);
        system_->setJumpHistoryData(1, nullptr);
        system_->clearJumpHistory();
    });
    EXPECT_EQ(entries(), "2 3 2") << "off: no record added, none removed";
    onScenario([&] {
        // Clearing does nothing while the history is off, so it has to be switched on first.
        system_->setJumpHistory(true);
        system_->clearJumpHistory();
    });
    EXPECT_EQ(entries(), "");
}

// ---- The save-data block ----

TEST_F(JumpHistoryFixture, TheWrittenBlockHoldsWhatTheHistoryHolds) {
    writeDatabase("db.txt", "#3\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    setJumpHistoryRegisters(-1, {1, 2});
    setJumpHistoryRegisters(0, {3});
    onScenario([&] {
        LocalHolder holder(*system_, false);
        holder.setReg(2, 1);
        // Five records against a maximum of 3 leave the entries 2, 3 and 4 for the block.
        for (int entry = 0; entry < 5; ++entry) {
            holder.setReg(3, -entry);
            system_->setJumpHistoryData(entry, &holder);
        }
    });
    save("U:\\block.bin");
    // The block is a count and a value size, then 64 bytes per record: the entry, two flag words
    // and 52 bytes of values, so 8 + 3 * 64 = 200. Register 2 stands second in the flag list and
    // gives the flag word 2. The last check wants the 48 bytes after the first value to be zero.
    EXPECT_EQ(host::test::commandOutput("cd '" + drive_.host() +
                                        "' && python3 -c \"import struct;d=open('block.bin','rb').read();"
                                        "c,s=struct.unpack('<II',d[:8]);print(len(d),c,s,"
                                        "[struct.unpack('<iIIi',d[8+64*i:24+64*i]) for i in range(c)],"
                                        "any(any(d[24+64*i:72+64*i]) for i in range(c)))\""),
              "200 3 52 [(2, 2, 0, -2), (3, 2, 0, -3), (4, 2, 0, -4)] False\n");
}

TEST_F(JumpHistoryFixture, BlocksReadByTheirCountAndValueSize) {
    writeDatabase("db.txt", "#3\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    // Count 5 over the maximum 3: an empty history.
    append({1});
    // The record in old.bin carries all thirteen words, 1 to 13, but its header declares 40 bytes,
    // so only 40 / 4 = 10 of them may be taken over.
    ASSERT_TRUE(python("import struct\n"
                       "open('over.bin','wb').write(struct.pack('<II',5,52)+bytes(64*5))\n"
                       "rec=struct.pack('<iII',2,1,0x80000000)+struct.pack('<13i',*range(1,14))\n"
                       "open('old.bin','wb').write(struct.pack('<II',1,40)+rec)\n"));
    EXPECT_TRUE(load("U:\\over.bin"));
    // The count over the maximum is no failure: load returns true, and the record appended before
    // is gone.
    EXPECT_EQ(entries(), "");
    // An older writer's value size of 40: ten words, the other three zero.
    EXPECT_TRUE(load("U:\\old.bin"));
    onScenario([&] {
        const HistoryItem* item = system_->historyIndex2HistoryItem(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->entry, 2);
        EXPECT_TRUE(item->getFlag(0));
        // The top bit of the second flag word is flag 32 + 31 = 63.
        EXPECT_TRUE(item->getFlag(63));
        for (int i = 0; i < 13; ++i) EXPECT_EQ(item->getValue(i, 0), i < 10 ? i + 1 : 0) << i;
    });
}

TEST_F(JumpHistoryFixture, ABlockThatCannotBeWholeIsRefusedAndTheHistoryStays) {
    writeDatabase("db.txt", "#3\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    append({1, 2});
    // A value size of 56 exceeds the 52 bytes a record has, and 42 is no whole number of words.
    // The cut files hold the first 0, 4, 8 ... 132 of the 136 bytes; the one of 72 ends exactly
    // after the first record and must still be refused, as its header promises two.
    ASSERT_TRUE(python("import struct\n"
                       "rec=lambda e: struct.pack('<iII',e,0,0)+bytes(52)\n"
                       "open('wide.bin','wb').write(struct.pack('<II',1,56)+rec(3))\n"
                       "open('odd.bin','wb').write(struct.pack('<II',1,42)+rec(3))\n"
                       "whole=struct.pack('<II',2,52)+rec(3)+rec(0)\n"
                       "for n in range(0,len(whole),4): open('cut%d.bin'%n,'wb').write(whole[:n])\n"
                       "open('whole.bin','wb').write(whole)\n"));
    EXPECT_FALSE(load("U:\\wide.bin"));
    EXPECT_FALSE(load("U:\\odd.bin"));
    for (int n = 0; n < 8 + 2 * 64; n += 4) {
        EXPECT_FALSE(load(("U:\\cut" + std::to_string(n) + ".bin").c_str())) << n;
    }
    // The old records must survive every refusal, so a load may not give them up before the block
    // has proved whole.
    EXPECT_EQ(entries(), "1 2");
    EXPECT_TRUE(load("U:\\whole.bin"));
    EXPECT_EQ(entries(), "3 0");
    // What this writer wrote reads back the same.
    save("U:\\again.bin");
    // Cleared so that the entries checked next can come only from the file.
    onScenario([&] { system_->clearJumpHistory(); });
    EXPECT_TRUE(load("U:\\again.bin"));
    EXPECT_EQ(entries(), "3 0");
}

// ---- The dump ----

TEST_F(JumpHistoryFixture, TheDumpListsTheEntriesSixteenToALine) {
    writeDatabase("db.txt", "#20\\r\\n");
    ASSERT_EQ(loadDatabase("U:\\db.txt"), 0);
    onScenario([&] {
        // 7 and 20 share no factor, so the 17 entries all differ: 0, 7, 14, 1, 8 and so on. The
        // seventeenth stands alone on a second line of the dump.
        for (int entry = 0; entry < 17; ++entry) system_->setJumpHistoryData(entry * 7 % 20, nullptr);
        system_->testJumpHistory();
    });
    // The expected text is built separately, with the database size 21 for "#20". The empty
    // newline argument keeps python3 from altering the line ends.
    ASSERT_TRUE(python("e=[i*7%20 for i in range(17)]\n"
                       "t='db size: 21\\r\\nhistory size: 17\\r\\n\\r\\n'\n"
                       "for k in range(0,len(e),16): t+=','.join('%5d'%v for v in e[k:k+16])+'\\r\\n'\n"
                       "open('expected.txt','w',newline='').write(t)\n"));
    EXPECT_EQ(drive_.readFile("JumpHistoryTestData.txt"), drive_.readFile("expected.txt"));
    // Two empty strings would also compare equal above, so the expected text must have content.
    EXPECT_FALSE(drive_.readFile("expected.txt").empty());
}

}  // namespace
