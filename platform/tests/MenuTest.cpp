/*
 * Checks menus as data, as pop-ups driven by the user and as the system menu of a window. The
 * first tests build, edit, load and destroy menus without showing them. TrackTest opens a menu
 * with TrackPopupMenu, which returns only once the menu is closed, so the keys or choices have to
 * be queued with dialogScript() before the call. SystemMenuTest reaches the system menu through
 * the keyboard and the mouse and records the WM_SYSCOMMAND messages that arrive.
 */
#include "platform/controls/Menu.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Resources.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/controls/internal/ControlSupport.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TestWindow;

// Reads an item's text by position; the 1 passed to GetMenuItemInfoA selects that over lookup by
// command. cch carries the buffer size in, so texts beyond 31 bytes come back cut. A failed lookup
// gives "?", which differs from the empty text of a separator.
std::string textOf(pf::HMENU menu, pf::UINT position) {
    char text[32] = {};
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    return pf::GetMenuItemInfoA(menu, position, 1, &info) ? std::string(text) : "?";
}

TEST(Menus, AreBuiltAndEditedByPositionOrCommand) {
    pf::HMENU menu = pf::CreatePopupMenu();
    pf::HMENU inner = pf::CreatePopupMenu();
    ASSERT_TRUE(pf::AppendMenuA(menu, pf::MF_STRING, 10, "&Open"));
    ASSERT_TRUE(pf::AppendMenuA(menu, pf::MF_SEPARATOR, 0, nullptr));
    // With MF_POPUP the id argument carries the handle of the inner menu, which from then on
    // belongs to the outer one.
    ASSERT_TRUE(pf::AppendMenuA(menu, pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(inner), "More"));
    ASSERT_TRUE(pf::AppendMenuA(inner, pf::MF_STRING | pf::MF_GRAYED, 20, "Deep"));
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_ID | pf::MIIM_STRING | pf::MIIM_STATE;
    info.wID = 11;
    info.fState = pf::MFS_CHECKED;
    info.dwTypeData = const_cast<char*>("Close\tCtrl+W");
    // The third argument is 1, so the second is a position; in the next insertion it is 0 and the
    // second argument is a command id.
    ASSERT_TRUE(pf::InsertMenuItemA(menu, 1, 1, &info));  // before the separator
    info.wID = 9;
    info.dwTypeData = const_cast<char*>("First");
    ASSERT_TRUE(pf::InsertMenuItemA(menu, 10, 0, &info));  // before command 10
    // The order is now First (9), Open (10), Close (11), the separator and More, at positions 0 to
    // 4. The checks below rely on it.
    EXPECT_EQ(pf::GetMenuItemCount(menu), 5);
    EXPECT_EQ(textOf(menu, 0), "First");
    EXPECT_EQ(textOf(menu, 2), "Close\tCtrl+W");
    EXPECT_EQ(pf::GetMenuItemID(menu, 1), 10u);
    EXPECT_EQ(pf::GetMenuItemID(menu, 4), 0xFFFFFFFFu) << "a pop-up";
    EXPECT_EQ(pf::GetSubMenu(menu, 4), inner);

    // Texts are cut to the caller's buffer; cch reports the whole length.
    char small[4];
    info = pf::MENUITEMINFOA{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_STRING;
    info.dwTypeData = small;
    info.cch = sizeof small;
    ASSERT_TRUE(pf::GetMenuItemInfoA(menu, 11, 0, &info));
    EXPECT_STREQ(small, "Clo");
    // "Close" has 5 characters, the tab 1 and "Ctrl+W" 6, which makes 12 although only 3 fitted
    // beside the terminator.
    EXPECT_EQ(info.cch, 12u);

    // The item was inserted with MFS_CHECKED, so that is the state handed back while the check is
    // removed.
    EXPECT_EQ(pf::CheckMenuItem(menu, 11, pf::MF_UNCHECKED), pf::MF_CHECKED) << "the previous state";
    EXPECT_EQ(pf::GetMenuState(menu, 11, pf::MF_BYCOMMAND), 0u);
    // Command 20 is in the inner menu, yet the call is made on the outer one.
    EXPECT_EQ(pf::EnableMenuItem(menu, 20, pf::MF_ENABLED), static_cast<pf::BOOL>(pf::MF_GRAYED))
        << "commands are found inside pop-ups";
    // For a pop-up the item count sits above the low byte: one item gives 1 << 8, or 0x100, added
    // to the flags.
    EXPECT_EQ(pf::GetMenuState(menu, 4, pf::MF_BYPOSITION), pf::MF_POPUP | (1u << 8)) << "a pop-up of one item";
    EXPECT_EQ(pf::GetMenuState(menu, 99, pf::MF_BYCOMMAND), 0xFFFFFFFFu);
    info.fMask = pf::MIIM_STATE;
    EXPECT_FALSE(pf::GetMenuItemInfoA(menu, 99, 0, &info));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_MENU_ITEM_NOT_FOUND);

    // RemoveMenu leaves the pop-up alive, DeleteMenu destroys it.
    ASSERT_TRUE(pf::RemoveMenu(menu, 4, pf::MF_BYPOSITION));
    EXPECT_TRUE(pf::IsMenu(inner));
    // Four items remained at positions 0 to 3, so the pop-up goes back to position 4, where
    // DeleteMenu finds it.
    ASSERT_TRUE(pf::AppendMenuA(menu, pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(inner), "More"));
    ASSERT_TRUE(pf::DeleteMenu(menu, 4, pf::MF_BYPOSITION));
    EXPECT_FALSE(pf::IsMenu(inner));
    EXPECT_TRUE(pf::DestroyMenu(menu));
    EXPECT_FALSE(pf::IsMenu(menu));
    EXPECT_EQ(pf::GetMenuItemCount(menu), -1) << "a destroyed handle stays dead";
    EXPECT_FALSE(pf::AppendMenuA(menu, 0, 1, "x"));
}

TEST(Menus, LoadFromABundleTemplate) {
    // A made-up handle that serves only as the key under which the template is registered and
    // looked up.
    auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7500});
    pf::MenuTemplate popup;
    pf::MenuItemTemplate top;
    top.flags = pf::MF_POPUP;
    top.text = "pop-up";
    top.items = {{40001, 0, "開く", {}}, {0, pf::MF_SEPARATOR, "", {}}, {40002, pf::MF_GRAYED, "閉じる", {}}};
    popup.items = {top};
    // "#200" is the text form of the integer resource name that MAKEINTRESOURCEA(200) stands for,
    // so the load below finds this template.
    pf::addMenuTemplate(module, "#200", popup);
    pf::HMENU menu = pf::LoadMenuA(module, pf::MAKEINTRESOURCEA(200));
    ASSERT_NE(menu, nullptr);
    pf::HMENU shown = pf::GetSubMenu(menu, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pf::GetMenuItemCount(shown), 3);
    // 開く comes back in code page 932: 8A 4A for 開 and 82 AD for く.
    EXPECT_EQ(textOf(shown, 0), "\x8a\x4a\x82\xad") << "texts in the active code page";
    EXPECT_EQ(pf::GetMenuState(shown, 40002, pf::MF_BYCOMMAND), pf::MF_GRAYED);
    EXPECT_EQ(pf::GetMenuState(shown, 1, pf::MF_BYPOSITION), pf::MF_SEPARATOR);
    pf::DestroyMenu(menu);
    // Destroying the outer menu took its pop-up along.
    EXPECT_FALSE(pf::IsMenu(shown));
    EXPECT_EQ(pf::LoadMenuA(module, pf::MAKEINTRESOURCEA(201)), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_RESOURCE_NAME_NOT_FOUND);
    pf::removeResources(module);
}

// A menu of three commands (the second grayed) and a pop-up of two.
class TrackTest : public ::testing::Test {
protected:
    // The handler counts opened levels and notes the last command, then returns nullopt so the
    // messages are still processed as usual. The inner menu needs no member: it hangs in menu_ and
    // is destroyed with it.
    TrackTest()
        : owner_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 500, 400}, nullptr,
                 [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                     if (message == pf::WM_INITMENUPOPUP) ++popups_;
                     if (message == pf::WM_COMMAND) command_ = pf::LOWORD(wParam);
                     return std::nullopt;
                 }) {
        menu_ = pf::CreatePopupMenu();
        pf::HMENU inner = pf::CreatePopupMenu();
        pf::AppendMenuA(menu_, 0, 1, "&One");
        pf::AppendMenuA(menu_, pf::MF_GRAYED, 2, "&Two");
        pf::AppendMenuA(menu_, pf::MF_SEPARATOR, 0, nullptr);
        pf::AppendMenuA(menu_, 0, 3, "T&hree");
        pf::AppendMenuA(menu_, pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(inner), "&More");
        pf::AppendMenuA(inner, 0, 4, "Four");
        pf::AppendMenuA(inner, 0, 5, "Five");
        pf::SetFocus(owner_.handle());
    }
    ~TrackTest() override { pf::DestroyMenu(menu_); }

    // With the default flags the result is the chosen command's id, and 0 means that nothing was
    // chosen. Other flags change what the result means.
    pf::BOOL track(pf::UINT flags = pf::TPM_RETURNCMD) {
        return pf::TrackPopupMenu(menu_, flags, 150, 150, 0, owner_.handle(), nullptr);
    }

    // This counter and command_ stand before owner_ so that they are initialised before the
    // window's handler can run and outlive the window.
    int popups_ = 0;
    pf::WORD command_ = 0;
    TestWindow owner_;
    pf::HMENU menu_ = nullptr;
};

TEST_F(TrackTest, EscapeDismissesWithZero) {
    dialogScript().expectMenu().key(pf::VK_DOWN).key(pf::VK_ESCAPE);
    EXPECT_EQ(track(), 0);
    EXPECT_EQ(popups_, 1);
}

TEST_F(TrackTest, KeysWalkTheItemsAndPopups) {
    // Down: One; Down: Three (the grayed one is passed over only by
    // Return, which cannot choose it).
    dialogScript().expectMenu().key(pf::VK_DOWN).key(pf::VK_DOWN).key(pf::VK_RETURN).key(pf::VK_DOWN).key(pf::VK_RETURN);
    // The third Down goes from Two straight to Three: the separator between them is no stop.
    EXPECT_EQ(track(), 3);
    // Up from no selection lands on the last item, More. Right opens its pop-up with Four
    // selected, Left closes it and Right opens it again at Four, so the one Down that follows
    // reaches Five.
    dialogScript().expectMenu().key(pf::VK_UP).key(pf::VK_RIGHT).key(pf::VK_DOWN).key(pf::VK_LEFT).key(pf::VK_RIGHT).key(
        pf::VK_DOWN).key(pf::VK_RETURN);
    EXPECT_EQ(track(), 5);
    // One level in the first run and three in the second: the menu itself and its pop-up twice.
    EXPECT_EQ(popups_, 4) << "each level opened is announced";
    // The h is the marked letter of "T&hree"; no Return is needed.
    dialogScript().expectMenu().type("h");
    EXPECT_EQ(track(), 3) << "a mnemonic chooses";
}

TEST_F(TrackTest, ALabelFitsWholeBetweenTheCheckAndTheArrowAreas) {
    // "モニターの縦横比を保つ": its last character was cut.
    const std::string label = "\x83\x82\x83\x6A\x83\x5E\x81\x5B\x82\xCC\x8F\x63\x89\xA1\x94\xE4\x82\xF0\x95\xDB\x82\xC2";
    pf::HMENU menu = pf::CreatePopupMenu();
    pf::AppendMenuA(menu, 0, 1, label.c_str());
    pf::RECT client{};
    // The size is taken from inside the script because the menu's window exists only while
    // TrackPopupMenu runs.
    dialogScript().expectMenu().call([&client](pf::HWND window) { pf::GetClientRect(window, &client); }).key(
        pf::VK_ESCAPE);
    pf::TrackPopupMenu(menu, pf::TPM_RETURNCMD, 150, 150, 0, owner_.handle(), nullptr);
    pf::DestroyMenu(menu);
    // The row stands 2 pixels in from each edge; the check mark takes 24
    // pixels of it before the text and the pop-up arrow 20 after.
    const pf::SIZE text = pf::detail::textSize(pf::detail::defaultDialogFont(), label);
    // The fixed areas take 2 * 2 + 24 + 20 = 48 pixels of the client width. What is left must be
    // at least as wide as the label measured in the same dialog font.
    EXPECT_GE(client.right - 2 * 2 - 24 - 20, text.cx);
}

TEST_F(TrackTest, ADriverChoosesACommandAndTheOwnerHearsIt) {
    // Command 4 is inside the pop-up, so choose() reaches items below the top level too.
    dialogScript().expectMenu().choose(4);
    EXPECT_EQ(track(pf::TPM_RETURNCMD), 4);
    dialogScript().expectMenu().choose(1);
    // Without TPM_RETURNCMD the 1 means success and only happens to equal the command's id, which
    // arrives in the message.
    EXPECT_EQ(track(0), 1) << "shown";
    // The command reaches the owner through the message queue, so it has to be pumped before
    // command_ is checked.
    platform::testing::pumpMessages();
    EXPECT_EQ(command_, 1) << "WM_COMMAND without TPM_RETURNCMD";
    // Cleared so that the 0 expected at the end proves that no further command came.
    command_ = 0;
    dialogScript().expectMenu().choose(1);
    track(pf::TPM_NONOTIFY);
    platform::testing::pumpMessages();
    EXPECT_EQ(command_, 0);
}

// Two is grayed, so the choice has no effect and the script runs out with the menu open. That is
// reported as a failure, and the menu still closes with 0 so that the caller is not left waiting.
void chooseGrayed(pf::HMENU menu, pf::HWND owner) {
    dialogScript().expectMenu().choose(2);
    EXPECT_EQ(pf::TrackPopupMenu(menu, pf::TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
}
// Nothing is queued in the script here, so opening the menu is itself the failure, again with 0 as
// the result.
void unexpectedMenu(pf::HMENU menu, pf::HWND owner) {
    EXPECT_EQ(pf::TrackPopupMenu(menu, pf::TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
}

TEST_F(TrackTest, GrayedItemsCannotBeChosenAndUnexpectedMenusFail) {
    static pf::HMENU menu;
    static pf::HWND owner;
    menu = menu_;
    owner = owner_.handle();
    EXPECT_NONFATAL_FAILURE(chooseGrayed(menu, owner), "pop-up menu is still open after its steps");
    EXPECT_NONFATAL_FAILURE(unexpectedMenu(menu, owner), "unexpected pop-up menu");
}

TEST_F(TrackTest, WithoutADriverOrOwnerNothingIsChosen) {
    // An empty driver takes the script away; the previous one is kept to be put back, since the
    // later calls and tests use it.
    const pf::DialogDriver previous = pf::setDialogDriver({});
    // A message without a window, queued before tracking. A menu loop that took it out to dispatch
    // it would lose it, as no window would receive it.
    pf::PostThreadMessageA(pf::GetCurrentThreadId(), 1200, 0, 0);
    EXPECT_EQ(track(), 0);
    pf::setDialogDriver(previous);
    pf::MSG msg;
    EXPECT_TRUE(pf::PeekMessageA(&msg, nullptr, 1200, 1200, pf::PM_REMOVE)) << "thread messages stay queued";
    // The script is active again with no menu expected, so either call would fail the test if it
    // opened one instead of returning 0.
    EXPECT_EQ(pf::TrackPopupMenu(menu_, pf::TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(pf::TrackPopupMenu(nullptr, pf::TPM_RETURNCMD, 0, 0, 0, owner_.handle(), nullptr), 0);
}

}  // namespace

namespace {

// A captioned window with a system menu that notes its system commands.
class SystemMenuTest : public ::testing::Test {
protected:
    // commands_ is declared ahead of window_ because the handler may add to it as soon as the
    // window exists, and child_ comes last because it needs the parent's handle. The child covers
    // the client area's top left corner, where the menu button appears.
    SystemMenuTest()
        : window_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 500, 400}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message == pf::WM_SYSCOMMAND) commands_.push_back({wParam, lParam});
                      return std::nullopt;
                  }),
          child_(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 200, 200}, window_.handle()) {
        pf::SetFocus(window_.handle());
    }

    // A client point of the window on the screen.
    pf::POINT screen(int x, int y) const {
        pf::POINT point{x, y};
        pf::ClientToScreen(window_.handle(), &point);
        return point;
    }

    std::vector<std::pair<pf::WPARAM, pf::LPARAM>> commands_;
    TestWindow window_;
    TestWindow child_;
};

TEST_F(SystemMenuTest, OneMenuAWindowWithTheStandardCommands) {
    pf::HMENU menu = pf::GetSystemMenu(window_.handle(), 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(pf::GetSystemMenu(window_.handle(), 0), menu);
    ASSERT_EQ(pf::GetMenuItemCount(menu), 5);
    // The 0 is the separator before Close.
    const pf::UINT ids[] = {pf::SC_RESTORE, pf::SC_MINIMIZE, pf::SC_MAXIMIZE, 0, pf::SC_CLOSE};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pf::GetMenuItemID(menu, i), ids[i]) << i;
    pf::AppendMenuA(menu, pf::MF_STRING, 40002, "About");
    // A nonzero second argument reverts the menu and returns no handle. The old handle is dead
    // afterwards, so the menu must be fetched again; the new one has the 5 standard items without
    // "About".
    EXPECT_EQ(pf::GetSystemMenu(window_.handle(), 1), nullptr);
    EXPECT_FALSE(pf::IsMenu(menu)) << "reverting drops the changed menu";
    EXPECT_EQ(pf::GetMenuItemCount(pf::GetSystemMenu(window_.handle(), 0)), 5);
    EXPECT_EQ(pf::GetSystemMenu(nullptr, 0), nullptr);
    EXPECT_EQ(pf::GetDoubleClickTime(), 500u);
}

TEST_F(SystemMenuTest, AltSpaceAndTheMenuButtonOpenTheMenu) {
    dialogScript().expectMenu().choose(pf::SC_MAXIMIZE);
    // The key goes to the child. Two commands reach its top-level window: SC_KEYMENU with the
    // space as lParam, which opens the menu, and then the one chosen in it.
    pf::SendMessageA(child_.handle(), pf::WM_SYSKEYDOWN, pf::VK_SPACE, 0);
    ASSERT_EQ(commands_.size(), 2u);
    EXPECT_EQ(commands_[0], (std::pair<pf::WPARAM, pf::LPARAM>{pf::SC_KEYMENU, ' '})) << "to the top-level window";
    EXPECT_EQ(commands_[1].first, pf::SC_MAXIMIZE);
    EXPECT_TRUE(pf::IsZoomed(window_.handle()));
    // Back to the normal size, so that the window is no longer maximized for the mouse checks that
    // follow.
    pf::ShowWindow(window_.handle(), pf::SW_RESTORE);

    // The button lies over the child at the client area's corner once the
    // pointer rests there; a pointer that just came gives the click to the
    // window.
    pf::installFakeClock(1000);
    // The clock has not moved since the pointer arrived, so the hit test right after this still
    // answers HTCLIENT.
    pf::SetCursorPos(screen(2, 2).x, screen(2, 2).y);
    const pf::LPARAM fresh = pf::MAKELPARAM(static_cast<pf::WORD>(screen(2, 2).x), static_cast<pf::WORD>(screen(2, 2).y));
    EXPECT_EQ(pf::SendMessageA(window_.handle(), pf::WM_NCHITTEST, 0, fresh), pf::HTCLIENT);
    pf::SetCursorPos(screen(3, 3).x, screen(3, 3).y);
    // The pointer has now rested for 400 ms at (3, 3), long enough for the button to take the hit.
    pf::advanceFakeClock(400);
    const pf::LPARAM corner = pf::MAKELPARAM(static_cast<pf::WORD>(screen(3, 3).x), static_cast<pf::WORD>(screen(3, 3).y));
    EXPECT_EQ(pf::SendMessageA(window_.handle(), pf::WM_NCHITTEST, 0, corner), pf::HTSYSMENU);
    // The pointer still rests at (3, 3), but the point asked about is outside the button, so the
    // position decides as well as the waiting time.
    const pf::LPARAM inside = pf::MAKELPARAM(static_cast<pf::WORD>(screen(20, 20).x), static_cast<pf::WORD>(screen(20, 20).y));
    EXPECT_EQ(pf::SendMessageA(window_.handle(), pf::WM_NCHITTEST, 0, inside), pf::HTCLIENT);
    commands_.clear();
    dialogScript().expectMenu().key(pf::VK_ESCAPE);
    pf::routeMouse(pf::WM_LBUTTONDOWN, screen(3, 3));
    pf::routeMouse(pf::WM_LBUTTONUP, screen(3, 3));
    platform::testing::pumpMessages();
    ASSERT_EQ(commands_.size(), 1u);
    // The low four bits of a system command are used by the system itself and must be masked off
    // before comparing.
    EXPECT_EQ(commands_[0].first & 0xFFF0, pf::SC_MOUSEMENU);

    commands_.clear();
    pf::routeMouse(pf::WM_LBUTTONDBLCLK, screen(3, 3));
    platform::testing::pumpMessages();
    EXPECT_FALSE(pf::IsWindow(window_.handle())) << "a double click on the button closes the window";
}

TEST_F(TrackTest, ADoubleClickOutsideTheMenuDismissesIt) {
    // The click is routed from within the script, while the menu is open. The menu was opened at
    // (150, 150), so (5, 5) is outside it.
    dialogScript().expectMenu().call([](pf::HWND) { pf::routeMouse(pf::WM_LBUTTONDBLCLK, pf::POINT{5, 5}); });
    EXPECT_EQ(track(), 0);
}

}  // namespace
