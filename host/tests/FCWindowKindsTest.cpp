// The window kinds: their numbers, the invisible owner window, the screen
// window, and the 8-bit viewport painting its picture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/FCDummyWindow.h"
#include "host/FCPopupViewport.h"
#include "host/FCScreenWindow.h"
#include "host/FCViewport.h"
#include "platform/testing/ScopedScreen.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

using pf::testing::TestWindow;
using pf::testing::WindowFrame;

// The windows are built without a parent and never created: the number comes from the class alone,
// asked through the base pointer.
TEST(WindowKinds, EachClassAnswersItsNumber) {
    struct Case {
        std::unique_ptr<FCVWin> window;
        int kind;
    };
    // Filled by push_back, since an initializer list would have to copy its elements and a
    // unique_ptr can only be moved.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<FCVWin>(), 1});
    cases.push_back({std::make_unique<FCWindow>(nullptr), 2});
    cases.push_back({std::make_unique<FCChildWindow>(nullptr, "c", 0, 0, 1, 1), 4});
    // Answers 4 like the plain child window, so a kind does not name one class. The two popup
    // viewports below share 6 in the same way, whereas the two plain viewports differ, 5 and 13.
    cases.push_back({std::make_unique<FCProxyLayerViewport>(nullptr, 0, 0, 1, 1), 4});
    cases.push_back({std::make_unique<FCViewport>(nullptr, "v", 0, 0, 1, 1), 5});
    cases.push_back({std::make_unique<FCPopupViewport>(nullptr, "p", 0, 0, 1, 1, true, nullptr), 6});
    cases.push_back({std::make_unique<FCPopupViewport24>(nullptr, "p", 0, 0, 1, 1, false, nullptr), 6});
    cases.push_back({std::make_unique<FCScreenWindow>(nullptr, "s"), 12});
    cases.push_back({std::make_unique<FCViewport24>(nullptr, "v", 0, 0, 1, 1), 13});
    cases.push_back({std::make_unique<FCDummyWindow>(nullptr), 19});
    for (const Case& c : cases) EXPECT_EQ(c.window->windowKind(), c.kind);
}

TEST(WindowKinds, TheDummyWindowIsHiddenAndHasNoSize) {
    // The owner is visible, so the dummy's being hidden comes from the dummy itself.
    TestWindow owner(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 50, 50});
    FCDummyWindow dummy(owner.handle());
    ASSERT_EQ(dummy.create(), 1);
    EXPECT_FALSE(pf::IsWindowVisible(dummy.getHwnd()));
    // GetParent answers with the parent of a child window and with the owner of a popup, so this
    // checks the link whichever of the two it is.
    EXPECT_EQ(pf::GetParent(dummy.getHwnd()), owner.handle());
    EXPECT_EQ(dummy.getWidth(), 0);
    EXPECT_EQ(dummy.getHeight(), 0);
    char name[32];
    pf::GetClassNameA(dummy.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "FCDummyWindow");
}

TEST(WindowKinds, TheScreenWindowCoversTheScreen) {
    // Set before the window is made, because the window takes its size from the screen.
    pf::testing::ScopedScreen screen(1024, 768);
    FCScreenWindow window(nullptr, "screen");
    ASSERT_EQ(window.create(), 1);
    FCRect outer;
    ASSERT_TRUE(window.getWindowRect(outer));
    EXPECT_EQ(outer, FCRect(0, 0, 1024, 768));
    // WS_CAPTION consists of two bits. Masking with both styles and comparing with WS_POPUP asks
    // for the popup bit set and both caption bits clear, and leaves the other style bits open.
    EXPECT_EQ(static_cast<pf::DWORD>(pf::GetWindowLongPtrA(window.getHwnd(), pf::GWL_STYLE)) &
                  (pf::WS_POPUP | pf::WS_CAPTION),
              pf::WS_POPUP);
}

// The viewport's picture is filled here but its window is not created, so each test chooses how it
// is shown.
class PlainViewport : public testing::Test {
protected:
    static constexpr int kLeft = 8;
    static constexpr int kTop = 6;
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;

    PlainViewport() {
        std::vector<pf::RGBQUAD> palette(256);
        // Blue is the index itself, so no two indexes share a colour and a wrong index cannot pass
        // for the right one. Red wraps in its byte: index 100 gives 300, stored as 44.
        for (int i = 0; i < 256; ++i)
            palette[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i),
                                     static_cast<pf::BYTE>(i * 3), 0};
        view_.getPicture().setPalette(palette.data(), 0, 256);
        // The largest value is 39 * 5 + 29 = 224, so nothing wraps here.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) *view_.getPicture().pixelAddress(x, y) = static_cast<pf::BYTE>(x * 5 + y);
    }

    // The frame's pixel against the picture's palette colour (COLORREF
    // 0x00BBGGRR against 0x00RRGGBB).
    static pf::DWORD shown(pf::COLORREF colour) {
        // Swaps red and blue and leaves green. Index 7 has blue 7, green 248 and red 21:
        // 0x0007F815 becomes 0x0015F807.
        return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    }
    // Compares a newly read frame with what the picture holds at the time of the call, so it also
    // serves after a clear, and under a lock would count what was not painted.
    int mismatches() {
        frame_.read();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const pf::BYTE index = view_.getPicture().getPixel(x, y);
                if (frame_.at(kLeft + x, kTop + y) != shown(view_.getPicture().getPaletteColor(index))) ++wrong;
            }
        return wrong;
    }

    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 100, 80}};
    FCViewport view_{top_.handle(), "plain", kLeft, kTop, kWidth, kHeight};
    WindowFrame frame_{top_.handle()};
};

TEST_F(PlainViewport, ThePictureIsPaintedPixelForPixel) {
    ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    EXPECT_EQ(mismatches(), 0);
    char name[32];
    pf::GetClassNameA(view_.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "FCViewport");

    // clear repaints the area it filled; an empty rectangle does nothing.
    const FCRect part(2, 3, 12, 9);
    // No message is pumped between this call and the next frame read, so clear has to bring the
    // window up to date by itself.
    view_.clear(7, &part);
    EXPECT_EQ(view_.getPicture().getPixel(2, 3), 7);
    EXPECT_EQ(mismatches(), 0);
    // Left equals right, so the rectangle is empty in spite of its height. Its corner (5, 5) lies
    // in the part cleared before and has to stay 7.
    const FCRect none(5, 5, 5, 20);
    view_.clear(9, &none);
    EXPECT_EQ(view_.getPicture().getPixel(5, 5), 7);
    view_.clear(200);
    // (39, 29) is the last pixel, which shows that clear without a rectangle reaches the whole
    // picture.
    EXPECT_EQ(view_.getPicture().getPixel(39, 29), 200);
    EXPECT_EQ(mismatches(), 0);
}

TEST_F(PlainViewport, ThePaintLockLeavesThePictureOut) {
    ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    frame_.read();
    const pf::DWORD before = frame_.at(kLeft + 1, kTop + 1);
    // Under the lock clear still changes the picture; just the window is held back. Unlocking with
    // true then lowers the count to 0 and paints what was missed.
    view_.paintLock = 1;
    view_.clear(250);
    frame_.read();
    EXPECT_EQ(frame_.at(kLeft + 1, kTop + 1), before);
    view_.unlockPaint(true);
    EXPECT_EQ(view_.paintLock, 0);
    EXPECT_EQ(mismatches(), 0);
    // At 0 unlocking does nothing.
    view_.unlockPaint(true);
    EXPECT_EQ(view_.paintLock, 0);
    // Without redraw the window keeps what it showed.
    view_.paintLock = 1;
    view_.clear(3);
    // The lock goes, but nothing is painted: the picture now holds 3 while the window still shows
    // 250 from the unlocking before.
    view_.unlockPaint(false);
    frame_.read();
    EXPECT_EQ(frame_.at(kLeft + 1, kTop + 1), shown(view_.getPicture().getPaletteColor(250)));
}

TEST_F(PlainViewport, UpdateMagnifyWithoutContainersRedrawsNothing) {
    ASSERT_EQ(view_.createShown(pf::SW_HIDE), 1);
    EXPECT_EQ(view_.getMagnifyCount(), 0);
    view_.updateMagnify(FCRect(0, 0, kWidth, kHeight));
    // With a null rectangle GetUpdateRect just answers whether any part of the window is waiting
    // to be painted.
    EXPECT_FALSE(pf::GetUpdateRect(view_.getHwnd(), nullptr, pf::FALSE));
}

}  // namespace
