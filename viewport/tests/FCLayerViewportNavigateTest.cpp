// Keyboard navigation between select items (a grid with its special cells,
// a link table, the order of registration), the viewport's messages that
// need no engine manager, the item bulk changes and the layer at a point.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/windows/Clipboard.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"

namespace {

using pf::testing::TestWindow;

constexpr int kNumpad6 = 0x66;

// Layer 1 covers the viewport and holds items 1 .. 4, 10 × 10 each:
// 1 at (0, 0), 2 at (40, 0), 3 at (0, 30), 4 at (40, 30); registered in
// that order.
class Navigation : public testing::Test {
protected:
    Navigation() {
        EXPECT_EQ(viewport_.createShown(pf::SW_SHOWNORMAL), 1);
        viewport_.createLayer(1, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
        viewport_.getLayer(1)->setVisible(true);
        const int places[4][2] = {{0, 0}, {40, 0}, {0, 30}, {40, 30}};
        for (int i = 0; i < 4; ++i) viewport_.setSelectItem(1, i + 1, &items_[i], places[i][0], places[i][1], 0);
    }

    static int id(int item) { return 0x100 | item; }

    // The item whose centre the pointer is on (0: none).
    int pointedItem() {
        FCPoint pointer;
        if (!viewport_.getCursorPos(&pointer)) return -1;
        const std::map<std::pair<int, int>, int> centres = {
            {{5, 5}, 1}, {{45, 5}, 2}, {{5, 35}, 3}, {{45, 35}, 4}};
        const auto found = centres.find({pointer.x, pointer.y});
        return found != centres.end() ? found->second : 0;
    }

    // The navigation's memory of the last move is forgotten at the start of
    // every input wait; this one times out at once.
    void resetNavigation() {
        EXPECT_EQ(viewport_.waitInput(0, FCLayerViewport::kWaitNoKeyRelease, 0, 0, nullptr, nullptr),
                  FCLayerViewport::kResultTimeout);
    }

    void pointAt(int x, int y) {
        FCPoint point(x, y);
        viewport_.setCursorPos(point);
    }

    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {100, 100, 400, 300}};
    FCLayerViewport viewport_{top_.handle(), FCString("view"), 10, 20, 64, 48};
    FCLayerSelectItem items_[4] = {{10, 10}, {10, 10}, {10, 10}, {10, 10}};
};

TEST_F(Navigation, EachKeyReachesItsTargetInTheGridAndTheLinkTable) {
    // Three columns, two rows.
    const std::int32_t grid[] = {1, -3, 2,
                                 3, -4, -2};
    // Item 1 right goes to 4; 4 left to 2, and 4 up has no record.
    const FCItemLink links[] = {{id(1), -1, -1, id(3), id(4)}, {id(4), -1, id(2), -1, -1}, {-1, 0, 0, 0, 0}};
    struct Case {
        const char* what;
        int hover;  // item number, 0 none
        int key;
        bool useGrid;
        int expected;  // item number, 0 stays (navigate answers 0)
    };
    const Case cases[] = {
        {"right onto -3 without a cross pair takes the item beyond", 1, pf::VK_RIGHT, true, 2},
        {"right wraps around the row", 2, pf::VK_RIGHT, true, 1},
        {"left onto -3", 2, pf::VK_LEFT, true, 1},
        {"down onto a number", 1, pf::VK_DOWN, true, 3},
        {"Tab is down", 1, pf::VK_TAB, true, 3},
        {"keypad 6 is right", 2, kNumpad6, true, 1},
        {"down wraps around the column", 3, pf::VK_DOWN, true, 1},
        {"-4 with nothing beyond within two cells", 3, pf::VK_RIGHT, true, 0},
        {"-2 whose item down is the hover item takes the cross pair", 2, pf::VK_DOWN, true, 3},
        {"an item not in the grid goes nowhere", 4, pf::VK_LEFT, true, 0},
        {"a key that does not navigate", 1, 'A', true, 0},
        {"the link table", 1, pf::VK_RIGHT, false, 4},
        {"the link table down", 1, pf::VK_DOWN, false, 3},
        {"no record for that direction", 4, pf::VK_UP, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetNavigation();
        pointAt(1, 46);
        viewport_.setHoverItem(id(c.hover));
        const int moved = viewport_.navigate(c.key, 3, 2, c.useGrid ? grid : nullptr, c.useGrid ? nullptr : links);
        EXPECT_EQ(moved, c.expected != 0 ? 1 : 0);
        EXPECT_EQ(pointedItem(), c.expected);
    }

    // The key opposite to the last move returns to the item it left, not
    // to the one the table names.
    resetNavigation();
    viewport_.setHoverItem(id(1));
    ASSERT_EQ(viewport_.navigate(pf::VK_RIGHT, 0, 0, nullptr, links), 1);
    viewport_.setHoverItem(id(4));
    ASSERT_EQ(viewport_.navigate(pf::VK_LEFT, 0, 0, nullptr, links), 1);
    EXPECT_EQ(pointedItem(), 1);
}

TEST_F(Navigation, WithoutAHoverItemThePointersRowOrTheEndsDecide) {
    const FCItemLink links[] = {{-1, 0, 0, 0, 0}};
    struct Case {
        int x, y, key, expected;
    };
    const Case cases[] = {
        {25, 5, pf::VK_RIGHT, 2},   // nearest to the right on the pointer's row
        {25, 5, pf::VK_LEFT, 1},
        {45, 20, pf::VK_DOWN, 4},   // on the column
        {45, 20, pf::VK_UP, 2},
        {25, 20, pf::VK_RIGHT, 1},  // nothing on the row: the first item
        {25, 20, pf::VK_LEFT, 4},   // the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " key " << c.key);
        pointAt(c.x, c.y);
        viewport_.setHoverItem(-1);
        EXPECT_EQ(viewport_.navigate(c.key, 0, 0, nullptr, links), 1);
        EXPECT_EQ(pointedItem(), c.expected);
    }
}

TEST_F(Navigation, WithoutTablesTheRegistrationOrderWrapsAndSkipsUnselectableItems) {
    struct Case {
        int hover, key, expected;
    };
    const Case cases[] = {
        {1, pf::VK_TAB, 2}, {4, pf::VK_RIGHT, 1}, {1, pf::VK_LEFT, 4}, {3, pf::VK_UP, 2}, {0, pf::VK_DOWN, 1},
        {0, pf::VK_LEFT, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover << " key " << c.key);
        viewport_.setHoverItem(c.hover != 0 ? id(c.hover) : -1);
        EXPECT_EQ(viewport_.navigate(c.key, 0, 0, nullptr, nullptr), 1);
        EXPECT_EQ(pointedItem(), c.expected);
    }
    items_[1].disable();
    viewport_.setHoverItem(id(1));
    viewport_.navigate(pf::VK_TAB, 0, 0, nullptr, nullptr);
    EXPECT_EQ(pointedItem(), 3) << "a disabled item is skipped";

    // Keys the caller defined are left to it.
    viewport_.setDefinedKey(pf::VK_TAB, true);
    viewport_.setDefinedKey(pf::VK_TAB, true);
    EXPECT_TRUE(viewport_.isDefinedKey(pf::VK_TAB));
    EXPECT_EQ(viewport_.navigate(pf::VK_TAB, 0, 0, nullptr, nullptr), 0);
    viewport_.clearDefinedKey(pf::VK_TAB);
    EXPECT_FALSE(viewport_.isDefinedKey(pf::VK_TAB));
    viewport_.setDefinedKey(5, true);
    viewport_.setDefinedKey(3, true);
    viewport_.clearDefinedKey(-1);
    EXPECT_FALSE(viewport_.isDefinedKey(3));

    // Return clicks where the pointer is, inside the viewport only.
    pointAt(20, 20);
    viewport_.acceptingInput().store(true);
    EXPECT_EQ(viewport_.navigate(pf::VK_RETURN, 0, 0, nullptr, nullptr), 1);
    pf::testing::pumpMessages();
    EXPECT_TRUE(viewport_.hasQueuedKind(FCLVMouseInput::kLeftDown));
    EXPECT_TRUE(viewport_.hasQueuedKind(FCLVMouseInput::kLeftUp));
    EXPECT_FALSE(viewport_.hasQueuedKind(FCLVMouseInput::kDrop));
    pointAt(70, 20);
    EXPECT_EQ(viewport_.navigate(pf::VK_SPACE, 0, 0, nullptr, nullptr), 0);

    // Without any registered item nothing navigates.
    for (int i = 1; i <= 4; ++i) viewport_.removeSelectItem(1, i);
    viewport_.setHoverItem(-1);
    EXPECT_EQ(viewport_.navigate(pf::VK_RIGHT, 0, 0, nullptr, nullptr), 0);
}

TEST_F(Navigation, BulkChangesFollowTheLayersAndTheHoverItemLeaves) {
    FCLayerSelectItem other{4, 4};
    FCLayerSelectItem upper{4, 4};
    viewport_.createLayer(2, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, 0, 0);
    viewport_.getLayer(2)->setVisible(true);
    viewport_.setSelectItem(2, 7, &other, 20, 20, 0);
    viewport_.createLayer(3, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
    viewport_.getLayer(3)->setVisible(true);
    viewport_.setSelectItem(3, 9, &upper, 30, 20, 0);
    // Priorities: layer 2 is 0, layer 1 is 1, layer 3 is 3.
    viewport_.setHoverItem(id(2));
    viewport_.disableLayerItems(1);
    EXPECT_EQ(viewport_.getHoverItem(), 0);
    for (auto& item : items_) EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    viewport_.enableLayerItems(1);
    viewport_.hideOtherItems(1);
    EXPECT_FALSE(other.isShown());
    EXPECT_FALSE(upper.isShown());
    EXPECT_TRUE(items_[0].isShown());
    viewport_.showItemsAbove(1);
    EXPECT_TRUE(upper.isShown());
    EXPECT_FALSE(other.isShown());
    viewport_.showItemsBelow(1);
    EXPECT_TRUE(other.isShown());
    viewport_.disableItemsBelow(3);
    EXPECT_FALSE(other.isEnabled());
    EXPECT_FALSE(items_[3].isEnabled());
    EXPECT_TRUE(upper.isEnabled());
    viewport_.disableItemsBelow(100);  // a free slot changes nothing
    EXPECT_TRUE(upper.isEnabled());

    // The layer at a point: the top one unless bounded.
    EXPECT_EQ(viewport_.layerAtPoint(5, 5, 0, -1, -1), 3);
    EXPECT_EQ(viewport_.layerAtPoint(5, 5, 0, 1, -1), 1);
    EXPECT_EQ(viewport_.layerAtPoint(5, 5, 0, 1, 1), 1);
    viewport_.setLayerAlpha(1, 8);
    EXPECT_EQ(viewport_.layerAtPoint(5, 5, FCLayerViewport::kAtPointOpaqueOnly, 1, -1), 2);
    EXPECT_EQ(viewport_.layerAtPoint(70, 5, 0, -1, -1), -1);
}

TEST_F(Navigation, MessagesWithoutTheEngineManager) {
    const pf::HWND window = viewport_.getHwnd();
    EXPECT_EQ(pf::SendMessageA(window, FCLayerViewport::kGetBackSurface, 0, 0),
              reinterpret_cast<pf::LRESULT>(&viewport_.getSurface()));
    pf::HWND active = reinterpret_cast<pf::HWND>(1);
    EXPECT_EQ(pf::SendMessageA(window, FCLayerViewport::kGetActiveWindow, reinterpret_cast<pf::WPARAM>(&active), 0), 0);
    EXPECT_EQ(active, pf::GetActiveWindow());
    // Without the host no drag popup can be made.
    EXPECT_EQ(pf::SendMessageA(window, FCLayerViewport::kStartPopupDrag, 0, 0), 0);
    EXPECT_FALSE(viewport_.isDragging());

    // The editor's exchange: the mode question queues nothing.
    EXPECT_EQ(pf::SendMessageA(window, FCLayerViewport::kEditorExchange, 65, 0), 4098);
    viewport_.setEditorExchangeMode(true);
    EXPECT_EQ(pf::SendMessageA(window, FCLayerViewport::kEditorExchange, 65, 0), 4096);
    EXPECT_EQ(viewport_.getMouseInputCount(), 0);
}

}  // namespace
