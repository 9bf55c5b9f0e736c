// The scenario-side handles of plain viewports and popup viewports: binding
// by name, creation and release, the surface operations, palette fades and
// shakes, judged from the pictures and from what the windows' frames show.
// Timed operations run on the fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "host/FCClickMap.h"
#include "host/FCViewport.h"
#include "host/FCWinCreateRecord.h"
#include "host/scobjViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCVSurface.h"

namespace {

using platform::testing::messageBoxScript;

// The frame's 0x00RRGGBB for a colour-table entry.
pf::DWORD shown(const pf::RGBQUAD& entry) {
    // Red goes to bits 16 to 23, green to 8 to 15 and blue to the low byte, so (200, 100, 50)
    // becomes 0xC86432.
    return (pf::DWORD{entry.rgbRed} << 16) | (pf::DWORD{entry.rgbGreen} << 8) | entry.rgbBlue;
}

pf::DWORD viewportShownIndex(const FCVSurface& picture, int index) { return shown(picture.getColorTable()[index]); }

// What the top-level frame shows of a window, read once: the colour at its
// client points.
class ShownFrame {
public:
    // The frame is taken from the root ancestor because that is where child windows and their
    // siblings end up together; the window itself is kept for converting client points.
    explicit ShownFrame(pf::HWND window) : window_(window), frame_(pf::GetAncestor(window, pf::GA_ROOT)) {
        // The outer rectangle is in screen coordinates and gives at() its origin, so it has to
        // belong to the same moment as the frame read below it.
        pf::GetWindowRect(pf::GetAncestor(window, pf::GA_ROOT), &outer_);
        frame_.read();
    }
    // Goes from client point to screen point to frame point: with the outer corner at (100, 50), a
    // client point that lies at screen (115, 85) is read at (15, 35). The pixels are those of
    // construction, but the window's position is looked up at each call, so a window that has
    // moved since is read at its new place.
    pf::DWORD at(int x, int y) const {
        pf::POINT point{x, y};
        pf::ClientToScreen(window_, &point);
        return frame_.at(point.x - outer_.left, point.y - outer_.top);
    }

private:
    pf::HWND window_;
    pf::testing::WindowFrame frame_;
    pf::RECT outer_{};
};

// Reads a whole new frame for one point. Where several points must come from the same moment, hold
// one ShownFrame instead.
pf::DWORD viewportShownAt(pf::HWND window, int x, int y) { return ShownFrame(window).at(x, y); }

// The colour the frame shows once the window's presentation has reached it
// (20 s at most; a loaded machine paints late), or the last one read.
pf::DWORD viewportShownOnce(pf::HWND window, int x, int y, pf::DWORD expected) {
    // The first read needs no wait, so a colour that is already there costs no delay. The loop
    // sleeps without serving messages, so the painting it waits for has to come from another
    // thread.
    pf::DWORD colour = viewportShownAt(window, x, y);
    for (int tries = 0; tries < 400 && colour != expected; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        colour = viewportShownAt(window, x, y);
    }
    // Returning the last colour rather than a flag lets the caller's EXPECT_EQ report what was
    // really on the screen.
    return colour;
}

// Watches one window's messages of one kind from its own thread: the
// observer runs after the window has handled the message.
class MessageWatch {
public:
    // Message and observer are stored before the procedure is installed, as it reads both. The
    // original procedure is known only after the swap has returned; the windows watched in these
    // tests come from ownViewport, so their messages are dispatched on the constructing thread and
    // cannot arrive in between.
    MessageWatch(pf::HWND window, pf::UINT message, std::function<void(pf::WPARAM, pf::LPARAM)> observer)
        : window_(window) {
        active() = this;
        message_ = message;
        observer_ = std::move(observer);
        original_ = reinterpret_cast<pf::WNDPROC>(
            pf::SetWindowLongPtrA(window, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&procedure)));
    }
    // Puts the old procedure back before the shared pointer is cleared, since procedure() uses
    // that pointer without a check. A window destroyed earlier has nothing to restore.
    ~MessageWatch() {
        if (pf::IsWindow(window_))
            pf::SetWindowLongPtrA(window_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(original_));
        active() = nullptr;
    }
    // The static slot holds this object's address and the destructor restores a procedure, so a
    // copy would restore twice and leave the slot pointing at the wrong object.
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

private:
    // A window procedure is a plain function with no room for an object pointer, so this one slot
    // leads it to the watch. It holds a single watch: a second one alive at the same time would
    // replace the first.
    static MessageWatch*& active() {
        static MessageWatch* watch = nullptr;
        return watch;
    }
    // Calls the original procedure first, so that on WM_PAINT the observer finds the new pixels
    // and on WM_MOVE the new place. Every message is passed on with its result unchanged; only the
    // chosen kind reaches the observer.
    static pf::LRESULT procedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        MessageWatch* watch = active();
        const pf::LRESULT result = pf::CallWindowProcA(watch->original_, window, message, wParam, lParam);
        if (message == watch->message_) watch->observer_(wParam, lParam);
        return result;
    }

    pf::HWND window_;
    pf::UINT message_ = 0;
    std::function<void(pf::WPARAM, pf::LPARAM)> observer_;
    pf::WNDPROC original_ = nullptr;
};

// Serves the test thread's messages for a while.
void pumpMessagesFor(int ms) {
    // Measured in real time on steady_clock. The result of serveUntil is of no interest here, as
    // the passing of time is the whole condition.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    host::test::serveUntil([&] { return std::chrono::steady_clock::now() > until; });
}

// Offers two kinds of window: makeViewport and makePopup create on the scenario's side through
// onScenario, while ownViewport creates on the test's thread. Handles find their windows through
// the current scenario, which the constructor sets.
class ScenarioWindows : public host::test::ScenarioFixture {
protected:
    // Handles bind through this global, so it has to be set before a test makes its first one.
    ScenarioWindows() { setCurrentScenario(scenario_.get()); }
    ~ScenarioWindows() override {
        // A window has to be destroyed by the thread that made it, hence here on the test's thread
        // and not through onScenario. The manager is a base-class member and still exists while
        // this body runs.
        for (const char* name : own_) manager_->destroyWindow(FCString(name), false);
        // Cleared before the base class lets go of the scenario, so that the global does not keep
        // a pointer to a dead object.
        setCurrentScenario(nullptr);
    }

    // A viewport that the test's thread makes and owns (listed by the
    // engine manager all the same), so that the test can watch its
    // messages; operations on it run on the test's thread.
    FCViewport* ownViewport(const char* name, int x, int y, int width, int height) {
        FCWinCreateRecord record;
        record.name = name;
        record.rect.setXYWH(x, y, width, height);
        own_.push_back(name);
        // The record's kind is left at its default, and the cast relies on that default giving a
        // plain viewport.
        return static_cast<FCViewport*>(manager_->winCreate(record));
    }

    // Flags 0: visible.
    void makeViewport(const char* name, int x, int y, int width, int height) {
        onScenario([&] { scenario_->createViewportEx(name, nullptr, x, y, width, height, 0, nullptr); });
    }
    // Flags 2: a popup with caption (kind 6).
    void makePopup(const char* name, int x, int y, int width, int height) {
        onScenario([&] { scenario_->createPopupEx(name, nullptr, x, y, width, height, 2, nullptr); });
    }
    // The cast is unchecked: pass the name of a plain viewport or of a popup's client, not of the
    // popup itself, which is another kind of window. An unknown name gives null.
    FCViewport* viewport(const char* name) { return static_cast<FCViewport*>(scenario_->findWindow(name)); }

    // Holds bare pointers that are read again in the destructor, so the names must be string
    // literals or live at least as long.
    std::vector<const char*> own_;
};

// A colour table whose entry i is (i, 2i, 3i) in 8 bits (red, green, blue).
void rampPalette(FCVSurface& picture) {
    // Red equals the index, so no two entries share a colour and a shown colour identifies its
    // index. Green and blue wrap at 256: entry 100 is (100, 200, 44), because 300 & 0xFF is 44.
    for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, (2 * i) & 0xFF, (3 * i) & 0xFF);
    picture.applyColorTable(true);
}

// ---- Binding and life ----

TEST_F(ScenarioWindows, HandlesBindByNameAndAPopupsNameBindsItsClient) {
    makeViewport("vp", 10, 10, 64, 48);
    makePopup("pv", 300, 200, 80, 60);

    scobjViewport plain("vp");
    ASSERT_TRUE(plain.isValid());
    EXPECT_STREQ(plain.getViewport()->getName().getText(), "vp");
    EXPECT_EQ(plain.width(), 64);
    EXPECT_EQ(plain.height(), 48);
    EXPECT_EQ(plain.position().x, 10);
    EXPECT_EQ(plain.position().y, 10);

    // The same name gives different windows by handle type: scobjViewport goes through to the
    // popup's client, scobjWindow takes the popup itself. Both have to arrive at the same
    // FCViewport.
    scobjViewport throughPopup("pv");
    ASSERT_TRUE(throughPopup.isValid());
    EXPECT_STREQ(throughPopup.getViewport()->getName().getText(), "pvClient");
    scobjWindow popup("pv");
    ASSERT_TRUE(popup.isValid());
    ASSERT_NE(popup.client(), nullptr);
    EXPECT_EQ(popup.client()->getViewport(), throughPopup.getViewport());
    EXPECT_EQ(popup.width(), 80);
    EXPECT_EQ(popup.height(), 60);

    // A handle bound through the popup's name draws into its client.
    FCVSurface& client = *throughPopup.getSurface();
    // Entry 7 as (200, 100, 50) is the 0xC86432 looked for in the frame below.
    client.setPaletteEntry(7, 200, 100, 50);
    client.applyColorTable(true);
    onScenario([&] { throughPopup.fill(7, nullptr); });
    // (79, 59) is the last pixel of the 80 × 60 client, so the fill has covered the whole surface.
    EXPECT_EQ(client.getPixel(79, 59), 7);
    EXPECT_EQ(viewportShownOnce(throughPopup.getViewport()->getHwnd(), 5, 5, 0xC86432u), 0xC86432u);
    // The block covers 0 to 3 on both axes: (3, 3) takes the new index and (4, 4) keeps the
    // earlier fill.
    onScenario([&] { popup.fillArea(9, 0, 0, 4, 4); });
    EXPECT_EQ(client.getPixel(3, 3), 9);
    EXPECT_EQ(client.getPixel(4, 4), 7);

    // Names of other kinds bind nothing.
    EXPECT_FALSE(scobjWindow("vp").isValid());
    EXPECT_EQ(scobjWindow("vp").client(), nullptr);
    EXPECT_FALSE(scobjViewport("nothing").isValid());
    setCurrentScenario(nullptr);
    EXPECT_FALSE(scobjViewport("vp").isValid()) << "no scenario object, nothing bound";
    // This handle was bound while the scenario was set. It turns invalid too, so validity depends
    // on the current scenario at the time of asking and not just at binding.
    EXPECT_FALSE(plain.isValid());
}

// The popup's handle cannot have its client handle: the handle is left
// unbound and the memory box names where it happened. The allocations of
// the binding are failed one by one until the client's own is met.
TEST_F(ScenarioWindows, APopupsHandleWithoutMemoryForItsClientShowsTheMemoryBox) {
    makePopup("pv", 300, 200, 80, 60);
    // Copied out of the handler so that the box can be shown later, when no allocation is being
    // failed any more.
    std::optional<NotEnoughMemoryException> refused;
    // Each round fails the n-th allocation. A refusal with another title belongs to another
    // allocation and is passed over; once n exceeds what the binding allocates, the handle simply
    // binds. The limit of 64 keeps the loop finite if the title never comes.
    for (pf::DWORD n = 1; n <= 64 && !refused; ++n) {
        try {
            // Lives only inside the try block. Unwinding ends it before the handler runs, so the
            // std::string built there can allocate.
            pf::testing::ScopedAllocationFailure fail(n);
            scobjWindow popup("pv");
        } catch (const NotEnoughMemoryException& e) {
            if (std::string(e.getTitle()) == "scobjWindow - createEngine") refused = e;
        }
    }
    ASSERT_TRUE(refused.has_value()) << "no allocation was the client's";
    // The answer has to be scripted before show() opens the box.
    messageBoxScript().expect(pf::IDOK, "scobjWindow - createEngine", "メモリが足りません！");
    refused->show();
    // One box in total: the refused bindings in the loop threw without showing anything
    // themselves.
    EXPECT_EQ(messageBoxScript().shown().size(), 1u);

    // The popup stays, and a handle with memory binds it with its client.
    scobjWindow popup("pv");
    ASSERT_TRUE(popup.isValid());
    ASSERT_NE(popup.client(), nullptr);
    EXPECT_STREQ(popup.client()->getViewport()->getName().getText(), "pvClient");
}

TEST_F(ScenarioWindows, CreatedWindowsStayUnlessReleasedOrKeptAtZero) {
    onScenario([&] {
        // These handles end with the lambda, and keep is 1 by default, so the lookups after it
        // check windows that no handle holds any more.
        scobjViewport made("made", nullptr, 5, 5, 30, 20, 0, nullptr);
        EXPECT_TRUE(made.isValid());
        EXPECT_EQ(made.getKeep(), 1);
        scobjWindow popup("pop", nullptr, 300, 200, 50, 40, 2, nullptr);
        EXPECT_TRUE(popup.isValid());
        // Inside a lambda an ASSERT leaves the lambda alone, not the test, so the checks further
        // down still run.
        ASSERT_NE(popup.client(), nullptr);
        EXPECT_TRUE(popup.client()->isValid());
        scobjWindow::openWindow("opened", 320, 220, 30, 30, 2, nullptr);
    });
    ASSERT_NE(scenario_->findWindow("made"), nullptr);
    EXPECT_EQ(scenario_->findWindow("made")->windowKind(), FCVWin::kViewport);
    ASSERT_NE(scenario_->findWindow("pop"), nullptr);
    EXPECT_EQ(scenario_->findWindow("pop")->windowKind(), FCVWin::kPopupViewport);
    EXPECT_NE(scenario_->findWindow("opened"), nullptr) << "the window outlives the handle that opened it";

    onScenario([&] {
        // Binds the window left from the first block by its name; release() then destroys it at
        // once, while the handle is still in scope.
        scobjViewport made("made");
        made.release();
        EXPECT_FALSE(made.isValid());
        scobjWindow popup("pop");
        popup.release();
        EXPECT_FALSE(popup.isValid());
        // The client handle goes together with the popup, and so does the client window, as the
        // lookup of popClient shows.
        EXPECT_EQ(popup.client(), nullptr);
        scobjWindow opened("opened");
        // Nothing is destroyed on this line. The window goes when the handle leaves scope at the
        // end of the lambda, before the lookups that follow.
        opened.setKeep(0);
    });
    EXPECT_EQ(scenario_->findWindow("made"), nullptr);
    EXPECT_EQ(scenario_->findWindow("pop"), nullptr);
    EXPECT_EQ(scenario_->findWindow("popClient"), nullptr);
    EXPECT_EQ(scenario_->findWindow("opened"), nullptr) << "keep 0 destroys the window with the handle";
}

TEST_F(ScenarioWindows, EveryOperationOfAnUnboundHandleDoesNothing) {
    pf::testing::TempDrive drive('U');
    makeViewport("vp", 0, 0, 32, 16);
    FCVSurface& picture = viewport("vp")->getPicture();
    picture.fill(4);
    // Copied after the fill, so every pixel is 4. Any drawing that got through to the viewport
    // would show as a difference at the end.
    const FCVSurface before(picture);
    // Filled with 1 while the viewport holds 4, so a blitTo or copyTo that worked would be seen in
    // its first pixel.
    FCVSurface other(8, 8, 1);
    other.saveBmp("U:\\pic.bmp");
    scobjPalette palette;
    palette.setGreyRamp();
    FCClickMap map;

    // Bound while the scenario is still set, so this handle has a living window behind it and
    // loses it when the scenario is cleared; the next one never had a window. The loop puts both
    // through the same calls.
    scobjViewport lost("vp");
    scobjViewport none("none");
    scobjWindow noWindow("none");
    onScenario([&] {
        // Without a scenario nothing can be found by name, not even the existing "vp" that linkTo
        // asks for. It is set again inside this same lambda, because later lookups and handles
        // depend on it.
        setCurrentScenario(nullptr);
        for (scobjViewport* handle : {&none, &lost}) {
            handle->linkTo("vp");
            handle->copyPaletteFrom("U:\\pic.bmp");
            EXPECT_EQ(handle->width(), 0);
            EXPECT_EQ(handle->height(), 0);
            handle->show();
            handle->redrawAll();
            handle->redrawArea(0, 0, 4, 4);
            handle->updateMagnify(0, 0, 4, 4);
            pf::POINT point{1, 1};
            EXPECT_FALSE(handle->clientToScreen(point));
            handle->setCursorPos(1, 1);
            EXPECT_EQ(handle->position().x, 0);
            handle->beginTextInput(0, 0, 0, 8, 12, 400, -1, -1, 0, nullptr);
            EXPECT_STREQ(handle->endTextInput().getText(), "");
            handle->bringToFront(true);
            handle->addClickMap(&map, 0);
            handle->fill(9, nullptr);
            handle->fillArea(9, 0, 0, 4, 4);
            handle->drawPicture("U:\\pic.bmp", true);
            // Operations with a result give 0, false or an empty string when nothing is bound, so
            // callers get a defined value.
            EXPECT_EQ(handle->drawFile("U:\\pic.bmp", 0xFFFFC, 0xFFFF7, 0, 0, 0, 0, 0, -2), 0);
            EXPECT_EQ(handle->compose(0, "U:\\pic.bmp", -2, 0, 0, static_cast<const char*>(nullptr)), 0);
            handle->blit(&other, 0, 0, 0, 0, 8, 8, -2, true);
            handle->blitTo(&other, 0, 0, 0, 0, 8, 8, -2);
            handle->copyTo(&other, 0, 0, 0, 0);
            handle->flip(1, 0, 0, 0, 0);
            handle->tint(255, 0, 0, 0, 0);
            handle->drawTransition(0, &other, nullptr, nullptr, 0, 0, 0, 0, 0, 0, -2, 0, 0);
            handle->setPalette(palette, 0, 256, true);
            handle->setPalette("U:\\pic.bmp", 0, 256, true);
            EXPECT_EQ(handle->paletteFade(palette, 4, 10), 0);
            EXPECT_EQ(handle->fadeToBrightness(50, 0, 0, 4, 10), 0);
            EXPECT_EQ(handle->regionFade("region", 0, 0, 4, 4, 50, 0, 0, 4, 10), 0);
            EXPECT_EQ(handle->fadeBack(4, 10), 0);
            handle->shakeContents(10, 2, nullptr, 0);
            handle->shakeWindow(10, 2, nullptr, false);
            // For the handle that was bound to "vp" this is the telling call: the window must
            // still be there afterwards.
            handle->release();
        }
        // The second round covers the other way of being unbound: a scenario exists but the handle
        // has no window. A linkTo in the loop that had taken hold would now let the fill reach
        // "vp".
        setCurrentScenario(scenario_.get());
        none.fill(9, nullptr);
        none.regionFade("region", 0, 0, 4, 4, 50, 0, 0, 4, 10);
        none.release();
        noWindow.fill(9, nullptr);
        noWindow.drawPicture("U:\\pic.bmp", true);
        EXPECT_EQ(noWindow.drawFile("U:\\pic.bmp", 0, 0, 0, 0, 0, 0, 0, -2), 0);
        EXPECT_EQ(noWindow.compose(0, "U:\\pic.bmp", -2, 0, 0, static_cast<const char*>(nullptr)), 0);
        noWindow.shakeWindow(10, 2, nullptr, true);
        EXPECT_EQ(noWindow.paletteFade(palette, 4, 10), 0);
        EXPECT_EQ(noWindow.regionFade("region", 0, 0, 4, 4, 50, 0, 0, 4, 10), 0);
        EXPECT_EQ(noWindow.width(), 0);
        noWindow.release();
    });
    // No trace may remain outside the viewport either: the map was not attached and no fade window
    // was opened.
    EXPECT_EQ(map.getWindow(), nullptr);
    EXPECT_EQ(scenario_->findWindow("region"), nullptr);
    ASSERT_NE(scenario_->findWindow("vp"), nullptr) << "an unbound release destroys nothing";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(picture.getPixel(x, y), before.getPixel(x, y)) << x << "," << y;
    // Tints, palette changes and fades would alter the table but not the pixels, so the table is
    // checked separately.
    EXPECT_EQ(picture.getPaletteColor(4), before.getPaletteColor(4));
    EXPECT_EQ(other.getPixel(0, 0), 1);
}

// ---- Surface operations ----

TEST(ScenarioWindowPlacement, DrawFileCodesPlaceByThePicturesSize) {
    // The values before and after resolving. Centring gives (640 - 100) / 2 = 270 and (480 - 50) /
    // 2 = 215; the far edges give 640 - 100 = 540 and 480 - 50 = 430. A code counts only on its
    // own axis: 0xFFFF7 is the bottom as y but an ordinary number as x. Plain coordinates,
    // negative ones included, pass through.
    struct Case {
        int x, y;
        int wantX, wantY;
    };
    // A 100 × 50 picture in a 640 × 480 client area.
    const Case cases[] = {
        {0xFFFFC, 0xFFFFC, 270, 215},   {0xFFFF9, 0xFFFF7, 540, 430}, {0xFFFFA, 0xFFFF8, 0, 0},
        {0xFFFFB, 0xFFFFE, 0xFFFFB, 0xFFFFE}, {0xFFFF7, 0xFFFF9, 0xFFFF7, 0xFFFF9}, {12, -3, 12, -3},
    };
    for (const Case& c : cases) {
        // Copies, because resolvePlacement writes its results into its arguments, and the failure
        // message still needs the original code.
        int x = c.x;
        int y = c.y;
        scobjViewport::resolvePlacement(x, y, 100, 50, 640, 480);
        EXPECT_EQ(x, c.wantX) << std::hex << c.x;
        EXPECT_EQ(y, c.wantY) << std::hex << c.y;
    }
}

TEST_F(ScenarioWindows, DrawFileCentresAndBottomAlignsThePictureAndComposeLaysFilesTogether) {
    pf::testing::TempDrive drive('D');
    // With a 100 × 20 picture, centring gives x = (640 - 100) / 2 = 270 and the bottom gives y =
    // 120 - 20 = 100. The picture covers columns 270 to 369 and rows 100 to 119, and the checks
    // below sit on both sides of those edges.
    makeViewport("vp", 0, 0, 640, 120);
    makePopup("pv", 300, 200, 40, 30);
    scobjViewport view("vp");
    FCVSurface& picture = *view.getSurface();
    FCVSurface file(100, 20, 7);
    file.setPaletteEntry(7, 90, 60, 30);
    file.saveBmp("D:\\block.bmp");

    onScenario([&] { view.drawFile("D:\\block.bmp", 0xFFFFC, 0xFFFF7, 0, 0, 0, 0, 0, FCVSurface::kNoKey); });
    EXPECT_EQ(picture.getPixel(270, 100), 7);
    EXPECT_EQ(picture.getPixel(369, 119), 7);
    EXPECT_NE(picture.getPixel(269, 100), 7);
    EXPECT_NE(picture.getPixel(370, 119), 7);
    EXPECT_NE(picture.getPixel(270, 99), 7);
    const ShownFrame frame(view.getViewport()->getHwnd());
    // The test sets no colours on the viewport, so (90, 60, 30), or 0x5A3C1E, has come along with
    // the file.
    EXPECT_EQ(frame.at(270, 100), 0x5A3C1Eu);
    EXPECT_EQ(frame.at(369, 119), 0x5A3C1Eu);
    EXPECT_NE(frame.at(269, 100), 0x5A3C1Eu);

    // Two files laid into one picture, the second with index 0 as its key,
    // drawn into a popup's client.
    FCVSurface spot(4, 4, 0);
    *spot.pixelAddress(1, 1) = 9;
    spot.saveBmp("D:\\spot.bmp");
    scobjWindow popup("pv");
    onScenario([&] {
        // Each file is given as name, key, x and y, and a null name ends the list. The cast makes
        // the terminator a char pointer like the names before it.
        popup.compose(0, "D:\\block.bmp", FCVSurface::kNoKey, 0, 0, "D:\\spot.bmp", 0, 2, 2,
                      static_cast<const char*>(nullptr));
    });
    const FCVSurface& client = *popup.client()->getSurface();
    EXPECT_EQ(client.getPixel(3, 3), 9);
    EXPECT_EQ(client.getPixel(2, 2), 7) << "the key leaves the first file";
    // The 100-pixel-wide file is cut at the client's 40 columns; row 19 is its last, so row 20
    // stays 0.
    EXPECT_EQ(client.getPixel(39, 19), 7);
    EXPECT_EQ(client.getPixel(39, 20), 0);
}

TEST_F(ScenarioWindows, BlitRedrawsOnlyTheBlockAsClipped) {
    makeViewport("vp", 10, 10, 64, 48);
    scobjViewport view("vp");
    FCVSurface& picture = *view.getSurface();
    rampPalette(picture);
    onScenario([&] { view.fill(1, nullptr); });
    const pf::HWND hwnd = view.getViewport()->getHwnd();
    // Taken as a value now, the colour of index 1 stands for "not redrawn" through the rest of the
    // test.
    const pf::DWORD old = viewportShownIndex(picture, 1);
    // If the window did not show the first fill yet, every later "still old" check would mean
    // nothing.
    ASSERT_EQ(viewportShownAt(hwnd, 30, 30), old);

    // The picture changes behind the window's back; only the redrawn block
    // shows it.
    picture.fill(2);
    FCVSurface source(20, 10, 3);
    // Starting at x = -5, five of the twenty columns are cut off: columns 0 to 14 and rows 3 to 12
    // are drawn. The checks take the block's corners and the points just beyond its right, upper
    // and lower edges.
    onScenario([&] { view.blit(&source, -5, 3, 0, 0, 20, 10, FCVSurface::kNoKey, true); });
    EXPECT_EQ(picture.getPixel(0, 3), 3);
    EXPECT_EQ(picture.getPixel(14, 12), 3);
    EXPECT_EQ(picture.getPixel(15, 3), 2);
    EXPECT_EQ(viewportShownAt(hwnd, 0, 3), viewportShownIndex(picture, 3));
    EXPECT_EQ(viewportShownAt(hwnd, 14, 12), viewportShownIndex(picture, 3));
    EXPECT_EQ(viewportShownAt(hwnd, 15, 3), old) << "redrawn right of the clipped block";
    EXPECT_EQ(viewportShownAt(hwnd, 0, 2), old);
    EXPECT_EQ(viewportShownAt(hwnd, 0, 13), old);
    EXPECT_EQ(viewportShownAt(hwnd, 30, 30), old);

    // Cut at the source's right edge: (30, 30) takes 5 columns.
    onScenario([&] { view.blit(&source, 30, 30, 15, 0, 20, 10, FCVSurface::kNoKey, true); });
    // The source is 20 wide and read from column 15, which leaves columns 30 to 34 in the window;
    // (36, 31) lies past them.
    EXPECT_EQ(viewportShownAt(hwnd, 34, 30), viewportShownIndex(picture, 3));
    EXPECT_EQ(viewportShownAt(hwnd, 36, 31), old);
    // Outside the client area nothing is redrawn; without redraw neither.
    onScenario([&] {
        // x = 70 is beyond the 64 columns, so the whole block is clipped away.
        view.blit(&source, 70, 0, 0, 0, 20, 10, FCVSurface::kNoKey, true);
        view.blit(&source, 40, 0, 0, 0, 20, 10, FCVSurface::kNoKey, false);
    });
    // The blit without redraw did change the picture; just the window has not been told.
    EXPECT_EQ(picture.getPixel(45, 5), 3);
    EXPECT_EQ(viewportShownAt(hwnd, 45, 5), old);
    EXPECT_EQ(viewportShownAt(hwnd, 2, 40), old);
}

TEST_F(ScenarioWindows, PicturesFillsFlipsTintsAndCopies) {
    pf::testing::TempDrive drive('S');
    makeViewport("vp", 0, 0, 16, 8);
    makePopup("pv", 300, 200, 16, 8);
    scobjViewport view("vp");
    scobjWindow popup("pv");
    FCVSurface& picture = *view.getSurface();

    // A 2 × 2 tile with its own colour table, tiled over the picture.
    FCVSurface tile(2, 2, 0);
    *tile.pixelAddress(1, 0) = 5;
    *tile.pixelAddress(0, 1) = 6;
    tile.setPaletteEntry(5, 10, 20, 30);
    tile.saveBmp("S:\\tile.bmp");
    onScenario([&] { view.drawPicture("S:\\tile.bmp", true); });
    // Tiling repeats every two pixels: (3, 0) takes tile pixel (1, 0), which is 5, and (2, 1)
    // takes tile pixel (0, 1), which is 6.
    EXPECT_EQ(picture.getPixel(3, 0), 5);
    EXPECT_EQ(picture.getPixel(2, 1), 6);
    EXPECT_EQ(picture.getPaletteColor(5), pf::RGB(10, 20, 30));
    EXPECT_EQ(viewportShownAt(view.getViewport()->getHwnd(), 3, 0), 0x0A141Eu);

    // Mirrored left to right in the block (0, 0, 4, 1).
    onScenario([&] { view.flip(FCVSurface::kFlipLeftRight, 0, 0, 4, 1); });
    // The row's first four pixels were 0 5 0 5 and are now 5 0 5 0; row 1 lies outside the one-row
    // block.
    EXPECT_EQ(picture.getPixel(0, 0), 5);
    EXPECT_EQ(picture.getPixel(3, 0), 0);
    EXPECT_EQ(picture.getPixel(2, 1), 6) << "outside the block";

    // Copies out: the other surface takes the colour table with copyTo.
    FCVSurface target(4, 4, 9);
    // Reads from column 2 of the picture: the target's (0, 0) comes from (2, 0), its (1, 0) from
    // (3, 0) and its (0, 1) from (2, 1).
    onScenario([&] { view.copyTo(&target, 2, 0, 0, 0); });
    EXPECT_EQ(target.getPixel(0, 0), 5);
    EXPECT_EQ(target.getPixel(1, 0), 0);
    EXPECT_EQ(target.getPixel(0, 1), 6);
    EXPECT_EQ(target.getPaletteColor(5), pf::RGB(10, 20, 30));
    FCVSurface keyed(4, 4, 9);
    // Here (1, 1) is the place in the target and (0, 0) the start in the picture. The 0 at (1, 0)
    // is the key, so the target keeps its 9 there.
    onScenario([&] { view.blitTo(&keyed, 1, 1, 0, 0, 2, 2, 0); });
    EXPECT_EQ(keyed.getPixel(1, 1), 5);
    EXPECT_EQ(keyed.getPixel(2, 1), 9) << "index 0 is the key";
    // Compared with a fresh surface to show that blitTo, unlike copyTo, leaves the target's colour
    // table alone.
    EXPECT_EQ(keyed.getPaletteColor(5), FCVSurface(4, 4, 9).getPaletteColor(5));

    // Blits from another handle: the popup's client receives the picture.
    onScenario([&] { popup.blit(view, 0, 0, 0, 0, 16, 8, FCVSurface::kNoKey, true); });
    EXPECT_EQ(popup.client()->getSurface()->getPixel(0, 0), 5);

    // Tints and palettes.
    onScenario([&] {
        // One entry from index 5 on. The grey of (10, 20, 30) is 18, a weighted value, not the
        // plain average of 20.
        view.tint(255, 255, 255, 5, 1);
        popup.setPalette("S:\\tile.bmp", 5, 1, true);
    });
    EXPECT_EQ(picture.getPaletteColor(5), pf::RGB(18, 18, 18)) << "white gives the entry's grey";
    EXPECT_EQ(popup.client()->getSurface()->getPaletteColor(5), pf::RGB(10, 20, 30));
    scobjPalette palette;
    palette.setGreyRamp();
    onScenario([&] {
        // Writes entries 5 and 6 from the ramp. The next call replaces entry 6 with the popup's,
        // so the order decides what the check on entry 6 finds.
        view.setPalette(palette, 5, 2, true);
        view.setPalette(popup, 6, 1, false);
    });
    EXPECT_EQ(picture.getPaletteColor(5), pf::RGB(5, 5, 5));
    EXPECT_EQ(picture.getPaletteColor(6), popup.client()->getSurface()->getPaletteColor(6));
    EXPECT_EQ(viewportShownAt(view.getViewport()->getHwnd(), 0, 0), 0x050505u);
    // The argument is a window's name here, where the unbound handles above were given a file
    // path.
    onScenario([&] { popup.copyPaletteFrom("vp"); });
    EXPECT_EQ(popup.client()->getSurface()->getPaletteColor(5), pf::RGB(5, 5, 5));

    // A plain transition from a file, then from another handle.
    onScenario([&] { view.drawTransition(0, "S:\\tile.bmp", nullptr, nullptr, 4, 4, 0, 0, 2, 2, -2, 0, 0); });
    // The 2 × 2 tile was put at (4, 4), so its pixels (1, 0) and (0, 1) are found at (5, 4) and
    // (4, 5).
    EXPECT_EQ(picture.getPixel(5, 4), 5);
    EXPECT_EQ(picture.getPixel(4, 5), 6);
    popup.client()->getSurface()->fill(11);
    onScenario([&] {
        // One pixel only: (0, 0) takes the popup's 11 and its neighbour keeps the 0 left by the
        // flip.
        view.drawTransition(0, popup.client(), nullptr, nullptr, 0, 0, 0, 0, 1, 1, -2, 0, 0);
    });
    EXPECT_EQ(picture.getPixel(0, 0), 11);
    EXPECT_EQ(picture.getPixel(1, 0), 0);
}

// ---- Input ----

TEST_F(ScenarioWindows, TextInputTakesTheFocusAndClickMapsSitAtTheirPosition) {
    makeViewport("vp", 10, 10, 120, 40);
    scobjViewport view("vp");
    const pf::HWND hwnd = view.getViewport()->getHwnd();

    onScenario([&] { view.beginTextInput(2, 2, 0xFFFFFF, 16, 12, 400, -1, -1, 0, nullptr); });
    ASSERT_TRUE(host::test::serveUntil([&] { return pf::GetFocus() == hwnd; })) << "1136 gave it the focus";
    pf::routeChar('o');
    pf::routeChar('k');
    // The characters are handled later by the window, so the text has to be complete before input
    // ends; otherwise endTextInput could return part of it.
    ASSERT_TRUE(host::test::serveUntil([&] { return view.getViewport()->getText().getLength() == 2; }));
    FCString typed;
    onScenario([&] { typed = view.endTextInput(); });
    EXPECT_STREQ(typed.getText(), "ok");
    EXPECT_FALSE(view.getViewport()->isTextInputActive());

    // Brought to the front with the focus: the focus window moves on.
    makeViewport("other", 10, 60, 20, 20);
    makePopup("pv", 300, 200, 20, 20);
    scobjViewport other("other");
    scobjWindow popup("pv");
    onScenario([&] { other.bringToFront(true); });
    EXPECT_TRUE(host::test::serveUntil([&] { return pf::GetFocus() == other.getViewport()->getHwnd(); }));
    // For a popup the focus goes to its client viewport, not to the popup window.
    onScenario([&] { popup.bringToFront(true); });
    EXPECT_TRUE(
        host::test::serveUntil([&] { return pf::GetFocus() == popup.client()->getViewport()->getHwnd(); }));

    // The engine manager forgets a focus window that is destroyed: the top
    // window taking the focus afterwards touches nothing that is gone.
    onScenario([&] { popup.release(); });
    // The window that had the focus has just been destroyed. Moving the focus makes the engine
    // deal with the old one, and the pumping gives those messages time to run; there is no check,
    // as surviving it is the result.
    pf::SetFocus(top_.handle());
    pumpMessagesFor(50);

    // The pointer goes to client points inside the window only.
    pf::POINT inside{5, 6};
    // Converts in place, so from here on the point is in screen coordinates and can be compared
    // with the cursor.
    ASSERT_TRUE(view.clientToScreen(inside));
    onScenario([&] { view.setCursorPos(5, 6); });
    pf::POINT cursor{};
    pf::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, inside.x);
    EXPECT_EQ(cursor.y, inside.y);
    onScenario([&] {
        // The window is 120 wide, so 119 is its last column; 120 and -1 fall just outside on
        // either side and must not move the pointer.
        view.setCursorPos(120, 6);
        view.setCursorPos(-1, 6);
    });
    pf::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, inside.x);

    FCClickMap map;
    map.create(8, 8, 1, 0, manager_.get());
    // The position is set before the map is attached, and attaching has to keep it.
    map.setPosition(30, 4);
    onScenario([&] { view.addClickMap(&map, 0); });
    EXPECT_EQ(map.getWindow(), view.getViewport());
    EXPECT_EQ(map.getX(), 30);
    EXPECT_EQ(view.getViewport()->getClickMapCount(), 1);
    // The link is held on both sides, and both have to drop it: the map its window, the viewport
    // its entry.
    onScenario([&] { view.removeClickMap(&map); });
    EXPECT_EQ(map.getWindow(), nullptr);
    EXPECT_EQ(view.getViewport()->getClickMapCount(), 0);
}

// ---- Timed operations ----

TEST_F(ScenarioWindows, PaletteFadeWritesStepsPlusTwoPalettesOneStepTimeApart) {
    // Made on the test's thread, so the fade runs there and its paints are observed in step with
    // the fake clock.
    ownViewport("vp", 10, 10, 32, 16);
    scobjViewport view("vp");
    FCVSurface& picture = *view.getSurface();
    picture.setPaletteEntry(5, 0, 0, 0);
    picture.applyColorTable(true);
    picture.fill(5);
    scobjPalette target;
    // Starting from the surface's own table leaves entry 5 as the one entry that differs and
    // therefore fades.
    target.setFromSurface(picture);
    target.setEntry(5, 200, 100, 50);

    struct Step {
        pf::DWORD time;
        pf::DWORD colour;
    };
    // The lock and the list are declared before the watch, so they outlive the observer that
    // refers to them.
    std::mutex lock;
    std::vector<Step> steps;
    const pf::HWND hwnd = view.getViewport()->getHwnd();
    MessageWatch watch(hwnd, pf::WM_PAINT, [&](pf::WPARAM, pf::LPARAM) {
        std::lock_guard<std::mutex> hold(lock);
        steps.push_back({pf::timeGetTime(), viewportShownAt(hwnd, 3, 3)});
    });
    // Installed before the fade so that timeGetTime gives exact values; starting at 1000, paint i
    // is expected at 1000 + 30 * i.
    pf::installFakeClock(1000);
    // Ten steps return 11 but paint 12 times.
    EXPECT_EQ(view.paletteFade(target, 10, 30), 11);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(steps.size(), 12u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Paints 0 to 9 show that many tenths of the target, and paints 10 and 11 both show the
        // full target. For i = 3 the colour is (60, 30, 15) at time 1090.
        const pf::DWORD k = i < 10 ? static_cast<pf::DWORD>(i) : 10;
        EXPECT_EQ(steps[i].time, 1000 + 30 * i) << i;
        EXPECT_EQ(steps[i].colour, ((200 * k / 10) << 16) | ((100 * k / 10) << 8) | (50 * k / 10)) << i;
    }
    EXPECT_EQ(picture.getPaletteColor(5), pf::RGB(200, 100, 50));
}

TEST_F(ScenarioWindows, RegionFadeOpensAChildThatFadeBackRemoves) {
    makeViewport("vp", 10, 10, 64, 48);
    scobjViewport view("vp");
    FCVSurface& picture = *view.getSurface();
    rampPalette(picture);
    // The index x + y is at most 63 + 47 = 110, so it fits a byte and tells each diagonal apart.
    // Writing pixels directly draws nothing, hence the redraw that follows.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(x + y);
    onScenario([&] { view.redrawAll(); });
    pf::installFakeClock(0);

    int faded = 0;
    onScenario([&] { faded = view.regionFade("region", 8, 4, 16, 12, 50, 0, 0, 2, 10); });
    // Two steps return 3, one more than the steps, as with paletteFade.
    EXPECT_EQ(faded, 3);
    EXPECT_STREQ(view.getFadeWindowName().getText(), "region");
    FCVWin* region = scenario_->findWindow("region");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->windowKind(), FCVWin::kViewport);
    // The region is a child window laid over the viewport, which is how one part can darken while
    // the colours around it stay.
    EXPECT_TRUE(pf::IsChild(view.getViewport()->getHwnd(), region->getHwnd()));
    const FCVSurface& covered = static_cast<FCViewport*>(region)->getPicture();
    EXPECT_EQ(covered.getWidth(), 16);
    // The child starts with what it covers: its (0, 0) is the viewport's (8, 4), index 12, and its
    // last pixel (15, 11) is index 38.
    EXPECT_EQ(covered.getPixel(0, 0), 12);
    EXPECT_EQ(covered.getPixel(15, 11), 8 + 15 + 4 + 11);
    EXPECT_EQ(covered.getPaletteColor(40), pf::RGB(20, 40, 60)) << "half as bright";
    EXPECT_EQ(picture.getPaletteColor(40), pf::RGB(40, 80, 120)) << "the viewport's own colours stay";
    // Index 15 is (15, 30, 45); halved and rounded down it becomes (7, 15, 22), or 0x070F16.
    EXPECT_EQ(viewportShownAt(view.getViewport()->getHwnd(), 8 + 1, 4 + 2), 0x070F16u) << "index 15 at half";
    EXPECT_EQ(viewportShownAt(view.getViewport()->getHwnd(), 30, 30), 0x3C78B4u);

    onScenario([&] { faded = view.fadeBack(2, 10); });
    EXPECT_EQ(faded, 3);
    // Fading back destroys the child and also clears the remembered name, so the next fade back
    // works on the viewport itself.
    EXPECT_EQ(scenario_->findWindow("region"), nullptr);
    EXPECT_TRUE(view.getFadeWindowName().isEmpty());
    // The area the region covered is painted again by the manager's thread.
    EXPECT_TRUE(host::test::serveUntil([&] { return viewportShownAt(view.getViewport()->getHwnd(), 9, 6) == 0x0F1E2Du; }));

    // Without a region the viewport fades itself and back.
    onScenario([&] { view.fadeToBrightness(200, 40, 1, 2, 10); });
    // 200 leads to white and does not double the entry, which would give (80, 160, 240). One entry
    // was asked for, so entry 41 keeps its colour.
    EXPECT_EQ(picture.getPaletteColor(40), pf::RGB(255, 255, 255));
    EXPECT_EQ(picture.getPaletteColor(41), pf::RGB(41, 82, 123));
    onScenario([&] { view.fadeBack(2, 10); });
    EXPECT_EQ(picture.getPaletteColor(40), pf::RGB(40, 80, 120));
}

TEST_F(ScenarioWindows, ShakeContentsMovesThePictureByEachOffsetAndEndsAtTheOrigin) {
    ownViewport("vp", 10, 10, 40, 20);
    scobjViewport view("vp");
    FCVSurface& picture = *view.getSurface();
    rampPalette(picture);
    picture.fill(1);
    // A single column of index 2 at x = 10; where it is found in a frame gives the horizontal
    // offset of that frame.
    for (int y = 0; y < 20; ++y) *picture.pixelAddress(10, y) = 2;
    const pf::HWND hwnd = view.getViewport()->getHwnd();
    const pf::DWORD marker = viewportShownIndex(picture, 2);
    const pf::DWORD filled = viewportShownIndex(picture, 3);

    struct Shown {
        pf::DWORD time;
        int marker;
        pf::DWORD left;
    };
    std::mutex lock;
    std::vector<Shown> frames;
    MessageWatch watch(hwnd, pf::WM_PAINT, [&](pf::WPARAM, pf::LPARAM) {
        // One frame serves all 40 columns, so the marker and the left edge belong to the same
        // moment. The marker stays -1 if no column has its colour.
        const ShownFrame frame(hwnd);
        Shown seen{pf::timeGetTime(), -1, frame.at(0, 5)};
        for (int x = 0; x < 40; ++x)
            if (frame.at(x, 5) == marker) seen.marker = x;
        std::lock_guard<std::mutex> hold(lock);
        frames.push_back(seen);
    });
    pf::installFakeClock(0);
    view.shakeContents(20, 2, nullptr, 3);
    {
        // The block releases the lock before the second shake. The observer takes the same mutex
        // on this thread, so holding it there would block for good.
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(frames.size(), 5u);
        // The default offsets move 2 right and 2 left. Two rounds make four frames and a last one
        // at the origin makes five, 20 ms apart.
        const int markers[] = {12, 8, 12, 8, 10};
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].marker, markers[i]) << i;
            EXPECT_EQ(frames[i].time, 20 * i) << i;
        }
        // Moved 2 to the right, the picture uncovers columns 0 and 1, and column 0 is the one
        // looked at.
        EXPECT_EQ(frames[0].left, filled) << "the uncovered columns take the fill colour";
        EXPECT_EQ(frames[4].left, viewportShownIndex(picture, 1));
        frames.clear();
    }
    // The shaking moved what the window shows; the picture's own pixels are where they were.
    EXPECT_EQ(picture.getPixel(10, 0), 2);
    EXPECT_EQ(picture.getPixel(0, 0), 1);

    // Without a fill colour the uncovered columns keep what was there; an
    // offset text of its own.
    view.shakeContents(20, 1, "2(0,0)(3,0)", scobjViewport::kNoFill);
    std::lock_guard<std::mutex> hold(lock);
    // The 2 in front repeats (0,0), so the frames are at 0, 0, +3 and the origin: four in all,
    // with the marker at 13 in the third.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2].marker, 13);
    EXPECT_EQ(frames[2].left, viewportShownIndex(picture, 1));
}

TEST_F(ScenarioWindows, ShakeWindowMovesItAroundItsPlaceAndRestoresIt) {
    ownViewport("vp", 40, 30, 20, 10);
    makePopup("pv", 300, 200, 20, 10);
    scobjViewport view("vp");
    scobjWindow popup("pv");
    std::mutex lock;
    std::vector<FCPoint> places;
    MessageWatch watch(view.getViewport()->getHwnd(), pf::WM_MOVE, [&](pf::WPARAM, pf::LPARAM) {
        std::lock_guard<std::mutex> hold(lock);
        // The place is read after the window has handled the move, so it is already the new one.
        places.push_back(scobjViewport::placeOf(*view.getViewport()));
    });
    pf::installFakeClock(0);
    view.shakeWindow(10, 2, nullptr, true);
    {
        // As with the contents shake, this block must end before the next shake, because the
        // observer locks the same mutex on this thread.
        std::lock_guard<std::mutex> hold(lock);
        // Two rounds of +2 and -2 around x = 40, then the return to 40 that the last argument asks
        // for.
        const int xs[] = {42, 38, 42, 38, 40};
        ASSERT_EQ(places.size(), 5u);
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x, xs[i]) << i;
            EXPECT_EQ(places[i].y, 30) << i;
        }
    }
    // One round and no return: 30 + 5 leaves the window at y = 35.
    view.shakeWindow(10, 1, "(0,5)", false);
    EXPECT_EQ(view.position().y, 35) << "left where the last offset put it";

    const FCPoint home = popup.position();
    // Run through onScenario because this popup was created there. The two offsets do not leave it
    // at home by themselves: after the last one it stands at -4, and the return has to bring it
    // back.
    onScenario([&] { popup.shakeWindow(10, 3, "(4,4)(-4,-4)", true); });
    EXPECT_EQ(popup.position().x, home.x);
    EXPECT_EQ(popup.position().y, home.y);
    onScenario([&] { popup.shakeWindow(10, 1, "(4,4)", false); });
    EXPECT_EQ(popup.position().x, home.x + 4);
}

}  // namespace
