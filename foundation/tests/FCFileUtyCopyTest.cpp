// Copying, removing and measuring files and trees; the status of a path;
// moving; symbolic links to folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCContainerQueryCopy.h"
#include "foundation/FCFileUty.h"
#include "foundation/FoundationServices.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::folderTree;
using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

// The UTF-8 texts of the boxes (the boxes show them in code page 932).
constexpr char kCopyCaption[] = "FCFileUty - copy";
constexpr char kRemoveCaption[] = "FCFileUty - remove";

// Gives each test a small tree on a temporary drive, with the overwrite question switched off.
// Calls under test use T: paths, while the helpers reach the same files through host paths, so
// results are checked independently of the code that made them.
class FCFileUtyCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The query is shared by the whole program. Installing null returns the old one, which
        // TearDown puts back so that a query set inside a test does not reach the next.
        previousQuery_ = FoundationServices::installOverwriteQuery(nullptr);
        drive_.writeFile("src/a.txt", "alpha");
        drive_.writeFile("src/sub/b.txt", "bravo!");
        // The length is given because the data begins with a zero byte; built from the bare
        // literal, the string would be empty.
        drive_.writeFile("src/sub/deep/c.bin", std::string("\0\1\2\3", 4));
        // The dot file is there only to bring the folder into being. Copies leave such names out,
        // so on the other side this folder must appear empty.
        drive_.writeFile("src/empty/.keep", "");
        drive_.writeFile("outside/keep.txt", "outside");
    }
    void TearDown() override { FoundationServices::installOverwriteQuery(previousQuery_); }

    std::string host(const char* relative) const { return drive_.hostPath(relative); }

    // diff -r of two host folders, names beginning with a full stop left out.
    int diff(const char* a, const char* b) const {
        // With --no-dereference links are compared as links and not entered. The output is thrown
        // away, since only the exit status counts: 0 means that both trees agree.
        const std::string command =
            "diff -r --no-dereference -x '.*' '" + host(a) + "' '" + host(b) + "' > /dev/null 2>&1";
        return std::system(command.c_str());
    }

    // The target need not exist, which lets a test make a dangling link. An ASSERT leaves only
    // this helper, not the test that called it.
    void makeLink(const char* relative, const char* target) const {
        ASSERT_EQ(::symlink(host(target).c_str(), host(relative).c_str()), 0);
    }

    // Sets noon on 1 January of the year given, so tests can order files by age without waiting.
    // Writing a file renews its time, so this has to come after the write.
    void setTime(const char* path, int year) const {
        ASSERT_TRUE(FCFileUty::setLastWriteTime(path, year, 1, 1, 12, 0, 0));
    }

    TempDrive drive_{'T'};
    FoundationServices::OverwriteQuery previousQuery_ = nullptr;
};

// Records every call of the copy callback; stops at a chosen call.
struct CopyLog {
    std::vector<std::string> calls;
    int stopAt = -1;

    static int callback(int code, const char* destination, const char* source, int value, void* user) {
        auto* log = static_cast<CopyLog*>(user);
        log->calls.push_back(std::to_string(code) + " " + destination + " " + source + " " + std::to_string(value));
        // The call just recorded has index size - 1. With stopAt 2 the third call returns 0 and
        // asks the copy to stop; with -1 no index matches and every call returns 1.
        return static_cast<int>(log->calls.size()) - 1 == log->stopAt ? 0 : 1;
    }
};

// Copy ------------------------------------------------------------------------

TEST_F(FCFileUtyCopyTest, TreeCopyMatchesTheSourceAndSkipsDotNames) {
    // copy takes the flags by reference and may change them, so a variable is needed even for 0.
    pf::DWORD flags = 0;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\", flags), FCFileUty::kDone);
    EXPECT_EQ(diff("src", "dst"), 0);
    EXPECT_TRUE(drive_.exists("dst/empty"));
    EXPECT_FALSE(drive_.exists("dst/empty/.keep"));
    // A folder source needs a folder destination.
    EXPECT_EQ(FCFileUty::copy("T:\\other", "T:\\src\\", flags), FCFileUty::kStopped);
    EXPECT_FALSE(drive_.exists("other"));
    // A missing source and a null path give kFailed, while the unfit destination above gives
    // kStopped. Callers can thus tell an error from a copy that was broken off.
    EXPECT_EQ(FCFileUty::copy("T:\\x\\", "T:\\missing.txt", flags), FCFileUty::kFailed);
    EXPECT_EQ(FCFileUty::copy(nullptr, "T:\\src\\a.txt", flags), FCFileUty::kFailed);
}

TEST_F(FCFileUtyCopyTest, CallbackSeesEveryItemAndCanStop) {
    drive_.writeFile("one/f.txt", "f");
    pf::DWORD flags = 0;
    CopyLog log;
    EXPECT_EQ(FCFileUty::copy("T:\\two\\", "T:\\one\\", flags, CopyLog::callback, &log), FCFileUty::kDone);
    // Codes 3 and 4 form a bracket, once around the tree and once around the file inside it, and 5
    // comes after the file. The outer end repeats the outer start, and 0 means that nothing was
    // stopped.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"3 T:\\two\\ T:\\one\\ 0", "3 T:\\two\\ T:\\one\\f.txt 0",
                                                   "5 T:\\two\\f.txt T:\\one\\f.txt 0",
                                                   "4 T:\\two\\ T:\\one\\f.txt 0", "4 T:\\two\\ T:\\one\\ 0"}));

    // Returning 0 after a file stops the whole copy; the ends carry -1.
    CopyLog stopping;
    // Index 2 is the report that follows the first file, the 5 in the sequence above. The brackets
    // opened before it must still be closed, hence at least five calls, the last an end with -1.
    stopping.stopAt = 2;
    EXPECT_EQ(FCFileUty::copy("T:\\three\\", "T:\\src\\", flags, CopyLog::callback, &stopping),
              FCFileUty::kStopped);
    ASSERT_GE(stopping.calls.size(), 5u);
    EXPECT_EQ(stopping.calls.back(), "4 T:\\three\\ T:\\src\\ -1");
    EXPECT_FALSE(drive_.exists("three/sub"));

    CopyLog files;
    // copyFiles wraps the same work in one more pair, 1 at the start and 2 at the end. It takes
    // its flags by value and returns a truth value instead of a status.
    EXPECT_TRUE(FCFileUty::copyFiles("T:\\four\\", "T:\\one\\f.txt", 0, CopyLog::callback, &files));
    EXPECT_EQ(files.calls.front(), "1 T:\\four\\ T:\\one\\f.txt 0");
    EXPECT_EQ(files.calls.back(), "2 T:\\four\\ T:\\one\\f.txt 1");
    EXPECT_EQ(drive_.readFile("four/f.txt"), "f");
}

TEST_F(FCFileUtyCopyTest, ExistingTargetsFollowTheFlags) {
    // The combined rows show which flag wins: with a target from 2015, kCopyReplaceOlder keeps it
    // even beside kCopyAlwaysReplace, and kCopyNeverReplace also beats it. Without flags an
    // existing target is kept.
    const struct {
        pf::DWORD flags;
        int targetYear;  // the source is from 2010
        bool replaced;
    } cases[] = {
        {FCFileUty::kCopyReplaceOlder, 2005, true},
        {FCFileUty::kCopyReplaceOlder, 2015, false},
        {FCFileUty::kCopyReplaceOlder | FCFileUty::kCopyAlwaysReplace, 2015, false},
        {FCFileUty::kCopyNeverReplace, 2005, false},
        {FCFileUty::kCopyNeverReplace | FCFileUty::kCopyAlwaysReplace, 2005, false},
        {FCFileUty::kCopyAlwaysReplace, 2015, true},
        {0, 2005, false},
    };
    drive_.writeFile("new.txt", "new");
    setTime("T:\\new.txt", 2010);
    for (const auto& c : cases) {
        // Written anew in each round, because an earlier round may have replaced the text and
        // changed the time.
        drive_.writeFile("old.txt", "old");
        setTime("T:\\old.txt", c.targetYear);
        pf::DWORD flags = c.flags;
        // A target that is kept still counts as kDone. Only the content of the file tells whether
        // it was replaced.
        EXPECT_EQ(FCFileUty::copy("T:\\old.txt", "T:\\new.txt", flags), FCFileUty::kDone) << c.flags;
        EXPECT_EQ(drive_.readFile("old.txt"), c.replaced ? "new" : "old") << c.flags << " " << c.targetYear;
    }

    // A read-only target is forced when it is replaced.
    drive_.writeFile("ro.txt", "old");
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    pf::DWORD flags = FCFileUty::kCopyAlwaysReplace;
    EXPECT_EQ(FCFileUty::copy("T:\\ro.txt", "T:\\new.txt", flags), FCFileUty::kDone);
    EXPECT_EQ(drive_.readFile("ro.txt"), "new");
}

TEST_F(FCFileUtyCopyTest, AFailedCopyKeepsTheOldTarget) {
    drive_.writeFile("target.txt", "precious");
    drive_.writeFile("ro.txt", "kept");
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    // Held open without delete sharing, the target cannot be replaced.
    const pf::HANDLE held = pf::CreateFileA("T:\\target.txt", pf::GENERIC_READ, pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE,
                                           pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);
    pf::DWORD flags = FCFileUty::kCopyAlwaysReplace;
    // The open handle does not share deletion, so the replacement fails at the target, not at the
    // source. The old bytes must survive that, which rules out emptying the target before the new
    // data is ready.
    EXPECT_EQ(FCFileUty::copy("T:\\target.txt", "T:\\src\\a.txt", flags), FCFileUty::kFailed);
    pf::CloseHandle(held);
    EXPECT_EQ(drive_.readFile("target.txt"), "precious");
    // No entry named .copy may be left on the drive after the failure.
    EXPECT_EQ(folderTree(drive_.host()).count(".copy"), 0u);

    // A read-only target that could not be replaced stays read-only.
    const pf::HANDLE held2 = pf::CreateFileA("T:\\ro.txt", pf::GENERIC_READ, pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE,
                                            pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(held2, pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(FCFileUty::copy("T:\\ro.txt", "T:\\src\\a.txt", flags), FCFileUty::kFailed);
    pf::CloseHandle(held2);
    EXPECT_EQ(drive_.readFile("ro.txt"), "kept");
    // Forcing a replacement touches the read-only attribute, so on failure it has to be there
    // again, or the file would end up less protected than before.
    EXPECT_TRUE(FCFileUty::hasAttributes("T:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
}

TEST_F(FCFileUtyCopyTest, TheOverwriteQuestionDecidesOrStops) {
    drive_.writeFile("t.txt", "old");
    pf::DWORD flags = FCFileUty::kCopyAsk | FCFileUty::kCopyNeverReplace;
    // With no dialog installed the question is cancelled: the copy stops.
    CopyLog log;
    // kCopyAsk goes before kCopyNeverReplace: without the question the target would be kept and
    // the result would be kDone, not kStopped.
    EXPECT_EQ(FCFileUty::copy("T:\\t.txt", "T:\\src\\a.txt", flags, CopyLog::callback, &log), FCFileUty::kStopped);
    EXPECT_EQ(drive_.readFile("t.txt"), "old");
    EXPECT_EQ(log.calls.back(), "4 T:\\t.txt T:\\src\\a.txt -1");

    // Static, because the query is installed as a plain function: a lambda can convert to one only
    // if it captures nothing, and statics can be used without capture.
    static FCContainerQueryCopy seen;
    static int answer = 0;
    FoundationServices::installOverwriteQuery([](FCContainerQueryCopy& record, pf::HWND) {
        // The record is copied before its flags are changed, so seen.flags shows what the copy
        // passed in.
        seen = record;
        if (answer == pf::IDOK) record.flags = FCFileUty::kCopyAlwaysReplace;  // ticked "do not ask again"
        return answer;
    });
    answer = pf::IDOK;
    EXPECT_EQ(FCFileUty::copy("T:\\t.txt", "T:\\src\\a.txt", flags), FCFileUty::kDone);
    EXPECT_STREQ(seen.destination.getText(), "T:\\t.txt");
    EXPECT_STREQ(seen.source.getText(), "T:\\src\\a.txt");
    EXPECT_EQ(seen.flags, FCFileUty::kCopyAsk | FCFileUty::kCopyNeverReplace);
    // The flags set in the record come back through the reference argument. A caller that reuses
    // the variable therefore carries the player's choice into its next copy.
    EXPECT_EQ(flags, FCFileUty::kCopyAlwaysReplace);
    EXPECT_EQ(drive_.readFile("t.txt"), "alpha");

    // The answer holds for the rest of a tree: no more questions.
    drive_.writeFile("dst/a.txt", "x");
    drive_.writeFile("dst/sub/b.txt", "y");
    answer = 1008;
    // Set again because the previous copy wrote kCopyAlwaysReplace into the variable.
    flags = FCFileUty::kCopyAsk | FCFileUty::kCopyNeverReplace;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\", flags), FCFileUty::kDone);
    EXPECT_EQ(drive_.readFile("dst/a.txt"), "x");
    // Both existing files keep their text and the copy still finishes, so this answer, unlike a
    // cancelled question, only spares the targets. c.bin had no target and is copied as usual.
    EXPECT_EQ(drive_.readFile("dst/sub/b.txt"), "y");
    EXPECT_EQ(drive_.readFile("dst/sub/deep/c.bin").size(), 4u);
}

TEST_F(FCFileUtyCopyTest, AFileInUseIsAskedAboutAndCancelStops) {
    const pf::HANDLE held =
        pf::CreateFileA("T:\\src\\a.txt", pf::GENERIC_WRITE, 0, pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    // Share mode 0 keeps the source from being opened for the copy. The handle stays open across
    // both boxes, so Retry runs into the same state and asks again, and only Cancel ends it.
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);
    messageBoxScript().expect(pf::IDRETRY, kCopyCaption, drive_.hostPath("src/a.txt"));
    messageBoxScript().expect(pf::IDCANCEL, kCopyCaption, "他のアプリケーションによって開かれています");
    pf::DWORD flags = 0;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\a.txt", flags), FCFileUty::kStopped);
    pf::CloseHandle(held);
    EXPECT_FALSE(drive_.exists("dst/a.txt"));
    // The mask leaves only the button set, so the check does not depend on icon or modality bits.
    EXPECT_EQ(messageBoxScript().shown()[0].style & pf::MB_TYPEMASK, pf::MB_RETRYCANCEL);
}

TEST_F(FCFileUtyCopyTest, AFolderThatCannotBeMadeStopsWithABox) {
    // The parent of the new folder is a file, so no folder can be made there. The box comes under
    // another caption than the copy's own, and once it is answered the copy ends as stopped.
    messageBoxScript().expect(pf::IDOK, "FCString class", drive_.hostPath("src/a.txt/x/") + "が\n作成できません");
    pf::DWORD flags = 0;
    EXPECT_EQ(FCFileUty::copy("T:\\src\\a.txt\\x\\", "T:\\src\\sub\\b.txt", flags), FCFileUty::kStopped);
}

TEST_F(FCFileUtyCopyTest, LinksInATreeAreNotEnteredAndATreeIsNotCopiedIntoItself) {
    makeLink("src/linked", "outside");
    pf::DWORD flags = 0;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\", flags), FCFileUty::kDone);
    EXPECT_FALSE(drive_.exists("dst/linked"));
    // The destination lies inside the source, so the copy would meet its own output while walking
    // the tree. It is refused before the inner folder is made.
    EXPECT_EQ(FCFileUty::copy("T:\\src\\sub\\inner\\", "T:\\src\\", flags), FCFileUty::kStopped);
    EXPECT_FALSE(drive_.exists("src/sub/inner"));
}

// Removal ---------------------------------------------------------------------

struct RemoveLog {
    std::vector<std::pair<pf::DWORD, pf::DWORD>> errors;
    std::vector<int> answers;

    static int error(pf::DWORD kind, pf::DWORD code, const char*, int, void* user) {
        auto* log = static_cast<RemoveLog*>(user);
        log->errors.emplace_back(kind, code);
        // When the answers run out the removal is stopped, so a question the test did not foresee
        // shows up as a failed result and not as an endless loop.
        if (log->answers.empty()) return FCFileUty::kStopped;
        const int answer = log->answers.front();
        log->answers.erase(log->answers.begin());
        return answer;
    }
};

TEST_F(FCFileUtyCopyTest, RemovingATreeLeavesWhatItsLinksPointAt) {
    // Three kinds of link are laid into the tree: to a folder, to a file and to nothing. All must
    // go as links, leaving the folder outside untouched.
    makeLink("src/sub/linked", "outside");
    makeLink("src/file-link", "outside/keep.txt");
    makeLink("src/dangling", "nowhere");
    // Removal takes dot names too, unlike copying; otherwise src would not be empty and could not
    // go.
    drive_.writeFile("src/.hidden", "h");
    std::vector<int> progress;
    const auto onProgress = [](int code, const char*, int value, void* user) {
        // Packs code and value into one number: 10 is code 1 with value 0, and 21 is code 2 with
        // value 1. The whole tree yields just this pair of calls, not one for each item.
        static_cast<std::vector<int>*>(user)->push_back(code * 10 + value);
        return 1;
    };
    EXPECT_TRUE(FCFileUty::remove("T:\\src\\", false, onProgress, nullptr, &progress));
    EXPECT_EQ(progress, (std::vector<int>{10, 21}));
    EXPECT_FALSE(drive_.exists("src"));
    EXPECT_EQ(drive_.readFile("outside/keep.txt"), "outside");

    // A link named as the tree goes by itself.
    makeLink("alias", "outside");
    // The trailing backslash names a folder, yet only the link itself is deleted and nothing is
    // removed through it.
    EXPECT_TRUE(FCFileUty::remove("T:\\alias\\", false));
    EXPECT_FALSE(drive_.exists("alias"));
    EXPECT_EQ(drive_.readFile("outside/keep.txt"), "outside");
    bool force = false;
    EXPECT_EQ(FCFileUty::removeTree(nullptr, force), FCFileUty::kFailed);
}

TEST_F(FCFileUtyCopyTest, ReadOnlyFilesAreForcedOnRequest) {
    drive_.writeFile("ro.txt", "r");
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    // No: asked whether to stop; Yes stops and keeps the file.
    messageBoxScript().expect(pf::IDNO, kRemoveCaption, drive_.hostPath("ro.txt") + " は\n読み込み専用です。強制削除を試みますか？");
    // Saying No to forcing raises a second question, whether to stop altogether. The boxes are
    // scripted in the order in which they appear.
    messageBoxScript().expect(pf::IDYES, kRemoveCaption, "削除処理を中断しますか？");
    EXPECT_FALSE(FCFileUty::remove("T:\\ro.txt", false));
    EXPECT_TRUE(drive_.exists("ro.txt"));
    // Yes clears the attribute and deletes.
    messageBoxScript().expect(pf::IDYES, kRemoveCaption, "強制削除を試みますか？");
    // Yes to forcing needs just one box: the attribute is cleared and the file deleted without a
    // second question.
    EXPECT_TRUE(FCFileUty::remove("T:\\ro.txt", false));
    EXPECT_FALSE(drive_.exists("ro.txt"));

    // The callback sees the kinds; forcing once forces the rest.
    drive_.writeFile("t/x.txt", "x");
    drive_.writeFile("t/y.txt", "y");
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\t\\x.txt", pf::FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\t\\y.txt", pf::FILE_ATTRIBUTE_READONLY));
    RemoveLog log;
    // One answer for two read-only files. If the second file asked too, the list would be empty,
    // the answer would be kStopped and the result would not be kDone.
    log.answers = {FCFileUty::kAnswerForce};
    bool force = false;
    EXPECT_EQ(FCFileUty::removeTree("T:\\t\\", force, nullptr, RemoveLog::error, &log), FCFileUty::kDone);
    // Force is passed by reference and left true, so the choice could carry over to further calls.
    // The log holds a single error for the same reason.
    EXPECT_TRUE(force);
    EXPECT_EQ(log.errors, (std::vector<std::pair<pf::DWORD, pf::DWORD>>{{0x101, pf::ERROR_ACCESS_DENIED}}));
    EXPECT_FALSE(drive_.exists("t"));
}

TEST_F(FCFileUtyCopyTest, AFileInUseCanBeSkippedAndTheFolderThenStays) {
    const pf::HANDLE held =
        pf::CreateFileA("T:\\src\\sub\\b.txt", pf::GENERIC_READ, 0, pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    // The exclusive handle makes b.txt the one file that cannot be deleted; everything below
    // follows from it.
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);
    // Cancel on this box skips the file and does not end the removal. The folders are then handled
    // from the inside out: sub is not empty and No carries on, then src is not empty and Yes
    // stops.
    messageBoxScript().expect(pf::IDCANCEL, kRemoveCaption, "b.txt は\n他のアプリケーションで利用されているため削除できません。");
    messageBoxScript().expect(pf::IDNO, kRemoveCaption, drive_.hostPath("src/sub/") + " は\n空ではありません。処理を中断しますか？");
    messageBoxScript().expect(pf::IDYES, kRemoveCaption, drive_.hostPath("src/") + " は\n空ではありません。");
    EXPECT_FALSE(FCFileUty::remove("T:\\src\\", false));
    pf::CloseHandle(held);
    EXPECT_EQ(drive_.readFile("src/sub/b.txt"), "bravo!");
    // What could be removed is gone although the call returns false, so a failed removal may leave
    // a tree partly deleted.
    EXPECT_FALSE(drive_.exists("src/a.txt"));
    EXPECT_EQ(messageBoxScript().shown()[0].style & pf::MB_TYPEMASK, pf::MB_RETRYCANCEL);

    messageBoxScript().expect(pf::IDOK, kRemoveCaption, drive_.hostPath("gone.txt") + " が\n見つかりません。削除を中断します。error code: 2");
    // For a path that does not exist the box has only OK, and the result is false: a missing file
    // does not count as already removed.
    EXPECT_FALSE(FCFileUty::remove("T:\\gone.txt", false));
}

// Measure and status ----------------------------------------------------------

TEST_F(FCFileUtyCopyTest, MeasureAddsTheFilesOfATree) {
    // The file behind the link has 7 bytes. They must not appear in the sum, so the link is not
    // entered.
    makeLink("src/linked", "outside");
    std::vector<std::string> calls;
    const auto onMeasure = [](int code, const char* path, std::uint64_t bytes, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(code) + " " + path + " " +
                                                                std::to_string(bytes));
    };
    // The sum is 5 + 6 + 4 = 15 for alpha, bravo! and c.bin; .keep is empty and adds nothing.
    // Codes 1 and 2 bracket the whole, 3 and 4 each file, and the last call carries the total.
    EXPECT_EQ(FCFileUty::measure("T:\\src\\", onMeasure, &calls), 5u + 6u + 4u);
    EXPECT_EQ(calls.front(), "1 T:\\src\\ 0");
    EXPECT_EQ(calls[1], "3 T:\\src\\a.txt 0");
    EXPECT_EQ(calls[2], "4 T:\\src\\a.txt 5");
    EXPECT_EQ(calls.back(), "2 T:\\src\\ 15");
    EXPECT_EQ(FCFileUty::measure("T:\\src\\sub\\b.txt"), 6u);
    // A missing path also measures 0, so the result alone does not tell it from an empty file.
    EXPECT_EQ(FCFileUty::measure("T:\\none.txt"), 0u);
}

TEST_F(FCFileUtyCopyTest, StatusTellsHowAFileIsHeld) {
    drive_.writeFile("ro.txt", "r");
    ASSERT_TRUE(FCFileUty::addAttributes("T:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    // Zero means that nothing lies at the path. For what exists the top bit is set and the low
    // bits hold the attributes: 0x10 for a folder, 0x80 for a normal file, 0x01 for read-only.
    EXPECT_EQ(FCFileUty::getStatus("T:\\none.txt"), 0u);
    EXPECT_EQ(FCFileUty::getStatus("T:\\src"), 0x80000010u);
    EXPECT_EQ(FCFileUty::getStatus("T:\\src\\a.txt"), 0x80000080u);
    EXPECT_EQ(FCFileUty::getStatus("T:\\ro.txt"), 0x80000001u);
    // With the top bit set the value is negative as a signed number, so callers may test for
    // existence by the sign.
    EXPECT_LT(static_cast<pf::LONG>(FCFileUty::getStatus("T:\\ro.txt")), 0);

    const pf::HANDLE reader = pf::CreateFileA("T:\\src\\a.txt", pf::GENERIC_READ, pf::FILE_SHARE_READ,
                                             pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    // A reader that shares reading adds 0x04000000, and the exclusive writer below adds 0x08000000
    // instead. The attribute part stays 0x80 in both cases.
    EXPECT_EQ(FCFileUty::getStatus("T:\\src\\a.txt"), 0x84000080u);
    pf::CloseHandle(reader);
    const pf::HANDLE writer =
        pf::CreateFileA("T:\\src\\a.txt", pf::GENERIC_WRITE, 0, pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FCFileUty::getStatus("T:\\src\\a.txt"), 0x88000080u);
    pf::CloseHandle(writer);
    // Back to the idle value once the writer is closed: the status is found afresh at each call
    // and nothing is remembered.
    EXPECT_EQ(FCFileUty::getStatus("T:\\src\\a.txt"), 0x80000080u);
}

// Move and links --------------------------------------------------------------

TEST_F(FCFileUtyCopyTest, MoveComparesPathsAsTheDiskDoes) {
    // One file under two spellings: nothing to move.
    EXPECT_TRUE(FCFileUty::move("T:\\src\\a.txt", "T:\\SRC\\A.TXT", true));
    EXPECT_EQ(drive_.readFile("src/a.txt"), "alpha");
    // Two files whose names differ in case only are two files.
    drive_.writeFile("case/A.txt", "upper");
    drive_.writeFile("case/a.txt", "lower");
    // With false an existing target blocks the move. The refusal also shows that the two names are
    // taken as different files; as one file the call would have succeeded like the one above.
    EXPECT_FALSE(FCFileUty::move("T:\\case\\A.txt", "T:\\case\\a.txt", false));
    EXPECT_TRUE(FCFileUty::move("T:\\case\\A.txt", "T:\\case\\a.txt", true));
    // A single name is left: the move replaced a.txt and took A.txt away, and the surviving file
    // holds the text of the one moved.
    EXPECT_EQ(folderTree(drive_.hostPath("case")), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(drive_.readFile("case/a.txt"), "upper");
    EXPECT_TRUE(FCFileUty::move("T:\\case\\a.txt", "T:\\moved.txt", false));
    EXPECT_EQ(drive_.readFile("moved.txt"), "upper");
}

TEST_F(FCFileUtyCopyTest, JunctionsAreLinksToFolders) {
    EXPECT_EQ(FCFileUty::createJunction("T:\\j1", "T:\\outside"), 0);
    EXPECT_EQ(drive_.readFile("j1/keep.txt"), "outside");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the folder behind it.
    ASSERT_EQ(::lstat(drive_.hostPath("j1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // An empty folder becomes the link; a full one refuses and stays.
    drive_.writeFile("e/x", "");
    // writeFile makes the parent folder, so deleting the file again is a short way to an empty
    // one.
    ASSERT_EQ(::unlink(drive_.hostPath("e/x").c_str()), 0);
    EXPECT_EQ(FCFileUty::createJunction("T:\\e\\", "T:\\outside"), 0);
    EXPECT_EQ(drive_.readFile("e/keep.txt"), "outside");
    // Failures come back as a negative LONG in HRESULT form, 0x80070000 with the system code in
    // the low 16 bits. The folder that was refused keeps its files.
    EXPECT_EQ(FCFileUty::createJunction("T:\\src", "T:\\outside"),
              static_cast<pf::LONG>(0x80070000u | pf::ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(drive_.readFile("src/a.txt"), "alpha");

    // A name past 511 bytes, or none, makes no link.
    // Components of 100 bytes, as long names as the disk takes.
    std::string fits = "T:";
    while (fits.size() + 101 < 507) fits += "\\" + std::string(100, 'n');
    // From 2 bytes the loop adds 101 four times and stops at 406, since 406 + 101 is not below
    // 507. The backslash and 100 letters here bring it to exactly 507.
    fits += "\\" + std::string(507 - fits.size() - 1, 'm');
    ASSERT_EQ(fits.size(), 507u);
    // One byte more than the longest target accepted: 508 is refused and no link is left, while
    // 507 works below.
    const std::string longTarget = fits + "x";
    EXPECT_EQ(FCFileUty::createJunction("T:\\j2", longTarget.c_str()),
              static_cast<pf::LONG>(0x80070000u | pf::ERROR_FILENAME_EXCED_RANGE));
    EXPECT_FALSE(drive_.exists("j2"));
    // No folder of that name exists, so making a link does not need its target to be there.
    EXPECT_EQ(FCFileUty::createJunction("T:\\j3", fits.c_str()), 0);
    EXPECT_EQ(FCFileUty::createJunction("T:\\j4", ""), static_cast<pf::LONG>(0x80070000u | pf::ERROR_INVALID_PARAMETER));
    // A place that cannot be made.
    EXPECT_EQ(FCFileUty::createJunction("T:\\src\\a.txt\\j", "T:\\outside"), 1);
    // Operation 2 makes a link and takes the place of the link first, then the folder it leads to,
    // the same order as createJunction.
    EXPECT_TRUE(FCFileUty::fileOperation(2, "T:\\j5", "T:\\outside", 0));
    EXPECT_EQ(drive_.readFile("j5/keep.txt"), "outside");
}

// Plain tree copy and comparison ----------------------------------------------

TEST_F(FCFileUtyCopyTest, PlainTreeCopiesByTheFlags) {
    // copyPath returns nothing, so success can only be read off the disk. Here it makes the
    // missing folder p1 itself, which copyTree does not do.
    FCFileUty::copyPath("T:\\p1", "T:\\src", 0);
    EXPECT_EQ(diff("src", "p1"), 0);

    // The plain copy makes no destination folder of its own.
    FCFileUty::copyTree("T:\\p2\\", "T:\\src\\", FCFileUty::kTreeSourceFolder | FCFileUty::kTreeTopLevel | FCFileUty::kTreeNoSubFolders);
    EXPECT_FALSE(drive_.exists("p2"));
    ASSERT_TRUE(FCFileUty::createFolder("T:\\p2"));
    ASSERT_TRUE(FCFileUty::createFolder("T:\\p3"));
    // Both calls use the same source and differ in one flag. Without kTreeNoSubFolders the folders
    // empty and sub appear beside a.txt; with it only the file is copied.
    FCFileUty::copyTree("T:\\p2\\", "T:\\src\\", FCFileUty::kTreeSourceFolder | FCFileUty::kTreeTopLevel);
    EXPECT_EQ(folderTree(drive_.hostPath("p2")), (std::set<std::string>{"a.txt", "empty/", "sub/"}));
    FCFileUty::copyTree("T:\\p3\\", "T:\\src\\",
                        FCFileUty::kTreeSourceFolder | FCFileUty::kTreeTopLevel | FCFileUty::kTreeNoSubFolders);
    EXPECT_EQ(folderTree(drive_.hostPath("p3")), (std::set<std::string>{"a.txt"}));

    drive_.writeFile("p4/a.txt", "mine");
    // kTreeKeepExisting protects a file already there. The next call, with no flags, overwrites it
    // without asking, unlike FCFileUty::copy, where flags of 0 keep the target.
    FCFileUty::copyPath("T:\\p4\\", "T:\\src\\a.txt", FCFileUty::kTreeKeepExisting);
    EXPECT_EQ(drive_.readFile("p4/a.txt"), "mine");
    FCFileUty::copyPath("T:\\p4\\", "T:\\src\\a.txt", 0);
    EXPECT_EQ(drive_.readFile("p4/a.txt"), "alpha");
    // The destination here is a file name, and both folders above it are missing; copyPath makes
    // them first.
    FCFileUty::copyPath("T:\\p5\\deeper\\b.txt", "T:\\src\\sub\\b.txt", 0);
    EXPECT_EQ(drive_.readFile("p5/deeper/b.txt"), "bravo!");
    // A folder onto a file does nothing.
    FCFileUty::copyPath("T:\\src\\a.txt", "T:\\src\\sub", 0);
    EXPECT_EQ(drive_.readFile("src/a.txt"), "alpha");
    // Operation 1 copies and takes the source first, the reverse of copyPath, copyTree and copy,
    // where the destination leads.
    EXPECT_TRUE(FCFileUty::fileOperation(1, "T:\\src\\sub", "T:\\p6", 0));
    EXPECT_EQ(diff("src/sub", "p6"), 0);
    // Operation 0 makes folders along the path. With a last argument of 0 the final name is a
    // folder as well; the call below passes 1 for a path that ends in a file name, and its parent
    // is made.
    EXPECT_TRUE(FCFileUty::fileOperation(0, "T:\\made\\deep", "", 0));
    EXPECT_TRUE(FCFileUty::isFolder("T:\\made\\deep"));
    EXPECT_TRUE(FCFileUty::fileOperation(0, "T:\\made2\\file.txt", "", 1));
    EXPECT_TRUE(FCFileUty::isFolder("T:\\made2"));
    // An operation number that is not known gives false.
    EXPECT_FALSE(FCFileUty::fileOperation(7, "T:\\x", "T:\\y", 0));
}

TEST_F(FCFileUtyCopyTest, CompareFilesTellsWhetherACopyIsDue) {
    drive_.writeFile("s.txt", "same bytes here, more than four");
    drive_.writeFile("d.txt", "same bytes here, more than four");
    drive_.writeFile("short.txt", "short");
    drive_.writeFile("e1.txt", "");
    drive_.writeFile("e2.txt", "");
    // Same length as s.txt and different only in the last byte, so a content comparison that ended
    // early would take the two for equal.
    drive_.writeFile("diff.txt", "same bytes here, more than fouR");
    setTime("T:\\s.txt", 2010);
    // The destinations are made older than s.txt, since only an older destination gets as far as
    // the content comparison in the table.
    for (const char* older : {"T:\\d.txt", "T:\\short.txt", "T:\\e2.txt", "T:\\diff.txt"}) setTime(older, 2005);
    setTime("T:\\e1.txt", 2010);
    // Positive results mean that a copy is due: 1 when there is no destination, 2 when it is
    // older. Negative ones mean that none is: -1 source missing, -2 source a folder, -3
    // destination a folder, -6 destination not older, -7 same contents, -9 both empty.
    const struct {
        const char* destination;
        const char* source;
        pf::DWORD flags;
        int result;
    } cases[] = {
        {"T:\\d.txt", "T:\\none.txt", 0, -1},
        {"T:\\d.txt", "T:\\src", 0, -2},
        {"T:\\none.txt", "T:\\s.txt", 0, 1},
        {nullptr, "T:\\s.txt", 0, 1},
        {"T:\\src", "T:\\s.txt", 0, -3},
        {"T:\\s.txt", "T:\\d.txt", 0, -6},
        {"T:\\d.txt", "T:\\s.txt", 0, 2},
        {"T:\\d.txt", "T:\\s.txt", FCFileUty::kCompareCoarseTimes, 2},
        {"T:\\d.txt", "T:\\s.txt", FCFileUty::kCompareContents, -7},
        {"T:\\diff.txt", "T:\\s.txt", FCFileUty::kCompareContents, 2},
        {"T:\\short.txt", "T:\\s.txt", FCFileUty::kCompareContents, 2},
        {"T:\\e2.txt", "T:\\e1.txt", FCFileUty::kCompareContents, -9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FCFileUty::compareFiles(c.destination, c.source, c.flags), c.result)
            << (c.destination ? c.destination : "null") << " " << c.source << " " << c.flags;
    }
    // Times within one DOS step are not older when compared coarsely.
    ASSERT_TRUE(FCFileUty::setLastWriteTime("T:\\d.txt", 2010, 1, 1, 12, 0, 0));
    ASSERT_TRUE(FCFileUty::setLastWriteTime("T:\\s.txt", 2010, 1, 1, 12, 0, 1));
    // The source is one second newer, so by exact time the copy is due. DOS times move in steps of
    // two seconds, so 12:00:00 and 12:00:01 count as equal in the coarse comparison and the result
    // turns to -6.
    EXPECT_EQ(FCFileUty::compareFiles("T:\\d.txt", "T:\\s.txt", 0), 2);
    EXPECT_EQ(FCFileUty::compareFiles("T:\\d.txt", "T:\\s.txt", FCFileUty::kCompareCoarseTimes), -6);
}

}  // namespace
