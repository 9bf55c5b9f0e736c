// Symbolic links through the file services, and paths compared as the disk
// compares them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/FileOps.h"
#include "platform/kernel/LastError.h"
#include "platform/system/Module.h"
#include "platform/files/PathMap.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::ScopedProgramPath;
using platform::testing::TempDrive;

// Checks on a temporary drive T: how symbolic links are created, followed and removed, when two
// drive paths count as the same host file, and which errors a failed module load reports. Each
// test builds its own TempDrive, passes backslash paths to the pf calls, then looks at the result
// from the host side through forward-slash names. isLink asks lstat, which describes the link
// itself, so a link counts even when its target is absent, and a failed lstat counts as no link.
bool isLink(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(FileLinks, LinksAreMadeAndRemovedThemselves) {
    TempDrive drive('T');
    drive.writeFile("target/kept.txt", "kept");
    drive.writeFile("file.txt", "file");
    ASSERT_NE(pf::CreateSymbolicLinkA("T:\\folder-link", "T:\\target", pf::SYMBOLIC_LINK_FLAG_DIRECTORY), 0);
    ASSERT_NE(pf::CreateSymbolicLinkA("T:\\file-link", "T:\\file.txt", 0), 0);
    // T:\nowhere is never created: making a link does not need its target to exist.
    ASSERT_NE(pf::CreateSymbolicLinkA("T:\\dangling", "T:\\nowhere", 0), 0);
    EXPECT_TRUE(isLink(drive.hostPath("folder-link")));
    EXPECT_EQ(drive.readFile("folder-link/kept.txt"), "kept");

    pf::SetLastError(0);
    EXPECT_EQ(pf::CreateSymbolicLinkA("T:\\file-link", "T:\\target", 0), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(pf::CreateSymbolicLinkA("T:\\no\\link", "T:\\target", 0), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(pf::CreateSymbolicLinkA("T:\\x", "T:\\target", 0x4), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);

    // A folder link goes with RemoveDirectory, not DeleteFile; a file or a
    // dangling link with DeleteFile, not RemoveDirectory.
    EXPECT_EQ(pf::DeleteFileA("T:\\folder-link"), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(pf::RemoveDirectoryA("T:\\file-link"), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_DIRECTORY);
    // Other letter case and a trailing backslash still reach the link. Only the link goes;
    // kept.txt is read again below to show that the target folder was not emptied.
    EXPECT_NE(pf::RemoveDirectoryA("T:\\FOLDER-LINK\\"), 0);
    EXPECT_NE(pf::DeleteFileA("T:\\file-link"), 0);
    EXPECT_NE(pf::DeleteFileA("T:\\dangling"), 0);
    EXPECT_FALSE(drive.exists("folder-link"));
    EXPECT_FALSE(drive.exists("file-link"));
    // Asked through lstat, because a check that follows links would call a dangling link absent
    // even while it was still there.
    EXPECT_FALSE(isLink(drive.hostPath("dangling")));
    EXPECT_EQ(drive.readFile("target/kept.txt"), "kept");
    EXPECT_EQ(drive.readFile("file.txt"), "file");
}

TEST(FileLinks, SamePlaceAsTheDiskSpellsIt) {
    TempDrive drive('T');
    drive.writeFile("Dir/a.txt", "a");
    drive.writeFile("case/A.txt", "upper");
    drive.writeFile("case/a.txt", "lower");
    // No entry is spelled dir or A.TXT, so both paths settle on the one file Dir/a.txt.
    EXPECT_TRUE(pf::isSameHostPath("T:\\dir\\A.TXT", "T:\\Dir\\a.txt"));
    EXPECT_TRUE(pf::isSameHostPath("T:\\Dir\\.\\a.txt", "T:\\Dir\\sub\\..\\a.txt"));
    // Both spellings exist on the disk, so each path names its own file and case no longer joins
    // them.
    EXPECT_FALSE(pf::isSameHostPath("T:\\case\\A.txt", "T:\\case\\a.txt"));
    // Neither file exists, so there is no disk entry to bring the two spellings together.
    EXPECT_FALSE(pf::isSameHostPath("T:\\new.txt", "T:\\NEW.txt"));
    EXPECT_FALSE(pf::isSameHostPath("T:\\a", nullptr));
}

TEST(FileLinks, ModulesByTheirOwnExtension) {
    TempDrive drive('T');
    drive.writeFile("bin/game", "");
    drive.writeFile("bin/plugin.spi", "MZ this is no shared object");
    ScopedProgramPath program(drive.hostPath("bin/game"));
    char name[260] = {};
    ASSERT_GT(pf::GetModuleFileNameA(nullptr, name, sizeof name), 0u);
    EXPECT_STREQ(name, "T:\\bin\\game");
    pf::SetLastError(0);
    // The bare name is found beside the program in bin: the error concerns the file's format, not
    // a missing file.
    EXPECT_EQ(pf::LoadLibraryExA("plugin.spi", 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(pf::LoadLibraryExA("T:\\bin\\other.spi", 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND);
    // ".dll" names still stand for the shared library of their stem.
    EXPECT_EQ(pf::LoadLibraryExA("plugin.dll", 0), nullptr);
    // plugin.spi shares the stem, yet it does not answer for plugin.dll.
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND);
}

}  // namespace
