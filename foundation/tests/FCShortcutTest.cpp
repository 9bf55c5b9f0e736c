/*
 * Creates shortcut files on a temporary drive T: and reads them back through FCShortcut, through
 * the platform's ShellLink and through FCFile, which opens the target instead of the shortcut when
 * it opens for reading. SetUp gives each test a seven-byte target and a .lnk file that holds no
 * shortcut.
 */
#include "foundation/FCShortcut.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "platform/system/ShellLink.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

class FCShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("game/data/x.gyu", "picture");
        drive_.writeFile("junk.lnk", "not a shortcut");
    }

    TempDrive drive_{'T'};
};

TEST_F(FCShortcutTest, WritesAndReadsShortcuts) {
    ASSERT_EQ(FCShortcut::createShortcut("T:\\game\\data\\x.gyu", "T:\\x.lnk", "picture", ""), pf::S_OK);
    FCShortcut shortcut;
    ASSERT_TRUE(shortcut.load("T:\\x.lnk"));
    FCString target;
    pf::WIN32_FIND_DATAA data;
    ASSERT_TRUE(shortcut.getPath(target, &data));
    EXPECT_STREQ(target.getText(), "T:\\game\\data\\x.gyu");
    // The find data describes the target, not the shortcut: "picture" is seven bytes.
    EXPECT_EQ(data.nFileSizeLow, 7u);

    // The working folder is the target's folder unless one is given.
    pf::ShellLink link;
    ASSERT_EQ(link.load(u"T:\\x.lnk", pf::STGM_READ), pf::S_OK);
    EXPECT_EQ(link.data().workingFolder, "T:\\game\\data\\");
    EXPECT_EQ(link.data().description, "picture");
    ASSERT_EQ(FCShortcut::createShortcut("T:\\game\\data\\x.gyu", "T:\\y.lnk", nullptr, "T:\\game\\"), pf::S_OK);
    ASSERT_EQ(link.load(u"T:\\y.lnk", pf::STGM_READ), pf::S_OK);
    EXPECT_EQ(link.data().workingFolder, "T:\\game\\");

    FCShortcut broken;
    EXPECT_FALSE(broken.load("T:\\junk.lnk"));
    EXPECT_FALSE(broken.getPath(target));
    // 300 characters exceed MAX_PATH (260), and load answers false.
    EXPECT_FALSE(broken.load(std::string(300, 'a').c_str()));
    // The folder of the new shortcut does not exist, so saving fails and the error comes back as
    // the result.
    EXPECT_NE(FCShortcut::createShortcut("T:\\game\\data\\x.gyu", "T:\\nodir\\z.lnk", "", ""), pf::S_OK);
    EXPECT_EQ(FCShortcut::createShortcut(nullptr, "T:\\z.lnk", "", ""), pf::E_INVALIDARG);
}

TEST_F(FCShortcutTest, FilesFollowShortcutsOnlyForReading) {
    ASSERT_EQ(FCShortcut::createShortcut("T:\\game\\data\\x.gyu", "T:\\x.lnk", "", ""), pf::S_OK);
    {
        FCFile file;
        // The name is given in capitals, so neither finding the file nor recognising the extension
        // depends on case.
        ASSERT_EQ(file.openRead("T:\\X.LNK"), 0u);
        EXPECT_STREQ(file.getName().getText(), "T:\\game\\data\\x.gyu");
        // The eighth byte stays zero and terminates the seven bytes read.
        char bytes[8] = {};
        EXPECT_EQ(file.read(bytes, 7), 7u);
        EXPECT_STREQ(bytes, "picture");
    }
    {
        FCFile file;
        // Opened for writing, the shortcut file itself is used, so that writes would not land in
        // the target.
        ASSERT_EQ(file.openReadWrite("T:\\x.lnk"), 0u);
        EXPECT_STREQ(file.getName().getText(), "T:\\x.lnk");
    }
    FCFile junk;
    ASSERT_EQ(junk.openRead("T:\\junk.lnk"), 0u);  // not a shortcut: the file itself
    EXPECT_STREQ(junk.getName().getText(), "T:\\junk.lnk");
    EXPECT_EQ(drive_.readFile("game/data/x.gyu"), "picture");
}

}  // namespace
