// The select items of a layer: attaching and the nested counters painting
// the hit map, the hit test on a 16 x 16 fixture, the input-disable count,
// and scrolling an item into view.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "foundation/FCLock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"

#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// An item that records its events and may refuse to be shown.
struct TestItem : FCLayerSelectItem {
    TestItem(int width, int height) : FCLayerSelectItem(width, height) {}
    int onShow(FCLayerSurface*, bool enabled) override {
        events += enabled ? "show+ " : "show- ";
        return refuseShow ? 0 : 1;
    }
    int onHide(FCLayerSurface*, bool) override {
        events += "hide ";
        return 1;
    }
    int onEnable(FCLayerSurface*, bool) override {
        events += "enable ";
        return 1;
    }
    int onDisable(FCLayerSurface*, bool shown) override {
        events += shown ? "disable+ " : "disable- ";
        return 1;
    }
    void onAttach(FCLayerSurface*) override { events += "attach "; }
    void onDetach(FCLayerSurface*) override { events += "detach "; }
    int onClick(FCLayerSurface*, int x, int y) override {
        clicked = FCPoint(x, y);
        return 5;
    }
    std::string events;
    bool refuseShow = false;
    FCPoint clicked{-1, -1};
};

// The hit map's value at a picture point.
int mapAt(FCLayerSurface& layer, int x, int y) { return layer.getHitMap()->getPixel(x, y); }

// Layer 2 of a 64 x 48 viewport: a 16 x 16 8-bit picture at (10, 10),
// opaque (5) but for its top four rows (transparent colour 0), with item 7
// over the transparent part at (0, 0) and item 9 over the opaque part at
// (8, 8), both 4 x 4.
struct Fixture {
    explicit Fixture(int flags = 0) {
        viewport.createLayer(2, 16, 16, 0, 0, 16, 16, 10, 10, 16, 16, 0, 0, 0, 16, -1, flags);
        layer().getSurface().fill(5, nullptr, nullptr);
        FCRect top(0, 0, 16, 4);
        layer().getSurface().fill(0, &top, nullptr);
        layer().setVisible(true);
        viewport.setSelectItem(2, 7, &transparentItem, 0, 0, 0);
        viewport.setSelectItem(2, 9, &opaqueItem, 8, 8, 0);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(2); }

    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 64, 48};
    TestItem transparentItem{4, 4};
    TestItem opaqueItem{4, 4};
};

TEST(FCLayerSurfaceItems, TheHitTest) {
    struct Case {
        const char* what;
        int flags;
        std::function<void(Fixture&)> setUp;
        int x, y;
        int expected;
    };
    const auto none = [](Fixture&) {};
    const Case cases[] = {
        {"a transparent pixel over an item", 0, none, 11, 11, 0x207},
        {"a transparent pixel elsewhere", 0, none, 20, 11, 0},
        {"an opaque pixel over an item", 0, none, 19, 19, 0x209},
        {"an opaque pixel without an item", 0, none, 15, 22, 0x200},
        {"items only: an opaque pixel without an item", FCLayerViewport::kLayerItemsOnly, none, 15, 22, 0},
        {"items only: an item", FCLayerViewport::kLayerItemsOnly, none, 19, 19, 0x209},
        {"alpha 0 without an item", 0,
         [](Fixture& f) {
             f.layer().getSurface().createAlpha(-2, true, 255);
             FCRect hole(4, 12, 8, 16);
             f.layer().getSurface().fillAlpha(0, &hole);
         },
         15, 23, 0},
        {"alpha 0 over an item", 0,
         [](Fixture& f) {
             f.layer().getSurface().createAlpha(-2, true, 0);
         },
         19, 19, 0x209},
        {"the right edge", 0, none, 26, 20, 0},
        {"just inside the right edge", 0, none, 25, 20, 0x200},
        {"the bottom edge", 0, none, 20, 26, 0},
        {"left of the layer", 0, none, 9, 20, 0},
        {"one disable", 0, [](Fixture& f) { f.layer().disableInput(); }, 19, 19, 0},
        {"two disables, one enable", 0,
         [](Fixture& f) {
             f.layer().disableInput();
             f.layer().disableInput();
             f.layer().enableInput(false);
         },
         19, 19, 0},
        {"two disables, two enables", 0,
         [](Fixture& f) {
             f.layer().disableInput();
             f.layer().disableInput();
             f.layer().enableInput(false);
             f.layer().enableInput(false);
         },
         19, 19, 0x209},
        {"two disables, a reset", 0,
         [](Fixture& f) {
             f.layer().disableInput();
             f.layer().disableInput();
             f.layer().enableInput(true);
         },
         19, 19, 0x209},
        {"a hidden layer", 0, [](Fixture& f) { f.layer().setVisible(false); }, 19, 19, 0},
        {"level 0", 0, [](Fixture& f) { f.layer().setAlpha(0); }, 19, 19, 0},
        {"level 0 with flag 0x20000", 0,
         [](Fixture& f) {
             f.layer().setAlpha(0);
             f.layer().setFlags(FCLayerSurface::kHitAtLevelZero);
         },
         19, 19, 0x209},
        {"a disabled item", 0, [](Fixture& f) { f.opaqueItem.disable(); }, 19, 19, 0x200},
        {"a hidden item over transparent pixels", 0, [](Fixture& f) { f.transparentItem.hide(); }, 11, 11, 0},
        {"a scrolled source", 0, [](Fixture& f) { f.layer().setSourceRect(4, 4, -1, -1); }, 15, 15, 0x209},
        {"scaled: an opaque pixel over an item reports the layer", 0,
         [](Fixture& f) {
             f.layer().createSourceCopy();
             f.layer().setRect(10, 10, 32, 32);
             f.layer().syncSource();
         },
         10 + 18, 10 + 18, 0x200},
        {"scaled: a transparent pixel over an item", 0,
         [](Fixture& f) {
             f.layer().createSourceCopy();
             f.layer().setRect(10, 10, 32, 32);
             f.layer().syncSource();
         },
         10 + 2, 10 + 2, 0},
        {"scaled, items only", FCLayerViewport::kLayerItemsOnly,
         [](Fixture& f) {
             f.layer().createSourceCopy();
             f.layer().setRect(10, 10, 32, 32);
             f.layer().syncSource();
         },
         10 + 18, 10 + 18, 0},
    };
    for (const Case& c : cases) {
        Fixture fixture(c.flags);
        c.setUp(fixture);
        EXPECT_EQ(fixture.layer().hitTest(c.x, c.y), c.expected) << c.what;
    }
    // Layer 0 reads 0 for a hit on itself.
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    viewport.createLayer(0, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
    viewport.getLayer(0)->setVisible(true);
    EXPECT_EQ(viewport.getLayer(0)->hitTest(3, 3), 0);
}

TEST(FCLayerSurfaceItems, TheCountersPaintAndClearTheHitMap) {
    Fixture fixture;
    FCLayerSurface& layer = fixture.layer();
    TestItem& item = fixture.opaqueItem;
    EXPECT_EQ(item.events, "attach enable show+ ");
    EXPECT_EQ(item.getIndex(), 9);
    EXPECT_EQ(item.getRect(), FCRect(8, 8, 12, 12));
    EXPECT_EQ(mapAt(layer, 8, 8), 9);
    EXPECT_EQ(mapAt(layer, 11, 11), 9);
    EXPECT_EQ(mapAt(layer, 12, 11), 0);

    // Two shows need two hides.
    EXPECT_EQ(layer.showSelectItem(9), 1);
    EXPECT_EQ(layer.hideSelectItem(9), 0);
    EXPECT_TRUE(layer.isSelectItemShown(9));
    EXPECT_EQ(mapAt(layer, 8, 8), 9);
    EXPECT_EQ(layer.hideSelectItem(9), -1);
    EXPECT_FALSE(layer.isSelectItemShown(9));
    EXPECT_EQ(mapAt(layer, 8, 8), 0);
    EXPECT_EQ(layer.showSelectItem(9), 0);
    EXPECT_EQ(mapAt(layer, 8, 8), 9);
    EXPECT_EQ(layer.disableSelectItem(9), -1);
    EXPECT_FALSE(layer.isSelectItemEnabled(9));
    EXPECT_EQ(mapAt(layer, 8, 8), 0);
    EXPECT_EQ(layer.enableSelectItem(9), 0);
    EXPECT_EQ(mapAt(layer, 8, 8), 9);

    // Attached hidden and disabled: nothing painted, a show paints nothing.
    TestItem quiet(2, 2);
    layer.setSelectItem(12, &quiet, 1, 12, FCLayerSelectItem::kAttachHidden | FCLayerSelectItem::kAttachDisabled);
    EXPECT_EQ(quiet.events, "attach disable- ");
    EXPECT_EQ(layer.showSelectItem(12), 0);
    EXPECT_EQ(quiet.events, "attach disable- show- ");
    EXPECT_EQ(mapAt(layer, 1, 12), 0);

    // An item whose show is refused stays hidden and unpainted.
    TestItem shy(2, 2);
    shy.refuseShow = true;
    layer.setSelectItem(13, &shy, 13, 13, 0);
    EXPECT_FALSE(shy.isShown());
    EXPECT_EQ(mapAt(layer, 13, 13), 0);

    // A slot above 255, or an item attached elsewhere, changes nothing.
    TestItem other(2, 2);
    layer.setSelectItem(256, &other, 0, 0, 0);
    EXPECT_EQ(other.getLayer(), nullptr);
    layer.setSelectItem(14, &item, 0, 0, 0);
    EXPECT_EQ(layer.getSelectItem(14), nullptr);
    EXPECT_EQ(item.getIndex(), 9);

    // A new item in an occupied slot detaches the one before.
    item.events.clear();
    layer.setSelectItem(9, &other, 0, 8, 0);
    EXPECT_EQ(item.events, "hide detach ");
    EXPECT_EQ(item.getLayer(), nullptr);
    EXPECT_EQ(item.getRect(), FCRect(0, 0, 4, 4));
    EXPECT_EQ(mapAt(layer, 8, 8), 0);
    EXPECT_EQ(mapAt(layer, 0, 8), 9);
    EXPECT_EQ(layer.getSelectItem(9), &other);

    // Removing every item deletes the map and detaches them all.
    layer.removeAllSelectItems();
    EXPECT_EQ(layer.getHitMap(), nullptr);
    EXPECT_EQ(other.getLayer(), nullptr);
    EXPECT_EQ(fixture.transparentItem.getLayer(), nullptr);
}

TEST(FCLayerSurfaceItems, ItemsReachTheViewportAndPressesComeInViewCoordinates) {
    Fixture fixture;
    FCLayerSurface& layer = fixture.layer();
    int ids[4] = {};
    int n = 0;
    FCNListIterator<std::int32_t> walk(&fixture.viewport.getSelectItemIds());
    while (std::int32_t* id = walk.next()) ids[n++] = *id;
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], 0x207);
    EXPECT_EQ(ids[1], 0x209);

    layer.setSourceRect(3, 4, -1, -1);
    EXPECT_EQ(layer.pressSelectItem(9, 20, 30), 5);
    EXPECT_EQ(fixture.opaqueItem.clicked.x, 20 + 3 - 10);
    EXPECT_EQ(fixture.opaqueItem.clicked.y, 30 + 4 - 10);
    EXPECT_EQ(layer.pressSelectItem(50, 0, 0), 1) << "an empty slot answers 1";

    fixture.viewport.removeSelectItem(2, 7);
    EXPECT_EQ(fixture.viewport.getSelectItemIds().getCount(), 1);
    // Releasing the layer detaches the rest.
    fixture.viewport.releaseLayer(2, false);
    EXPECT_EQ(fixture.opaqueItem.getLayer(), nullptr);
    EXPECT_EQ(fixture.viewport.getSelectItemIds().getCount(), 0);
}

TEST(FCLayerSurfaceItems, TheHitMapFlipsWithThePicture) {
    Fixture fixture;
    fixture.layer().flip(1);
    EXPECT_EQ(mapAt(fixture.layer(), 0, 15), 7);
    EXPECT_EQ(mapAt(fixture.layer(), 0, 0), 0);
    EXPECT_EQ(fixture.layer().hitTest(10, 25), 0x207) << "the item moved with the picture";
}

TEST(FCLayerSurfaceItems, AnItemBelowTheShownAreaIsScrolledIntoView) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    // A 16 x 64 view showing its top 16 x 16 at (10, 10).
    viewport.createLayer(4, 16, 64, 0, 0, 16, 64, 10, 10, 16, 16, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& layer = *viewport.getLayer(4);
    layer.setVisible(true);
    TestItem item(4, 4);
    viewport.setSelectItem(4, 3, &item, 0, 40, 0);
    FCPoint point;
    EXPECT_FALSE(layer.getSelectItemPoint(3, point));
    EXPECT_FALSE(layer.makeSelectItemVisible(3, point)) << "only layers with flag 0x10000 scroll";
    viewport.clearDirtyRects();

    layer.setFlags(FCLayerSurface::kScrollToItem);
    ASSERT_TRUE(layer.makeSelectItemVisible(3, point));
    FCRect source;
    layer.getRects(&source, nullptr);
    EXPECT_EQ(source, FCRect(0, 28, 16, 44)) << "the item's bottom on the layer's bottom edge";
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, 10 + 42 - 28);
    // The layer's area is composed at once.
    EXPECT_TRUE(viewport.getDirtyRects().empty());

    // Back above the shown area: its top on the top edge.
    layer.setSourceRect(0, 48, -1, -1);
    ASSERT_TRUE(layer.makeSelectItemVisible(3, point));
    layer.getRects(&source, nullptr);
    EXPECT_EQ(source.getTop(), 40);

    // A layer with a source copy never scrolls.
    layer.setSourceRect(0, 0, -1, -1);
    layer.createSourceCopy();
    EXPECT_FALSE(layer.makeSelectItemVisible(3, point));
}

TEST(FCLayerSurfaceItems, AHitTestNeverSeesAPictureBeingReplaced) {
    // The picture at (19, 19) is replaced by opaque pictures of 16 to 48
    // pixels, all covering the point: every hit test answers the layer
    // (0x200), the old picture's answer or the new one's. A test that saw
    // the picture half made (no pixels yet, or the old size with the new
    // pixels) would answer 0 or read freed pixels.
    Fixture fixture;
    const int opaque = FCLayerSurface::kNoTransparentColour;
    {
        FCLock hold(fixture.viewport.getViewportLock());
        fixture.layer().create(1, 64, 64, 0, 0, 16, 16, opaque, 16, false);
    }
    ASSERT_EQ(fixture.layer().hitTest(19, 19), 0x200);
    std::atomic<bool> stop{false};
    std::atomic<int> tests{0};
    std::atomic<int> torn{0};
    std::thread tester([&] {
        while (!stop.load()) {
            if (fixture.layer().hitTest(19, 19) != 0x200) torn.fetch_add(1);
            tests.fetch_add(1);
        }
    });
    while (tests.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 300; ++i) {
        FCLock hold(fixture.viewport.getViewportLock());
        fixture.layer().create(1, 64, 64, 0, 0, 16 + (i % 3) * 16, 16 + (i % 2) * 16, opaque, 16, false);
    }
    const int during = tests.load();
    stop.store(true);
    tester.join();
    EXPECT_GT(during, 1) << "hit tests ran while the pictures were replaced";
    EXPECT_EQ(torn.load(), 0);
}

struct CapturingItem : FCLayerSelectItem {
    CapturingItem() : FCLayerSelectItem(2, 2) {}
    bool onCaptureEnd(FCLayerSurface*) override {
        ++ends;
        return report;
    }
    int ends = 0;
    bool report = true;
};

TEST(FCLayerSurfaceItems, AnItemCapturesThePointer) {
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 200});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    viewport.createLayer(2, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
    CapturingItem first;
    CapturingItem second;
    second.report = false;
    viewport.setSelectItem(2, 5, &first, 0, 0, 0);
    viewport.setSelectItem(2, 6, &second, 4, 4, 0);

    viewport.getLayer(2)->captureSelectItem(5);
    EXPECT_EQ(viewport.getForcedItem(), 0x205);
    EXPECT_EQ(pf::GetCapture(), viewport.getHwnd());
    // A new capture ends the old one first (its answer is dropped).
    viewport.getLayer(2)->captureSelectItem(6);
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(viewport.getForcedItem(), 0x206);
    EXPECT_EQ(viewport.releaseItemCapture(), 0) << "the item does not ask to report";
    EXPECT_EQ(pf::GetCapture(), nullptr);
    viewport.captureItem(0x205);
    EXPECT_EQ(viewport.releaseItemCapture(), 0x10205);
    EXPECT_EQ(viewport.getForcedItem(), -1);
    EXPECT_EQ(viewport.releaseItemCapture(), 0) << "nothing captured";
    EXPECT_EQ(first.ends, 2);

    // The left button's release ends a capture and keeps its result for
    // the input wait, as the end of a drag (kind 6).
    viewport.captureItem(0x205);
    pf::SendMessageA(viewport.getHwnd(), pf::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(viewport.getForcedItem(), -1);
    EXPECT_EQ(viewport.takeDeferredResult(), 0x60205);
    EXPECT_EQ(viewport.takeDeferredResult(), 0);
}

// An item that takes the pointer when it is pressed, as a slider's knob.
struct PressCapturingItem : CapturingItem {
    int onClick(FCLayerSurface* layer, int, int) override {
        layer->captureSelectItem(getIndex());
        return 0;
    }
};

// The window queued the press and the release before the input wait read
// the press, so the capture that the press took comes after the button is
// up: the release still ends it, reported as the end of a drag.
TEST(FCLayerSurfaceItems, AQuickClickEndsThePressesCapture) {
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 200});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    viewport.createLayer(2, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
    viewport.getLayer(2)->setVisible(true);
    PressCapturingItem item;
    viewport.setSelectItem(2, 5, &item, 10, 10, 0);
    // Input is taken from the first wait on.
    const int flags = FCLayerViewport::kWaitNoKeyRelease;
    EXPECT_EQ(viewport.waitInput(0, flags, 0, 0, nullptr, nullptr), FCLayerViewport::kResultTimeout);
    const auto at = [](int x, int y) { return static_cast<pf::LPARAM>(y << 16 | x); };
    pf::SendMessageA(viewport.getHwnd(), pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(11, 11));
    pf::SendMessageA(viewport.getHwnd(), pf::WM_LBUTTONUP, 0, at(11, 11));
    EXPECT_EQ(viewport.waitInput(0, flags | FCLayerViewport::kWaitKeepQueue, 0, 0, nullptr, nullptr), 0x60205);
    EXPECT_EQ(item.ends, 1);
    EXPECT_EQ(viewport.getForcedItem(), -1);
    EXPECT_EQ(pf::GetCapture(), nullptr);
}

}  // namespace
