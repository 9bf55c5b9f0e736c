// What host/ installs for the folders below it: the tick timer that paces
// the window transitions of surface/ on the engine's own viewports, the
// engine manager's quit event for audio/, and the engine manager as a layer
// viewport's host.
#include "host/HostStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/AudioServices.h"
#include "host/FCPopupViewport.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Painting.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCViewport24.h"
#include "viewport/ViewportServices.h"

namespace {

using pf::testing::TestWindow;
using pf::testing::WindowFrame;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A viewport that keeps the area of every paint it gets.
template <class Viewport>
class PaintLog final : public Viewport {
public:
    using Viewport::Viewport;
    void paint(pf::PAINTSTRUCT& ps) override {
        FCRect area;
        area.set(ps.rcPaint);
        painted.push_back(area);
        Viewport::paint(ps);
    }
    std::vector<FCRect> painted;
};

// The window of the kind (5 or 13) over the whole of its top-level window,
// shown and painted once.
std::unique_ptr<FCVWin> makeViewport(int kind, pf::HWND top) {
    std::unique_ptr<FCVWin> made;
    if (kind == FCVWin::kViewport) {
        auto viewport = std::make_unique<PaintLog<FCViewport>>(top, FCString("plain"), 0, 0, kWidth, kHeight);
        viewport->getPicture().fill(0);
        viewport->createShown(pf::SW_SHOWNORMAL);
        made = std::move(viewport);
    } else {
        auto viewport = std::make_unique<PaintLog<FCViewport24>>(top, "deep", 0, 0, kWidth, kHeight);
        viewport->getSurface().fill(0);
        viewport->createShown(pf::SW_SHOWNORMAL);
        made = std::move(viewport);
    }
    pf::UpdateWindow(made->getHwnd());
    return made;
}

std::vector<FCRect>& paintsOf(FCVWin& window) {
    if (auto* plain = dynamic_cast<PaintLog<FCViewport>*>(&window)) return plain->painted;
    return dynamic_cast<PaintLog<FCViewport24>&>(window).painted;
}

std::vector<pf::DWORD> frameOf(pf::HWND top) {
    WindowFrame frame(top);
    std::vector<pf::DWORD> pixels;
    if (!frame.read()) return pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(frame.at(x, y));
    return pixels;
}

class HostStartupTest : public ::testing::Test {
protected:
    HostStartupTest() {
        HostStartup::install();
        pf::installFakeClock(1000);
        for (int i = 0; i < 256; ++i) picture_.setPaletteEntry(i, i, 255 - i, (i * 7) & 0xFF);
        picture_.applyColorTable(true);
        for (int band = 0; band < 8; ++band) {
            const FCRect rect(band * 8, 0, band * 8 + 8, kHeight);
            picture_.fill(1 + band * 30, &rect);
        }
    }

    FCVSurface picture_{kWidth, kHeight, 0};
};

TEST_F(HostStartupTest, AWipeOnAnEngineViewportIsPacedByTheTickTimerAndRepaintsEachStep) {
    // The regions of the left-to-right wipe: a sixteenth more each step,
    // the whole picture at the last.
    std::vector<FCRect> wipe;
    for (int i = 1; i < 16; ++i) wipe.emplace_back(0, 0, kWidth / 16 * i, kHeight);
    wipe.emplace_back(0, 0, kWidth, kHeight);

    for (int kind : {FCVWin::kViewport, FCVWin::kViewport24}) {
        // What a plain draw shows, on a window of its own.
        TestWindow plainTop(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, kWidth, kHeight});
        std::unique_ptr<FCVWin> plain = makeViewport(kind, plainTop.handle());
        const std::vector<pf::DWORD> blank = frameOf(plainTop.handle());
        FCDrawEngine plainEngine;
        plainEngine.setup(plain.get(), &picture_, nullptr, 0, 0, 0, 0, 0, 0);
        plainEngine.draw(64, -2, 0, 0);
        const std::vector<pf::DWORD> expected = frameOf(plainTop.handle());
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kWidth * kHeight));
        ASSERT_NE(expected, blank) << kind;

        // Without a frame timer the steps are not paced; with the installed
        // one, 16 steps of 10 ms pass on the fake clock.
        for (bool installed : {false, true}) {
            SurfaceServices::FrameTimerFactory kept = nullptr;
            if (!installed) kept = SurfaceServices::installFrameTimerFactory(nullptr);
            TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, kWidth, kHeight});
            std::unique_ptr<FCVWin> window = makeViewport(kind, top.handle());
            paintsOf(*window).clear();
            FCDrawEngine engine;
            engine.setup(window.get(), &picture_, nullptr, 0, 0, 0, 0, 0, 0);
            ASSERT_TRUE(engine.isValid()) << kind;
            const pf::DWORD start = pf::timeGetTime();
            engine.draw(11, -2, 0, 0);
            EXPECT_EQ(pf::timeGetTime() - start, installed ? 160u : 0u) << kind;
            if (!installed) SurfaceServices::installFrameTimerFactory(kept);
            EXPECT_EQ(paintsOf(*window), wipe) << kind;
            EXPECT_EQ(frameOf(top.handle()), expected) << kind;
        }
    }
}

TEST_F(HostStartupTest, TheWindowsServeTheirPicturesToTheTransitions) {
    TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, kWidth, kHeight});
    FCViewport plain(top.handle(), FCString("plain"), 0, 0, kWidth, kHeight);
    FCViewport24 deep(top.handle(), "deep", 0, 0, kWidth, kHeight);
    FCPopupViewport popup(top.handle(), FCString("popup"), 0, 0, kWidth, kHeight, false, nullptr);
    ASSERT_EQ(popup.createShown(pf::SW_SHOWNORMAL), 1);
    FCVWin bare(top.handle());

    FCDrawEngine engine;
    engine.setup(&plain, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(engine.getTarget(), &plain.getPicture());
    engine.setup(&deep, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(engine.getTarget24(), &deep.getSurface());
    // A popup hands on its inner viewport.
    ASSERT_NE(popup.getInnerViewport(), nullptr);
    engine.setup(&popup, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(engine.getTarget(), &popup.getInnerViewport()->getPicture());
    // A window without a picture leaves the engine cleared.
    engine.setup(&bare, &picture_, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(engine.isValid());
}

TEST_F(HostStartupTest, AudioAndTheLayerViewportReachTheEngineManagerOfTheRun) {
    TestWindow top(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, {0, 0, 320, 240});
    TestWindow hostWindow(pf::WS_CHILD | pf::WS_VISIBLE, {0, 0, 320, 240}, top.handle());
    FCLayerViewport viewport(hostWindow.handle(), FCString("view.main"), 0, 0, kWidth, kHeight);
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    ASSERT_EQ(host, &HostStartup::viewportHost());

    auto manager = std::make_unique<FCUlvex>(hostWindow.handle());
    EXPECT_EQ(AudioServices::quitEvent(), manager->getQuitEvent().getHandle());
    EXPECT_EQ(host->quitEvent(viewport), manager->getQuitEvent().getHandle());

    // The viewport's input wait arms the manager's input and hears its
    // answer through the input event.
    const pf::HANDLE input = host->armInput(viewport, FCUlvex::kModeDecideCancel, false);
    EXPECT_EQ(input, manager->getInputEvent().getHandle());
    EXPECT_TRUE(manager->isInputArmed());
    EXPECT_EQ(manager->getInputMode(), FCUlvex::kModeDecideCancel);
    ASSERT_NE(manager->getUiThread().postMessage(FCUlvex::kAcceptInput, FCUlvex::kInputRightClick, 0), 0);
    EXPECT_EQ(pf::WaitForSingleObject(input, 5000), pf::WAIT_OBJECT_0);
    EXPECT_EQ(host->cancelInput(viewport), FCUlvex::kInputCancel);
    EXPECT_FALSE(manager->isInputArmed());

    // A quit of the manager is what the audio waits see.
    manager->requestQuit();
    EXPECT_EQ(pf::WaitForSingleObject(AudioServices::quitEvent(), 0), pf::WAIT_OBJECT_0);

    // Without a manager there is nothing to reach.
    manager.reset();
    EXPECT_EQ(AudioServices::quitEvent(), nullptr);
    EXPECT_EQ(host->quitEvent(viewport), nullptr);
    EXPECT_EQ(host->armInput(viewport, 0, false), nullptr);
    EXPECT_EQ(host->cancelInput(viewport), 0);
}

}  // namespace
