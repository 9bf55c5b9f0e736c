// FCTreeViewControl: the wrapper of a dialog's tree view. It keeps a
// current item (the one last found, selected or inserted), so that most
// operations take item 0 (null) to mean it; with no current item either,
// they do nothing. Item texts are read into the wrapper's own buffer.
#pragma once

#include <vector>

#include "platform/controls/TreeView.h"
#include "widgets/UxViewControl.h"

class FCTreeViewControl : public UxViewControl {
public:
    static constexpr int kTextBufferSize = 8192;
    // The most characters asked for in one read.
    static constexpr int kMostTextChars = kTextBufferSize - 2;

    FCTreeViewControl();
    ~FCTreeViewControl() override;

    using UxViewControl::attach;
    using UxViewControl::getParent;
    pf::LRESULT windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;

    pf::HTREEITEM getCurrent() const { return current_; }

    // ---- Navigation (a result that is not null becomes the current item) ----
    // The first root item; the current item stays.
    pf::HTREEITEM getRoot();
    pf::HTREEITEM getSelection();
    pf::HTREEITEM getDropHilite();
    pf::HTREEITEM getNextItem(pf::HTREEITEM item, pf::WPARAM code);
    pf::HTREEITEM getParent(pf::HTREEITEM item) { return getNextItem(item, pf::TVGN_PARENT); }
    pf::HTREEITEM getChild(pf::HTREEITEM item) { return getNextItem(item, pf::TVGN_CHILD); }
    pf::HTREEITEM getNextSibling(pf::HTREEITEM item) { return getNextItem(item, pf::TVGN_NEXT); }
    // Selects the item; the previous selection (which becomes current).
    pf::HTREEITEM selectItem(pf::HTREEITEM item);

    // ---- Insertion (the new item becomes current; null on failure) ----
    pf::HTREEITEM insertRootItem(const char* text, bool hasChildren);
    pf::HTREEITEM insertItem(const char* text, pf::HTREEITEM parent, pf::HTREEITEM insertAfter, bool hasChildren);
    // After the item, under the item's parent.
    pf::HTREEITEM insertItemAfter(const char* text, pf::HTREEITEM item, bool hasChildren);

    // ---- Items ----
    // Reads into the record (TVIF_HANDLE added), or with null into the
    // wrapper's own record, the text into its buffer.
    bool getItem(pf::HTREEITEM item, pf::TVITEMA* record);
    // The text in the wrapper's buffer (until the next read); null on failure.
    const char* getItemText(pf::HTREEITEM item);
    bool setItemText(pf::HTREEITEM item, const char* text);
    // 0 for item 0 or when it cannot be read.
    pf::LPARAM getItemData(pf::HTREEITEM item);
    bool setItemData(pf::HTREEITEM item, pf::LPARAM value);
    bool hasChildren(pf::HTREEITEM item);
    bool isExpanded(pf::HTREEITEM item) const;
    bool isChecked(pf::HTREEITEM item);
    bool check(pf::HTREEITEM item);
    // On success there is no current item, whichever item went.
    bool deleteItem(pf::HTREEITEM item);
    bool deleteAll();

    // ---- Expansion and view ----
    bool expand(pf::HTREEITEM item, bool open);
    bool toggle(pf::HTREEITEM item);
    bool ensureVisible(pf::HTREEITEM item);
    int getCount() const;
    // Sorts the item's children, or the item's siblings when it has none.
    bool sortChildren(pf::HTREEITEM item, bool recursive);

    // ---- Hit tests (a screen point) ----
    pf::HTREEITEM hitTest(int x, int y) const;
    pf::HTREEITEM hitTestAtCursor() const;

    // ---- Searches among the children of an item, in order ----
    // The child whose text reads as the number; for 0 the text must also
    // begin with '0'.
    pf::HTREEITEM findChildByNumber(int number, pf::HTREEITEM parent);
    // The child whose text equals the text or begins with it.
    pf::HTREEITEM findChildByPrefix(const char* text, pf::HTREEITEM parent);
    bool deleteChildByText(const char* text, pf::HTREEITEM parent);
    // findChildByNumber under each root item that has children.
    pf::HTREEITEM findByNumber(int number);

private:
    pf::HTREEITEM resolve(pf::HTREEITEM item) const { return item ? item : current_; }
    pf::HTREEITEM send(pf::WPARAM code, pf::HTREEITEM item) const;
    pf::HTREEITEM remember(pf::HTREEITEM item);
    pf::HTREEITEM insert(const char* text, pf::HTREEITEM parent, pf::HTREEITEM insertAfter, bool hasChildren);
    // The first child (in order) whose text passes the test; null when none.
    template <class Test>
    pf::HTREEITEM findChild(pf::HTREEITEM parent, Test test);

    std::vector<char> buffer_;
    pf::HTREEITEM current_ = nullptr;
    pf::TVITEMA record_{};
};
