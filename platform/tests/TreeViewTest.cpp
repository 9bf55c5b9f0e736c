/*
 * Drives a tree view purely by window messages and checks its structure, selection and
 * notifications. The fixture makes a parent window that records the code of each WM_NOTIFY, with
 * the tree as its child; small helpers wrap the insert, navigate and read messages. The tests
 * compare item handles for position and the recorded codes for the order of events.
 */
#include "platform/controls/TreeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/Keyboard.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

class TreeViewTest : public ::testing::Test {
protected:
    // The handler records notification codes and returns nullopt, which leaves the message without
    // an answer of its own. The tree is created last because it needs the parent's handle.
    TreeViewTest()
        : parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 300, 300}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message == pf::WM_NOTIFY) codes_.push_back(reinterpret_cast<const pf::NMHDR*>(lParam)->code);
                      return std::nullopt;
                  }) {
        tree_ = pf::CreateWindowExA(0, pf::WC_TREEVIEWA, "",
                                    pf::WS_CHILD | pf::WS_VISIBLE | pf::TVS_HASBUTTONS | pf::TVS_LINESATROOT, 0, 0, 200,
                                    200, parent_.handle(), nullptr, nullptr, nullptr);
    }
    // The children flag fills cChildren, which is what the item claims about having children; it
    // is set apart from any real child inserted later.
    pf::HTREEITEM insert(const char* text, pf::HTREEITEM parent = pf::TVI_ROOT, pf::HTREEITEM after = pf::TVI_LAST,
                         bool children = false) {
        pf::TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = pf::TVIF_TEXT | pf::TVIF_CHILDREN;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.cChildren = children ? 1 : 0;
        return reinterpret_cast<pf::HTREEITEM>(
            pf::SendMessageA(tree_, pf::TVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&insert)));
    }
    // The item stays null for queries that start from the tree itself, such as TVGN_ROOT and
    // TVGN_CARET.
    pf::HTREEITEM next(pf::WPARAM code, pf::HTREEITEM item = nullptr) {
        return reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(tree_, pf::TVM_GETNEXTITEM, code, reinterpret_cast<pf::LPARAM>(item)));
    }
    // Returns "?" when the control refuses the handle, which lets a test probe for deleted items.
    std::string text(pf::HTREEITEM item) {
        char buffer[32] = {};
        pf::TVITEMA get{};
        get.mask = pf::TVIF_TEXT;
        get.hItem = item;
        get.pszText = buffer;
        get.cchTextMax = sizeof buffer;
        return pf::SendMessageA(tree_, pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&get)) ? buffer : "?";
    }

    // Declared before parent_, whose handler writes to it: members are destroyed in reverse order,
    // so the list outlives the window.
    std::vector<pf::UINT> codes_;
    TestWindow parent_;
    pf::HWND tree_ = nullptr;
};

TEST_F(TreeViewTest, ItemsAreFoundByTheirPlace) {
    pf::HTREEITEM layers = insert("Layers", pf::TVI_ROOT, pf::TVI_LAST, true);
    pf::HTREEITEM actions = insert("Actions");
    pf::HTREEITEM b = insert("b", layers);
    // TVI_SORT puts it before b although it is inserted later.
    pf::HTREEITEM a = insert("a", layers, pf::TVI_SORT);
    pf::HTREEITEM first = insert("First", pf::TVI_ROOT, pf::TVI_FIRST);
    EXPECT_EQ(next(pf::TVGN_ROOT), first);
    EXPECT_EQ(next(pf::TVGN_NEXT, first), layers);
    EXPECT_EQ(next(pf::TVGN_NEXT, layers), actions);
    EXPECT_EQ(next(pf::TVGN_CHILD, layers), a) << "sorted in";
    EXPECT_EQ(next(pf::TVGN_NEXT, a), b);
    EXPECT_EQ(next(pf::TVGN_PARENT, b), layers);
    EXPECT_EQ(next(pf::TVGN_PARENT, layers), nullptr);
    // The count takes in the two children of the collapsed item.
    EXPECT_EQ(pf::SendMessageA(tree_, pf::TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(next(pf::TVGN_NEXTVISIBLE, layers), actions) << "collapsed";
    pf::SendMessageA(tree_, pf::TVM_EXPAND, pf::TVE_EXPAND, reinterpret_cast<pf::LPARAM>(layers));
    EXPECT_EQ(next(pf::TVGN_NEXTVISIBLE, layers), a);
    EXPECT_EQ(pf::SendMessageA(tree_, pf::TVM_GETITEMSTATE, reinterpret_cast<pf::WPARAM>(layers), pf::TVIS_EXPANDED),
              pf::TVIS_EXPANDED);
    pf::TVITEMA item{};
    item.mask = pf::TVIF_CHILDREN;
    item.hItem = actions;
    pf::SendMessageA(tree_, pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&item));
    EXPECT_EQ(item.cChildren, 0);
    // Sorts the top level into Actions, First, Layers.
    pf::SendMessageA(tree_, pf::TVM_SORTCHILDREN, 0, reinterpret_cast<pf::LPARAM>(pf::TVI_ROOT));
    EXPECT_EQ(text(next(pf::TVGN_ROOT)), "Actions");
    // A deleted item's handle stays dead, its children go with it.
    EXPECT_TRUE(pf::SendMessageA(tree_, pf::TVM_DELETEITEM, 0, reinterpret_cast<pf::LPARAM>(layers)));
    // The child a was deleted through its parent, so its handle no longer gives a text.
    EXPECT_EQ(text(a), "?");
    EXPECT_EQ(pf::SendMessageA(tree_, pf::TVM_GETCOUNT, 0, 0), 2);
    // One notification for each item gone: Layers, a and b, which takes the count from 5 to 2.
    EXPECT_EQ(std::count(codes_.begin(), codes_.end(), pf::TVN_DELETEITEMA), 3);
    // Deleting TVI_ROOT empties the tree.
    pf::SendMessageA(tree_, pf::TVM_DELETEITEM, 0, reinterpret_cast<pf::LPARAM>(pf::TVI_ROOT));
    EXPECT_EQ(pf::SendMessageA(tree_, pf::TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, SelectionAndExpansionFollowTheKeys) {
    pf::HTREEITEM top = insert("top", pf::TVI_ROOT, pf::TVI_LAST, true);
    pf::HTREEITEM child = insert("child", top);
    insert("other");
    pf::SendMessageA(tree_, pf::TVM_SELECTITEM, pf::TVGN_CARET, reinterpret_cast<pf::LPARAM>(top));
    EXPECT_EQ(next(pf::TVGN_CARET), top);
    // Drops the codes from inserting and selecting, so that only those caused by the keys are
    // compared.
    codes_.clear();
    // The first press expands the item and keeps the selection; the second, on an item already
    // open, moves to its first child. The expected list shows the key notification ahead of its
    // effects each time.
    pf::SendMessageA(tree_, pf::WM_KEYDOWN, pf::VK_RIGHT, 0);
    pf::SendMessageA(tree_, pf::WM_KEYDOWN, pf::VK_RIGHT, 0);
    EXPECT_EQ(next(pf::TVGN_CARET), child);
    EXPECT_EQ(codes_, (std::vector<pf::UINT>{pf::TVN_KEYDOWN, pf::TVN_ITEMEXPANDINGA, pf::TVN_ITEMEXPANDEDA,
                                             pf::TVN_KEYDOWN, pf::TVN_SELCHANGINGA, pf::TVN_SELCHANGEDA}));
    // The child has nothing to collapse, so the key moves to its parent.
    pf::SendMessageA(tree_, pf::WM_KEYDOWN, pf::VK_LEFT, 0);
    EXPECT_EQ(next(pf::TVGN_CARET), top);
    // Selects the child again so that the collapse hides the selected item.
    pf::SendMessageA(tree_, pf::TVM_SELECTITEM, pf::TVGN_CARET, reinterpret_cast<pf::LPARAM>(child));
    pf::SendMessageA(tree_, pf::TVM_EXPAND, pf::TVE_COLLAPSE, reinterpret_cast<pf::LPARAM>(top));
    EXPECT_EQ(next(pf::TVGN_CARET), top) << "a hidden selection moves to the collapsed item";
}

}  // namespace
