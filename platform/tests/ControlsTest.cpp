/*
 * Exercises the button, static, edit, combo box and list box controls by sending messages and
 * reading back state, text, pixels and notifications. The fixture's parent logs each WM_COMMAND as
 * a pair of control id and code, and helpers create a child control, filter the log by id and read
 * a window's text. Tests that mix program and user actions check or clear the log between the two,
 * because many changes made by message are silent while the same change by key or mouse is
 * reported. Texts are bytes in code page 932, so a Japanese character counts as two.
 */
#include "platform/controls/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls/StaticImage.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Keyboard.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace {

using platform::testing::TestWindow;

// A parent that records the notifications of its controls.
class ControlTest : public ::testing::Test {
protected:
    // The handler writes to commands_ and may run as soon as the parent window is being built, so
    // the log has to be constructed first. Declaration order decides that, not the order of this
    // list.
    ControlTest()
        : commands_(), parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                      if (message == pf::WM_COMMAND) commands_.emplace_back(pf::LOWORD(wParam), pf::HIWORD(wParam));
                      return std::nullopt;
                  }) {}

    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND. The size of 200 by 100 is what the mouse and bitmap tests measure
    // against.
    pf::HWND make(const char* className, pf::DWORD style, int id, const char* text = "") {
        return pf::CreateWindowExA(0, className, text, pf::WS_CHILD | pf::WS_VISIBLE | style, 10, 10, 200, 100,
                                   parent_.handle(), reinterpret_cast<pf::HMENU>(static_cast<std::intptr_t>(id)),
                                   nullptr, nullptr);
    }
    // Keeps the order of arrival, so a test can check the sequence of codes as well as their
    // presence.
    std::vector<pf::WORD> codesOf(int id) const {
        std::vector<pf::WORD> codes;
        for (const auto& [from, code] : commands_) {
            if (from == id) codes.push_back(code);
        }
        return codes;
    }
    static std::string textOf(pf::HWND window) {
        char text[256];
        // The returned length excludes the terminator. Texts of more than 255 bytes would not fit
        // the buffer.
        const int length = pf::GetWindowTextA(window, text, sizeof text);
        return std::string(text, static_cast<std::size_t>(length));
    }

    // Before the parent: it still reports while it is destroyed.
    std::vector<std::pair<pf::WORD, pf::WORD>> commands_;
    TestWindow parent_;
};

TEST_F(ControlTest, ButtonsKeepTheirCheckByKind) {
    struct Case {
        pf::DWORD kind;
        pf::LRESULT afterSet2;  // BM_SETCHECK with BST_INDETERMINATE
        // The check state expected after each of two successive clicks, starting from unchecked.
        std::vector<pf::LRESULT> afterClicks;
    };
    // A push button keeps no check, two-state kinds turn the indeterminate value 2 into 1, and
    // only the three-state kind stores it. Clicks change just the automatic kinds: a check box
    // toggles 1, 0, the three-state one goes 1, 2, and a radio button stays at 1 when clicked
    // again.
    const Case cases[] = {
        {pf::BS_PUSHBUTTON, 0, {0, 0}},
        {pf::BS_CHECKBOX, 1, {0, 0}},
        {pf::BS_AUTOCHECKBOX, 1, {1, 0}},
        {pf::BS_AUTO3STATE, 2, {1, 2}},
        {pf::BS_RADIOBUTTON, 1, {0, 0}},
        {pf::BS_AUTORADIOBUTTON, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // WS_GROUP puts each button at the start of a group of its own, so the automatic radio
        // button has no neighbour to uncheck.
        pf::HWND button = make(pf::WC_BUTTONA, c.kind | pf::WS_GROUP, 10);
        pf::SendMessageA(button, pf::BM_SETCHECK, pf::BST_INDETERMINATE, 0);
        EXPECT_EQ(pf::SendMessageA(button, pf::BM_GETCHECK, 0, 0), c.afterSet2);
        // The first part left a check behind for most kinds; the click sequence has to start from
        // unchecked.
        pf::SendMessageA(button, pf::BM_SETCHECK, pf::BST_UNCHECKED, 0);
        commands_.clear();
        for (pf::LRESULT expected : c.afterClicks) {
            pf::SendMessageA(button, pf::BM_CLICK, 0, 0);
            EXPECT_EQ(pf::SendMessageA(button, pf::BM_GETCHECK, 0, 0), expected);
        }
        // Both clicks are reported for each kind, even where the check does not change and the
        // program is expected to act.
        EXPECT_EQ(codesOf(10), (std::vector<pf::WORD>{pf::BN_CLICKED, pf::BN_CLICKED}));
        pf::DestroyWindow(button);
    }
}

TEST_F(ControlTest, AnAutomaticRadioButtonUnchecksItsGroup) {
    pf::HWND first = make(pf::WC_BUTTONA, pf::BS_AUTORADIOBUTTON | pf::WS_GROUP, 1);
    pf::HWND second = make(pf::WC_BUTTONA, pf::BS_AUTORADIOBUTTON, 2);
    // WS_GROUP starts a new group here, so the first group consists of the two buttons before it.
    pf::HWND next = make(pf::WC_BUTTONA, pf::BS_AUTORADIOBUTTON | pf::WS_GROUP, 3);
    // Checked in advance, so that a walk running past the end of the first group would be noticed
    // by this button losing its check.
    pf::SendMessageA(next, pf::BM_SETCHECK, pf::BST_CHECKED, 0);
    pf::SendMessageA(first, pf::BM_CLICK, 0, 0);
    pf::SendMessageA(second, pf::BM_CLICK, 0, 0);
    EXPECT_EQ(pf::SendMessageA(first, pf::BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(pf::SendMessageA(second, pf::BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(pf::SendMessageA(next, pf::BM_GETCHECK, 0, 0), 1) << "another group";
    pf::EnableWindow(first, 0);
    pf::SendMessageA(first, pf::BM_CLICK, 0, 0);
    EXPECT_EQ(pf::SendMessageA(first, pf::BM_GETCHECK, 0, 0), 0) << "a disabled button does not click";
}

// A hidden button is clicked by message: the walk over its group starts
// from a control the group order skips and must still end. The sibling
// that counts its visits shows the clicked button again after many, so
// that a walk which never ends fails here instead of hanging.
TEST_F(ControlTest, AHiddenRadioButtonsGroupWalkEnds) {
    // Far above the single visit expected, yet small enough that an endless walk is stopped
    // quickly.
    constexpr int kRadioWalkVisitLimit = 64;
    for (const bool withAnotherRadio : {true, false}) {
        SCOPED_TRACE(withAnotherRadio ? "two visible siblings" : "one visible sibling");
        // Declared before the counter because its handler captures this variable by reference,
        // though the button itself is created later.
        pf::HWND clicked = nullptr;
        int visits = 0;
        TestWindow counter(pf::WS_CHILD | pf::WS_VISIBLE | pf::BS_AUTORADIOBUTTON, pf::RECT{0, 0, 20, 20},
                           parent_.handle(),
                           [&](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                               // The walk asks a sibling for its dialog code to learn whether it
                               // is a radio button, so counting this message counts the visits.
                               // The answer below makes a plain test window pass for one.
                               if (message != pf::WM_GETDLGCODE) return std::nullopt;
                               if (++visits == kRadioWalkVisitLimit) pf::ShowWindow(clicked, pf::SW_SHOW);
                               return pf::LRESULT{pf::DLGC_BUTTON | pf::DLGC_RADIOBUTTON};
                           });
        pf::HWND other = withAnotherRadio ? make(pf::WC_BUTTONA, pf::BS_AUTORADIOBUTTON, 2) : nullptr;
        clicked = make(pf::WC_BUTTONA, pf::BS_AUTORADIOBUTTON, 1);
        // Hidden only after creation, since make() always adds WS_VISIBLE.
        pf::ShowWindow(clicked, pf::SW_HIDE);
        // Gives the click something to clear: the sibling must drop from 1 to 0 although the
        // clicked button is hidden.
        if (other != nullptr) pf::SendMessageA(other, pf::BM_SETCHECK, pf::BST_CHECKED, 0);
        pf::SendMessageA(clicked, pf::BM_CLICK, 0, 0);
        EXPECT_EQ(visits, 1) << "each sibling is visited once";
        EXPECT_EQ(pf::SendMessageA(clicked, pf::BM_GETCHECK, 0, 0), 1);
        if (other != nullptr) {
            EXPECT_EQ(pf::SendMessageA(other, pf::BM_GETCHECK, 0, 0), 0);
        }
        pf::DestroyWindow(clicked);
        if (other != nullptr) pf::DestroyWindow(other);
    }
}

TEST_F(ControlTest, TheMouseClicksAButtonWhenReleasedOverIt) {
    pf::HWND button = make(pf::WC_BUTTONA, pf::BS_PUSHBUTTON, 7, "OK");
    // The press alone only sets the pushed state; the click is decided at the release.
    pf::SendMessageA(button, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(5, 5));
    EXPECT_EQ(pf::SendMessageA(button, pf::BM_GETSTATE, 0, 0) & pf::BST_PUSHED, pf::BST_PUSHED);
    // x = 500 is far outside the 200 pixel wide button, so this release must not count as a click.
    pf::SendMessageA(button, pf::WM_MOUSEMOVE, pf::MK_LBUTTON, pf::MAKELPARAM(500, 5));
    pf::SendMessageA(button, pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(500, 5));
    EXPECT_TRUE(codesOf(7).empty()) << "released outside";
    pf::SendMessageA(button, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(5, 5));
    pf::SendMessageA(button, pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(6, 6));
    EXPECT_EQ(codesOf(7), (std::vector<pf::WORD>{pf::BN_CLICKED}));
    // The space bar acts as the mouse does, one click for a press and release, which brings the
    // total to two.
    pf::SendMessageA(button, pf::WM_KEYDOWN, pf::VK_SPACE, 0);
    pf::SendMessageA(button, pf::WM_KEYUP, pf::VK_SPACE, 0);
    EXPECT_EQ(codesOf(7).size(), 2u);
}

TEST_F(ControlTest, StaticTextIsItsWindowText) {
    // SS_NOTIFY is what makes a static control report clicks to its parent.
    pf::HWND label = make(pf::WC_STATICA, pf::SS_NOTIFY, 5, "label");
    EXPECT_EQ(textOf(label), "label");
    pf::SetWindowTextA(label, "other");
    EXPECT_EQ(textOf(label), "other");
    EXPECT_EQ(pf::SendMessageA(label, pf::WM_GETDLGCODE, 0, 0), pf::DLGC_STATIC);
    pf::SendMessageA(label, pf::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(codesOf(5), (std::vector<pf::WORD>{pf::STN_CLICKED}));
}

// A 32-bit bitmap of one colour (0x00RRGGBB).
pf::HBITMAP solidBitmap(int width, int height, pf::DWORD colour) {
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom. With one colour the order does not
    // show, but the pixels can be filled in a single run.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = pf::BI_RGB;
    void* bits = nullptr;
    pf::HBITMAP bitmap = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<pf::DWORD*>(bits);
    // If creation fails, bits stays null and the loop is skipped. Rows of 32-bit pixels need no
    // padding, so width * height covers the bitmap. The caller has to delete the bitmap.
    for (int i = 0; pixels != nullptr && i < width * height; ++i) pixels[i] = colour;
    return bitmap;
}

TEST_F(ControlTest, ABitmapStaticShowsItsImageAtTheTopLeftAndHandsBackThePrevious) {
    pf::HWND picture = make(pf::WC_STATICA, pf::SS_BITMAP, 6);
    // One picture is smaller than the 200 by 100 control and the other larger, to cover both the
    // uncovered face and the clipping.
    pf::HBITMAP red = solidBitmap(30, 20, 0xFF0000);
    pf::HBITMAP blue = solidBitmap(250, 150, 0x0000FF);
    // Returns the image that was set before, or null if there was none or the type is refused.
    const auto setImage = [&](pf::UINT type, pf::HBITMAP image) {
        return reinterpret_cast<pf::HBITMAP>(
            pf::SendMessageA(picture, pf::STM_SETIMAGE, type, reinterpret_cast<pf::LPARAM>(image)));
    };
    const auto shown = [&] {
        return reinterpret_cast<pf::HBITMAP>(pf::SendMessageA(picture, pf::STM_GETIMAGE, pf::IMAGE_BITMAP, 0));
    };
    // The frame covers the whole parent window, its title bar too.
    pf::RECT outer{};
    // Both rectangles are in screen coordinates, so their difference is the control's place within
    // the captured frame.
    pf::RECT inner{};
    pf::GetWindowRect(parent_.handle(), &outer);
    pf::GetWindowRect(picture, &inner);
    pf::testing::WindowFrame frame(parent_.handle());
    const auto pixelAt = [&](int x, int y) {
        // Paints what is still pending before the frame is read; otherwise the pixel could be from
        // before the last change.
        pf::UpdateWindow(picture);
        EXPECT_TRUE(frame.read());
        return frame.at(inner.left - outer.left + x, inner.top - outer.top + y);
    };

    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(setImage(pf::IMAGE_BITMAP, red), nullptr);
    EXPECT_EQ(shown(), red);
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(29, 19), 0xFF0000u);
    // The red picture covers x 0 to 29 and y 0 to 19, so (30, 0) and (0, 20) are the first pixels
    // outside it. The face colour is sampled rather than fixed, and later checks compare against
    // it.
    const pf::DWORD face = pixelAt(30, 0);
    EXPECT_NE(face, 0xFF0000u);
    EXPECT_EQ(pixelAt(0, 20), face);

    // Another type is not kept.
    EXPECT_EQ(setImage(1, blue), nullptr);
    EXPECT_EQ(shown(), red);
    EXPECT_EQ(pf::SendMessageA(picture, pf::STM_GETIMAGE, 1, 0), 0);

    // A larger picture is clipped to the control and leaves the parent as it was.
    const pf::DWORD parentPixel = pixelAt(205, 5);
    EXPECT_EQ(setImage(pf::IMAGE_BITMAP, blue), red);
    EXPECT_EQ(pixelAt(199, 99), 0x0000FFu);
    EXPECT_EQ(pixelAt(205, 5), parentPixel);

    // None, then a deleted bitmap: the face alone.
    EXPECT_EQ(setImage(pf::IMAGE_BITMAP, nullptr), blue);
    EXPECT_EQ(pixelAt(0, 0), face);
    // The previous image is null because the call before removed it.
    EXPECT_EQ(setImage(pf::IMAGE_BITMAP, red), nullptr);
    // The control still holds the handle of the deleted bitmap. The repaint that follows must cope
    // with it and draw only the face.
    pf::DeleteObject(red);
    pf::InvalidateRect(picture, nullptr, 1);
    EXPECT_EQ(pixelAt(0, 0), face);
    pf::DestroyWindow(picture);
    // The control handed blue back earlier, and deleting it remains the test's task.
    pf::DeleteObject(blue);
}

// ---- EDIT ----

void type(pf::HWND edit, const std::string& bytes) {
    // Sends one WM_CHAR per byte, so a double-byte character arrives as two messages. The cast to
    // BYTE keeps 0x82 from being sign-extended where char is signed.
    for (char c : bytes) pf::SendMessageA(edit, pf::WM_CHAR, static_cast<pf::BYTE>(c), 0);
}

std::pair<pf::DWORD, pf::DWORD> selectionOf(pf::HWND edit) {
    pf::DWORD start = 0;
    pf::DWORD end = 0;
    // Reads the selection through the two pointers, which give full 32-bit byte offsets.
    pf::SendMessageA(edit, pf::EM_GETSEL, reinterpret_cast<pf::WPARAM>(&start), reinterpret_cast<pf::LPARAM>(&end));
    return {start, end};
}

TEST_F(ControlTest, EditLimitCountsCodePageBytesAndNeverSplitsAPair) {
    pf::HWND edit = make(pf::WC_EDITA, pf::ES_AUTOHSCROLL, 20);
    // With "abcd" in place, a two-byte character would make 4 + 2 = 6 bytes. It is refused whole,
    // with one EN_MAXTEXT for its two messages, while the single byte "e" still fits.
    pf::SendMessageA(edit, pf::EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_GETLIMITTEXT, 0, 0), 5);
    type(edit, "abcd");
    // Typing "abcd" was logged too, and the check below expects EN_MAXTEXT alone.
    commands_.clear();
    type(edit, "\x82\xa0");  // あ: two bytes, one too many
    EXPECT_EQ(textOf(edit), "abcd");
    EXPECT_EQ(codesOf(20), (std::vector<pf::WORD>{pf::EN_MAXTEXT}));
    type(edit, "e");
    EXPECT_EQ(textOf(edit), "abcde");
    // Pasting is limited the same way: the part that fits, in whole characters.
    pf::SendMessageA(edit, pf::WM_SETTEXT, 0, reinterpret_cast<pf::LPARAM>("ab"));
    pf::SendMessageA(edit, pf::EM_SETSEL, 2, 2);
    // 2 + 2 = 4 bytes fit, and the second character would make 6. It is left out entirely although
    // one byte is still free.
    pf::SendMessageA(edit, pf::EM_REPLACESEL, 0, reinterpret_cast<pf::LPARAM>("\x82\xa0\x82\xa2"));
    EXPECT_EQ(textOf(edit), "ab\x82\xa0");
    // WM_SETTEXT is not limited.
    pf::SetWindowTextA(edit, "0123456789");
    EXPECT_EQ(textOf(edit), "0123456789");
}

TEST_F(ControlTest, EditSelectionCaretAndDoubleByteSteps) {
    // The byte offsets are a at 0, the pair at 1 and 2, and z at 3, with the end at 4. Offset 2
    // therefore lies inside a character and is moved back to 1.
    pf::HWND edit = make(pf::WC_EDITA, pf::ES_AUTOHSCROLL, 21, "a\x82\xa0z");
    EXPECT_EQ(textOf(edit), "a\x82\xa0z");
    pf::SendMessageA(edit, pf::EM_SETSEL, 0, -1);
    EXPECT_EQ(selectionOf(edit), (std::pair<pf::DWORD, pf::DWORD>{0, 4}));
    pf::SendMessageA(edit, pf::EM_SETSEL, 2, 2);
    EXPECT_EQ(selectionOf(edit), (std::pair<pf::DWORD, pf::DWORD>{1, 1})) << "onto the start of the pair";
    pf::SendMessageA(edit, pf::WM_KEYDOWN, pf::VK_RIGHT, 0);
    EXPECT_EQ(selectionOf(edit).first, 3u) << "one step over both bytes";
    // Backspace from offset 3 removes both bytes of the pair, and a single undo brings both back.
    type(edit, "\b");
    EXPECT_EQ(textOf(edit), "az");
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_CANUNDO, 0, 0), 1);
    pf::SendMessageA(edit, pf::EM_UNDO, 0, 0);
    EXPECT_EQ(textOf(edit), "a\x82\xa0z");
    // With a selection, Delete removes exactly the selected range, here the "a".
    pf::SendMessageA(edit, pf::EM_SETSEL, 0, 1);
    pf::SendMessageA(edit, pf::WM_KEYDOWN, pf::VK_DELETE, 0);
    EXPECT_EQ(textOf(edit), "\x82\xa0z");
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_GETMODIFY, 0, 0), 1);
}

TEST_F(ControlTest, EditCutCopyAndPaste) {
    pf::HWND edit = make(pf::WC_EDITA, pf::ES_AUTOHSCROLL, 22, "hello world");
    pf::SendMessageA(edit, pf::EM_SETSEL, 0, 5);
    pf::SendMessageA(edit, pf::WM_CUT, 0, 0);
    EXPECT_EQ(textOf(edit), " world");
    // Offset 6 is the end of " world", so the paste appends.
    pf::SendMessageA(edit, pf::EM_SETSEL, 6, 6);
    pf::SendMessageA(edit, pf::WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(edit), " worldhello");
    pf::HWND secret = make(pf::WC_EDITA, pf::ES_PASSWORD, 23, "pass");
    pf::SendMessageA(secret, pf::EM_SETSEL, 0, -1);
    pf::SendMessageA(secret, pf::WM_COPY, 0, 0);
    // The whole text is selected, so the paste replaces it with what the clipboard holds. "hello"
    // shows that the copy from the password field left the earlier cut in place.
    pf::SendMessageA(edit, pf::EM_SETSEL, 0, -1);
    pf::SendMessageA(edit, pf::WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(edit), "hello") << "a password is never copied";
    EXPECT_EQ(pf::SendMessageA(secret, pf::EM_GETPASSWORDCHAR, 0, 0), '*');
    pf::HWND locked = make(pf::WC_EDITA, pf::ES_READONLY, 24, "fixed");
    type(locked, "x");
    // The clipboard still holds "hello", so it is the read-only style that keeps this paste out.
    pf::SendMessageA(locked, pf::WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(locked), "fixed");
    pf::HWND digits = make(pf::WC_EDITA, pf::ES_NUMBER, 25);
    // The letter is dropped and the digits around it are kept.
    type(digits, "1a2");
    EXPECT_EQ(textOf(digits), "12");
}

TEST_F(ControlTest, MultiLineEditLines) {
    // "one" takes offsets 0 to 2, its CR LF 3 and 4, "two" 5 to 7 and its CR LF 8 and 9. The final
    // line end opens a third, empty line, hence the count of 3; line index 3 does not exist and
    // gives -1.
    pf::HWND edit = make(pf::WC_EDITA, pf::ES_MULTILINE | pf::ES_WANTRETURN, 26, "one\r\ntwo\r\n");
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_LINEINDEX, 3, 0), -1);
    // EM_LINELENGTH takes a character offset, not a line number: offset 6 lies in "two", which is
    // 3 long.
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_LINELENGTH, 6, 0), 3);
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_LINEFROMCHAR, 6, 0), 1);
    // EM_GETLINE expects the buffer size in the first word of the buffer itself, so it must be
    // written before the call. The text is not relied on to be terminated, so the string is built
    // with its length.
    char line[8] = {};
    *reinterpret_cast<pf::WORD*>(line) = 2;
    EXPECT_EQ(pf::SendMessageA(edit, pf::EM_GETLINE, 1, reinterpret_cast<pf::LPARAM>(line)), 2) << "the given size";
    EXPECT_EQ(std::string(line, 2), "tw");
    // Offset 3 is the end of "one". Return inserts CR LF there and leaves the caret at 5, from
    // which one step left goes back to 3.
    pf::SendMessageA(edit, pf::EM_SETSEL, 3, 3);
    type(edit, "\r");
    EXPECT_EQ(textOf(edit), "one\r\n\r\ntwo\r\n");
    pf::SendMessageA(edit, pf::WM_KEYDOWN, pf::VK_LEFT, 0);
    EXPECT_EQ(selectionOf(edit).first, 3u) << "CR LF is one step";
    // The dialog code is asked for a particular key, passed as the message being handled. For
    // Return, an edit with ES_WANTRETURN has to claim it so that a dialog does not take it.
    pf::MSG msg{edit, pf::WM_KEYDOWN, pf::VK_RETURN, 0, 0, {0, 0}};
    EXPECT_NE(pf::SendMessageA(edit, pf::WM_GETDLGCODE, pf::VK_RETURN, reinterpret_cast<pf::LPARAM>(&msg)) &
                  pf::DLGC_WANTALLKEYS,
              0);
    pf::HWND single = make(pf::WC_EDITA, 0, 27);
    type(single, "a\rb");
    EXPECT_EQ(textOf(single), "ab") << "one line only";
}

TEST_F(ControlTest, AnEditCompositionIsShownButNotText) {
    pf::HWND edit = make(pf::WC_EDITA, pf::ES_AUTOHSCROLL, 28, "ab");
    // The caret belongs to the window with the focus, and its position is what this test compares.
    pf::SetFocus(edit);
    pf::SendMessageA(edit, pf::EM_SETSEL, 1, 1);
    pf::SendMessageA(edit, pf::WM_IME_COMPOSITION, 2, reinterpret_cast<pf::LPARAM>("\x82\xa0"));
    EXPECT_EQ(textOf(edit), "ab");
    pf::POINT caret{};
    pf::GetCaretPos(&caret);
    // An empty composition takes the shown text away, so the caret returns to its place after "a".
    // That gives the position to compare with.
    pf::SendMessageA(edit, pf::WM_IME_COMPOSITION, 0, reinterpret_cast<pf::LPARAM>(""));
    pf::POINT plain{};
    pf::GetCaretPos(&plain);
    EXPECT_GT(caret.x, plain.x) << "the caret stands after the composition";
    // Only the characters sent by WM_CHAR enter the text, at the caret between "a" and "b".
    type(edit, "\x82\xa0");
    EXPECT_EQ(textOf(edit), "a\x82\xa0" "b");
    pf::SetFocus(nullptr);
}

// ---- COMBOBOX and LISTBOX ----

TEST_F(ControlTest, ComboFindStringIsACaseInsensitivePrefixSearchThatWraps) {
    // Without CBS_SORT the entries keep the order in which they are added, so the expected indexes
    // 0 to 4 can be read off the list.
    pf::HWND combo = make(pf::WC_COMBOBOXA, pf::CBS_DROPDOWNLIST, 30);
    for (const char* text : {"Apple", "apricot", "Banana", "\x82\x60pple", "ap"})
        pf::SendMessageA(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text));
    struct Case {
        pf::UINT message;
        // The entry after which the search begins; -1 starts at the first one.
        int start;
        const char* text;
        pf::LRESULT found;
    };
    // Searching "ap" after 0 finds 1, after 1 finds 4, and after 4 wraps round to 0. A start of 99
    // is out of range and searches from the top. The exact form needs the whole entry, so "AP"
    // skips "Apple" and finds "ap" at 4.
    const Case cases[] = {
        {pf::CB_FINDSTRING, -1, "ap", 0},      {pf::CB_FINDSTRING, 0, "AP", 1},
        {pf::CB_FINDSTRING, 1, "ap", 4},       {pf::CB_FINDSTRING, 4, "ap", 0},
        {pf::CB_FINDSTRING, -1, "b", 2},       {pf::CB_FINDSTRING, -1, "x", pf::CB_ERR},
        {pf::CB_FINDSTRING, 99, "ba", 2},      {pf::CB_FINDSTRING, -1, "\x82\x60", 3},
        {pf::CB_FINDSTRING, -1, "\x82\x81", pf::CB_ERR},  // a double-byte letter keeps its case
        {pf::CB_FINDSTRINGEXACT, -1, "AP", 4}, {pf::CB_FINDSTRINGEXACT, -1, "appl", pf::CB_ERR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::SendMessageA(combo, c.message, static_cast<pf::WPARAM>(c.start),
                                   reinterpret_cast<pf::LPARAM>(c.text)),
                  c.found)
            << c.text << " after " << c.start;
    }
}

TEST_F(ControlTest, ComboSelectionTextAndNotifications) {
    // CBS_SORT orders the entries as apple 0, banana 1, cherry 2, whatever the order of adding.
    pf::HWND combo = make(pf::WC_COMBOBOXA, pf::CBS_DROPDOWNLIST | pf::CBS_SORT, 31);
    for (const char* text : {"cherry", "apple", "banana"})
        pf::SendMessageA(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text));
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), pf::CB_ERR);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(textOf(combo), "banana");
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETLBTEXTLEN, 2, 0), 6);
    char text[16];
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETLBTEXT, 0, reinterpret_cast<pf::LPARAM>(text)), 5);
    EXPECT_STREQ(text, "apple");
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETLBTEXT, 3, reinterpret_cast<pf::LPARAM>(text)), pf::CB_ERR);
    // An index past the end clears the selection and also returns CB_ERR, so the error alone does
    // not mean that nothing changed.
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_SETCURSEL, 7, 0), pf::CB_ERR);
    EXPECT_EQ(textOf(combo), "") << "nothing chosen";
    EXPECT_TRUE(codesOf(31).empty()) << "CB_SETCURSEL tells nobody";

    pf::SendMessageA(combo, pf::CB_SETCURSEL, 0, 0);
    // The same change made by key is reported, unlike the one made by message just before.
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_DOWN, 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codesOf(31), (std::vector<pf::WORD>{pf::CBN_SELCHANGE}));

    // Opened with F4, moved in the list, chosen with Return.
    commands_.clear();
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_F4, 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 1);
    // With the list open the key moves only the highlight, to entry 2; the selection stays at 1
    // until Return takes it over.
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_DOWN, 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), 1) << "not chosen while the list is open";
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_RETURN, 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), 2);
    // The order matters to a program: the list is accepted and closed before CBN_SELCHANGE tells
    // of the new choice.
    EXPECT_EQ(codesOf(31), (std::vector<pf::WORD>{pf::CBN_DROPDOWN, pf::CBN_SELENDOK, pf::CBN_CLOSEUP,
                                                  pf::CBN_SELCHANGE}));
    // Escape closes it without a choice.
    commands_.clear();
    pf::SendMessageA(combo, pf::CB_SHOWDROPDOWN, 1, 0);
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_UP, 0);
    pf::SendMessageA(combo, pf::WM_KEYDOWN, pf::VK_ESCAPE, 0);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), 2);
    // Up moved the highlight to 1, but cancelling keeps entry 2 and sends no CBN_SELCHANGE.
    EXPECT_EQ(codesOf(31), (std::vector<pf::WORD>{pf::CBN_DROPDOWN, pf::CBN_SELENDCANCEL, pf::CBN_CLOSEUP}));
    // Returns how many entries remain. Deleting the chosen entry leaves nothing chosen rather than
    // moving to a neighbour.
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), pf::CB_ERR);
}

// An editable combo (CBS_DROPDOWN) keeps a text of its own: set, typed
// and taken back, each change told; an entry's text still chooses it.
TEST_F(ControlTest, AnEditableComboTakesATextOfItsOwn) {
    pf::HWND combo = make(pf::WC_COMBOBOXA, pf::CBS_DROPDOWN, 32);
    pf::SendMessageA(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>("player"));
    EXPECT_EQ(pf::SendMessageA(combo, pf::WM_SETTEXT, 0, reinterpret_cast<pf::LPARAM>("pl")), 1);
    EXPECT_EQ(textOf(combo), "pl");
    // "pl" is only the beginning of an entry; choosing by text needs the whole entry.
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), pf::CB_ERR);
    pf::SendMessageA(combo, pf::WM_CHAR, 'a', 0);
    // 0x82 is the first half of a double-byte character. The backspace takes it back without
    // touching the "a" before it, and the four messages from "pl" on bring three notifications.
    pf::SendMessageA(combo, pf::WM_CHAR, 0x82, 0);
    pf::SendMessageA(combo, pf::WM_CHAR, 0x08, 0);
    EXPECT_EQ(textOf(combo), "pla");
    EXPECT_EQ(codesOf(32), (std::vector<pf::WORD>{pf::CBN_EDITCHANGE, pf::CBN_EDITCHANGE, pf::CBN_EDITCHANGE}));
    pf::SendMessageA(combo, pf::WM_SETTEXT, 0, reinterpret_cast<pf::LPARAM>("player"));
    EXPECT_EQ(pf::SendMessageA(combo, pf::CB_GETCURSEL, 0, 0), 0);
    // A drop-down list refuses a text that is no entry.
    pf::HWND list = make(pf::WC_COMBOBOXA, pf::CBS_DROPDOWNLIST, 33);
    EXPECT_EQ(pf::SendMessageA(list, pf::WM_SETTEXT, 0, reinterpret_cast<pf::LPARAM>("pl")), pf::CB_ERR);
}

TEST_F(ControlTest, ListBoxEntriesAndSelection) {
    pf::HWND list = make(pf::WC_LISTBOXA, pf::LBS_NOTIFY, 40);
    for (const char* text : {"one", "two", "three"})
        pf::SendMessageA(list, pf::LB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text));
    // The list becomes one 0, one and a half 1, two 2, three 3. An index beyond the end is refused
    // and adds nothing.
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_INSERTSTRING, 1, reinterpret_cast<pf::LPARAM>("one and a half")), 1);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_INSERTSTRING, 9, reinterpret_cast<pf::LPARAM>("x")), pf::LB_ERR);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_SETCURSEL, 2, 0), 2);
    // The search is by prefix and ignores case, so "TH" selects "three" at 3.
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_SELECTSTRING, static_cast<pf::WPARAM>(-1),
                               reinterpret_cast<pf::LPARAM>("TH")),
              3);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_SETITEMDATA, 3, 77), 0);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETITEMDATA, 3, 0), 77);
    // Returns the 3 entries that remain. The selected one moves up from 3 to 2.
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETCURSEL, 0, 0), 2) << "the selection moves with its entry";
    EXPECT_TRUE(codesOf(40).empty());
    // The user: a click on the first row, a double click, a key.
    const auto rowHeight = static_cast<pf::WORD>(pf::SendMessageA(list, pf::LB_GETITEMHEIGHT, 0, 0));
    pf::SendMessageA(list, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(5, static_cast<pf::WORD>(rowHeight / 2)));
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETCURSEL, 0, 0), 0);
    pf::SendMessageA(list, pf::WM_LBUTTONDBLCLK, pf::MK_LBUTTON, pf::MAKELPARAM(5, static_cast<pf::WORD>(rowHeight / 2)));
    pf::SendMessageA(list, pf::WM_KEYDOWN, pf::VK_END, 0);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETCURSEL, 0, 0), 2);
    // The first click also gives the list the focus, which is reported before the selection. The
    // double click on the row already chosen brings LBN_DBLCLK without another LBN_SELCHANGE.
    EXPECT_EQ(codesOf(40),
              (std::vector<pf::WORD>{pf::LBN_SETFOCUS, pf::LBN_SELCHANGE, pf::LBN_DBLCLK, pf::LBN_SELCHANGE}));
}

TEST_F(ControlTest, MultipleSelectionListBox) {
    pf::HWND list = make(pf::WC_LISTBOXA, pf::LBS_MULTIPLESEL, 41);
    for (const char* text : {"a", "b", "c"}) pf::SendMessageA(list, pf::LB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text));
    // A multiple-selection list has no single current selection to set, so entries are chosen one
    // by one with LB_SETSEL.
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_SETCURSEL, 1, 0), pf::LB_ERR);
    pf::SendMessageA(list, pf::LB_SETSEL, 1, 0);
    pf::SendMessageA(list, pf::LB_SETSEL, 1, 2);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETSELCOUNT, 0, 0), 2);
    int selected[4] = {};
    // Two entries are selected but there is room for one, so only the lowest index, 0, is written.
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETSELITEMS, 1, reinterpret_cast<pf::LPARAM>(selected)), 1)
        << "no more than the given count";
    EXPECT_EQ(selected[0], 0);
    // Index -1 applies to all entries, here clearing both selections at once.
    pf::SendMessageA(list, pf::LB_SETSEL, 0, -1);
    EXPECT_EQ(pf::SendMessageA(list, pf::LB_GETSELCOUNT, 0, 0), 0);
}

}  // namespace
