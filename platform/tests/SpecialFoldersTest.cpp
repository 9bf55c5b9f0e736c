#include "platform/system/SpecialFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/PathMap.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::TempDrive;

// A home folder on drive T, with the XDG variables cleared and the
// configuration folder inside it.
class SpecialFoldersTest : public ::testing::Test {
protected:
    // These tests bring a folder into being by writing a small file into it.
    void SetUp() override { drive_.writeFile("home/.config/keep", ""); }

    std::string folder(int csidl) {
        std::string path;
        // A refusal becomes a text no real path equals, so tables can list it like any other
        // answer.
        return pf::SHGetSpecialFolderPathA(csidl, path) ? path : std::string("(none)");
    }

    // Must stay the first member: home_ asks it for a host path while being built. Members are
    // destroyed in reverse order, so the environment objects go before the drive.
    TempDrive drive_{'T'};
    ScopedEnvironment home_{"HOME", drive_.hostPath("home").c_str()};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironment data_{"XDG_DATA_HOME", nullptr};
    ScopedEnvironment cache_{"XDG_CACHE_HOME", nullptr};
};

TEST_F(SpecialFoldersTest, UserFoldersFollowUserDirs) {
    // Covers three kinds of entry: one relative to $HOME, one absolute, and one naming a folder
    // that is never made. Pictures and videos have no entry at all.
    drive_.writeFile("home/.config/user-dirs.dirs",
                     "# written by xdg-user-dirs-update\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                     "XDG_DOCUMENTS_DIR=\"" + drive_.hostPath("docs") + "\"\n"
                     "XDG_MUSIC_DIR=\"$HOME/Missing\"\n");
    drive_.writeFile("home/Schreibtisch/keep", "");
    drive_.writeFile("docs/keep", "");
    drive_.writeFile("home/Pictures/keep", "");
    // With no entry, pictures are found under the default name because that folder exists, while
    // videos have no such folder and fall back to home. Fonts give nothing because the data folder
    // has no fonts folder here.
    const struct {
        int csidl;
        const char* expected;
    } cases[] = {
        {pf::CSIDL_DESKTOP, "T:\\home\\Schreibtisch"},
        {pf::CSIDL_DESKTOPDIRECTORY, "T:\\home\\Schreibtisch"},
        {pf::CSIDL_PERSONAL, "T:\\docs"},
        {pf::CSIDL_COMMON_DOCUMENTS, "T:\\docs"},
        {pf::CSIDL_MYMUSIC, "T:\\home"},  // configured but missing: home
        {pf::CSIDL_MYPICTURES, "T:\\home\\Pictures"},  // the default name
        {pf::CSIDL_MYVIDEO, "T:\\home"},
        {pf::CSIDL_PROFILE, "T:\\home"},
        {pf::CSIDL_WINDOWS, "C:\\Windows"},
        {pf::CSIDL_SYSTEM, "C:\\Windows\\System32"},
        {pf::CSIDL_FONTS, "(none)"},
        {2, "(none)"},
        {61, "(none)"},
        {-1, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csidl);
        EXPECT_EQ(folder(c.csidl), c.expected);
    }
}

TEST_F(SpecialFoldersTest, DataAndCacheFoldersAreMadePrivate) {
    // Nothing has made this folder yet, so the lookup itself has to create it.
    EXPECT_EQ(folder(pf::CSIDL_APPDATA), "T:\\home\\.local\\share");
    EXPECT_EQ(folder(pf::CSIDL_LOCAL_APPDATA), "T:\\home\\.local\\share");
    struct stat st {};
    ASSERT_EQ(::stat(drive_.hostPath("home/.local/share").c_str(), &st), 0);
    // The mask drops the file type bits; 0700 lets only the owner in.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(folder(pf::CSIDL_INTERNET_CACHE), "T:\\home\\.cache");

    // Replaces the cleared value while the test is running, so the lookup has to read the variable
    // anew and not reuse its earlier answer.
    ScopedEnvironment data("XDG_DATA_HOME", drive_.hostPath("xdg/data").c_str());
    EXPECT_EQ(folder(pf::CSIDL_COMMON_APPDATA), "T:\\xdg\\data");
    // The fonts folder is reported only once it exists.
    drive_.writeFile("xdg/data/fonts/keep", "");
    EXPECT_EQ(folder(pf::CSIDL_FONTS), "T:\\xdg\\data\\fonts");
}

TEST(SpecialFoldersFixedTest, WindowsAndSystemFolders) {
    char buffer[64];
    // Success returns the length without the terminator, and C:\Windows has 10 characters. A
    // buffer of 10 therefore lacks one byte, and the call returns 11, which counts the terminator.
    EXPECT_EQ(pf::GetWindowsDirectoryA(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\Windows");
    EXPECT_EQ(pf::GetWindowsDirectoryA(buffer, 10), 11u);  // too small: the size needed
}

}  // namespace
