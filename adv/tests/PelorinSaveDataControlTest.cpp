// The save slots: names and validity, the slot databases as python3 reads
// them (fresh ones, a saved entry with a CP932 memo, a torn record, modes),
// keys, the default titles and the template, both iterations, the name
// test, the newest and oldest files by their times (set by os.utime), and
// a database write that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/Diagnostic.h"
#include "foundation/UxTime.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

using host::test::commandOutput;
using platform::testing::TempDrive;

// "メモ" in CP932.
constexpr char kSlotsMemo[] = "\x83\x81\x83\x82";

// Builds the time from calendar fields with zero milliseconds. The key expected for 2012-03-04
// 05:06:08 is 0x406428C4, the DOS date and time packing: 32 years after 1980, month 3 and day 4
// give 0x4064; 5 h, 6 min and 8 s in two-second units give 0x28C4. That packing cannot hold an odd
// second, so times compared with a key use even ones.
pf::FILETIME slotsTime(int year, int month, int day, int hour, int minute, int second) {
    UxTimeCore time;
    time.set(year, month, day, hour, minute, second, 0);
    return time.getFileTime();
}

// python3 reading a slot database: per record the key in hex and the memo
// decoded as CP932, then the bytes left over.
const char kSlotsDatabaseScript[] =
    "import struct,sys\n"
    "d=open(sys.argv[1],'rb').read();o=0;out=[]\n"
    "while o+16<=len(d):\n"
    " k,m,f,n=struct.unpack_from('<IiII',d,o);o+=16\n"
    " assert m==0x7FFFFFFF and d[o+n-1]==0\n"
    " out.append('%x:%s'%(k,d[o:o+n-1].decode('cp932')));o+=n\n"
    "print(len(out),' '.join(out if len(out)<=8 else sorted(set(out))),len(d)-o)\n";

// The Debian python3 (the pyenv shim takes seconds to start).
std::string slotsPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// gtest builds a fresh fixture per test, so the drive and the control are not shared between
// tests. The control has no folder until create is called, and the tests make the host directory
// for U:\save before that. The database text comes from python3, so the file format is checked
// independently of the control's own reader.
class SaveSlots : public ::testing::Test {
protected:
    // The script goes to the shell inside double quotes, so it must stay free of double quotes,
    // dollar signs, backquotes and backslashes. Error output is merged in, so a failed assert in
    // the script appears in the compared text instead of being lost.
    std::string database(const char* name) {
        return commandOutput("PYTHONIOENCODING=utf-8 " + slotsPython() + " -c \"" +
                             std::string(kSlotsDatabaseScript) + "\" '" +
                             drive_.hostPath(std::string("save/") + name) + "' 2>&1");
    }
    int mode(const char* name) {
        struct stat info {};
        stat(drive_.hostPath(std::string("save/") + name).c_str(), &info);
        return static_cast<int>(info.st_mode & 0777);
    }

    // Declared before the control, so it is destroyed after it and the folder outlives its user.
    TempDrive drive_{'U'};
    PelorinSaveDataControl slots_;
};

TEST_F(SaveSlots, NamesAndValidity) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 225, 25, 3);
    struct Case {
        int kind;
        int slot;
        const char* name;  // null: refused
    };
    // With 225 user slots, 224 is the last valid number and 225 is refused, just as 3 is with
    // three quick slots. Kind 3 accepts slot 1000, because the counts given to create do not limit
    // it.
    const Case cases[] = {{0, 12, "U:\\save\\u12"}, {0, 224, "U:\\save\\u224"}, {0, 225, nullptr},
                          {1, 24, "U:\\save\\a24"}, {2, 3, nullptr},           {2, 0, "U:\\save\\q0"},
                          {3, 1000, "U:\\save\\s1000"}, {0, -1, nullptr},     {4, 0, nullptr}};
    for (const Case& c : cases) {
        FCString out("unchanged");
        EXPECT_EQ(slots_.createSaveFilename(out, c.kind, c.slot), c.name != nullptr) << c.kind << " " << c.slot;
        EXPECT_STREQ(out.getText(), c.name != nullptr ? c.name : "unchanged") << c.kind << " " << c.slot;
    }
    EXPECT_EQ(slots_.numberOfUsave(), 225);
    EXPECT_EQ(slots_.numberOfAsave(), 25);
    EXPECT_EQ(slots_.numberOfQsave(), 3);
    EXPECT_STREQ(slots_.getBaseFolder().getText(), "U:\\save\\");
    // The prefix shows that getRecFolder appends to the string instead of replacing it.
    FCString rec("x:");
    slots_.getRecFolder(rec);
    EXPECT_STREQ(rec.getText(), "x:U:\\save\\rec\\");
}

TEST_F(SaveSlots, FreshDatabasesThenASavedEntryReadBack) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save\\", 225, 25, 3);
    // The script prints the record count, the records and the bytes left over. Above eight records
    // it prints just the distinct ones, so 225 empty records with key 0 and no memo shrink to a
    // single "0:".
    EXPECT_EQ(database("udb"), "225 0: 0\n");
    EXPECT_EQ(database("adb"), "25 0: 0\n");
    EXPECT_EQ(database("qdb"), "3 0: 0: 0: 0\n");
    EXPECT_EQ(mode("qdb"), 0600);

    slots_.saveNotify(2, 1, slotsTime(2012, 3, 4, 5, 6, 8), kSlotsMemo);
    EXPECT_EQ(database("qdb"), "3 0: 406428c4:メモ 0: 0\n");
    // 1970 lies before 1980, where DOS dates begin, so this time has no packed form and the slot
    // gets the earliest key instead.
    slots_.saveNotify(2, 2, slotsTime(1970, 6, 1, 0, 0, 0), "old");
    EXPECT_EQ(slots_.getItem(2, 2).key, PelorinSaveDataControl::kEarliestKey) << "a used slot's key is never 0";

    // Another control over the same folder reads both back.
    PelorinSaveDataControl again;
    again.create("U:\\save", 225, 25, 3);
    EXPECT_EQ(again.getItem(2, 1).key, 0x406428C4U);
    EXPECT_STREQ(again.memo(2, 1).getText(), kSlotsMemo);
    EXPECT_TRUE(again.isUsed(2, 2));

    // A torn last record leaves its slot empty, the others as written.
    const std::string bytes = drive_.readFile("save/qdb");
    // The last record is slot 2, whose memo "old" takes 4 bytes with its terminator. Cutting two
    // leaves a whole 16-byte header that announces more memo than the file holds, so the reader
    // must compare the length with what remains.
    drive_.writeFile("save/qdb", bytes.substr(0, bytes.size() - 2));
    PelorinSaveDataControl torn;
    torn.create("U:\\save", 225, 25, 3);
    EXPECT_TRUE(torn.isUsed(2, 1));
    EXPECT_FALSE(torn.isUsed(2, 2));
}

TEST_F(SaveSlots, ChangesRewriteTheDatabaseAndTheSystemKindHasNoTable) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 4, 2, 2);
    slots_.saveNotify(0, 1, slotsTime(2012, 3, 4, 5, 6, 8), "one");
    // The destination comes first: slot 3 receives slot 1's key and memo. The memo call then
    // replaces the text and keeps the key.
    slots_.copy(0, 3, 0, 1);
    slots_.memo(0, 3, "three");
    EXPECT_EQ(database("udb"), "4 0: 406428c4:one 0: 406428c4:three 0\n");
    slots_.remove(0, 1);
    // Spoils the database on disk, so that four whole records can come back only if the second
    // remove writes it anew.
    drive_.writeFile("save/udb", "stale");
    slots_.remove(0, 1);
    EXPECT_EQ(database("udb"), "4 0: 0: 0: 406428c4:three 0\n") << "removing an empty slot still rewrites";
    slots_.copy(0, 3, 0, 3);
    slots_.copy(2, 5, 0, 3);
    EXPECT_EQ(database("qdb"), "2 0: 0: 0\n");

    // System saves: any slot is valid, none has an entry of a table.
    EXPECT_TRUE(slots_.isValid(3, 12345));
    // getItem gives a writable item even for a kind without a table. The 7 written here must not
    // show up in the next lookup.
    slots_.getItem(3, 5).key = 7;
    EXPECT_EQ(slots_.getItem(3, 5).key, 0U);
    EXPECT_FALSE(slots_.isUsed(3, 5));
    EXPECT_STREQ(slots_.memo(3, 5).getText(), "");
    slots_.saveNotify(3, 5, slotsTime(2012, 3, 4, 5, 6, 8), "s");
    EXPECT_STREQ(slots_.memo(3, 5).getText(), "");
    slots_.initTitleIterator(3, false);
    FCString line;
    int slot = -1;
    EXPECT_EQ(slots_.nextTitle(line, slot, false, false, nullptr), -1) << "a system iteration ends at once";
}

TEST_F(SaveSlots, TitlesByLayoutTemplateAndProcedure) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 10, 2, 2);
    const pf::FILETIME time = slotsTime(2012, 3, 4, 5, 6, 8);
    slots_.saveNotify(0, 7, time, kSlotsMemo);
    slots_.saveNotify(2, 1, time, "q");
    struct Case {
        int kind;
        int slot;
        bool useTemplate;
        const char* in;
        int result;
        const char* out;
    };
    const std::string notSaved = "\x83\x5A\x81\x5B\x83\x75\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";
    const std::string emptyLong = "--/--/-- --:--:-- " + notSaved;
    const std::string emptyQuick = "--/-- --:-- " + notSaved;
    const std::string used = std::string("12/03/04 05:06:08 ") + kSlotsMemo;
    const std::string templated = std::string("007 2012/03/04\n") + kSlotsMemo;
    // The result is 1 for a used slot, 0 for an empty one and -1 for an invalid one; kind 3 gives
    // 0 and leaves the text alone. In a template %MM% is the month and %mm% the minute, so letter
    // case matters, and a backslash followed by n becomes a line break.
    const Case cases[] = {
        {0, 7, false, "x", 1, used.c_str()},
        {2, 1, false, "x", 1, "03/04 05:06 q"},
        {0, 6, false, "x", 0, emptyLong.c_str()},
        {2, 0, false, "x", 0, emptyQuick.c_str()},
        {3, 4, false, "x", 0, "x"},
        {0, 10, false, "x", -1, "x"},
        {0, 7, true, "%IDX% %YYYY%/%MM%/%DD%\\n%memo%", 1, templated.c_str()},
        {0, 7, true, "%ID2%|%ID3%|%YY%|%hh%%mm%%ss%", 1, "07|007|12|050608"},
        {0, 6, true, "%IDX%", 0, ""},
    };
    for (const Case& c : cases) {
        FCString out(c.in);
        pf::DWORD key = 99;
        EXPECT_EQ(slots_.title(out, c.kind, c.slot, c.useTemplate, &key), c.result) << c.kind << " " << c.slot;
        EXPECT_STREQ(out.getText(), c.out) << c.kind << " " << c.slot;
        if (c.useTemplate) {
            EXPECT_EQ(key, c.result == 1 ? 0x406428C4U : 0U);
        }
    }
    // The procedure replaces the default layout, not the template.
    slots_.setTitleProc([](PelorinSaveDataControl*, FCString& out, int kind, int slot) {
        out = FCString("proc");
        // Kind and slot are encoded in the result, so user slot 7 comes back as 0 * 100 + 7 = 7,
        // not as the default layout's 1.
        return kind * 100 + slot;
    });
    FCString out;
    EXPECT_EQ(slots_.title(out, 0, 7, false, nullptr), 7);
    EXPECT_STREQ(out.getText(), "proc");
    EXPECT_EQ(slots_.title(out, 0, 10, false, nullptr), -1) << "an invalid slot never reaches it";
    out = FCString("%ID2%");
    EXPECT_EQ(slots_.title(out, 0, 7, true, nullptr), 1);
    EXPECT_STREQ(out.getText(), "07");
}

TEST_F(SaveSlots, IterationsSortedAndInSlotOrder) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 5, 2, 2);
    slots_.saveNotify(0, 0, slotsTime(2013, 1, 1, 0, 0, 0), "newest");
    slots_.saveNotify(0, 1, slotsTime(2012, 1, 1, 0, 0, 0), "older");
    slots_.saveNotify(0, 3, slotsTime(2012, 1, 1, 0, 0, 0), "older too");
    // Walks one iteration until nextTitle returns a negative result. Without skipping it collects
    // slot numbers; with skipping it collects the results, which are 0 even for used slots, though
    // the walk still takes five steps.
    auto walk = [&](int kind, bool sorted, bool skip) {
        slots_.initTitleIterator(kind, sorted);
        std::vector<int> order;
        FCString line("%IDX%");
        int slot = -1;
        for (int result = 0; (result = slots_.nextTitle(line, slot, skip, true, nullptr)) >= 0;) {
            order.push_back(skip ? result : slot);
            // nextTitle writes the title over the template in this string, so the template must be
            // set again before the next call.
            line = FCString("%IDX%");
        }
        return order;
    };
    // Empty slots 2 and 4 come first, then the saves from oldest to newest. Slots 1 and 3 share a
    // time and stay in slot order.
    EXPECT_EQ(walk(0, true, false), (std::vector<int>{2, 4, 1, 3, 0}));
    EXPECT_EQ(walk(0, false, false), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(walk(0, true, true), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(walk(7, false, false), (std::vector<int>{0, 1, 2, 3, 4})) << "an unknown kind walks the user slots";

    // Three lines from three templates.
    slots_.initTitleIterator(0, false);
    FCString a("%IDX%");
    FCString b("%memo%");
    FCString c("%YYYY%");
    int slot = -1;
    EXPECT_EQ(slots_.nextTitle(a, b, c, slot, false, true, nullptr), 1);
    EXPECT_EQ(std::string(a.getText()) + b.getText() + c.getText(), "000newest2013");
}

// A save name is one letter of either case and a decimal number without leading zero or suffix.
// The unknown letter x passes with its kind still -1, so a caller that needs a kind must check
// that too.
TEST(SaveSlotNames, OnlyALetterAndAPlainNumber) {
    struct Case {
        const char* name;
        bool isSave;
        int kind;  // from -1
    };
    const Case cases[] = {{"q2", true, 2},       {"q02", false, -1}, {"udb", false, -1}, {"u7.gyu", false, -1},
                          {".system.dat", false, -1}, {"U7", true, 0}, {"s5", true, 3},    {"A1", true, 1},
                          {"x9", true, -1},      {"u0x7", false, -1}, {"u", false, -1},   {nullptr, false, -1}};
    for (const Case& c : cases) {
        int kind = -1;
        EXPECT_EQ(PelorinSaveDataControl::isSaveFilename(c.name, &kind), c.isSave) << (c.name ? c.name : "null");
        EXPECT_EQ(kind, c.kind) << (c.name ? c.name : "null");
    }
}

TEST_F(SaveSlots, NewestAndOldestFilesByTheirTimes) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 10, 10, 10);
    int kind = 9;
    int slot = 9;
    EXPECT_FALSE(slots_.getLatest(0, kind, slot));
    EXPECT_EQ(kind, 9);
    for (const char* name : {"u1", "u3", "b3", "a2", "q0", "s5", "u02", "x9", "u4"})
        drive_.writeFile(std::string("save/") + name, "x");
    // Times: s5 newest, then b3 and x9 (not slot letters), then u1 and u3
    // together, q0, a2, u4 oldest; u02 newer than all but is no save name.
    const std::string script =
        "import os,sys\n"
        "t={'s5':500,'b3':400,'x9':400,'u1':300,'u3':300,'q0':200,'a2':100,'u4':50,'u02':900}\n"
        "for n,v in t.items(): os.utime(os.path.join(sys.argv[1],n),(1330837568+v,1330837568+v))\n";
    ASSERT_TRUE(host::test::run(slotsPython() + " -c \"" + script + "\" '" + drive_.hostPath("save") + "'"));
    struct Case {
        pf::DWORD flags;
        int kind;
        int slot;
    };
    // Flag 0x1 leaves out kind 0, 0x2 kind 2 and 0x4 kind 1, while 0x80 lets kind 3 in. With no
    // flags s5 is passed over and u1 wins at 300; 0x1 leads to q0 at 200, 0x1 with 0x2 to a2 at
    // 100, and the three together leave nothing.
    const Case cases[] = {{0, 0, 1},     {0x80, 3, 5},        {0x1, 2, 0}, {0x1 | 0x2, 1, 2},
                          {0x1 | 0x2 | 0x4, -1, -1}, {0x80 | 0x1, 3, 5}};
    for (const Case& c : cases) {
        kind = -1;
        slot = -1;
        EXPECT_EQ(slots_.getLatest(c.flags, kind, slot), c.kind >= 0) << c.flags;
        EXPECT_EQ(kind, c.kind) << c.flags;
        EXPECT_EQ(slot, c.slot) << c.flags;
    }
    EXPECT_EQ(slots_.getLatest(0), 1) << "u1 and u3 tie: the first listed";
    EXPECT_EQ(slots_.getOldest(0), 4);
    // With a single argument the number is a kind, not a set of flags. Kind 3 gives -1 below
    // although s5 exists.
    EXPECT_EQ(slots_.getLatest(2), 0);
    EXPECT_EQ(slots_.getOldest(1), 2);
    EXPECT_EQ(slots_.getLatest(3), -1);
}

TEST_F(SaveSlots, AFailedWriteLeavesTheDatabase) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    slots_.create("U:\\save", 3, 3, 3);
    slots_.saveNotify(2, 0, slotsTime(2012, 3, 4, 5, 6, 8), "kept");
    const std::string before = drive_.readFile("save/qdb");
    {
        // The failure ends with these braces, so the read-back below uses normal file calls. The
        // answer to the message box must be scripted before saveNotify, because the failed write
        // shows the box on its way to the exception.
        platform::testing::ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - write");
        EXPECT_THROW(slots_.saveNotify(2, 1, slotsTime(2013, 3, 4, 5, 6, 8), "lost"), CannotWriteException);
    }
    EXPECT_EQ(drive_.readFile("save/qdb"), before);
    EXPECT_FALSE(drive_.exists("save/qdb.~0"));
}

}  // namespace
