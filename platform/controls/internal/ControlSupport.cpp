/*
 * Connects window messages to control objects and gives the controls their shared drawing, font
 * and text helpers. A class registered here reserves extra window bytes, and dispatchToControl
 * keeps the pointer to the window's Control there from WM_NCCREATE until WM_NCDESTROY. Messages in
 * between reach the object's handle, whose base version paints, repaints on enabling and leaves
 * the rest to DefWindowProcA. Controls report back to their parent through the two notify methods.
 */
#include "platform/controls/internal/ControlSupport.h"

#include <mutex>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/gdi/internal/FontObject.h"

namespace platform::detail {

namespace {

void paintCaption(HDC dc, const RECT& bar, const char* text, bool active) {
    drawCaptionText(dc, bar, text, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
}

}  // namespace

void ensureSystemClasses() {
    static std::once_flag once;
    // Other threads calling at the same time wait here until all classes exist. The registration
    // functions must not call ensureSystemClasses themselves, as call_once would then wait on
    // itself.
    std::call_once(once, [] {
        // Captions of dialogs (and every framed window) show their text.
        setCaptionTextPainter(paintCaption);
        registerDialogClass();
        registerStaticClass();
        registerButtonClass();
        registerEditClass();
        registerListBoxClass();
        registerComboBoxClasses();
        registerTrackbarClass();
        registerProgressClass();
        registerMenuClass();
        registerHeaderClass();
        registerListViewClass();
        registerTreeViewClass();
        registerRichEditClasses();
        registerAnimateClass();
    });
}

void registerControlClass(const char* name, WNDPROC procedure, UINT classStyle) {
    WNDCLASSA windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = procedure;
    // Makes room for the Control pointer that dispatchToControl stores; without these bytes there
    // is no slot at kControlStateOffset.
    windowClass.cbWndExtra = kControlExtra;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

// The window owns its Control: make creates it, and WM_NCDESTROY deletes it. WM_NCCREATE itself
// also goes on to the new object's handle.
LRESULT dispatchToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          Control* (*make)(HWND, const CREATESTRUCTA*)) {
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrA(window, kControlStateOffset));
    if (message == WM_NCCREATE && control == nullptr) {
        control = make(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        SetWindowLongPtrA(window, kControlStateOffset, reinterpret_cast<LONG_PTR>(control));
    }
    // Covers messages sent before WM_NCCREATE or after the object is gone, and a make that
    // returned null.
    if (control == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // The slot is emptied before the delete, so a message arriving during destruction finds
        // null and not a half-destroyed object.
        SetWindowLongPtrA(window, kControlStateOffset, 0);
        delete control;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETFONT:
        // The font is stored first, so that handle already sees the new one through font(). A
        // non-zero low word of lParam asks for a redraw.
        control->setFont(reinterpret_cast<HFONT>(wParam));
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != 0) InvalidateRect(window, nullptr, 1);
        return control->handle(message, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(control->font());
    default:
        return control->handle(message, wParam, lParam);
    }
}

LRESULT Control::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return onPaint();
    case WM_SETFONT:
        return 0;
    case WM_ENABLE:
        invalidate();
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

// A control that was never given a font, or was given null, uses the shared default, so WM_GETFONT
// reports that one too.
HFONT Control::font() const { return font_ != nullptr ? font_ : defaultDialogFont(); }

DWORD Control::style() const { return static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)); }

int Control::id() const { return static_cast<int>(GetWindowLongPtrA(window_, GWLP_ID)); }

// Packs the id, cut to 16 bits, into the low word and the code into the high word: id 5 with code
// 2 gives wParam 0x00020005. The parent has handled the message by the time this returns.
void Control::notify(WORD code) const {
    HWND parent = GetParent(window_);
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code),
                 reinterpret_cast<LPARAM>(window_));
}

// Fills in the header and returns the parent's answer, or 0 without a parent. The header may be
// the first member of a larger structure, since the parent gets its address; it need only live
// until the call returns.
LRESULT Control::notify(NMHDR& header, UINT code) const {
    header.hwndFrom = window_;
    header.idFrom = static_cast<UINT_PTR>(id());
    header.code = code;
    HWND parent = GetParent(window_);
    if (parent == nullptr) return 0;
    return SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

void Control::invalidate() const { InvalidateRect(window_, nullptr, 1); }

LRESULT Control::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    if (dc == nullptr) return 0;
    paint(dc);
    EndPaint(window_, &ps);
    return 0;
}

const Look& look() {
    // The system colours are read once, on the first call, and kept for the life of the process.
    // The values must stand in the order of Look's fields.
    static const Look colours{
        GetSysColor(COLOR_BTNFACE),   GetSysColor(COLOR_WINDOW),        GetSysColor(COLOR_WINDOWTEXT),
        GetSysColor(COLOR_GRAYTEXT),  GetSysColor(COLOR_BTNSHADOW),     GetSysColor(COLOR_HIGHLIGHT),
        GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_3DLIGHT),
        GetSysColor(COLOR_3DLIGHT),   RGB(6, 176, 37),
    };
    return colours;
}

HFONT defaultDialogFont() {
    // One font is made on first use and shared by all callers, so none of them may delete it. The
    // negative height asks for a character height of 12 units, not a cell height.
    static HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "IPAPGothic");
    return font;
}

void fillRect(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frameRect(HDC dc, const RECT& rect, COLORREF color) {
    // An empty or inverted rectangle draws nothing; the corner arithmetic below would otherwise
    // turn it inside out.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Right and bottom lie outside the rectangle, hence the -1: for 0, 0, 10, 5 the far corner is
    // 9, 4. The fifth point repeats the first because Polyline does not close the figure.
    const POINT corners[5] = {{rect.left, rect.top},
                              {rect.right - 1, rect.top},
                              {rect.right - 1, rect.bottom - 1},
                              {rect.left, rect.bottom - 1},
                              {rect.left, rect.top}};
    Polyline(dc, corners, 5);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void drawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const POINT ends[2] = {{x0, y0}, {x1, y1}};
    Polyline(dc, ends, 2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// The rectangle is a copy, so a format such as DT_CALCRECT that changes it does not affect the
// caller, who gets only the height. Font, colour and background mode are put back afterwards.
int drawText(HDC dc, HFONT font, const std::string& text, RECT rect, UINT format, COLORREF color) {
    HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldColor = SetTextColor(dc, color);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int height = DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    return height;
}

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    // The extra byte holds the terminator that GetWindowTextA writes; the resize below drops it,
    // along with any bytes not filled if fewer were copied than announced.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// Measures in a temporary memory context, so no window is needed. The size stays 0 by 0 when no
// context can be made.
SIZE textSize(HFONT font, const std::string& text) {
    SIZE size{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return size;
    SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    DeleteDC(dc);
    return size;
}

// When the handle is not a live font this returns false and leaves out untouched.
bool logFontOf(HFONT font, LOGFONTA& out) {
    const auto* object = gdi::liveObjectOf<gdi::Font>(font, OBJ_FONT);
    if (object == nullptr) return false;
    out = object->logFont;
    return true;
}

int lineHeight(HFONT font) {
    TEXTMETRICA metrics{};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return 12;
    SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    DeleteDC(dc);
    // The metrics start zeroed, so a failed query also ends in the fallback of 12 and callers
    // always get a positive height.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 12;
}

namespace {

std::string lowered(const std::string& text) {
    std::string copy = text;
    _mbslwr(CP_ACP, copy.data());
    return copy;
}

}  // namespace

// Lengths are compared in bytes, and an empty part matches every text. The whole text is
// lower-cased before the comparison, not a piece cut at part's length, which could split a
// double-byte character.
bool startsWithNoCase(const std::string& whole, const std::string& part) {
    if (part.size() > whole.size()) return false;
    return lowered(whole).compare(0, part.size(), lowered(part)) == 0;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    // The cheap length test comes first and spares the two lower-cased copies when the sizes
    // differ.
    return a.size() == b.size() && lowered(a) == lowered(b);
}

}  // namespace platform::detail
