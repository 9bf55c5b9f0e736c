/*
 * Checks how paths are built, taken apart and tested for existence, with backslash paths on a
 * temporary drive T:. A path is completed when it is created, from the current folder, the CD root
 * or a folder code, and the queries then work on the stored text. The current folder and the CD
 * root are shared by the whole process, so the fixture sets the first before each test and clears
 * the second afterwards. Many cases come in tables, where a null expectation means that the call
 * returns false and leaves its output alone.
 */
#include "foundation/FCPathName.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/MessageBox.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// "表" in code page 932: its trail byte is 0x5C, the backslash.
#define HYO "\x95\x5C"

class FCPathNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\"));
        // Writing the file creates the folder game, which must exist before it can become the
        // current folder.
        drive_.writeFile("game/keep.txt", "");
        ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\game"));
    }
    // The CD root is static and outlasts a test; null makes the next "%:" path look for a drive
    // again.
    void TearDown() override { FCPathName::setCdRoot(nullptr); }

    TempDrive drive_{'T'};
};

// Gives a std::string, so that the checks compare characters rather than pointers.
std::string pathText(const FCString& s) { return s.getText(); }

// Creation ------------------------------------------------------------------

TEST_F(FCPathNameTest, CreateResolvesRelativeNamesAgainstCurrentFolder) {
    // Names that are neither a drive path nor a network path get "T:\game\" put in front as it is,
    // which is why a leading backslash ends up doubled. "D:x" has a drive letter and is left
    // alone, though it is not a full path.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"data\\x.gyu", "T:\\game\\data\\x.gyu"},
        {"\\x.gyu", "T:\\game\\\\x.gyu"},  // a single leading backslash is relative too
        {"", "T:\\game\\"},
        {"\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
        {"D:x", "D:x"},
        {"C:\\a\\b", "C:\\a\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_STREQ(FCPathName(c.given).getPath(), c.expected);
    }
    // No name and a null name both act like the empty name and give the current folder.
    EXPECT_STREQ(FCPathName().getPath(), "T:\\game\\");
    EXPECT_STREQ(FCPathName(static_cast<const char*>(nullptr)).getPath(), "T:\\game\\");
    EXPECT_STREQ(FCPathName(FCString("y.txt")).getPath(), "T:\\game\\y.txt");
}

TEST_F(FCPathNameTest, CreateResolvesAtCreationNotLater) {
    FCPathName path("a.txt");
    // The stored text is already complete, so moving the current folder must not change the path
    // or a copy of it.
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\"));
    EXPECT_STREQ(path.getPath(), "T:\\game\\a.txt");
    FCPathName copy(path);
    EXPECT_STREQ(copy.getPath(), "T:\\game\\a.txt");
    FCPathName made;
    made.create(path);  // a full path comes back as it is
    EXPECT_STREQ(made.getPath(), "T:\\game\\a.txt");
}

TEST_F(FCPathNameTest, CdRootPrefixUsesFirstCdRomDrive) {
    FCPathName::setCdRoot(nullptr);
    // D: is a fixed drive and is passed over; of the two CD drives the lower letter, E:, is taken.
    TempDrive fixed('D');
    TempDrive cd('E', pf::DRIVE_CDROM);
    TempDrive second('F', pf::DRIVE_CDROM);
    EXPECT_STREQ(FCPathName("%:\\movie\\op.avi").getPath(), "E:\\movie\\op.avi");
    EXPECT_EQ(FCPathName::getCdRootLetter(), 'E');
    // A root set by hand replaces the drive that was found, whether or not Q: exists.
    FCPathName::setCdRoot("Q:\\");
    EXPECT_STREQ(FCPathName("%:\\op.avi").getPath(), "Q:\\op.avi");
}

TEST_F(FCPathNameTest, CdRootPrefixWithoutCdRomDriveLeavesRest) {
    FCPathName::setCdRoot(nullptr);
    // With no CD drive only the "%:" disappears. The rest is not completed from the current
    // folder, so the result has no drive.
    EXPECT_STREQ(FCPathName("%:\\movie\\op.avi").getPath(), "\\movie\\op.avi");
    // 0 stands for no drive letter.
    EXPECT_EQ(FCPathName::getCdRootLetter(), 0);
}

TEST_F(FCPathNameTest, FolderCodes) {
    char program[1024];
    const pf::DWORD n = pf::GetModuleFileNameA(nullptr, program, sizeof program);
    ASSERT_GT(n, 0u);
    const std::string file(program, n);
    // Cuts after the last backslash and keeps it, as the folder code does by default.
    const std::string folder = file.substr(0, file.rfind('\\') + 1);

    EXPECT_EQ(std::string(FCPathName(FCPathName::kProgramFile).getPath()), file);
    EXPECT_EQ(std::string(FCPathName(FCPathName::kProgramFolder).getPath()), folder);
    EXPECT_EQ(std::string(FCPathName(FCPathName::kProgramFolder, false).getPath()),
              folder.substr(0, folder.size() - 1));
    // The current folder keeps its backslash even when false asks for none, unlike the program
    // folder above.
    EXPECT_STREQ(FCPathName(FCPathName::kCurrentFolder, false).getPath(), "T:\\game\\");
    // 30592 is just past the class's own codes and still gives the current folder, while 10 and
    // 40000 give an empty path.
    EXPECT_STREQ(FCPathName(30592).getPath(), "T:\\game\\");
    EXPECT_STREQ(FCPathName(10).getPath(), "");
    EXPECT_STREQ(FCPathName(40000).getPath(), "");

    char temp[1024];
    const pf::DWORD t = pf::GetTempPathA(sizeof temp, temp);
    ASSERT_GT(t, 0u);
    EXPECT_EQ(std::string(FCPathName(FCPathName::kTempFolder).getPath()), std::string(temp, t));

    FCPathName path("x");
    // A code that yields nothing must not leave the earlier path behind, where it could be taken
    // for the result.
    path.create(10);
    EXPECT_FALSE(path.hasPath());  // the path is cleared first
}

// Queries and parts ---------------------------------------------------------

TEST_F(FCPathNameTest, FileAndFolderQueries) {
    const FCPathName file("C:\\a\\b.gyu");
    const FCPathName folder("C:\\a.b\\");
    EXPECT_TRUE(file.isFile());
    EXPECT_FALSE(file.isFolder());
    EXPECT_TRUE(folder.isFolder());
    EXPECT_STREQ(file.getFileName(), "b.gyu");
    EXPECT_STREQ(folder.getFileName(), "");
    EXPECT_TRUE(FCPathName("\\\\srv\\x").isUNC());
    EXPECT_FALSE(file.isUNC());

    FCString out("old");
    // The flag decides whether the folder keeps its closing backslash.
    EXPECT_TRUE(file.getFolder(out, true));
    EXPECT_EQ(pathText(out), "C:\\a\\");
    EXPECT_TRUE(file.getFolder(out, false));
    EXPECT_EQ(pathText(out), "C:\\a");
    out = "old";
    // "D:x" has no backslash, so there is no folder to cut off; the call returns false and the
    // output keeps its old text.
    EXPECT_FALSE(FCPathName("D:x").getFolder(out, true));
    EXPECT_EQ(pathText(out), "old");
}

TEST_F(FCPathNameTest, ExtensionsFollowTheLastBackslash) {
    FCString out("old");
    // With true the extension comes back in lower case, with false as written; neither includes
    // the full stop.
    EXPECT_TRUE(FCPathName("C:\\a\\B.GYU").getExtension(out, true));
    EXPECT_EQ(pathText(out), "gyu");
    EXPECT_TRUE(FCPathName("C:\\a\\B.GYU").getExtension(out, false));
    EXPECT_EQ(pathText(out), "GYU");
    out = "old";
    // The full stop in "a.b" stands before the last backslash and belongs to the folder, so the
    // file has no extension.
    EXPECT_FALSE(FCPathName("C:\\a.b\\c").getExtension(out, true));
    EXPECT_FALSE(FCPathName("C:\\a.b\\").getExtension(out, true));
    EXPECT_EQ(pathText(out), "old");

    // The comparison ignores case on both sides, and the extension is given without its full stop.
    EXPECT_TRUE(FCPathName("C:\\a\\b.gyu").isExtension("GYU"));
    EXPECT_TRUE(FCPathName("C:\\a\\b.LnK").isExtension("lnk"));
    EXPECT_FALSE(FCPathName("C:\\a.b\\").isExtension("b"));
    EXPECT_FALSE(FCPathName("C:\\a.gyu\\b").isExtension("gyu"));
    EXPECT_FALSE(FCPathName("C:\\a\\b.gyu").isExtension(nullptr));

    // Only the part from the last full stop of the file name is replaced, so "x.tar.gz" becomes
    // "x.tar.zip". A name without one gets the extension added, and a path that ends in a
    // backslash has no file name and stays as it is.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C:\\a.b\\c", ".png", "C:\\a.b\\c.png"},
        {"C:\\d\\name.gyu", ".png", "C:\\d\\name.png"},
        {"C:\\d\\x.tar.gz", ".zip", "C:\\d\\x.tar.zip"},
        {"C:\\a.b\\", ".png", "C:\\a.b\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FCPathName path(c.path);
        path.setExtension(c.extension);
        EXPECT_STREQ(path.getPath(), c.expected);
    }
}

TEST_F(FCPathNameTest, DoubleByteTrailBackslashIsNoSeparator) {
    // The path ends in the byte 0x5C, but as the second half of a character. A search by bytes
    // would take this file for a folder with an empty file name.
    const FCPathName file("C:\\" HYO "\\a" HYO);
    EXPECT_TRUE(file.isFile());
    EXPECT_STREQ(file.getFileName(), "a" HYO);
    EXPECT_STREQ(file.getLastName(), "a" HYO);
    FCString out;
    EXPECT_TRUE(file.getFolder(out, true));
    EXPECT_EQ(pathText(out), "C:\\" HYO "\\");

    FCPathName folder("C:\\" HYO "\\");
    EXPECT_TRUE(folder.isFolder());
    // For a folder the last name is its own name with the closing backslash; the search skips that
    // backslash and stops at the one before it.
    EXPECT_STREQ(folder.getLastName(), HYO "\\");
    FCPathName noSlash("C:\\d\\" HYO);
    // The last byte already looks like a backslash, yet one has to be added, because it is only a
    // trail byte.
    noSlash.addBackslash();
    EXPECT_STREQ(noSlash.getPath(), "C:\\d\\" HYO "\\");
    EXPECT_FALSE(FCPathName::isValidFileName("a\\b"));
    EXPECT_TRUE(FCPathName::isValidFileName(HYO ".txt"));
}

TEST_F(FCPathNameTest, LastNameAndRoot) {
    // A network root consists of the server and the share and ends in a backslash even where the
    // path has none: "\\server\share" gives "\\server\share\". For a bare root the last name is
    // empty.
    const struct {
        const char* path;
        const char* lastName;
        const char* root;  // null: no root
    } cases[] = {
        {"C:\\", "", "C:\\"},
        {"C:\\a\\b\\", "b\\", "C:\\"},
        {"C:\\a\\b.txt", "b.txt", "C:\\"},
        {"\\\\server\\", "", "\\\\server\\"},
        {"\\\\server\\share\\dir\\", "dir\\", "\\\\server\\share\\"},
        {"\\\\server\\share", "share", "\\\\server\\share\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FCPathName path(c.path);
        EXPECT_STREQ(path.getLastName(), c.lastName);
        FCString root("none");
        EXPECT_EQ(path.getRoot(root), c.root != nullptr);
        EXPECT_EQ(pathText(root), c.root ? c.root : "none");
    }
}

TEST_F(FCPathNameTest, AddBackslashOnlyToFiles) {
    FCPathName file("C:\\a");
    file.addBackslash();
    EXPECT_STREQ(file.getPath(), "C:\\a\\");
    // The path now ends in a backslash, so a second call adds nothing.
    file.addBackslash();
    EXPECT_STREQ(file.getPath(), "C:\\a\\");
}

TEST_F(FCPathNameTest, ExistenceAndExistingFolder) {
    drive_.writeFile("game/data/x.gyu", "x");
    // Names are matched without regard to case, although the file was written in lower case.
    EXPECT_TRUE(FCPathName("T:\\GAME\\data\\X.gyu").exists());
    EXPECT_TRUE(FCPathName("T:\\game\\data\\").exists());
    EXPECT_FALSE(FCPathName("T:\\game\\nothing").exists());

    // The search drops one name at a time from the end until something exists: f.txt, deeper and
    // missing go, and "T:\game\data\" is left. A path that exists comes back whole, even when it
    // names a file. Q: has no drive behind it, so not even the root is found.
    const struct {
        const char* path;
        const char* expected;  // null: false
    } cases[] = {
        {"T:\\game\\data\\missing\\deeper\\f.txt", "T:\\game\\data\\"},
        {"T:\\game\\data\\x.gyu", "T:\\game\\data\\x.gyu"},
        {"T:\\game\\data\\", "T:\\game\\data\\"},
        {"T:\\nothing\\f.txt", "T:\\"},
        {"Q:\\a\\b", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FCString out("unchanged");
        EXPECT_EQ(FCPathName(c.path).getExistingFolder(out), c.expected != nullptr);
        EXPECT_EQ(pathText(out), c.expected ? c.expected : "unchanged");
    }
}

TEST_F(FCPathNameTest, PartExtractors) {
    using P = FCPathName;
    enum Part { Name, Folder, Extension, Base, Drive, Root };
    // By default only the backslash separates. kPartSlash makes the slash the separator instead,
    // so a backslash path then has no folder unless kPartOtherSeparator admits the other kind too.
    // A network root here is the server alone, "\\srv\", whereas getRoot includes the share.
    const struct {
        const char* path;
        Part part;
        int flags;
        const char* expected;  // null: false and the output untouched
    } cases[] = {
        {"C:\\dir\\file.tar.gz", Name, 0, "file.tar.gz"},
        {"D:x", Name, 0, "D:x"},
        {"C:\\dir\\file.tar.gz", Folder, 0, "C:\\dir"},
        {"C:\\dir\\file.tar.gz", Folder, P::kPartWithSeparator, "C:\\dir\\"},
        {"C:\\dir\\file.tar.gz", Extension, 0, "gz"},
        {"C:\\dir\\file.tar.gz", Extension, P::kPartWithFullStop, ".gz"},
        {"C:\\dir.d\\file", Extension, 0, "d\\file"},  // the last full stop anywhere
        {"C:\\dir\\noext", Base, 0, "noext"},
        {"C:\\dir\\file.tar.gz", Base, 0, "file.tar"},
        {"C:\\dir\\file.txt", Drive, 0, "C"},
        {"\\\\srv\\share\\f", Drive, 0, nullptr},
        {"C:\\dir\\file.txt", Root, 0, "C:\\"},
        {"C:\\dir\\file.txt", Root, P::kPartSlash, "C:/"},
        {"\\\\srv\\share\\f", Root, 0, "\\\\srv\\"},
        {"D:x", Folder, 0, nullptr},
        {"C:/web/page.html", Name, P::kPartSlash, "page.html"},
        {"C:/web/page.html", Folder, P::kPartSlash | P::kPartWithSeparator, "C:/web/"},
        {"C:\\dir\\f.txt", Folder, P::kPartSlash, nullptr},
        {"C:\\dir\\f.txt", Folder, P::kPartSlash | P::kPartOtherSeparator, "C:\\dir"},
        {"C:\\dir\\f.txt", Name, P::kPartAppend, "<f.txt"},
        {"C:\\dir\\f.txt", Extension, P::kPartAppend | P::kPartWithFullStop | P::kPartCursorAtStart, "<.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " part " + std::to_string(c.part));
        const FCPathName path(c.path);
        // The output starts with a marker: appending keeps it in front, a plain call replaces it,
        // and a failed call leaves it as the whole text.
        FCString out("<");
        bool found = false;
        switch (c.part) {
            case Name: found = path.getNamePart(out, c.flags); break;
            case Folder: found = path.getFolderPart(out, c.flags); break;
            case Extension: found = path.getExtensionPart(out, c.flags); break;
            case Base: found = path.getBaseName(out, c.flags); break;
            case Drive: found = path.getDrivePart(out, c.flags); break;
            case Root: found = path.getRootPart(out, c.flags); break;
        }
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(pathText(out), c.expected ? c.expected : "<");
    }
    FCString server;
    EXPECT_TRUE(FCPathName("\\\\srv\\share\\f").getServer(server));
    EXPECT_EQ(pathText(server), "\\\\srv\\");
    // A drive path has no server; the call still succeeds and gives the drive letter without its
    // colon.
    EXPECT_TRUE(FCPathName("C:\\f").getServer(server));
    EXPECT_EQ(pathText(server), "C");
}

// Utilities -----------------------------------------------------------------

TEST_F(FCPathNameTest, StaticUtilities) {
    // The semicolon is refused along with the characters that Windows itself forbids in file
    // names.
    for (const char* bad : {"a/b", "a\\b", "a<b", "a>b", "a*b", "a?b", "a\"b", "a|b", "a:b", "a;b"}) {
        EXPECT_FALSE(FCPathName::isValidFileName(bad)) << bad;
    }
    EXPECT_TRUE(FCPathName::isValidFileName("name.txt"));
    // An empty name contains no forbidden character and passes, so a caller that needs a name has
    // to check for that separately; null is refused.
    EXPECT_TRUE(FCPathName::isValidFileName(""));
    EXPECT_FALSE(FCPathName::isValidFileName(nullptr));

    EXPECT_TRUE(FCPathName::isAbsolutePath("C:\\a"));
    EXPECT_TRUE(FCPathName::isAbsolutePath("\\\\s"));
    // A drive letter and colon are not enough without the backslash, and a single leading
    // backslash does not count either.
    EXPECT_FALSE(FCPathName::isAbsolutePath("C:"));
    EXPECT_FALSE(FCPathName::isAbsolutePath("\\a\\b"));

    // The class's own codes run from 30583 to 30591, both included; the four checks sit on either
    // side of the two ends.
    EXPECT_FALSE(FCPathName::isOwnFolderCode(30582));
    EXPECT_TRUE(FCPathName::isOwnFolderCode(30583));
    EXPECT_TRUE(FCPathName::isOwnFolderCode(30591));
    EXPECT_FALSE(FCPathName::isOwnFolderCode(30592));
    // 0 turns into the code 30585, one of the class's own codes passes unchanged, and any other
    // small code such as 5 turns into 0.
    EXPECT_EQ(FCPathName::normalizeFolderCode(0), 30585);
    EXPECT_EQ(FCPathName::normalizeFolderCode(30590), 30590);
    EXPECT_EQ(FCPathName::normalizeFolderCode(5), 0);

    FCString out("x\\");
    // The underscore goes before the full stop of the name, and the result is added to what the
    // output already holds.
    FCPathName::appendWithSuffix(out, "a.txt");
    EXPECT_EQ(pathText(out), "x\\a_.txt");
    // "b" has no full stop, so the underscore goes at its end. The one in "a_.txt", already in the
    // output, must not count, or the underscore would land in the earlier name.
    FCPathName::appendWithSuffix(out, "b");
    EXPECT_EQ(pathText(out), "x\\a_.txtb_");
}

}  // namespace
