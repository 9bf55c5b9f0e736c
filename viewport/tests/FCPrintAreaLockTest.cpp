// A print area bound to a layer of a running viewport: its clears, palette
// changes and printing draw into the picture under the viewport lock the
// render thread composes it under, and none of its click waits holds that
// lock or the area's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "foundation/FCLock.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/ViewportServices.h"

namespace {

constexpr int kLockedLayer = 3;

// Slot 0 of the render thread: the whole view is marked at every work
// tick, so that the thread composes the layer's picture all the time.
std::uint32_t composeLockedLayerEveryTick(FCLayerViewport* viewport, std::uintptr_t) {
    viewport->invalidateRect(0, 0, 96, 64);
    return LayerViewportRenderLoop::kEveryTick;
}

// A viewport with an 8-bit layer shown over all of it, and an area in glyph
// mode bound to the layer's picture.
struct LockedLayerFixture {
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 96, 64};
    FCPrintArea area;

    LockedLayerFixture() {
        viewport.createLayer(kLockedLayer, 96, 64, 0, 0, 96, 64, 0, 0, 96, 64, 0, 0, -2, 16, -1, 0);
        viewport.getLayer(kLockedLayer)->setVisible(true);
        area.setLayer(viewport.getLayer(kLockedLayer), false);
        // Lines at 0, 20 and 40: the third does not fit whole.
        area.setArea(FCRect(0, 0, 96, 50));
        area.setLinePitch(20);
        area.setGlyphMode(true);
        area.setBackgroundIndex(0);
        area.setTextColor(0, 0xFFFFFF);
        area.home();
    }
    ~LockedLayerFixture() { viewport.stopRenderThread(); }
};

TEST(FCPrintAreaOnALayer, DrawingNeverRacesTheRenderThreadsComposition) {
    LockedLayerFixture f;
    f.viewport.setExtensionProc(0, composeLockedLayerEveryTick, 0);
    f.viewport.start(50);
    ASSERT_TRUE(f.viewport.isRenderThreadRunning());
    for (int round = 0; round < 40; ++round) {
        f.area.setTextColor(0, round % 2 == 0 ? 0xFFFFFF : 0x00FF00);
        f.area.updatePalette();
        f.area.clear(FCPrintArea::kClearRefresh);
        f.area.printText("Vantrel");
        f.area.refresh();
    }
    f.viewport.stopRenderThread();
    // The last round is in the picture: text over the cleared background.
    int inked = 0;
    const FCVSurface& picture = *f.area.getTarget();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 96; ++x) inked += picture.getPixel(x, y) != 0;
    }
    EXPECT_GT(inked, 20);
}

// The click wait of the area under test: another thread must be able to
// take the viewport lock and the area's lock while it waits. A wait that
// holds either lock gives up after its limit, so a failure does not hang.
struct LockedLayerWait {
    static LockedLayerWait* current;
    FCLayerViewport* viewport = nullptr;
    FCPrintArea* area = nullptr;
    std::atomic<int> waits{0};
    std::atomic<int> bothFree{0};
    std::thread taker;

    static int wait(FCHitretDataContainer&) { return current->check(); }

    int check() {
        ++waits;
        if (taker.joinable()) taker.join();
        auto taken = std::make_shared<std::atomic<bool>>(false);
        auto signal = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        taker = std::thread([this, taken, signal] {
            // One after the other, holding neither while it waits for the
            // other: a wait that holds one blocks this thread, not the
            // waiter after its limit.
            { FCLock view(viewport->getViewportLock()); }
            { FCLock own(area->getLock()); }
            {
                std::lock_guard<std::mutex> hold(signal->first);
                *taken = true;
            }
            signal->second.notify_all();
        });
        std::unique_lock<std::mutex> hold(signal->first);
        if (signal->second.wait_for(hold, std::chrono::seconds(20), [&] { return taken->load(); })) ++bothFree;
        return 0;
    }
};
LockedLayerWait* LockedLayerWait::current = nullptr;

TEST(FCPrintAreaOnALayer, NoClickWaitHoldsTheViewportLockOrTheAreasLock) {
    struct Case {
        const char* what;
        std::function<void(FCPrintArea&)> run;
    };
    const Case cases[] = {
        {"waitHit", [](FCPrintArea& area) { area.waitHit(-1); }},
        {"waitAndClear", [](FCPrintArea& area) { area.waitAndClear(); }},
        // Two lines fit: the third waits for the next page.
        {"a full page", [](FCPrintArea& area) { area.printText("A\nB\nC"); }},
        {"a full page of printAt", [](FCPrintArea& area) { area.printAt("A\nB\nC", 0, 0, false); }},
    };
    for (const Case& c : cases) {
        LockedLayerFixture f;
        LockedLayerWait wait;
        wait.viewport = &f.viewport;
        wait.area = &f.area;
        LockedLayerWait::current = &wait;
        const FCHitret::WaitCallback previous = ViewportServices::installHitretWait(&LockedLayerWait::wait);
        // Called with the viewport lock free, as the scenario thread calls.
        c.run(f.area);
        ViewportServices::installHitretWait(previous);
        if (wait.taker.joinable()) wait.taker.join();
        LockedLayerWait::current = nullptr;
        EXPECT_EQ(wait.waits.load(), 1) << c.what;
        EXPECT_EQ(wait.bothFree.load(), 1) << c.what;
    }
}

}  // namespace
