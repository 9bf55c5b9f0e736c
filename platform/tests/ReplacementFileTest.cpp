/*
 * Replaces files on a temporary drive and checks them from the host side. begin() takes the
 * target, write() gathers the new bytes apart from it, and commit() puts them in its place, while
 * discard() or the destructor drops them. Whole folder listings are compared, so a temporary file
 * left behind would show.
 */
#include "platform/files/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files/detail/FileFaults.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedFileFailure;
using platform::testing::TempDrive;

class ReplacementFileTest : public ::testing::Test {
protected:
    // Lists the folder with everything below it, a folder as "folder/" and its file as "folder/x";
    // an empty name means the drive's root.
    std::set<std::string> namesIn(const std::string& relative) const {
        return platform::testing::folderTree(drive_.hostPath(relative));
    }

    static pf::DWORD writeAll(pf::ReplacementFile& file, const std::string& bytes) {
        return file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    }

    TempDrive drive_{'T'};
};

TEST_F(ReplacementFileTest, ReplacesTheFileOnlyWhenCommittedAndKeepsItsName) {
    drive_.writeFile("d/Data.BIN", "old contents, longer");
    ::chmod(drive_.hostPath("d/Data.BIN").c_str(), 0640);
    pf::ReplacementFile file;
    // The path differs in case from the name on disk, and the listing below shows that "Data.BIN"
    // stays.
    ASSERT_EQ(file.begin("T:\\D\\data.bin"), 0u);
    ASSERT_EQ(writeAll(file, "new"), 0u);
    EXPECT_EQ(drive_.readFile("d/Data.BIN"), "old contents, longer");
    ASSERT_EQ(file.commit(), 0u);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(drive_.readFile("d/Data.BIN"), "new");
    EXPECT_EQ(namesIn("d"), std::set<std::string>{"Data.BIN"});
    struct stat st {};
    ASSERT_EQ(::stat(drive_.hostPath("d/Data.BIN").c_str(), &st), 0);
    // The new file takes over the old one's permissions, 0640; the mask removes the file type
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // After a commit the same object can begin again, here for a file that does not exist yet.
    ASSERT_EQ(file.begin("T:\\d\\fresh.txt"), 0u);
    ASSERT_EQ(writeAll(file, "made"), 0u);
    ASSERT_EQ(file.commit(), 0u);
    EXPECT_EQ(drive_.readFile("d/fresh.txt"), "made");
}

TEST_F(ReplacementFileTest, DiscardedOrFailedWritesLeaveTheOldFile) {
    drive_.writeFile("f.txt", "old");
    {
        pf::ReplacementFile file;
        ASSERT_EQ(file.begin("T:\\f.txt"), 0u);
        // The block ends without a commit, so the destructor has to drop these bytes; the next
        // begin() on the same file then succeeds.
        writeAll(file, "abandoned");
    }
    pf::ReplacementFile file;
    ASSERT_EQ(file.begin("T:\\f.txt"), 0u);
    {
        // The forced error ends with this block, so discard() runs under normal conditions.
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        EXPECT_EQ(writeAll(file, "lost"), pf::ERROR_DISK_FULL);
    }
    file.discard();
    EXPECT_EQ(drive_.readFile("f.txt"), "old");
    EXPECT_EQ(namesIn(""), std::set<std::string>{"f.txt"});
}

TEST_F(ReplacementFileTest, ALinkInPlaceOfTheFileIsReplacedNotFollowed) {
    drive_.writeFile("outside/victim.txt", "victim");
    fs::create_directory(drive_.hostPath("d"));
    fs::create_symlink(drive_.hostPath("outside/victim.txt"), drive_.hostPath("d/f.txt"));
    pf::ReplacementFile file;
    ASSERT_EQ(file.begin("T:\\d\\f.txt"), 0u);
    ASSERT_EQ(writeAll(file, "mine"), 0u);
    ASSERT_EQ(file.commit(), 0u);
    // Writing through the link would have changed this file instead.
    EXPECT_EQ(drive_.readFile("outside/victim.txt"), "victim");
    EXPECT_FALSE(fs::is_symlink(drive_.hostPath("d/f.txt")));
    EXPECT_EQ(drive_.readFile("d/f.txt"), "mine");
}

TEST_F(ReplacementFileTest, RefusesWhatMayNotBeReplaced) {
    drive_.writeFile("folder/x", "");
    drive_.writeFile("ro.txt", "read only");
    ::chmod(drive_.hostPath("ro.txt").c_str(), 0444);
    drive_.writeFile("open.txt", "held");
    // This handle shares reading only, which is enough to make begin() answer a sharing violation
    // while it is open.
    const pf::HANDLE held =
        pf::CreateFileA("T:\\open.txt", pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING, 0);
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);

    struct Case {
        const char* path;
        pf::DWORD error;
    };
    const Case cases[] = {
        {"T:\\folder", pf::ERROR_ACCESS_DENIED},      {"T:\\ro.txt", pf::ERROR_ACCESS_DENIED},
        {"T:\\open.txt", pf::ERROR_SHARING_VIOLATION}, {"T:\\missing\\f.txt", pf::ERROR_PATH_NOT_FOUND},
        {"T:\\name\\", pf::ERROR_INVALID_NAME},        {"T:\\bad?.txt", pf::ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        pf::ReplacementFile file;
        EXPECT_EQ(file.begin(c.path), c.error) << c.path;
        EXPECT_FALSE(file.isOpen()) << c.path;
    }
    // A file opened after the replacement began is checked again on commit.
    pf::CloseHandle(held);
    pf::ReplacementFile file;
    ASSERT_EQ(file.begin("T:\\open.txt"), 0u);
    const pf::HANDLE late =
        pf::CreateFileA("T:\\open.txt", pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING, 0);
    EXPECT_EQ(file.commit(), pf::ERROR_SHARING_VIOLATION);
    pf::CloseHandle(late);
    EXPECT_EQ(drive_.readFile("open.txt"), "held");
    // The replacement object still exists here, so it is the failed commit itself that has to
    // remove the temporary file.
    EXPECT_EQ(namesIn(""), (std::set<std::string>{"folder/", "folder/x", "ro.txt", "open.txt"}));
}

}  // namespace
