/*
 * Checks how archive id files are read, written and searched, and how the items they index are
 * extracted, mapped and deleted. The helpers at the top build index files byte by byte. The tests
 * place them on a temporary drive T:, load them through UxArchiveIdFile and compare the results
 * with values worked out by hand. The index loaded for a type is the archive with table number 0,
 * and the items of table n lie in the archive named with n in the same folder. A second fixture
 * adds small data files and a loaded index, which the extraction, progress and mapping tests
 * share.
 */
#include "foundation/UxArchiveIdFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCFileMapping.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Archive names carry the type as two hex digits: 32 is 0x20, hence res20xx.grp, and 17 is 0x11,
// hence res11xx.grp. File names written by the tests must agree with these values, because load is
// given a folder and a type but no file name.
constexpr int kVoice = 32;
constexpr int kIdPicture = 17;

// Id files built field by field, independently of the reader.
std::string idU32(std::uint32_t v) {
    std::string s;
    // Lowest byte first, so 0x01000000 becomes 00 00 00 01.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

using IdPairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// A record is five words (flags, table number, first number, last number, pair count) followed by
// an offset and a size for each pair. The older form lacks the flags word and is four bytes
// shorter, which also lets a test put a flags word of its own choice in front.
std::string record(std::int32_t table, std::int32_t first, const IdPairs& pairs, bool older = false) {
    std::string s = older ? "" : idU32(0x01000000);
    s += idU32(static_cast<std::uint32_t>(table)) + idU32(static_cast<std::uint32_t>(first));
    // The last number is inclusive: first 10 with one pair gives 10. The sum is unsigned, so first
    // 0x7FFFFFFF with two pairs gives 0x80000000 without signed overflow; one of the refused files
    // needs exactly that.
    s += idU32(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(pairs.size()) - 1);
    s += idU32(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& [offset, size] : pairs) s += idU32(offset) + idU32(size);
    return s;
}

// The header takes 16 bytes: signature, two zero bytes, a 16-bit width with its low byte first,
// type and record count. Records follow without padding, so a reader must get the length of one
// right to find the next.
std::string idFile(std::uint16_t width, std::uint32_t type, const std::vector<std::string>& records) {
    std::string s = "AiFS";
    // The braces list single characters, so the zero bytes are kept; a plain literal would end at
    // the first of them.
    s += std::string{static_cast<char>(0), static_cast<char>(0), static_cast<char>(width & 0xFF),
                     static_cast<char>(width >> 8)};
    s += idU32(type) + idU32(static_cast<std::uint32_t>(records.size()));
    for (const std::string& r : records) s += r;
    return s;
}

// Numbers first, first + 1 ...: pair i holds bytes [10 * i, 10 * i + size).
IdPairs idPairsOf(const std::vector<std::uint32_t>& sizes) {
    IdPairs pairs;
    // A size of 0 still takes up a number: {4, 0, 6} gives (0, 4), (10, 0) and (20, 6). Sizes
    // above 10 would make neighbouring ranges overlap.
    for (std::size_t i = 0; i < sizes.size(); ++i) pairs.emplace_back(static_cast<std::uint32_t>(10 * i), sizes[i]);
    return pairs;
}

std::string dataBytes(std::size_t size) {
    std::string s(size, '\0');
    // The letter depends on the position, so bytes taken from a wrong offset do not match. The
    // data files of 17 and 8 bytes are shorter than the alphabet, so no letter occurs twice in
    // them.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::string nameOf(void (*make)(FCString&, int, int), int a, int b) {
    FCString out;
    make(out, a, b);
    // The text is copied into the returned string before out is destroyed.
    return out.getText();
}

class UxArchiveIdFileTest : public ::testing::Test {
protected:
    TempDrive drive_{'T'};

    // Tests compare the whole set, so a leftover or temporary file fails them just as a missing
    // one does.
    std::set<std::string> entries(const std::string& folder) const {
        return platform::testing::folderTree(drive_.hostPath(folder));
    }

    // Voices 1 to 100 in table 1 and 101 to 250 in table 2; in each table
    // every number whose index is odd is absent.
    void writeTwoTables() const {
        std::vector<std::uint32_t> sizes1(100), sizes2(150);
        for (std::size_t i = 0; i < sizes1.size(); ++i) sizes1[i] = i % 2 ? 0 : 5;
        // Index i stands for number 101 + i here. Number 151 has index 50, thus offset 500 and
        // size 7, while number 150 has index 49 and size 0.
        for (std::size_t i = 0; i < sizes2.size(); ++i) sizes2[i] = i % 2 ? 0 : 7;
        drive_.writeFile("voice/res2000.grp",
                         idFile(0, kVoice, {record(1, 1, idPairsOf(sizes1)), record(2, 101, idPairsOf(sizes2))}));
    }
};

TEST_F(UxArchiveIdFileTest, ArchiveAndItemNames) {
    // Type and table are both cut to their low byte, so 0x130 and 0x1AB give 30 and ab. Table -1
    // gives two question marks in place of digits.
    EXPECT_EQ(nameOf(UxArchiveIdFile::makeArchiveName, 32, 1), "res2001.grp");
    EXPECT_EQ(nameOf(UxArchiveIdFile::makeArchiveName, 32, 0), "res2000.grp");
    EXPECT_EQ(nameOf(UxArchiveIdFile::makeArchiveName, 17, -1), "res11??.grp");
    EXPECT_EQ(nameOf(UxArchiveIdFile::makeArchiveName, 0x130, 0x1AB), "res30ab.grp");

    struct Item {
        int number, width, type;
        const char* name;
    };
    // The width is a minimum number of digits: 42 is padded to 0042, 12345 is not cut, and width 0
    // adds no zeros. Type 99 has no extension, so its name has no dot either.
    const Item items[] = {{42, 4, kIdPicture, "0042.gyu"}, {42, 0, kVoice, "42.v"}, {12345, 4, kIdPicture, "12345.gyu"},
                          {7, 2, 48, "07.kbq"},          {7, 0, 99, "7"}};
    for (const Item& item : items) {
        FCString out("x\\");
        UxArchiveIdFile::makeItemName(out, item.number, item.width, item.type);
        // The name goes behind the text already in out, which lets a caller start from a folder
        // path.
        EXPECT_EQ(std::string(out.getText()), std::string("x\\") + item.name);
    }
    FCString bare;
    // With false the extension comes without its dot.
    UxArchiveIdFile::appendTypeExtension(bare, 34, false);
    EXPECT_STREQ(bare.getText(), "wav");
}

TEST_F(UxArchiveIdFileTest, FindsNumbersAcrossTablesWithTheirDataFile) {
    writeTwoTables();
    UxArchiveIdFile ids;
    ASSERT_TRUE(ids.load("T:\\voice", kVoice));
    EXPECT_STREQ(ids.getFolder().getText(), "T:\\voice\\");
    EXPECT_EQ(ids.getTables().getCount(), 2);

    UxArchiveIdEntry entry;
    // True puts the folder in front of the data file name, ready for opening; false, used for
    // number 1 below, gives the bare name.
    ASSERT_TRUE(ids.find(151, entry, true));
    EXPECT_STREQ(entry.getName().getText(), "T:\\voice\\res2002.grp");
    EXPECT_EQ(entry.getOffset(), 500u);
    EXPECT_EQ(entry.getSize(), 7u);
    EXPECT_EQ(entry.getEnd(), 507u);
    EXPECT_EQ(entry.getType(), kVoice);
    // findTableByNumber takes a table number, whereas findTable takes an item number and returns
    // the table whose range covers it.
    EXPECT_EQ(entry.getTable(), ids.findTableByNumber(2));
    ASSERT_TRUE(ids.find(1, entry, false));
    EXPECT_STREQ(entry.getName().getText(), "res2001.grp");

    FCString name;
    EXPECT_TRUE(ids.getArchiveName(name, 101));
    EXPECT_STREQ(name.getText(), "res2002.grp");
    // Inside a range with size 0, and outside every range.
    for (int absent : {2, 150, 0, 251, -5}) {
        EXPECT_FALSE(ids.contains(absent)) << absent;
        EXPECT_FALSE(ids.find(absent, entry, true)) << absent;
    }
    pf::DWORD offset = 0, size = 0;
    // Number 99 has index 98 in table 1, hence offset 980, and the even index gives it size 5.
    EXPECT_TRUE(ids.getEntry(99, offset, size));
    EXPECT_EQ(offset, 980u);
    EXPECT_EQ(size, 5u);
}

TEST_F(UxArchiveIdFileTest, ReadsBothRecordForms) {
    struct Case {
        std::string record;
        int table;
    };
    // The first word has to tell the two forms apart: 1 and -1 are table numbers of the older
    // form, while 0x02000000 is a flags word. The last case puts that word in front of an older
    // record, which supplies the remaining fields.
    const Case cases[] = {
        {record(1, 10, idPairsOf({3}), true), 1},
        {record(-1, 10, idPairsOf({3}), true), -1},
        {record(5, 10, idPairsOf({3})), 5},
        // A flags word other than the one written is still a flags word.
        {idU32(0x02000000) + record(7, 10, idPairsOf({3}), true), 7},
    };
    for (const Case& c : cases) {
        // The second record checks the length of the first: mistaking a flags word for a table
        // number, or the reverse, would shift its start by four bytes.
        drive_.writeFile("ids/res1100.grp", idFile(4, kIdPicture, {c.record, record(9, 20, idPairsOf({4}))}));
        UxArchiveIdFile ids;
        ASSERT_TRUE(ids.loadFile("T:\\ids\\res1100.grp"));
        ASSERT_NE(ids.findTable(10), nullptr);
        EXPECT_EQ(ids.findTable(10)->getTableNumber(), c.table);
        // The flags read from the file are not kept: 0x02000000 and a missing word both come out
        // as kWrittenFlags.
        EXPECT_EQ(ids.findTable(10)->getFlags(), UxArchiveIdFileTable::kWrittenFlags);
        EXPECT_EQ(ids.findTable(20)->getTableNumber(), 9) << "the record after it starts where it ends";
        EXPECT_EQ(ids.getWidth(), 4);
        EXPECT_EQ(ids.getType(), kIdPicture);
    }
}

TEST_F(UxArchiveIdFileTest, RefusedFilesLeaveTheLoadedTablesAlone) {
    writeTwoTables();
    UxArchiveIdFile ids;
    // A valid index is loaded first so that a refused load has something to spoil. Tables, folder
    // and lookups must all be as before after each failure.
    ASSERT_TRUE(ids.load("T:\\voice", kVoice));

    const std::string good = record(3, 1, idPairsOf({1, 2}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badSignature = idFile(0, kVoice, {good});
    badSignature[0] = 'X';
    std::string cutPairs = idFile(0, kVoice, {good});
    // One byte less leaves the last size incomplete while the count still promises two pairs.
    cutPairs.resize(cutPairs.size() - 1);
    // The counts test arithmetic as well as short files. 0x10000000 pairs of 8 bytes make
    // 0x80000000, too large for a signed 32-bit size, and 0xFFFFFFFF is -1 when read as signed.
    // Two numbers starting at 0x7FFFFFFF would end above the largest int.
    const Case cases[] = {
        {"signature", badSignature},
        {"pairs cut short", cutPairs},
        {"count past the file", idFile(0, kVoice, {idU32(0x01000000) + idU32(3) + idU32(1) + idU32(0) + idU32(0x10000000)})},
        {"negative count", idFile(0, kVoice, {idU32(0x01000000) + idU32(3) + idU32(1) + idU32(0) + idU32(0xFFFFFFFF)})},
        {"range past the numbers", idFile(0, kVoice, {record(3, 0x7FFFFFFF, idPairsOf({1, 2}))})},
        {"table count past the file", "AiFS" + std::string(4, '\0') + idU32(kVoice) + idU32(0xFFFFFFFF)},
        {"header cut short", "AiFS" + std::string(3, '\0')},
    };
    for (const Case& c : cases) {
        drive_.writeFile("bad/res2000.grp", c.bytes);
        EXPECT_FALSE(ids.load("T:\\bad", kVoice)) << c.what;
        EXPECT_EQ(ids.getTables().getCount(), 2) << c.what;
        EXPECT_STREQ(ids.getFolder().getText(), "T:\\voice\\") << c.what;
        EXPECT_TRUE(ids.contains(151)) << c.what;
    }
    EXPECT_FALSE(ids.load("T:\\nothing", kVoice));
    EXPECT_EQ(ids.getTables().getCount(), 2);
}

TEST_F(UxArchiveIdFileTest, WritesTheCurrentFormOverALongerFile) {
    drive_.writeFile("src/res2000.grp",
                     idFile(3, kVoice, {record(1, 5, idPairsOf({4, 0, 6}), true), record(2, 9, idPairsOf({8}))}));
    UxArchiveIdFile ids;
    ASSERT_TRUE(ids.load("T:\\src", kVoice));
    // Only 88 bytes are written, 16 for the header and 44 and 28 for the records, so an exact
    // match proves that no old byte remains behind them.
    drive_.writeFile("out/res2000.grp", std::string(500, 'z'));
    ASSERT_TRUE(ids.writeIdFile("T:\\out"));
    // The first record was read in the older form and comes back with a flags word. Absent number
    // 6 keeps its empty pair; dropping it would move number 7 into its place.
    EXPECT_EQ(drive_.readFile("out/res2000.grp"),
              idFile(3, kVoice, {record(1, 5, idPairsOf({4, 0, 6})), record(2, 9, idPairsOf({8}))}));
    EXPECT_EQ(entries("out"), std::set<std::string>{"res2000.grp"});
}

TEST_F(UxArchiveIdFileTest, TablesSetUpAndFilledInMemory) {
    // Table 4 covers three numbers, 100 to 102. A number inside the range is not held until an
    // entry has been set for it, as 100 shows.
    UxArchiveIdFileTable table(4, 100, 3);
    EXPECT_TRUE(table.setEntry(102, 7, 9));
    EXPECT_FALSE(table.setEntry(103, 1, 1));
    EXPECT_FALSE(table.setEntry(99, 1, 1));
    EXPECT_FALSE(table.holds(100));
    EXPECT_TRUE(table.holds(102));
    EXPECT_EQ(table.getRange().getMax(), 102);
    // Two numbers from 0x7FFFFFFF do not fit an int, so setup fails. Unlike a refused load, it
    // does not keep the former contents: 102 is gone afterwards.
    EXPECT_FALSE(table.setup(1, 0x7FFFFFFF, 2));
    EXPECT_FALSE(table.holds(102));
}

class UxArchiveIdFileExtractTest : public UxArchiveIdFileTest {
protected:
    // Pictures 1 to 4 in table 1 (3 absent), 10 and 11 in table 2; 11 lies
    // past the end of its data file.
    void SetUp() override {
        // Number 4 covers bytes 7 to 16 and ends exactly where its 17-byte data file ends, which
        // is still valid. Number 11 starts inside its 8-byte file but would end at 4 + 10 = 14.
        drive_.writeFile("g/res1100.grp", idFile(4, kIdPicture,
                                                  {record(1, 1, {{0, 3}, {3, 4}, {0, 0}, {7, 10}}),
                                                   record(2, 10, {{0, 6}, {4, 10}})}));
        drive_.writeFile("g/res1101.grp", dataBytes(17));
        drive_.writeFile("g/res1102.grp", dataBytes(8));
        ASSERT_TRUE(ids_.load("T:\\g", kIdPicture));
    }

    UxArchiveIdFile ids_;
};

TEST_F(UxArchiveIdFileExtractTest, ExtractAllWritesEveryItemThatLiesInsideItsDataFile) {
    drive_.writeFile("x/0004.gyu", std::string(100, '#'));
    // The result counts tables visited, not items written: four files appear, yet it is 2.
    EXPECT_EQ(ids_.extractAll("T:\\x", UxArchiveIdFile::kExtractAll), 2);
    const std::string data = dataBytes(17);
    EXPECT_EQ(drive_.readFile("x/0001.gyu"), data.substr(0, 3));
    EXPECT_EQ(drive_.readFile("x/0002.gyu"), data.substr(3, 4));
    EXPECT_EQ(drive_.readFile("x/0004.gyu"), data.substr(7, 10));
    EXPECT_EQ(drive_.readFile("x/0010.gyu"), dataBytes(8).substr(0, 6));
    EXPECT_EQ(entries("x"), (std::set<std::string>{"0001.gyu", "0002.gyu", "0004.gyu", "0010.gyu"}));
}

TEST_F(UxArchiveIdFileExtractTest, ModesAndSingleItems) {
    // The target folder does not exist beforehand, so extractAll has to create it. extractOne, in
    // contrast, fails on a missing folder and creates nothing.
    EXPECT_EQ(ids_.extractAll("T:\\first", UxArchiveIdFile::kExtractFirst), 1);
    EXPECT_EQ(entries("first"), (std::set<std::string>{"0001.gyu", "0002.gyu", "0004.gyu"}));
    // Modes 0 and 2 visit no table at all.
    EXPECT_EQ(ids_.extractAll("T:\\none", 0), 0);
    EXPECT_EQ(ids_.extractAll("T:\\none", 2), 0);

    EXPECT_FALSE(ids_.extractOne(10, "T:\\missing"));
    EXPECT_FALSE(drive_.exists("missing"));
    drive_.writeFile("one/keep.txt", "k");
    EXPECT_TRUE(ids_.extractOne(10, "T:\\one"));
    // Number 11 reaches past its data and number 3 has size 0. Neither may leave even an empty
    // file, which the listing below confirms.
    EXPECT_FALSE(ids_.extractOne(11, "T:\\one"));
    EXPECT_FALSE(ids_.extractOne(3, "T:\\one"));
    EXPECT_EQ(entries("one"), (std::set<std::string>{"0010.gyu", "keep.txt"}));
}

TEST_F(UxArchiveIdFileExtractTest, EntriesPositionAFileOnlyWhenTheirBytesLieInIt) {
    FCFile data;
    ASSERT_EQ(data.openRead("T:\\g\\res1102.grp"), 0u);
    UxArchiveIdEntry entry;
    ASSERT_TRUE(ids_.find(10, entry, true));
    EXPECT_TRUE(entry.seekTo(data));
    EXPECT_EQ(data.getPosition(), 0u);
    // Position 5 differs from both the start of the file and offset 4 of number 11, so any
    // movement by the failing seekTo would show.
    data.seek(pf::FILE_BEGIN, 5);
    ASSERT_TRUE(ids_.find(11, entry, true));
    EXPECT_FALSE(entry.seekTo(data));
    EXPECT_EQ(data.getPosition(), 5u);
}

// Records what an extraction shows and cancels after a given number of
// steps.
class RecordingSink : public FoundationServices::ProgressSink {
public:
    // -1 never cancels, whereas 0 would report a cancel before the first step.
    explicit RecordingSink(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void begin(const FoundationServices::ProgressSettings& s, int count) override {
        settings = s;
        steps = count;
        ++begun;
    }
    void showStep(const char* text) override { shown.emplace_back(text); }
    bool isCancelled() const override { return cancelAfter_ >= 0 && stepped >= cancelAfter_; }
    // The step is counted before the test, so a sink made with 2 answers true on its second step.
    bool stepAndPump() override {
        ++stepped;
        return isCancelled();
    }

    FoundationServices::ProgressSettings settings;
    int steps = -1;
    int begun = 0;
    int stepped = 0;
    std::vector<std::string> shown;

private:
    int cancelAfter_;
};

TEST_F(UxArchiveIdFileExtractTest, ProgressShowsEveryNumberWithTheOwnersSettings) {
    // These values must reach the sink unchanged through begin.
    ids_.setProgress(nullptr, 140, 1003, 77);
    RecordingSink sink;
    EXPECT_EQ(ids_.extractAll("T:\\x", UxArchiveIdFile::kExtractAll, &sink), 2);
    EXPECT_EQ(sink.begun, 1);
    EXPECT_EQ(sink.settings.parent, nullptr);
    EXPECT_EQ(sink.settings.templateId, 140);
    EXPECT_EQ(sink.settings.messageItem, 1003);
    EXPECT_EQ(sink.settings.owner, 77u);
    EXPECT_EQ(sink.steps, 6) << "four numbers in the first table, two in the second";
    EXPECT_EQ(sink.stepped, 6);
    // Numbers 3 and 11 are shown although neither is written. Steps count the numbers in the
    // ranges, so the total given to begin matches the steps taken.
    EXPECT_EQ(sink.shown, (std::vector<std::string>{"T:\\x\\0001.gyu", "T:\\x\\0002.gyu", "T:\\x\\0003.gyu",
                                                    "T:\\x\\0004.gyu", "T:\\x\\0010.gyu", "T:\\x\\0011.gyu"}));

    RecordingSink first;
    EXPECT_EQ(ids_.extractAll("T:\\y", UxArchiveIdFile::kExtractFirst, &first), 1);
    EXPECT_EQ(first.steps, 4);
    EXPECT_EQ(first.shown.size(), 4u);
}

TEST_F(UxArchiveIdFileExtractTest, CancelStopsAfterTheItemInHandAndReturnsMinusOne) {
    RecordingSink sink(2);  // cancelled once the second number is done
    // In this mode a cancel replaces the table count with -1, but items already finished stay on
    // disk.
    EXPECT_EQ(ids_.extractAll("T:\\x", UxArchiveIdFile::kExtractAll, &sink), -1);
    EXPECT_EQ(sink.stepped, 2);
    EXPECT_EQ(entries("x"), (std::set<std::string>{"0001.gyu", "0002.gyu"})) << "whole items only, no partial file";
    const std::string data = dataBytes(17);
    EXPECT_EQ(drive_.readFile("x/0002.gyu"), data.substr(3, 4));

    RecordingSink firstOnly(1);
    // The result is 1 for a cancelled run and for a full one alike, so in this mode it does not
    // tell a caller about the cancel.
    EXPECT_EQ(ids_.extractAll("T:\\y", UxArchiveIdFile::kExtractFirst, &firstOnly), 1)
        << "a cancel in mode 1 still counts the table visited";
    EXPECT_EQ(entries("y"), (std::set<std::string>{"0001.gyu"}));
}

TEST_F(UxArchiveIdFileExtractTest, MappedEntriesHoldTheBytesThatExtractionWrites) {
    ASSERT_EQ(ids_.extractAll("T:\\x", UxArchiveIdFile::kExtractAll), 2);
    for (int number : {1, 2, 4, 10}) {
        UxArchiveIdEntry entry;
        ASSERT_TRUE(ids_.find(number, entry, true)) << number;
        FCFileMapping mapping;
        ASSERT_TRUE(mapping.openRead(entry.getName().getText())) << number;
        // The mapping must be open on the entry's own data file, hence the name with its folder.
        // The pointer is to the first byte of the item, and getSize() bytes from there belong to
        // it.
        const auto* bytes = static_cast<const char*>(entry.map(mapping));
        ASSERT_NE(bytes, nullptr) << number;
        FCString item;
        UxArchiveIdFile::makeItemName(item, number, ids_.getWidth(), kIdPicture);
        EXPECT_EQ(std::string(bytes, entry.getSize()), drive_.readFile(std::string("x/") + item.getText())) << number;
    }
}

TEST_F(UxArchiveIdFileExtractTest, MappedRangesAreCutToTheEntry) {
    UxArchiveIdEntry entry;
    ASSERT_TRUE(ids_.find(4, entry, true));  // bytes 7 to 16 of the data file
    FCFileMapping mapping;
    ASSERT_TRUE(mapping.openRead(entry.getName().getText()));
    const std::string data = dataBytes(17);
    struct Case {
        pf::DWORD position, length, granted;
    };
    // Positions count from the start of the entry, which has 10 bytes: from 6 only 4 remain, and
    // from 9 only 1. Adding 9 and 0xFFFFFFFF in 32 bits would wrap to 8, so the length has to be
    // cut without trusting that sum. Position 10 is already past the last byte.
    const Case cases[] = {{0, 10, 10}, {2, 3, 3}, {6, 100, 4}, {9, 0xFFFFFFFFu, 1}, {10, 1, 0}, {50, 1, 0}};
    for (const Case& c : cases) {
        // A value no case expects, so that a granted length of 0 must have been written by the
        // call.
        pf::DWORD granted = 12345;
        const auto* bytes = static_cast<const char*>(entry.mapRange(mapping, c.position, c.length, granted));
        EXPECT_EQ(granted, c.granted) << c.position << "+" << c.length;
        if (c.granted == 0) {
            EXPECT_EQ(bytes, nullptr) << c.position;
            continue;
        }
        ASSERT_NE(bytes, nullptr) << c.position;
        EXPECT_EQ(std::string(bytes, granted), data.substr(7 + c.position, c.granted)) << c.position;
    }

    // Number 11 names bytes past the end of its data file: nothing is mapped.
    ASSERT_TRUE(ids_.find(11, entry, true));
    FCFileMapping shortData;
    ASSERT_TRUE(shortData.openRead(entry.getName().getText()));
    EXPECT_EQ(entry.map(shortData), nullptr);
    pf::DWORD granted = 1;
    // Bytes 4 and 5 of the file do exist, but the entry as a whole runs past the end, so even this
    // short range is refused.
    EXPECT_EQ(entry.mapRange(shortData, 0, 2, granted), nullptr);
    EXPECT_EQ(granted, 0u);
    EXPECT_EQ(UxArchiveIdEntry().map(shortData), nullptr);
}

TEST_F(UxArchiveIdFileTest, EntriesEndingPast4GBAreAbsent) {
    // 0xFFFFFFF0 + 0x10 is 2^32, which wraps to 0 in 32 bits, so number 1 counts as absent. With
    // size 0x0F the end is 0xFFFFFFFF, the largest that fits. No data file is written, so find
    // judges by the index alone.
    drive_.writeFile("v/res2000.grp", idFile(0, kVoice, {record(1, 1, {{0xFFFFFFF0u, 0x10}, {0xFFFFFFF0u, 0x0F}})}));
    UxArchiveIdFile ids;
    ASSERT_TRUE(ids.load("T:\\v", kVoice));
    UxArchiveIdEntry entry;
    EXPECT_FALSE(ids.find(1, entry, false));
    ASSERT_TRUE(ids.find(2, entry, false));
    EXPECT_EQ(entry.getEnd(), 0xFFFFFFFFu);
}

TEST_F(UxArchiveIdFileTest, DeleteArchivesRemovesOneTableOrTheWholeSet) {
    for (const char* name : {"res1100.grp", "res1101.grp", "res1102.grp", "res11ff.grp", "res1201.grp", "other.txt"}) {
        drive_.writeFile(std::string("d/") + name, "x");
    }
    UxArchiveIdFile::deleteArchives("T:\\d", kIdPicture, 1);
    EXPECT_EQ(entries("d"),
              (std::set<std::string>{"res1100.grp", "res1102.grp", "res11ff.grp", "res1201.grp", "other.txt"}));
    // Table -1 stands for all tables of the type, the index res1100.grp included; archives of
    // other types stay.
    UxArchiveIdFile::deleteArchives("T:\\d", kIdPicture, -1);
    EXPECT_EQ(entries("d"), (std::set<std::string>{"res1201.grp", "other.txt"}));
}

}  // namespace
