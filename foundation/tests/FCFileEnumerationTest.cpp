/*
 * Checks two ways of listing a folder tree: stepping through one folder with findNext, and
 * gathering paths into a list with collectFiles. The tree comes from FileTreeFixture on a
 * temporary drive T. A walk is restarted by giving it a new path, while collectFiles takes its
 * whole setup from a CollectRequest. Folders are told from files by a trailing backslash in their
 * names.
 */
#include "foundation/FCFileEnumeration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/tests/FileTreeFixture.h"
#include "platform/files/PathMap.h"

namespace {

using FCFileEnumerationTest = FileTreeFixture;

TEST_F(FCFileEnumerationTest, WalksOneFolderSkippingDottedNames) {
    FCFileEnumeration walk;
    // A relative path; the folder reported below shows that it was resolved against the root of
    // drive T.
    walk.setPath("root\\*.*");
    std::vector<std::string> names;
    std::vector<std::string> paths;
    while (walk.findNext()) {
        names.push_back(walk.getFindData().cFileName);
        paths.push_back(walk.getFileName().getText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B.GYU", "a.txt", "sub\\"}));
    EXPECT_EQ(paths.back(), "T:\\root\\sub\\");
    EXPECT_STREQ(walk.getFolder().getText(), "T:\\root\\");
    EXPECT_FALSE(walk.findNext());  // stays at the end

    // The pattern is lower case but has to find B.GYU, so matching ignores case.
    walk.setPath("T:\\root\\*.gyu");
    ASSERT_TRUE(walk.findNext());
    FCString extension;
    // The file is named B.GYU, so with true the extension comes back in lower case.
    EXPECT_TRUE(walk.getExtension(extension, true));
    EXPECT_STREQ(extension.getText(), "gyu");
    EXPECT_TRUE(walk.isExtension("GYU"));
    EXPECT_FALSE(walk.findNext());

    walk.setPath("T:\\root\\*");
    // Steps over the two files that findNext would have returned first.
    ASSERT_TRUE(walk.findNextFolder());
    EXPECT_STREQ(walk.getFindData().cFileName, "sub\\");
    EXPECT_FALSE(walk.getExtension(extension, false));  // a folder has none
    EXPECT_FALSE(walk.findNextFolder());

    walk.setPath("T:\\missing\\*");
    EXPECT_FALSE(walk.findNext());
}

TEST_F(FCFileEnumerationTest, CountsEntries) {
    // Folders count too: the 3 are B.GYU, a.txt and sub.
    EXPECT_EQ(FCFileEnumeration::countFiles("T:\\root", "*.*"), 3);
    EXPECT_EQ(FCFileEnumeration::countFiles("T:\\root\\", "*.txt"), 1);
    EXPECT_EQ(FCFileEnumeration::countFiles("T:\\root\\sub", "*"), 3);
    EXPECT_EQ(FCFileEnumeration::countFiles("T:\\none", "*"), 0);
}

TEST_F(FCFileEnumerationTest, CollectsByTheFlags) {
    using V = std::vector<std::string>;
    // A subfolder is walked at its place in the order, which is why d.txt in sub\root comes before
    // the last file of sub. With kCollectFullPaths the prefix stays on although the request sets
    // one.
    const struct {
        pf::DWORD flags;
        V expected;
    } cases[] = {
        {0, V{"B.GYU", "a.txt"}},
        {FCFileEnumeration::kCollectRecurse,
         V{"B.GYU", "a.txt", "sub\\c.txt", "sub\\root\\d.txt", "sub\\" HYO_932 ".txt"}},
        {FCFileEnumeration::kCollectRecurse | FCFileEnumeration::kCollectFolders |
             FCFileEnumeration::kCollectNoFiles,
         V{"sub\\", "sub\\root\\"}},
        {FCFileEnumeration::kCollectRecurse | FCFileEnumeration::kCollectDoubleByte, V{"sub\\" HYO_932 ".txt"}},
        {FCFileEnumeration::kCollectFullPaths, V{"T:\\root\\B.GYU", "T:\\root\\a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        FCNList<FCString> list;
        FCFileEnumeration::CollectRequest request;
        request.list = &list;
        request.prefix = "T:\\root\\";
        request.folder = "T:\\root";
        request.flags = c.flags;
        EXPECT_EQ(FCFileEnumeration::collectFiles(request), static_cast<int>(c.expected.size()));
        EXPECT_EQ(fileTreeTexts(list), c.expected);
    }

    // Only a prefix that leads the path is taken off; the same text further
    // inside belongs to the names.
    FCNList<FCString> list;
    FCFileEnumeration::CollectRequest request;
    request.list = &list;
    request.prefix = "sub\\";
    request.folder = "T:\\root\\sub";
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 2);
    EXPECT_EQ(fileTreeTexts(list), (V{"T:\\root\\sub\\c.txt", "T:\\root\\sub\\" HYO_932 ".txt"}));
    request.prefix = "root\\";
    request.folder = "T:\\root\\sub\\root";
    // The list is used again, so it is emptied to leave only the second result in the comparison.
    list.removeAll();
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 1);
    EXPECT_EQ(fileTreeTexts(list), V{"T:\\root\\sub\\root\\d.txt"});
}

// A progress sink that logs what it is shown and asks to stop after a
// number of files.
class StoppingSink : public FoundationServices::ProgressSink {
public:
    explicit StoppingSink(std::size_t stopAfter) : stopAfter_(stopAfter) {}
    void showStep(const char* text) override { shown.emplace_back(text); }
    // Becomes true during the showStep call that reaches the limit, so the walk has to ask again
    // after showing a file and before adding it.
    bool isCancelled() const override { return shown.size() >= stopAfter_; }

    std::vector<std::string> shown;

private:
    std::size_t stopAfter_;
};

TEST_F(FCFileEnumerationTest, ASinkThatStopsEndsTheWholeWalk) {
    FCNList<FCString> list;
    FCFileEnumeration::CollectRequest request;
    request.list = &list;
    // No prefix is set, so the list holds full paths and can be compared directly with what the
    // sink was shown.
    request.folder = "T:\\root";
    request.flags = FCFileEnumeration::kCollectRecurse;

    // Every file is shown before it is added, folders are not.
    StoppingSink patient(100);
    request.progress = &patient;
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 5);
    EXPECT_EQ(patient.shown, fileTreeTexts(list));

    // A stop asked for while the file two folders down is shown ends the
    // walk there: that file is not added, and the folders it was found in
    // go no further.
    StoppingSink hasty(4);
    // The folder and flags of the request stay; only the list and the sink change, so the two runs
    // differ only in where they stop.
    FCNList<FCString> cut;
    request.list = &cut;
    request.progress = &hasty;
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 3);
    ASSERT_EQ(hasty.shown.size(), 4u);
    EXPECT_EQ(hasty.shown.back(), "T:\\root\\sub\\root\\d.txt");
    EXPECT_EQ(fileTreeTexts(cut), (std::vector<std::string>(hasty.shown.begin(), hasty.shown.begin() + 3)));
}

TEST_F(FCFileEnumerationTest, LinkedFoldersAreListedButNotEntered) {
    // The link leads back to a folder above itself, so a walk that entered it would find the same
    // tree again and again.
    ASSERT_EQ(::symlink(drive_.hostPath("root").c_str(), drive_.hostPath("root/sub/loop").c_str()), 0);
    FCNList<FCString> list;
    FCFileEnumeration::CollectRequest request;
    request.list = &list;
    request.prefix = "T:\\root\\";
    request.folder = "T:\\root\\";
    request.flags = FCFileEnumeration::kCollectRecurse | FCFileEnumeration::kCollectFolders;
    // Five files and three folders: sub, sub\root and the link sub\loop.
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 8);
    const std::vector<std::string> got = fileTreeTexts(list);
    EXPECT_NE(std::find(got.begin(), got.end(), "sub\\loop\\"), got.end());
    // Entering the link would list a.txt a second time, as sub\loop\a.txt.
    for (const std::string& path : got) EXPECT_EQ(path.find("loop\\a"), std::string::npos) << path;
}

}  // namespace
