// The COMBOBOX control as a drop-down list: a field that shows the chosen
// entry and opens the list of entries below itself. The height the window
// is made with is the open list's; the field takes the height of a line.
// With CBS_DROPDOWN the field also takes a text of its own: any text set,
// and characters typed at its end (Backspace takes the last one back),
// each change told as CBN_EDITCHANGE.
#include <algorithm>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ComboList.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/controls/detail/ItemList.h"

namespace platform {
namespace {

// The window is only the field; the open list is a separate popup that exists from open to close.
// Keys stay with the field, which passes movement on to the popup, and the popup reports back with
// kComboListDone. Changes by program go through setSelection or setEditText and tell the parent
// nothing, while the user's choices go through choose, which sends CBN_SELCHANGE.
class ComboBoxControl : public detail::Control {
public:
    ComboBoxControl(HWND window, const CREATESTRUCTA* create)
        : Control(window), items_(create != nullptr && (static_cast<DWORD>(create->style) & CBS_SORT) != 0) {
        // Kept now because WM_CREATE shrinks the window to the field, after which the height asked
        // for could no longer be read from it.
        if (create != nullptr) listHeight_ = create->cy;
        // The low two style bits hold one value, not two flags: CBS_DROPDOWNLIST is 3 and contains
        // the bit of CBS_DROPDOWN, which is 2, so the whole value has to be compared.
        editable_ = create != nullptr && (static_cast<DWORD>(create->style) & 3u) == CBS_DROPDOWN;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            fitField();
            return 0;
        case WM_SETFONT:
            fitField();
            invalidate();
            return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            // With the list open, Enter and Escape belong to it; unclaimed, a dialog would take
            // them as its own OK and Cancel.
            if (dropped() && msg != nullptr && msg->message == WM_KEYDOWN &&
                (msg->wParam == static_cast<WPARAM>(VK_RETURN) || msg->wParam == static_cast<WPARAM>(VK_ESCAPE)))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            const int index = message == CB_ADDSTRING ? items_.add(text) : items_.insert(static_cast<int>(wParam), text);
            if (index < 0) return CB_ERR;
            // The selection follows its entry, not its number: with entry 2 selected, an insertion
            // at 1 makes it 3. With none selected, -1 is below any index and stays.
            if (selection_ >= index) ++selection_;
            return index;
        }
        case CB_DELETESTRING: {
            const auto index = static_cast<int>(wParam);
            const int left = items_.remove(index);
            if (left < 0) return CB_ERR;
            // Removing the selected entry clears the field's text too; removing an earlier one
            // only shifts the number, so selection 3 becomes 2 when entry 1 goes.
            if (selection_ == index) setSelection(-1);
            else if (selection_ > index) --selection_;
            return left;
        }
        case CB_RESETCONTENT:
            items_.clear();
            setSelection(-1);
            return CB_OKAY;
        case CB_GETCOUNT:
            return items_.count();
        case CB_GETCURSEL:
            return selection_ >= 0 ? selection_ : CB_ERR;
        case CB_SETCURSEL: {
            const auto index = static_cast<int>(wParam);
            // An index out of range, -1 included, clears the selection and still answers CB_ERR.
            setSelection(items_.valid(index) ? index : -1);
            return items_.valid(index) ? index : CB_ERR;
        }
        case CB_GETLBTEXT:
            return items_.copyText(static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
        case CB_GETLBTEXTLEN:
            return items_.valid(static_cast<int>(wParam))
                       ? static_cast<LRESULT>(items_.at(static_cast<int>(wParam)).text.size())
                       : CB_ERR;
        case CB_GETITEMDATA:
            return items_.valid(static_cast<int>(wParam)) ? items_.at(static_cast<int>(wParam)).data : CB_ERR;
        case CB_SETITEMDATA:
            if (!items_.valid(static_cast<int>(wParam))) return CB_ERR;
            items_.at(static_cast<int>(wParam)).data = lParam;
            return CB_OKAY;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            const int index = items_.find(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "",
                                          message == CB_FINDSTRINGEXACT);
            return index >= 0 ? index : CB_ERR;
        }
        case CB_SELECTSTRING: {
            const int index =
                items_.find(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", false);
            if (index < 0) return CB_ERR;
            setSelection(index);
            return index;
        }
        case CB_SHOWDROPDOWN:
            // Opening only when closed matters: a second open would overwrite list_ and lose track
            // of the first popup.
            if (wParam != 0 && !dropped()) open();
            else if (wParam == 0 && dropped()) close(false, -1);
            return 1;
        case CB_GETDROPPEDSTATE:
            return dropped() ? 1 : 0;
        case WM_SETTEXT: {
            // A drop-down list shows only its entries.
            const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            // A text equal to an entry selects that entry, even in an editable field. Only an
            // unmatched text becomes the field's own, and without CBS_DROPDOWN it is refused and
            // the field stays as it was.
            const int index = items_.find(-1, text, true);
            if (index < 0 && editable_) {
                setEditText(text);
                return 1;
            }
            if (index < 0) return CB_ERR;
            setSelection(index);
            return 1;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != window()) SetFocus(window());
            if (dropped()) close(false, -1);
            else open();
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == static_cast<WPARAM>(VK_DOWN) || wParam == static_cast<WPARAM>(VK_UP)) {
                // Alt with an arrow toggles the list. A move by 0 leaves the row where it is and
                // serves to ask which one is current; the argument is evaluated before close
                // destroys the list.
                if (dropped()) close(true, SendMessageA(list_, detail::kComboListMove, 0, 0));
                else open();
                return 0;
            }
            return DefWindowProcA(window(), message, wParam, lParam);
        case WM_CHAR:
            if (editable_) {
                typeChar(static_cast<unsigned>(wParam));
                return 0;
            }
            // A single typed character jumps to a matching entry, with the current selection
            // handed to the search as its start. Bytes from 0x80 up are left out.
            if (wParam >= 0x20 && wParam < 0x80) {
                const char text[2] = {static_cast<char>(wParam), '\0'};
                const int index = items_.find(selection_, text, false);
                if (index >= 0) choose(index);
            }
            return 0;
        case WM_MOUSEWHEEL:
            // The count is checked first because clamp needs a lower bound no greater than the
            // upper, and an empty list would give 0 and -1.
            if (!dropped() && items_.count() > 0) {
                // The high word is signed, and a notch is 120. One notch away from the user, +120,
                // takes selection 4 to 3; a part of a notch rounds to 0 turns.
                const int turns = static_cast<short>(HIWORD(wParam)) / 120;
                choose(std::clamp(selection_ - turns, 0, items_.count() - 1));
            }
            return 0;
        case detail::kComboListDone:
            close(wParam != 0, static_cast<int>(lParam));
            return 0;
        case WM_SETFOCUS:
            invalidate();
            notify(CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus cancels an open list, so the parent hears CBN_SELENDCANCEL and
            // CBN_CLOSEUP before CBN_KILLFOCUS.
            if (dropped()) close(false, -1);
            invalidate();
            notify(CBN_KILLFOCUS);
            return 0;
        case WM_DESTROY:
            // The popup is owned by the top-level window, not by this one, so it would outlive a
            // field destroyed alone. It goes without close, and so without notifications.
            if (list_ != nullptr) DestroyWindow(list_);
            list_ = nullptr;
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    bool dropped() const { return list_ != nullptr; }
    int fieldHeight() const { return detail::lineHeight(font()) + 8; }

    // Runs at creation and on a font change, the two moments at which the line height can become a
    // new one. Width and position are kept.
    void fitField() {
        RECT rect{};
        GetClientRect(window(), &rect);
        if (rect.bottom != fieldHeight())
            SetWindowPos(window(), nullptr, 0, 0, rect.right, fieldHeight(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The shown entry; the window's text follows it.
    void setSelection(int index) {
        selection_ = index;
        const std::string text = items_.valid(index) ? items_.at(index).text : std::string();
        // Goes straight to DefWindowProcA: a WM_SETTEXT sent to the window would come back through
        // handle, find the entry and call this method again without end.
        DefWindowProcA(window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        invalidate();
    }

    // The field's own text, no entry chosen.
    void setEditText(const std::string& text) {
        selection_ = -1;
        DefWindowProcA(window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        invalidate();
    }

    // A character typed into an editable field.
    void typeChar(unsigned code) {
        const int length = static_cast<int>(DefWindowProcA(window(), WM_GETTEXTLENGTH, 0, 0));
        // One byte more than the text, for the terminating zero that WM_GETTEXT writes; the resize
        // below drops it again.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        DefWindowProcA(window(), WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        // Backspace on an empty field returns early, as do other control characters, so
        // CBN_EDITCHANGE is sent only when the text has changed.
        if (code == 0x08) {
            if (text.empty()) return;
            text.pop_back();
        } else if (code >= 0x20 && code <= 0xFF && code != 0x7F) {
            text.push_back(static_cast<char>(code));
        } else {
            return;
        }
        // Typing never selects an entry, even when the text comes to equal one; that differs from
        // WM_SETTEXT.
        setEditText(text);
        notify(CBN_EDITCHANGE);
    }

    // A user's choice: the parent hears CBN_SELCHANGE.
    void choose(int index) {
        // Choosing the current entry again is no change, so arrows or the wheel at either end of
        // the list stay silent. An invalid index, such as -1 from a list without a current row, is
        // dropped here too.
        if (!items_.valid(index) || index == selection_) return;
        setSelection(index);
        notify(CBN_SELCHANGE);
    }

    void open() {
        // Told before the entries are counted, so a parent that fills the list in answer to it
        // gets a popup of the right size.
        notify(CBN_DROPDOWN);
        RECT field{};
        GetWindowRect(window(), &field);
        const int rowHeight = detail::lineHeight(font()) + 2;
        const int rows = std::clamp(items_.count(), 1, 8);
        const LONG available = std::max<LONG>(listHeight_ - fieldHeight(), rowHeight + 2);
        // The popup fits its rows, at most 8, within the height left under the field, but that
        // limit never falls below three rows. With a line height of 12, a row is 14 and the field
        // 20: ten entries want 8 * 14 + 2 = 114, and a created height of 100 leaves 80, so it is
        // 80. A created height of 20 gives 44, three rows.
        const LONG height = std::min<LONG>(rows * rowHeight + 2, std::max<LONG>(available, rowHeight * 3 + 2));
        list_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, detail::kComboListClass, "", WS_POPUP,
                                field.left, field.bottom, field.right - field.left, height, GetAncestor(window(), GA_ROOT),
                                nullptr, nullptr, window());
        if (list_ == nullptr) return;
        SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), 0);
        SendMessageA(list_, detail::kComboListFill, static_cast<WPARAM>(selection_), reinterpret_cast<LPARAM>(&items_));
        // Shown without activation, so the focus and the keys stay with the field; taking the
        // focus would bring WM_KILLFOCUS and close the list at once.
        ShowWindow(list_, SW_SHOWNA);
        // Capture sends clicks outside the popup to it as well, so it can hear of them.
        SetCapture(list_);
    }

    void close(bool chosen, LRESULT index) {
        // list_ is cleared before the popup is torn down, so dropped() already answers false to
        // messages that arrive during the teardown and to a parent that asks from a notification.
        HWND list = list_;
        list_ = nullptr;
        if (list != nullptr) {
            if (GetCapture() == list) ReleaseCapture();
            DestroyWindow(list);
        }
        notify(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
        notify(CBN_CLOSEUP);
        // The selection changes last: the parent hears CBN_SELENDOK, CBN_CLOSEUP and then
        // CBN_SELCHANGE, the last only if the entry is a different one.
        if (chosen) choose(static_cast<int>(index));
    }

    void key(int key) {
        if (key == VK_F4) {
            if (dropped()) close(true, SendMessageA(list_, detail::kComboListMove, 0, 0));
            else open();
            return;
        }
        if (dropped()) {
            switch (key) {
            case VK_RETURN:
                close(true, SendMessageA(list_, detail::kComboListMove, 0, 0));
                return;
            case VK_ESCAPE:
                close(false, -1);
                return;
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT: {
                // Moves only the popup's row; selection_ and the field wait for close. A page is 8
                // rows, the most that open makes room for.
                const int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -8 : 8;
                SendMessageA(list_, detail::kComboListMove, static_cast<WPARAM>(static_cast<LONG_PTR>(step)), 0);
                return;
            }
            default:
                return;
            }
        }
        if (items_.count() == 0) return;
        switch (key) {
        case VK_UP:
        case VK_LEFT:
            // With nothing selected, both directions land on the first entry: max(0, -2) here and
            // min(count - 1, 0) for Down are 0.
            choose(std::max(0, selection_ - 1));
            return;
        case VK_DOWN:
        case VK_RIGHT:
            choose(std::min(items_.count() - 1, selection_ + 1));
            return;
        case VK_HOME:
            choose(0);
            return;
        case VK_END:
            choose(items_.count() - 1);
            return;
        default:
            return;
        }
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const bool enabled = IsWindowEnabled(window()) != 0;
        const bool focused = GetFocus() == window();
        detail::fillRect(dc, client, enabled ? colours.window : colours.face);
        detail::frameRect(dc, client, focused ? colours.hotBorder : colours.border);
        const LONG arrowWidth = 16;
        RECT textRect{client.left + 2, client.top + 2, client.right - arrowWidth - 1, client.bottom - 2};
        if (items_.valid(selection_)) {
            // The highlight marks the field only while it has the focus and the list is closed;
            // the text colour below follows the same condition.
            if (focused && !dropped()) detail::fillRect(dc, textRect, colours.highlight);
            RECT inner = textRect;
            inner.left += 2;
            detail::drawText(dc, font(), items_.at(selection_).text, inner,
                             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             !enabled ? colours.grayText : focused && !dropped() ? colours.highlightText : colours.text);
        }
        // The arrow: a small triangle pointing down.
        const LONG cx = client.right - arrowWidth / 2 - 1;
        const LONG cy = (client.top + client.bottom) / 2 - 1;
        const COLORREF arrow = enabled ? colours.text : colours.grayText;
        // Each row starts one pixel further right and ends one further left. In a field 100 wide
        // cx is 91, so the first row runs from 88 to 95 and the fourth from 91 to 92.
        for (LONG row = 0; row < 4; ++row) detail::drawLine(dc, cx - 3 + row, cy + row, cx + 4 - row, cy + row, arrow);
    }

    detail::ItemList items_;
    // Index into items_, or -1 for none; whatever inserts or removes entries has to adjust it.
    int selection_ = -1;
    // The full height asked for at creation, field included; open subtracts the field.
    LONG listHeight_ = 0;
    bool editable_ = false;
    // The popup while it is open. Being non-null is itself the dropped state, so it must be reset
    // whenever the popup goes.
    HWND list_ = nullptr;
};

}  // namespace

namespace detail {

void registerComboBoxClasses() { registerControlClass(WC_COMBOBOXA, controlProcedure<ComboBoxControl>); }

}  // namespace detail
}  // namespace platform
