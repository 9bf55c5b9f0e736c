// Cursors of windows (by number, resource, file, with the arrow as the
// fallback) and the reader of dropped files.
#include "viewport/FCCursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FCResource.h"
#include "platform/windows/InputRouter.h"
#include "platform/system/Resources.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCDropFiles.h"
#include "viewport/FCWindow.h"

namespace {

using pf::testing::TempDrive;

// Casts an id to a pointer, as Win32's MAKEINTRESOURCE does. The result is a number in disguise
// and must not be read as text.
const char* number(std::uintptr_t id) {
    return reinterpret_cast<const char*>(id);
}

// A null module asks for a system cursor. The tests compare handles, so they rely on the same id
// giving the same handle each time.
pf::HCURSOR systemCursor(std::uintptr_t id) {
    return pf::LoadCursorA(nullptr, number(id));
}

class CursorFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Drive U: stands on a host folder, so a file written through hostPath can be loaded as
        // "U:\\red.cur". The first command makes the PNG and the second turns it into the cursor,
        // both with their output discarded; if either fails, the assertion stops the set-up.
        drive_ = new TempDrive('U');
        // ImageMagick writes the cursor file.
        ASSERT_EQ(std::system(("convert -size 32x32 xc:red " + drive_->hostPath("red.png") + " >/dev/null 2>&1 && convert " +
                               drive_->hostPath("red.png") + " " + drive_->hostPath("red.cur") + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    static void TearDownTestSuite() {
        delete drive_;
        // Cleared so that the pointer does not outlive the drive, which the whole suite shares.
        drive_ = nullptr;
    }
    static TempDrive* drive_;
};

TempDrive* CursorFile::drive_ = nullptr;

TEST(FCCursorLoad, NumbersNameSystemCursorsOrFallBackToTheArrow) {
    const pf::HCURSOR arrow = systemCursor(32512);
    ASSERT_NE(arrow, nullptr);
    struct Case {
        std::uintptr_t id;
        pf::HCURSOR expected;
    };
    const Case cases[] = {
        {0, arrow},
        {32512, arrow},
        {32514, systemCursor(32514)},
        {32516, systemCursor(32516)},
        {32646, systemCursor(32646)},
        {32648, systemCursor(32648)},
        {32650, systemCursor(32650)},
        {77, arrow},  // no resource of that number
    };
    for (const Case& c : cases) {
        FCCursor cursor;
        // Loads a cursor that no case expects, so a second load that did nothing would leave a
        // wrong handle and show up.
        cursor.load(number(32515));
        cursor.load(number(c.id));
        EXPECT_EQ(cursor.getHandle(), c.expected) << c.id;
        EXPECT_FALSE(cursor.isOwned()) << c.id;
    }
}

TEST_F(CursorFile, AFileCursorIsOwnedAndAMissingFileGivesTheArrow) {
    FCCursor cursor;
    cursor.load("U:\\red.cur");
    // A cursor read from a file belongs to the FCCursor, which has to release it; the arrow it
    // falls back to is a system cursor and is not owned.
    ASSERT_NE(cursor.getHandle(), nullptr);
    EXPECT_TRUE(cursor.isOwned());
    const pf::HCURSOR fromFile = cursor.getHandle();
    EXPECT_NE(fromFile, systemCursor(32512));

    cursor.load("U:\\missing.cur");
    EXPECT_EQ(cursor.getHandle(), systemCursor(32512));
    EXPECT_FALSE(cursor.isOwned());
    // The file cursor was released with the change.
    EXPECT_EQ(pf::SetCursor(fromFile), nullptr);

    cursor.load("U:\\red.cur");
    // The first release has a cursor to let go and answers non-zero; the second finds none and
    // answers 0, so releasing twice does no harm.
    EXPECT_NE(cursor.release(), 0);
    EXPECT_EQ(cursor.getHandle(), nullptr);
    EXPECT_EQ(cursor.release(), 0);
}

TEST_F(CursorFile, ANumberNamesACursorResourceOfTheEngineModule) {
    const std::string bytes = drive_->readFile("red.cur");
    // The bytes of the cursor file become resource 201 of the engine module, which is where load
    // looks for a number before it settles for the arrow. 202 is left unregistered to reach that
    // fallback.
    pf::addResource(FCResource::getModule(), pf::RT_CURSOR, 201, std::vector<pf::BYTE>(bytes.begin(), bytes.end()));
    FCCursor cursor;
    cursor.load(number(201));
    EXPECT_EQ(cursor.getHandle(), pf::LoadCursorA(FCResource::getModule(), number(201)));
    EXPECT_NE(cursor.getHandle(), systemCursor(32512));
    // LoadCursorA gives the same handle to this test and to the cursor, so the FCCursor must not
    // count it as its own.
    EXPECT_FALSE(cursor.isOwned());
    cursor.load(number(202));
    EXPECT_EQ(cursor.getHandle(), systemCursor(32512));
}

TEST_F(CursorFile, SetCursorKeepsTheLoadedNameAndSkipsTheSameName) {
    FCWindow window(nullptr, "cursor");
    EXPECT_EQ(window.getCursor().getHandle(), systemCursor(32512));
    EXPECT_TRUE(window.getCursorName().isEmpty());

    window.setCursor("U:\\red.cur");
    const pf::HCURSOR first = window.getCursor().getHandle();
    EXPECT_TRUE(window.getCursor().isOwned());
    EXPECT_STREQ(window.getCursorName().getText(), "U:\\red.cur");
    // The same name again: not read again.
    window.setCursor("U:\\red.cur");
    EXPECT_EQ(window.getCursor().getHandle(), first);

    window.setCursor("U:\\none.cur");
    EXPECT_EQ(window.getCursor().getHandle(), systemCursor(32512));
    // The name is kept although the file is missing and the arrow is shown, so the name alone does
    // not tell that a load worked.
    EXPECT_STREQ(window.getCursorName().getText(), "U:\\none.cur");

    window.setCursor(number(32514));
    // A number has no text to keep, so the name of the earlier file is cleared.
    EXPECT_TRUE(window.getCursorName().isEmpty());
    EXPECT_EQ(window.getCursor().getHandle(), systemCursor(32514));

    // Another window's cursor is shown, not owned.
    FCWindow other(nullptr, "other");
    other.setCursor("U:\\red.cur");
    // Both windows now hold one handle, and only the other one owns it; ownership on both sides
    // would release it twice.
    window.useCursor(other.getCursor());
    EXPECT_EQ(window.getCursor().getHandle(), other.getCursor().getHandle());
    EXPECT_FALSE(window.getCursor().isOwned());
}

TEST(FCDropFilesRead, NamesComeForwardsAndBackwards) {
    FCDropFiles idle;
    EXPECT_EQ(idle.next(), nullptr);
    EXPECT_EQ(idle.previous(), nullptr);

    FCDropFiles files;
    // The handler refers to files, which is declared first and therefore outlives the window. A
    // drop arrives as WM_DROPFILES with its handle in wParam, and other messages are answered with
    // nullopt.
    pf::testing::TestWindow window(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 100, 100}, nullptr,
                                   [&files](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                                       if (message != pf::WM_DROPFILES) return std::nullopt;
                                       EXPECT_EQ(files.set(reinterpret_cast<pf::HDROP>(wParam)), pf::TRUE);
                                       return 0;
                                   });
    // The window has to accept drops before one is routed, and the handler runs only when the
    // messages are pumped. Until then files holds no drop.
    pf::DragAcceptFiles(window.handle(), pf::TRUE);
    pf::routeDrop({"/tmp/a.txt", "/tmp/b.txt"}, {30, 40});
    pf::testing::pumpMessages();
    ASSERT_NE(files.getDrop(), nullptr);
    EXPECT_EQ(files.getFileCount(), 2);
    EXPECT_EQ(files.getPoint().x, 30);
    EXPECT_EQ(files.getPoint().y, 40);
    std::vector<std::string> seen;
    while (const char* name = files.next()) seen.emplace_back(name);
    // The host path /tmp/a.txt comes back as a Windows path on drive C:.
    EXPECT_EQ(seen, (std::vector<std::string>{"C:\\tmp\\a.txt", "C:\\tmp\\b.txt"}));
    EXPECT_EQ(files.next(), nullptr);
    // After the last name the reader stands behind the end, so the first step back gives b.txt
    // again and not a.txt. Stepping back past a.txt gives null.
    EXPECT_STREQ(files.previous(), "C:\\tmp\\b.txt");
    EXPECT_STREQ(files.previous(), "C:\\tmp\\a.txt");
    EXPECT_EQ(files.previous(), nullptr);

    // A new drop finishes the old one.
    const pf::HDROP old = files.getDrop();
    pf::routeDrop({"/tmp/c.txt"}, {1, 1});
    pf::testing::pumpMessages();
    EXPECT_NE(files.getDrop(), old);
    // The index 0xFFFFFFFF asks DragQueryFileA for the number of files; a finished handle answers
    // 0.
    EXPECT_EQ(pf::DragQueryFileA(old, 0xFFFFFFFF, nullptr, 0), 0u);
    EXPECT_EQ(files.getFileCount(), 1);
    files.release();
    EXPECT_EQ(files.next(), nullptr);
}

}  // namespace
