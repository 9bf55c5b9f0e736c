// The manager window: its window, the system menu and how it opens, and
// its dialogs, run from the shipped language bundles and message tables.
#include "game/UxTolmaqWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FCLanguage.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCResource.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/tests/LaunchFixture.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menu.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Resources.h"
#include "platform/system/SpecialFolders.h"
#include "platform/text/CodePage.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"
#include "widgets/UxMessageDialog.h"

namespace {

using platform::testing::DialogScript;

// Turns text from the active code page into UTF-8, or gives it back unchanged if that fails, so
// that window and menu texts can be compared with the literals here. The tests make a manager
// window, send it keys, clicks and system commands, and check its menu, placing and dialogs.
// ManagerTest::make() brings up the window, and NotingManager records the system commands on their
// way to the real handler. Dialogs and menus block their caller, so their scripts are queued
// before the call that opens them.
std::string utf8(const std::string& text) {
    return pf::toUtf8(pf::CP_ACP, text).value_or(text);
}

// Reads at most 511 bytes and the closing null; a longer text is cut.
std::string windowText(pf::HWND window) {
    char text[512] = {};
    pf::GetWindowTextA(window, text, sizeof text);
    return utf8(text);
}

// A manager window that notes the system commands it gets.
class NotingManager : public UxTolmaqWindow {
public:
    explicit NotingManager(const char* commandLine)
        : UxTolmaqWindow(nullptr, commandLine, pf::SW_SHOWNORMAL, "") {}

    pf::LRESULT onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam) override {
        // The command is noted before the base class handles it. Handling one can open a menu
        // whose choice comes in as another command, so noting it afterwards would put the choice
        // ahead of the command that opened the menu.
        commands.push_back(wParam);
        return UxTolmaqWindow::onSysCommand(wParam, lParam);
    }

    std::vector<pf::WPARAM> commands;
};

class ManagerTest : public LaunchFixture {
protected:
    ManagerTest() : LaunchFixture("ManagerTest", "Manager test") {}

    // Makes the window of a manager for the language with an 800 x 600 view.
    // Without a GPU the shader scalers are missing: the warning (911) comes
    // first, and its box asks not to show it again.
    void make(NotingManager& manager) {
        // Language and view size are set before create(), which makes the window from them.
        manager.selectLanguage("JP", "");
        manager.setViewSize(800, 600);
        // The script ticks box 1113 in the warning, and the flag checked below shows that the tick
        // was kept.
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
        EXPECT_NE(manager.getFlags() & UxTolmaqWindow::kFlagNoD3dxWarning, 0u);
        EXPECT_EQ(manager.getFlags() & UxTolmaqWindow::kFlagHaveD3dx, 0u);
    }

    // The pointer comes to the point and rests there: the menu button
    // appears under it.
    static void restAt(pf::POINT point) {
        // The fake clock has to run before the pointer moves, so that the rest is measured on it:
        // the pointer arrives at 1000 and has rested for 400 when the clock is moved on.
        pf::installFakeClock(1000);
        pf::SetCursorPos(point.x, point.y);
        pf::advanceFakeClock(400);
    }

    // Gives each entry of the window's system menu as "id:text". Separators and submenus show id
    // 0, so a separator reads "0:" and a submenu "0:" with its name.
    std::vector<std::string> menuTexts(pf::HWND window) {
        std::vector<std::string> texts;
        pf::HMENU menu = pf::GetSystemMenu(window, 0);
        for (int i = 0; i < pf::GetMenuItemCount(menu); ++i) {
            // Buffer and record are new for each entry: cch is overwritten with the length found,
            // and an entry without text must not show the one before it.
            char text[256] = {};
            pf::MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = pf::MIIM_STRING | pf::MIIM_ID;
            info.dwTypeData = text;
            info.cch = sizeof text;
            // The 1 asks for the entry by its position; the separators share id 0 and could not be
            // told apart by id.
            pf::GetMenuItemInfoA(menu, static_cast<pf::UINT>(i), 1, &info);
            texts.push_back(std::to_string(info.wID) + ":" + utf8(text));
        }
        return texts;
    }

    // The program's folder is the bundles' folder: the language bundles
    // and the message tables lie there.
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(ManagerTest, TheClientAreaIsTheViewAndShiftPlacesItAtTheCorner) {
    NotingManager manager("");
    // Shift is looked at while the window is being made, so it is held just around make() and let
    // go at once, or it would colour what follows.
    pf::setKeyState(pf::VK_SHIFT, true);
    make(manager);
    pf::setKeyState(pf::VK_SHIFT, false);
    pf::RECT client{};
    pf::RECT outer{};
    ASSERT_TRUE(pf::GetClientRect(manager.getHwnd(), &client));
    ASSERT_TRUE(pf::GetWindowRect(manager.getHwnd(), &outer));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(windowText(manager.getHwnd()), "Manager test");
    // The mask drops the low half of the style, where a window class keeps bits of its own, and
    // compares the general window styles above it.
    EXPECT_EQ(static_cast<pf::DWORD>(pf::GetWindowLongPtrA(manager.getHwnd(), pf::GWL_STYLE)) & 0xFFFF0000u,
              0x82CF0000u | pf::WS_VISIBLE);
    EXPECT_EQ(manager.codePage(), 932);
    // The program's own bundle is that of the running program's name; the
    // game's is read in here.
    ASSERT_TRUE(pf::loadResourceBundle(getProcessModule(), std::string(BUNDLE_DIR) + "/game.json"));
    EXPECT_NE(manager.classIcon(), nullptr) << "icon 150 of the program";
    // The game's bundle was loaded for the icon check alone; it is taken out again so that later
    // tests in this process do not find its resources.
    pf::removeResources(getProcessModule());
}

TEST_F(ManagerTest, TheUserFolderLiesInTheUsersDataFolder) {
    std::string data;
    ASSERT_TRUE(pf::SHGetSpecialFolderPathA(pf::CSIDL_APPDATA, data));
    struct Case {
        const char* commandLine;
        const char* folder;
        std::string expected;
    };
    // A plain name goes below the data folder, the product and the program's name; both
    // placeholders stand for the data folder itself; a full path and an empty one stay as they
    // are. In the last case the folder after /U takes the place of "userdata\" and the rest of the
    // path is kept.
    const Case cases[] = {
        {"", "userdata\\", data + "\\vantrel\\ManagerTest\\userdata\\"},
        {"", "%AppData%save\\", data + "\\save\\"},
        {"", "%LocalData%save\\", data + "\\save\\"},
        {"", "C:\\games\\save\\", "C:\\games\\save\\"},
        {"", "", ""},
        {"/U other\\ Partner", "userdata\\", data + "\\vantrel\\ManagerTest\\other\\"},
    };
    for (const Case& c : cases) {
        // No window is created here: the constructor alone works out the folder and the partner's
        // title.
        UxTolmaqWindow manager(nullptr, c.commandLine, pf::SW_SHOWNORMAL, c.folder);
        EXPECT_EQ(std::string(manager.getUserFolder().getText()), c.expected) << c.folder;
    }
    // The quotes hold the two words of the title together, and the title after /c wins over the
    // name that follows the /U folder.
    UxTolmaqWindow titled(nullptr, "/U x Partner /c \"Other title\"", pf::SW_SHOWNORMAL, "");
    EXPECT_STREQ(titled.getPartnerTitle().getText(), "Other title");
}

TEST_F(ManagerTest, TheMenuFollowsPartnerTitleAndWindowConfigurations) {
    struct Case {
        const char* commandLine;
        bool configs;
        std::vector<std::string> tail;  // the entries after the standard five
    };
    // The name Editor, given alone or after /C, brings in the register watch and the entry that
    // sends the position. Window configurations put a size submenu and the screen settings in
    // place of the aspect entry. With both, a second size submenu for developers appears.
    const Case cases[] = {
        {"", false, {"0:", "40003:モニターの縦横比を保つ", "0:", "40002:Vantrel について..."}},
        {"/C Editor", false,
         {"0:", "40003:モニターの縦横比を保つ", "40005:レジスタウォッチ...", "40001:現在の位置をエディタへ送る", "0:",
          "40002:Vantrel について..."}},
        {"", true, {"0:", "0:ウィンドウサイズ", "40007:画面設定...", "0:", "40002:Vantrel について..."}},
        {"Editor", true,
         {"0:", "0:ウィンドウサイズ", "40007:画面設定...", "40005:レジスタウォッチ...",
          "40001:現在の位置をエディタへ送る", "0:SIZE for Developer", "0:", "40002:Vantrel について..."}},
    };
    for (const Case& c : cases) {
        NotingManager manager(c.commandLine);
        // The flag is set before make(), because the menu is built along with the window, and it
        // is reset right after so that the next case starts without it.
        if (c.configs) LaunchFlags::setBits(LaunchFlags::kWindowConfigs, true);
        make(manager);
        LaunchFlags::reset();
        std::vector<std::string> texts = menuTexts(manager.getHwnd());
        // The test must stop here if the menu is too short, since erasing five entries from fewer
        // is undefined.
        ASSERT_GE(texts.size(), 5u);
        texts.erase(texts.begin(), texts.begin() + 5);
        EXPECT_EQ(texts, c.tail) << c.commandLine << (c.configs ? " with WINCNF" : "");
        if (c.configs) {
            pf::HMENU size = manager.getSizeMenu();
            // The size submenu starts at 100 and its fourth entry is 25; positions count from 0.
            EXPECT_EQ(pf::GetMenuItemID(size, 0), UxTolmaqWindow::kCmdSize100);
            EXPECT_EQ(pf::GetMenuItemID(size, 3), UxTolmaqWindow::kCmdSize25);
        }
    }
}

TEST_F(ManagerTest, AltSpaceAndTheButtonOpenTheMenuAndAChoiceComesAsASystemCommand) {
    NotingManager manager("");
    make(manager);
    // The menu's script is queued first because the key below opens the menu within the
    // SendMessageA call. Both commands are noted by the time it returns: the key's own and then
    // the choice.
    DialogScript::instance().expectMenu().choose(pf::SC_MINIMIZE);
    pf::SendMessageA(manager.getHwnd(), pf::WM_SYSKEYDOWN, pf::VK_SPACE, 0);
    EXPECT_EQ(manager.commands,
              (std::vector<pf::WPARAM>{pf::SC_KEYMENU, pf::SC_MINIMIZE}));
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMinimised);
    // The window was just minimised and has to come back, or its client corner would not be on the
    // screen for the pointer to rest on.
    pf::ShowWindow(manager.getHwnd(), pf::SW_RESTORE);

    manager.commands.clear();
    pf::POINT corner{4, 4};
    pf::ClientToScreen(manager.getHwnd(), &corner);
    restAt(corner);
    DialogScript::instance().expectMenu().choose(UxTolmaqWindow::kCmdKeepAspect);
    // Choosing to keep the aspect also brings up a message box, which needs a script of its own to
    // be closed.
    DialogScript::instance().expect(202).press(pf::IDOK);
    pf::routeMouse(pf::WM_LBUTTONDOWN, corner);
    pf::routeMouse(pf::WM_LBUTTONUP, corner);
    platform::testing::pumpMessages();
    ASSERT_EQ(manager.commands.size(), 2u);
    // The system uses the low four bits of a system command for itself, so they are masked out
    // before comparing. The chosen command is the program's own and is compared whole.
    EXPECT_EQ(manager.commands[0] & 0xFFF0, pf::SC_MOUSEMENU);
    EXPECT_EQ(manager.commands[1], UxTolmaqWindow::kCmdKeepAspect);
    EXPECT_EQ(pf::GetMenuState(pf::GetSystemMenu(manager.getHwnd(), 0), UxTolmaqWindow::kCmdKeepAspect,
                               pf::MF_BYCOMMAND) & pf::MF_CHECKED,
              pf::MF_CHECKED);
}

TEST_F(ManagerTest, ADoubleClickOnTheMenuButtonCloses) {
    NotingManager manager("");
    make(manager);
    // The handle is kept apart because the test asks about the window after it is gone.
    const pf::HWND window = manager.getHwnd();
    pf::POINT corner{4, 4};
    pf::ClientToScreen(window, &corner);
    restAt(corner);
    // The second click of the double click ends the menu, with nothing chosen.
    DialogScript::instance().expectMenu().call([corner](pf::HWND) {
        pf::routeMouse(pf::WM_LBUTTONUP, corner);
        pf::routeMouse(pf::WM_LBUTTONDBLCLK, corner);
        pf::routeMouse(pf::WM_LBUTTONUP, corner);
    });
    pf::routeMouse(pf::WM_LBUTTONDOWN, corner);
    platform::testing::pumpMessages();
    EXPECT_FALSE(pf::IsWindow(window));
    EXPECT_EQ(manager.commands.back(), pf::SC_CLOSE);
    // The window's end ends the main loop.
    pf::MSG quit{};
    // Taking the quit out of the queue also keeps it from ending a message loop in a later test.
    EXPECT_TRUE(pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

TEST_F(ManagerTest, MessageAndQuestionDialogs) {
    NotingManager manager("");
    make(manager);
    std::string caption;
    auto noteCaption = [&caption](pf::HWND dialog) { caption = windowText(dialog); };
    platform::testing::TempDrive drive;
    // The picture lies on the temporary drive, which has to last until pngcheck has read it.
    const std::string picture = drive.host() + "/202.png";
    DialogScript::instance()
        .expect(202)
        .call(noteCaption)
        .call([&picture](pf::HWND dialog) { platform::testing::writeWindowPng(dialog, picture); })
        .press(pf::IDOK);
    manager.messageDialog(nullptr, "text", nullptr);
    EXPECT_EQ(caption, "Vantrel") << "the template's caption stays";
    // This needs the pngcheck program on the machine; a missing one gives a non-zero status just
    // as a broken picture does.
    EXPECT_EQ(std::system(("pngcheck -q '" + picture + "' >/dev/null").c_str()), 0);

    DialogScript::instance().expect(202).call(noteCaption).press(pf::IDOK);
    manager.messageDialog(nullptr, "text", "Own title");
    EXPECT_EQ(caption, "Own title");

    pf::RECT placed{};
    DialogScript::instance().expect(202).call([&placed](pf::HWND dialog) { pf::GetWindowRect(dialog, &placed); }).press(pf::IDOK);
    manager.messageDialog(nullptr, "text", nullptr);
    pf::RECT outer{};
    pf::GetWindowRect(manager.getHwnd(), &outer);
    // The owner passed is null, yet the box is centred on the manager. The 8 pixels leave room for
    // rounding and small shifts in placing.
    EXPECT_NEAR((placed.left + placed.right) / 2, (outer.left + outer.right) / 2, 8) << "centred on the manager";

    DialogScript::instance().expect(208).press(pf::IDYES);
    EXPECT_TRUE(manager.questionDialog(nullptr, "Go on?", nullptr));
    // The close message is sent without pressing a button, and the dialog has to end by itself
    // with the answer No.
    DialogScript::instance().expect(208).call([](pf::HWND dialog) { pf::SendMessageA(dialog, pf::WM_CLOSE, 0, 0); });
    EXPECT_FALSE(manager.questionDialog(nullptr, "Go on?", nullptr)) << "the close box answers No";
}

// The host window's close question (9, a query box) opens on Yes; the user
// folder's question (208) asks whether to try again what failed, which
// fails as before without a change, so it opens on No.
TEST_F(ManagerTest, TheQuestionsOpenOnTheirDefaultAndTheKeysAnswerAsTheButtonsSay) {
    NotingManager manager("");
    make(manager);
    // kNotLookedAt marks a pairing of keys and dialog that the loop passes over.
    enum Answer { kNo, kYes, kNotLookedAt };
    struct Case {
        const char* keys;
        std::vector<std::function<void(pf::HWND)>> steps;  // each taken before the next
        Answer folderQuestion;  // 208
        Answer closeQuestion;   // 9
    };
    // Sends a press with its matching release: a key pressed together with Alt goes up as a system
    // key too.
    const auto key = [](pf::UINT message, int virtualKey) {
        pf::routeKey(message, virtualKey);
        pf::routeKey(message == pf::WM_SYSKEYDOWN ? pf::WM_SYSKEYUP : pf::WM_KEYUP, virtualKey);
    };
    // Tab and then Return answers No in the close question, as the focus moves from Yes to the
    // next button. The letters answer without Alt as well, and Return takes the button that has
    // the focus at the start.
    const Case cases[] = {
        {"Return", {[&](pf::HWND) { key(pf::WM_KEYDOWN, pf::VK_RETURN); }}, kNo, kYes},
        {"Tab Return",
         {[&](pf::HWND) { key(pf::WM_KEYDOWN, pf::VK_TAB); }, [&](pf::HWND) { key(pf::WM_KEYDOWN, pf::VK_RETURN); }},
         kNotLookedAt, kNo},
        {"N", {[](pf::HWND) { pf::routeChar('n'); }}, kNo, kNo},
        {"Alt+N", {[&](pf::HWND) { key(pf::WM_SYSKEYDOWN, 'N'); }}, kNo, kNo},
        {"Y", {[](pf::HWND) { pf::routeChar('y'); }}, kYes, kYes},
    };
    for (const int templateId : {208, 9}) {
        for (const Case& c : cases) {
            const Answer expected = templateId == 208 ? c.folderQuestion : c.closeQuestion;
            if (expected == kNotLookedAt) continue;
            int focused = 0;
            pf::DWORD selection = 0;
            // The first step only looks, before a key can move the focus. No button press is
            // queued after it, so the keys of the case have to close the dialog by themselves.
            auto& steps = DialogScript::instance().expect(static_cast<pf::UINT>(templateId)).call([&](pf::HWND dialog) {
                focused = pf::GetDlgCtrlID(pf::GetFocus());
                selection = static_cast<pf::DWORD>(pf::SendDlgItemMessageA(dialog, 1001, pf::EM_GETSEL, 0, 0));
            });
            for (const auto& step : c.steps) steps.call(step);
            // The two dialogs answer in different ways, one with a bool and the other with the
            // button's id; both are brought down to yes or no here.
            const bool yes = templateId == 208
                                 ? manager.questionDialog(nullptr, "Go on?", nullptr)
                                 : UxMessageDialog::queryBox(manager.getHwnd(), templateId, "End?", nullptr, false,
                                                             nullptr, nullptr) == pf::IDYES;
            EXPECT_EQ(yes, expected == kYes) << templateId << " " << c.keys;
            EXPECT_EQ(focused, templateId == 208 ? pf::IDNO : pf::IDYES) << templateId << ": where the focus starts";
            // EM_GETSEL gives the start of the selection in the low word and its end in the high
            // word. Equal words mean a bare caret, while a selected "End?" would give 0 and 4.
            EXPECT_EQ(pf::LOWORD(selection), pf::HIWORD(selection)) << templateId << ": the text is not selected";
        }
    }
}

TEST_F(ManagerTest, TheCloseQuestionAndTheAboutBoxStandCentredOnTheManager) {
    NotingManager manager("");
    make(manager);
    pf::RECT outer{};
    pf::GetWindowRect(manager.getHwnd(), &outer);
    // The close question is opened by a direct call and the about box by its system command, as
    // the menu would do it; both have to end up on the same centre.
    for (const int templateId : {9, 188}) {
        pf::RECT placed{};
        DialogScript::instance()
            .expect(static_cast<pf::UINT>(templateId))
            .call([&placed](pf::HWND dialog) { pf::GetWindowRect(dialog, &placed); })
            .press(pf::IDOK);
        if (templateId == 9)
            UxMessageDialog::queryBox(manager.getHwnd(), templateId, "End?", nullptr, false, nullptr, nullptr);
        else
            pf::SendMessageA(manager.getHwnd(), pf::WM_SYSCOMMAND, UxTolmaqWindow::kCmdAbout, 0);
        EXPECT_NEAR((placed.left + placed.right) / 2, (outer.left + outer.right) / 2, 8) << templateId;
        EXPECT_NEAR((placed.top + placed.bottom) / 2, (outer.top + outer.bottom) / 2, 8) << templateId;
    }
}

TEST_F(ManagerTest, TheAboutBoxIsCaptionedAndCreditedByTheTitle) {
    struct Case {
        const char* title;
        const char* caption;
        const char* firstEntry;
    };
    // The version is set in both cases, but it shows in the line only together with a title:
    // "Demo" and "ver.1.05 rev.3" make "Demo ver.1.05 rev.3".
    for (const Case& c : {Case{"", "about Vantrel", "Vantrel"}, Case{"Demo", "about Demo", "exe"}}) {
        LaunchSettings::current().aboutTitle = c.title;
        LaunchSettings::current().version = "ver.1.05 rev.3";
        NotingManager manager("");
        make(manager);
        std::string caption, entry, line, zlib;
        DialogScript::instance()
            .expect(188)
            .call([&](pf::HWND dialog) {
                caption = windowText(dialog);
                entry = windowText(pf::GetDlgItem(dialog, 1021));
                line = windowText(pf::GetDlgItem(dialog, 1002));
                zlib = windowText(pf::GetDlgItem(dialog, 1022));
            })
            .press(pf::IDOK);
        pf::SendMessageA(manager.getHwnd(), pf::WM_SYSCOMMAND, UxTolmaqWindow::kCmdAbout, 0);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(entry, c.firstEntry);
        EXPECT_EQ(zlib, "zlib");
        // Without a title: the product and the version line of the record
        // (the test program has none).
        EXPECT_EQ(line, c.title[0] != '\0' ? "Demo ver.1.05 rev.3" : "Vantrel ver. 0.0.0  rev. 0") << c.title;
    }
}

TEST_F(ManagerTest, TheExpressionNameDialog) {
    NotingManager manager("");
    make(manager);
    // Without a name to edit the call returns 0 at once; no script is queued, since no dialog is
    // to open.
    EXPECT_EQ(manager.editExpressionName(nullptr), 0);
    FCString name("smile");
    // Button 1136 takes the new text over and answers 1. "laughing" is exactly 8 bytes long and
    // comes back whole.
    DialogScript::instance().expect(207).setText(1137, "laughing").press(1136);
    EXPECT_EQ(manager.editExpressionName(&name), 1);
    EXPECT_STREQ(name.getText(), "laughing") << "cut to 8 bytes";
    // Button 1138 answers 2 and leaves the name alone although the field was changed. Cancel
    // answers 0, the same as a call without a name.
    DialogScript::instance().expect(207).setText(1137, "other").press(1138);
    EXPECT_EQ(manager.editExpressionName(&name), 2);
    EXPECT_STREQ(name.getText(), "laughing");
    DialogScript::instance().expect(207).press(pf::IDCANCEL);
    EXPECT_EQ(manager.editExpressionName(&name), 0);
}

}  // namespace
