/*
 * Exercises the static file helpers of FCFileUty against a throwaway drive T: that is backed by a
 * host folder. Each test prepares files through the drive object, calls a helper with a drive or
 * relative path, and then checks the return value, the host file system through stat, or the
 * message box script. Relative names work because the fixture first makes T:\game the current
 * directory. Date tests build their values through UxTimeCore, and those that compare with known
 * instants fix the time zone first.
 */
#include "foundation/FCFileUty.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedTimeZone;
using platform::testing::TempDrive;

// A time given by its fields, as a file time and as the fields themselves.
pf::FILETIME fileTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    // An invalid date is reported as a failure here but does not stop the test, so the value
    // returned after such a failure means nothing.
    UxTimeCore time;
    EXPECT_TRUE(time.set(year, month, day, hour, minute, second, ms));
    return time.getFileTime();
}

pf::SYSTEMTIME fields(int year, int month, int day, int hour, int minute, int second, int ms) {
    UxTimeCore time;
    EXPECT_TRUE(time.set(year, month, day, hour, minute, second, ms));
    pf::SYSTEMTIME out;
    EXPECT_TRUE(time.toSystemTime(out));
    return out;
}

// The high half is widened to 64 bits before the shift; shifting the 32-bit field itself by 32
// would be undefined. The single number lets two file times be compared and printed by the test
// macros.
pf::UINT64 value(const pf::FILETIME& t) { return (pf::UINT64{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Gives each test its own drive with T:\game\a.txt (three bytes) and T:\game\data\x.gyu (empty).
// The drive object takes names with forward slashes from its root, while the helpers under test
// take drive paths with backslashes.
class FCFileUtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("game/a.txt", "abc");
        drive_.writeFile("game/data/x.gyu", "");
        // A failure here ends the test before its body runs, since names such as "a.txt" would
        // resolve against some other folder.
        ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\game"));
    }

    TempDrive drive_{'T'};
};

// Queries ---------------------------------------------------------------------

TEST_F(FCFileUtyTest, KindsOfPaths) {
    // existsFile is looser than exists: it also accepts a name that is not there yet, provided its
    // folder is. So "data\new.gyu" passes and "nodir\new.gyu" does not. A wildcard counts as a
    // pattern under the same condition; below a missing folder it is kKindNothing.
    const struct {
        const char* path;
        bool exists;
        bool isFile;
        bool isFolder;
        bool existsFile;
        int kind;
    } cases[] = {
        {"a.txt", true, true, false, true, FCFileUty::kKindFile},
        {"T:\\game\\data", true, false, true, true, FCFileUty::kKindFolder},
        {"data\\", true, false, true, true, FCFileUty::kKindFolder},
        {"data\\new.gyu", false, false, false, true, FCFileUty::kKindNothing},
        {"nodir\\new.gyu", false, false, false, false, FCFileUty::kKindNothing},
        {"nodir\\", false, false, false, false, FCFileUty::kKindNothing},
        {"T:\\game\\data\\*.gyu", false, false, false, true, FCFileUty::kKindPattern},
        {"data\\x?.gyu", false, false, false, true, FCFileUty::kKindPattern},
        {"nodir\\*.gyu", false, false, false, false, FCFileUty::kKindNothing},
    };
    for (const auto& c : cases) {
        // All rows share the same check lines, so the trace names the path that failed.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FCFileUty::exists(c.path), c.exists);
        EXPECT_EQ(FCFileUty::isFile(c.path), c.isFile);
        EXPECT_EQ(FCFileUty::isFolder(c.path), c.isFolder);
        EXPECT_EQ(FCFileUty::existsFile(c.path), c.existsFile);
        EXPECT_EQ(FCFileUty::getPathKind(c.path), c.kind);
    }
    // Null is an accepted argument that gives the same answers as a path to nothing.
    EXPECT_FALSE(FCFileUty::exists(nullptr));
    EXPECT_FALSE(FCFileUty::existsFile(nullptr));
    EXPECT_EQ(FCFileUty::getPathKind(nullptr), FCFileUty::kKindNothing);
    EXPECT_EQ(FCFileUty::getAttributes(nullptr), pf::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FCFileUty::getAttributes("missing"), pf::INVALID_FILE_ATTRIBUTES);
}

TEST_F(FCFileUtyTest, AttributeModes) {
    // A file without special attributes reports the NORMAL bit, not zero.
    EXPECT_EQ(FCFileUty::getAttributes("a.txt"), pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FCFileUty::addAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY));
    // The file has one of the two bits asked for. hasAttributes is satisfied by any of them,
    // hasAllAttributes needs both.
    EXPECT_TRUE(FCFileUty::hasAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY | pf::FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(FCFileUty::hasAllAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY | pf::FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(FCFileUty::hasAllAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY));
    struct stat st {};
    ASSERT_EQ(::stat(drive_.hostPath("game/a.txt").c_str(), &st), 0);
    // Read-only has to reach the host file too: 0222 covers the write bits of owner, group and
    // others, and none may remain.
    EXPECT_EQ(st.st_mode & 0222, 0u);

    EXPECT_TRUE(FCFileUty::removeAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(FCFileUty::hasAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY));
    // One mode replaces the whole set of attributes and the other takes away just the bits passed.
    // Clearing the only bit set brings the file back to NORMAL.
    EXPECT_TRUE(FCFileUty::setAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY, FCFileUty::kSetExactly));
    EXPECT_TRUE(FCFileUty::setAttributes("a.txt", pf::FILE_ATTRIBUTE_READONLY, FCFileUty::kClearBits));
    EXPECT_EQ(FCFileUty::getAttributes("a.txt"), pf::FILE_ATTRIBUTE_NORMAL);

    // The cast is needed because a braced list in a range loop must deduce one element type, and a
    // bare nullptr has a type of its own.
    for (const char* missing : {"missing.txt", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(FCFileUty::setAttributes(missing, 0, FCFileUty::kSetExactly));
        EXPECT_FALSE(FCFileUty::addAttributes(missing, pf::FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(FCFileUty::removeAttributes(missing, pf::FILE_ATTRIBUTE_READONLY));
    }
}

TEST_F(FCFileUtyTest, OlderWithAndWithoutDosRounding) {
    // DOS times count in steps of two seconds. With rounding, 5:06:06.0 and 5:06:07.5 both become
    // second 6 and compare as equal, while 5:06:08 is the next step and so is newer than either.
    const pf::FILETIME even = fileTime(2026, 3, 4, 5, 6, 6, 0);
    const pf::FILETIME odd = fileTime(2026, 3, 4, 5, 6, 7, 500);
    const pf::FILETIME next = fileTime(2026, 3, 4, 5, 6, 8, 0);
    EXPECT_TRUE(FCFileUty::isOlder(even, odd, false));
    EXPECT_FALSE(FCFileUty::isOlder(even, odd, true));  // the same two-second step
    EXPECT_FALSE(FCFileUty::isOlder(odd, even, true));
    EXPECT_TRUE(FCFileUty::isOlder(odd, next, true));
    EXPECT_FALSE(FCFileUty::isOlder(next, odd, false));
    // A time the DOS form cannot hold makes the coarse comparison false.
    const pf::FILETIME early = fileTime(1975, 1, 1, 0, 0, 0, 0);
    // DOS dates begin in 1980, so 1975 can be ordered only by the exact comparison.
    EXPECT_TRUE(FCFileUty::isOlder(early, even, false));
    EXPECT_FALSE(FCFileUty::isOlder(early, even, true));
}

// Times -------------------------------------------------------------------------

TEST_F(FCFileUtyTest, TimesAreSetAsLocalTimes) {
    // In this POSIX notation the number is what must be added to local time to reach UTC, so
    // "JST-9" lies nine hours ahead of UTC and 9:30 local is stored as 0:30 UTC.
    ScopedTimeZone zone("JST-9");
    ASSERT_TRUE(FCFileUty::setLastWriteTime("a.txt", 2020, 1, 2, 9, 30, 0));
    struct stat st {};
    ASSERT_EQ(::stat(drive_.hostPath("game/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1577925000);  // 2020-01-02 00:30:00 UTC

    const pf::FILETIME access = fileTime(2021, 6, 1, 12, 0, 0, 0);
    // Here null means that a time is left alone, unlike setLastWriteTime below, where null stands
    // for the current time. Noon local becomes 3:00 UTC.
    ASSERT_TRUE(FCFileUty::setFileTimes("a.txt", nullptr, &access, nullptr));
    ASSERT_EQ(::stat(drive_.hostPath("game/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 1622516400);  // 2021-06-01 03:00:00 UTC
    EXPECT_EQ(st.st_mtim.tv_sec, 1577925000);  // untouched

    // Null is now; reading the file back gives the local time set.
    ASSERT_TRUE(FCFileUty::setLastWriteTime("a.txt", nullptr));
    ASSERT_EQ(::stat(drive_.hostPath("game/a.txt").c_str(), &st), 0);
    // The clock moves on between the call and this line, so a few seconds of difference are
    // allowed.
    EXPECT_NEAR(static_cast<double>(st.st_mtim.tv_sec), static_cast<double>(::time(nullptr)), 5.0);

    EXPECT_FALSE(FCFileUty::setLastWriteTime("missing.txt", &access));
    // 30 February is refused, not carried over into March.
    EXPECT_FALSE(FCFileUty::setLastWriteTime("a.txt", 2020, 2, 30, 0, 0, 0));
    EXPECT_FALSE(FCFileUty::setFileTimes(nullptr, &access, &access, &access));
}

TEST_F(FCFileUtyTest, NewerThanReference) {
    // With local time equal to UTC, the expected values do not depend on any conversion between
    // the two.
    ScopedTimeZone zone("UTC0");
    ASSERT_TRUE(FCFileUty::setLastWriteTime("a.txt", 2020, 1, 2, 9, 30, 0));
    const pf::FILETIME before = fileTime(2020, 1, 2, 9, 29, 59, 0);
    const pf::FILETIME after = fileTime(2020, 1, 2, 9, 30, 1, 0);
    pf::FILETIME out{};
    // The file is one second older than the reference, so the answer is false and the output keeps
    // the zero it started with.
    EXPECT_FALSE(FCFileUty::isNewer("a.txt", after, out));
    EXPECT_EQ(value(out), 0u);
    // Against a reference one second earlier the file is newer, and the output receives the file's
    // own write time, not the reference.
    EXPECT_TRUE(FCFileUty::isNewer("a.txt", before, out));
    EXPECT_EQ(value(out), value(fileTime(2020, 1, 2, 9, 30, 0, 0)));
    EXPECT_FALSE(FCFileUty::isNewer("missing.txt", before, out));
}

// Folders -----------------------------------------------------------------------

TEST_F(FCFileUtyTest, FoldersAreMadeLevelByLevel) {
    // A folder that is already there counts as success, so callers need not check first.
    EXPECT_TRUE(FCFileUty::createFolder("T:\\game\\data"));  // exists
    EXPECT_TRUE(FCFileUty::createFolder("new\\deeper\\deepest"));
    EXPECT_TRUE(drive_.exists("game/new/deeper/deepest"));
    // Only the part before the last backslash is made, so "file.bin" itself must not appear. A
    // path that ends in a backslash, as below, is made in full.
    EXPECT_TRUE(FCFileUty::createFolderFor("T:\\out\\sub\\file.bin"));
    EXPECT_TRUE(drive_.exists("out/sub"));
    EXPECT_FALSE(drive_.exists("out/sub/file.bin"));
    EXPECT_TRUE(FCFileUty::createFolderFor("T:\\folder\\only\\"));
    EXPECT_TRUE(drive_.exists("folder/only"));
    // A file in the way stops the walk.
    EXPECT_FALSE(FCFileUty::createFolder("a.txt\\sub"));
    EXPECT_FALSE(FCFileUty::createFolder(nullptr));
    EXPECT_FALSE(FCFileUty::createFolderFor(nullptr));
}

// Unique names ------------------------------------------------------------------

TEST_F(FCFileUtyTest, UniqueNamesFromTheTime) {
    // A fixed time is passed in so that the names can be predicted to the last digit.
    const pf::SYSTEMTIME at = fields(2026, 3, 4, 5, 6, 7, 89);
    FCString name;
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    // The default name is a two-digit year, month and day, then the time down to milliseconds,
    // then a counter of eight digits: 26-03-04, 05:06:07 and 089 ms give 260304_050607089.
    EXPECT_STREQ(name.getText(), "260304_050607089_00000000");
    // With false as the second argument the name is only worked out; no file is made, so it is not
    // held for the caller.
    EXPECT_FALSE(drive_.exists("game/260304_050607089_00000000"));

    drive_.writeFile("game/260304_050607089_00000000", "");
    // The result overwrites the pattern in the same string, so the string must be set again before
    // each call.
    name = "";
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    EXPECT_STREQ(name.getText(), "260304_050607089_00000001");

    // Fields are told apart by case, %MM% being the month and %mm% the minute. %ms% has three
    // digits and stands directly before %YY%, hence "08926".
    name = "shot_%YYYY%-%MM%-%DD%_%hh%%mm%%ss%.%ms%%YY%.png";
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    EXPECT_STREQ(name.getText(), "shot_2026-03-04_050607.08926.png");

    name = "a.txt";  // exists, no "%id%"
    // Without a counter field a free name is returned unchanged, as "free.txt" is below. A taken
    // one gets a dot and the counter appended.
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    EXPECT_STREQ(name.getText(), "a.txt.00000000");
    name = "free.txt";
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    EXPECT_STREQ(name.getText(), "free.txt");
    // Every occurrence of the counter takes the same value.
    drive_.writeFile("game/d00000000/n00000000", "");
    // The file for counter 0 exists, so both places move on to 1 together. The folder d00000001 is
    // not there, which does not matter because nothing is created.
    name = "T:\\game\\d%id%\\n%id%";
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, false, at));
    EXPECT_STREQ(name.getText(), "T:\\game\\d00000001\\n00000001");
}

TEST_F(FCFileUtyTest, UniqueNamesAreReservedExclusively) {
    const pf::SYSTEMTIME at = fields(2026, 3, 4, 5, 6, 7, 89);
    FCString name("log_%id%.txt");
    ASSERT_TRUE(FCFileUty::makeUniqueName(name, true, at));
    EXPECT_STREQ(name.getText(), "log_00000000.txt");
    // Reserving leaves an empty file behind, which makes the name taken for the next call.
    EXPECT_EQ(drive_.readFile("game/log_00000000.txt"), "");
    EXPECT_TRUE(drive_.exists("game/log_00000000.txt"));

    // A dangling link looks free to the existence check; the exclusive
    // creation refuses to make a file through it and takes the next name.
    const std::string outside = drive_.hostPath("outside.txt");
    // The link's target does not exist. Counter 0 is held by the file reserved above and 1 by this
    // link, so the next call must end at 2, and outside.txt must still be absent.
    ASSERT_EQ(::symlink(outside.c_str(), drive_.hostPath("game/log_00000001.txt").c_str()), 0);
    // The assignment inside the argument resets the pattern and passes the same string on to
    // receive the result.
    ASSERT_TRUE(FCFileUty::makeUniqueName(name = "log_%id%.txt", true, at));
    EXPECT_STREQ(name.getText(), "log_00000002.txt");
    EXPECT_FALSE(drive_.exists("outside.txt"));

    // The same without a counter in the pattern.
    ASSERT_EQ(::symlink(outside.c_str(), drive_.hostPath("game/trap.txt").c_str()), 0);
    // The first attempt uses the plain name and is refused because of the link; only then is the
    // counter appended, starting at 0.
    ASSERT_TRUE(FCFileUty::makeUniqueName(name = "trap.txt", true, at));
    EXPECT_STREQ(name.getText(), "trap.txt.00000000");
    EXPECT_FALSE(drive_.exists("outside.txt"));

    // A folder that does not exist: nothing can be made.
    EXPECT_FALSE(FCFileUty::makeUniqueName(name = "nodir\\x_%id%", true, at));
}

// Pre-reading and prompts -----------------------------------------------------

TEST_F(FCFileUtyTest, PreCacheReadsQuietly) {
    // One full chunk and 100 bytes more, so the read cannot finish within a single chunk.
    drive_.writeFile("game/big.bin", std::string(FCFileUty::kPreCacheChunk + 100, 'x'));
    EXPECT_TRUE(FCFileUty::preCache("big.bin", 0));
    EXPECT_TRUE(FCFileUty::preCache("big.bin", 1));
    EXPECT_TRUE(FCFileUty::preCache("a.txt", 0));
    drive_.writeFile("game/empty.bin", "");
    // A file with nothing to read is still a success; only a file that cannot be opened, or a null
    // name, gives false.
    EXPECT_TRUE(FCFileUty::preCache("empty.bin", 0));
    EXPECT_FALSE(FCFileUty::preCache("missing.bin", 0));  // no box either
    EXPECT_FALSE(FCFileUty::preCache(nullptr, 0));
}

TEST_F(FCFileUtyTest, PromptsForWritingAndReading) {
    // Nothing is there to overwrite, so the answer is yes without a box, and no reply is scripted
    // for it.
    EXPECT_TRUE(FCFileUty::askOverwrite(FCPathName("new.txt")));
    // Scripts the reply to the next box together with its caption and the start of its text; the
    // full text is compared further down. Replying No must give false, and Yes, scripted next,
    // must give true.
    messageBoxScript().expect(pf::IDNO, "System Manager - inquire writting",
                              drive_.hostPath("game/a.txt") + "\xE3\x81\xAF\n\xE3\x81\x99\xE3\x81\xA7\xE3\x81\xAB");
    EXPECT_FALSE(FCFileUty::askOverwrite(FCPathName("a.txt")));
    messageBoxScript().expect(pf::IDYES);
    EXPECT_TRUE(FCFileUty::askOverwrite(FCPathName("a.txt")));
    // The boxes shown are kept in order, so index 0 is the one answered with No.
    EXPECT_EQ(messageBoxScript().shown()[0].style, pf::MB_YESNO | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    EXPECT_EQ(messageBoxScript().shown()[0].textUtf8,
              drive_.hostPath("game/a.txt") + "\xE3\x81\xAF\n\xE3\x81\x99\xE3\x81\xA7\xE3\x81\xAB\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\xE4\xB8\x8A\xE6\x9B\xB8\xE3\x81\x8D\xE3\x81\x97\xE3\x81\xA6\xE3\x82\x82\xE3\x82\x88\xE3\x82\x8D\xE3\x81\x97\xE3\x81\x84\xE3\x81\xA7\xE3\x81\x97\xE3\x82\x87\xE3\x81\x86\xE3\x81\x8B\xEF\xBC\x9F");

    EXPECT_TRUE(FCFileUty::checkReadable(FCPathName("a.txt")));
    // A missing file brings up a box that can only be acknowledged, and the result is false
    // whatever is pressed. The readable file above it shows none.
    messageBoxScript().expect(pf::IDOK, "System Manager - inquire reading");
    EXPECT_FALSE(FCFileUty::checkReadable(FCPathName("gone.txt")));
    // Looks at the latest box, since the two overwrite prompts come before it in the list.
    EXPECT_EQ(messageBoxScript().shown().back().textUtf8,
              drive_.hostPath("game/gone.txt") + "\xE3\x81\xAF\n\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF\xE5\x87\xA6\xE7\x90\x86\xE3\x82\x92\xE4\xB8\xAD\xE6\xAD\xA2\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82");
}

}  // namespace
