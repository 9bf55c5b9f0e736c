/*
 * Checks that folders and files named by lists of components are created beneath one opened root
 * and nowhere else. Each test passes component lists to the folder, writes through a replacement
 * file where needed, and compares error codes. It then compares the tree of the whole drive, so a
 * stray entry outside the root would show as well.
 */
#include "platform/files/ContainedFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/TempDrive.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::TempDrive;
using Names = std::vector<std::string>;

class ContainedFolderTest : public ::testing::Test {
protected:
    // The root has to exist before it is opened; a failed open ends the test before its body runs.
    void SetUp() override {
        fs::create_directories(drive_.hostPath("root"));
        ASSERT_EQ(folder_.open("T:\\root"), 0u);
    }

    std::set<std::string> tree() const { return platform::testing::folderTree(drive_.host()); }

    TempDrive drive_{'T'};
    pf::ContainedFolder folder_;
};

TEST_F(ContainedFolderTest, CreatesFoldersAndFilesReusingExistingOnesWhateverTheirCase) {
    fs::create_directories(drive_.hostPath("root/Music"));
    ASSERT_EQ(folder_.createFolders({"music", "a", "b"}), 0u);
    pf::ReplacementFile file;
    // Missing folders on the way, here "new", are created by beginFile itself, while "MUSIC" and
    // "A" must find the existing spellings.
    ASSERT_EQ(folder_.beginFile({"MUSIC", "A", "new", "f.txt"}, file), 0u);
    ASSERT_EQ(file.write("xyz", 3), 0u);
    ASSERT_EQ(file.commit(), 0u);
    EXPECT_EQ(tree(), (std::set<std::string>{"root/", "root/Music/", "root/Music/a/", "root/Music/a/b/",
                                             "root/Music/a/new/", "root/Music/a/new/f.txt"}));
    EXPECT_EQ(drive_.readFile("root/Music/a/new/f.txt"), "xyz");
}

TEST_F(ContainedFolderTest, RefusesComponentsThatCouldLeaveTheRoot) {
    // {"a", ".."} has a good first component: the tree check at the end proves that "a" was not
    // created before the refusal.
    const Names refused[] = {{""}, {"."}, {".."}, {"a", ".."}, {"a/b"}, {"a\\b"}, {"c:"}, {"x*"}, {"\x81"}};
    for (const Names& names : refused) {
        EXPECT_EQ(folder_.createFolders(names), pf::ERROR_INVALID_NAME) << names.back();
        pf::ReplacementFile file;
        EXPECT_EQ(folder_.beginFile(names, file), pf::ERROR_INVALID_NAME) << names.back();
    }
    pf::ReplacementFile file;
    EXPECT_EQ(folder_.beginFile({}, file), pf::ERROR_INVALID_NAME);
    EXPECT_TRUE(pf::ContainedFolder::isValidComponent("\x95\x5C"));  // a kanji whose trail byte is 0x5C
    EXPECT_EQ(tree(), std::set<std::string>{"root/"});
}

TEST_F(ContainedFolderTest, NeverGoesThroughALinkOrAFile) {
    fs::create_directories(drive_.hostPath("outside"));
    // The link's target is on the same drive, so anything written through it would appear in the
    // tree.
    fs::create_directory_symlink(drive_.hostPath("outside"), drive_.hostPath("root/link"));
    drive_.writeFile("root/file", "plain");
    pf::ReplacementFile file;
    EXPECT_EQ(folder_.beginFile({"link", "f.txt"}, file), pf::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(folder_.createFolders({"LINK", "sub"}), pf::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(folder_.createFolders({"file", "sub"}), pf::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(tree(), (std::set<std::string>{"outside/", "root/", "root/link", "root/file"}));

    // Not opened yet, so there is no root to work under.
    pf::ContainedFolder closed;
    EXPECT_EQ(closed.createFolders({"a"}), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(closed.open("T:\\root\\file"), pf::ERROR_PATH_NOT_FOUND);
}

}  // namespace
