/*
 * Exercises dialogs built from templates added in code, without resource files. The tests share
 * one form and one dialog procedure, which finds its record through DWLP_USER and reports there
 * what it saw. Modal dialogs block their caller, so their steps are queued in the dialog script
 * beforehand and the script drives them. Keyboard tests instead open the form modelessly and hand
 * single messages to IsDialogMessageA, then read focus, check marks and the record. The template
 * is added before each test and removed after it, so an open form has to go first.
 */
#include "platform/controls/Dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Resources.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TestWindow;

pf::HMODULE testModule() { return reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7300}); }

// Builds one template entry; every item is a visible child, so callers pass only the styles beyond
// that. Positions and sizes are in dialog units, not pixels.
pf::DialogItemTemplate item(int id, const char* className, pf::DWORD style, short x, short y, short cx, short cy,
                            const char* text = "") {
    pf::DialogItemTemplate entry;
    entry.id = id;
    entry.className = className;
    entry.style = pf::WS_CHILD | pf::WS_VISIBLE | style;
    entry.x = x;
    entry.y = y;
    entry.cx = cx;
    entry.cy = cy;
    entry.text = text;
    return entry;
}

// Template 500: a name, two options, a check box and OK / Cancel.
void addFormTemplate() {
    pf::DialogTemplate dialog;
    // DS_SETFONT makes the face and size below count, and the dialog units are derived from that
    // font.
    dialog.style = pf::WS_POPUP | pf::WS_CAPTION | pf::DS_MODALFRAME | pf::DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 100;
    dialog.caption = "Form";
    dialog.fontFace = "IPAPGothic";
    dialog.pointSize = 9;
    dialog.items = {
        item(-1, "STATIC", 0, 7, 9, 40, 10, "&Name"),
        item(101, "EDIT", pf::WS_TABSTOP | pf::WS_BORDER | pf::ES_AUTOHSCROLL, 50, 7, 140, 14),
        item(102, "BUTTON", pf::BS_AUTORADIOBUTTON | pf::WS_TABSTOP | pf::WS_GROUP, 7, 26, 60, 10, "&Left"),
        item(103, "BUTTON", pf::BS_AUTORADIOBUTTON, 70, 26, 60, 10, "&Right"),
        item(104, "BUTTON", pf::BS_AUTORADIOBUTTON | pf::WS_DISABLED, 130, 26, 60, 10, "Off"),
        item(105, "BUTTON", pf::BS_AUTOCHECKBOX | pf::WS_TABSTOP | pf::WS_GROUP, 7, 42, 80, 10, "&Keep"),
        item(106, "EDIT", pf::WS_BORDER, 7, 56, 40, 14),  // no tab stop
        item(pf::IDOK, "BUTTON", pf::BS_DEFPUSHBUTTON | pf::WS_TABSTOP | pf::WS_GROUP, 86, 79, 50, 14, "OK"),
        item(pf::IDCANCEL, "BUTTON", pf::WS_TABSTOP, 143, 79, 50, 14, "&Cancel"),
    };
    // The name "#500" is the text form of the number 500, so MAKEINTRESOURCEA(500) finds this
    // template.
    pf::addDialogTemplate(testModule(), "#500", dialog);
}

// What the form's procedure saw.
struct FormRecord {
    pf::LPARAM initParam = 0;
    std::string name;
    bool keep = false;
    int radio = 0;
    int commands = 0;
    pf::UINT helpId = 0;
};

// Procedure of the form, shared by modal and modeless use. The caller passes a FormRecord as the
// init parameter and must keep it alive as long as the dialog.
pf::INT_PTR CALLBACK_formProcedure(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* record = reinterpret_cast<FormRecord*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
    switch (message) {
    case pf::WM_INITDIALOG:
        // Stored before the text is set, because changing an edit control's text can send
        // WM_COMMAND back into this procedure while that call runs.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        reinterpret_cast<FormRecord*>(lParam)->initParam = lParam;
        pf::SetDlgItemTextA(dialog, 101, "start");
        // A true answer lets the dialog give the focus to its first tab stop, the edit control
        // 101.
        return 1;
    case pf::WM_COMMAND:
        if (record == nullptr) return 0;
        // BN_CLICKED is 0, so an IDCANCEL made from Escape or WM_CLOSE is counted like a click,
        // while edit notifications are not.
        if (pf::HIWORD(wParam) == pf::BN_CLICKED) ++record->commands;
        if (pf::LOWORD(wParam) == pf::IDOK || pf::LOWORD(wParam) == pf::IDCANCEL) {
            char text[64];
            pf::GetDlgItemTextA(dialog, 101, text, sizeof text);
            record->name = text;
            record->keep = pf::IsDlgButtonChecked(dialog, 105) == pf::BST_CHECKED;
            // Yields 102 or 103 for the checked option and 0 when neither is; the disabled 104 is
            // not asked.
            record->radio = pf::IsDlgButtonChecked(dialog, 102) != 0 ? 102 : pf::IsDlgButtonChecked(dialog, 103) != 0 ? 103 : 0;
            pf::EndDialog(dialog, pf::LOWORD(wParam));
        }
        return 1;
    case pf::WM_NOTIFY:
        // The dialog hands this number to the sender as the result; the returned 1 only says that
        // the message was handled.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, 1234);
        return 1;
    case pf::WM_HELP:
        record->helpId = static_cast<pf::UINT>(reinterpret_cast<const pf::HELPINFO*>(lParam)->iCtrlId);
        return 1;
    default:
        return 0;
    }
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { addFormTemplate(); }
    void TearDown() override { pf::removeResources(testModule()); }
};

TEST_F(DialogTest, AModalDialogIsAnsweredByTheScript) {
    TestWindow owner(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 700, 500});
    FormRecord record;
    bool ownerDisabled = false;
    dialogScript()
        .expect(500)
        .call([&](pf::HWND dialog) {
            ownerDisabled = !pf::IsWindowEnabled(owner.handle());
            char text[16];
            // This step runs before setText, so the five characters of "start" are still there,
            // counted without the terminator.
            EXPECT_EQ(pf::GetDlgItemTextA(dialog, 101, text, sizeof text), 5u);
            EXPECT_EQ(pf::GetFocus(), pf::GetDlgItem(dialog, 101)) << "WM_INITDIALOG answered TRUE";
        })
        .setText(101, "名前")
        .check(105)
        .check(103)
        .press(pf::IDOK);
    const pf::INT_PTR result =
        pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), owner.handle(), CALLBACK_formProcedure,
                            reinterpret_cast<pf::LPARAM>(&record));
    EXPECT_EQ(result, pf::IDOK);
    EXPECT_EQ(record.initParam, reinterpret_cast<pf::LPARAM>(&record));
    EXPECT_EQ(record.name, pf::fromUtf8(pf::CP_ACP, "名前").value());
    EXPECT_TRUE(record.keep);
    EXPECT_EQ(record.radio, 103);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(pf::IsWindowEnabled(owner.handle()));
    ASSERT_EQ(dialogScript().shown().size(), 1u);
    EXPECT_EQ(dialogScript().shown()[0].captionUtf8, "Form");
}

TEST_F(DialogTest, MissingTemplatesAndDeadOwnersFail) {
    pf::SetLastError(0);
    // The init parameter may be 0 because the dialog fails before WM_INITDIALOG, where the
    // procedure would write through it.
    EXPECT_EQ(pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(501), nullptr, CALLBACK_formProcedure, 0), -1);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(pf::CreateDialogParamA(testModule(), "nothing", nullptr, CALLBACK_formProcedure, 0), nullptr);
    pf::HWND dead;
    {
        TestWindow window(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100});
        dead = window.handle();
    }
    // The handle outlives its window. An owner that is gone gives 0, unlike the -1 of a missing
    // template.
    EXPECT_EQ(pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), dead, CALLBACK_formProcedure, 0), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_WINDOW_HANDLE);
}

// A dialog with a control of a class nobody registered cannot be made.
TEST_F(DialogTest, AnUnknownControlClassFailsTheDialog) {
    pf::DialogTemplate dialog;
    dialog.style = pf::WS_POPUP;
    dialog.cx = 50;
    dialog.cy = 50;
    dialog.items = {item(1, "NoSuchClass", 0, 0, 0, 10, 10)};
    pf::addDialogTemplate(testModule(), "#502", dialog);
    EXPECT_EQ(pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(502), nullptr, CALLBACK_formProcedure, 0), -1);
}

// The scenario thread runs its dialogs modally, its thread messages left
// queued for its own loop.
TEST_F(DialogTest, AModalDialogOnAWorkerThreadLeavesThreadMessagesQueued) {
    pf::INT_PTR result = 0;
    bool messageKept = false;
    FormRecord record;
    dialogScript().expect(500).setText(101, "worker").press(pf::IDOK);
    std::thread worker([&] {
        pf::MSG msg;
        // Peeking creates the thread's message queue; without one PostThreadMessageA fails.
        pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE);  // the thread's queue
        EXPECT_TRUE(pf::PostThreadMessageA(pf::GetCurrentThreadId(), 1124, 7, 0));
        result = pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr, CALLBACK_formProcedure,
                                     reinterpret_cast<pf::LPARAM>(&record));
        // The modal loop must have neither dropped nor dispatched the message, so it comes out
        // here with its number and wParam intact.
        messageKept = pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0 && msg.message == 1124 && msg.wParam == 7;
    });
    worker.join();
    EXPECT_EQ(result, pf::IDOK);
    EXPECT_EQ(record.name, "worker");
    EXPECT_TRUE(messageKept);
}

// Opens the form with no steps queued, so the driver meets a dialog it does not expect.
// EXPECT_NONFATAL_FAILURE accepts exactly one failure, so the IDCANCEL check inside has to hold.
void showUnexpectedDialog() {
    FormRecord record;
    EXPECT_EQ(pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr, CALLBACK_formProcedure,
                                  reinterpret_cast<pf::LPARAM>(&record)),
              pf::IDCANCEL);
}

void leaveDialogOpen() {
    FormRecord record;
    // The script ends after the text without pressing a button, which leaves the form open with
    // nothing more to do.
    dialogScript().expect(500).setText(101, "x");
    EXPECT_EQ(pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr, CALLBACK_formProcedure,
                                  reinterpret_cast<pf::LPARAM>(&record)),
              pf::IDCANCEL);
}

TEST_F(DialogTest, UnexpectedOrUnfinishedDialogsFailAndAreCancelled) {
    EXPECT_NONFATAL_FAILURE(showUnexpectedDialog(), "unexpected dialog #500 [Form]");
    EXPECT_NONFATAL_FAILURE(leaveDialogOpen(), "still open after its steps");
}

TEST_F(DialogTest, WithoutADisplayOrDriverADialogIsCancelled) {
    // An empty driver takes the script away. The old one goes back before the checks, so later
    // tests have it again.
    const pf::DialogDriver previous = pf::setDialogDriver({});
    platform::testing::DebugCapture debug;
    FormRecord record;
    const pf::INT_PTR result = pf::DialogBoxParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr,
                                                   CALLBACK_formProcedure, reinterpret_cast<pf::LPARAM>(&record));
    pf::setDialogDriver(previous);
    EXPECT_EQ(result, pf::IDCANCEL);
    EXPECT_EQ(record.name, "start") << "the procedure saw IDCANCEL";
    ASSERT_FALSE(debug.lines().empty());
    EXPECT_NE(debug.lines().back().find("nobody can answer"), std::string::npos);
}

// Keyboard handling, on a modeless form fed through IsDialogMessageA.
class DialogKeys : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog_ = pf::CreateDialogParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr, CALLBACK_formProcedure,
                                         reinterpret_cast<pf::LPARAM>(&record_));
        ASSERT_NE(dialog_, nullptr);
        // The template has no WS_VISIBLE, so the form starts hidden.
        pf::ShowWindow(dialog_, pf::SW_SHOWNORMAL);
    }
    void TearDown() override {
        // The key state is not part of the form, so Shift is let go even when a test stopped
        // halfway.
        pf::setKeyState(pf::VK_SHIFT, false);
        if (pf::IsWindow(dialog_)) pf::DestroyWindow(dialog_);
        DialogTest::TearDown();
    }
    // Hides the free function item() inside the fixture: here the name finds a control of the open
    // form.
    pf::HWND item(int id) const { return pf::GetDlgItem(dialog_, id); }
    // A message as the input router would post it to the focus.
    bool feed(pf::UINT message, pf::WPARAM wParam) {
        pf::MSG msg{pf::GetFocus(), message, wParam, 0, 0, {0, 0}};
        return pf::IsDialogMessageA(dialog_, &msg) != 0;
    }

    FormRecord record_;
    pf::HWND dialog_ = nullptr;
};

TEST_F(DialogKeys, TabWalksTheTabStopsThatAreVisibleAndEnabled) {
    pf::SetFocus(item(101));
    // 103, 104 and 106 carry no WS_TABSTOP, so they are passed over; after Cancel the walk wraps
    // round to 101.
    const int forward[] = {102, 105, pf::IDOK, pf::IDCANCEL, 101};
    for (int id : forward) {
        EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_TAB));
        EXPECT_EQ(pf::GetFocus(), item(id)) << id;
    }
    // The direction comes from the key state, not from the message. Going back from 101 wraps to
    // Cancel.
    pf::setKeyState(pf::VK_SHIFT, true);
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_TAB));
    EXPECT_EQ(pf::GetFocus(), item(pf::IDCANCEL));
    pf::setKeyState(pf::VK_SHIFT, false);
    pf::ShowWindow(item(pf::IDCANCEL), pf::SW_HIDE);
    pf::EnableWindow(item(105), 0);
    pf::SetFocus(item(102));
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_TAB));
    EXPECT_EQ(pf::GetFocus(), item(pf::IDOK));
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_TAB));
    EXPECT_EQ(pf::GetFocus(), item(101));
    EXPECT_TRUE(feed(pf::WM_CHAR, '\t')) << "the character of Tab is eaten";
}

TEST_F(DialogKeys, ArrowsCheckTheRadioButtonsOfAGroup) {
    // The group runs from 102 to 104, since 105 starts the next one with WS_GROUP. Arrows move the
    // focus and the check mark together and wrap inside the group.
    pf::SetFocus(item(102));
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_RIGHT));
    EXPECT_EQ(pf::GetFocus(), item(103));
    EXPECT_EQ(pf::IsDlgButtonChecked(dialog_, 103), pf::BST_CHECKED);
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_DOWN)) << "the disabled button is passed over";
    EXPECT_EQ(pf::GetFocus(), item(102));
    EXPECT_EQ(pf::IsDlgButtonChecked(dialog_, 102), pf::BST_CHECKED);
    EXPECT_EQ(pf::IsDlgButtonChecked(dialog_, 103), pf::BST_UNCHECKED);
    // Going left from the first button wraps to the end, skips the disabled 104 and lands on 103.
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_LEFT));
    EXPECT_EQ(pf::GetFocus(), item(103));
}

TEST_F(DialogKeys, ReturnPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
    // The edit control is no push button, so Return goes to the default button OK.
    pf::SetFocus(item(101));
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_RETURN));
    EXPECT_EQ(record_.commands, 1);
    // The form was ended by OK but, being modeless, still has its window and answers. The default
    // id is in the low word, the flag in the high word.
    EXPECT_EQ(pf::SendMessageA(dialog_, pf::DM_GETDEFID, 0, 0), pf::MAKELPARAM(pf::IDOK, pf::DC_HASDEFID));

    FormRecord again;
    pf::HWND second = pf::CreateDialogParamA(testModule(), pf::MAKEINTRESOURCEA(500), nullptr, CALLBACK_formProcedure,
                                             reinterpret_cast<pf::LPARAM>(&again));
    pf::SetFocus(pf::GetDlgItem(second, pf::IDCANCEL));
    pf::MSG msg{pf::GetFocus(), pf::WM_KEYDOWN, pf::VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(pf::IsDialogMessageA(second, &msg));
    EXPECT_EQ(again.commands, 1) << "the focused push button";
    pf::SetFocus(pf::GetDlgItem(second, 101));
    msg = pf::MSG{pf::GetFocus(), pf::WM_KEYDOWN, pf::VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(pf::IsDialogMessageA(second, &msg));
    // Ending the form a first time did not destroy it, so Escape still reaches the procedure as a
    // second command.
    EXPECT_EQ(again.commands, 2);
    pf::DestroyWindow(second);
    // Messages of other windows are not the dialog's.
    TestWindow other(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 50, 50});
    msg = pf::MSG{other.handle(), pf::WM_KEYDOWN, pf::VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(pf::IsDialogMessageA(dialog_, &msg));
}

TEST_F(DialogKeys, MnemonicsFocusOrPress) {
    pf::SetFocus(item(pf::IDOK));
    EXPECT_TRUE(feed(pf::WM_SYSCHAR, 'n')) << "a label gives the focus to the control after it";
    EXPECT_EQ(pf::GetFocus(), item(101));
    EXPECT_TRUE(feed(pf::WM_SYSCHAR, 'K'));
    EXPECT_EQ(pf::IsDlgButtonChecked(dialog_, 105), pf::BST_CHECKED);
    EXPECT_EQ(pf::GetFocus(), item(105));
    EXPECT_TRUE(feed(pf::WM_CHAR, 'r')) << "without Alt when the focus takes no characters";
    EXPECT_EQ(pf::IsDlgButtonChecked(dialog_, 103), pf::BST_CHECKED);
    // Earlier mnemonics also count as clicks, so the checks below compare with the count at this
    // point.
    const int before = record_.commands;
    pf::SetFocus(item(101));
    EXPECT_TRUE(feed(pf::WM_CHAR, 'c')) << "an edit control takes the character";
    EXPECT_EQ(record_.commands, before) << "no Cancel";
    char text[16];
    pf::GetDlgItemTextA(dialog_, 101, text, sizeof text);
    EXPECT_STREQ(text, "c") << "the label selected the text, which the character replaced";
    EXPECT_TRUE(feed(pf::WM_SYSCHAR, 'c'));
    EXPECT_EQ(record_.commands, before + 1);
}

TEST_F(DialogKeys, HelpNotifyAndClose) {
    pf::SetFocus(item(105));
    EXPECT_TRUE(feed(pf::WM_KEYDOWN, pf::VK_F1));
    EXPECT_EQ(record_.helpId, 105u);
    pf::NMHDR header{item(101), 101, 0};
    EXPECT_EQ(pf::SendMessageA(dialog_, pf::WM_NOTIFY, 101, reinterpret_cast<pf::LPARAM>(&header)), 1234)
        << "the answer goes through DWLP_MSGRESULT";
    pf::SendMessageA(dialog_, pf::WM_CLOSE, 0, 0);
    EXPECT_EQ(record_.commands, 1) << "WM_CLOSE becomes IDCANCEL";
}

TEST_F(DialogKeys, ItemsAreLaidOutInDialogUnitsOfTheFont) {
    const pf::LONG units = pf::GetDialogBaseUnits();
    EXPECT_GT(pf::LOWORD(static_cast<std::uintptr_t>(units)), 3);
    // The rectangle of item 101 as edges: 50 + 140 = 190 and 7 + 14 = 21.
    pf::RECT rect{50, 7, 190, 21};
    ASSERT_TRUE(pf::MapDialogRect(dialog_, &rect));
    pf::RECT placed{};
    pf::GetWindowRect(item(101), &placed);
    // Window rectangles are in screen coordinates, so the client origin is taken off before
    // comparing.
    pf::POINT origin{0, 0};
    pf::ClientToScreen(dialog_, &origin);
    EXPECT_EQ(placed.left - origin.x, rect.left);
    EXPECT_EQ(placed.top - origin.y, rect.top);
    EXPECT_EQ(placed.right - placed.left, rect.right - rect.left);
    EXPECT_EQ(placed.bottom - placed.top, rect.bottom - rect.top);
    pf::RECT client{};
    pf::GetClientRect(dialog_, &client);
    // The template's 200 by 100 units size the client area; caption and frame come on top.
    pf::RECT size{0, 0, 200, 100};
    pf::MapDialogRect(dialog_, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_FALSE(pf::MapDialogRect(item(101), &rect)) << "not a dialog";
}

TEST_F(DialogKeys, DialogItemNumbers) {
    struct Case {
        const char* text;
        pf::BOOL isSigned;
        pf::UINT value;
        pf::BOOL translated;
    };
    // Spaces around the number are ignored. Unsigned values go up to 4294967295, one more fails;
    // 2147483648 is one past the signed maximum. A minus sign in unsigned mode, trailing letters
    // and empty text give 0 with the flag cleared.
    const Case cases[] = {{"42", 0, 42, 1},     {" -17 ", 1, static_cast<pf::UINT>(-17), 1}, {"-17", 0, 0, 0},
                          {"4294967295", 0, 4294967295u, 1}, {"4294967296", 0, 0, 0}, {"2147483648", 1, 0, 0},
                          {"12x", 1, 0, 0},     {"", 1, 0, 0}};
    for (const Case& c : cases) {
        pf::SetDlgItemTextA(dialog_, 101, c.text);
        // 7 is neither result, so a call that left the flag alone would fail the check.
        pf::BOOL translated = 7;
        EXPECT_EQ(pf::GetDlgItemInt(dialog_, 101, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The last argument asks for signed text; unsigned, the same bits would read 4294967291.
    pf::SetDlgItemInt(dialog_, 101, static_cast<pf::UINT>(-5), 1);
    char text[16];
    pf::GetDlgItemTextA(dialog_, 101, text, sizeof text);
    EXPECT_STREQ(text, "-5");
    EXPECT_EQ(pf::GetDlgItem(dialog_, 999), nullptr);
    EXPECT_EQ(pf::GetDlgItemTextA(dialog_, 999, text, sizeof text), 0u);
    EXPECT_EQ(pf::GetDlgCtrlID(item(105)), 105);
}

}  // namespace
