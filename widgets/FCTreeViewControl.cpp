/*
 * Turns calls on a dialog's tree view into TVM_ messages sent to control_, and keeps current_ as
 * the item a null argument can stand for. resolve fills in that item, and remember stores a found
 * or inserted one, so calls can follow one another without handles. The searches walk with send,
 * which leaves current_ alone until there is a match. Text reads share buffer_, so each one
 * overwrites the text returned before.
 */
#include "widgets/FCTreeViewControl.h"

#include <cstring>

#include "foundation/FCString.h"
#include "platform/windows/InputRouter.h"

namespace {

// State image 1 is the empty box and 2 the ticked one; 0 means no image.
constexpr pf::UINT kTreeCheckedImage = 2;

pf::LPARAM treeRecord(const void* record) { return reinterpret_cast<pf::LPARAM>(record); }

}  // namespace

FCTreeViewControl::FCTreeViewControl() : buffer_(kTextBufferSize, '\0') {}

FCTreeViewControl::~FCTreeViewControl() { unsubclass(); }

pf::LRESULT FCTreeViewControl::windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return UxViewControl::windowProc(window, message, wParam, lParam);
}

// Asks the control without touching current_, which the search loops and the parent lookup in
// insertItemAfter rely on.
pf::HTREEITEM FCTreeViewControl::send(pf::WPARAM code, pf::HTREEITEM item) const {
    if (!control_) return nullptr;
    return reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(control_, pf::TVM_GETNEXTITEM, code, treeRecord(item)));
}

// A null result leaves current_ where it was: stepping with getNextSibling(0) returns null after
// the last sibling, which stays current.
pf::HTREEITEM FCTreeViewControl::remember(pf::HTREEITEM item) {
    if (item) current_ = item;
    return item;
}

pf::HTREEITEM FCTreeViewControl::getRoot() { return send(pf::TVGN_ROOT, nullptr); }

pf::HTREEITEM FCTreeViewControl::getSelection() { return remember(send(pf::TVGN_CARET, nullptr)); }

pf::HTREEITEM FCTreeViewControl::getDropHilite() { return remember(send(pf::TVGN_DROPHILITE, nullptr)); }

pf::HTREEITEM FCTreeViewControl::getNextItem(pf::HTREEITEM item, pf::WPARAM code) {
    item = resolve(item);
    if (!item) return nullptr;
    return remember(send(code, item));
}

pf::HTREEITEM FCTreeViewControl::selectItem(pf::HTREEITEM item) {
    // Runs before the change, as the old selection is both returned and made current; the new item
    // does not become current. A null item is not resolved but clears the selection.
    const pf::HTREEITEM previous = getSelection();
    if (control_ && previous != item)
        pf::SendMessageA(control_, pf::TVM_SELECTITEM, pf::TVGN_CARET, treeRecord(item));
    return previous;
}

pf::HTREEITEM FCTreeViewControl::insert(const char* text, pf::HTREEITEM parent, pf::HTREEITEM insertAfter,
                                        bool hasChildren) {
    if (!control_) return nullptr;
    pf::TVINSERTSTRUCTA request{};
    request.hParent = parent;
    request.hInsertAfter = insertAfter;
    request.item.mask = pf::TVIF_TEXT | pf::TVIF_CHILDREN;
    request.item.pszText = const_cast<char*>(text ? text : "");
    // Marks the item as having children before any are inserted, so that it can already show an
    // expand button.
    request.item.cChildren = hasChildren ? 1 : 0;
    return remember(
        reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(control_, pf::TVM_INSERTITEMA, 0, treeRecord(&request))));
}

// Calls insert directly, because insertItem would turn the null parent into the current item.
pf::HTREEITEM FCTreeViewControl::insertRootItem(const char* text, bool hasChildren) {
    return insert(text, nullptr, nullptr, hasChildren);
}

pf::HTREEITEM FCTreeViewControl::insertItem(const char* text, pf::HTREEITEM parent, pf::HTREEITEM insertAfter,
                                            bool hasChildren) {
    parent = resolve(parent);
    if (!parent) return nullptr;
    return insert(text, parent, insertAfter, hasChildren);
}

pf::HTREEITEM FCTreeViewControl::insertItemAfter(const char* text, pf::HTREEITEM item, bool hasChildren) {
    item = resolve(item);
    if (!item) return nullptr;
    // The parent is looked up with send so that a failed insertion does not leave it current. For
    // a root item it is null, which puts the new item at the root level too.
    return insert(text, send(pf::TVGN_PARENT, item), item, hasChildren);
}

bool FCTreeViewControl::getItem(pf::HTREEITEM item, pf::TVITEMA* record) {
    item = resolve(item);
    if (!item || !control_) return false;
    if (!record) {
        record_ = pf::TVITEMA{};
        record_.mask = pf::TVIF_TEXT | pf::TVIF_CHILDREN;
        // Emptied first, so that a text from an earlier read cannot show through if nothing is
        // written.
        buffer_[0] = '\0';
        record_.pszText = buffer_.data();
        record_.cchTextMax = kMostTextChars;
        record = &record_;
    }
    record->mask |= pf::TVIF_HANDLE;
    record->hItem = item;
    return pf::SendMessageA(control_, pf::TVM_GETITEMA, 0, treeRecord(record)) != 0;
}

const char* FCTreeViewControl::getItemText(pf::HTREEITEM item) {
    if (!getItem(item, nullptr)) return nullptr;
    // Ends the text even if the control filled all 8190 characters; index 8190 still lies inside
    // the 8192 byte buffer.
    buffer_[kMostTextChars] = '\0';
    return buffer_.data();
}

bool FCTreeViewControl::setItemText(pf::HTREEITEM item, const char* text) {
    if (!control_) return false;
    pf::TVITEMA record{};
    record.mask = pf::TVIF_TEXT | pf::TVIF_HANDLE;
    record.hItem = item;
    record.pszText = const_cast<char*>(text ? text : "");
    return pf::SendMessageA(control_, pf::TVM_SETITEMA, 0, treeRecord(&record)) != 0;
}

pf::LPARAM FCTreeViewControl::getItemData(pf::HTREEITEM item) {
    // Null is refused here, since getItem would resolve it and return the current item's data.
    if (!item || !control_) return 0;
    pf::TVITEMA record{};
    record.mask = pf::TVIF_PARAM;
    return getItem(item, &record) ? record.lParam : 0;
}

bool FCTreeViewControl::setItemData(pf::HTREEITEM item, pf::LPARAM value) {
    item = resolve(item);
    if (!item || !control_) return false;
    pf::TVITEMA record{};
    record.mask = pf::TVIF_PARAM | pf::TVIF_HANDLE;
    record.hItem = item;
    record.lParam = value;
    return pf::SendMessageA(control_, pf::TVM_SETITEMA, 0, treeRecord(&record)) != 0;
}

bool FCTreeViewControl::hasChildren(pf::HTREEITEM item) {
    pf::TVITEMA record{};
    record.mask = pf::TVIF_CHILDREN;
    // Reads the flag that insert sets from its hasChildren argument, rather than looking for a
    // child.
    return getItem(item, &record) && record.cChildren == 1;
}

bool FCTreeViewControl::isExpanded(pf::HTREEITEM item) const {
    if (!control_) return false;
    return (pf::SendMessageA(control_, pf::TVM_GETITEMSTATE, treeRecord(item), pf::TVIS_EXPANDED) &
            pf::TVIS_EXPANDED) != 0;
}

bool FCTreeViewControl::isChecked(pf::HTREEITEM item) {
    item = resolve(item);
    if (!item || !control_) return false;
    const auto state = static_cast<pf::UINT>(
        pf::SendMessageA(control_, pf::TVM_GETITEMSTATE, treeRecord(item), pf::TVIS_STATEIMAGEMASK));
    // The image number sits in bits 12 to 15, the only ones asked for: 0x2000 >> 12 is 2, ticked,
    // and 0x1000 >> 12 is 1, not ticked.
    return (state >> 12) == kTreeCheckedImage;
}

bool FCTreeViewControl::check(pf::HTREEITEM item) {
    item = resolve(item);
    if (!item || !control_) return false;
    pf::TVITEMA record{};
    record.mask = pf::TVIF_STATE | pf::TVIF_HANDLE;
    record.hItem = item;
    record.state = kTreeCheckedImage << 12;
    // Limits the change to the image bits, so the expanded and selected states stay as they are.
    record.stateMask = pf::TVIS_STATEIMAGEMASK;
    return pf::SendMessageA(control_, pf::TVM_SETITEMA, 0, treeRecord(&record)) != 0;
}

bool FCTreeViewControl::deleteItem(pf::HTREEITEM item) {
    item = resolve(item);
    if (!item || !control_) return false;
    if (pf::SendMessageA(control_, pf::TVM_DELETEITEM, 0, treeRecord(item)) == 0) return false;
    // The control deletes everything below the item too, so current_ could name an item that went
    // with it; it is cleared without checking.
    current_ = nullptr;
    return true;
}

bool FCTreeViewControl::deleteAll() {
    if (!control_) return false;
    if (pf::SendMessageA(control_, pf::TVM_DELETEITEM, 0, treeRecord(pf::TVI_ROOT)) == 0) return false;
    current_ = nullptr;
    return true;
}

bool FCTreeViewControl::expand(pf::HTREEITEM item, bool open) {
    if (!control_) return false;
    return pf::SendMessageA(control_, pf::TVM_EXPAND, open ? pf::TVE_EXPAND : pf::TVE_COLLAPSE, treeRecord(item)) != 0;
}

bool FCTreeViewControl::toggle(pf::HTREEITEM item) {
    if (!control_) return false;
    return pf::SendMessageA(control_, pf::TVM_EXPAND, pf::TVE_TOGGLE, treeRecord(item)) != 0;
}

bool FCTreeViewControl::ensureVisible(pf::HTREEITEM item) {
    if (!control_) return false;
    return pf::SendMessageA(control_, pf::TVM_ENSUREVISIBLE, 0, treeRecord(item)) != 0;
}

int FCTreeViewControl::getCount() const {
    if (!control_) return 0;
    return static_cast<int>(pf::SendMessageA(control_, pf::TVM_GETCOUNT, 0, 0));
}

bool FCTreeViewControl::sortChildren(pf::HTREEITEM item, bool recursive) {
    item = resolve(item);
    if (!item || !control_) return false;
    pf::HTREEITEM target = item;
    // An item without children has its own level sorted through its parent. A childless root item
    // has no parent, and TVI_ROOT then sorts the root level.
    if (!send(pf::TVGN_CHILD, item)) target = send(pf::TVGN_PARENT, item);
    return pf::SendMessageA(control_, pf::TVM_SORTCHILDREN, recursive ? 1 : 0,
                            treeRecord(target ? target : pf::TVI_ROOT)) != 0;
}

pf::HTREEITEM FCTreeViewControl::hitTest(int x, int y) const {
    if (!control_) return nullptr;
    pf::TVHITTESTINFO hit{};
    hit.pt = pf::POINT{x, y};
    pf::ScreenToClient(control_, &hit.pt);
    const auto item = reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(control_, pf::TVM_HITTEST, 0, treeRecord(&hit)));
    // The control also names an item for a point on its indent, its button or the space beside it;
    // TVHT_ONITEM accepts the icon, label and state image alone.
    return (hit.flags & pf::TVHT_ONITEM) != 0 ? item : nullptr;
}

pf::HTREEITEM FCTreeViewControl::hitTestAtCursor() const {
    pf::POINT at{};
    if (!pf::GetCursorPos(&at)) return nullptr;
    return hitTest(at.x, at.y);
}

template <class Test>
pf::HTREEITEM FCTreeViewControl::findChild(pf::HTREEITEM parent, Test test) {
    parent = resolve(parent);
    if (!parent || !control_) return nullptr;
    // Each getItemText overwrites buffer_, so test must not keep the pointer it gets. A child
    // whose text cannot be read is passed over.
    for (pf::HTREEITEM child = send(pf::TVGN_CHILD, parent); child; child = send(pf::TVGN_NEXT, child)) {
        const char* text = getItemText(child);
        if (text && test(text)) return remember(child);
    }
    return nullptr;
}

pf::HTREEITEM FCTreeViewControl::findChildByNumber(int number, pf::HTREEITEM parent) {
    return findChild(parent, [number](const char* text) {
        // The extra condition for 0 keeps out a text without digits that merely converts to 0.
        return FCString(text).toInt() == number && (number != 0 || text[0] == '0');
    });
}

pf::HTREEITEM FCTreeViewControl::findChildByPrefix(const char* text, pf::HTREEITEM parent) {
    if (!text) return nullptr;
    // An empty text has length 0 and matches the first readable child. The text must not come from
    // getItemText, whose buffer changes as the children are read.
    const std::size_t length = std::strlen(text);
    return findChild(parent, [text, length](const char* child) { return std::strncmp(child, text, length) == 0; });
}

bool FCTreeViewControl::deleteChildByText(const char* text, pf::HTREEITEM parent) {
    if (!text) return false;
    // findChild makes the match current; deleteItem then clears current_, or leaves the match
    // there if the deletion fails.
    const pf::HTREEITEM found = findChild(parent, [text](const char* child) { return std::strcmp(child, text) == 0; });
    return found && deleteItem(found);
}

pf::HTREEITEM FCTreeViewControl::findByNumber(int number) {
    // Compares the direct children of root items; the roots' own texts and deeper levels are not
    // looked at.
    for (pf::HTREEITEM root = send(pf::TVGN_ROOT, nullptr); root; root = send(pf::TVGN_NEXT, root)) {
        if (!hasChildren(root)) continue;
        if (const pf::HTREEITEM found = findChildByNumber(number, root)) return found;
    }
    return nullptr;
}
