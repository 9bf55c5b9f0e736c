// The BUTTON control: push buttons, check boxes, radio buttons and group
// boxes.
#include <algorithm>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Mouse, space key and BM_CLICK all end in click(), which changes the check state of the automatic
// kinds and tells the parent. The handlers before it only move pushed_ and tracking_, and painting
// reads the result.
class ButtonControl : public detail::Control {
public:
    ButtonControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return dialogCode();
        case BM_GETCHECK:
            return isCheckable() ? check_ : BST_UNCHECKED;
        case BM_SETCHECK:
            if (isCheckable()) {
                // Three-state kinds wrap the value, so 4 becomes 1. The others take any nonzero
                // value as checked, so BST_INDETERMINATE also checks a two-state box.
                const UINT next = kind() == BS_3STATE || kind() == BS_AUTO3STATE ? static_cast<UINT>(wParam) % 3
                                                                                 : (wParam != 0 ? 1u : 0u);
                if (next != check_) {
                    check_ = next;
                    invalidate();
                }
            }
            return 0;
        case BM_GETSTATE:
            // The check state sits in the low two bits with the flags above it: a checked button
            // with the focus answers 1 | 8 = 9.
            return static_cast<LRESULT>((isCheckable() ? check_ : 0) | (pushed_ ? BST_PUSHED : 0) |
                                        (GetFocus() == window() ? BST_FOCUS : 0));
        case BM_SETSTATE:
            pushed_ = wParam != 0;
            invalidate();
            return 0;
        case BM_SETSTYLE:
            // Only the low word, which holds the button's own styles, is replaced. The high word
            // keeps window styles such as WS_VISIBLE and WS_CHILD.
            SetWindowLongPtrA(window(), GWL_STYLE,
                              static_cast<LONG_PTR>((style() & 0xFFFF0000u) | LOWORD(wParam)));
            if (lParam != 0) invalidate();
            return 0;
        case BM_CLICK:
            if (IsWindowEnabled(window())) click();
            return 0;
        case WM_LBUTTONDOWN:
        // A double click counts as another press, so two quick clicks give two BN_CLICKED.
        case WM_LBUTTONDBLCLK:
            if (kind() == BS_GROUPBOX) return 0;
            // The capture brings the moves and the release here even when the pointer has left the
            // button.
            SetCapture(window());
            if (GetFocus() != window()) SetFocus(window());
            tracking_ = true;
            pushed_ = true;
            invalidate();
            return 0;
        case WM_MOUSEMOVE:
            if (tracking_) {
                RECT client{};
                GetClientRect(window(), &client);
                const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // The button looks pressed only while the pointer is over it, so dragging off and
                // releasing there cancels the click. The right and bottom edges are outside: in a
                // client 75 wide, x = 74 is in and x = 75 is not.
                const bool inside = at.x >= client.left && at.x < client.right && at.y >= client.top &&
                                    at.y < client.bottom;
                if (inside != pushed_) {
                    pushed_ = inside;
                    invalidate();
                }
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!tracking_) return 0;
            // tracking_ is cleared before the capture is released, so the WM_CAPTURECHANGED that
            // follows finds nothing to cancel. click() comes last, when the button's own state is
            // settled, because the parent's handler runs inside it.
            tracking_ = false;
            const bool clicked = pushed_;
            pushed_ = false;
            if (GetCapture() == window()) ReleaseCapture();
            invalidate();
            if (clicked) click();
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The capture went elsewhere in mid-press: the press is dropped without a click.
            if (tracking_) {
                tracking_ = false;
                pushed_ = false;
                invalidate();
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == static_cast<WPARAM>(VK_SPACE) && kind() != BS_GROUPBOX) {
                pushed_ = true;
                invalidate();
            }
            return 0;
        case WM_KEYUP:
            // The click comes on release. Testing pushed_ ignores a key-up whose key-down this
            // button did not get, for instance because the focus moved in between.
            if (wParam == static_cast<WPARAM>(VK_SPACE) && pushed_) {
                pushed_ = false;
                invalidate();
                click();
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            invalidate();
            // Focus changes are reported only with BS_NOTIFY, while BN_CLICKED needs no such
            // style.
            if ((style() & BS_NOTIFY) != 0) notify(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case WM_SETTEXT: {
            // The default procedure stores the text first, so the repaint finds the new label.
            const LRESULT answer = DefWindowProcA(window(), message, wParam, lParam);
            invalidate();
            return answer;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    DWORD kind() const { return style() & BS_TYPEMASK; }

    bool isCheckable() const {
        const DWORD k = kind();
        return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_RADIOBUTTON || k == BS_3STATE ||
               k == BS_AUTO3STATE || k == BS_AUTORADIOBUTTON;
    }
    bool isRadio() const { return kind() == BS_RADIOBUTTON || kind() == BS_AUTORADIOBUTTON; }
    bool isPush() const { return kind() == BS_PUSHBUTTON || kind() == BS_DEFPUSHBUTTON || (style() & BS_PUSHLIKE) != 0; }

    // The codes let a dialog tell default, plain and radio buttons apart. uncheckGroup() compares
    // against the exact radio answer, so changing that value here breaks the clearing of a group.
    LRESULT dialogCode() const {
        switch (kind()) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    // What a click does: automatic kinds change their state, then the
    // parent hears BN_CLICKED.
    void click() {
        switch (kind()) {
        case BS_AUTOCHECKBOX:
            check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            invalidate();
            break;
        case BS_AUTO3STATE:
            // Goes round unchecked, checked, indeterminate: 0, 1, 2 and back to 0.
            check_ = (check_ + 1) % 3;
            invalidate();
            break;
        case BS_AUTORADIOBUTTON:
            // The others are cleared first, so the group shows no two marks when the parent hears
            // of the click.
            uncheckGroup();
            check_ = BST_CHECKED;
            invalidate();
            break;
        case BS_GROUPBOX:
            // Leaves before the notification: a group box never reports a click.
            return;
        default:
            break;
        }
        // The kinds that are not automatic reach this with check_ unchanged; it is for the parent
        // to set it with BM_SETCHECK.
        notify(BN_CLICKED);
    }

    // The other automatic radio buttons of the group go out. The group
    // order skips hidden and disabled controls, so a walk started from a
    // hidden button never comes back to it: it ends at the first control
    // it has already seen.
    void uncheckGroup() {
        HWND parent = GetParent(window());
        if (parent == nullptr) return;
        // Starts with this button, which both ends the walk and keeps it from being cleared. In a
        // group A, B, C with B clicked, the walk visits C and A and ends on meeting B.
        std::vector<HWND> seen{window()};
        for (HWND other = GetNextDlgGroupItem(parent, window(), 0);
             other != nullptr && std::find(seen.begin(), seen.end(), other) == seen.end();
             other = GetNextDlgGroupItem(parent, other, 0)) {
            seen.push_back(other);
            // The low style bits mean something else in other control classes, so a matching
            // number is not enough; the dialog code confirms that the control is a radio button.
            if ((GetWindowLongPtrA(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                SendMessageA(other, WM_GETDLGCODE, 0, 0) == (DLGC_BUTTON | DLGC_RADIOBUTTON))
                SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const bool enabled = IsWindowEnabled(window()) != 0;
        const bool focused = GetFocus() == window();
        const COLORREF textColour = enabled ? colours.text : colours.grayText;
        const std::string text = detail::windowText(window());
        if (kind() == BS_GROUPBOX) {
            detail::fillRect(dc, client, colours.face);
            const SIZE size = detail::textSize(font(), text);
            RECT frame = client;
            // Lowers the top line to the middle of the caption: with text 12 high, the frame
            // starts 6 down.
            frame.top += size.cy / 2;
            detail::frameRect(dc, frame, colours.border);
            if (!text.empty()) {
                // Covers the frame line behind the caption, with 2 pixels to spare on each side:
                // for text 40 wide the gap runs from 6 to 50 and the text from 8 to 48.
                RECT label{client.left + 6, client.top, client.left + 10 + size.cx, client.top + size.cy};
                detail::fillRect(dc, label, colours.face);
                label.left += 2;
                detail::drawText(dc, font(), text, label, DT_LEFT | DT_SINGLELINE, textColour);
            }
            return;
        }
        if (isPush()) {
            // A check box or radio button with BS_PUSHLIKE stays down for as long as it is
            // checked.
            const bool down = pushed_ || (check_ == BST_CHECKED && (style() & BS_PUSHLIKE) != 0);
            detail::fillRect(dc, client, down ? colours.pressed : colours.face);
            const bool hot = focused || kind() == BS_DEFPUSHBUTTON;
            detail::frameRect(dc, client, hot && enabled ? colours.hotBorder : colours.border);
            // A second frame one pixel further in makes the default button's border two pixels
            // thick.
            if (kind() == BS_DEFPUSHBUTTON && enabled) {
                RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
                detail::frameRect(dc, inner, colours.hotBorder);
            }
            // DT_VCENTER works only on a single line, so wrapped text starts at the top instead.
            const UINT format = (style() & BS_MULTILINE) != 0 ? DT_CENTER | DT_WORDBREAK
                                                               : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
            detail::drawText(dc, font(), text, client, format, textColour);
            if (focused) {
                RECT focus{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
                DrawFocusRect(dc, &focus);
            }
            return;
        }
        // Check boxes and radio buttons: a 13-pixel mark and the label.
        detail::fillRect(dc, client, colours.face);
        const int mark = 13;
        const bool leftText = (style() & BS_LEFTTEXT) != 0;
        // Centres the mark: in a client 23 high it starts at (23 - 13) / 2 = 5.
        const LONG top = client.top + (client.bottom - client.top - mark) / 2;
        const LONG left = leftText ? client.right - mark : client.left;
        RECT box{left, top, left + mark, top + mark};
        detail::fillRect(dc, box, pushed_ ? colours.pressed : colours.window);
        detail::frameRect(dc, box, enabled ? (focused ? colours.hotBorder : colours.text) : colours.border);
        if (isRadio()) {
            // Corners cut off: a flat round mark.
            for (const POINT corner : {POINT{box.left, box.top}, POINT{box.right - 1, box.top},
                                       POINT{box.left, box.bottom - 1}, POINT{box.right - 1, box.bottom - 1}}) {
                RECT dot{corner.x, corner.y, corner.x + 1, corner.y + 1};
                detail::fillRect(dc, dot, colours.face);
            }
            if (check_ == BST_CHECKED) {
                RECT inner{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
                detail::fillRect(dc, inner, enabled ? colours.text : colours.grayText);
            }
        } else if (check_ == BST_CHECKED) {
            const COLORREF tick = enabled ? colours.text : colours.grayText;
            // A short stroke down and a long one up, drawn again one pixel lower to make the tick
            // two pixels thick.
            for (int i = 0; i < 2; ++i) {
                detail::drawLine(dc, box.left + 3, box.top + 6 + i, box.left + 5, box.top + 8 + i, tick);
                detail::drawLine(dc, box.left + 5, box.top + 8 + i, box.left + 10, box.top + 3 + i, tick);
            }
        } else if (check_ == BST_INDETERMINATE) {
            RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            detail::fillRect(dc, inner, colours.border);
        }
        RECT label = client;
        if (leftText) label.right -= mark + 4;
        else label.left += mark + 4;
        const UINT format = (style() & BS_MULTILINE) != 0 ? DT_LEFT | DT_WORDBREAK : DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        detail::drawText(dc, font(), text, label, format, textColour);
        if (focused && !text.empty()) {
            const SIZE size = detail::textSize(font(), text);
            // Repeats the vertical centring of the label, so the focus rectangle sits round the
            // text itself and not round the whole label area.
            const LONG y = label.top + (label.bottom - label.top - size.cy) / 2;
            RECT focus{label.left - 1, y, label.left + size.cx + 1, y + size.cy};
            DrawFocusRect(dc, &focus);
        }
    }

    UINT check_ = BST_UNCHECKED;
    // Can be true without tracking_, from the space key or BM_SETSTATE, and false with it, when
    // the pointer was dragged off.
    bool pushed_ = false;
    bool tracking_ = false;
};

}  // namespace

namespace detail {

void registerButtonClass() { registerControlClass(WC_BUTTONA, controlProcedure<ButtonControl>); }

}  // namespace detail
}  // namespace platform
