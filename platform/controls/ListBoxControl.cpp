// The LISTBOX control, and the list that a drop-down combo box opens
// ("ComboLBox", the same list working for its combo box).
#include <algorithm>
#include <cstring>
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

// Keeps the entries of a list box and answers the messages, clicks and keys that change, query or
// draw them. One class serves two window classes: a plain control notifies its parent, while a
// list with combo_ set sends clicks to that combo box. A single-selection list keeps its choice in
// selection_; a multiple-selection list keeps a flag in its entries and uses caret_ as the current
// one. In a plain list, clicks and keys change the choice through select, which also scrolls and
// notifies. Drawing and hit testing both count rows from top_, so they must agree on the row
// geometry.
class ListBoxControl : public detail::Control {
public:
    ListBoxControl(HWND window, const CREATESTRUCTA* create)
        : Control(window), items_((create != nullptr && (static_cast<DWORD>(create->style) & LBS_SORT) != 0)) {
        // Only the combo list class passes its owner in lpCreateParams. For a plain list box that
        // value is not read, so combo_ stays null and the control behaves as an ordinary child.
        if (create != nullptr && create->lpszClass != nullptr &&
            detail::equalsNoCase(create->lpszClass, detail::kComboListClass))
            combo_ = static_cast<HWND>(create->lpCreateParams);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            // The position comes back from items_ in both cases, and the adjustments below must
            // use it rather than wParam, which LB_ADDSTRING does not use.
            const int index = message == LB_ADDSTRING ? items_.add(text)
                                                      : items_.insert(static_cast<int>(wParam), text);
            if (index < 0) return LB_ERR;
            // Keeps the same entry selected when one is put at or before it: with selection_ 2 and
            // a new entry at 1, selection_ becomes 3. No selection is -1, below any valid index,
            // so it stays.
            if (selection_ >= index) ++selection_;
            if (caret_ >= index && caret_ >= 0) ++caret_;
            invalidate();
            return index;
        }
        case LB_DELETESTRING: {
            const auto index = static_cast<int>(wParam);
            const int left = items_.remove(index);
            if (left < 0) return LB_ERR;
            if (selection_ == index) selection_ = -1;
            else if (selection_ > index) --selection_;
            // left is the count after the removal. With the caret on 4 and 4 entries left it moves
            // to 3, and with none left it becomes -1.
            if (caret_ >= left) caret_ = left - 1;
            top_ = std::min(top_, std::max(0, left - 1));
            invalidate();
            return left;
        }
        case LB_RESETCONTENT:
            items_.clear();
            selection_ = -1;
            caret_ = -1;
            top_ = 0;
            invalidate();
            return 0;
        case LB_GETCOUNT:
            return items_.count();
        case LB_GETTEXT:
            return items_.copyText(static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
        case LB_GETTEXTLEN:
            return items_.valid(static_cast<int>(wParam))
                       ? static_cast<LRESULT>(items_.at(static_cast<int>(wParam)).text.size())
                       : LB_ERR;
        case LB_GETITEMDATA:
            // Item data of -1 reads the same as LB_ERR, so a caller that stores -1 must check the
            // index by other means.
            return items_.valid(static_cast<int>(wParam)) ? items_.at(static_cast<int>(wParam)).data : LB_ERR;
        case LB_SETITEMDATA:
            if (!items_.valid(static_cast<int>(wParam))) return LB_ERR;
            items_.at(static_cast<int>(wParam)).data = lParam;
            return 0;
        case LB_SETCURSEL: {
            if (multiple()) return LB_ERR;
            const auto index = static_cast<int>(wParam);
            // An index of -1 is the way to clear the selection. The answer is LB_ERR even though
            // the clearing took place.
            if (!items_.valid(index)) {
                selection_ = -1;
                invalidate();
                return LB_ERR;
            }
            select(index, false);
            return index;
        }
        case LB_GETCURSEL:
            // With multiple selection this is the entry with the caret, whether or not it is
            // selected.
            if (multiple()) return caret_;
            return selection_ >= 0 ? selection_ : LB_ERR;
        case LB_SETSEL: {
            if (!multiple()) return LB_ERR;
            // The index travels in lParam and the on/off value in wParam, the reverse of
            // LB_SETITEMDATA. An index of -1 sets every entry and leaves the caret where it is.
            const auto index = static_cast<int>(lParam);
            if (index == -1) {
                for (int i = 0; i < items_.count(); ++i) items_.at(i).selected = wParam != 0;
            } else if (items_.valid(index)) {
                items_.at(index).selected = wParam != 0;
                caret_ = index;
            } else {
                return LB_ERR;
            }
            invalidate();
            return 0;
        }
        case LB_GETSEL: {
            const auto index = static_cast<int>(wParam);
            if (!items_.valid(index)) return LB_ERR;
            return multiple() ? (items_.at(index).selected ? 1 : 0) : (index == selection_ ? 1 : 0);
        }
        case LB_GETSELCOUNT: {
            if (!multiple()) return LB_ERR;
            int n = 0;
            for (int i = 0; i < items_.count(); ++i) n += items_.at(i).selected ? 1 : 0;
            return n;
        }
        case LB_GETSELITEMS: {
            if (!multiple()) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // wParam is the room in the caller's array, counted in ints. With entries 1, 4 and 6
            // selected and room for 2, it writes 1 and 4 and returns 2. A null array gives 0.
            for (int i = 0; i < items_.count() && n < static_cast<int>(wParam) && out != nullptr; ++i) {
                if (items_.at(i).selected) out[n++] = i;
            }
            return n;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return findResult(items_.find(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "",
                                          message == LB_FINDSTRINGEXACT));
        case LB_SELECTSTRING: {
            const int index = items_.find(static_cast<int>(wParam),
                                          lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", false);
            if (index < 0) return LB_ERR;
            select(index, false);
            return index;
        }
        case LB_GETTOPINDEX:
            return top_;
        case LB_SETTOPINDEX:
            if (!items_.valid(static_cast<int>(wParam))) return LB_ERR;
            top_ = static_cast<int>(wParam);
            invalidate();
            return 0;
        case LB_GETITEMHEIGHT:
            return itemHeight();
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return press(message, lParam);
        case WM_MOUSEMOVE:
            // In a combo box's list the highlight follows the pointer without any notification;
            // the combo box hears of a choice only on a click. The comparison with selection_
            // saves a repaint for moves within one row.
            if (combo_ != nullptr) {
                const int index = indexAt(GET_Y_LPARAM(lParam));
                if (items_.valid(index) && inside(lParam) && index != selection_) {
                    selection_ = index;
                    invalidate();
                }
            }
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_CHAR:
            if (wParam >= 0x20 && wParam < 0x80) {
                const char text[2] = {static_cast<char>(wParam), '\0'};
                // The search gets the current entry as its starting point and a one-character
                // prefix, since the exact flag is false.
                const int index = items_.find(multiple() ? caret_ : selection_, text, false);
                if (index >= 0) select(index, true);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // The wheel distance is signed, hence the cast to short. Movements under 120 divide to
            // 0 and do not scroll.
            const int turns = static_cast<short>(HIWORD(wParam)) / 120;
            // Three rows a notch: a distance of -240 gives -2 turns and moves top_ down by 6. The
            // inner max keeps the upper bound from going below 0 when all rows fit, as std::clamp
            // needs ordered bounds.
            top_ = std::clamp(top_ - turns * 3, 0, std::max(0, items_.count() - visibleRows()));
            invalidate();
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            invalidate();
            notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case detail::kComboListFill: {
            // The combo box hands its entries over when it opens the list.
            const auto* source = reinterpret_cast<const detail::ItemList*>(lParam);
            // The source is const and stays the combo box's own; this list works on what it
            // assigned to items_ from then on.
            items_ = *source;
            selection_ = static_cast<int>(wParam);
            // Puts the chosen entry on top unless that would leave empty rows below. With 20
            // entries and 8 visible rows, selection 5 gives top 5 and selection 15 gives top 12;
            // no selection gives 0.
            top_ = std::max(0, std::min(selection_, items_.count() - visibleRows()));
            invalidate();
            return 0;
        }
        case detail::kComboListMove:
            if (items_.count() > 0) {
                // The step is signed but arrives in an unsigned wParam, so it is cast back first.
                // From no selection, a step of 1 lands on entry 0; steps past either end stop
                // there.
                selection_ = std::clamp(selection_ + static_cast<int>(static_cast<LONG_PTR>(wParam)), 0,
                                        items_.count() - 1);
                ensureVisible(selection_);
                invalidate();
            }
            return selection_;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // A combo box's list is single selection whatever its style bits say, so the code for combo_
    // can rely on selection_.
    bool multiple() const { return combo_ == nullptr && (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    int itemHeight() const { return detail::lineHeight(font()) + 2; }
    int visibleRows() const {
        RECT client{};
        GetClientRect(window(), &client);
        // Counts whole rows only, and at least 1, so that paging still moves in a window lower
        // than one row.
        return std::max(1, static_cast<int>((client.bottom - client.top) / itemHeight()));
    }
    // Undoes the layout in paint, where rows start one pixel below the client top. With top_ 3 and
    // a row height of 18, y 40 gives 39 / 18 = 2 and so entry 5. The result may lie past the last
    // entry, so callers check it with valid.
    int indexAt(LONG y) const { return top_ + static_cast<int>((y - 1) / itemHeight()); }
    bool inside(LPARAM lParam) const {
        RECT client{};
        GetClientRect(window(), &client);
        const LONG x = GET_X_LPARAM(lParam);
        const LONG y = GET_Y_LPARAM(lParam);
        return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
    }
    static LRESULT findResult(int index) { return index >= 0 ? index : LB_ERR; }

    // Scrolls by the least amount needed. With top_ 3 and 5 visible rows, entry 9 lies below the
    // last row, 7, so top_ becomes 5 and the entry is drawn last.
    void ensureVisible(int index) {
        if (index < top_) top_ = index;
        else if (index >= top_ + visibleRows()) top_ = index - visibleRows() + 1;
    }

    // Selects an entry; a user's choice is told to the parent.
    void select(int index, bool byUser) {
        if (!items_.valid(index)) return;
        caret_ = index;
        if (multiple()) {
            // Each call flips the flag, so selecting an entry twice leaves it as it was.
            items_.at(index).selected = !items_.at(index).selected;
        } else {
            // A user choosing the current entry again changes nothing, so the parent gets no
            // LBN_SELCHANGE; the entry is only scrolled into view.
            if (selection_ == index && byUser) {
                ensureVisible(index);
                return;
            }
            selection_ = index;
        }
        ensureVisible(index);
        invalidate();
        // Changes made through messages stay silent, so a parent may set the selection from within
        // its own LBN_SELCHANGE handler without starting a loop.
        if (byUser && (style() & LBS_NOTIFY) != 0) notify(LBN_SELCHANGE);
    }

    LRESULT press(UINT message, LPARAM lParam) {
        const int index = indexAt(GET_Y_LPARAM(lParam));
        if (combo_ != nullptr) {
            // The open list of a combo box: a click on an entry chooses it,
            // one anywhere else closes the list.
            const bool chosen = inside(lParam) && items_.valid(index);
            // selection_ is left alone here; the combo box gets the index, or -1 for none, and
            // decides what follows. No member is used after the send.
            SendMessageA(combo_, detail::kComboListDone, chosen ? 1 : 0, chosen ? index : -1);
            return 0;
        }
        if (GetFocus() != window()) SetFocus(window());
        if (!items_.valid(index)) return 0;
        // The first press of the pair has already made the selection. Running select again would
        // flip the entry back in a multiple-selection list.
        if (message == WM_LBUTTONDBLCLK) {
            if ((style() & LBS_NOTIFY) != 0) notify(LBN_DBLCLK);
            return 0;
        }
        if (multiple() || index != selection_) select(index, true);
        return 0;
    }

    void key(int key) {
        if (items_.count() == 0) return;
        // The keys move the caret in a multiple-selection list and the selection itself otherwise.
        // Either may be -1, which the cases below turn into a valid index.
        const int current = multiple() ? caret_ : selection_;
        int next = current;
        switch (key) {
        case VK_UP: next = current <= 0 ? 0 : current - 1; break;
        case VK_DOWN: next = current < 0 ? 0 : std::min(current + 1, items_.count() - 1); break;
        case VK_PRIOR: next = std::max(0, current - visibleRows()); break;
        // The inner max makes a page down from no selection count from entry 0 rather than -1.
        case VK_NEXT: next = std::min(items_.count() - 1, std::max(current, 0) + visibleRows()); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = items_.count() - 1; break;
        case VK_SPACE:
            if (multiple() && items_.valid(caret_)) select(caret_, true);
            return;
        default:
            return;
        }
        // With multiple selection the arrows only move the caret; the space bar changes the flag
        // of the entry under it.
        if (multiple()) {
            caret_ = next;
            ensureVisible(next);
            invalidate();
        } else if (next != selection_) {
            select(next, true);
        }
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const bool enabled = IsWindowEnabled(window()) != 0;
        detail::fillRect(dc, client, enabled ? colours.window : colours.face);
        const bool border = (style() & WS_BORDER) != 0 ||
                            (GetWindowLongPtrA(window(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0 || combo_ != nullptr;
        const int height = itemHeight();
        for (int index = top_; index < items_.count(); ++index) {
            const LONG top = client.top + 1 + (index - top_) * height;
            // Tests the row's top edge, so a last row that fits only in part is still drawn.
            if (top >= client.bottom) break;
            RECT row{client.left + 1, top, client.right - 1, top + height};
            const bool selected = multiple() ? items_.at(index).selected : index == selection_;
            if (selected) detail::fillRect(dc, row, colours.highlight);
            RECT textRect{row.left + 3, row.top, row.right - 2, row.bottom};
            detail::drawText(dc, font(), items_.at(index).text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             !enabled ? colours.grayText : selected ? colours.highlightText : colours.text);
            // Drawn after the fill and the text so that neither covers it.
            if (multiple() && index == caret_ && GetFocus() == window()) DrawFocusRect(dc, &row);
        }
        if (border) detail::frameRect(dc, client, GetFocus() == window() ? colours.hotBorder : colours.border);
    }

    detail::ItemList items_;
    int selection_ = -1;  // single selection
    int caret_ = -1;      // the entry with the focus (multiple selection)
    int top_ = 0;
    HWND combo_ = nullptr;  // the combo box whose list this is
};

}  // namespace

namespace detail {

// Both classes share one procedure type; the constructor tells them apart by the class name.
void registerListBoxClass() {
    registerControlClass(WC_LISTBOXA, controlProcedure<ListBoxControl>);
    registerControlClass(kComboListClass, controlProcedure<ListBoxControl>);
}

}  // namespace detail
}  // namespace platform
