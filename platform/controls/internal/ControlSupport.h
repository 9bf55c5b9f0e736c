// Inside the layer: what every control class shares. A control keeps its
// state in an object that lives from WM_NCCREATE to WM_NCDESTROY, found
// through the window's first extra bytes; its procedure hands each message
// to that object. All of it runs on the control's own thread.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/Dialog.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform::detail {

// Registers the dialog class and every control class once for the process
// (before the first window is made).
void ensureSystemClasses();

// Where controls keep their state object.
constexpr int kControlExtra = 8;  // bytes of a 32-bit layout; pointer-sized here
constexpr int kControlStateOffset = 0;

class Control {
public:
    explicit Control(HWND window) : window_(window) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The messages the control handles; the rest goes to DefWindowProcA.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window() const { return window_; }
    HFONT font() const;
    void setFont(HFONT font) { font_ = font; }

protected:
    DWORD style() const;
    int id() const;
    // WM_COMMAND to the parent with the control's id and the code.
    void notify(WORD code) const;
    // WM_NOTIFY to the parent; the header's window, id and code are filled.
    LRESULT notify(NMHDR& header, UINT code) const;
    // Repaints the whole control (erasing first) on its next WM_PAINT.
    void invalidate() const;
    // Paints by calling paint() between BeginPaint and EndPaint.
    LRESULT onPaint();
    virtual void paint(HDC) {}

private:
    HWND window_;
    HFONT font_ = nullptr;
};

// The procedure of a control class whose state is a T.
template <class T>
LRESULT controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the state object or the default processing.
LRESULT dispatchToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          Control* (*make)(HWND, const CREATESTRUCTA*));

template <class T>
LRESULT controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatchToControl(window, message, wParam, lParam,
                             [](HWND w, const CREATESTRUCTA* create) -> Control* { return new T(w, create); });
}

// Registers a class with the control extra bytes.
void registerControlClass(const char* name, WNDPROC procedure, UINT classStyle = 0x0008 /* CS_DBLCLKS */);

// ---- The flat look ----
struct Look {
    COLORREF face;           // dialog and button faces
    COLORREF window;         // edit and list backgrounds
    COLORREF text;
    COLORREF grayText;       // disabled text
    COLORREF border;         // control outlines
    COLORREF hotBorder;      // the outline of the focused or default control
    COLORREF highlight;      // selection
    COLORREF highlightText;
    COLORREF pressed;        // a pushed button's face
    COLORREF track;          // trackbar channel, progress background
    COLORREF bar;            // progress bar, trackbar thumb
};
const Look& look();

// The dialog manager's default font: IPAPGothic, 9 points. A stock-like
// object, never deleted.
HFONT defaultDialogFont();

void fillRect(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel outline inside the rectangle.
void frameRect(HDC dc, const RECT& rect, COLORREF color);
void drawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);
// Text in the control's font and a colour, transparent; returns the height
// drawn (DrawTextA).
int drawText(HDC dc, HFONT font, const std::string& text, RECT rect, UINT format, COLORREF color);
// A window's whole text.
std::string windowText(HWND window);
// Width and height of a text in the font.
SIZE textSize(HFONT font, const std::string& text);
// The description a font was created from; false for anything that is
// not a live font.
bool logFontOf(HFONT font, LOGFONTA& out);
// The line height of a font (tmHeight).
int lineHeight(HFONT font);

// Case-insensitive comparison of code-page texts, as list and combo boxes
// search: single-byte letters compare without case, double-byte characters
// as they are. prefix: whether `whole` begins with `part`.
bool startsWithNoCase(const std::string& whole, const std::string& part);
bool equalsNoCase(const std::string& a, const std::string& b);

}  // namespace platform::detail
