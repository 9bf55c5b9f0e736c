// A page shown at once (wait 0, or the system skipping) is drawn in the
// call, without waiting for the render thread's frames: with the render
// loop held, printEx of a three-line page with ruby blocks comes back with
// the whole page on the message layer, and one work tick after the loop is
// let go the composed view shows it. The layer and the view then hold the
// same bytes as after the same page printed a character per 10 ms over
// the frames of the fake clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/tests/TimedPrintFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TestWindow.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerViewportRenderLoop.h"

namespace {

using message::test::TimedPrintFixture;
using message::test::TimedPrintLayout;

constexpr int kAtOnceLayer = 139;
constexpr int kAtOnceEntry = 0;
constexpr int kAtOnceWidth = 600;
constexpr int kAtOnceHeight = 140;
constexpr int kAtOnceTop = 400;
constexpr pf::ULONG kAtOnceTimedWait = 10;

// The scheduler's ticks, counted by an extension entry on the render thread.
std::atomic<int> atOnceTicks{0};

void atOnceCount(FCLayerViewport*, pf::DWORD) { atOnceTicks.fetch_add(1); }

// Twelve times "abcde《漢字:かんじ》" in code page 932: three lines of the
// area with a ruby over each base.
std::string atOncePage() {
    std::string page;
    for (int i = 0; i < 12; ++i) page += "abcde\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74";
    return page;
}

// What a print leaves: the message layer's 8-bit picture and the composed
// view's pixels where the layer lies.
struct AtOnceShot {
    std::vector<unsigned char> layer;
    std::vector<pf::DWORD> view;
    int inkedRows = 0;
};

// The page's layer, shown, with white text and ruby of 12 over a start
// offset of 14.
TimedPrintLayout atOnceLayout() {
    TimedPrintLayout layout;
    layout.layer = kAtOnceLayer;
    layout.width = kAtOnceWidth;
    layout.height = kAtOnceHeight;
    layout.top = kAtOnceTop;
    layout.areaY = 20;
    layout.areaWidth = kAtOnceWidth - 20;
    layout.areaHeight = kAtOnceHeight - 30;
    // White on the view's black.
    layout.textColour = 0xFFFFFF;
    layout.rubiSize = 12;
    layout.rubiSpace = 2;
    layout.initRubiSpace = 14;
    layout.shownLevel = 255;
    layout.entry = kAtOnceEntry;
    layout.watch = &atOnceCount;
    return layout;
}

class PrintAtOnce : public TimedPrintFixture {
protected:
    PrintAtOnce() : TimedPrintFixture(atOnceLayout()) {}
    // A test that failed while the render loop was held lets it go.
    ~PrintAtOnce() override { viewport().restart(); }

    // Returns once the render thread has run a whole work tick after now.
    bool waitWholeTick() {
        const int from = atOnceTicks.load();
        return host::test::serveUntil([&] { return atOnceTicks.load() >= from + 2; });
    }

    AtOnceShot shot() {
        FCLock hold(viewport().getViewportLock());
        AtOnceShot out;
        const FCVSurface* picture = viewport().getLayer(kAtOnceLayer)->getSurface().surface8();
        if (picture == nullptr) return out;
        for (int y = 0; y < kAtOnceHeight; ++y) {
            bool inked = false;
            for (int x = 0; x < kAtOnceWidth; ++x) {
                const unsigned char pixel = picture->getPixel(x, y);
                out.layer.push_back(pixel);
                inked = inked || pixel != 0;
                out.view.push_back(*viewport().getSurface().pixelAddress(x, kAtOnceTop + y));
            }
            out.inkedRows += inked;
        }
        return out;
    }

    void clearPage() {
        onScenario([&] { manager_->clear2(0, 0); });
        ASSERT_TRUE(waitWholeTick());
    }
};

TEST_F(PrintAtOnce, APageShownAtOnceIsDrawnInTheCallAndMatchesThePagePrintedOverFrames) {
    const std::string page = atOncePage();
    clearPage();
    const AtOnceShot empty = shot();
    onScenario([&] { manager_->printEx(-1, 4, nullptr, page.c_str(), 0, kAtOnceTimedWait, nullptr); });
    ASSERT_TRUE(waitWholeTick());
    const AtOnceShot timed = shot();
    ASSERT_TRUE(timed.layer != empty.layer);
    ASSERT_TRUE(timed.view != empty.view);
    // Ruby over three lines of text.
    ASSERT_GE(timed.inkedRows, 3 * 24);

    struct Case {
        const char* what;
        pf::ULONG wait;
        bool skipping;
    };
    for (const Case& c : {Case{"wait 0", 0, false}, Case{"the system skipping", 50, true}}) {
        SCOPED_TRACE(c.what);
        clearPage();
        ASSERT_TRUE(shot().layer == empty.layer);
        if (c.skipping) system_->enterSkip();
        // No frame runs while printEx prints.
        viewport().pause(true);
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            manager_->printEx(-1, 4, nullptr, page.c_str(), 0, c.wait, nullptr);
            done = true;
        });
        const bool returned = host::test::serveUntil([&] { return done.load(); });
        const AtOnceShot held = shot();
        viewport().restart();
        scenario.join();
        system_->leaveSkip();
        EXPECT_TRUE(returned) << "printEx waited for frames";
        EXPECT_TRUE(held.layer == timed.layer) << "the whole page is on the layer when printEx returns";
        ASSERT_TRUE(waitWholeTick());
        const AtOnceShot shown = shot();
        EXPECT_TRUE(shown.layer == timed.layer);
        EXPECT_TRUE(shown.view == timed.view) << "one tick later the view shows the page";
    }
}

}  // namespace
