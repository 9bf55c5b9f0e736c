// The database commands through the executor: integer records created,
// read into registers and written by field, string records read by column
// into registers and string registers and written by column, an empty
// column kept in its place, and database numbers that name none.
#include <gtest/gtest.h>

#include <string>

#include "commands/tests/CommandScriptSupport.h"

using command_test::CommandScriptFixture;

namespace {

class DatabaseCommands : public CommandScriptFixture {
protected:
    INTDB intRecord(int db, int key, bool* found = nullptr) {
        INTDB out;
        bool present = false;
        onScenario([&] { present = exec_->getDB(out, db, key); });
        if (found != nullptr) *found = present;
        return out;
    }
    // The record line, or "(none)".
    std::string strRecord(int db, int key) {
        std::string line = "(none)";
        onScenario([&] {
            FCString out;
            if (exec_->getStrDB(out, db, key)) line = out.getText();
        });
        return line;
    }
};

TEST_F(DatabaseCommands, IntegerRecordsReadAndWritten) {
    makeCommands();
    setReg(0, 99);
    setReg(1, 2);
    setReg(13, 99);
    setReg(14, 99);
    runScript("CREATEDBINT 2 | \"5, 10, 20, 30\\n7 1 2 3 4 5 6 7 8\\n\"\n"
              // Key 5 (R1 + 3): field 0, field 2, field 9 (none: 0), field 1 into no register.
              "GETDBINT | \"2,R1+3,0,11,2,12,9,13,1,-1\"\n"
              // A key without a record and a database that is none read nothing.
              "GETDBINT | \"2,6,0,14\"\n"
              "GETDBINT | \"9,5,0,14\"\n");
    EXPECT_EQ(reg(11), 10);
    EXPECT_EQ(reg(12), 30);
    EXPECT_EQ(reg(13), 0);
    EXPECT_EQ(reg(14), 99);
    // The pairs the list does not reach read field 0 into register 0.
    EXPECT_EQ(reg(0), 10);

    runScript("SETDBINT | \"2,5,1,R1*3,9,4,2,77\"\n"
              "SETDBINT | \"2,7,3,-3,-1,0,4,-4\"\n"
              "SETDBINT | \"2,6,0,1\"\n"
              "SETDBINT | \"8,5,0,1\"\n");
    EXPECT_EQ(intRecord(2, 5), (INTDB{{10, 6, 77, 0, 0, 0, 0, 0}}));
    // A negative field ends the list; the pairs it does not reach leave
    // field 0 as it was.
    EXPECT_EQ(intRecord(2, 7), (INTDB{{1, 2, 3, -3, 5, 6, 7, 8}}));
    bool found = true;
    intRecord(2, 6, &found);
    EXPECT_FALSE(found);
}

TEST_F(DatabaseCommands, StringRecordsByColumn) {
    makeCommands();
    setTreg(15, "old");
    setReg(16, 99);
    runScript("CREATEDB 3 | \"4\\tfour\\t44\\n8\\teight\\n\"\n"
              "GETDB | \"3,4,0,T15,1,R16,0,t17,1,BR18.2,0,X19,2,R10,-1,R11\"\n");
    EXPECT_EQ(treg(15), "four");
    EXPECT_EQ(reg(16), 44);
    EXPECT_EQ(treg(17), "four");
    EXPECT_EQ(reg(18), 1 << 2);
    // Column 3 and column 0 do not exist for a pair.
    EXPECT_EQ(reg(10), 0);
    EXPECT_EQ(reg(11), 0);

    // A gap written by SETDB reads back empty in its place.
    runScript("SETDB | \"3,8,2,x\"\n"
              "GETDB | \"3,8,2,T20,1,T21,0,T22\"\n"
              "SETDB | \"3,12,0,abc\"\n"
              "SETDB | \"3,4,0,*,3,z,15,past,-1,neg\"\n"
              "SETDB | \"11,4,0,q\"\n");
    EXPECT_EQ(strRecord(3, 8), "8\teight\t\tx");
    EXPECT_EQ(treg(20), "x");
    EXPECT_EQ(treg(21), "");
    EXPECT_EQ(treg(22), "eight");
    EXPECT_EQ(strRecord(3, 12), "12\tabc");
    EXPECT_EQ(strRecord(3, 4), "4\t\t44\t\tz");
    EXPECT_EQ(strRecord(11, 4), "(none)");
}

TEST_F(DatabaseCommands, SetDbKeepsTheColumnsPastTheSixteenth) {
    makeCommands();
    std::string line = "1";
    for (int c = 1; c < 20; ++c) line += "\\tc" + std::to_string(c);
    runScript("CREATEDB 0 | \"" + line + "\"\n"
              "SETDB | \"0,1,0,new\"\n"
              "GETDB | \"0,1,14,T30\"\n");
    std::string expected = "1\tnew";
    for (int c = 2; c < 20; ++c) expected += "\tc" + std::to_string(c);
    EXPECT_EQ(strRecord(0, 1), expected);
    EXPECT_EQ(treg(30), "c15");
}

}  // namespace
