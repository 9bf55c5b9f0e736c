// Building id-file archives from folders of numbered files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/FoundationServices.h"
#include "foundation/UxArchiveBuildParams.h"
#include "foundation/UxArchiveIdFile.h"
#include "platform/text/CodePage.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::DebugCapture;
using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

// The type number given to each build. It is stored as the third 32-bit word of an id file, and
// the sets built with it are named res1100.grp for the id file and res1101.grp upward for the
// tables.
constexpr int kPicture = 17;

// Id files store numbers with the low byte first, so 1 becomes 01 00 00 00. Building the expected
// bytes by shifts keeps them independent of the host's byte order.
std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// The content repeats every seven bytes from the seed: size 10 with 'a' gives "abcdefgabc".
std::string bytes(std::size_t size, char seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 7);
    return s;
}

// Dialog texts arrive in code page 932 and are compared as UTF-8. A text that cannot be converted
// becomes "?", so it fails the comparison and does not stop the run.
std::string utf8(const char* text) { return pf::toUtf8(932, text).value_or("?"); }

// A progress dialog that logs what it is shown and cancels after a number
// of steps.
struct Progress : FoundationServices::ProgressDialog {
    // The logs are static because the code that opens a dialog owns and destroys it, while the
    // tests look at the logs afterwards.
    static inline std::vector<std::string> opened;
    static inline std::vector<std::string> shown;
    // Steps count from 1, so -1 never matches and nothing is cancelled.
    static inline int cancelAtStep = -1;
    // The count runs on across dialogs and builds within a test. A test that cancels a second time
    // has to set it back to 0 first.
    static inline int steps = 0;

    static std::unique_ptr<FoundationServices::ProgressDialog> open(const FoundationServices::ProgressRequest& r) {
        // One line for each dialog: caption, message, number of steps, create flag and template
        // id, joined by "|".
        opened.push_back(utf8(r.caption) + "|" + utf8(r.message) + "|" + std::to_string(r.steps) + "|" +
                         std::to_string(r.createFlag) + "|" + std::to_string(r.settings.templateId));
        return std::make_unique<Progress>();
    }
    void showStep(const char* text) override { shown.emplace_back(text); }
    bool isCancelled() const override { return cancelled; }
    bool stepAndPump() override {
        // The step is counted before the comparison, so a limit of 2 cancels on the second call.
        // The test is for equality: once the count has passed the limit, later steps are not
        // cancelled.
        cancelled = ++steps == cancelAtStep;
        return cancelled;
    }
    // This belongs to the single dialog, so a dialog opened after a cancelled one starts out not
    // cancelled.
    bool cancelled = false;
};

class UxArchiveBuildTest : public ::testing::Test {
protected:
    // The static logs outlive each test, so they are cleared here; otherwise a test would see the
    // dialogs and steps of the one before.
    void SetUp() override {
        previous_ = FoundationServices::installProgressFactory(Progress::open);
        Progress::opened.clear();
        Progress::shown.clear();
        Progress::cancelAtStep = -1;
        Progress::steps = 0;
    }
    // The factory slot is shared by the whole process, so the former hook goes back in for the
    // tests that follow.
    void TearDown() override { FoundationServices::installProgressFactory(previous_); }

    std::string host(const char* relative) const { return drive_.hostPath(relative); }

    // Comparing the whole set of names also catches a temporary file that a run left behind, not
    // just a missing one.
    std::set<std::string> entries(const char* folder) const {
        return platform::testing::folderTree(drive_.hostPath(folder));
    }

    // Whether the data file holds exactly the files joined, by cmp.
    bool joinedEquals(const char* data, const std::vector<std::string>& parts) const {
        // The order of the parts matters, as the table stores its files one behind the other. The
        // status of a pipeline is that of its last command, so the result is cmp's: 0 only for
        // equal bytes.
        std::string command = "cat";
        for (const std::string& p : parts) command += " '" + host(p.c_str()) + "'";
        command += " | cmp -s - '" + host(data) + "'";
        return std::system(command.c_str()) == 0;
    }

    // The old set that failed runs must leave whole.
    void writeOldSet() const {
        drive_.writeFile("out/res1100.grp", "old id file");
        drive_.writeFile("out/res1101.grp", "old table 1");
        drive_.writeFile("out/res1102.grp", "old table 2");
    }
    void expectOldSet() const {
        EXPECT_EQ(drive_.readFile("out/res1100.grp"), "old id file");
        EXPECT_EQ(drive_.readFile("out/res1101.grp"), "old table 1");
        EXPECT_EQ(drive_.readFile("out/res1102.grp"), "old table 2");
        EXPECT_EQ(entries("out"), (std::set<std::string>{"res1100.grp", "res1101.grp", "res1102.grp"}));
    }

    TempDrive drive_{'T'};
    FoundationServices::ProgressFactory previous_ = nullptr;
};

// Both 0002.gyu and b's 0002.GYU stand for number 2, whatever the case of the extension. The one
// from folder a is kept and the other is listed as a duplicate.
TEST_F(UxArchiveBuildTest, DuplicatesAreKeptOnceAndReported) {
    drive_.writeFile("src/a/0001.gyu", "one");
    drive_.writeFile("src/a/0002.gyu", "two!");
    drive_.writeFile("src/b/0002.GYU", "second two");
    DebugCapture debug;
    // The answer must be scripted before the build, because the message box comes up while the
    // build runs.
    messageBoxScript().expect(pf::IDOK, "1個の重複が見つかりました。OKを押すとエラー出力にリストを出力します。",
                              "1個の重複が見つかりました。");
    UxArchiveIdFile ids;
    // After the flags come the digit width, the size limit for one file, the byte limit for a
    // table and the file limit for a table. The result is the number of tables written, here 1.
    EXPECT_EQ(ids.build("T:\\out", kPicture, "T:\\src", UxArchiveBuildParams::kSubFolders |
                        UxArchiveBuildParams::kCreateOutput, 4, 1000, 1000, 1000), 1);
    // A duplicate is written as its number, a colon and the full path of the file that was left
    // out.
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{"2:T:\\src\\b\\0002.GYU\n"}));
    EXPECT_EQ(messageBoxScript().shown()[0].style & pf::MB_TASKMODAL, pf::MB_TASKMODAL);
    EXPECT_EQ(messageBoxScript().shown()[0].owner, nullptr);

    // The id file, by hand: header, then table 1 over 1..2.
    const std::string expected = std::string("AiFS") + std::string("\0\0\4\0", 4) + u32(kPicture) + u32(1) +
                                 u32(0x01000000) + u32(1) + u32(1) + u32(2) + u32(2) + u32(0) + u32(3) + u32(3) +
                                 u32(4);
    EXPECT_EQ(drive_.readFile("out/res1100.grp"), expected);
    EXPECT_TRUE(joinedEquals("out/res1101.grp", {"src/a/0001.gyu", "src/a/0002.gyu"}));
    EXPECT_EQ(entries("out"), (std::set<std::string>{"res1100.grp", "res1101.grp"}));
}

TEST_F(UxArchiveBuildTest, PartitionsFollowTheFileAndByteLimits) {
    for (int i = 1; i <= 5; ++i) drive_.writeFile("five/" + std::to_string(i) + ".gyu", bytes(10, 'a'));
    UxArchiveIdFile ids;
    // The byte limit is far above the 50 bytes in all, so only the limit of two files splits the
    // five into 2, 2 and 1.
    ASSERT_EQ(ids.build("T:\\o1", kPicture, "T:\\five", UxArchiveBuildParams::kCreateOutput, -1, 1000, 100000, 2), 3);
    std::vector<int> counts;
    std::vector<std::pair<int, int>> ranges;
    // The loop stops after three tables without testing the node for null; it relies on the ASSERT
    // above having found three.
    for (auto* node = ids.getTables().getFirstNode(); counts.size() < 3; node = node->getNext()) {
        counts.push_back(node->getElement()->getCount());
        ranges.emplace_back(node->getElement()->getRange().getMin(), node->getElement()->getRange().getMax());
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {5, 5}}));
    EXPECT_TRUE(joinedEquals("o1/res1102.grp", {"five/3.gyu", "five/4.gyu"}));

    // Now the byte limit of 100 decides. 60 and 30 make 90 and stay together; 20 more would make
    // 110, so it opens table 2, and 20 with 90 would again be 110, so the last file opens table 3.
    const int sizes[] = {60, 30, 20, 90};
    // The names run 10, 12, 14, 16, which leaves gaps inside a table's range.
    for (int i = 0; i < 4; ++i) drive_.writeFile("four/" + std::to_string(10 + 2 * i) + ".gyu", bytes(sizes[i], 'k'));
    ASSERT_EQ(ids.build("T:\\o2", kPicture, "T:\\four", UxArchiveBuildParams::kCreateOutput, -1, 1000, 100, 100), 3);
    EXPECT_TRUE(joinedEquals("o2/res1101.grp", {"four/10.gyu", "four/12.gyu"}));
    EXPECT_TRUE(joinedEquals("o2/res1102.grp", {"four/14.gyu"}));
    EXPECT_TRUE(joinedEquals("o2/res1103.grp", {"four/16.gyu"}));
    // Numbers in a table's range that were not collected have size 0.
    pf::DWORD offset = 0;
    pf::DWORD size = 0;
    // Table 1 covers 10 to 12, so 11 has an entry, but with size 0 it counts as not found. Number
    // 12 starts behind the 60 bytes of number 10.
    EXPECT_FALSE(ids.getEntry(11, offset, size));
    ASSERT_TRUE(ids.getEntry(12, offset, size));
    EXPECT_EQ(offset, 60u);
    EXPECT_EQ(size, 30u);
    // The set reads back.
    UxArchiveIdFile loaded;
    // Loading into a fresh object shows that the files on the drive are complete, not just the
    // tables in memory.
    ASSERT_TRUE(loaded.load("T:\\o2", kPicture));
    EXPECT_EQ(loaded.getTables().getCount(), 3);
}

TEST_F(UxArchiveBuildTest, NameRulesAndSizeLimit) {
    for (const char* name : {"0042.gyu", "42.gyu", "0042_a.gyu", "7x.gyu", "x7.gyu", "0100.gyu", "5.bmp"}) {
        // Each file holds its own name, so its size is the length of the name: 8 for "0042.gyu", 6
        // for "42.gyu".
        drive_.writeFile(std::string("src/") + name, name);
    }
    const struct {
        int width;
        std::set<int> numbers;
    } cases[] = {{4, {42, 100}}, {0, {42, 100}}, {-1, {7, 42, 100}}};
    for (const auto& c : cases) {
        UxArchiveIdFile ids;
        // The collect call takes no type, so it has to be set on the archive beforehand; a build
        // gets it as an argument.
        ids.setType(kPicture);
        UxArchiveIdFile::FileMap map;
        UxArchiveIdFile::Duplicates duplicates;
        ids.collect("T:\\src", map, duplicates, 1000, c.width, false, nullptr);
        std::set<int> numbers;
        for (const auto& entry : map) numbers.insert(entry.first);
        EXPECT_EQ(numbers, c.numbers) << c.width;
    }
    // A file exactly as large as the limit is left out; a limit of 0
    // collects nothing.
    UxArchiveIdFile ids;
    ids.setType(kPicture);
    UxArchiveIdFile::FileMap map;
    UxArchiveIdFile::Duplicates duplicates;
    // The names with four digits are the only candidates at width 4. "0042_a.gyu" holds 10 bytes
    // and falls to the limit in both this call and the next.
    ids.collect("T:\\src", map, duplicates, 8, 4, false, nullptr);
    EXPECT_EQ(map.size(), 0u) << "0042.gyu and 0100.gyu hold 8 bytes";
    // The map can be used again because the call before put nothing into it.
    ids.collect("T:\\src", map, duplicates, 9, 4, false, nullptr);
    EXPECT_EQ(map.size(), 2u);
    ASSERT_TRUE(map.count(42));
    // An entry of the map is keyed by the file's number and carries its size as the value and its
    // full path as the text.
    EXPECT_EQ(map.at(42).getValue(), 8);
    EXPECT_STREQ(map.at(42).getText(), "T:\\src\\0042.gyu");
    UxArchiveIdFile::FileMap none;
    ids.collect("T:\\src", none, duplicates, 0, 4, false, nullptr);
    EXPECT_TRUE(none.empty());
    // At width 4 "42.gyu" is refused before it can count as a second 42, so no duplicate is noted.
    EXPECT_TRUE(duplicates.isEmpty());
}

TEST_F(UxArchiveBuildTest, LinkedFoldersAreNotCollected) {
    drive_.writeFile("src/1.gyu", "a");
    drive_.writeFile("elsewhere/2.gyu", "b");
    // The link leads to a folder with a matching file, so following it would bring the count to 2.
    ASSERT_EQ(::symlink(host("elsewhere").c_str(), host("src/linked").c_str()), 0);
    UxArchiveIdFile ids;
    ids.setType(kPicture);
    UxArchiveIdFile::FileMap map;
    UxArchiveIdFile::Duplicates duplicates;
    // Subfolders are switched on here; without that the linked folder would be passed over for
    // another reason and the test would prove nothing.
    ids.collect("T:\\src", map, duplicates, 100, -1, true, nullptr);
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(UxArchiveBuildTest, BuildTableReplacesOneTable) {
    drive_.writeFile("src/10.gyu", "ten");
    drive_.writeFile("src/11.gyu", "eleven");
    drive_.writeFile("src/30.gyu", "thirty");
    UxArchiveIdFile ids;
    // The 7 is the template id, which comes back as the last field of both logged dialogs.
    ids.setProgress(nullptr, 7, 1001, 0);
    // Two files to a table put 10 and 11 in table 1 and 30 in table 2.
    ASSERT_EQ(ids.build("T:\\out", kPicture, "T:\\src", 0x100 | 0x80, 0, 100, 1000, 2), 2);
    // The survey runs first and opens with 0 steps, since the number of files is not known yet;
    // the output dialog then gets 3, one for each file.
    EXPECT_EQ(Progress::opened,
              (std::vector<std::string>{"アーカイブするファイルを調査しています...|調査中です。\nしばらくお待ち下さい...|0|0|7",
                                        "アーカイブファイルの出力|出力中...|3|0|7"}));
    // The survey shows the folder it walks, the output each file it copies, in the order of their
    // numbers.
    EXPECT_EQ(Progress::shown, (std::vector<std::string>{"T:\\src\\", "T:\\src\\10.gyu", "T:\\src\\11.gyu",
                                                         "T:\\src\\30.gyu"}));

    drive_.writeFile("new/12.gyu", "twelve");
    drive_.writeFile("new/13.gyu", "thirteen");
    // Number 40 lies outside the requested 12 to 20 and must not reach the table, although the
    // folder holds it.
    drive_.writeFile("new/40.gyu", "out of range");
    UxArchiveBuildParams request;
    request.outputFolder = "T:\\out";
    request.sourceFolder = "T:\\new";
    request.type = kPicture;
    request.first = 12;
    request.last = 20;
    request.table = 1;
    // The width has to be the one the set was built with, 0, or the request is refused as a
    // mismatch.
    request.width = 0;
    request.sizeLimit = 100;
    EXPECT_EQ(ids.buildTable(request), 1);
    EXPECT_TRUE(joinedEquals("out/res1101.grp", {"new/12.gyu", "new/13.gyu"}));
    UxArchiveIdFile loaded;
    ASSERT_TRUE(loaded.load("T:\\out", kPicture));
    pf::DWORD offset = 0;
    pf::DWORD size = 0;
    // The new table replaces the old one and is not merged with it, so 10 is gone.
    EXPECT_FALSE(loaded.getEntry(10, offset, size));
    ASSERT_TRUE(loaded.getEntry(13, offset, size));
    // "twelve" takes the first 6 bytes, so 13 starts at 6 with the 8 bytes of "thirteen".
    EXPECT_EQ(offset, 6u);
    EXPECT_EQ(size, 8u);
    // Number 30 belongs to table 2, which the replacement of table 1 must leave alone.
    ASSERT_TRUE(loaded.getEntry(30, offset, size));
    // The range ends at the requested 20, not at 13, the highest number collected.
    EXPECT_EQ(loaded.findTable(13)->getRange().getMax(), 20);

    // Refusals.
    request.last = 11;
    // With last at 11 below first at 12, no number can match.
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kNothingCollected);
    request.width = 4;
    // The range is still the empty one, so this result shows that the width is checked before an
    // empty collection is reported.
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kMismatch);
    request.width = 0;
    request.sourceFolder = "T:\\none";
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kSourceMissing);
    request.sourceFolder = "T:\\new";
    request.outputFolder = "T:\\made";
    // Replacing a table needs a set that exists; the missing folder is refused and not created.
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kOutputMissing);
    EXPECT_FALSE(drive_.exists("made"));
    request.outputFolder = "T:\\out";
    request.last = 20;
    request.table = 0;
    // Table number 0 is refused with the same code as a table that is too large, though the range
    // is valid again and files would match.
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kTooLarge);
    EXPECT_TRUE(joinedEquals("out/res1101.grp", {"new/12.gyu", "new/13.gyu"}));
}

TEST_F(UxArchiveBuildTest, FailedAndCancelledRunsLeaveTheOldSetWhole) {
    writeOldSet();
    drive_.writeFile("src/1.gyu", "one");
    drive_.writeFile("src/2.gyu", "two");
    drive_.writeFile("src/3.gyu", "three");
    UxArchiveIdFile ids;
    ids.setProgress(nullptr, 7, 1001, 0);
    // A source folder that does not exist and one without a matching file give different results,
    // and neither may touch the old set.
    EXPECT_EQ(ids.build("T:\\out", kPicture, "T:\\empty-src", 0, -1, 100, 0, 0), UxArchiveIdFile::kSourceMissing);
    drive_.writeFile("empty/x.txt", "");
    EXPECT_EQ(ids.build("T:\\out", kPicture, "T:\\empty", 0, -1, 100, 0, 0), UxArchiveIdFile::kNothingCollected);
    expectOldSet();

    Progress::cancelAtStep = 2;
    // Of the three files at most two go to a table. The cancelled run must leave the names and the
    // contents of the old set as they were, with no new file beside them.
    EXPECT_EQ(ids.build("T:\\out", kPicture, "T:\\src", 0, -1, 100, 0, 2), UxArchiveIdFile::kCancelled);
    expectOldSet();

    // A table past 4 GiB is refused before anything is written.
    drive_.writeFile("big/1.gyu", "");
    // Truncating upward sets the size without writing the data. 0xB0000000 and 0x60000000 add up
    // to 0x110000000, past what a 32-bit offset can reach, while each file alone stays under the
    // size limit. The limits of 0 for bytes and files do not split them into two tables.
    ASSERT_EQ(::truncate(host("big/1.gyu").c_str(), 0xB0000000), 0);
    drive_.writeFile("big/2.gyu", "");
    ASSERT_EQ(::truncate(host("big/2.gyu").c_str(), 0x60000000), 0);
    EXPECT_EQ(ids.build("T:\\out", kPicture, "T:\\big", 0, -1, 0xFFFFFFFF, 0, 0), UxArchiveIdFile::kTooLarge);
    expectOldSet();

    // The table of a set is replaced only when it was written whole.
    ASSERT_EQ(ids.build("T:\\set", kPicture, "T:\\src", 0x100, -1, 100, 0, 0), 1);
    // Both files are kept in memory before the attempt, so the comparison covers the id file as
    // well as the table's data.
    const std::string idBefore = drive_.readFile("set/res1100.grp");
    const std::string dataBefore = drive_.readFile("set/res1101.grp");
    UxArchiveBuildParams request;
    request.outputFolder = "T:\\set";
    request.sourceFolder = "T:\\src";
    request.type = kPicture;
    request.first = 1;
    request.last = 3;
    request.table = 1;
    // The set was built with width -1, so the request has to carry the same or it would end as a
    // mismatch before the cancel is reached.
    request.width = -1;
    request.sizeLimit = 100;
    // The steps of the earlier runs are still counted; without this reset the cancel at step 1
    // would never match.
    Progress::steps = 0;
    Progress::cancelAtStep = 1;
    EXPECT_EQ(ids.buildTable(request), UxArchiveIdFile::kCancelled);
    EXPECT_EQ(drive_.readFile("set/res1100.grp"), idBefore);
    EXPECT_EQ(drive_.readFile("set/res1101.grp"), dataBefore);
    EXPECT_EQ(entries("set"), (std::set<std::string>{"res1100.grp", "res1101.grp"}));
    // The tables held in memory stay as they were too, so the object can still be used after the
    // cancel.
    EXPECT_EQ(ids.getTables().getCount(), 1);
}

TEST_F(UxArchiveBuildTest, AWholeBuildDropsTheOldTablesPastTheNewOnes) {
    writeOldSet();
    drive_.writeFile("src/1.gyu", "one");
    UxArchiveIdFile ids;
    // One file makes one table. The old res1102.grp would otherwise remain as a table that the new
    // id file does not know.
    ASSERT_EQ(ids.build("T:\\out", kPicture, "T:\\src", 0, -1, 100, 0, 0), 1);
    EXPECT_EQ(entries("out"), (std::set<std::string>{"res1100.grp", "res1101.grp"}));
    EXPECT_EQ(drive_.readFile("out/res1101.grp"), "one");
}

TEST_F(UxArchiveBuildTest, RebuildShrinksTheRanges) {
    // Table 1 over 1..10 holding 3 and 5; table 2 over 20..30 holding 25;
    // table 3 holds nothing; a table numbered 9 lies past the count.
    const auto record = [](int table, int first, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
        // The last number follows from the first and the number of pairs: 10 pairs from 1 give 1
        // to 10. The pairs are offset and size.
        std::string s = u32(0x01000000) + u32(table) + u32(first) + u32(first + pairs.size() - 1) + u32(pairs.size());
        for (const auto& [o, z] : pairs) s += u32(o) + u32(z);
        return s;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> t1(10, {0, 0});
    // The index counts from the table's first number, so index 2 is number 3 and index 4 is number
    // 5; in the second table index 5 is 25.
    t1[2] = {0, 4};
    t1[4] = {4, 6};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> t2(11, {0, 0});
    t2[5] = {100, 7};
    // The header announces 4 tables, but the records are numbered 1, 2, 3 and 9, so table 4 has no
    // record of its own.
    const std::string source = std::string("AiFS") + std::string("\x05\0\0\0", 4) + u32(kPicture) + u32(4) +
                               record(1, 1, t1) + record(2, 20, t2) + record(3, 50, {{0, 0}}) +
                               record(9, 60, {{0, 9}});
    drive_.writeFile("ids/res1100.grp", source);
    FoundationServices::ProgressRecord progress;
    progress.templateId = 5;
    EXPECT_EQ(UxArchiveIdFile::rebuildIdFile("T:\\ids\\res1100.grp", "T:\\ids\\new.grp", &progress), 4);
    // Table 1 shrinks to 3 to 5 and keeps an empty entry for 4, because the entries must stay in
    // step with the range. Offsets are not changed. Table 3 without content and table 4 without a
    // record both become range 0 to 0 with one empty entry, and record 9 is dropped.
    const std::string expected = std::string("AiFS") + std::string("\0\0\0\0", 4) + u32(kPicture) + u32(4) +
                                 record(1, 3, {{0, 4}, {0, 0}, {4, 6}}) + record(2, 25, {{100, 7}}) +
                                 record(3, 0, {{0, 0}}) + record(4, 0, {{0, 0}});
    EXPECT_EQ(drive_.readFile("ids/new.grp"), expected);
    EXPECT_EQ(Progress::opened, (std::vector<std::string>{"|出力中...|3|0|5"}));

    Progress::cancelAtStep = 2;
    // The rebuild above has already counted steps, so the count starts again for the cancel to
    // match.
    Progress::steps = 0;
    // A cancelled rebuild returns 0 and leaves no partial output file.
    EXPECT_EQ(UxArchiveIdFile::rebuildIdFile("T:\\ids\\res1100.grp", "T:\\ids\\cancelled.grp", &progress), 0);
    EXPECT_FALSE(drive_.exists("ids/cancelled.grp"));
    // A source that cannot be found also gives 0, and a null progress record is accepted.
    EXPECT_EQ(UxArchiveIdFile::rebuildIdFile("T:\\ids\\none.grp", "T:\\ids\\x.grp", nullptr), 0);
}

}  // namespace
