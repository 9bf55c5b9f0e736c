// The script databases: integer and string tables filled from their source
// texts, their reads and writes, the column reader of string records, and
// database numbers that name no database.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "system/PelorinDatabases.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Exercises PelorinDatabases, which keeps eight numbered integer tables and eight string tables
// apart from each other. Source texts go in through createDB and createStrDB, and records come
// back through getDB and getStrDB by database number and key; dbRaw2String then cuts one column
// out of a string record. Reads report a missing key by returning false, so the tests check the
// result as well as the value. The last test goes through the system object on the scenario
// thread. This helper fills fields from the first one on and takes at most eight values.
INTDB intDbRecord(std::initializer_list<int> fields) {
    INTDB record;
    int field = 0;
    for (int value : fields) record.fields[field++] = value;
    return record;
}

// The starting text separates two outcomes: a column that is empty or past the end gives "", while
// a call that writes nothing leaves "untouched".
std::string dbColumn(const FCString& record, int column) {
    FCString out("untouched");
    PelorinDatabases::dbRaw2String(record, column, out);
    return out.getText();
}

TEST(PelorinDatabasesInt, SourceTexts) {
    struct Case {
        const char* source;
        std::vector<std::pair<int, INTDB>> records;
        std::vector<int> absent;
    };
    // The first number on a line is the key and up to eight fields follow. Runs of commas, spaces
    // and tabs count as one separator, so "6\t,,\t-3" puts -3 in field 0, and a line of separators
    // alone makes no record. A ninth value such as 99 is dropped and does not become a key. A
    // repeated key replaces the whole record: after "1, 10, 20" and "1,7" the 20 is gone.
    const Case cases[] = {
        {"1, 10, 20", {{1, intDbRecord({10, 20})}}, {0, 2}},
        {"2 0x10 0b11", {{2, intDbRecord({16, 3})}}, {0}},
        {";3,1\n\t;4\n5", {{5, intDbRecord({})}}, {3, 4}},
        {"1, 10, 20\r\n1,7", {{1, intDbRecord({7})}}, {}},
        {"9 1 2 3 4 5 6 7 8 99", {{9, intDbRecord({1, 2, 3, 4, 5, 6, 7, 8})}}, {99}},
        {"\r\n  \t6\t,,\t-3\r\r,, \t\n\n8", {{6, intDbRecord({-3})}, {8, intDbRecord({})}}, {0}},
    };
    for (const Case& c : cases) {
        PelorinDatabases databases;
        databases.createDB(3, FCString(c.source));
        for (const auto& [key, expected] : c.records) {
            INTDB record;
            ASSERT_TRUE(databases.getDB(record, 3, key)) << c.source << " key " << key;
            EXPECT_EQ(record, expected) << c.source << " key " << key;
            // The same key in a neighbouring database must stay absent.
            EXPECT_FALSE(databases.getDB(record, 2, key)) << c.source;
        }
        for (int key : c.absent) {
            INTDB record;
            EXPECT_FALSE(databases.getDB(record, 3, key)) << c.source << " key " << key;
        }
    }
}

TEST(PelorinDatabasesInt, CreateReplacesTheWholeDatabase) {
    PelorinDatabases databases;
    FCString source("1,1\n2,2");
    // The first line and its newline take four characters, so the cursor now stands at "2,2". A
    // reader that began at the cursor would miss key 1, which is looked up at the end.
    source.seek(4, 0);
    databases.createDB(0, source);
    // Keys 1 and 2 must vanish here, as creating does not merge with the earlier content.
    databases.createDB(0, FCString("3,3"));
    int value = -1;
    EXPECT_FALSE(databases.getDB(value, 0, 1, 0));
    EXPECT_FALSE(databases.getDB(value, 0, 2, 0));
    EXPECT_TRUE(databases.getDB(value, 0, 3, 0));
    EXPECT_EQ(value, 3);
    // The source is read from its start, whatever its cursor.
    databases.createDB(1, source);
    EXPECT_TRUE(databases.getDB(value, 1, 1, 0));
}

TEST(PelorinDatabasesInt, FieldReadsAndWrites) {
    PelorinDatabases databases;
    databases.createDB(7, FCString("4, 40, 41, 42, 43"));
    int value = -1;
    EXPECT_TRUE(databases.getDB(value, 7, 4, 2));
    EXPECT_EQ(value, 42);
    // A field outside 0 to 7 of an existing record succeeds and yields 0. The value is reset to -1
    // before the call to show that the 0 was written.
    for (int field : {-1, 8}) {
        value = -1;
        EXPECT_TRUE(databases.getDB(value, 7, 4, field)) << field;
        EXPECT_EQ(value, 0) << field;
    }
    value = -1;
    EXPECT_FALSE(databases.getDB(value, 7, 5, 0));
    // With a missing key the output keeps what it held, unlike the bad field above.
    EXPECT_EQ(value, -1);

    // A key no source defined is neither written nor created.
    EXPECT_FALSE(databases.setDB(7, 5, 0, 1));
    EXPECT_FALSE(databases.getDB(value, 7, 5, 0));

    // Field 9 is skipped and the list goes on, but field -1 ends it. So {2, 7} is applied and {3,
    // 9} is not, which leaves field 3 at 43.
    const PelorinDatabases::FieldValue pairs[] = {{0, 5}, {9, 1}, {2, 7}, {-1, 0}, {3, 9}};
    EXPECT_TRUE(databases.setDB(7, 4, pairs));
    INTDB record;
    ASSERT_TRUE(databases.getDB(record, 7, 4));
    EXPECT_EQ(record, intDbRecord({5, 41, 7, 43}));
    EXPECT_TRUE(databases.setDB(7, 4, 7, -2));
    // Writing field 8 returns true because the record exists, yet changes nothing.
    EXPECT_TRUE(databases.setDB(7, 4, 8, 1));
    ASSERT_TRUE(databases.getDB(record, 7, 4));
    EXPECT_EQ(record, intDbRecord({5, 41, 7, 43, 0, 0, 0, -2}));
}

TEST(PelorinDatabasesStr, SourceTextAndColumns) {
    PelorinDatabases databases;
    // Blanks before the number are skipped, and so is a line whose first other character is a
    // semicolon. Stored records start at the number: the line "\t 9\tgreen" has key 9.
    databases.createStrDB(2, FCString("7\tred\tblue\n  ;8\tno\n\t 9\tgreen\nplain\n9\tgrey"));
    FCString record;
    ASSERT_TRUE(databases.getStrDB(record, 2, 7));
    EXPECT_STREQ(record.getText(), "7\tred\tblue");
    // Column 0 is the key's own text, and a column past the last one reads as empty.
    const char* const columns[] = {"7", "red", "blue", ""};
    for (int column = 0; column < 4; ++column) EXPECT_EQ(dbColumn(record, column), columns[column]) << column;
    // A later line replaces the record; a line without a tab is keyed by
    // its number (0 here) and kept whole.
    ASSERT_TRUE(databases.getStrDB(record, 2, 9));
    EXPECT_STREQ(record.getText(), "9\tgrey");
    ASSERT_TRUE(databases.getStrDB(record, 2, 0));
    EXPECT_STREQ(record.getText(), "plain");
    EXPECT_FALSE(databases.getStrDB(record, 2, 8));
    EXPECT_FALSE(databases.getStrDB(record, 1, 7));
}

TEST(PelorinDatabasesStr, EmptyColumnsKeepTheirPlace) {
    PelorinDatabases databases;
    // setStrDB creates a key no source defined.
    EXPECT_TRUE(databases.setStrDB(0, 3, FCString("3\t\tblue\t")));
    FCString record;
    ASSERT_TRUE(databases.getStrDB(record, 0, 3));
    // Here a tab always ends a column, unlike the integer source where separators merge.
    // "3\t\tblue\t" therefore has an empty column 1, "blue" in column 2 and an empty column 3.
    EXPECT_EQ(dbColumn(record, 1), "");
    EXPECT_EQ(dbColumn(record, 2), "blue");
    EXPECT_EQ(dbColumn(record, 3), "");
    EXPECT_EQ(dbColumn(record, 4), "");
    EXPECT_EQ(dbColumn(FCString("\tx"), 0), "");
    EXPECT_EQ(dbColumn(FCString("\tx"), 1), "x");
    EXPECT_EQ(dbColumn(FCString(""), 0), "");
    // A negative column leaves the output alone.
    EXPECT_EQ(dbColumn(record, -1), "untouched");
    // The output may be the record itself; the record keeps its text
    // otherwise.
    FCString self("5\tone\ttwo");
    FCString copy(self);
    // Record and output are the same object, so the result must not depend on the record after the
    // output is changed.
    PelorinDatabases::dbRaw2String(copy, 2, copy);
    EXPECT_STREQ(copy.getText(), "two");
    EXPECT_STREQ(self.getText(), "5\tone\ttwo");
    // A double-byte column comes whole.
    EXPECT_EQ(dbColumn(FCString("1\t\x82\xa0\x82\xa2\t2"), 1), "\x82\xa0\x82\xa2");
}

TEST(PelorinDatabasesRange, NumbersOutsideTheEightDoNothing) {
    // 8 is the first number past the end and -1 the first before the start.
    for (int db : {8, -1}) {
        PelorinDatabases databases;
        databases.createDB(db, FCString("1,2"));
        databases.createStrDB(db, FCString("1\tx"));
        EXPECT_FALSE(databases.setStrDB(db, 2, FCString("2\ty"))) << db;
        EXPECT_FALSE(databases.setDB(db, 1, 0, 5)) << db;
        INTDB record;
        int value = 0;
        FCString text;
        EXPECT_FALSE(databases.getDB(record, db, 1)) << db;
        EXPECT_FALSE(databases.getDB(value, db, 1, 0)) << db;
        EXPECT_FALSE(databases.getStrDB(text, db, 1)) << db;
        EXPECT_FALSE(databases.getStrDB(text, db, 2)) << db;
        // A refused number must not end up in a valid database either, so the keys are looked for
        // in all eight.
        for (int other = 0; other < PelorinDatabases::kDatabases; ++other) {
            EXPECT_FALSE(databases.getDB(record, other, 1)) << db << " " << other;
            EXPECT_FALSE(databases.getStrDB(text, other, 1)) << db << " " << other;
            EXPECT_FALSE(databases.getStrDB(text, other, 2)) << db << " " << other;
        }
        // These have no result to compare; the calls just have to return.
        databases.clearDB(db);
        databases.clearStrDB(db);
    }
}

TEST(PelorinDatabasesRange, ClearEmptiesOneDatabaseOfOneKind) {
    PelorinDatabases databases;
    for (int db = 0; db < PelorinDatabases::kDatabases; ++db) {
        databases.createDB(db, FCString("1,1"));
        databases.createStrDB(db, FCString("1\tx"));
    }
    // Different numbers are cleared for the two kinds, so database 4 must keep its strings and
    // database 5 its integers.
    databases.clearDB(4);
    databases.clearStrDB(5);
    // Numbers out of range must leave the eight databases as they are, which the loop below
    // confirms.
    databases.clearDB(8);
    databases.clearStrDB(-1);
    for (int db = 0; db < PelorinDatabases::kDatabases; ++db) {
        INTDB record;
        FCString text;
        EXPECT_EQ(databases.getDB(record, db, 1), db != 4) << db;
        EXPECT_EQ(databases.getStrDB(text, db, 1), db != 5) << db;
    }
}

// The system object's databases and its dialog lookup.
class PelorinSystemDatabases : public kbq_test::PelorinLoadFixture {};

TEST_F(PelorinSystemDatabases, SystemObjectForwardsToItsDatabases) {
    makePelorin();
    onScenario([&] {
        PelorinSystem& system = *pelorin_;
        system.createDB(1, FCString("2, 20"));
        system.createStrDB(1, FCString("2\ta\tb"));
        int value = 0;
        EXPECT_TRUE(system.setDB(1, 2, 1, 21));
        EXPECT_TRUE(system.getDB(value, 1, 2, 1));
        EXPECT_EQ(value, 21);
        FCString record;
        ASSERT_TRUE(system.getStrDB(record, 1, 2));
        FCString column;
        PelorinSystem::dbRaw2String(record, 2, column);
        EXPECT_STREQ(column.getText(), "b");
        system.clearDB(1);
        EXPECT_FALSE(system.getDB(value, 1, 2, 1));
        // Clearing integer database 1 leaves string database 1 in place.
        EXPECT_TRUE(system.getStrDB(record, 1, 2));
        EXPECT_EQ(system.findDialog(0), nullptr);
    });
}

}  // namespace
