// The ini file holder: its modes, the default section, integer reads and
// writes.
#include "foundation/FCIniFile.h"

#include <gtest/gtest.h>

#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// The drive is new for each test, so an ini file written in one is not seen by another.
class FCIniFileTest : public ::testing::Test {
protected:
    TempDrive drive_{'T'};
};

TEST_F(FCIniFileTest, ReadsKeysOfTheGivenOrDefaultSection) {
    drive_.writeFile("game.ini", "[setting]\r\nI18N=EN\r\nsize=0x10\r\nbad=abc\r\n[other]\r\nI18N=CNS\r\n");
    FCIniFile ini;
    EXPECT_FALSE(ini.isOpen());
    ASSERT_TRUE(ini.open("T:\\game.ini", false));
    EXPECT_EQ(ini.getMode(), FCIniFile::kOnFile);
    EXPECT_STREQ(ini.getPath().getText(), "T:\\game.ini");
    ini.setSection("setting");
    EXPECT_STREQ(ini.read("I18N", "JP").getText(), "EN");
    // A section passed in the call wins over the one set with setSection.
    EXPECT_STREQ(ini.read("I18N", "JP", "other").getText(), "CNS");
    EXPECT_STREQ(ini.read("missing", "JP").getText(), "JP");
    // The last string read is kept, even when it was the default.
    EXPECT_STREQ(ini.getValue().getText(), "JP");
    EXPECT_EQ(ini.readInt("size", 7), 16);
    // The default is only for a missing key. A value that is present but not a number reads as 0,
    // while "0x10" is taken as hexadecimal 16.
    EXPECT_EQ(ini.readInt("bad", 7), 0);
    EXPECT_EQ(ini.readInt("missing", 7), 7);
    EXPECT_STREQ(ini.readRaw("other", "I18N", "").getText(), "CNS");
}

TEST_F(FCIniFileTest, MissingFileReadsDefaultsAndIsCreatedOnRequest) {
    FCIniFile ini;
    EXPECT_FALSE(ini.open("T:\\none.ini", false));
    EXPECT_FALSE(drive_.exists("none.ini"));
    // Reads after a failed open still work and give the caller's defaults.
    EXPECT_STREQ(ini.read("k", "d", "s").getText(), "d");
    EXPECT_EQ(ini.readInt("k", 3, "s"), 3);
    EXPECT_TRUE(ini.open("T:\\none.ini", true));
    EXPECT_EQ(drive_.readFile("none.ini"), "");
}

TEST_F(FCIniFileTest, WritesOnlyOnAFile) {
    FCIniFile ini;
    // Three results are told apart: -2 when nothing is open, 0 in the mode without a file, 1 when
    // written.
    EXPECT_EQ(ini.write("k", "v", "s"), -2);
    ASSERT_TRUE(ini.openNone(77));
    EXPECT_EQ(ini.getTag(), 77u);
    EXPECT_EQ(ini.write("k", "v", "s"), 0);
    // In this mode a string read ignores its default, but an integer read returns it.
    EXPECT_TRUE(ini.read("k", "d", "s").isEmpty());
    EXPECT_EQ(ini.readInt("k", 5, "s"), 5);

    ini.open("T:\\w.ini", true);
    // Opening a real file resets the tag left by openNone.
    EXPECT_EQ(ini.getTag(), 0u);
    ini.setSection("s");
    EXPECT_EQ(ini.write("name", "value"), 1);
    EXPECT_EQ(ini.writeInt("count", -12), 1);
    EXPECT_EQ(ini.readInt("count", 0), -12);
    EXPECT_EQ(drive_.readFile("w.ini"), "[s]\r\nname=value\r\ncount=-12\r\n");

    ini.close();
    EXPECT_FALSE(ini.isOpen());
    EXPECT_TRUE(ini.getValue().isEmpty());
    EXPECT_TRUE(ini.getPath().isEmpty());
    EXPECT_EQ(ini.write("k", "v", "s"), -2);
}

}  // namespace
