// The dialog base classes on the shipped templates: the modal run and its
// attach, placement on the test displays, the anchors after a resize, and
// the item helpers.
#include "widgets/FCDialogBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedDisplays.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"
#include "widgets/FCModelessDialog.h"

namespace {

using platform::testing::DialogScript;

// What the test's procedure does inside the running dialog.
using DialogBaseStep = std::function<void(FCDialog&, pf::HWND)>;

// Procedure of the dialogs run here. The initial message's lParam carries the FCDialog itself, and
// attach ties it to the window so that FCDialog::of can find it from the handle. Returning 1 marks
// a message as handled; 0 leaves it to the default handling.
pf::INT_PTR dialogBaseTestProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        reinterpret_cast<FCDialog*>(lParam)->attach(dialog);
        return 1;
    }
    // The button's id becomes the dialog's result, so a scripted press of IDOK makes doModal
    // return IDOK.
    if (message == pf::WM_COMMAND && (pf::LOWORD(wParam) == pf::IDOK || pf::LOWORD(wParam) == pf::IDCANCEL)) {
        pf::EndDialog(dialog, pf::LOWORD(wParam));
        return 1;
    }
    return 0;
}

// The window's outer rectangle in screen coordinates; the placement tests compare these numbers
// directly.
pf::RECT dialogBaseRect(pf::HWND window) {
    pf::RECT rect{};
    pf::GetWindowRect(window, &rect);
    return rect;
}

// The item's rectangle in the dialog's client coordinates. GetWindowRect gives screen positions,
// so both corners are mapped from the screen (nullptr) into the dialog. That way places taken
// before and after a resize can be compared wherever the dialog stands.
pf::RECT dialogBaseClientPlace(pf::HWND dialog, int item) {
    pf::RECT rect = dialogBaseRect(pf::GetDlgItem(dialog, item));
    pf::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    pf::MapWindowPoints(nullptr, dialog, corners, 2);
    return pf::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Gives each test the English resources under its own module handle, code page 1252 and a visible
// owner window. runWith queues the script first, because doModal does not return until the dialog
// has ended.
class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_en.json"));
        ASSERT_TRUE(pf::setActiveCodePage(1252));
        // The earlier module is kept because the setting is shared by all FCDialog objects and has
        // to be put back afterwards.
        previous_ = FCDialog::setResourceModule(module_);
    }
    void TearDown() override {
        // The former module goes back before the resources are removed, so FCDialog is not left
        // pointing at a module whose resources are gone.
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }

    // Runs template 911 over the owner with the step inside it; the result.
    pf::INT_PTR runWith(const DialogBaseStep& step, int parameter = 0) {
        FCDialog dialog(911, 1252);
        // The dialog receives the address of this local. It stays valid for the whole run, since
        // doModal returns before runWith does.
        int value = parameter;
        dialog.setup(owner_.handle(), &dialogBaseTestProc, &value);
        // The step runs inside the open dialog and IDOK is pressed after it, so the step must
        // leave the dialog open. The lambda refers to locals of this method, which the modal run
        // below keeps alive.
        DialogScript::instance().expect(911).call([&](pf::HWND window) { step(dialog, window); }).press(pf::IDOK);
        return dialog.doModal();
    }

    // A made-up handle that serves only as the key under which the bundle is loaded and removed;
    // no module is loaded at this address.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7209});
    pf::HMODULE previous_ = nullptr;
    // The placement tests compute from this rectangle: left and top 0, right 1000, bottom 600.
    platform::testing::TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 1000, 600}};
};

TEST_F(DialogBaseTest, TheModalRunAttachesTheObjectAndReportsWhatCannotRun) {
    int parameter = 41;
    // Both pointers are filled only inside the step, so finding them set after the run also shows
    // that the step was reached.
    FCDialog* attached = nullptr;
    void* handedOn = nullptr;
    EXPECT_EQ(runWith([&](FCDialog& dialog, pf::HWND window) {
                  attached = FCDialog::of(window);
                  handedOn = dialog.getParam();
                  EXPECT_EQ(dialog.getWindow(), window);
              },
              parameter),
              pf::IDOK);
    EXPECT_NE(attached, nullptr);
    EXPECT_NE(handedOn, nullptr);

    // The two failures have different results, as with the platform's own modal dialog call: -1
    // when the dialog cannot be created, 0 when the parent is not a valid window.
    FCDialog missing(4321, 0);
    missing.setup(owner_.handle(), &dialogBaseTestProc, nullptr);
    EXPECT_EQ(missing.doModal(), -1) << "no such template";
    // The window is made on the heap so that it can be destroyed at a chosen moment. Its handle is
    // read first and then names a window that no longer exists.
    platform::testing::TestWindow* gone = new platform::testing::TestWindow(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 10, 10});
    const pf::HWND dead = gone->handle();
    delete gone;
    FCDialog orphan(911, 0);
    // This overload takes the parent, the procedure and the parameter in the call, so no setup is
    // needed before it.
    EXPECT_EQ(orphan.doModal(dead, &dialogBaseTestProc, nullptr), 0) << "a parent that is not a window";
}

TEST_F(DialogBaseTest, PlacementByParentFlagsAndCursor) {
    runWith([&](FCDialog& dialog, pf::HWND window) {
        // A fixed size of 300 by 200 makes the expected numbers below independent of the
        // template's size.
        pf::MoveWindow(window, 0, 0, 300, 200, 1);
        // With -1 for both coordinates the dialog is centred on its parent: x is (1000 - 300) / 2
        // = 350, which the rounding turns into 352, and y is (600 - 200) / 2 = 200.
        dialog.centerOnParent(-1, -1, false);
        pf::RECT at = dialogBaseRect(window);
        EXPECT_EQ(at.left, 352) << "350 + 4, down to a multiple of 8";
        EXPECT_EQ(at.top, 200) << "y centred exactly";
        EXPECT_EQ(at.right - at.left, 300);

        // At x 1900 the right edge would be 2200, so the dialog is moved back until its right edge
        // is at 1920, with its left at 1620.
        dialog.centerOnParent(1900, 10, true);
        at = dialogBaseRect(window);
        EXPECT_EQ(at.right, 1920) << "clamped into the work area";

        struct Case {
            int flags;
            int x;
            int y;
            int left;
            int top;
        };
        // The first case depends on this cursor position: 100 + 10 and 150 + 5 give 110 and 155.
        pf::SetCursorPos(100, 150);
        // The owner is the reference and the dialog is 300 wide. For 0x0A the left is 0 - 20 - 300
        // = -320. For 0x80 the expected 150 is half of the dialog's 300. With 0x10000 the wanted
        // left is 1000 + 800 = 1800, which would end at 2100, so the clamp brings it to 1920 - 300
        // = 1620.
        const Case cases[] = {
            {0x0303, 10, 5, 110, 155},        // the cursor wins over the reference
            {0x0808, 50, 60, 50, 60},         // 0x08 alone: absolute
            {0x0A, 20, 0, -320, 0},           // the right edge 20 left of the reference's left
            {0x04, 0, 0, 1000, 0},            // from the reference's right
            {0x80, 128, 0, 150, 0},           // half the width
            {0x10000 | 0x04, 800, 0, 1620, 0},  // from the right, clamped to the reference's monitor
            {0x20000, -50, -40, 0, 0},        // clamped to the dialog's monitor
        };
        for (const Case& c : cases) {
            // The cases run one after the other on the same dialog, so each starts from where the
            // last one left it. The size stays at 300 by 200 throughout.
            dialog.moveByFlags(c.flags, c.x, c.y, owner_.handle());
            at = dialogBaseRect(window);
            EXPECT_EQ(at.left, c.left) << std::hex << c.flags;
            EXPECT_EQ(at.top, c.top) << std::hex << c.flags;
        }

        // A width and height of 0 keep the present size, so only the position changes.
        dialog.placeAt(30, 40, 0, 0, false);
        EXPECT_EQ(dialogBaseRect(window).left, 30);
        // The new width has to be applied before the clamp is worked out: 1800 + 320 passes 1920,
        // so the dialog ends with its left at 1600.
        dialog.placeAt(1800, 40, 320, 0, true);
        at = dialogBaseRect(window);
        EXPECT_EQ(at.right, 1920);
        EXPECT_EQ(at.right - at.left, 320) << "a width above 0 resizes";

        // The cursor is close to the owner's lower right corner. Even without the offsets of 5, a
        // dialog 320 wide would pass the owner's right edge at 1000, so it is pushed back on both
        // axes.
        pf::SetCursorPos(990, 590);
        dialog.moveToCursor(true, 5, 5);
        at = dialogBaseRect(window);
        EXPECT_EQ(at.right, 1000) << "kept inside the parent";
        EXPECT_EQ(at.bottom, 600);
    });
}

TEST_F(DialogBaseTest, PlacementKeepsToTheMonitorItFallsOn) {
    // The primary display's work area ends at 760 and its full rectangle at 800. The difference
    // lets the checks below tell which of the two a clamp used.
    platform::testing::TestDisplay left{"\\\\.\\DISPLAY1", {0, 0, 1000, 800}, {0, 0, 1000, 760}, true, {1000, 800}, {}};
    platform::testing::TestDisplay right{"\\\\.\\DISPLAY2", {1000, 0, 2000, 800}, {1000, 0, 2000, 800}, false,
                                         {1000, 800}, {}};
    // The two displays stand in for the default ones while this object lives, so it has to be
    // declared before the dialog runs.
    platform::testing::ScopedDisplays displays({left, right});
    runWith([&](FCDialog& dialog, pf::HWND window) {
        pf::MoveWindow(window, 0, 0, 300, 200, 1);
        // x fits, since 600 + 300 is below 1000, but 700 + 200 = 900 passes the work area's end at
        // 760, so the top becomes 560.
        dialog.centerOnParent(600, 700, true);
        pf::RECT at = dialogBaseRect(window);
        EXPECT_EQ(at.bottom, 760) << "the work area of the first display";
        // The wanted x of 1900 lies on the second display, yet the dialog still stands on the
        // first when the call is made, and that display sets the limits. The left edge therefore
        // ends at 1000 - 300 = 700.
        dialog.moveByFlags(0x20000, 1900, 700, nullptr);
        at = dialogBaseRect(window);
        EXPECT_EQ(at.right, 1000) << "the display the dialog stood on";
        EXPECT_EQ(at.bottom, 800) << "its full rectangle";
        dialog.moveByFlags(0x10000, 1900, 700, nullptr);
        at = dialogBaseRect(window);
        EXPECT_EQ(at.right, 1000) << "no reference: the primary display";
    });
}

TEST_F(DialogBaseTest, AnchoredItemsMoveAndStretchWithTheClientArea) {
    runWith([&](FCDialog& dialog, pf::HWND window) {
        // The places are taken before any anchor is registered, as the base the later positions
        // are measured against.
        const pf::RECT button = dialogBaseClientPlace(window, pf::IDOK);
        const pf::RECT message = dialogBaseClientPlace(window, 1001);
        const pf::RECT check = dialogBaseClientPlace(window, 1113);
        // The low bits, 0x05, are what make the button follow the right and bottom edges in the
        // checks below.
        EXPECT_TRUE(dialog.addAnchor(pf::IDOK, 0x85)) << "0x80 on a new item registers it";
        EXPECT_TRUE(dialog.addAnchor(1001, FCDialogBase::kKeepRight | FCDialogBase::kStretchWidth |
                                               FCDialogBase::kStretchHeight | FCDialogBase::kKeepBottom));
        EXPECT_TRUE(dialog.addAnchor(1113, 0));
        // The result tells whether the item was newly registered, not whether the flags were
        // taken: it is false here although the new flags do apply, as the check box shows after
        // the resize.
        EXPECT_FALSE(dialog.addAnchor(1113, FCDialogBase::kChangeFlags | FCDialogBase::kKeepBottom))
            << "a registered item only takes the flags";
        EXPECT_FALSE(dialog.addAnchor(4711, 5)) << "no such item";
        const pf::RECT before = dialogBaseRect(window);
        // The frame keeps its size, so growing the window by 40 and 30 grows the client area by
        // the same amounts.
        pf::MoveWindow(window, before.left, before.top, before.right - before.left + 40, before.bottom - before.top + 30, 1);
        // The procedure handles no size message, so the layout is asked for explicitly after the
        // resize.
        dialog.layoutAnchors();
        const pf::RECT movedButton = dialogBaseClientPlace(window, pf::IDOK);
        EXPECT_EQ(movedButton.left, button.left + 40);
        EXPECT_EQ(movedButton.top, button.top + 30);
        EXPECT_EQ(movedButton.right - movedButton.left, button.right - button.left);
        // With stretching, the left edge stays and the right and bottom edges follow the client
        // area, so the item grows instead of moving.
        const pf::RECT grown = dialogBaseClientPlace(window, 1001);
        EXPECT_EQ(grown.left, message.left);
        EXPECT_EQ(grown.right, message.right + 40);
        EXPECT_EQ(grown.bottom, message.bottom + 30);
        // The box was registered with no flags and then given the bottom one only, so it moves
        // down by 30 and not sideways.
        const pf::RECT movedCheck = dialogBaseClientPlace(window, 1113);
        EXPECT_EQ(movedCheck.top, check.top + 30) << "the changed flags keep the bottom margin";
        EXPECT_EQ(movedCheck.left, check.left);
    });
}

TEST_F(DialogBaseTest, ItemHelpers) {
    runWith([&](FCDialog& dialog, pf::HWND) {
        FCString text("one\ntwo");
        // With true, line feeds become the carriage return and line feed pairs a control uses;
        // getItemTextTo with true turns them back. getItemText returns the control's text
        // unconverted, so it shows the pair.
        dialog.setItemTextFrom(1001, text, true);
        EXPECT_STREQ(text.getText(), "one\ntwo") << "the caller's string is left as it was";
        EXPECT_STREQ(dialog.getItemText(1001).getText(), "one\r\ntwo");
        FCString lines;
        dialog.getItemTextTo(1001, lines, true);
        EXPECT_STREQ(lines.getText(), "one\ntwo");
        EXPECT_TRUE(dialog.hasText(1001));
        // Every listed item must have text. The -5 is in both lists and does not make the second
        // fail, so it does not count as an item without text, while the missing item 4711 does.
        EXPECT_FALSE(dialog.haveText(1001, -5, 4711));
        EXPECT_TRUE(dialog.haveText(1001, -5, pf::IDOK));
        EXPECT_STREQ(dialog.getItemText(4711).getText(), "") << "an item that does not exist reads as empty";
        dialog.setItemDouble(1001, 2.5);
        EXPECT_STREQ(dialog.getItemText(1001).getText(), "2.5");
        // A whole number is written without a decimal part, which lets textInt read the same text
        // back below.
        dialog.setItemDouble(1001, -3.0);
        EXPECT_STREQ(dialog.getItemText(1001).getText(), "-3");
        EXPECT_EQ(dialog.textInt(1001), -3);

        // Item lists end with -1, so a list holding only -1 is empty.
        const int checks[] = {1113, -1};
        const int targets[] = {pf::IDOK, -1};
        const int none[] = {-1};
        struct Case {
            bool checked;
            int flags;
            bool enabled;
        };
        // With flags 0 the target is enabled when the box is checked. 0x80 reverses this: checked
        // disables the button, and in the 0x81 case unchecked enables it.
        for (const Case& c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, 0x80, false},
                              Case{false, 0x81, true}}) {
            dialog.setCheck(1113, c.checked);
            dialog.enableByChecks(checks, targets, c.flags);
            EXPECT_EQ(dialog.isEnabled(pf::IDOK), c.enabled) << c.checked << " " << c.flags;
        }
        dialog.enableByChecks(checks, none, 0x80);
        EXPECT_TRUE(dialog.isEnabled(pf::IDOK)) << "an empty list changes nothing";

        dialog.setCheck(1113, true);
        // The missing item 4711 counts as unchecked, so the search passes over it.
        const int ids[] = {4711, 1113, -1};
        // The position is both input and output. Starting at 0, the search stops at index 1 and
        // leaves it there, so the caller must step on before asking again or it gets the same id.
        // From 2 it meets the end mark, returns -1 and stays at 2.
        int position = 0;
        EXPECT_EQ(dialog.getNextCheckedId(position, ids), 1113);
        EXPECT_EQ(dialog.getNextCheckedId(position, ids), 1113) << "the position stays on the found id";
        EXPECT_EQ(position, 1);
        ++position;
        EXPECT_EQ(dialog.getNextCheckedId(position, ids), -1);
        EXPECT_EQ(position, 2);
        // The result is the zero-based index in the argument list, not the item's id.
        EXPECT_EQ(dialog.getCheckedIndex(4711, 1113), 1);
        dialog.uncheckItems(1113);
        EXPECT_EQ(dialog.getCheckedId(ids), -1);

        EXPECT_NE(dialog.setEventMask(1001, pf::ENM_LINK, false), -1);
        // With true the new bit joins the mask already set, so ENM_LINK from the call before must
        // still be there when the mask is read.
        dialog.setEventMask(1001, pf::ENM_CHANGE, true);
        EXPECT_EQ(pf::SendDlgItemMessageA(dialog.getWindow(), 1001, pf::EM_GETEVENTMASK, 0, 0),
                  static_cast<pf::LRESULT>(pf::ENM_LINK | pf::ENM_CHANGE));
        EXPECT_EQ(dialog.setEventMask(4711, pf::ENM_LINK, true), 0);
    });
}

TEST(DialogBaseFormat, MakeCharFormatUsesWhatIsGiven) {
    pf::CHARFORMATA format{};
    // The size is in points and stored in twentieths of a point: 12 * 20 = 240. A charset of -1
    // means none is given. The face has 32 characters, which leaves no room for the ending zero in
    // the 32-byte field, so it is left out. The final 0 asks for the mask to be built from what
    // was given.
    FCDialogBase::makeCharFormat(format, 12, 700, pf::CFE_BOLD, 0xC00000, -1, std::string(32, 'F').c_str(), 0);
    EXPECT_EQ(format.cbSize, 60u);
    EXPECT_EQ(format.yHeight, 240);
    EXPECT_EQ(format.crTextColor, 0x0000C0u) << "0xRRGGBB stored as 0x00BBGGRR";
    EXPECT_EQ(format.dwMask, pf::CFM_SIZE | pf::CFM_COLOR | pf::CFM_BOLD | pf::CFM_ITALIC | pf::CFM_UNDERLINE |
                                 pf::CFM_STRIKEOUT)
        << "no face of 32 bytes, no charset";
    EXPECT_EQ(format.szFaceName[0], '\0');
    // The same structure is filled again. The charset is stored even though the given mask names
    // only the face, so the mask alone decides what a control would apply.
    FCDialogBase::makeCharFormat(format, -1, -1, -1, -1, 128, "IPAGothic", pf::CFM_FACE);
    EXPECT_EQ(format.dwMask, pf::CFM_FACE) << "a given mask is used unchanged";
    EXPECT_STREQ(format.szFaceName, "IPAGothic");
    EXPECT_EQ(format.bCharSet, 128);
}

}  // namespace
