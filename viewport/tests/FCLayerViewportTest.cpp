// The layer viewport: its state at creation, the base picture, the sound
// notice, and the destructor that stops its threads first.
#include "viewport/FCLayerViewport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TestWindow.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

using pf::testing::ScopedAllocationFailure;
using pf::testing::TestWindow;

// True when another thread can take the lock (within 10 s: a loaded
// machine may start the thread late).
bool lockIsFree(FCCriticalSection& lock) {
    // The lock is tried from a second thread because a lock that its owner may take again would
    // look free to the thread that still held it. FCLock gives it back when the lambda ends, and
    // the future's destructor waits for that thread, so the reference does not outlive this call.
    auto taken = std::async(std::launch::async, [&] { FCLock hold(lock); });
    return taken.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST(FCLayerViewport, ANewViewportIsEmpty) {
    FCLayerViewport viewport(nullptr, FCString("view.main"), 0, 0, 320, 240);
    EXPECT_EQ(viewport.windowKind(), 14);
    EXPECT_EQ(viewport.style(), pf::WS_CHILD);
    for (int i = 0; i < FCLayerViewport::kLayerCount; ++i) EXPECT_FALSE(viewport.isLayerInUse(i)) << i;
    // Indexes outside the layers in use, here -1 and 224, must answer false or null instead of
    // failing.
    EXPECT_FALSE(viewport.isLayerInUse(-1));
    EXPECT_FALSE(viewport.isLayerInUse(224));
    EXPECT_EQ(viewport.getLayer(224), nullptr);
    EXPECT_EQ(viewport.getPriorityList().getCount(), 0);
    EXPECT_TRUE(viewport.isBaseShown());
    EXPECT_EQ(viewport.getBasePicture(), nullptr);
    EXPECT_EQ(viewport.getCoveringLayer(), -1);
    // A request of -1 means that no sound is awaited; the sound notice test relies on the same
    // value.
    EXPECT_EQ(viewport.input().getPendingRequest(), -1);
    EXPECT_EQ(viewport.getWaitSlice(), 250);
    EXPECT_EQ(viewport.getHoverItem(), -3);
    EXPECT_EQ(viewport.getForcedItem(), -1);
    EXPECT_EQ(viewport.getLongPressTime(), 1000);
    EXPECT_EQ(viewport.getClipScaling(), 1);
    EXPECT_EQ(viewport.getTransitionColourKey(), -2);
    EXPECT_EQ(viewport.getDropPoint().x, -12345);
    EXPECT_EQ(viewport.getJoystickRepeat(), 100);
    EXPECT_EQ(viewport.getJoystickDelay(), 400);
    EXPECT_FALSE(viewport.isJoystickWaitEnabled());
    EXPECT_EQ(viewport.getProxy(), nullptr);
    for (int i = 0; i < FCLayerViewport::kClipperCount; ++i) EXPECT_EQ(viewport.getClipper(i), nullptr);
    for (int i = 0; i < FCLayerViewport::kExtensionCount; ++i) {
        EXPECT_EQ(viewport.getExtensionProc(i), nullptr);
        EXPECT_EQ(viewport.getExtensionArg(i), 0);
    }
    // The dirty set is limited to the back surface.
    EXPECT_EQ(viewport.getDirtySet().getLimit(), FCRect(0, 0, 320, 240));
    // The rectangle reaches past every edge of the surface, so clipping to the limit must leave
    // exactly one rectangle, (0, 0, 320, 240), and report the set as full.
    viewport.invalidateRect(-10, -10, 1000, 1000);
    EXPECT_TRUE(viewport.getDirtySet().isFull());
    EXPECT_EQ(viewport.getDirtyRects(), std::vector<FCRect>{FCRect(0, 0, 320, 240)});
}

TEST(FCLayerViewport, BasePicture) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    // The base picture may be larger than the 64 × 48 viewport: without a given place its offset
    // rectangle covers the whole picture from (0, 0).
    viewport.createLayerBase(640, 480);
    ASSERT_NE(viewport.getBasePicture(), nullptr);
    EXPECT_EQ(viewport.getBasePicture()->getWidth(), 640);
    EXPECT_EQ(viewport.getBaseOffset(), FCRect(0, 0, 640, 480));

    // The arguments are left, top, width and height, while the result holds right and bottom. The
    // width of -5 is replaced by the picture's 640, giving 30 + 640 = 670; the height of 100 is
    // kept, giving 20 + 100 = 120.
    viewport.setBaseOffset(30, 20, -5, 100);
    EXPECT_EQ(viewport.getBaseOffset(), FCRect(30, 20, 670, 120));
    // A new base replaces the old one without a release in between. The height of 0 takes the
    // picture's 50, so the bottom is 5 + 50 = 55, and the width of 20 gives the right edge 30.
    viewport.createLayerBase(100, 50, 10, 5, 20, 0);
    EXPECT_EQ(viewport.getBaseOffset(), FCRect(10, 5, 30, 55));

    viewport.releaseLayerBase();
    EXPECT_EQ(viewport.getBasePicture(), nullptr);
    EXPECT_TRUE(viewport.getBaseOffset().isEmpty());
}

TEST(FCLayerViewport, AFailedBaseLeavesNoneAndTheLockFree) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    // A first base is needed so that the failure below strikes while one picture is replacing
    // another.
    viewport.createLayerBase(32, 32);
    std::string caption;
    {
        // The inner block ends the forced failure before the expectations run, as these may
        // allocate memory themselves.
        ScopedAllocationFailure fail(1);
        try {
            viewport.createLayerBase(640, 480);
        } catch (const NotEnoughMemoryException& e) {
            // The title is copied because the exception ends with its handler. If nothing is
            // thrown, the caption stays empty and the comparison below fails.
            caption = e.getTitle();
        }
    }
    EXPECT_EQ(caption, "FCLayerViewport::createLayerBase()");
    EXPECT_EQ(viewport.getBasePicture(), nullptr) << "the old base picture is gone";
    EXPECT_TRUE(lockIsFree(viewport.getViewportLock()));
}

TEST(FCLayerViewport, TheSoundNoticeMarksTheAwaitedSoundOrQueuesAClick) {
    TestWindow top(pf::WS_POPUP, {0, 0, 200, 150});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    pf::MSG message;
    // Clicks already queued are removed first, so that a click found later can come from onNotify.
    while (pf::PeekMessageA(&message, viewport.getHwnd(), pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN, pf::PM_REMOVE)) {
    }

    // The low 16 bits of the request hold the awaited sound, 5. A notice with that number sets bit
    // 0x10000, turning 0x20005 into 0x30005, and queues no click.
    viewport.input().setPendingRequest(0x20005);
    viewport.onNotify(5);
    EXPECT_EQ(viewport.input().getPendingRequest(), 0x30005);
    EXPECT_FALSE(pf::PeekMessageA(&message, viewport.getHwnd(), pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN,
                                  pf::PM_REMOVE));

    struct Case {
        const char* what;
        std::int32_t request;
        int id;
    };
    // In both cases the request must stay as it was and one click must be queued. The id 0x10007
    // also shows the cut to 16 bits: the click carries 7.
    for (const Case& c : {Case{"another sound", 5, 0x10007}, Case{"nothing awaited", -1, 5}}) {
        viewport.input().setPendingRequest(c.request);
        viewport.onNotify(c.id);
        EXPECT_EQ(viewport.input().getPendingRequest(), c.request) << c.what;
        ASSERT_TRUE(pf::PeekMessageA(&message, viewport.getHwnd(), pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN,
                                     pf::PM_REMOVE))
            << c.what;
        // A real click has key flags in wParam and a position in lParam; the value -1 sets this
        // one apart, and lParam carries the sound's number.
        EXPECT_EQ(message.wParam, static_cast<pf::WPARAM>(-1)) << c.what;
        EXPECT_EQ(message.lParam, static_cast<pf::LPARAM>(c.id & 0xFFFF)) << c.what;
    }
}

// Serves as an address to store and compare; the test below starts no render thread that would
// call it.
std::uint32_t countTicks(FCLayerViewport* viewport, std::uintptr_t argument) {
    (void)viewport;
    (void)argument;
    return 0;
}

TEST(FCLayerViewport, SmallOperations) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
    int x = 1, y = 2;
    EXPECT_TRUE(viewport.getLayerOffset(&x, &y, 300, 300)) << "equal indexes read no layer";
    // Layers 0 and 1 do not exist yet, so the call fails and leaves x and y untouched; a caller
    // must look at the result before using them.
    EXPECT_FALSE(viewport.getLayerOffset(&x, &y, 0, 1));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);

    viewport.setExtensionProc(2, countTicks, 5);
    // Changing the argument keeps the procedure already stored in the slot: 77 replaces 5 and
    // countTicks stays.
    viewport.setExtensionArg(2, 77);
    viewport.setExtensionProc(4, countTicks, 0);
    EXPECT_EQ(viewport.getExtensionProc(2), &countTicks);
    EXPECT_EQ(viewport.getExtensionArg(2), 77);
    EXPECT_EQ(viewport.getExtensionProc(4), nullptr);

    // The dirty limit must follow the new size, or changes beyond the old 64 × 48 would be clipped
    // away.
    viewport.setBackSurfaceSize(100, 80);
    EXPECT_EQ(viewport.getSurface().getWidth(), 100);
    EXPECT_EQ(viewport.getDirtySet().getLimit(), FCRect(0, 0, 100, 80));
}

struct RecordingHost : LayerViewportHost {
    void chooseRenderer(FCLayerViewport&, const int* codes) override {
        // The list of codes ends with -1, which is not recorded; 1, 2, -1 becomes "1 2 ".
        for (; *codes != -1; ++codes) rendererCodes += std::to_string(*codes) + " ";
    }
    void closeJoystick(FCLayerViewport&) override { ++joystickCloses; }
    std::string rendererCodes;
    int joystickCloses = 0;
};

TEST(FCLayerViewport, TheHostChoosesTheRendererAndClosesTheJoystick) {
    RecordingHost host;
    // The host must be in place before the viewport is built, because the constructor already asks
    // it for the renderer. The inner block then destroys the viewport while the host is still
    // installed, so the joystick call is counted.
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&host);
    {
        FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
        EXPECT_EQ(host.rendererCodes, "1 2 ");
    }
    EXPECT_EQ(host.joystickCloses, 1);
    // The earlier host is put back because this one is a local object and ends with the test.
    ViewportServices::installLayerViewportHost(before);
}

struct Presenter {
    // Atomic because the render thread adds to it while the test's thread reads it.
    std::atomic<int> paints{0};
};

// Slot 0 of the render thread: its first work tick presents until the stop
// is asked.
std::uint32_t presentUntilStopped(FCLayerViewport* viewport, std::uintptr_t argument) {
    auto* presenter = reinterpret_cast<Presenter*>(argument);
    while (!viewport->renderLoop().isStopRequested()) {
        // A presentation waits for the window's thread to paint.
        pf::SendMessageA(viewport->getHwnd(), pf::WM_NULL, 0, 0);
        // Counted after SendMessageA has returned, so each count stands for one message that the
        // window's thread has served.
        presenter->paints.fetch_add(1);
    }
    // One more, after the stop request: the destructor must still serve it.
    pf::SendMessageA(viewport->getHwnd(), pf::WM_NULL, 0, 0);
    return 0;
}

TEST(FCLayerViewport, TheDestructorServesTheRenderThreadUntilItEnds) {
    TestWindow top(pf::WS_POPUP, {0, 0, 200, 150});
    // Created with new so that the test decides when the destructor runs: while presenter, which
    // the render thread uses, still exists.
    auto* viewport = new FCLayerViewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport->createShown(pf::SW_SHOWNORMAL), 1);
    Presenter presenter;
    // The slot is filled before the thread starts, so its first tick already finds the procedure.
    viewport->setExtensionProc(0, presentUntilStopped, reinterpret_cast<std::uintptr_t>(&presenter));
    viewport->start(50);
    ASSERT_TRUE(viewport->isRenderThreadRunning());
    // Serve the thread a little so that it is inside its loop.
    pf::MSG message;
    while (presenter.paints.load() < 3) pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_NOREMOVE);
    // This thread owns the window, so the destructor has to go on serving sent messages while it
    // waits for the render thread. A plain wait would never end: the render thread would be stuck
    // in its last SendMessageA. That delete returns at all is the main result of this test.
    delete viewport;
    EXPECT_GE(presenter.paints.load(), 3);
}

}  // namespace
