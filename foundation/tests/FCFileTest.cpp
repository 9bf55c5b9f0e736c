/*
 * Checks the file class against a temporary drive mapped to letter T, so paths go in with
 * backslashes and loose case while results are read back from the host disk. Failures come from
 * real conditions, such as a missing file or a read-only handle, or from injected faults. The
 * answer to a message box is scripted before the call that raises it, because the box is answered
 * inside that call. The tests then compare return codes, exceptions, box texts, file position and
 * bytes on disk. Shortcut handling hangs on a static resolver, which a derived fixture installs
 * and puts back.
 */
#include "foundation/FCFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCPathName.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedFileFailure;
using platform::testing::TempDrive;

// Retry cannot succeed without a change by the player: Return answers Cancel.
constexpr pf::UINT kRetryStyle = pf::MB_RETRYCANCEL | pf::MB_DEFBUTTON2 | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// Googletest builds a new fixture for every test, so each one starts with its own drive and the
// files of one test are not seen by the next.
class FCFileTest : public ::testing::Test {
protected:
    TempDrive drive_{'T'};

    // With no box shown this yields a default record, so a test that expected one fails on its
    // comparisons instead of calling back() on an empty list.
    platform::testing::ShownBox lastBox() const {
        const auto shown = messageBoxScript().shown();
        return shown.empty() ? platform::testing::ShownBox{} : shown.back();
    }

    // Reads the whole file whatever the current position: the buffer is sized from getSize, the
    // position goes back to the start, and the string is cut to the count really read. The
    // position is left after the bytes read, so a caller that goes on reading must seek first.
    static std::string readAll(FCFile& file) {
        std::string bytes(static_cast<std::size_t>(file.getSize()), '\0');
        file.seek(pf::FILE_BEGIN, 0);
        bytes.resize(file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())));
        return bytes;
    }
};

// Opening -------------------------------------------------------------------

TEST_F(FCFileTest, OpensMixedCasePathWithBackslashesOnCaseSensitiveDisk) {
    // Two files share the folder, so the lookup has to pick the right one by name and not merely
    // find the folder. No path opened below has the spelling used here, and getName still gives
    // the caller's spelling back.
    drive_.writeFile("Data/Sub/Scene.TXT", "scene one");
    drive_.writeFile("Data/Sub/other.txt", "other");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\DATA\\sub\\other.TXT"), 0u);
    EXPECT_EQ(readAll(file), "other");
    EXPECT_STREQ(file.getName().getText(), "T:\\DATA\\sub\\other.TXT");
    file.close();
    ASSERT_EQ(file.openRead("t:\\Data\\Sub\\Scene.TXT"), 0u);
    EXPECT_EQ(readAll(file), "scene one");
}

TEST_F(FCFileTest, RelativePathOpensAgainstCurrentFolder) {
    drive_.writeFile("game/res/a.bin", "abc");
    // The relative name in the test has no drive or root, so it can only be found through this
    // folder: RES\A.BIN becomes game/res/a.bin on the disk.
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\game"));
    FCFile file;
    ASSERT_EQ(file.openRead("RES\\A.BIN"), 0u);
    EXPECT_EQ(readAll(file), "abc");
    EXPECT_STREQ(file.getName().getText(), "RES\\A.BIN");  // the name as given
}

TEST_F(FCFileTest, MissingFileShowsBoxAndCancelThrowsWithPath) {
    // The third argument of open calls is left at its default here, which means the box appears.
    // Cancel turns the failure into an exception; the quiet form further down returns the code
    // instead.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    FCFile file;
    try {
        file.openRead("T:\\missing.dat");
        // FAIL leaves the test function at once, so the checks on the box are not run when the
        // exception is missing.
        FAIL() << "no exception";
    } catch (const CannotOpenException& e) {
        EXPECT_STREQ(e.getTitle(), "cannot open");
        EXPECT_STREQ(e.getMessage(), "T:\\missing.dat");
    }
    const auto box = lastBox();
    // The box names the file where it lies on the disk.
    EXPECT_EQ(box.textUtf8, drive_.hostPath("missing.dat") + "が\n見付かりません");
    EXPECT_EQ(box.captionUtf8, "FCFile - open");
    EXPECT_EQ(box.style, kRetryStyle);
    EXPECT_EQ(box.owner, nullptr);
    // The failed open leaves neither a handle nor a name behind. That is why the path has to
    // travel in the exception: after the throw it can no longer be asked of the file object.
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.getName().isEmpty());
}

TEST_F(FCFileTest, MissingFileQuietReturnsCodeWithoutBox) {
    FCFile file;
    // Passing true makes the open quiet. The two codes differ: only the file is missing in the
    // first case, while in the second the folders leading to it are missing too.
    EXPECT_EQ(file.openRead("T:\\missing.dat", true), pf::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(file.openRead("T:\\no\\such\\folder.dat", true), pf::ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(messageBoxScript().shown().empty());
    EXPECT_FALSE(file.isOpen());
}

TEST_F(FCFileTest, RetryAfterFileAppearsSucceeds) {
    const std::string host = drive_.hostPath("late.txt");
    int boxes = 0;
    // The handler stands in for the player: it creates the file while the box is up and then
    // answers Retry. One box and a result of 0 prove that the open was really tried again after
    // the answer.
    const auto previous = pf::setMessageBoxHandler([&](const pf::MessageBoxRecord&) {
        ++boxes;
        drive_.writeFile("late.txt", "here now");
        return pf::IDRETRY;
    });
    FCFile file;
    const pf::DWORD result = file.openRead("T:\\late.txt");
    // The handler captures locals of this test by reference, so it has to be taken out before they
    // go out of scope.
    pf::setMessageBoxHandler(previous);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(readAll(file), "here now");
}

// Pairs an error code with the text that follows the host path in the box. The path is not part of
// the text; the test puts it in front.
struct OpenCause {
    pf::DWORD code;
    const char* cause;  // UTF-8
};

// Each listed code has its own wording, except 53 and 67, which share one. Code 1117 stands for
// the codes without a text: the box then ends with the number itself.
TEST_F(FCFileTest, EveryOpenErrorHasItsTextAndCancelThrows) {
    const OpenCause cases[] = {
        {2, "が\n見付かりません"},
        {3, "で\n指定されたパスが見付かりません"},
        {5, "\nアクセスが拒否されました"},
        {21, "\nドライブの準備ができていません"},
        {31, "\nメディアはフォーマットされていないか、準備ができていません"},
        {32, "は\n他のアプリケーションによって開かれています"},
        {53, "ネットワークドライブにアクセスできません"},
        {67, "ネットワークドライブにアクセスできません"},
        {2118, "\nネットワークドライブにアクセス権がありません"},
        {1117, "\n未知のエラーです code:1117"},
    };
    // The file exists and can be opened, so the injected fault is the only cause of failure in the
    // loop.
    drive_.writeFile("there.bin", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Declared inside the loop body so that the fault ends with its round and cannot reach the
        // next code. The same holds for the FCFile, which starts closed each time.
        ScopedFileFailure failure(pf::FileCall::Open, 1, c.code);
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
        FCFile file;
        EXPECT_THROW(file.openRead("T:\\there.bin"), CannotOpenException);
        EXPECT_EQ(lastBox().textUtf8, drive_.hostPath("there.bin") + c.cause);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(FCFileTest, RetryAfterOpenFaultClearsOpensFile) {
    drive_.writeFile("busy.bin", "free again");
    // One failure only: the first open meets the sharing violation, Retry is answered, and the
    // second attempt reaches the real file.
    ScopedFileFailure failure(pf::FileCall::Open, 1, pf::ERROR_SHARING_VIOLATION);
    messageBoxScript().expect(pf::IDRETRY, "FCFile - open", "他のアプリケーションによって開かれています");
    FCFile file;
    EXPECT_EQ(file.openRead("T:\\busy.bin"), 0u);
    EXPECT_EQ(readAll(file), "free again");
}

// A second open on the same object needs no close in between. The first handle must be released by
// the open itself, or it would leak and keep a.txt in use.
TEST_F(FCFileTest, OpenClosesWhatWasOpen) {
    drive_.writeFile("a.txt", "A");
    drive_.writeFile("b.txt", "B");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\a.txt"), 0u);
    ASSERT_EQ(file.openRead("T:\\b.txt"), 0u);
    EXPECT_EQ(readAll(file), "B");
    // Nothing holds a.txt any more: an exclusive open of it succeeds.
    FCFile probe;
    // Share mode 0 tolerates no other handle on the file, so this open would fail with a sharing
    // violation if the first one were still held. It is quiet, so such a failure would come back
    // as a code and not as a box.
    EXPECT_EQ(probe.open("T:\\a.txt", pf::OPEN_EXISTING, pf::GENERIC_READ | pf::GENERIC_WRITE, 0,
                         pf::FILE_ATTRIBUTE_NORMAL, true),
              0u);
}

// An FCPathName carries the full path, so the name kept is T:\n.txt, although only n.txt was
// given. Opening with a plain string keeps the relative text as it is, as tested earlier.
TEST_F(FCFileTest, OpeningByPathNameNamesTheFullPath) {
    drive_.writeFile("n.txt", "n");
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\"));
    FCFile file;
    ASSERT_EQ(file.open(FCPathName("n.txt"), pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ,
                        pf::FILE_ATTRIBUTE_NORMAL),
              0u);
    EXPECT_STREQ(file.getName().getText(), "T:\\n.txt");
}

TEST_F(FCFileTest, ConstructorOpensAndDestructorCloses) {
    {
        // The inner block ends the object's life before the disk is examined, so the destructor
        // alone has to release the file; close is not called.
        FCFile file("T:\\made.bin", pf::CREATE_ALWAYS, pf::GENERIC_WRITE, 0);
        ASSERT_TRUE(file.isOpen());
        file.write("xyz", 3);
    }
    EXPECT_EQ(drive_.readFile("made.bin"), "xyz");
    FCFile again;
    EXPECT_EQ(again.openReadWrite("T:\\made.bin"), 0u);  // nothing still holds it
}

// Shortcuts -----------------------------------------------------------------

bool resolveToTarget(const char* path, FCString& target) {
    // Returning false leaves target unset and reports that the shortcut has no destination. Any
    // other path resolves to the one fixed target, whichever link was asked about.
    if (std::strstr(path, "broken")) return false;
    target = "T:\\target.txt";
    return true;
}

// Runs the base fixture with a shortcut resolver in place. The resolver is static and so shared by
// all FCFile objects, which makes restoring it part of the contract of this fixture.
class ShortcutTest : public FCFileTest {
protected:
    void SetUp() override {
        // The setter hands back the resolver it replaces; TearDown needs that value.
        previous_ = FCFile::setShortcutResolver(resolveToTarget);
        drive_.writeFile("target.txt", "target bytes");
        // Links and target hold different bytes, so what is read tells which of the files was
        // opened.
        drive_.writeFile("link.lnk", "link bytes");
        drive_.writeFile("LINK2.LNK", "link2 bytes");
        drive_.writeFile("broken.lnk", "broken bytes");
    }
    void TearDown() override { FCFile::setShortcutResolver(previous_); }

    FCFile::ShortcutResolver previous_ = nullptr;
};

// The extension is recognised as .lnk and as .LNK. The name reported afterwards is that of the
// target, not of the link.
TEST_F(ShortcutTest, ReadingFollowsShortcutInEitherCase) {
    for (const char* path : {"T:\\link.lnk", "T:\\LINK2.LNK"}) {
        SCOPED_TRACE(path);
        FCFile file;
        ASSERT_EQ(file.openRead(path), 0u);
        EXPECT_STREQ(file.getName().getText(), "T:\\target.txt");
        EXPECT_EQ(readAll(file), "target bytes");
    }
}

// A resolver that says no is not an error: the open goes on with the path as given and reads the
// link file's own bytes.
TEST_F(ShortcutTest, UnresolvableShortcutOpensTheFileItself) {
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\broken.lnk"), 0u);
    EXPECT_STREQ(file.getName().getText(), "T:\\broken.lnk");
    EXPECT_EQ(readAll(file), "broken bytes");
}

// Following a link while writing would change the target in place of the link, so these opens must
// stay on the path given.
TEST_F(ShortcutTest, WritingNeverFollowsShortcut) {
    {
        FCFile file;
        ASSERT_EQ(file.openAlways("T:\\link.lnk"), 0u);
        EXPECT_STREQ(file.getName().getText(), "T:\\link.lnk");
        file.write("new", 3);
    }
    {
        // Asks for read access only, yet CREATE_ALWAYS empties an existing file. Had the link been
        // followed here, target.txt would be empty in the last check.
        FCFile file("T:\\link.lnk", pf::CREATE_ALWAYS, pf::GENERIC_READ, 0);
        EXPECT_STREQ(file.getName().getText(), "T:\\link.lnk");
    }
    EXPECT_EQ(drive_.readFile("target.txt"), "target bytes");
}

// Reading and writing -------------------------------------------------------

TEST_F(FCFileTest, ReadAtEndReturnsZeroWithoutBox) {
    drive_.writeFile("short.bin", "ab");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\short.bin"), 0u);
    char buffer[8];
    // Two bytes lie in the file and eight are wanted: the short count 2 is a normal result, and so
    // is the 0 that marks the end of the file.
    EXPECT_EQ(file.read(buffer, 8), 2u);
    EXPECT_EQ(file.read(buffer, 8), 0u);
    EXPECT_TRUE(messageBoxScript().shown().empty());
}

// Reading and writing word some codes differently, so each code carries two texts. A null stands
// for the text used for codes without wording of their own, which the test builds from the number.
struct TransferCause {
    pf::DWORD code;
    const char* readCause;   // UTF-8; null: the unknown-code text
    const char* writeCause;  // UTF-8; null: the unknown-code text
};

TEST_F(FCFileTest, EveryReadAndWriteErrorHasItsTextAndCancelThrows) {
    const TransferCause cases[] = {
        {5, "への\nアクセスは拒否されました。", "は\n読み込み専用で開かれています"},
        {21, "\nドライブの準備ができていません", "\nドライブの準備ができていません"},
        {31, "\nメディアはフォーマットされていないか、準備ができていません",
         "\nメディアはフォーマットされていないか、準備ができていません"},
        {32, "は\n他のアプリケーションから利用されています", "は\n他のアプリケーションから利用されています"},
        {33, "は\n他のプロセスがファイルをロックしています", "は\n他のプロセスがファイルをロックしています"},
        {112, nullptr, nullptr},
    };
    drive_.writeFile("data.bin", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openReadWrite("T:\\data.bin"), 0u);
    // The read box for a code without its own text also prints the handle as a decimal number, so
    // it is taken here while the file is open. The write box prints the code alone.
    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(file.getHandle()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        char buffer[4];
        {
            // Read and write have separate blocks so that the read fault is gone before the write
            // fault is set up. The FCFile outlives both: it must stay open and usable after every
            // thrown exception.
            ScopedFileFailure failure(pf::FileCall::Read, 1, c.code);
            messageBoxScript().expect(pf::IDCANCEL, "FCFile - read");
            try {
                file.read(buffer, 4);
                ADD_FAILURE() << "no exception";
            } catch (const CannotReadException& e) {
                EXPECT_STREQ(e.getTitle(), "cannot read");
                EXPECT_STREQ(e.getMessage(), "T:\\data.bin");
            }
            const std::string cause = c.readCause ? c.readCause
                                                  : "読み込みできません\nError code : " + std::to_string(c.code) +
                                                        "\nFile handle : " + handle;
            EXPECT_EQ(lastBox().textUtf8, drive_.hostPath("data.bin") + cause);
            EXPECT_EQ(lastBox().style, kRetryStyle);
        }
        {
            ScopedFileFailure failure(pf::FileCall::Write, 1, c.code);
            messageBoxScript().expect(pf::IDCANCEL, "FCFile - write");
            try {
                file.write("abcd", 4);
                ADD_FAILURE() << "no exception";
            } catch (const CannotWriteException& e) {
                EXPECT_STREQ(e.getTitle(), "cannot write");
                EXPECT_STREQ(e.getMessage(), "T:\\data.bin");
            }
            const std::string cause =
                c.writeCause ? c.writeCause : "書き込みできません\nError code : " + std::to_string(c.code);
            EXPECT_EQ(lastBox().textUtf8, drive_.hostPath("data.bin") + cause);
        }
    }
    // After six failed reads and six failed writes the position is still at the start and the
    // bytes are the original ones.
    EXPECT_EQ(file.getPosition(), 0u);  // nothing moved
    EXPECT_EQ(drive_.readFile("data.bin"), "0123456789");
}

// Retry repeats the same transfer with nothing lost. The read takes bytes 0 to 3, the write then
// continues at the shared position 4 and replaces 4567, giving 0123WXYZ89.
TEST_F(FCFileTest, RetryAfterTransferFaultClearsCarriesOn) {
    drive_.writeFile("data.bin", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openReadWrite("T:\\data.bin"), 0u);
    char buffer[5] = {};
    {
        ScopedFileFailure failure(pf::FileCall::Read, 1, pf::ERROR_LOCK_VIOLATION);
        messageBoxScript().expect(pf::IDRETRY, "FCFile - read");
        EXPECT_EQ(file.read(buffer, 4), 4u);
    }
    EXPECT_STREQ(buffer, "0123");
    {
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_NOT_READY);
        messageBoxScript().expect(pf::IDRETRY, "FCFile - write");
        EXPECT_EQ(file.write("WXYZ", 4), 4u);
    }
    EXPECT_EQ(drive_.readFile("data.bin"), "0123WXYZ89");
}

TEST_F(FCFileTest, WritingToFileOpenedForReadingNamesReadOnly) {
    drive_.writeFile("ro.bin", "keep");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\ro.bin"), 0u);
    // No fault is injected here. The handle lacks write access, and the refusal leads to the same
    // text that code 5 gives in the table above.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - write", "読み込み専用で開かれています");
    EXPECT_THROW(file.write("x", 1), CannotWriteException);
    EXPECT_EQ(drive_.readFile("ro.bin"), "keep");
}

// A failed flush is milder than a failed transfer: the box offers only OK and no exception
// follows, so the caller simply goes on. Code 5, access denied, arises because the handle was
// opened for reading.
TEST_F(FCFileTest, FlushFailureShowsOkBoxAndCarriesOn) {
    drive_.writeFile("ro.bin", "keep");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\ro.bin"), 0u);
    messageBoxScript().expect(pf::IDOK, "FCFile - flush");
    file.flush();
    const auto box = lastBox();
    EXPECT_EQ(box.textUtf8, drive_.hostPath("ro.bin") + "\nをフラッシュ出来ませんでした\nError code : 5");
    EXPECT_EQ(box.style, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);

    FCFile writable;
    ASSERT_EQ(writable.openAlways("T:\\w.bin"), 0u);
    writable.write("w", 1);
    writable.flush();  // no box
}

// Positioning and size ------------------------------------------------------

TEST_F(FCFileTest, SeekSkipAndPosition) {
    drive_.writeFile("s.bin", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\s.bin"), 0u);
    // Each result is the new absolute position: 10 - 3 = 7, then 7 - 2 = 5. Going back 6 from 5
    // would land before the start, so it is refused and the position stays at 5.
    EXPECT_EQ(file.seek(pf::FILE_END, -3), 7u);
    EXPECT_EQ(file.skip(-2), 5u);
    EXPECT_EQ(file.getPosition(), 5u);
    EXPECT_EQ(file.seek(pf::FILE_CURRENT, -6), pf::INVALID_SET_FILE_POINTER);
    EXPECT_EQ(file.getPosition(), 5u);
    // Starts at 99 so that the 0 checked below must have been written by getSize.
    pf::DWORD high = 99;
    EXPECT_EQ(file.getSize(&high), 10u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(file.getSize64(), 10);
}

// Changing the size keeps the position where it still fits. From 8 with size 4 it becomes 4; from
// 1 with size 6 it stays 1. setEndOfFile cuts at the position instead, so at 3 only 012 remains.
TEST_F(FCFileTest, SetSizeKeepsSmallerOfPositionAndSize) {
    drive_.writeFile("z.bin", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openReadWrite("T:\\z.bin"), 0u);
    file.seek(pf::FILE_BEGIN, 8);
    EXPECT_TRUE(file.setSize(4));
    EXPECT_EQ(file.getPosition(), 4u);
    EXPECT_EQ(file.getSize(), 4u);
    file.seek(pf::FILE_BEGIN, 1);
    EXPECT_TRUE(file.setSize(6));
    EXPECT_EQ(file.getPosition(), 1u);
    EXPECT_EQ(file.getSize(), 6u);
    file.seek(pf::FILE_BEGIN, 3);
    EXPECT_TRUE(file.setEndOfFile());
    EXPECT_EQ(drive_.readFile("z.bin"), "012");
}

TEST_F(FCFileTest, SetSizeOnReadOnlyFileFailsAndKeepsPosition) {
    drive_.writeFile("r.bin", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\r.bin"), 0u);
    file.seek(pf::FILE_BEGIN, 7);
    // A refused size change must also undo any move of the position made on the way, so 7 is
    // expected again.
    EXPECT_FALSE(file.setSize(2));
    EXPECT_EQ(file.getPosition(), 7u);
    EXPECT_EQ(drive_.readFile("r.bin"), "0123456789");
}

// Copying -------------------------------------------------------------------

TEST_F(FCFileTest, CopyToCopiesRemainderWhenCountIsLarger) {
    drive_.writeFile("src.bin", "abcdefghij");
    FCFile source;
    FCFile target;
    ASSERT_EQ(source.openRead("T:\\src.bin"), 0u);
    ASSERT_EQ(target.openAlways("T:\\dst.bin"), 0u);
    source.seek(pf::FILE_BEGIN, 3);
    // Copying starts at the source's current position: 10 bytes less the 3 skipped leaves 7, and
    // asking for 100 is not an error. The return value is the count really copied.
    EXPECT_EQ(source.copyTo(target, 100, 4), 7u);
    target.close();
    EXPECT_EQ(drive_.readFile("dst.bin"), "defghij");
}

TEST_F(FCFileTest, CopyToStopsSourceRightAfterCopiedBytes) {
    drive_.writeFile("src.bin", "abcdefghijklmnop");
    FCFile source;
    FCFile target;
    ASSERT_EQ(source.openRead("T:\\src.bin"), 0u);
    ASSERT_EQ(target.openAlways("T:\\dst.bin"), 0u);
    // Ten is not a multiple of the last argument, 4, yet the source must stop exactly at 10 and
    // not run past it. A second call with a count of 0 copies nothing.
    EXPECT_EQ(source.copyTo(target, 10, 4), 10u);
    EXPECT_EQ(source.getPosition(), 10u);
    EXPECT_EQ(source.copyTo(target, 0, 4), 0u);
    target.close();
    EXPECT_EQ(drive_.readFile("dst.bin"), "abcdefghij");
}

// Times ---------------------------------------------------------------------

TEST_F(FCFileTest, GetTimeKeepsLocalOrUniversalLastWrite) {
    drive_.writeFile("t.bin", "t");
    FCFile file;
    ASSERT_EQ(file.openReadWrite("T:\\t.bin"), 0u);
    pf::SYSTEMTIME fields;
    fields.wYear = 2024;
    fields.wMonth = 2;
    fields.wDay = 29;
    fields.wHour = 23;
    fields.wMinute = 58;
    fields.wSecond = 7;
    fields.wMilliseconds = 250;
    pf::FILETIME written;
    ASSERT_TRUE(pf::SystemTimeToFileTime(&fields, &written));
    // Null for creation and access time leaves those two alone. The weekday was never filled in
    // above, so the 4 expected from getDayOfWeek has to be worked out from the date, a leap day.
    ASSERT_TRUE(pf::SetFileTime(file.getHandle(), nullptr, nullptr, &written));

    // getTime returns the last-write time and also keeps it in the object; getYear, getMonth and
    // the others answer from what was kept. With true it is universal time.
    const pf::FILETIME utc = file.getTime(0, true);
    EXPECT_EQ(utc.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(utc.dwHighDateTime, written.dwHighDateTime);
    EXPECT_EQ(file.getYear(), 2024);
    EXPECT_EQ(file.getMonth(), 2);
    EXPECT_EQ(file.getDayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(file.getDay(), 29);
    EXPECT_EQ(file.getHour(), 23);
    EXPECT_EQ(file.getMinute(), 58);
    EXPECT_EQ(file.getSecond(), 7);
    EXPECT_EQ(file.getMilliseconds(), 250);

    pf::FILETIME local;
    ASSERT_TRUE(pf::FileTimeToLocalFileTime(&written, &local));
    // The same getters now give local fields, because this call replaced what the earlier one
    // kept. Call getTime before the getters, with the choice of clock wanted.
    const pf::FILETIME kept = file.getTime(0, false);
    EXPECT_EQ(kept.dwLowDateTime, local.dwLowDateTime);
    EXPECT_EQ(kept.dwHighDateTime, local.dwHighDateTime);
    pf::SYSTEMTIME localFields;
    ASSERT_TRUE(pf::FileTimeToSystemTime(&local, &localFields));
    EXPECT_EQ(file.getHour(), localFields.wHour);
    EXPECT_EQ(file.getDay(), localFields.wDay);
}

TEST_F(FCFileTest, GetTimeOfClosedFileIsZero) {
    FCFile file;
    const pf::FILETIME t = file.getTime(0, true);
    EXPECT_EQ(t.dwLowDateTime, 0u);
    EXPECT_EQ(t.dwHighDateTime, 0u);
    // A zero FILETIME is the start of its count, 1 January 1601, so the getters show that year and
    // not 0.
    EXPECT_EQ(file.getYear(), 1601);
}

// Memory files --------------------------------------------------------------

TEST_F(FCFileTest, MemoryFileReadsWritesAndGrows) {
    FCFile file;
    // With a null buffer the file brings its own memory, and the 64 given is no limit: 5000 bytes
    // fit afterwards. openMemory reports success as int 0 and refusal as -1, not as an error code.
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    EXPECT_TRUE(file.isOpen());
    // A memory file has no system handle, so only isOpen tells whether it is open; comparing the
    // handle would call it closed.
    EXPECT_EQ(file.getHandle(), pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(file.getSize(), 0u);
    const std::string bytes(5000, 'q');
    EXPECT_EQ(file.write(bytes.data(), 5000), 5000u);
    EXPECT_EQ(file.getSize64(), 5000);
    EXPECT_EQ(file.seek(pf::FILE_BEGIN, 4998), 4998u);
    char tail[8] = {};
    EXPECT_EQ(file.read(tail, 8), 2u);
    EXPECT_STREQ(tail, "qq");
    EXPECT_TRUE(file.setSize(10));
    EXPECT_EQ(file.getSize(), 10u);
    EXPECT_EQ(file.getPosition(), 10u);
    file.flush();
    file.close();
    EXPECT_FALSE(file.isOpen());
}

TEST_F(FCFileTest, MemoryFileOverCallersBufferNeverOutgrowsIt) {
    // The slot holds a 48-byte header and 8 bytes of data. The filler is no image, so the open
    // lays down a new one. A write that would pass the caller's buffer returns 0 without an
    // exception, and the bytes written before it stay.
    std::vector<unsigned char> slot(48 + 8, 0xCC);
    FCFile file;
    ASSERT_EQ(file.openMemory(static_cast<int>(slot.size()), slot.data()), 0);
    EXPECT_EQ(file.write("12345678", 8), 8u);
    EXPECT_EQ(file.write("9", 1), 0u);  // would pass the end of the slot
    EXPECT_EQ(std::memcmp(slot.data(), "MFH", 4), 0);
    EXPECT_EQ(slot[8], 8);  // the size field
    EXPECT_EQ(std::memcmp(slot.data() + 48, "12345678", 8), 0);
    file.close();

    // The image left in the slot is taken up again as it is.
    FCFile again;
    ASSERT_EQ(again.openMemory(static_cast<int>(slot.size()), slot.data()), 0);
    EXPECT_EQ(again.getSize(), 8u);
    again.close();

    // An image claiming more room than the slot has is refused untouched.
    slot[12] = 0xFF;
    // Taken after byte 12 was raised to 255, so the comparison below shows that the refusing open
    // wrote nothing into the slot.
    const std::vector<unsigned char> before = slot;
    EXPECT_EQ(again.openMemory(static_cast<int>(slot.size()), slot.data()), -1);
    EXPECT_FALSE(again.isOpen());
    EXPECT_EQ(slot, before);
    EXPECT_EQ(again.openMemory(47, nullptr), -1);  // no room for the header
}

TEST_F(FCFileTest, MemoryFileTimeIsItsOwn) {
    FCFile file;
    ASSERT_EQ(file.openMemory(100, nullptr), 0);
    pf::FILETIME before;
    // Read after the open despite its name, so it is an upper bound: the file's time must not be
    // later than this.
    pf::GetSystemTimeAsFileTime(&before);
    const pf::FILETIME t = file.getTime(0, true);
    const auto value = [](const pf::FILETIME& f) {
        // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by
        // 32 is undefined.
        return (std::uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime;
    };
    EXPECT_GT(value(t), 0u);
    EXPECT_LE(value(t), value(before));
    pf::SYSTEMTIME now;
    pf::GetSystemTime(&now);
    EXPECT_EQ(file.getYear(), now.wYear);
}

TEST_F(FCFileTest, CopyBetweenMemoryAndDisk) {
    FCFile memory;
    // 48 bytes are just enough for the header, so the write below already has to grow the file.
    ASSERT_EQ(memory.openMemory(48, nullptr), 0);
    memory.write("payload", 7);
    // copyTo starts at the current position, which the write left at the end; without this seek
    // nothing would be copied.
    memory.seek(pf::FILE_BEGIN, 0);
    FCFile disk;
    ASSERT_EQ(disk.openAlways("T:\\out.bin"), 0u);
    EXPECT_EQ(memory.copyTo(disk, 100, 3), 7u);
    disk.close();
    EXPECT_EQ(drive_.readFile("out.bin"), "payload");
}

}  // namespace
