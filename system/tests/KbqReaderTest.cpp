// The KBQ header and record readers over memory: the fields of each
// version, the include list, records with surplus ints and strings, and
// damaged data, which the readers must never read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "foundation/UxMemoryReader.h"
#include "system/CMD_DATA.h"
#include "system/CommandNames.h"
#include "system/KbqHeader.h"
#include "system/tests/KbqTestSupport.h"

using namespace kbq_test;

namespace {

// The version found in the file reaches the caller through parse's second argument, while
// header.version is kVersion after all four. Version 0 is built without an include list and its
// records start at kRecordsAtV0, so the cursor position shows which layout was taken.
TEST(KbqHeaderRead, FieldsOfEachVersion) {
    const std::vector<RecordSpec> records = {{5, 0, {1}, {}}};
    for (int version = 0; version <= 3; ++version) {
        const std::vector<unsigned char> bytes = kbqFile(version, records, version != 0 ? "a,b" : "");
        UxMemoryReader cursor(bytes.data(), static_cast<unsigned>(bytes.size()));
        KbqHeader header;
        int read = -1;
        ASSERT_TRUE(header.parse(cursor, &read)) << version;
        EXPECT_EQ(read, version);
        EXPECT_EQ(header.version, KbqHeader::kVersion);
        EXPECT_EQ(header.recordCount, 1);
        EXPECT_EQ(header.includeCount, version != 0 ? 2 : 0);
        EXPECT_EQ(cursor.position(), version == 0 ? KbqHeader::kRecordsAtV0 : KbqHeader::kRecordsAt);
    }
    // A version above 3 is not given to the caller; a wrong magic stays.
    std::vector<unsigned char> bytes = kbqFile(4, records);
    UxMemoryReader tooNew(bytes.data(), static_cast<unsigned>(bytes.size()));
    KbqHeader header;
    int read = -1;
    EXPECT_FALSE(header.parse(tooNew, &read));
    EXPECT_EQ(read, -1);
    EXPECT_FALSE(header.wrongMagic());
    EXPECT_FALSE(header.isTruncated());
    // The word is read low byte first, so this 'K' (0x4B) becomes the last two digits of
    // 0x4B42514B. The bytes still carry version 4, yet wrongMagic now answers true.
    bytes[0] = 'K';
    UxMemoryReader wrong(bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_FALSE(header.parse(wrong));
    EXPECT_TRUE(header.wrongMagic());
    EXPECT_EQ(header.magic, 0x4B42514Bu);
}

TEST(KbqHeaderRead, IncludeNamesSplitWithinCountAndMaximum) {
    struct Case {
        const char* list;
        int count;
        int maximum;
        int result;
        std::vector<std::string> names;
    };
    // The result is the smaller of count and maximum. For "a,b" with count 4 the list runs out
    // after two names, and slots 2 and 3 are set empty. A count of 0 or less comes back as it is,
    // here -3.
    const Case cases[] = {{"a,,b", 3, 8, 3, {"a", "", "b"}},
                          {"a,b,c", 2, 8, 2, {"a", "b"}},
                          {"a,b", 4, 8, 4, {"a", "b", "", ""}},
                          {"a,b,c", 3, 2, 2, {"a", "b"}},
                          {"a", 0, 8, 0, {}},
                          {"a", -3, 8, -3, {}}};
    for (const Case& c : cases) {
        KbqHeader header;
        header.includeCount = c.count;
        std::snprintf(header.includeList, sizeof header.includeList, "%s", c.list);
        FCString names[8];
        // The filler tells a slot that was set to empty from one that was not written.
        for (FCString& name : names) name = "untouched";
        ASSERT_EQ(header.includeNames(names, c.maximum), c.result) << c.list;
        for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_STREQ(names[i].getText(), c.names[i].c_str()) << c.list;
        if (c.result <= 0) {
            EXPECT_STREQ(names[0].getText(), "untouched");
        }
    }
}

TEST(KbqHeaderRead, ListIsCutAt254Bytes) {
    std::vector<unsigned char> bytes = kbqFile(1, {});
    // Offset 16 is the low byte of the include count, and the list starts at 20. With no comma or
    // terminator in its kListSize bytes, the single name's length shows where the list is cut.
    bytes[16] = 1;
    for (unsigned i = 0; i < KbqHeader::kListSize; ++i) bytes[20 + i] = 'n';
    UxMemoryReader cursor(bytes.data(), static_cast<unsigned>(bytes.size()));
    KbqHeader header;
    ASSERT_TRUE(header.parse(cursor));
    FCString names[1];
    ASSERT_EQ(header.includeNames(names, 1), 1);
    EXPECT_EQ(names[0].getLength(), static_cast<int>(KbqHeader::kListUsed));
}

TEST(CmdDataRead, SlotsSurplusAndEmptyRecords) {
    CMD_DATA fresh;
    EXPECT_EQ(fresh.index, -1);
    EXPECT_EQ(fresh.code, 0u);
    EXPECT_EQ(fresh.position, 0);
    // 23 ints and 11 strings: the first 21 and 10 kept, the rest stepped
    // over so that the next record reads right; an empty record is 4 bytes.
    RecordSpec wide{225, 15, {}, {}};
    // The ints run from -5 to 17 and the strings from s0 to s10, so the last ones kept are
    // ints[20] = 20 - 5 = 15 and strings[9] = "s9".
    for (int i = 0; i < 23; ++i) wide.ints.push_back(i - 5);
    for (int i = 0; i < 11; ++i) wide.strings.push_back("s" + std::to_string(i));
    std::vector<unsigned char> bytes;
    appendRecord(bytes, wide);
    const unsigned wideSize = static_cast<unsigned>(bytes.size());
    appendRecord(bytes, {2, 0, {}, {}});
    appendRecord(bytes, {6, 1, {42}, {"\x82\xA0"}});
    UxMemoryReader cursor(bytes.data(), static_cast<unsigned>(bytes.size()));
    CMD_DATA records[3];
    for (int i = 0; i < 3; ++i) {
        pf::DWORD code = 0;
        ASSERT_TRUE(cursor.readWords(&code, 1));
        ASSERT_TRUE(records[i].read(i, code, cursor)) << i;
        if (i == 0) {
            EXPECT_EQ(cursor.position(), wideSize);
        }
        if (i == 1) {
            EXPECT_EQ(cursor.position(), wideSize + 4);
        }
    }
    // Nothing left over means the first record's surplus was stepped over to the byte; a wrong
    // step would shift the code words of the next two.
    EXPECT_EQ(cursor.remaining(), 0u);
    EXPECT_EQ(records[0].commandId(), 225);
    EXPECT_EQ(records[0].variant(), 15);
    EXPECT_EQ(records[0].ints[20], 15);
    EXPECT_STREQ(records[0].strings[9].getText(), "s9");
    EXPECT_EQ(records[1].index, 1);
    EXPECT_EQ(records[1].ints[0], 0);
    EXPECT_STREQ(records[2].strings[0].getText(), "\x82\xA0");
    EXPECT_EQ(records[2].ints[0], 42);
    // A cleared record is fresh again, but for the index given.
    records[2].position = 9;
    records[2].clear(7);
    EXPECT_EQ(records[2].index, 7);
    EXPECT_EQ(records[2].code, 0u);
    EXPECT_EQ(records[2].position, 0);
    EXPECT_EQ(records[2].ints[0], 0);
    EXPECT_TRUE(records[2].strings[0].isEmpty());
}

// The record takes 4 + 8 + 6 + 5 = 23 bytes: code word, two ints, and both strings with their
// terminators. The cuts go from 4, which leaves the code word alone, to 22, which lacks just the
// last terminator.
TEST(CmdDataRead, DataEndingInsideARecordFails) {
    std::vector<unsigned char> bytes;
    appendRecord(bytes, {28, 0, {1, 2}, {"first", "last"}});
    // Every cut inside the record body: an int or a terminator is missing.
    for (std::size_t cut = 4; cut < bytes.size(); ++cut) {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        UxMemoryReader cursor(part.data(), static_cast<unsigned>(part.size()));
        pf::DWORD code = 0;
        ASSERT_TRUE(cursor.readWords(&code, 1));
        CMD_DATA record;
        EXPECT_FALSE(record.read(0, code, cursor)) << cut;
    }
}

TEST(CommandNamesTable, NamesIdsAndTraceTexts) {
    EXPECT_STREQ(CommandNames::name(0), "INIT");
    EXPECT_STREQ(CommandNames::name(225), "CTRLWEAHTER");
    EXPECT_STREQ(CommandNames::name(286), "EXPAND129");
    EXPECT_EQ(CommandNames::name(287), nullptr);
    EXPECT_EQ(CommandNames::name(-1), nullptr);
    // Every name is its id's alone.
    for (int id = 0; id < CommandNames::kCount; ++id) EXPECT_EQ(CommandNames::find(CommandNames::name(id)), id);
    EXPECT_EQ(CommandNames::find("ctrlweahter"), -1);
    // The texts are compared whole because the separator differs by id: a tab before the colon for
    // 11, two blanks after it for 236 and 5, one for 237. An id outside the table gives an empty
    // text.
    EXPECT_EQ(CommandNames::traceText(11), "CMD_Vantrel\t :  ");
    EXPECT_EQ(CommandNames::traceText(236), "CMD_CTRLCHARAANIME :  ");
    EXPECT_EQ(CommandNames::traceText(237), "CMD_SETVALUE : ");
    EXPECT_EQ(CommandNames::traceText(5), "CMD_BLOCK :  ");
    EXPECT_EQ(CommandNames::traceText(287), "");
}

// The readers over damaged copies of valid files, each in a block of its
// exact size so that the address sanitizer sees any read past it; the
// counts are checked as the loader checks them.
TEST(KbqReaderFuzz, DamagedFilesNeverLeaveTheirBuffers) {
    // The seeds cover the short header of version 0 and the longer one with an include list, and
    // records from an empty one to one that fills the 21 int slots.
    const std::vector<std::vector<unsigned char>> seeds = {
        kbqFile(0, {{5, 0, {1, 2}, {"a"}}, {2, 0, {}, {}}}),
        kbqFile(1, {{28, 3, {7}, {"\x82\xA0\x82\xA2", "", "x"}}, {6, 0, {1, 2, 3}, {}}}, "a,,b"),
        kbqFile(3, {{225, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {"s"}}}),
    };
    std::mt19937 gen(4711);
    int whole = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<unsigned char> bytes = seeds[gen() % seeds.size()];
        const int damage = 1 + static_cast<int>(gen() % 4);
        for (int d = 0; d < damage; ++d) {
            // Damage adds up within a copy, and a cut can leave 0 bytes, so the emptiness tests
            // keep a later round from taking a remainder by zero.
            const unsigned kind = gen() % 4;
            if (kind == 0 && !bytes.empty()) bytes[gen() % bytes.size()] = static_cast<unsigned char>(gen());
            if (kind == 1 && !bytes.empty()) bytes.resize(gen() % bytes.size());
            if (kind == 2 && bytes.size() > 12) bytes[12 + gen() % 4] = static_cast<unsigned char>(gen());
            // The shift gives 0x10, 0x20, 0x40 or 0x80, so one of the upper four bits flips and
            // the byte is sure to change.
            if (kind == 3 && !bytes.empty()) bytes[gen() % bytes.size()] ^= static_cast<unsigned char>(0x10 << (gen() % 4));
        }
        auto block = std::make_unique<unsigned char[]>(std::max<std::size_t>(bytes.size(), 1));
        std::copy(bytes.begin(), bytes.end(), block.get());
        UxMemoryReader cursor(block.get(), static_cast<unsigned>(bytes.size()));
        KbqHeader header;
        if (!header.parse(cursor)) continue;
        FCString names[KbqHeader::kMaxIncludes];
        // The include count may be damaged here and is not tested first; the maximum passed is
        // what keeps the names within the array.
        header.includeNames(names, KbqHeader::kMaxIncludes);
        // A record takes at least its 4-byte code word, so 100 bytes left can hold 25 records at
        // most and a larger count is refused before the loop.
        if (header.recordCount < 0 || static_cast<unsigned>(header.recordCount) > cursor.remaining() / 4) continue;
        CMD_DATA record;
        int read = 0;
        for (; read < header.recordCount; ++read) {
            pf::DWORD code = 0;
            // A record that fails to read is a proper outcome for a damaged copy and just ends its
            // loop.
            if (!cursor.readWords(&code, 1) || !record.read(read, code, cursor)) break;
            ASSERT_LE(cursor.position(), bytes.size());
        }
        if (read == header.recordCount) ++whole;
    }
    // Without this the test would also pass if no copy ever got through to its last record. A copy
    // whose count was damaged to 0 counts as whole too.
    EXPECT_GT(whole, 0);
}

}  // namespace
