// The tree-view wrapper on a real tree view: the current item that item 0
// stands for, insertion, the searches among children, sorting and hit tests.
#include "widgets/FCTreeViewControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/TestWindow.h"

namespace {

// For a child window the menu argument of CreateWindowExA is its id, and attach finds the control
// by that id in the parent.
constexpr int kWrappedTreeId = 1200;

class TreeWrapperTest : public ::testing::Test {
protected:
    // The tree view has to exist before attach looks for it. TVS_CHECKBOXES is needed for the
    // check and isChecked calls of the tests.
    TreeWrapperTest() {
        control_ = pf::CreateWindowExA(0, pf::WC_TREEVIEWA, "",
                                       pf::WS_CHILD | pf::WS_VISIBLE | pf::TVS_HASBUTTONS | pf::TVS_CHECKBOXES, 0, 0,
                                       300, 400, parent_.handle(),
                                       reinterpret_cast<pf::HMENU>(std::intptr_t{kWrappedTreeId}), nullptr, nullptr);
        tree_.attach(parent_.handle(), kWrappedTreeId);
    }

    // The texts of the item's children, in order.
    std::vector<std::string> children(pf::HTREEITEM parent) {
        // Each text is copied into a string at once, so the result does not depend on how long the
        // wrapper's own text stays valid.
        std::vector<std::string> texts;
        for (auto child = tree_.getChild(parent); child; child = tree_.getNextSibling(child))
            texts.emplace_back(tree_.getItemText(child));
        return texts;
    }

    platform::testing::TestWindow parent_{pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{50, 50, 400, 500}};
    pf::HWND control_ = nullptr;
    FCTreeViewControl tree_;
};

// The final argument of the insert calls says whether the new item becomes current. A null handle
// then stands for that current item in the calls that follow.
TEST_F(TreeWrapperTest, ItemZeroIsTheCurrentItemUntilADeletion) {
    EXPECT_EQ(tree_.getCurrent(), nullptr);
    EXPECT_EQ(tree_.insertItem("orphan", nullptr, pf::TVI_LAST, false), nullptr) << "no current item yet";
    const auto layers = tree_.insertRootItem("Layers", true);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(tree_.getCurrent(), layers);
    // The null parent means "Layers" here, since inserting it with true made it current; the false
    // keeps it current afterwards.
    const auto first = tree_.insertItem("10 back", nullptr, pf::TVI_LAST, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tree_.getParent(first), layers);
    const auto second = tree_.insertItemAfter("20 front", first, false);
    EXPECT_EQ(children(layers), (std::vector<std::string>{"10 back", "20 front"}));
    EXPECT_TRUE(tree_.setItemData(second, 77));
    EXPECT_EQ(tree_.getItemData(second), 77);
    // Null still means "Layers", which was given no data. Had the insertion of second made that
    // item current, this would read 77.
    EXPECT_EQ(tree_.getItemData(nullptr), 0);
    EXPECT_TRUE(tree_.hasChildren(layers));
    EXPECT_FALSE(tree_.hasChildren(second));
    EXPECT_TRUE(tree_.check(second));
    EXPECT_TRUE(tree_.isChecked(second));
    EXPECT_FALSE(tree_.isChecked(first));
    EXPECT_TRUE(tree_.setItemText(first, "11 back"));
    EXPECT_STREQ(tree_.getItemText(first), "11 back");

    // selectItem returns the item that was selected before, and makes the new one current.
    EXPECT_EQ(tree_.selectItem(second), nullptr) << "nothing was selected";
    EXPECT_EQ(tree_.getSelection(), second);
    EXPECT_EQ(tree_.getRoot(), layers);
    EXPECT_EQ(tree_.getCurrent(), second) << "the root does not become current";

    // Any deletion leaves no current item: item 0 then does nothing.
    ASSERT_TRUE(tree_.deleteItem(first));
    // The deleted item was first while second was current, so the current item is lost even when
    // another one is deleted.
    EXPECT_EQ(tree_.getCurrent(), nullptr);
    EXPECT_EQ(tree_.getItemText(nullptr), nullptr);
    EXPECT_FALSE(tree_.deleteItem(nullptr));
    EXPECT_FALSE(tree_.check(nullptr));
    EXPECT_EQ(tree_.getChild(nullptr), nullptr);
    EXPECT_EQ(tree_.insertItemAfter("x", nullptr, false), nullptr);
    // "Layers" and "20 front" are left: first was deleted, and the insertion of "x" without a
    // current item added nothing.
    EXPECT_EQ(tree_.getCount(), 2);
    EXPECT_EQ(tree_.findChildByPrefix("20", layers), second) << "found, it is current again";
    EXPECT_STREQ(tree_.getItemText(nullptr), "20 front");
    EXPECT_TRUE(tree_.deleteAll());
    EXPECT_EQ(tree_.getCount(), 0);
    EXPECT_EQ(tree_.getCurrent(), nullptr);
}

TEST_F(TreeWrapperTest, SearchesAmongTheChildren) {
    const auto root = tree_.insertRootItem("Layers", true);
    // The order matters: "abc" stands before "0", and "Character" before "Char", so that a search
    // which takes the wrong first match is noticed.
    for (const char* text : {"abc", "0", "00 back", "Cha", "Character", "Char", "12"})
        tree_.insertItem(text, root, pf::TVI_LAST, false);
    const auto other = tree_.insertRootItem("Other", true);
    tree_.insertItem("30 last", other, pf::TVI_LAST, false);
    tree_.insertRootItem("Empty", false);

    auto textOf = [this](pf::HTREEITEM item) { return std::string(item ? tree_.getItemText(item) : "<none>"); };
    EXPECT_EQ(textOf(tree_.findChildByNumber(0, root)), "0") << "'abc' reads as 0 but is no number";
    ASSERT_TRUE(tree_.deleteChildByText("0", root));
    // With "0" gone, "00 back" is the next child whose leading digits give 0; the text after the
    // digits does not count.
    EXPECT_EQ(textOf(tree_.findChildByNumber(0, root)), "00 back");
    EXPECT_EQ(textOf(tree_.findChildByNumber(12, root)), "12");
    EXPECT_EQ(textOf(tree_.findChildByNumber(5, root)), "<none>");

    // The first child in order that begins with the text wins, even though the exact "Char" stands
    // further on.
    EXPECT_EQ(textOf(tree_.findChildByPrefix("Char", root)), "Character");
    ASSERT_TRUE(tree_.deleteChildByText("Character", root));
    EXPECT_EQ(textOf(tree_.findChildByPrefix("Char", root)), "Char");
    ASSERT_TRUE(tree_.deleteChildByText("Char", root));
    EXPECT_EQ(textOf(tree_.findChildByPrefix("Char", root)), "<none>") << "'Cha' is shorter than the text";
    // "Cha" is still there and begins with "Ch", so a prefix match would have deleted it.
    EXPECT_FALSE(tree_.deleteChildByText("Ch", root)) << "deleting needs the whole text";

    // findByNumber takes no parent and looks through the children of the root items: 30 is under
    // the second root, 12 under the first.
    EXPECT_EQ(textOf(tree_.findByNumber(30)), "30 last");
    EXPECT_EQ(textOf(tree_.findByNumber(12)), "12");
    // The search for 99 also has to get past "Empty", a root without children.
    EXPECT_EQ(tree_.findByNumber(99), nullptr);
}

TEST_F(TreeWrapperTest, SortingALeafSortsItsSiblingsAndHitsFindItems) {
    const auto root = tree_.insertRootItem("Root", true);
    tree_.insertItem("pear", root, pf::TVI_LAST, false);
    const auto leaf = tree_.insertItem("apple", root, pf::TVI_LAST, false);
    tree_.insertItem("fig", root, pf::TVI_LAST, false);
    ASSERT_TRUE(tree_.sortChildren(leaf, false));
    EXPECT_EQ(children(root), (std::vector<std::string>{"apple", "fig", "pear"}));

    // The children have to be visible, because a tree view gives no rectangle for an item under a
    // collapsed parent.
    tree_.expand(root, true);
    EXPECT_TRUE(tree_.isExpanded(root));
    pf::RECT area{};
    // TVM_GETITEMRECT reads the item's handle from the start of the same RECT that it then fills.
    // The 1 asks for the rectangle of the text alone.
    std::memcpy(&area, &leaf, sizeof leaf);
    ASSERT_NE(pf::SendMessageA(control_, pf::TVM_GETITEMRECT, 1, reinterpret_cast<pf::LPARAM>(&area)), 0);
    // hitTest takes screen coordinates, so the client point, 2 pixels into the text and at half
    // its height, is converted first.
    pf::POINT inside{area.left + 2, (area.top + area.bottom) / 2};
    pf::ClientToScreen(control_, &inside);
    EXPECT_EQ(tree_.hitTest(inside.x, inside.y), leaf);
    // The control is 400 high, so y = 390 lies far below its four rows, where no item is hit.
    pf::POINT below{area.left + 2, 390};
    pf::ClientToScreen(control_, &below);
    EXPECT_EQ(tree_.hitTest(below.x, below.y), nullptr);
    tree_.toggle(root);
    EXPECT_FALSE(tree_.isExpanded(root));
}

}  // namespace
