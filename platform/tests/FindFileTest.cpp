/*
 * Tests the wildcard matcher by itself and then the file searches that take such patterns. The
 * matcher needs no files, so a table of patterns and names covers its rules. The search tests
 * share a fixture that fills a temporary drive T: with a small folder tree, and go through the
 * find calls in their usual order: first, next until the entries run out, close. They check which
 * names come back and in what order, how an entry's attributes and size are described, and which
 * error each kind of failure leaves.
 */
#include "platform/files/FindFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// "表" in code page 932 (its trail byte is 0x5C) and in UTF-8.
#define HYO_932 "\x95\x5C"
// Both are macros so that they join neighbouring literals. Keeping the pieces apart also matters
// for the escapes: in HYO_932 "b.txt" the b stays a letter, while written in one literal it would
// be read as another hex digit of \x5C.
#define HYO_UTF8 "\xE8\xA1\xA8"

TEST(WildcardTest, FollowsTheFindFunctionsRules) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        // "*.*" matches everything, dotted or not.
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*", "readme", true},
        // Letters without regard to case, whole names only.
        {"*.GYU", "x.gyu", true},
        {"abc.txt", "ABC.TXT", true},
        {"abc", "abcd", false},
        // "*" before a full stop stops at the name's last full stop.
        {"*.txt", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "txt", false},
        {"a*", "a.b.c", true},
        // "?" is one character, or nothing facing a full stop or the end.
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "a.c", false},
        {"a?.txt", "ab.txt", true},
        {"a?.txt", "a.txt", true},
        {"a?.txt", "abc.txt", false},
        {"abc??", "abc", true},
        // A full stop before a wildcard or at the end also matches no
        // extension at all.
        {"a.*", "a", true},
        {"a.*", "a.b", true},
        {"a.*", "ab", false},
        {"*.", "readme", true},
        {"*.", "read.me", false},
        {"a.?", "a", true},
        {"a.?", "a.b", true},
        {"a.?", "a.bc", false},
        // Double-byte characters are single characters.
        {"?", HYO_932, true},
        {"*" HYO_932 "*", "a" HYO_932 "b.txt", true},
        {"a?b", "a" HYO_932 "b", true},
    };
    for (const auto& c : cases) {
        // Names the pair in the failure message, since the cases share one line of checks.
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(pf::matchesWildcard(c.pattern, c.name), c.matches);
    }
    EXPECT_FALSE(pf::matchesWildcard(nullptr, "a"));
    EXPECT_FALSE(pf::matchesWildcard("a", nullptr));
}

class FindFileTest : public ::testing::Test {
protected:
    // Names differ in case, extension and leading full stop, so that one folder serves the listing
    // tests. "sub" comes into being through the file written inside it. The last name is given in
    // UTF-8 here and expected back in code page 932.
    void SetUp() override {
        drive_.writeFile("data/b.gyu", "12345");
        drive_.writeFile("data/A.GYU", "");
        drive_.writeFile("data/readme", "");
        drive_.writeFile("data/.hidden", "");
        drive_.writeFile("data/sub/x", "");
        drive_.writeFile("data/" HYO_UTF8 ".txt", "");
    }

    // Every name a search gives, in order; empty when it opens nothing.
    static std::vector<std::string> names(const char* pattern) {
        std::vector<std::string> out;
        pf::WIN32_FIND_DATAA data;
        const pf::HANDLE search = pf::FindFirstFileA(pattern, &data);
        if (search == pf::INVALID_HANDLE_VALUE) return out;
        // The opening call has already delivered an entry, so it is stored before the next one is
        // asked for; a plain while loop would lose it.
        do {
            out.push_back(data.cFileName);
        } while (pf::FindNextFileA(search, &data));
        // The end of the list has to be told apart from a real failure. The error is read before
        // FindClose, which could replace it.
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_NO_MORE_FILES);
        EXPECT_TRUE(pf::FindClose(search));
        return out;
    }

    TempDrive drive_{'T'};
};

TEST_F(FindFileTest, ListsMatchingEntriesInNameOrder) {
    using V = std::vector<std::string>;
    // The plain listing includes the hidden-style name and the one without an extension. The
    // double-byte name comes last, its lead byte 0x95 being above the ASCII letters.
    EXPECT_EQ(names("T:\\data\\*.*"), (V{".", "..", ".hidden", "A.GYU", "b.gyu", "readme", "sub", HYO_932 ".txt"}));
    EXPECT_EQ(names("T:\\data\\*.gyu"), (V{"A.GYU", "b.gyu"}));
    // Drive letter, slashes and letter case may differ from the stored path, but the answer
    // carries the name as it is stored: "b.gyu", not "B.Gyu".
    EXPECT_EQ(names("t:/DATA/B.Gyu"), (V{"b.gyu"}));
    // A drive's root lists no "." and "..".
    EXPECT_EQ(names("T:\\*"), (V{"data"}));
    // A pattern without a folder is taken in the current folder.
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\data\\sub"));
    EXPECT_EQ(names("*"), (V{".", "..", "x"}));
}

TEST_F(FindFileTest, DescribesEachEntry) {
    // Taking the write permission away on the host is what should appear as the read-only
    // attribute, with no other attribute beside it.
    ASSERT_EQ(::chmod(drive_.hostPath("data/b.gyu").c_str(), 0444), 0);
    pf::WIN32_FIND_DATAA data;
    pf::HANDLE search = pf::FindFirstFileA("T:\\data\\b.gyu", &data);
    ASSERT_NE(search, pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, pf::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    pf::FindClose(search);

    // "sub" is the one entry starting with s, so the first result is enough to check a folder's
    // attributes.
    search = pf::FindFirstFileA("T:\\data\\s*", &data);
    ASSERT_NE(search, pf::INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "sub");
    EXPECT_EQ(data.dwFileAttributes, pf::FILE_ATTRIBUTE_DIRECTORY);
    pf::FindClose(search);
}

TEST_F(FindFileTest, LinksCarryTheReparseAttribute) {
    // The first link points back to a folder above it, the second to nothing. Both have to be
    // found as entries in their own right, even where no target can be reached.
    ASSERT_EQ(::symlink(drive_.hostPath("data").c_str(), drive_.hostPath("data/sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", drive_.hostPath("data/sub/dangling").c_str()), 0);
    pf::WIN32_FIND_DATAA data;
    pf::HANDLE search = pf::FindFirstFileA("T:\\data\\sub\\loop", &data);
    ASSERT_NE(search, pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, pf::FILE_ATTRIBUTE_DIRECTORY | pf::FILE_ATTRIBUTE_REPARSE_POINT);
    pf::FindClose(search);
    search = pf::FindFirstFileA("T:\\data\\sub\\dangling", &data);
    ASSERT_NE(search, pf::INVALID_HANDLE_VALUE);
    // Tests the single bit, leaving open what else is reported for a link without a target.
    EXPECT_TRUE(data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT);
    pf::FindClose(search);
}

TEST_F(FindFileTest, Failures) {
    pf::WIN32_FIND_DATAA data;
    // An existing folder in which nothing matches gives "file not found", and so does a pattern
    // ending in a backslash, which leaves no name to look for. A missing folder, a file used as a
    // folder and an unknown drive give "path not found".
    const struct {
        const char* pattern;
        pf::DWORD error;
    } cases[] = {
        {"T:\\data\\*.png", pf::ERROR_FILE_NOT_FOUND},
        {"T:\\data\\", pf::ERROR_FILE_NOT_FOUND},
        {"T:\\missing\\*", pf::ERROR_PATH_NOT_FOUND},
        {"T:\\data\\b.gyu\\*", pf::ERROR_PATH_NOT_FOUND},
        {"Q:\\*", pf::ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(pf::FindFirstFileA(c.pattern, &data), pf::INVALID_HANDLE_VALUE);
        EXPECT_EQ(pf::GetLastError(), c.error);
    }
    EXPECT_EQ(pf::FindFirstFileA(nullptr, &data), pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);

    // Once closed, a search handle has to be refused by both a second close and a next call, with
    // the invalid handle error rather than the one for a finished list.
    const pf::HANDLE search = pf::FindFirstFileA("T:\\data\\*", &data);
    ASSERT_NE(search, pf::INVALID_HANDLE_VALUE);
    EXPECT_TRUE(pf::FindClose(search));
    EXPECT_FALSE(pf::FindClose(search));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(pf::FindNextFileA(search, &data));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
}

}  // namespace
