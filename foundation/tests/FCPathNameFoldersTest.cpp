/*
 * Checks how a path object turns folder codes into paths and how it asks the user for a folder. A
 * temporary drive T: stands for the user's home, with the environment pointing at it, so the
 * results do not depend on the machine. The folder chooser is replaced by a handler that records
 * the request and supplies the answer. The tests then compare the resulting path and what the
 * chooser was given.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/FCPathName.h"
#include "foundation/UxOsVersion.h"
#include "platform/controls/Choosers.h"
#include "platform/system/SpecialFolders.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::TempDrive;

// The order of the members matters: home_ and config_ take their values from drive_, so it is
// declared first. Destruction runs the other way, and the environment is put back before the drive
// goes.
class FCPathNameFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing a file also creates the folders above it, so home\Documents exists when the
        // personal folder is looked up.
        drive_.writeFile("home/Documents/keep", "");
        // The handler is global to the process. The one in place is kept for TearDown, and an
        // empty one acts like a cancelled dialog.
        previous_ = pf::setFolderChooserHandler({});
    }
    void TearDown() override { pf::setFolderChooserHandler(previous_); }

    TempDrive drive_{'T'};
    ScopedEnvironment home_{"HOME", drive_.hostPath("home").c_str()};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", drive_.hostPath("home/.config").c_str()};
    pf::FolderChooserHandler previous_;
};

TEST_F(FCPathNameFoldersTest, SpecialAndSystemFolderCodes) {
    // The second parameter, true by default, decides whether the path ends in a backslash.
    EXPECT_STREQ(FCPathName(pf::CSIDL_PERSONAL).getPath(), "T:\\home\\Documents\\");
    EXPECT_STREQ(FCPathName(pf::CSIDL_PERSONAL, false).getPath(), "T:\\home\\Documents");
    EXPECT_STREQ(FCPathName(FCPathName::kWindowsFolder).getPath(), "C:\\Windows\\");
    EXPECT_STREQ(FCPathName(FCPathName::kSystemFolder, false).getPath(), "C:\\Windows\\System32");
    // Codes outside the shell's list, and listed folders that cannot be
    // located, leave the path empty.
    for (int code : {10, 15, 17, 18, 41, 42, 44, 50, 57, 58, 60, 62, 2, 0x14}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(FCPathName(code).hasPath());
    }
}

// From version 0x0500 the new dialog style is added; at 0x04FF it is taken out even when the
// caller asked for it. At 0x0600 the edit box is added and the file-system-only flag removed.
TEST_F(FCPathNameFoldersTest, BrowseFlagsSuitTheShell) {
    const struct {
        pf::UINT flags;
        pf::DWORD version;
        pf::UINT expected;
    } cases[] = {
        {pf::BIF_RETURNONLYFSDIRS, 0x0600, pf::BIF_NEWDIALOGSTYLE | pf::BIF_EDITBOX},
        {pf::BIF_RETURNONLYFSDIRS | 0x2, 0x0500, pf::BIF_RETURNONLYFSDIRS | 0x2 | pf::BIF_NEWDIALOGSTYLE},
        {0, 0x0500, pf::BIF_NEWDIALOGSTYLE},
        {pf::BIF_RETURNONLYFSDIRS | pf::BIF_NEWDIALOGSTYLE, 0x04FF, pf::BIF_RETURNONLYFSDIRS},
        {pf::BIF_RETURNONLYFSDIRS, 0x0400, pf::BIF_RETURNONLYFSDIRS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FCPathName::browseFlags(c.flags, c.version), c.expected);
    }
}

TEST_F(FCPathNameFoldersTest, BrowseFolderTakesTheChoice) {
    pf::FolderChooserRequest seen;
    // The handler copies the request, because the checks run after browseFolder has returned.
    pf::setFolderChooserHandler([&seen](const pf::FolderChooserRequest& request) {
        seen = request;
        return std::optional<std::string>("T:\\home\\Documents\\saves");
    });
    FCPathName path("T:\\old");
    const std::string longInitial(600, 'x');
    ASSERT_TRUE(path.browseFolder(nullptr, pf::CSIDL_PERSONAL, "Choose", pf::BIF_RETURNONLYFSDIRS,
                                  longInitial.c_str()));
    // The choice came back without a closing backslash; browseFolder adds it, so the path counts
    // as a folder.
    EXPECT_STREQ(path.getPath(), "T:\\home\\Documents\\saves\\");
    EXPECT_EQ(seen.root, "T:\\home\\Documents");
    EXPECT_EQ(seen.title, "Choose");
    EXPECT_EQ(seen.flags, FCPathName::browseFlags(pf::BIF_RETURNONLYFSDIRS, UxOsVersion::getShellVersion()));
    // The initial folder is cut to 520 bytes, here from 600.
    EXPECT_EQ(seen.initialFolder, std::string(520, 'x'));

    // A double-byte character is not split by the limit.
    const std::string split = std::string(519, 'x') + "\x95\x5C";
    // 519 single bytes and one two-byte character make 521. Cutting at 520 would leave a lone lead
    // byte, so the whole character goes and 519 bytes stay.
    ASSERT_TRUE(path.browseFolder(nullptr, pf::CSIDL_PERSONAL, nullptr, 0, split.c_str()));
    EXPECT_EQ(seen.initialFolder, std::string(519, 'x'));

    // Cancelled, or a root that cannot be located: false, the path unchanged.
    pf::setFolderChooserHandler({});
    EXPECT_FALSE(path.browseFolder(nullptr, pf::CSIDL_PERSONAL, "Choose", 0, nullptr));
    int asked = 0;
    pf::setFolderChooserHandler([&asked](const pf::FolderChooserRequest&) {
        ++asked;
        return std::optional<std::string>("T:\\x");
    });
    EXPECT_FALSE(path.browseFolder(nullptr, 10, "Choose", 0, nullptr));
    // The root is located before the chooser is opened, so with code 10 the handler is never
    // called.
    EXPECT_EQ(asked, 0);
    EXPECT_STREQ(path.getPath(), "T:\\home\\Documents\\saves\\");
}

}  // namespace
