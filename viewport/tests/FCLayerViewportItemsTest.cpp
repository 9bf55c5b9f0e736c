// The viewport's side of the select items: choosing an item by id, the
// nearer of two items, item links, the input switches over index ranges and
// the snapshot of the input counts, and items attached while another thread
// remakes their layer.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/windows/Keyboard.h"
#include "viewport/FCInputCountSnapshot.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Layer 1 (64 x 64 view, 32 x 32 shown at (0, 0)) holds item 4 at (2, 2)
// and item 6 at (20, 20), both 4 x 4, and item 8 at (40, 40), outside the
// shown area.
struct Items {
    Items() {
        viewport.createLayer(1, 64, 64, 0, 0, 64, 64, 0, 0, 32, 32, 0, 0, -2, 16, -1, 0);
        layer().setVisible(true);
        viewport.setSelectItem(1, 4, &a, 2, 2, 0);
        viewport.setSelectItem(1, 6, &b, 20, 20, 0);
        viewport.setSelectItem(1, 8, &far, 40, 40, 0);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(1); }

    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 100, 100};
    FCLayerSelectItem a{4, 4};
    FCLayerSelectItem b{4, 4};
    FCLayerSelectItem far{4, 4};
};

TEST(FCLayerViewportItems, GetSelectItem) {
    struct Case {
        const char* what;
        std::function<void(Items&)> setUp;
        int id;
        bool includeDisabled;
        int expected;  // 0 none, else the item number
    };
    const auto none = [](Items&) {};
    const Case cases[] = {
        {"a shown, enabled item", none, 0x104, false, 4},
        {"bit 0x10000", none, 0x10104, false, 0},
        {"a negative id", none, -1, false, 0},
        {"a layer not in use", none, 0x204, false, 0},
        {"an empty slot", none, 0x105, false, 0},
        {"an off-screen layer", [](Items& i) { i.layer().setRect(20000, 0, -1, -1); }, 0x104, false, 0},
        {"an off-screen layer (y)", [](Items& i) { i.layer().setRect(0, 20000, -1, -1); }, 0x104, false, 0},
        {"layer input disabled", [](Items& i) { i.layer().disableInput(); }, 0x104, false, 0},
        {"a hidden layer", [](Items& i) { i.layer().setVisible(false); }, 0x104, false, 0},
        {"a hidden item", [](Items& i) { i.a.hide(); }, 0x104, true, 0},
        {"a disabled item", [](Items& i) { i.a.disable(); }, 0x104, true, 0},
        {"an item skipped by navigation",
         [](Items& i) { i.a.setFlags(FCLayerSelectItem::kSkipNavigation); }, 0x104, false, 0},
        {"the same, disabled ones included",
         [](Items& i) { i.a.setFlags(FCLayerSelectItem::kSkipNavigation); }, 0x104, true, 4},
        {"an item outside the shown area", none, 0x108, false, 0},
        {"the same on a layer that scrolls to its items",
         [](Items& i) { i.layer().setFlags(FCLayerSurface::kScrollToItem); }, 0x108, false, 8},
    };
    for (const Case& c : cases) {
        Items items;
        c.setUp(items);
        FCLayerSelectItem* found = items.viewport.getSelectItem(c.id, c.includeDisabled);
        EXPECT_EQ(found != nullptr ? found->getIndex() : 0, c.expected) << c.what;
    }
}

TEST(FCLayerViewportItems, NearerItemAndLinks) {
    Items items;
    // The corners nearest to (10, 10): a's (6, 6) and b's (20, 20).
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(10, 10), &items.a, &items.b), &items.a);
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(17, 17), &items.a, &items.b), &items.b);
    // Equally near: a.
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(13, 13), &items.a, &items.b), &items.a);
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(13, 13), nullptr, &items.b), &items.b);
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(13, 13), &items.a, nullptr), &items.a);
    // In viewport coordinates: a moved layer moves its items.
    items.layer().setRect(30, 30, -1, -1);
    EXPECT_EQ(FCLayerViewport::nearerItem(FCPoint(0, 0), &items.b, &items.a), &items.a);

    const FCItemLink table[] = {{0x104, 0x106, 0x105, 0x108, 0x106}, {0x106, 0x104, 0x104, 0x104, 0x104}, {-1, 0, 0, 0, 0}};
    items.layer().setRect(0, 0, -1, -1);
    struct Case {
        int key, id, expected;
    };
    for (const Case& c : {Case{pf::VK_UP, 0x104, 6}, Case{pf::VK_TAB, 0x104, 6}, Case{pf::VK_LEFT, 0x104, 0},
                          Case{pf::VK_DOWN, 0x104, 0}, Case{pf::VK_RIGHT, 0x104, 6}, Case{pf::VK_LEFT, 0x106, 4},
                          Case{pf::VK_UP, 0x107, 0}}) {
        FCLayerSelectItem* found = items.viewport.followLink(c.key, c.id, table);
        EXPECT_EQ(found != nullptr ? found->getIndex() : 0, c.expected) << c.key << " from " << std::hex << c.id;
    }
    EXPECT_EQ(items.viewport.followLink(pf::VK_UP, 0x104, nullptr), nullptr);
}

TEST(FCLayerViewportItems, InputSwitchesOverIndexRanges) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
    auto counts = [&] {
        std::vector<int> out;
        for (int i : {0, 99, 100, 101, 150, 200, 201, 223}) out.push_back(viewport.getLayer(i)->getInputDisableCount());
        return out;
    };
    viewport.disableInputExcept(100);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1}));
    viewport.disableInputAbove(100);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 2, 2, 2, 2, 2}));
    viewport.disableInputBelow(100);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 0, 2, 2, 2, 2, 2}));
    viewport.disableInputRange(101, 200);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 0, 3, 3, 3, 2, 2}));
    EXPECT_EQ(viewport.disableInputOutside(100, 200), 3) << "layer 223's count";
    EXPECT_EQ(counts(), (std::vector<int>{3, 3, 0, 3, 3, 3, 3, 3}));
    {
        // The snapshot puts the counts back, also when an exception passes.
        try {
            FCInputCountSnapshot snapshot(&viewport);
            EXPECT_EQ(snapshot.getCount(0), 3);
            EXPECT_EQ(viewport.enableInputRange(0, 223, true), 0);
            EXPECT_EQ(counts(), (std::vector<int>(8, 0)));
            throw std::runtime_error("passing");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(counts(), (std::vector<int>{3, 3, 0, 3, 3, 3, 3, 3}));
    }
    EXPECT_EQ(viewport.enableInputOutside(100, 200, false), 2);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 0, 3, 3, 3, 2, 2}));
    EXPECT_EQ(viewport.enableInputRange(101, 200, false), 2);
    EXPECT_EQ(viewport.enableInputBelow(100, false), 1);
    EXPECT_EQ(viewport.enableInputAbove(100, false), 1) << "layer 223";
    EXPECT_EQ(viewport.enableInputExcept(100, false), 0);
    EXPECT_EQ(counts(), (std::vector<int>(8, 0)));
    EXPECT_EQ(viewport.enableInputExcept(100, false), 0) << "never below 0";
    EXPECT_EQ(counts(), (std::vector<int>(8, 0)));
    FCInputCountSnapshot empty(nullptr);
    EXPECT_EQ(empty.getViewport(), nullptr);
}

TEST(FCLayerViewportItems, TheHitTestAsksTheLayersFromTheTop) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 64);
    // Layer 3 (priority 10) over layer 8 (priority 5); both opaque.
    viewport.createLayer(3, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, 10, 0);
    viewport.createLayer(8, 32, 32, 0, 0, 32, 32, 0, 0, 32, 32, 0, 0, -2, 16, 5, 0);
    viewport.getLayer(3)->setVisible(true);
    viewport.getLayer(8)->setVisible(true);
    EXPECT_EQ(viewport.hitTest(4, 4), 0x300);
    EXPECT_EQ(viewport.hitTest(20, 20), 0x800);
    EXPECT_EQ(viewport.hitTest(40, 40), -1);
    viewport.getLayer(3)->disableInput();
    EXPECT_EQ(viewport.hitTest(4, 4), 0x800) << "a layer that takes no hits lets the test go on";
}

// An item that draws when it is shown or hidden, as a printed text item
// does: it marks its rectangle dirty, which takes the viewport lock while
// the layer's lock is held.
class DrawingItem : public FCLayerSelectItem {
public:
    DrawingItem() : FCLayerSelectItem(8, 8) {}
    int onShow(FCLayerSurface* layer, bool) override { return redraw(layer); }
    int onHide(FCLayerSurface* layer, bool) override { return redraw(layer); }

private:
    int redraw(FCLayerSurface* layer) {
        FCRect area = getRect();
        layer->invalidate(&area);
        return 1;
    }
};

// One thread remakes layer 3 (the viewport lock, then the layer's when its
// items go) while another attaches and removes an item of that layer (the
// item's drawing): both keep the viewport lock first, so neither waits for
// the other for ever.
TEST(FCLayerViewportItems, ItemsComeAndGoWhileAnotherThreadRemakesTheirLayer) {
    constexpr int kRounds = 200;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 64);
    const auto remake = [&viewport] {
        viewport.createLayer(3, 32, 32, 0, 0, 32, 32, 0, 0, 32, 32, 0, 0, -2, 16, -1, 0);
        viewport.showLayer(3, FCLayerViewport::kNoTransition, 16);
    };
    remake();
    DrawingItem item;
    std::thread remaker([&] {
        for (int i = 0; i < kRounds; ++i) remake();
    });
    for (int i = 0; i < kRounds; ++i) {
        viewport.setSelectItem(3, 5, &item, 4, 4, 0);
        viewport.removeSelectItem(3, 5);
    }
    remaker.join();
    EXPECT_EQ(item.getLayer(), nullptr);
    EXPECT_EQ(viewport.getSelectItemIds().getCount(), 0);
    viewport.setSelectItem(3, 5, &item, 4, 4, 0);
    EXPECT_EQ(item.getId(), 3 << 8 | 5);
}

}  // namespace
