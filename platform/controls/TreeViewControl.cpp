// The tree view: items kept by number (their handles), shown as the rows
// of the expanded part of the tree.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Stores a tree of items in a map from number to node and shows its expanded part as rows of equal
// height. handle() turns messages, keys and clicks into calls on the tree. Drawing, hit tests,
// scrolling and keyboard moves all start from visibleRows(), which is built anew on each call, and
// top_ is an index into that list. Code that can shorten the list must therefore end in
// scrollTo(), which brings top_ back into range. The selection and the drop highlight are kept as
// numbers beside the nodes, and stateOf() merges them into the state that callers see.
constexpr LONG kTreeMarkSize = 13;

// References to nodes stay valid while other nodes are added or erased, as std::map promises; a
// reference dies only with its own node. An iterator into a list of children does not survive a
// change to that list.
class TreeViewControl : public detail::Control {
public:
    // The root has to exist from the start, since the lookups of top-level items use nodes_.at(0),
    // which would throw without it.
    TreeViewControl(HWND window, const CREATESTRUCTA*) : Control(window) { nodes_[0] = Node{}; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case TVM_INSERTITEMA:
            return reinterpret_cast<LRESULT>(insert(reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
        case TVM_DELETEITEM: {
            const auto item = reinterpret_cast<HTREEITEM>(lParam);
            if (item == TVI_ROOT || item == nullptr) {
                // A copy is walked because remove() takes each item out of the root's own list.
                const std::vector<std::uintptr_t> roots = nodes_[0].children;
                for (std::uintptr_t id : roots) remove(id);
                invalidate();
                return 1;
            }
            if (!live(idOf(item))) return 0;
            remove(idOf(item));
            invalidate();
            return 1;
        }
        case TVM_EXPAND:
            // Just the two low bits select the action; higher bits in wParam are dropped.
            return expand(idOf(reinterpret_cast<HTREEITEM>(lParam)), wParam & 0x3, TVC_UNKNOWN) ? 1 : 0;
        case TVM_GETCOUNT:
            // The invisible root is not counted.
            return static_cast<LRESULT>(nodes_.size() - 1);
        case TVM_GETINDENT:
            return indent_;
        case TVM_SETINDENT:
            indent_ = std::max<LONG>(static_cast<LONG>(wParam), 8);
            invalidate();
            return 0;
        case TVM_SETIMAGELIST:
            // Other list types are turned away here; otherwise the exchange below would take them
            // for the state image list.
            if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
            invalidate();
            return reinterpret_cast<LRESULT>(
                std::exchange(wParam == TVSIL_NORMAL ? images_ : stateImages_, reinterpret_cast<HIMAGELIST>(lParam)));
        case TVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == TVSIL_NORMAL ? images_ : wParam == TVSIL_STATE ? stateImages_ : nullptr);
        case TVM_GETNEXTITEM:
            // The number 0 becomes a null handle, so both "no such item" and "the parent is the
            // root" reach the caller as null.
            return reinterpret_cast<LRESULT>(handleOf(next(wParam, reinterpret_cast<HTREEITEM>(lParam))));
        case TVM_SELECTITEM:
            return selectItem(wParam, reinterpret_cast<HTREEITEM>(lParam)) ? 1 : 0;
        case TVM_GETITEMA:
            return getItem(reinterpret_cast<TVITEMA*>(lParam)) ? 1 : 0;
        case TVM_SETITEMA:
            return setItem(reinterpret_cast<const TVITEMA*>(lParam)) ? 1 : 0;
        case TVM_GETITEMSTATE: {
            const std::uintptr_t id = idOf(reinterpret_cast<HTREEITEM>(wParam));
            return live(id) ? static_cast<LRESULT>(stateOf(id) & lParam) : 0;
        }
        case TVM_GETVISIBLECOUNT:
            return rowsPerPage();
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (info == nullptr) return 0;
            hitTest(*info);
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr) return 0;
            HTREEITEM item;
            // The caller passes the item handle in the first bytes of the rectangle that receives
            // the answer. It has to be read before itemRect() writes there, and memcpy does so
            // without treating a RECT as a pointer.
            std::memcpy(&item, rect, sizeof item);
            return itemRect(idOf(item), wParam != 0, *rect) ? 1 : 0;
        }
        case TVM_SORTCHILDREN:
            sortChildren(lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT
                             ? 0
                             : idOf(reinterpret_cast<HTREEITEM>(lParam)),
                         wParam != 0);
            invalidate();
            return 1;
        case TVM_ENSUREVISIBLE:
            return ensureVisible(idOf(reinterpret_cast<HTREEITEM>(lParam))) ? 1 : 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // One wheel notch is 120 and moves three rows. A wParam turn of -240 gives -2, so top_
            // grows by 6 and the view moves down.
            const int turns = static_cast<short>(HIWORD(wParam)) / 120;
            scrollTo(top_ - turns * 3);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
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
    // One item. Links to the parent and the children are numbers and not pointers, and both
    // directions must be kept in step by insert() and remove().
    struct Node {
        std::uintptr_t parent = 0;
        std::vector<std::uintptr_t> children;
        std::string text;
        UINT state = 0;
        int image = 0;
        int selectedImage = 0;
        int childrenFlag = -2;  // as TVIF_CHILDREN set it; -2 while never set
        LPARAM param = 0;
    };

    // Item handles are numbers that are never given out again.
    static std::uintptr_t idOf(HTREEITEM item) { return reinterpret_cast<std::uintptr_t>(item); }
    static HTREEITEM handleOf(std::uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }
    bool live(std::uintptr_t id) const { return id != 0 && nodes_.count(id) != 0; }
    UINT stateOf(std::uintptr_t id) const {
        // The stored selection and highlight bits are ignored, because selection_ and dropHilite_
        // decide; this way two items cannot both appear selected.
        UINT state = nodes_.at(id).state & ~(TVIS_SELECTED | TVIS_DROPHILITED);
        if (id == selection_) state |= TVIS_SELECTED;
        if (id == dropHilite_) state |= TVIS_DROPHILITED;
        return state;
    }
    // The root counts as expanded, though it carries no such bit.
    bool expanded(std::uintptr_t id) const { return id == 0 || (nodes_.at(id).state & TVIS_EXPANDED) != 0; }
    bool hasChildren(std::uintptr_t id) const {
        const Node& node = nodes_.at(id);
        // A value given by the caller outranks the real list, so an item can show a button before
        // its children have been inserted. Any value other than 0 then means that it has children.
        return node.childrenFlag == -2 ? !node.children.empty() : node.childrenFlag != 0;
    }
    int depthOf(std::uintptr_t id) const {
        int depth = 0;
        // Counts the ancestors below the root: a top-level item has depth 0 and its child has
        // depth 1.
        for (std::uintptr_t p = nodes_.at(id).parent; p != 0; p = nodes_.at(p).parent) ++depth;
        return depth;
    }
    // Drawing, hit tests and item rectangles all use this one height; if one of them measured
    // differently, clicks would land on the wrong row.
    int rowHeight() const { return detail::lineHeight(font()) + 4; }
    int rowsPerPage() const {
        RECT client{};
        GetClientRect(window(), &client);
        // Counts whole rows only, and at least one, so scrolling still works in a very low window:
        // 105 pixels with rows of 20 give 5.
        return std::max(1, static_cast<int>(client.bottom / rowHeight()));
    }

    // The rows: every item whose ancestors are all expanded, in order.
    std::vector<std::uintptr_t> visibleRows() const {
        std::vector<std::uintptr_t> rows;
        // The walk uses a stack in place of recursion. Children are pushed in reverse so that the
        // first one is popped first: for an open item with two children followed by a sibling, the
        // rows are the item, its first child, its second child and then the sibling.
        std::vector<std::uintptr_t> stack(nodes_.at(0).children.rbegin(), nodes_.at(0).children.rend());
        while (!stack.empty()) {
            const std::uintptr_t id = stack.back();
            stack.pop_back();
            rows.push_back(id);
            if (expanded(id)) {
                const auto& children = nodes_.at(id).children;
                stack.insert(stack.end(), children.rbegin(), children.rend());
            }
        }
        return rows;
    }

    HTREEITEM insert(const TVINSERTSTRUCTA* request) {
        if (request == nullptr) return nullptr;
        // A null parent means the top level, just as TVI_ROOT does.
        const std::uintptr_t parent =
            request->hParent == nullptr || request->hParent == TVI_ROOT ? 0 : idOf(request->hParent);
        if (parent != 0 && !live(parent)) return nullptr;
        Node node;
        node.parent = parent;
        applyItem(node, request->item);
        // In a tree with check boxes an item starts with state image 1, the unchecked one, unless
        // the caller supplied a state image.
        if ((style() & TVS_CHECKBOXES) != 0 && (node.state & TVIS_STATEIMAGEMASK) == 0)
            node.state |= INDEXTOSTATEIMAGEMASK(1);
        const std::uintptr_t id = nextId_++;
        auto& siblings = nodes_[parent].children;
        auto at = siblings.end();
        if (request->hInsertAfter == TVI_FIRST) {
            at = siblings.begin();
        } else if (request->hInsertAfter == TVI_SORT) {
            // The new item goes before the first sibling that sorts after it, and so behind equal
            // texts. This keeps the list sorted only if it was sorted before: "bad" put into
            // "apple", "Bad", "cat" lands before "cat".
            at = std::find_if(siblings.begin(), siblings.end(), [&](std::uintptr_t other) {
                return lessText(node.text, nodes_.at(other).text);
            });
        } else if (request->hInsertAfter != TVI_LAST && request->hInsertAfter != nullptr) {
            const auto after = std::find(siblings.begin(), siblings.end(), idOf(request->hInsertAfter));
            // If the named sibling is not under this parent, the item is added at the end.
            if (after != siblings.end()) at = after + 1;
        }
        siblings.insert(at, id);
        nodes_[id] = std::move(node);
        // top_ needs no correction here, since a new item cannot make the list of rows shorter.
        invalidate();
        return handleOf(id);
    }

    // Compares without regard to case by lowering copies of both texts. The cast to unsigned char
    // is needed because std::tolower is undefined for negative values other than EOF.
    static bool lessText(const std::string& a, const std::string& b) {
        std::string x = a;
        std::string y = b;
        for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return x < y;
    }

    void applyItem(Node& node, const TVITEMA& item) {
        // A pointer of -1 is the Win32 marker for text supplied on request, not an address, so it
        // must not be read; it gives an empty text, as null does.
        if ((item.mask & TVIF_TEXT) != 0)
            node.text = item.pszText != nullptr && item.pszText != reinterpret_cast<char*>(-1) ? item.pszText : "";
        if ((item.mask & TVIF_IMAGE) != 0) node.image = item.iImage;
        if ((item.mask & TVIF_SELECTEDIMAGE) != 0) node.selectedImage = item.iSelectedImage;
        if ((item.mask & TVIF_CHILDREN) != 0) node.childrenFlag = item.cChildren;
        if ((item.mask & TVIF_PARAM) != 0) node.param = item.lParam;
        if ((item.mask & TVIF_STATE) != 0) {
            // TVIS_SELECTED is taken out of the mask because the selection changes through
            // changeSelection(), where the parent can refuse.
            const UINT mask = item.stateMask & ~TVIS_SELECTED;
            // Only masked bits change: a state of 0x1020 with mask 0xF000 and new value 0x2000
            // becomes 0x2020, still expanded.
            node.state = (node.state & ~mask) | (item.state & mask);
        }
    }

    void remove(std::uintptr_t id) {
        // Children go first, so each descendant is reported before its parent disappears. The list
        // is copied because every nested call erases an entry from it.
        const std::vector<std::uintptr_t> children = nodes_.at(id).children;
        for (std::uintptr_t child : children) remove(child);
        NMTREEVIEWA gone{};
        gone.itemOld.hItem = handleOf(id);
        gone.itemOld.lParam = nodes_.at(id).param;
        // Sent while the node still exists and with its lParam, so the owner can release what it
        // attached to the item.
        notify(gone.hdr, TVN_DELETEITEMA);
        // The item is unlinked from its parent before it is erased, because the parent is found
        // through the item's own node.
        auto& siblings = nodes_.at(nodes_.at(id).parent).children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
        nodes_.erase(id);
        // No other item is selected in its place.
        if (selection_ == id) selection_ = 0;
        if (dropHilite_ == id) dropHilite_ = 0;
        // The list of rows may now be shorter, so top_ is clamped again.
        scrollTo(top_);
    }

    std::uintptr_t next(WPARAM code, HTREEITEM item) const {
        const std::uintptr_t id = idOf(item);
        // These codes do not look at the given item, so they work with a null handle; those after
        // the live() test need an existing item.
        switch (code) {
        case TVGN_ROOT:
            return nodes_.at(0).children.empty() ? 0 : nodes_.at(0).children.front();
        case TVGN_CARET:
            return selection_;
        case TVGN_DROPHILITE:
            return dropHilite_;
        case TVGN_FIRSTVISIBLE: {
            const auto rows = visibleRows();
            return top_ < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(top_)] : 0;
        }
        case TVGN_LASTVISIBLE: {
            const auto rows = visibleRows();
            // This is the last row of the expanded tree, whether or not it is scrolled into view.
            return rows.empty() ? 0 : rows.back();
        }
        default:
            break;
        }
        if (!live(id)) return 0;
        const Node& node = nodes_.at(id);
        const auto& siblings = nodes_.at(node.parent).children;
        // The search succeeds for every live item, because each is listed under its parent; at + 1
        // is therefore valid below.
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        switch (code) {
        case TVGN_NEXT:
            return at + 1 != siblings.end() ? *(at + 1) : 0;
        case TVGN_PREVIOUS:
            return at != siblings.begin() ? *(at - 1) : 0;
        case TVGN_PARENT:
            return node.parent;
        case TVGN_CHILD:
            return node.children.empty() ? 0 : node.children.front();
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const auto rows = visibleRows();
            const auto row = std::find(rows.begin(), rows.end(), id);
            // An item below a collapsed ancestor has no row and so no visible neighbours.
            if (row == rows.end()) return 0;
            if (code == TVGN_NEXTVISIBLE) return row + 1 != rows.end() ? *(row + 1) : 0;
            return row != rows.begin() ? *(row - 1) : 0;
        }
        default:
            return 0;
        }
    }

    // The parent hears TVN_SELCHANGING (and may refuse) and TVN_SELCHANGED.
    bool changeSelection(std::uintptr_t id, UINT action) {
        // Selecting the current item again succeeds without any notice.
        if (id == selection_) return true;
        NMTREEVIEWA change{};
        change.action = action;
        change.itemOld.hItem = handleOf(selection_);
        change.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        // With nothing selected before, the old lParam stays 0.
        if (live(selection_)) change.itemOld.lParam = nodes_.at(selection_).param;
        change.itemNew.hItem = handleOf(id);
        change.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        if (live(id)) change.itemNew.lParam = nodes_.at(id).param;
        // Asked before anything is changed, so a refusal leaves the tree as it was.
        if (notify(change.hdr, TVN_SELCHANGINGA) != 0) return false;
        selection_ = id;
        // Opens the ancestors and scrolls, so by the time TVN_SELCHANGED is sent the item has a
        // row on view.
        if (live(id)) ensureVisible(id);
        invalidate();
        notify(change.hdr, TVN_SELCHANGEDA);
        return true;
    }

    bool selectItem(WPARAM code, HTREEITEM item) {
        // A null handle is accepted here and clears the selection or the drop highlight.
        const std::uintptr_t id = item == nullptr ? 0 : idOf(item);
        if (id != 0 && !live(id)) return false;
        switch (code & 0xFF) {
        case TVGN_CARET:
            return changeSelection(id, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            dropHilite_ = id;
            invalidate();
            return true;
        case TVGN_FIRSTVISIBLE: {
            if (id == 0) return false;
            // Opening the ancestors first guarantees that the item has a row, so the search below
            // cannot fail. scrollTo() then brings it to the top, or as near as the end of the list
            // allows.
            ensureVisible(id);
            const auto rows = visibleRows();
            const auto row = std::find(rows.begin(), rows.end(), id);
            scrollTo(static_cast<int>(row - rows.begin()));
            return true;
        }
        default:
            return false;
        }
    }

    bool expand(std::uintptr_t id, WPARAM code, UINT action) {
        if (!live(id)) return false;
        Node& node = nodes_.at(id);
        const bool open = (node.state & TVIS_EXPANDED) != 0;
        const bool wanted = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
        if (code != TVE_TOGGLE && code != TVE_EXPAND && code != TVE_COLLAPSE) return false;
        // An item already in the wanted state succeeds without notices.
        if (wanted == open) return true;
        NMTREEVIEWA change{};
        change.action = wanted ? TVE_EXPAND : TVE_COLLAPSE;
        change.itemNew.hItem = handleOf(id);
        change.itemNew.state = stateOf(id);
        change.itemNew.lParam = node.param;
        // The parent may refuse, and while handling the notice it may also insert children or
        // delete this very item; hence the second live() test and the new lookup before the state
        // is written.
        if (notify(change.hdr, TVN_ITEMEXPANDINGA) != 0 || !live(id)) return false;
        Node& changed = nodes_.at(id);
        changed.state = wanted ? changed.state | TVIS_EXPANDED : changed.state & ~TVIS_EXPANDED;
        // A selection hidden by collapsing goes to the collapsed item.
        if (!wanted) {
            // Climbs from the selection's parent to the root; meeting the item on the way means
            // that the selection is inside the branch being closed. If the item itself is
            // selected, the climb starts above it and nothing changes.
            for (std::uintptr_t p = live(selection_) ? nodes_.at(selection_).parent : 0; p != 0; p = nodes_.at(p).parent) {
                if (p == id) {
                    // This does not open the item again: changeSelection() expands the ancestors
                    // of its target, not the target itself.
                    changeSelection(id, action);
                    break;
                }
            }
        }
        // Collapsing shortens the list of rows, which can leave top_ past the last page.
        scrollTo(top_);
        invalidate();
        change.itemNew.state = stateOf(id);
        notify(change.hdr, TVN_ITEMEXPANDEDA);
        return true;
    }

    bool getItem(TVITEMA* item) const {
        if (item == nullptr || !live(idOf(item->hItem))) return false;
        const std::uintptr_t id = idOf(item->hItem);
        const Node& node = nodes_.at(id);
        if ((item->mask & TVIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
            // One place is kept for the closing null character: "Folder" read into a buffer of 4
            // gives "Fol".
            const std::size_t n = std::min<std::size_t>(node.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, node.text.data(), n);
            item->pszText[n] = '\0';
        }
        if ((item->mask & TVIF_IMAGE) != 0) item->iImage = node.image;
        if ((item->mask & TVIF_SELECTEDIMAGE) != 0) item->iSelectedImage = node.selectedImage;
        // Answers 0 or 1 and not the stored flag, so a caller cannot tell a set value from real
        // children.
        if ((item->mask & TVIF_CHILDREN) != 0) item->cChildren = hasChildren(id) ? 1 : 0;
        if ((item->mask & TVIF_PARAM) != 0) item->lParam = node.param;
        if ((item->mask & TVIF_STATE) != 0) item->state = stateOf(id) & item->stateMask;
        return true;
    }

    bool setItem(const TVITEMA* item) {
        if (item == nullptr || !live(idOf(item->hItem))) return false;
        applyItem(nodes_.at(idOf(item->hItem)), *item);
        invalidate();
        return true;
    }

    void sortChildren(std::uintptr_t id, bool recurse) {
        if (id != 0 && !live(id)) return;
        auto& children = nodes_.at(id).children;
        // A stable sort keeps items whose texts differ only in case in their former order.
        std::stable_sort(children.begin(), children.end(), [this](std::uintptr_t a, std::uintptr_t b) {
            return lessText(nodes_.at(a).text, nodes_.at(b).text);
        });
        if (recurse) {
            for (std::uintptr_t child : children) sortChildren(child, true);
        }
    }

    bool ensureVisible(std::uintptr_t id) {
        if (!live(id)) return false;
        // The ancestors are opened by setting the bit directly, so the parent gets no expanding
        // notices for them and cannot refuse.
        for (std::uintptr_t p = nodes_.at(id).parent; p != 0; p = nodes_.at(p).parent) nodes_.at(p).state |= TVIS_EXPANDED;
        const auto rows = visibleRows();
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), id) - rows.begin());
        // Scrolls no further than needed. With 10 rows to a page and top_ at 0, row 14 sets top_
        // to 5, which shows rows 5 to 14.
        if (row < top_) scrollTo(row);
        else if (row >= top_ + rowsPerPage()) scrollTo(row - rowsPerPage() + 1);
        invalidate();
        return true;
    }

    void scrollTo(int top) {
        const int count = static_cast<int>(visibleRows().size());
        // The last page is kept full: 30 rows with 10 to a page allow a top of 0 to 20, and a list
        // shorter than a page stays at 0.
        top_ = std::clamp(top, 0, std::max(0, count - rowsPerPage()));
        invalidate();
    }

    // Where a row's parts lie: the button, the check box, the image and
    // the text, from the left.
    struct RowParts {
        // Each value is the left edge of its column and the end of the one before it. A missing
        // column starts where the next one does, and so has no width.
        LONG button;
        LONG check;
        LONG image;
        LONG text;
    };
    RowParts partsOf(std::uintptr_t id) const {
        const bool rootLines = (style() & (TVS_LINESATROOT | TVS_HASBUTTONS)) == (TVS_LINESATROOT | TVS_HASBUTTONS) ||
                               (style() & TVS_LINESATROOT) != 0;
        // With an indent of 19 and lines at the root, a child of a top-level item starts at 2 + 2
        // * 19 = 40 and its button column at 21. Without lines at the root, a top-level item
        // starts at 2 and its button column at -17, outside the window.
        const LONG left = 2 + (depthOf(id) + (rootLines ? 1 : 0)) * indent_;
        RowParts parts{left - indent_, left, left, left};
        // The check box or state image takes a column of 18 pixels.
        if ((style() & TVS_CHECKBOXES) != 0 || stateImages_ != nullptr) parts.image = parts.text = left + 18;
        int width = 0;
        int height = 0;
        // Without a usable image size the text begins where the image would. A width of 16 after a
        // check box column ending at 58 puts the text at 77.
        if (ImageList_GetIconSize(images_, &width, &height)) parts.text = parts.image + width + 3;
        return parts;
    }

    bool itemRect(std::uintptr_t id, bool textOnly, RECT& rect) const {
        if (!live(id)) return false;
        const auto rows = visibleRows();
        const auto row = std::find(rows.begin(), rows.end(), id);
        // An item below a collapsed ancestor has no rectangle, and the caller's data stays as it
        // was.
        if (row == rows.end()) return false;
        RECT client{};
        GetClientRect(window(), &client);
        // Rows scrolled out above get a negative top: row 2 with top_ at 5 and a height of 20 lies
        // at -60.
        const LONG top = static_cast<LONG>(row - rows.begin() - top_) * rowHeight();
        rect = RECT{client.left, top, client.right, top + rowHeight()};
        if (textOnly) {
            rect.left = partsOf(id).text;
            // The same 4 extra pixels are used in hitTest() and paint(), so the rectangle, the
            // clickable label and the drawn label are equally wide.
            rect.right = rect.left + detail::textSize(font(), nodes_.at(id).text).cx + 4;
        }
        return true;
    }

    void hitTest(TVHITTESTINFO& info) const {
        // Set before the early returns, so a miss reports no item.
        info.hItem = nullptr;
        info.flags = TVHT_NOWHERE;
        const auto rows = visibleRows();
        // Integer division cuts toward zero, so without this test a point slightly above the
        // window would count as being on the first row.
        if (info.pt.y < 0) return;
        const int index = top_ + static_cast<int>(info.pt.y / rowHeight());
        if (index >= static_cast<int>(rows.size())) return;
        const std::uintptr_t id = rows[static_cast<std::size_t>(index)];
        const RowParts parts = partsOf(id);
        info.hItem = handleOf(id);
        // The comparisons run from left to right and rely on the order of the columns; a column
        // without width can never match.
        if (info.pt.x < parts.button) info.flags = TVHT_ONITEMINDENT;
        else if (info.pt.x < parts.check) info.flags = TVHT_ONITEMBUTTON;
        else if (info.pt.x < parts.image) info.flags = TVHT_ONITEMSTATEICON;
        else if (info.pt.x < parts.text) info.flags = TVHT_ONITEMICON;
        else if (info.pt.x < parts.text + detail::textSize(font(), nodes_.at(id).text).cx + 4) info.flags = TVHT_ONITEMLABEL;
        else info.flags = TVHT_ONITEMRIGHT;
    }

    void toggleCheck(std::uintptr_t id) {
        Node& node = nodes_.at(id);
        // State image 2 means checked. It turns to 1, and any other value, 0 included, turns to 2.
        const UINT image = (node.state & TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2;
        node.state = (node.state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image);
        invalidate();
    }

    void press(UINT message, POINT at) {
        if (GetFocus() != window()) SetFocus(window());
        TVHITTESTINFO hit{at, 0, nullptr};
        hitTest(hit);
        const std::uintptr_t id = idOf(hit.hItem);
        if (message == WM_LBUTTONDBLCLK) {
            NMHDR header{};
            // A nonzero answer from the parent suppresses the expanding and collapsing.
            if (notify(header, NM_DBLCLK) == 0 && live(id) && hasChildren(id)) expand(id, TVE_TOGGLE, TVC_BYMOUSE);
            return;
        }
        if (!live(id)) return;
        // A click on the button just opens or closes the item; it neither selects it nor sends
        // NM_CLICK.
        if (hit.flags == TVHT_ONITEMBUTTON && hasChildren(id)) {
            expand(id, TVE_TOGGLE, TVC_BYMOUSE);
            return;
        }
        // The click goes on to select the item as well, since TVHT_ONITEM includes the state
        // image.
        if (hit.flags == TVHT_ONITEMSTATEICON && (style() & TVS_CHECKBOXES) != 0) toggleCheck(id);
        if ((hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)) != 0) changeSelection(id, TVC_BYMOUSE);
        NMHDR header{};
        notify(header, NM_CLICK);
    }

    void key(int virtualKey) {
        NMTVKEYDOWN down{};
        down.wVKey = static_cast<WORD>(virtualKey);
        notify(down.hdr, TVN_KEYDOWN);
        // Taken after the notice, because the parent's handler may have changed the tree.
        const auto rows = visibleRows();
        if (rows.empty()) return;
        const auto at = std::find(rows.begin(), rows.end(), selection_);
        // With no selected row this is -1, so both Up and Down go to the first row: max(0, -2) and
        // -1 + 1 are both 0.
        const int row = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
        switch (virtualKey) {
        case VK_UP:
            changeSelection(rows[static_cast<std::size_t>(std::max(0, row - 1))], TVC_BYKEYBOARD);
            return;
        case VK_DOWN:
            changeSelection(rows[static_cast<std::size_t>(std::min<int>(static_cast<int>(rows.size()) - 1, row + 1))],
                            TVC_BYKEYBOARD);
            return;
        case VK_HOME:
            changeSelection(rows.front(), TVC_BYKEYBOARD);
            return;
        case VK_END:
            changeSelection(rows.back(), TVC_BYKEYBOARD);
            return;
        case VK_RIGHT:
            if (!live(selection_) || !hasChildren(selection_)) return;
            // The first press opens a closed item and the next moves to its first child. The real
            // list is tested before moving, since hasChildren() may rest on the caller's flag
            // alone.
            if (!expanded(selection_)) expand(selection_, TVE_EXPAND, TVC_BYKEYBOARD);
            else if (!nodes_.at(selection_).children.empty())
                changeSelection(nodes_.at(selection_).children.front(), TVC_BYKEYBOARD);
            return;
        case VK_LEFT:
            if (!live(selection_)) return;
            // An open item with children is closed; otherwise the selection moves to the parent,
            // if that is not the root.
            if (expanded(selection_) && hasChildren(selection_)) expand(selection_, TVE_COLLAPSE, TVC_BYKEYBOARD);
            else if (nodes_.at(selection_).parent != 0) changeSelection(nodes_.at(selection_).parent, TVC_BYKEYBOARD);
            return;
        case VK_SPACE:
            if (live(selection_) && (style() & TVS_CHECKBOXES) != 0) toggleCheck(selection_);
            return;
        case VK_RETURN: {
            NMHDR header{};
            notify(header, NM_RETURN);
            return;
        }
        default:
            return;
        }
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        detail::fillRect(dc, client, colours.window);
        const auto rows = visibleRows();
        const bool focused = GetFocus() == window();
        const bool enabled = IsWindowEnabled(window()) != 0;
        for (int index = top_; index < static_cast<int>(rows.size()); ++index) {
            const std::uintptr_t id = rows[static_cast<std::size_t>(index)];
            const Node& node = nodes_.at(id);
            const LONG top = (index - top_) * rowHeight();
            // A row that is partly in view at the bottom is still drawn; the first one wholly
            // below ends the loop.
            if (top >= client.bottom) break;
            const RowParts parts = partsOf(id);
            const LONG middle = top + rowHeight() / 2;
            // A negative column means that top-level items have no room for a button.
            if ((style() & TVS_HASBUTTONS) != 0 && hasChildren(id) && parts.button >= 0) {
                // Centres a box 9 pixels wide in the indent column: with an indent of 19 it starts
                // 5 pixels in. The crossing line drawn for closed items turns the minus into a
                // plus.
                const LONG x = parts.button + indent_ / 2 - 4;
                RECT box{x, middle - 4, x + 9, middle + 5};
                detail::frameRect(dc, box, colours.border);
                detail::drawLine(dc, box.left + 2, middle, box.right - 2, middle, colours.text);
                if (!expanded(id)) detail::drawLine(dc, x + 4, box.top + 2, x + 4, box.bottom - 2, colours.text);
            }
            // Check boxes are drawn here and take precedence: with this style a state image list
            // is not drawn.
            if ((style() & TVS_CHECKBOXES) != 0) {
                RECT box{parts.check + 2, middle - kTreeMarkSize / 2, parts.check + 2 + kTreeMarkSize, middle - kTreeMarkSize / 2 + kTreeMarkSize};
                detail::frameRect(dc, box, colours.text);
                if ((node.state & TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)) {
                    // The tick is drawn twice, one pixel apart, to make it two pixels thick.
                    for (int w = 0; w < 2; ++w) {
                        detail::drawLine(dc, box.left + 3, box.top + 6 + w, box.left + 5, box.top + 8 + w, colours.text);
                        detail::drawLine(dc, box.left + 5, box.top + 8 + w, box.left + 10, box.top + 3 + w, colours.text);
                    }
                }
            } else if (stateImages_ != nullptr) {
                // The state counts images from 1 and the list from 0: 0x3000 gives 3, which draws
                // image 2, and 0 draws nothing.
                const UINT image = (node.state & TVIS_STATEIMAGEMASK) >> 12;
                if (image > 0) ImageList_Draw(stateImages_, static_cast<int>(image) - 1, dc, parts.check, top + 1, 0);
            }
            if (images_ != nullptr)
                ImageList_Draw(images_, id == selection_ ? node.selectedImage : node.image, dc, parts.image, top + 1, 0);
            // Without the focus the selection is shown only under TVS_SHOWSELALWAYS, while the
            // drop highlight is shown regardless of focus.
            const bool selected = (id == selection_ && (focused || (style() & TVS_SHOWSELALWAYS) != 0)) || id == dropHilite_;
            const LONG width = detail::textSize(font(), node.text).cx + 4;
            RECT label{parts.text, top, (style() & TVS_FULLROWSELECT) != 0 ? client.right : parts.text + width,
                       top + rowHeight()};
            if (selected) detail::fillRect(dc, label, focused ? colours.highlight : colours.pressed);
            RECT textRect{label.left + 2, label.top, label.right, label.bottom};
            detail::drawText(dc, font(), node.text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             !enabled ? colours.grayText : selected && focused ? colours.highlightText : colours.text);
        }
    }

    std::map<std::uintptr_t, Node> nodes_;  // 0 is the invisible root
    // Counting from 0x100 keeps handles clear of 0, which stands for the root and for "none".
    std::uintptr_t nextId_ = 0x100;
    std::uintptr_t selection_ = 0;
    std::uintptr_t dropHilite_ = 0;
    // Both image lists are borrowed: they are replaced and drawn from here, but not destroyed.
    HIMAGELIST images_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    LONG indent_ = 19;
    // The index in visibleRows() of the first row drawn; scrollTo() is the one place that writes
    // it.
    int top_ = 0;
};

}  // namespace

namespace detail {

void registerTreeViewClass() { registerControlClass(WC_TREEVIEWA, controlProcedure<TreeViewControl>); }

}  // namespace detail
}  // namespace platform
