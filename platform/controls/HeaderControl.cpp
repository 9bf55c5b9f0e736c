// The header control: the column titles above a list view, with their
// widths and alignments. A click on a title is told to the parent
// (HDN_ITEMCLICKA).
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Keeps the titles in a vector whose order is the order on screen. No positions are stored: the
// rectangle query, the click test and the painting each add up the widths from the left, so they
// must go on doing it the same way to agree. Messages that change an item also ask for a repaint.
class HeaderControl : public detail::Control {
public:
    HeaderControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case HDM_GETITEMCOUNT:
            return static_cast<LRESULT>(items_.size());
        case HDM_INSERTITEMA: {
            const auto* info = reinterpret_cast<const HDITEMA*>(lParam);
            if (info == nullptr) return -1;
            // An index past the end appends: with three items, index 10 inserts at 3 and returns
            // 3.
            const std::size_t at = std::min<std::size_t>(wParam, items_.size());
            // Begins with the defaults of Item, so whatever the caller's mask leaves out is still
            // defined: no text, width 0, left aligned, image -1.
            Item item;
            apply(item, *info);
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
            invalidate();
            return static_cast<LRESULT>(at);
        }
        case HDM_DELETEITEM:
            if (wParam >= items_.size()) return 0;
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(wParam));
            invalidate();
            return 1;
        case HDM_GETITEMA:
            return wParam < items_.size() && lParam != 0 ? read(items_[wParam], *reinterpret_cast<HDITEMA*>(lParam)) : 0;
        case HDM_SETITEMA:
            if (wParam >= items_.size() || lParam == 0) return 0;
            apply(items_[wParam], *reinterpret_cast<const HDITEMA*>(lParam));
            invalidate();
            // A new width moves the columns of the list view too, so the parent must be redrawn as
            // well as the header.
            notifyParentOfChange();
            return 1;
        case HDM_GETITEMRECT: {
            if (wParam >= items_.size() || lParam == 0) return 0;
            RECT client{};
            GetClientRect(window(), &client);
            LONG left = 0;
            // With widths 100, 80 and 60, item 2 runs from 180 to 240.
            for (std::size_t i = 0; i < wParam; ++i) left += items_[i].width;
            *reinterpret_cast<RECT*>(lParam) = RECT{left, 0, left + items_[wParam].width, client.bottom};
            return 1;
        }
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) return 0;
            // Text is centred vertically, so the extra 8 pixels leave about 4 above and 4 below
            // it; a line height of 16 gives a header of 24.
            const int height = detail::lineHeight(font()) + 8;
            RECT& area = *layout->prc;
            *layout->pwpos = WINDOWPOS{window(), nullptr, area.left, area.top, area.right - area.left, height, 0};
            // The header's strip is taken off the caller's rectangle, which leaves the area for
            // the rows. The window itself is not moved here; the caller gets the position to
            // apply.
            area.top += height;
            return 1;
        }
        case HDM_SETIMAGELIST:
            // Returns the list that was set before. Only the handle is kept, and this class never
            // destroys it, so the list must be released elsewhere.
            return reinterpret_cast<LRESULT>(std::exchange(images_, reinterpret_cast<HIMAGELIST>(lParam)));
        case HDM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(images_);
        case WM_LBUTTONUP: {
            LONG left = 0;
            const LONG x = GET_X_LPARAM(lParam);
            for (std::size_t i = 0; i < items_.size(); ++i) {
                // The right edge belongs to the next item: with widths 100 and 80, x = 100 hits
                // item 1. An item of width 0 cannot be hit, and a click beyond the last title
                // sends nothing.
                if (x >= left && x < left + items_[i].width) {
                    NMHEADERA header{};
                    // The index must be set before notify runs, because the parent reads it from
                    // the structure around the NMHDR it receives.
                    header.iItem = static_cast<int>(i);
                    notify(header.hdr, HDN_ITEMCLICKA);
                    break;
                }
                left += items_[i].width;
            }
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    struct Item {
        // The title is the control's own copy, so the caller's buffer may go away after the
        // message.
        std::string text;
        int width = 0;
        int format = HDF_LEFT | HDF_STRING;
        LPARAM data = 0;
        int image = -1;
    };

    // Shared by insertion and change: only the fields named in the mask are touched, the others
    // keep their values.
    static void apply(Item& item, const HDITEMA& info) {
        if ((info.mask & HDI_TEXT) != 0) item.text = info.pszText != nullptr ? info.pszText : "";
        // Negative widths become 0, so the summed left edges never run backwards.
        if ((info.mask & HDI_WIDTH) != 0) item.width = std::max(0, info.cxy);
        if ((info.mask & HDI_FORMAT) != 0) item.format = info.fmt;
        if ((info.mask & HDI_LPARAM) != 0) item.data = info.lParam;
        if ((info.mask & HDI_IMAGE) != 0) item.image = info.iImage;
    }

    static LRESULT read(const Item& item, HDITEMA& info) {
        if ((info.mask & HDI_TEXT) != 0 && info.pszText != nullptr && info.cchTextMax > 0) {
            // cchTextMax counts the terminator: a buffer of 5 takes "Colu" from "Column" and then
            // the zero byte.
            const std::size_t n = std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(info.cchTextMax - 1));
            std::memcpy(info.pszText, item.text.data(), n);
            info.pszText[n] = '\0';
        }
        if ((info.mask & HDI_WIDTH) != 0) info.cxy = item.width;
        if ((info.mask & HDI_FORMAT) != 0) info.fmt = item.format;
        if ((info.mask & HDI_LPARAM) != 0) info.lParam = item.data;
        if ((info.mask & HDI_IMAGE) != 0) info.iImage = item.image;
        return 1;
    }

    // The list view above lays its rows out again.
    void notifyParentOfChange() {
        if (HWND parent = GetParent(window())) InvalidateRect(parent, nullptr, 1);
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        detail::fillRect(dc, client, colours.window);
        LONG left = 0;
        for (const Item& item : items_) {
            RECT cell{left, client.top, left + item.width, client.bottom};
            // The format also carries other bits, such as HDF_STRING, so the alignment has to be
            // masked out before it is compared. Anything that is neither centre nor right is drawn
            // at the left.
            const int justify = item.format & HDF_JUSTIFYMASK;
            RECT textRect{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
            detail::drawText(dc, font(), item.text, textRect,
                             (justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : DT_LEFT) |
                                 DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             colours.text);
            // The separator uses the last pixel column inside the cell, so the next cell, which
            // starts at cell.right, does not paint over it.
            detail::drawLine(dc, cell.right - 1, cell.top + 3, cell.right - 1, cell.bottom - 3, colours.pressed);
            left += item.width;
        }
        // Drawn across the whole client width, so the line continues past the last title.
        detail::drawLine(dc, client.left, client.bottom - 1, client.right, client.bottom - 1, colours.pressed);
    }

    std::vector<Item> items_;
    HIMAGELIST images_ = nullptr;
};

}  // namespace

namespace detail {

void registerHeaderClass() { registerControlClass(WC_HEADERA, controlProcedure<HeaderControl>); }

}  // namespace detail
}  // namespace platform
