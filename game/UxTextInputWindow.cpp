/*
 * Lets the user type text into an edit control placed over an area of a child window, and reports
 * how the entry ended. Opening creates the control with a font fitted to the area; a message loop
 * then looks at each message before dispatching it, to catch Enter, Escape, clicks outside the
 * area and the engine's request to end. These store the text, destroy the control and post
 * WM_CLOSE; the window's destruction posts the quit that stops the loop. The text and the outcome
 * are kept apart, so a cancelled entry stores its text too.
 */
#include "game/UxTextInputWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/FCMessageTable.h"
#include "host/HostRequests.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The faces of the message table, by the flags' pitch and face bits, and
// the message that names the table's script.
constexpr int kFaceFixedAlternative = 51;
constexpr int kFaceFixed = 52;
constexpr int kFaceVariableAlternative = 53;
constexpr int kFaceVariable = 54;
constexpr int kScriptMessage = 100;
// Character sets: the simplified Chinese table's faces need GB2312; the
// others let the face decide.
constexpr pf::BYTE kDefaultCharset = 1;
constexpr pf::BYTE kGb2312Charset = 134;
constexpr pf::BYTE kFixedPitch = 1;
constexpr pf::BYTE kVariablePitch = 2;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;
constexpr pf::DWORD kEditStyle = pf::WS_CHILD | pf::WS_VISIBLE | pf::WS_BORDER;
// The engine's request to end the modal loops.
constexpr pf::UINT kEndModal = 1123;

// The right and bottom edges lie outside: with left 10 and right 110, x = 109 is inside and x =
// 110 is not.
bool insideArea(const FCRect& area, pf::LPARAM lParam) {
    const int x = pf::GET_X_LPARAM(lParam);
    const int y = pf::GET_Y_LPARAM(lParam);
    return area.getLeft() <= x && x < area.getRight() && area.getTop() <= y && y < area.getBottom();
}

}  // namespace

UxTextInputWindow::UxTextInputWindow(pf::HWND parent, int x, int y, int width, int height)
    : FCChildWindow(parent, "UxTextInputWindow", x, y, width, height) {
    area_.setXYWH(x, y, width, height);
}

// An edit control doesn't own the font it gets through WM_SETFONT, so the window has to delete it.
UxTextInputWindow::~UxTextInputWindow() {
    font_.deleteFont();
}

// Shrinks the font until the lines fit the area, but not below kMinFontHeight. A request of 24 for
// 3 lines in a height of 60 gives 60 / 3 = 20, if the minimum is no larger. A line count of 0 is
// treated as 1, which also avoids dividing by zero.
int UxTextInputWindow::fontHeight(int requested, int areaHeight, int lines) {
    return std::max(std::min(requested, areaHeight / std::max(lines, 1)), kMinFontHeight);
}

void UxTextInputWindow::open(const TextInputRecord& record) {
    area_ = record.area;
    createEdit(&record);
    if (record.viewport != nullptr && record.viewport->isLive())
        pf::ShowWindow(record.viewport->getHwnd(), pf::SW_HIDE);
}

// Does nothing while an edit control already exists, so a repeated call keeps the one being typed
// into.
void UxTextInputWindow::createEdit(const TextInputRecord* record) {
    if (edit_ != nullptr || record == nullptr) return;
    const int lines = (record->flags & TextInputRecord::kLinesMask) != 0 ? record->flags & TextInputRecord::kLinesMask : 1;
    pf::DWORD style = kEditStyle;
    // Without this style a single-line control accepts only as much typing as fits its width.
    if (record->viewport != nullptr && record->viewport->getProxy() != nullptr) style |= pf::ES_AUTOHSCROLL;
    if (lines >= 2) style |= pf::ES_MULTILINE;
    edit_ = pf::CreateWindowExA(0, "edit", "", style, area_.getLeft(), area_.getTop(), area_.getWidth(),
                                area_.getHeight(), hwnd_, nullptr, nullptr, nullptr);
    if (edit_ == nullptr) return;

    font_.setHeight(fontHeight(record->fontHeight, area_.getHeight(), lines));
    font_.setWeight((record->flags & TextInputRecord::kBold) != 0 ? kBoldWeight : kNormalWeight);
    font_.setQuality(0);
    const bool simplifiedChinese = FCMessageTable::get(kScriptMessage, 0) == "CHS";
    font_.setCharSet(simplifiedChinese ? kGb2312Charset : kDefaultCharset);
    const bool fixed = (record->flags & TextInputRecord::kFixedPitch) != 0;
    const bool alternative = (record->flags & TextInputRecord::kAlternativeFace) != 0;
    font_.setPitchAndFamily(fixed ? kFixedPitch : kVariablePitch, 0);
    const int face = fixed ? (alternative ? kFaceFixedAlternative : kFaceFixed)
                           : (alternative ? kFaceVariableAlternative : kFaceVariable);
    font_.setFaceName(FCMessageTable::get(face, 0).getText());

    const pf::HFONT font = font_.create();
    pf::SendMessageA(edit_, pf::WM_SETFONT, reinterpret_cast<pf::WPARAM>(font), 0);
    pf::SetFocus(edit_);
    // A limit of 0, which negative values become too, makes the control use its own largest size.
    // The limit applies to typing, not to the text set next, so a longer initial text isn't cut.
    pf::SendMessageA(edit_, pf::EM_LIMITTEXT, static_cast<pf::WPARAM>(std::max(limit_, 0)), 0);
    pf::SetWindowTextA(edit_, text_.getText());
    // Selects the whole text, so the first typed character replaces it.
    pf::SendMessageA(edit_, pf::EM_SETSEL, 0, -1);
}

void UxTextInputWindow::takeEditText() {
    if (edit_ == nullptr) return;
    // The whole text, however long the limit let it grow.
    const int length = pf::GetWindowTextLengthA(edit_);
    // One byte more than the length, for the terminating zero.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    if (pf::GetWindowTextA(edit_, buffer.data(), static_cast<int>(buffer.size())) > 0) text_ = buffer.data();
}

// The text must be read before the control is destroyed. Clearing edit_ keeps a second call from
// reading it again, and WM_CLOSE is posted rather than sent so the message in hand is finished
// first.
void UxTextInputWindow::finish() {
    if (edit_ != nullptr) {
        takeEditText();
        pf::DestroyWindow(edit_);
        edit_ = nullptr;
    }
    if (hwnd_ != nullptr) pf::PostMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
}

pf::LRESULT UxTextInputWindow::onDestroy(pf::WPARAM, pf::LPARAM) {
    if (edit_ != nullptr) {
        pf::DestroyWindow(edit_);
        edit_ = nullptr;
    }
    destroyed_ = true;
    // Ends the loop in run, except when run itself destroys the window after a foreign quit; a
    // second quit message would then be left over.
    if (!leaving_) pf::PostQuitMessage(0);
    return 0;
}

// Sees messages before they are dispatched. Keys count only when aimed at the edit control, clicks
// only when they hit this window outside the area: the left button confirms, the right one
// cancels.
void UxTextInputWindow::route(const pf::MSG& msg) {
    switch (msg.message) {
    case pf::WM_KEYDOWN:
        if (edit_ == nullptr || msg.hwnd != edit_) return;
        if (msg.wParam == static_cast<pf::WPARAM>(pf::VK_RETURN)) {
            outcome_ = kConfirmed;
            finish();
        } else if (msg.wParam == static_cast<pf::WPARAM>(pf::VK_ESCAPE)) {
            outcome_ = kCancelled;
            finish();
        }
        return;
    case pf::WM_LBUTTONDOWN:
    case pf::WM_RBUTTONDOWN:
        if (edit_ == nullptr || msg.hwnd != hwnd_ || insideArea(area_, msg.lParam)) return;
        outcome_ = msg.message == pf::WM_LBUTTONDOWN ? kConfirmed : kCancelled;
        finish();
        return;
    case kEndModal:
        // Leaves the outcome as run set it, kEnded, so the caller can tell this from a confirmed
        // or cancelled entry.
        finish();
        return;
    default:
        return;
    }
}

int UxTextInputWindow::run() {
    outcome_ = kEnded;
    destroyed_ = false;
    pf::MSG msg{};
    pf::BOOL got = 0;
    while ((got = pf::GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        route(msg);
        pf::TranslateMessage(&msg);
        pf::DispatchMessageA(&msg);
    }
    // GetMessage returns 0 for WM_QUIT and -1 on failure. destroyed_ separates the quit posted by
    // onDestroy from one that came from elsewhere.
    if (got == 0 && !destroyed_) {
        // Someone else's WM_QUIT: the window goes with the text there is,
        // and the quit goes back for the loop outside.
        leaving_ = true;
        // Comes before DestroyWindow, because onDestroy destroys the edit control and its text
        // with it.
        takeEditText();
        if (hwnd_ != nullptr) pf::DestroyWindow(hwnd_);
        leaving_ = false;
        pf::PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return outcome_;
}
