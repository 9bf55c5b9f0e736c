// The report list view: rows of cells under the columns of its header.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/GdiRegion.h"
#include "platform/windows/Keyboard.h"
#include "platform/controls/ListView.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Room kept on both sides of a cell's text. Painting and the automatic column widths both use it,
// so the two have to change together.
constexpr LONG kCellPadding = 6;
constexpr LONG kMarkSize = 13;     // the check box of a row
// The box is drawn 3 pixels in and is kMarkSize wide, so it ends at 3 + 13 = 16 and leaves 2
// pixels free before the image or text.
constexpr LONG kStateWidth = 18;   // the room of the state image (the check box)

// Rows live in rows_, while the widths, titles and alignments of the columns live in the header
// child window and are asked from it when needed. Messages enter through handle, which unpacks the
// parameters and passes them to the methods below. Row states change through setState, which tells
// the parent; setExStyle alone writes state images directly. Many methods send notifications, and
// the parent may insert or delete rows while it answers, so an index has to be checked again after
// such a call and a Row reference must not be kept across it.
class ListViewControl : public detail::Control {
public:
    ListViewControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            // The header is created even with LVS_NOCOLUMNHEADER, merely without WS_VISIBLE,
            // because it is the store of the column widths, formats and titles.
            header_ = CreateWindowExA(0, WC_HEADERA, "",
                                      WS_CHILD | ((style() & LVS_NOCOLUMNHEADER) != 0 ? 0 : WS_VISIBLE), 0, 0, 0, 0,
                                      window(), nullptr, nullptr, nullptr);
            placeHeader();
            // Answering -1 to WM_CREATE makes the creation of the list fail, so a list does not go
            // on without its header.
            return header_ != nullptr ? 0 : -1;
        case WM_SIZE:
            placeHeader();
            return 0;
        case WM_SETFONT:
            // The header's height may follow its font, so it is laid out again once it has the new
            // one.
            if (header_ != nullptr) SendMessageA(header_, WM_SETFONT, wParam, lParam);
            placeHeader();
            return 0;
        case WM_GETDLGCODE:
            // Inside a dialog this keeps the arrow keys coming to the list; otherwise the dialog
            // would use them to move between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETREDRAW:
            // While redraw is off, changes still mark the window invalid but nothing is drawn.
            // Turning it on again repaints the whole window, which picks up whatever changed in
            // between.
            redraw_ = wParam != 0;
            if (redraw_) invalidate();
            return 0;
        case WM_PAINT:
            if (!redraw_) {
                // The update region has to be emptied even though nothing is drawn, or Windows
                // would go on sending WM_PAINT.
                ValidateRect(window(), nullptr);
                return 0;
            }
            return onPaint();
        case WM_ERASEBKGND:
            return 1;  // painted whole by WM_PAINT
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // A click on a header item becomes LVN_COLUMNCLICK for the list's own parent. It
            // concerns no row, so iItem is -1, and iSubItem carries the position of the column in
            // the header.
            if (header != nullptr && header->hwndFrom == header_ && header->code == HDN_ITEMCLICKA) {
                NMLISTVIEW column{};
                column.iItem = -1;
                column.iSubItem = reinterpret_cast<const NMHEADERA*>(lParam)->iItem;
                notify(column.hdr, LVN_COLUMNCLICK);
            }
            return 0;
        }
        // ---- Columns ----
        case LVM_INSERTCOLUMNA:
            return insertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
        case LVM_DELETECOLUMN: {
            const auto column = static_cast<int>(wParam);
            if (column < 0 || column >= columnCount()) return 0;
            SendMessageA(header_, HDM_DELETEITEM, static_cast<WPARAM>(column), 0);
            // The header item and its entry in subItems_ go together. The texts of the rows stay
            // as they are: with columns showing sub-items 0, 1 and 2, deleting column 1 leaves {0,
            // 2}, and the last column still shows its own text.
            subItems_.erase(subItems_.begin() + column);
            invalidate();
            return 1;
        }
        case LVM_GETCOLUMNA:
            return getColumn(static_cast<int>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
        case LVM_SETCOLUMNA:
            return setColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return columnWidth(static_cast<int>(wParam));
        case LVM_SETCOLUMNWIDTH:
            // The width is the low word of lParam read as a signed number, so 0xFFFF arrives as -1
            // and 0xFFFE as -2, the two automatic widths that setColumnWidth knows.
            return setColumnWidth(static_cast<int>(wParam), static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(header_);
        // ---- Rows ----
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(rows_.size());
        case LVM_INSERTITEMA:
            return insertItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_SETITEMA:
            return setItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_GETITEMA:
            return getItem(reinterpret_cast<LVITEMA*>(lParam));
        case LVM_SETITEMTEXTA: {
            const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
            if (!validRow(static_cast<int>(wParam)) || item == nullptr || item->iSubItem < 0) return 0;
            setText(rows_[wParam], item->iSubItem, item->pszText);
            invalidate();
            return 1;
        }
        case LVM_GETITEMTEXTA: {
            auto* item = reinterpret_cast<LVITEMA*>(lParam);
            if (!validRow(static_cast<int>(wParam)) || item == nullptr) return 0;
            return copyText(textOf(rows_[wParam], item->iSubItem), item->pszText, item->cchTextMax);
        }
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
            if (item == nullptr) return 0;
            const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
            // Index -1 addresses the whole list. The size is read again on every pass because
            // setState notifies the parent, which may remove rows meanwhile.
            if (index == -1) {
                for (int i = 0; i < static_cast<int>(rows_.size()); ++i) setState(i, item->state, item->stateMask);
                return 1;
            }
            if (!validRow(index)) return 0;
            setState(index, item->state, item->stateMask);
            return 1;
        }
        case LVM_GETITEMSTATE:
            return validRow(static_cast<int>(wParam)) ? static_cast<LRESULT>(rows_[wParam].state & lParam) : 0;
        case LVM_DELETEITEM:
            return deleteItem(static_cast<int>(wParam)) ? 1 : 0;
        case LVM_DELETEALLITEMS:
            deleteAll();
            return 1;
        case LVM_GETNEXTITEM:
            return nextItem(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<UINT>(lParam));
        case LVM_FINDITEMA:
            return findItem(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                            reinterpret_cast<const LVFINDINFOA*>(lParam));
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
        case LVM_GETITEMRECT:
            return itemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
        case LVM_GETSUBITEMRECT:
            return subItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
        case LVM_HITTEST:
        // Both messages get the same answer: the sub-item is filled in for LVM_HITTEST too.
        case LVM_SUBITEMHITTEST:
            return hitTest(reinterpret_cast<LVHITTESTINFO*>(lParam));
        case LVM_ENSUREVISIBLE:
            if (!validRow(static_cast<int>(wParam))) return 0;
            ensureVisible(static_cast<int>(wParam));
            return 1;
        case LVM_REDRAWITEMS:
            // The range of rows in the message is not used; the whole window is repainted.
            invalidate();
            return 1;
        case LVM_GETTOPINDEX:
            return top_;
        case LVM_GETCOUNTPERPAGE:
            return rowsPerPage();
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return setExStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return exStyle_;
        case LVM_SETIMAGELIST:
            // The three slots are indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE (0 to 2); a
            // larger number would run past the array. The former list goes back to the caller, and
            // nothing in this class destroys an image list.
            if (wParam > 2) return 0;
            invalidate();
            return reinterpret_cast<LRESULT>(std::exchange(images_[wParam], reinterpret_cast<HIMAGELIST>(lParam)));
        case LVM_GETIMAGELIST:
            return wParam <= 2 ? reinterpret_cast<LRESULT>(images_[wParam]) : 0;
        case LVM_SETSELECTIONMARK:
            return std::exchange(selectionMark_, static_cast<int>(lParam));
        case LVM_GETSELECTIONMARK:
            return selectionMark_;
        case LVM_SETBKCOLOR:
            background_ = static_cast<COLORREF>(lParam);
            invalidate();
            return 1;
        case LVM_GETBKCOLOR:
            // CLR_DEFAULT is kept as a marker and resolved when read, so a list without a colour
            // of its own follows the current look.
            return background_ == CLR_DEFAULT ? detail::look().window : background_;
        case LVM_SETTEXTCOLOR:
            textColour_ = static_cast<COLORREF>(lParam);
            invalidate();
            return 1;
        case LVM_SETTEXTBKCOLOR:
            textBackground_ = static_cast<COLORREF>(lParam);
            invalidate();
            return 1;
        // ---- The user ----
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            press(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // One notch of the wheel is 120 and moves three rows. Turning it towards the user is
            // negative: -240 gives -2 turns, and top_ grows by 6 before scrollTo limits it.
            const int turns = static_cast<short>(HIWORD(wParam)) / 120;
            scrollTo(top_ - turns * 3);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The colours of the selection and the focus rectangle depend on the focus, so the
            // rows are repainted on gain and on loss.
            invalidate();
            NMHDR header{};
            notify(header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // texts may be shorter than the number of columns, since it grows when a text is set; textOf
    // covers the gap. state holds the LVIS_ flags and, in bits 12 to 15, the one-based number of
    // the state image, 0 for none. image is an index into the small image list, with -1 for no
    // image.
    struct Row {
        std::vector<std::string> texts;  // by sub-item
        LPARAM param = 0;
        UINT state = 0;
        int image = -1;
    };

    bool validRow(int index) const { return index >= 0 && index < static_cast<int>(rows_.size()); }
    bool checkBoxes() const { return (exStyle_ & LVS_EX_CHECKBOXES) != 0; }
    int columnCount() const { return static_cast<int>(subItems_.size()); }
    // Painting, hit testing and scrolling all take the height from here, which keeps them in step.
    // It is also a divisor in rowsPerPage and hitTest, so it must stay above zero.
    int rowHeight() const { return detail::lineHeight(font()) + 5; }

    // Returns a reference, so a sub-item without a stored text needs an object that outlives the
    // call; that is the static empty string. The result is valid only until the row's texts
    // change.
    static const std::string& textOf(const Row& row, int subItem) {
        static const std::string empty;
        return subItem >= 0 && subItem < static_cast<int>(row.texts.size()) ? row.texts[static_cast<std::size_t>(subItem)]
                                                                              : empty;
    }
    // Grows the row up to the sub-item asked for: setting sub-item 3 on a row with one text makes
    // four, with 1 and 2 empty. Numbers above 1024 are ignored, which bounds that growth. A null
    // text and the value -1 (LPSTR_TEXTCALLBACK) are both stored as an empty text, since -1 is a
    // marker and must not be read as a pointer.
    static void setText(Row& row, int subItem, const char* text) {
        if (subItem < 0 || subItem > 1024) return;
        if (row.texts.size() <= static_cast<std::size_t>(subItem)) row.texts.resize(static_cast<std::size_t>(subItem) + 1);
        row.texts[static_cast<std::size_t>(subItem)] = text != nullptr && text != reinterpret_cast<const char*>(-1) ? text : "";
    }
    // Copies at most size - 1 bytes and a terminator; the bytes copied.
    static LRESULT copyText(const std::string& text, char* buffer, int size) {
        if (buffer == nullptr || size <= 0) return 0;
        // With a buffer of 4, "hello" is cut to "hel" plus the terminator and the answer is 3.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }

    // ---- Header and columns ----

    LONG headerHeight() const {
        if (header_ == nullptr || (style() & LVS_NOCOLUMNHEADER) != 0) return 0;
        RECT rect{};
        GetWindowRect(header_, &rect);
        return rect.bottom - rect.top;
    }

    // Lets the header propose its own place with HDM_LAYOUT, then widens it to the sum of the
    // columns if that is more than the client area, so that columns past the right edge keep their
    // titles. Called whenever the size, the font or a column changes. It does nothing before the
    // header exists.
    void placeHeader() {
        if (header_ == nullptr) return;
        RECT client{};
        GetClientRect(window(), &client);
        WINDOWPOS position{};
        HDLAYOUT layout{&client, &position};
        SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        // A hidden header gets no height, but it keeps its items and goes on answering for the
        // columns.
        if ((style() & LVS_NOCOLUMNHEADER) != 0) position.cy = 0;
        SetWindowPos(header_, nullptr, position.x - scrollX_, position.y, std::max(position.cx + scrollX_, totalWidth()),
                     position.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    LRESULT insertColumn(int index, const LVCOLUMNA* column) {
        if (column == nullptr || index < 0) return -1;
        // An index past the end appends.
        index = std::min(index, columnCount());
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        // The list view's alignment values are the same as the header's (left 0, right 1, centre
        // 2), so the masked bits can be passed on unchanged.
        item.fmt = HDF_STRING | ((column->mask & LVCF_FMT) != 0 ? (column->fmt & HDF_JUSTIFYMASK) : HDF_LEFT);
        if ((column->mask & LVCF_WIDTH) != 0) {
            item.mask |= HDI_WIDTH;
            item.cxy = column->cx;
        }
        if ((column->mask & LVCF_TEXT) != 0) {
            item.mask |= HDI_TEXT;
            item.pszText = column->pszText;
        }
        // The header goes first: if it refuses the item, subItems_ is untouched and the two stay
        // the same length.
        if (SendMessageA(header_, HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) < 0)
            return -1;
        // Without LVCF_SUBITEM the column shows the sub-item whose number is the position it was
        // inserted at.
        subItems_.insert(subItems_.begin() + index, (column->mask & LVCF_SUBITEM) != 0 ? column->iSubItem : index);
        placeHeader();
        invalidate();
        return index;
    }

    // Asks the header once and copies out the parts the caller named in its mask. The caller's own
    // buffer is handed on, so the header writes the title straight into it.
    LRESULT getColumn(int index, LVCOLUMNA* column) const {
        if (column == nullptr || index < 0 || index >= columnCount()) return 0;
        HDITEMA item{};
        item.mask = HDI_WIDTH | HDI_FORMAT | ((column->mask & LVCF_TEXT) != 0 ? HDI_TEXT : 0);
        item.pszText = column->pszText;
        item.cchTextMax = column->cchTextMax;
        SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        if ((column->mask & LVCF_WIDTH) != 0) column->cx = item.cxy;
        if ((column->mask & LVCF_FMT) != 0) column->fmt = item.fmt & HDF_JUSTIFYMASK;
        if ((column->mask & LVCF_SUBITEM) != 0) column->iSubItem = subItems_[static_cast<std::size_t>(index)];
        return 1;
    }

    // Changes just the parts named in the mask. The sub-item is kept here and the rest goes to the
    // header, so a column can be pointed at another text without touching the rows.
    LRESULT setColumn(int index, const LVCOLUMNA* column) {
        if (column == nullptr || index < 0 || index >= columnCount()) return 0;
        HDITEMA item{};
        if ((column->mask & LVCF_WIDTH) != 0) {
            item.mask |= HDI_WIDTH;
            item.cxy = column->cx;
        }
        if ((column->mask & LVCF_TEXT) != 0) {
            item.mask |= HDI_TEXT;
            item.pszText = column->pszText;
        }
        if ((column->mask & LVCF_FMT) != 0) {
            item.mask |= HDI_FORMAT;
            item.fmt = HDF_STRING | (column->fmt & HDF_JUSTIFYMASK);
        }
        if ((column->mask & LVCF_SUBITEM) != 0) subItems_[static_cast<std::size_t>(index)] = column->iSubItem;
        SendMessageA(header_, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        placeHeader();
        invalidate();
        return 1;
    }

    // An index outside the columns has width 0, which lets cellRect give an empty cell for column
    // 0 of a list without columns.
    int columnWidth(int index) const {
        if (index < 0 || index >= columnCount()) return 0;
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.cxy;
    }
    int columnFormat(int index) const {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.fmt & HDF_JUSTIFYMASK;
    }
    std::string columnTitle(int index) const {
        // A title that does not fit in this buffer is measured by its beginning alone, since the
        // header cuts it to the size given.
        char text[260] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    LONG totalWidth() const {
        LONG total = 0;
        for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
        return total;
    }
    // The sum of the widths before the column. The index may equal the number of columns; the
    // result is then the right edge of the last one, which itemRect and the grid lines rely on.
    LONG columnLeft(int index) const {
        LONG left = -scrollX_;
        for (int c = 0; c < index; ++c) left += columnWidth(c);
        return left;
    }
    // Room before the text of column 0: the check box and the small image.
    LONG leadingRoom() const {
        LONG room = checkBoxes() || images_[LVSIL_STATE] != nullptr ? kStateWidth : 0;
        int width = 0;
        int height = 0;
        // The call fails when no small image list is set, and then no room is added.
        if (ImageList_GetIconSize(images_[LVSIL_SMALL], &width, &height)) room += width + 2;
        return room;
    }

    // -1 fits the contents, -2 the contents and the title (the last column
    // then reaches the control's right edge).
    LRESULT setColumnWidth(int index, int width) {
        if (index < 0 || index >= columnCount()) return 0;
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            const int subItem = subItems_[static_cast<std::size_t>(index)];
            LONG fit = 0;
            // Every row is measured, so the cost grows with the length of the list.
            for (const Row& row : rows_) fit = std::max<LONG>(fit, detail::textSize(font(), textOf(row, subItem)).cx);
            // A widest text of 80 pixels gives 80 + 12 = 92, and in column 0 with check boxes 92 +
            // 18 = 110.
            fit += 2 * kCellPadding + (index == 0 ? leadingRoom() : 0);
            if (width == LVSCW_AUTOSIZE_USEHEADER) {
                fit = std::max<LONG>(fit, detail::textSize(font(), columnTitle(index)).cx + 2 * kCellPadding);
                if (index == columnCount() - 1) {
                    RECT client{};
                    GetClientRect(window(), &client);
                    // The sum of the columns before this one is taken from the client width: with
                    // 380 pixels used out of 500, the last column gets at least 120.
                    fit = std::max<LONG>(fit, client.right - (columnLeft(index) + scrollX_));
                }
            }
            width = static_cast<int>(fit);
        }
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        // Negative widths other than the two automatic ones end up as 0.
        item.cxy = std::max(0, width);
        SendMessageA(header_, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        placeHeader();
        invalidate();
        return 1;
    }

    // ---- Rows ----

    LRESULT insertItem(const LVITEMA* item) {
        if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) return -1;
        const int index = std::min(item->iItem, static_cast<int>(rows_.size()));
        Row row;
        if ((item->mask & LVIF_TEXT) != 0) setText(row, 0, item->pszText);
        if ((item->mask & LVIF_PARAM) != 0) row.param = item->lParam;
        if ((item->mask & LVIF_IMAGE) != 0) row.image = item->iImage;
        // Selection and focus are left out here and applied last, in a step of their own.
        const UINT given = (item->mask & LVIF_STATE) != 0 ? item->state & item->stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED) : 0;
        rows_.insert(rows_.begin() + index, std::move(row));
        // The mark stays on the same row: with the mark on 5, inserting at 5 or before moves it to
        // 6. A mark of -1 is below every valid index and does not move.
        if (selectionMark_ >= index) ++selectionMark_;
        NMLISTVIEW inserted{};
        inserted.iItem = index;
        notify(inserted.hdr, LVN_INSERTITEM);
        // A new row of a list with check boxes starts unchecked, and says so.
        UINT state = given;
        // State image 1 is the empty box, 2 the ticked one. A caller that gave a state image of
        // its own keeps it.
        if (checkBoxes() && (state & LVIS_STATEIMAGEMASK) == 0) state |= INDEXTOSTATEIMAGEMASK(1);
        // The parent was notified just above and may have removed the row, so the index is checked
        // before each use.
        if (state != 0 && validRow(index)) setState(index, state, state | LVIS_STATEIMAGEMASK);
        if (validRow(index) && (item->mask & LVIF_STATE) != 0 &&
            (item->state & item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED)) != 0)
            setState(index, item->state, item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
        invalidate();
        return index;
    }

    LRESULT setItem(const LVITEMA* item) {
        if (item == nullptr || !validRow(item->iItem) || item->iSubItem < 0) return 0;
        Row& row = rows_[static_cast<std::size_t>(item->iItem)];
        if ((item->mask & LVIF_TEXT) != 0) setText(row, item->iSubItem, item->pszText);
        // Image, lParam and state belong to the row as a whole, so they are taken with sub-item 0
        // and ignored with the others.
        if (item->iSubItem == 0) {
            if ((item->mask & LVIF_IMAGE) != 0) row.image = item->iImage;
            if ((item->mask & LVIF_PARAM) != 0) row.param = item->lParam;
        }
        invalidate();
        // Kept for last because setState notifies the parent, after which the reference row may no
        // longer be valid.
        if ((item->mask & LVIF_STATE) != 0 && item->iSubItem == 0) setState(item->iItem, item->state, item->stateMask);
        return 1;
    }

    LRESULT getItem(LVITEMA* item) const {
        if (item == nullptr || !validRow(item->iItem)) return 0;
        const Row& row = rows_[static_cast<std::size_t>(item->iItem)];
        if ((item->mask & LVIF_TEXT) != 0) copyText(textOf(row, item->iSubItem), item->pszText, item->cchTextMax);
        if ((item->mask & LVIF_IMAGE) != 0) item->iImage = row.image;
        if ((item->mask & LVIF_PARAM) != 0) item->lParam = row.param;
        if ((item->mask & LVIF_STATE) != 0) item->state = row.state & item->stateMask;
        return 1;
    }

    // Changes a row's state as the parent is told: LVN_ITEMCHANGING (which
    // may refuse), then LVN_ITEMCHANGED with the old and new states. One
    // row alone is selected in a single-selection list, and one row alone
    // has the focus.
    void setState(int index, UINT state, UINT mask) {
        if (!validRow(index)) return;
        const UINT old = rows_[static_cast<std::size_t>(index)].state;
        // Bits outside the mask keep their old value: from selected and focused, state 0 with mask
        // LVIS_SELECTED leaves just the focus.
        const UINT next = (old & ~mask) | (state & mask);
        // No notification goes out for a state that is already there. This also lets a parent set
        // the same state again from its handler without an endless exchange.
        if (next == old) return;
        if ((next & LVIS_SELECTED) != 0 && (old & LVIS_SELECTED) == 0 && (style() & LVS_SINGLESEL) != 0) {
            for (int other = 0; other < static_cast<int>(rows_.size()); ++other) {
                // The nested call clears a bit and so cannot enter either of these loops again;
                // the recursion is one level deep.
                if (other != index) setState(other, 0, LVIS_SELECTED);
            }
        }
        if ((next & LVIS_FOCUSED) != 0 && (old & LVIS_FOCUSED) == 0) {
            for (int other = 0; other < static_cast<int>(rows_.size()); ++other) {
                if (other != index) setState(other, 0, LVIS_FOCUSED);
            }
        }
        // The loops above notify the parent for the other rows, and its handlers may have deleted
        // this one.
        if (!validRow(index)) return;
        NMLISTVIEW change{};
        change.iItem = index;
        change.uOldState = old;
        change.uNewState = next;
        change.uChanged = LVIF_STATE;
        change.lParam = rows_[static_cast<std::size_t>(index)].param;
        if (notify(change.hdr, LVN_ITEMCHANGING) != 0 || !validRow(index)) return;
        // The row is looked up again by index instead of through a reference, because the parent
        // may have made rows_ move its contents while answering.
        rows_[static_cast<std::size_t>(index)].state = next;
        invalidate();
        notify(change.hdr, LVN_ITEMCHANGED);
    }

    bool deleteItem(int index) {
        if (!validRow(index)) return false;
        NMLISTVIEW gone{};
        gone.iItem = index;
        gone.lParam = rows_[static_cast<std::size_t>(index)].param;
        // Sent while the row is still in place, so the parent can read it or release what lParam
        // refers to. The second check covers a handler that deletes rows itself.
        notify(gone.hdr, LVN_DELETEITEM);
        if (!validRow(index)) return false;
        rows_.erase(rows_.begin() + index);
        // With the mark on 5, deleting row 3 moves it to 4, and deleting row 5 itself leaves no
        // mark.
        if (selectionMark_ == index) selectionMark_ = -1;
        else if (selectionMark_ > index) --selectionMark_;
        // Asking for the same top again applies the new limit: with 10 rows to a page, going from
        // 25 rows to 24 lowers the last possible top from 15 to 14.
        scrollTo(top_);
        invalidate();
        return true;
    }

    void deleteAll() {
        NMLISTVIEW all{};
        all.iItem = -1;
        // A parent that answers nonzero here is spared one LVN_DELETEITEM per row. The rows go
        // either way, and they are still stored while those notifications are sent.
        if (notify(all.hdr, LVN_DELETEALLITEMS) == 0) {
            for (int index = 0; index < static_cast<int>(rows_.size()); ++index) {
                NMLISTVIEW gone{};
                gone.iItem = index;
                gone.lParam = rows_[static_cast<std::size_t>(index)].param;
                notify(gone.hdr, LVN_DELETEITEM);
            }
        }
        rows_.clear();
        top_ = 0;
        selectionMark_ = -1;
        invalidate();
    }

    // The search begins after start, and -1 begins at the first row. Selected and focused are the
    // flags considered; with both given a row must have both, and with neither the next row is the
    // answer. Returns -1 at the end of the list.
    LRESULT nextItem(int start, UINT flags) const {
        for (int index = start < 0 ? 0 : start + 1; index < static_cast<int>(rows_.size()); ++index) {
            const UINT state = rows_[static_cast<std::size_t>(index)].state;
            if ((flags & LVNI_SELECTED) != 0 && (state & LVIS_SELECTED) == 0) continue;
            if ((flags & LVNI_FOCUSED) != 0 && (state & LVIS_FOCUSED) == 0) continue;
            return index;
        }
        return -1;
    }

    LRESULT findItem(int start, const LVFINDINFOA* find) const {
        if (find == nullptr) return -1;
        const int count = static_cast<int>(rows_.size());
        const int first = start < 0 ? 0 : start + 1;
        // With wrapping every row is visited once, the starting row last: from row 3 of 5 the
        // order is 4, 0, 1, 2, 3. Without it the search stops at the end, and from the last row it
        // makes no step at all.
        const int steps = (find->flags & LVFI_WRAP) != 0 ? count : count - first;
        for (int n = 0; n < steps; ++n) {
            const int index = (first + n) % std::max(count, 1);
            const Row& row = rows_[static_cast<std::size_t>(index)];
            // A search by lParam ignores the text, and the first row that matches wins.
            if ((find->flags & LVFI_PARAM) != 0) {
                if (row.param == find->lParam) return index;
                continue;
            }
            if (find->psz == nullptr) continue;
            const bool match = (find->flags & LVFI_PARTIAL) != 0 ? detail::startsWithNoCase(textOf(row, 0), find->psz)
                                                                  : detail::equalsNoCase(textOf(row, 0), find->psz);
            if (match) return index;
        }
        return -1;
    }

    // ---- Geometry ----

    RECT rowRect(int index) const {
        RECT client{};
        GetClientRect(window(), &client);
        const LONG top = headerHeight() + (index - top_) * rowHeight();
        return RECT{-scrollX_, top, std::max<LONG>(totalWidth(), client.right + scrollX_) - scrollX_, top + rowHeight()};
    }
    RECT cellRect(int index, int column) const {
        const RECT row = rowRect(index);
        const LONG left = columnLeft(column);
        return RECT{left, row.top, left + columnWidth(column), row.bottom};
    }
    // Counts whole rows, so one cut off at the bottom is left out: 200 pixels with a header of 20
    // and rows of 18 give 10. A window too small for a row still counts as 1, which keeps paging
    // and ensureVisible moving.
    int rowsPerPage() const {
        RECT client{};
        GetClientRect(window(), &client);
        return std::max(1, static_cast<int>((client.bottom - headerHeight()) / rowHeight()));
    }

    LRESULT itemRect(int index, RECT* rect) const {
        if (rect == nullptr || !validRow(index)) return 0;
        // The caller passes the wanted part in rect->left, so it must be read before the rectangle
        // is filled.
        const int code = rect->left;
        RECT bounds = rowRect(index);
        // rowRect runs on to the edge of the window; the bounds given to callers end with the last
        // column.
        bounds.right = columnLeft(columnCount());
        const RECT first = cellRect(index, 0);
        switch (code) {
        case LVIR_ICON:
            *rect = RECT{first.left, first.top, first.left + leadingRoom(), first.bottom};
            break;
        case LVIR_LABEL:
            *rect = RECT{first.left + leadingRoom(), first.top, first.right, first.bottom};
            break;
        default:
            *rect = bounds;
            break;
        }
        return 1;
    }

    // Column 0 stands for the whole row, as on Windows.
    LRESULT subItemRect(int index, RECT* rect) const {
        if (rect == nullptr || !validRow(index)) return 0;
        // On the way in, top holds the column and left the part wanted. For column 0 the rectangle
        // goes on to itemRect, which reads the part from left again.
        const int column = rect->top;
        const int code = rect->left;
        // Column 0 is accepted even in a list that has no columns yet.
        if (column < 0 || column >= std::max(columnCount(), 1)) return 0;
        if (column == 0) {
            rect->left = code;
            return itemRect(index, rect);
        }
        *rect = cellRect(index, column);
        return 1;
    }

    // The result starts as a miss and is filled in once both a row and a column contain the point,
    // so the space right of the last column and below the last row counts as nowhere. With top_ at
    // 5, a header of 20 and rows of 18, y = 60 gives 5 + 40 / 18 = row 7.
    LRESULT hitTest(LVHITTESTINFO* info) const {
        if (info == nullptr) return -1;
        info->iItem = -1;
        info->iSubItem = -1;
        info->flags = LVHT_NOWHERE;
        // Needed before the division, which rounds towards zero and would take a point just above
        // the first row for that row.
        if (info->pt.y < headerHeight()) return -1;
        const int index = top_ + static_cast<int>((info->pt.y - headerHeight()) / rowHeight());
        if (!validRow(index)) return -1;
        for (int column = 0; column < columnCount(); ++column) {
            const RECT cell = cellRect(index, column);
            if (info->pt.x < cell.left || info->pt.x >= cell.right) continue;
            info->iItem = index;
            info->iSubItem = column;
            // The state image is tested before the small image, as leadingRoom covers both of
            // them.
            const LONG state = checkBoxes() || images_[LVSIL_STATE] != nullptr ? kStateWidth : 0;
            info->flags = column == 0 && info->pt.x < cell.left + state ? LVHT_ONITEMSTATEICON
                          : column == 0 && info->pt.x < cell.left + leadingRoom() ? LVHT_ONITEMICON
                                                                                  : LVHT_ONITEMLABEL;
            return index;
        }
        return -1;
    }

    void scrollTo(int top) {
        // The last top that still fills the page: 25 rows at 10 to a page stop at 15. A list
        // shorter than a page stays at 0.
        const int last = std::max(0, static_cast<int>(rows_.size()) - rowsPerPage());
        top = std::clamp(top, 0, last);
        if (top != top_) {
            top_ = top;
            invalidate();
        }
    }
    void ensureVisible(int index) {
        if (index < top_) scrollTo(index);
        else if (index >= top_ + rowsPerPage()) scrollTo(index - rowsPerPage() + 1);
    }

    // Bits outside the mask keep their value, and a mask of 0 stands for all of them. Returns the
    // former style.
    LRESULT setExStyle(DWORD mask, DWORD bits) {
        const DWORD old = exStyle_;
        if (mask == 0) mask = 0xFFFFFFFF;
        exStyle_ = (old & ~mask) | (bits & mask);
        const bool hadBoxes = (old & LVS_EX_CHECKBOXES) != 0;
        // Turning check boxes on gives the existing rows an empty box, and turning them off clears
        // their state image. The states are written directly, so the parent gets no
        // LVN_ITEMCHANGED for this. Setting the style to what it already was leaves the ticks
        // alone.
        if (checkBoxes() != hadBoxes) {
            for (Row& row : rows_) {
                row.state = (row.state & ~LVIS_STATEIMAGEMASK) | (checkBoxes() ? INDEXTOSTATEIMAGEMASK(1) : 0);
            }
        }
        invalidate();
        return static_cast<LRESULT>(old);
    }

    // ---- The user ----

    bool checked(int index) const {
        // A ticked box is state image 2, the value 0x2000 in the state. The index must be valid,
        // as it is not checked here.
        return (rows_[static_cast<std::size_t>(index)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    }
    void toggleCheck(int index) {
        setState(index, INDEXTOSTATEIMAGEMASK(checked(index) ? 1 : 2), LVIS_STATEIMAGEMASK);
    }

    // Selects and focuses one row (others lose the selection).
    void selectOnly(int index) {
        for (int other = 0; other < static_cast<int>(rows_.size()); ++other) {
            if (other != index) setState(other, 0, LVIS_SELECTED);
        }
        if (validRow(index)) {
            setState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            selectionMark_ = index;
            ensureVisible(index);
        }
    }

    // Also sent for a click that hit no row; index and column are then -1 and lParam stays 0.
    void activate(UINT code, int index, int column, POINT at) {
        NMITEMACTIVATE activation{};
        activation.iItem = index;
        activation.iSubItem = column;
        activation.ptAction = at;
        if (validRow(index)) activation.lParam = rows_[static_cast<std::size_t>(index)].param;
        notify(activation.hdr, code);
    }

    void press(UINT message, POINT at) {
        // SetFocus runs the focus handlers before it returns, so the hit test below sees the rows
        // as the parent left them.
        if (GetFocus() != window()) SetFocus(window());
        LVHITTESTINFO hit{at, 0, -1, -1, 0};
        hitTest(&hit);
        if (message == WM_RBUTTONDOWN) {
            // A right click on a row already selected keeps the selection, so a menu can act on
            // several rows. On another row it selects that one.
            if (validRow(hit.iItem) && (rows_[static_cast<std::size_t>(hit.iItem)].state & LVIS_SELECTED) == 0)
                selectOnly(hit.iItem);
            activate(NM_RCLICK, hit.iItem, hit.iSubItem, at);
            return;
        }
        // The first press of the pair has already changed the selection or the box, so here the
        // parent is merely told.
        if (message == WM_LBUTTONDBLCLK) {
            activate(NM_DBLCLK, hit.iItem, hit.iSubItem, at);
            return;
        }
        // A click on the box changes the tick and leaves selection and focus alone.
        if (validRow(hit.iItem) && checkBoxes() && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
            toggleCheck(hit.iItem);
        } else if (validRow(hit.iItem) && (keyDown(VK_CONTROL)) && (style() & LVS_SINGLESEL) == 0) {
            const UINT state = rows_[static_cast<std::size_t>(hit.iItem)].state;
            // Both bits are in the mask, so a selected row keeps the focus and loses the
            // selection, while an unselected one gets both. The other rows stay selected.
            setState(hit.iItem, (state & LVIS_SELECTED) != 0 ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
                     LVIS_SELECTED | LVIS_FOCUSED);
        } else {
            selectOnly(hit.iItem);
        }
        // Comes after the state changes, so a parent that reads the row in its NM_CLICK handler
        // finds the new state.
        activate(NM_CLICK, hit.iItem, hit.iSubItem, at);
    }

    // The high bit tells that the key is down at this moment.
    static bool keyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

    // The parent hears of the key first. The count and the focused row are read after that,
    // because its handler may have changed the list.
    void key(int virtualKey) {
        NMLVKEYDOWN down{};
        down.wVKey = static_cast<WORD>(virtualKey);
        notify(down.hdr, LVN_KEYDOWN);
        const int count = static_cast<int>(rows_.size());
        const int focused = static_cast<int>(nextItem(-1, LVNI_FOCUSED));
        int target = focused;
        switch (virtualKey) {
        case VK_UP: target = focused <= 0 ? 0 : focused - 1; break;
        case VK_DOWN: target = focused < 0 ? 0 : std::min(focused + 1, count - 1); break;
        // With no focused row, focused is -1: page up then ends at row 0, and page down counts
        // from row 0. From row 3 with 10 rows to a page, page down goes to 13 or to the last row.
        case VK_PRIOR: target = std::max(0, focused - rowsPerPage()); break;
        case VK_NEXT: target = std::min(count - 1, std::max(focused, 0) + rowsPerPage()); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_SPACE:
            if (checkBoxes() && validRow(focused)) toggleCheck(focused);
            return;
        case VK_RETURN: {
            NMHDR header{};
            notify(header, NM_RETURN);
            return;
        }
        default:
            return;
        }
        // In an empty list the end key gives a target of -1, which the count keeps out. At either
        // end of the list the target equals the focused row, and the key changes nothing.
        if (count > 0 && target != focused) selectOnly(target);
    }

    // ---- Painting, with the custom-draw stages ----

    LRESULT customDraw(NMLVCUSTOMDRAW& draw, DWORD stage) const {
        draw.nmcd.dwDrawStage = stage;
        return notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const COLORREF background = background_ == CLR_DEFAULT ? colours.window : background_;
        // WM_ERASEBKGND does nothing, so this fill is what removes the previous picture. It comes
        // before the first stage, so whatever the parent draws then stays on top of it.
        detail::fillRect(dc, client, background);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = client;
        const LRESULT whole = customDraw(draw, CDDS_PREPAINT);
        if ((whole & CDRF_SKIPDEFAULT) != 0) return;
        // Keeps rows and grid lines off the header's strip. The clip is removed again before the
        // closing stage, where the parent may draw on the whole area.
        IntersectClipRect(dc, client.left, client.top + headerHeight(), client.right, client.bottom);
        const bool focused = GetFocus() == window();
        for (int index = top_; index < static_cast<int>(rows_.size()); ++index) {
            const RECT row = rowRect(index);
            // A row that is partly visible is still painted; the first one wholly below the window
            // ends the loop.
            if (row.top >= client.bottom) break;
            paintRow(dc, index, row, (whole & CDRF_NOTIFYITEMDRAW) != 0, focused);
        }
        if ((exStyle_ & LVS_EX_GRIDLINES) != 0) {
            const LONG bottom = rowRect(static_cast<int>(rows_.size())).top;
            for (int c = 1; c <= columnCount(); ++c) {
                // The line takes the last pixel of the column before it. Counting up to and
                // including columnCount() also closes the last column on its right.
                const LONG x = columnLeft(c) - 1;
                detail::drawLine(dc, x, headerHeight(), x, std::max(bottom, client.bottom), colours.pressed);
            }
            // Runs on below the last row, so the grid fills the window. With a header of 20 and
            // rows of 18 the lines fall on 37, 55 and so on, the last pixel of each row.
            for (LONG y = headerHeight() + rowHeight() - 1; y < client.bottom; y += rowHeight())
                detail::drawLine(dc, client.left, y, client.right, y, colours.pressed);
        }
        SelectClipRgn(dc, nullptr);
        if ((whole & CDRF_NOTIFYPOSTPAINT) != 0) {
            draw = NMLVCUSTOMDRAW{};
            draw.nmcd.hdc = dc;
            draw.nmcd.rc = client;
            customDraw(draw, CDDS_POSTPAINT);
        }
    }

    // Runs the item stage, then the cells, then the item's closing stage. The parent is asked
    // about rows if it requested that at CDDS_PREPAINT, and about cells if it requested that for
    // this row. What is needed from the row is read before the first notification, since the
    // parent may change the list while answering.
    void paintRow(HDC dc, int index, const RECT& rowArea, bool notifyItems, bool focused) {
        const detail::Look& colours = detail::look();
        const Row& row = rows_[static_cast<std::size_t>(index)];
        const COLORREF defaultText = textColour_ == CLR_DEFAULT ? colours.text : textColour_;
        const COLORREF defaultBack = textBackground_ == CLR_DEFAULT || textBackground_ == CLR_NONE
                                         ? (background_ == CLR_DEFAULT ? colours.window : background_)
                                         : textBackground_;
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = rowArea;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
        draw.nmcd.lItemlParam = row.param;
        // The focus is reported to the parent and drawn only while the window itself has it.
        const UINT itemState = ((row.state & LVIS_SELECTED) != 0 ? CDIS_SELECTED : 0) |
                               ((row.state & LVIS_FOCUSED) != 0 && focused ? CDIS_FOCUS : 0);
        draw.nmcd.uItemState = itemState;
        draw.clrText = defaultText;
        draw.clrTextBk = defaultBack;
        LRESULT item = CDRF_DODEFAULT;
        if (notifyItems) {
            item = customDraw(draw, CDDS_ITEMPREPAINT);
            if ((item & CDRF_SKIPDEFAULT) != 0 || !validRow(index)) return;
        }
        // Without cell stages the cells take the colours the parent left at the item stage.
        const bool perCell = notifyItems && (item & CDRF_NOTIFYSUBITEMDRAW) != 0;
        for (int column = 0; column < columnCount(); ++column) {
            NMLVCUSTOMDRAW cell = draw;
            if (perCell) {
                cell.nmcd.rc = cellRect(index, column);
                cell.nmcd.uItemState = itemState;
                // With cell stages each cell starts from the list's own colours and state, so a
                // colour set for one cell does not run on into the next.
                cell.clrText = defaultText;
                cell.clrTextBk = defaultBack;
                cell.iSubItem = subItems_[static_cast<std::size_t>(column)];
                const LRESULT answer = customDraw(cell, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                if (!validRow(index)) return;
                if ((answer & CDRF_SKIPDEFAULT) == 0) paintCell(dc, index, column, cell, focused);
                if ((answer & CDRF_NOTIFYPOSTPAINT) != 0) customDraw(cell, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
            } else {
                paintCell(dc, index, column, cell, focused);
            }
        }
        if (notifyItems && (item & CDRF_NOTIFYPOSTPAINT) != 0) {
            draw.nmcd.rc = rowArea;
            customDraw(draw, CDDS_ITEMPOSTPAINT);
        }
    }

    // A cell in the colours custom draw left: a selected row (still marked
    // CDIS_SELECTED) takes the selection's colours.
    void paintCell(HDC dc, int index, int column, const NMLVCUSTOMDRAW& draw, bool focused) {
        const detail::Look& colours = detail::look();
        const Row& row = rows_[static_cast<std::size_t>(index)];
        RECT cell = cellRect(index, column);
        const bool fullRow = (exStyle_ & LVS_EX_FULLROWSELECT) != 0;
        const bool showSelection = focused || (style() & LVS_SHOWSELALWAYS) != 0;
        // Read from the draw structure and not from the row, so a parent that clears CDIS_SELECTED
        // gets the cell in its own colours. Without LVS_EX_FULLROWSELECT the selection shows in
        // column 0 alone. Without the focus it shows if the list has LVS_SHOWSELALWAYS, and then
        // in the muted pair of colours.
        const bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0 && showSelection && (fullRow || column == 0);
        COLORREF text = draw.clrText == CLR_DEFAULT ? colours.text : draw.clrText;
        COLORREF back = draw.clrTextBk;
        if (selected) {
            back = focused ? colours.highlight : colours.pressed;
            text = focused ? colours.highlightText : colours.text;
        }
        RECT fill = cell;
        // The strip of the check box or state image keeps the list's background, even in a
        // selected row.
        if (column == 0) fill.left += checkBoxes() || images_[LVSIL_STATE] != nullptr ? kStateWidth : 0;
        if (back != CLR_NONE && back != CLR_DEFAULT) detail::fillRect(dc, fill, back);
        // Column 0 starts 2 pixels in and gets the remaining 4 after its images, so with none its
        // text begins 6 pixels in, like that of the other columns.
        LONG left = cell.left + (column == 0 ? 2 : kCellPadding);
        if (column == 0) {
            if (checkBoxes()) {
                const LONG top = cell.top + (cell.bottom - cell.top - kMarkSize) / 2;
                RECT box{cell.left + 3, top, cell.left + 3 + kMarkSize, top + kMarkSize};
                detail::fillRect(dc, box, colours.window);
                detail::frameRect(dc, box, colours.text);
                if (checked(index)) {
                    // The tick is two strokes, drawn a second time one pixel lower to make it 2
                    // pixels thick.
                    for (int w = 0; w < 2; ++w) {
                        detail::drawLine(dc, box.left + 3, box.top + 6 + w, box.left + 5, box.top + 8 + w, colours.text);
                        detail::drawLine(dc, box.left + 5, box.top + 8 + w, box.left + 10, box.top + 3 + w, colours.text);
                    }
                }
                left = cell.left + kStateWidth;
            } else if (images_[LVSIL_STATE] != nullptr) {
                // The number of the state image counts from 1 and the image list from 0: a state
                // of 0x2000 gives 2 and draws image 1. With 0 nothing is drawn, but the room is
                // kept.
                const UINT image = (row.state & LVIS_STATEIMAGEMASK) >> 12;
                if (image > 0) ImageList_Draw(images_[LVSIL_STATE], static_cast<int>(image) - 1, dc, cell.left + 1, cell.top + 1, 0);
                left = cell.left + kStateWidth;
            }
            int width = 0;
            int height = 0;
            if (ImageList_GetIconSize(images_[LVSIL_SMALL], &width, &height)) {
                if (row.image >= 0) ImageList_Draw(images_[LVSIL_SMALL], row.image, dc, left, cell.top + 1, 0);
                // The room is taken even for a row without an image, so the texts of column 0 line
                // up.
                left += width + 2;
            }
            left += kCellPadding - 2;
        }
        const int justify = columnFormat(column);
        RECT textRect{left, cell.top, cell.right - kCellPadding, cell.bottom};
        // The column's position is turned into a sub-item here; this is what lets columns show the
        // texts in another order. A disabled list uses the grey text colour, whatever the
        // selection or the parent chose.
        detail::drawText(dc, font(), textOf(row, subItems_[static_cast<std::size_t>(column)]), textRect,
                         (justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : DT_LEFT) | DT_VCENTER |
                             DT_SINGLELINE | DT_NOPREFIX,
                         IsWindowEnabled(window()) ? text : colours.grayText);
        if ((draw.nmcd.uItemState & CDIS_FOCUS) != 0 && column == 0 && focused) {
            // Starts after the state image, where the fill starts, and ends with column 0 unless
            // full rows are selected.
            RECT focus = rowRect(index);
            focus.left = fill.left;
            if (!fullRow) focus.right = cell.right;
            DrawFocusRect(dc, &focus);
        }
    }

    HWND header_ = nullptr;
    std::vector<Row> rows_;
    // Runs parallel to the header's items: same length, same order. Its size is what columnCount
    // reports.
    std::vector<int> subItems_;  // the sub-item each column shows
    DWORD exStyle_ = 0;
    HIMAGELIST images_[3] = {nullptr, nullptr, nullptr};
    // The first row shown, kept by scrollTo between 0 and the last top that fills a page.
    int top_ = 0;
    LONG scrollX_ = 0;
    // The row selectOnly last chose or the one set by LVM_SETSELECTIONMARK, -1 for none; moved
    // along when rows are inserted or deleted before it.
    int selectionMark_ = -1;
    bool redraw_ = true;
    // For these three colours CLR_DEFAULT means that the current look decides at the time of
    // painting.
    COLORREF background_ = CLR_DEFAULT;
    COLORREF textColour_ = CLR_DEFAULT;
    COLORREF textBackground_ = CLR_DEFAULT;
};

}  // namespace

namespace detail {

// The control goes under the standard class name, so callers create it and talk to it with the
// ordinary LVM_ messages.
void registerListViewClass() { registerControlClass(WC_LISTVIEWA, controlProcedure<ListViewControl>); }

}  // namespace detail
}  // namespace platform
