// The register-watch window: opened by its system command, it lists the
// table, adds by its add dialog, removes the selected row, saves and loads
// the watch file, and hands the table to the engine only while it is open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCLock.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/LaunchFixture.h"
#include "host/HostRequests.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/ListView.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::DialogScript;

// Each test gets its own manager with the engine held, and works the watch window by the messages
// its menu and buttons send.
class WatchWindowTest : public LaunchFixture {
protected:
    WatchWindowTest() : LaunchFixture("WatchWindowTest", "Watch window test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        // The engine is held before create(), so the tests themselves play its part through
        // engineRequest().
        UxGameHostWindow::holdEngine(true);
        manager_.selectLanguage("JP", "");
        manager_.setViewSize(800, 600);
        // The answer to dialog 911 is queued before create(), which would otherwise meet a dialog
        // that no script serves.
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager_.create(), 1);
    }

    void TearDown() override {
        // The file test's handler refers to that test's local variables, so it must not stay
        // installed once the test has returned.
        pf::setFileChooserHandler(nullptr);
        LaunchFixture::TearDown();
    }

    // Takes what is queued and returns when the queue is empty; it does not wait for new messages.
    static void pump() {
        pf::MSG msg{};
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&msg);
    }

    // The message is sent, not posted, so the command has been handled when the window is asked
    // for. The result is null if there is none.
    pf::HWND open() {
        pf::SendMessageA(manager_.getHwnd(), pf::WM_SYSCOMMAND, UxTolmaqWindow::kCmdRegisterWatch, 0);
        return manager_.getWatchWindow();
    }

    void press(int button) {
        // The high word of wParam is 0, as in a button's click notice. Messages posted by the
        // command are served before the caller looks at the result.
        pf::SendMessageA(manager_.getWatchWindow(), pf::WM_COMMAND, static_cast<pf::WPARAM>(button), 0);
        pump();
    }

    // The list's rows as "id value memo" lines.
    std::string rows() {
        const pf::HWND list = pf::GetDlgItem(manager_.getWatchWindow(), 1100);
        const int count = static_cast<int>(pf::SendMessageA(list, pf::LVM_GETITEMCOUNT, 0, 0));
        std::string text;
        for (int row = 0; row < count; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Cleared for each cell, so a cell without text adds nothing. A row with an empty
                // memo therefore ends in a space before the line break, as in "0 0 ".
                char cell[128] = {};
                pf::LVITEMA item{};
                item.iSubItem = column;
                item.pszText = cell;
                item.cchTextMax = sizeof cell;
                pf::SendMessageA(list, pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(row),
                                 reinterpret_cast<pf::LPARAM>(&item));
                text += cell;
                text += column < 2 ? " " : "\n";
            }
        }
        return text;
    }

    // The engine's request 12347 or 12348, sent from a worker thread while
    // this thread serves the host window.
    pf::LRESULT engineRequest(pf::WPARAM code) {
        const pf::HWND host = manager_.getHostWindow()->getHwnd();
        // A message sent from another thread waits until the window's own thread handles it. This
        // thread must therefore keep pumping; simply waiting for the answer would block both.
        auto answer = std::async(std::launch::async, [host, code] {
            return pf::SendMessageA(host, HostRequests::kHostRequest, code, 0);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            pump();
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "answered in time";
        return answer.get();
    }

    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
    UxTolmaqWindow manager_{nullptr, "", pf::SW_SHOWNORMAL, ""};
};

TEST_F(WatchWindowTest, TheEngineSeesTheTableOnlyWhileTheWindowIsOpen) {
    // The ranges overlap at 11. The later call does not replace the entry, so 11 still shows "hp"
    // below.
    manager_.addWatch(10, 12, "hp");
    manager_.addWatch(11, 11, "mp");
    EXPECT_EQ(engineRequest(HostRequests::kWatchTable), 0) << "closed";

    const pf::HWND window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(pf::IsWindowVisible(window), 0);
    EXPECT_EQ(rows(), "10 0 hp\n11 0 hp\n12 0 hp\n") << "11 kept its memo";
    EXPECT_EQ(open(), window) << "40005 again keeps the window";

    // The engine writes the values under the table's lock, then asks for a
    // redraw.
    auto* table = reinterpret_cast<WatchTable*>(engineRequest(HostRequests::kWatchTable));
    // The request hands out the manager's own table, not a copy, which is why writing to it takes
    // the lock.
    ASSERT_EQ(table, &manager_.getWatchTable());
    {
        // The block gives the lock back before the redraw is requested from the other thread.
        FCLock hold(table->lock);
        for (auto& [number, entry] : table->entries) entry.setId(number * 100);
    }
    EXPECT_EQ(engineRequest(HostRequests::kWatchRedraw), 0);
    EXPECT_EQ(rows(), "10 1000 hp\n11 1100 hp\n12 1200 hp\n");

    const std::string picture = drive_.hostPath("160.png");
    ASSERT_TRUE(platform::testing::writeWindowPng(window, picture));
    EXPECT_EQ(std::system(("pngcheck -q '" + picture + "' >/dev/null").c_str()), 0);

    // Close goes through WM_CLOSE: the window and its object go, the table
    // stays and a new window lists it again.
    press(pf::IDCANCEL);
    EXPECT_EQ(pf::IsWindow(window), 0);
    EXPECT_EQ(manager_.getWatchWindow(), nullptr);
    // The answer depends on the window, not on the table, which still holds its three entries.
    EXPECT_EQ(engineRequest(HostRequests::kWatchTable), 0);
    EXPECT_EQ(engineRequest(HostRequests::kWatchRedraw), 0) << "nothing to redraw";
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(rows(), "10 1000 hp\n11 1100 hp\n12 1200 hp\n");
}

TEST_F(WatchWindowTest, TheAddDialogAddsOneOrARangeAndTheSelectedRowGoes) {
    ASSERT_NE(open(), nullptr);
    // Starts as true, so the check below also fails if the scripted step never runs.
    bool lastEnabled = true;
    DialogScript::instance()
        .expect(UxTolmaqWindow::kWatchAddTemplate)
        .call([&](pf::HWND dialog) { lastEnabled = pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1092)) != 0; })
        .setText(1091, "1113")
        .setText(1093, "gold")
        .press(pf::IDOK);
    press(1004);
    EXPECT_FALSE(lastEnabled) << "the last number waits for the check box";
    EXPECT_EQ(rows(), "1113 0 gold\n") << "unchecked: the first number only";

    // 1113 is here the check box's id; in the script above the same number was a register typed
    // into 1091. With the box checked, -2 to 0 adds both ends and -1 between them, listed in
    // numeric order.
    DialogScript::instance()
        .expect(UxTolmaqWindow::kWatchAddTemplate)
        .setText(1091, "-2")
        .check(1113)
        .setText(1092, "0")
        .press(pf::IDOK);
    press(1004);
    EXPECT_EQ(rows(), "-2 0 \n-1 0 \n0 0 \n1113 0 gold\n") << "a range; the dialog's empty memo is a memo";

    DialogScript::instance().expect(UxTolmaqWindow::kWatchAddTemplate).setText(1091, "5").press(pf::IDCANCEL);
    press(1004);
    EXPECT_EQ(manager_.getWatchTable().entries.size(), 4u) << "cancelled";

    // Button 1005 removes the selected row; without a selection the table stays as it is.
    press(1005);
    EXPECT_EQ(manager_.getWatchTable().entries.size(), 4u) << "nothing selected";
    const pf::HWND list = pf::GetDlgItem(manager_.getWatchWindow(), 1100);
    pf::LVITEMA select{};
    // The mask names the state bits to change. Row 3, counted from 0, is the fourth one, 1113.
    select.stateMask = pf::LVIS_SELECTED;
    select.state = pf::LVIS_SELECTED;
    pf::SendMessageA(list, pf::LVM_SETITEMSTATE, 3, reinterpret_cast<pf::LPARAM>(&select));
    press(1005);
    EXPECT_EQ(rows(), "-2 0 \n-1 0 \n0 0 \n");

    press(1008);
    EXPECT_EQ(rows(), "");
}

TEST_F(WatchWindowTest, TheWatchFileSavesAndLoadsBack) {
    ASSERT_NE(open(), nullptr);
    std::vector<pf::FileChooserRequest> asked;
    // The handler reads this variable at each call, so the test changes the user's choice by
    // assigning it; an empty optional stands for a cancelled chooser.
    std::optional<std::string> answer = drive_.root() + "watch.txt";
    pf::setFileChooserHandler([&](const pf::FileChooserRequest& request) {
        asked.push_back(request);
        return answer;
    });
    manager_.addWatch(10, 12, "hp");
    // A null memo is saved as nothing after the comma.
    manager_.addWatch(1113, 1113, nullptr);
    press(1006);
    EXPECT_EQ(drive_.readFile("watch.txt"), "10,hp\n11,hp\n12,hp\n1113,\n");
    EXPECT_EQ(manager_.getWatchPath(), (drive_.root() + "watch.txt").c_str());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save) << "saving accepts a new name";
    EXPECT_EQ(asked[0].owner, manager_.getWatchWindow());
    EXPECT_EQ(asked[0].filter.find('|'), std::string::npos) << "the filter's parts are split";
    EXPECT_FALSE(asked[0].title.empty()) << "message 58";

    // Loaded back after a clear: the values start again.
    press(1008);
    press(1007);
    // An entry loaded without a memo starts at -1, one with a memo at 0. The dialog's empty memo
    // differs from this: its rows started at 0.
    EXPECT_EQ(rows(), "10 0 hp\n11 0 hp\n12 0 hp\n1113 -1 \n");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[1].save);
    EXPECT_EQ(asked[1].initialFolder, drive_.root()) << "the last file's folder";

    // Comments and blank lines are passed over; a cancelled choice and a
    // file that cannot be read add nothing.
    drive_.writeFile("more.txt", "; registers\r\n\r\n  20,name \r\n\t21\r\n");
    answer = drive_.root() + "more.txt";
    press(1007);
    // Loading adds to the table instead of replacing it. Blanks around the entries and the
    // carriage returns are dropped, and a line with no comma is an entry without memo.
    EXPECT_EQ(rows(), "10 0 hp\n11 0 hp\n12 0 hp\n20 0 name\n21 -1 \n1113 -1 \n");
    answer.reset();
    press(1008);
    // The table was cleared just before, so an empty list shows that the cancelled load added
    // nothing.
    press(1007);
    EXPECT_EQ(rows(), "");
    EXPECT_EQ(manager_.getWatchPath(), (drive_.root() + "more.txt").c_str()) << "cancelled: the path stays";
    answer = drive_.root() + "none.txt";
    press(1007);
    EXPECT_EQ(rows(), "");
}

}  // namespace
