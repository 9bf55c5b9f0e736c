// The 24-bit viewport: its picture painted into the window's framebuffer
// pixel for pixel, the update lock that holds painting back, and the
// picture lock that the paint shares with drawing on other threads.
#include "viewport/FCViewport24.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"

namespace {

using pf::testing::TestWindow;
using pf::testing::WindowFrame;

constexpr int kView24Left = 10;
constexpr int kView24Top = 20;
constexpr int kView24Width = 64;
constexpr int kView24Height = 48;

pf::DWORD patternAt(int x, int y) {
    return static_cast<pf::DWORD>((x * 4) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF));
}

// Every pixel of the viewport's area in the frame against the picture.
int mismatches(WindowFrame& frame, FCViewport24& view) {
    frame.read();
    int wrong = 0;
    for (int y = 0; y < kView24Height; ++y)
        for (int x = 0; x < kView24Width; ++x)
            if (frame.at(kView24Left + x, kView24Top + y) != (*view.getSurface().pixelAddress(x, y) & 0xFFFFFF))
                ++wrong;
    return wrong;
}

class Viewport24 : public testing::Test {
protected:
    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 150}};
    FCViewport24 view_{top_.handle(), "view24", kView24Left, kView24Top, kView24Width, kView24Height};
    WindowFrame frame_{top_.handle()};
};

TEST_F(Viewport24, ThePictureIsPaintedPixelForPixel) {
    EXPECT_EQ(view_.windowKind(), FCVWin::kViewport24);
    ASSERT_EQ(view_.getSurface().getWidth(), kView24Width);
    ASSERT_EQ(view_.getSurface().getHeight(), kView24Height);
    for (int y = 0; y < kView24Height; ++y)
        for (int x = 0; x < kView24Width; ++x) *view_.getSurface().pixelAddress(x, y) = patternAt(x, y);
    ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    EXPECT_EQ(mismatches(frame_, view_), 0);
    // The window sits where its rectangle says, as a child.
    FCRect client;
    ASSERT_TRUE(view_.getClientRect(client));
    EXPECT_EQ(client, FCRect(0, 0, kView24Width, kView24Height));
    EXPECT_EQ(pf::GetParent(view_.getHwnd()), top_.handle());

    // A fill repaints its area only.
    const FCRect part(4, 4, 20, 12);
    view_.fillColour(pf::RGB(0, 0, 255), &part);
    EXPECT_EQ(mismatches(frame_, view_), 0);
    EXPECT_EQ(frame_.at(kView24Left + 5, kView24Top + 5), 0x0000FFu);
    EXPECT_EQ(frame_.at(kView24Left + 30, kView24Top + 30), patternAt(30, 30));
}

TEST_F(Viewport24, NothingIsPaintedWhileTheUpdateLockIsHeld) {
    view_.fillColour(pf::RGB(255, 0, 0));
    ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    frame_.read();
    ASSERT_EQ(frame_.at(kView24Left, kView24Top), 0xFF0000u);

    view_.updateLock = 2;
    view_.fillColour(pf::RGB(0, 255, 0));
    view_.redraw(nullptr, false);
    frame_.read();
    EXPECT_EQ(frame_.at(kView24Left + 1, kView24Top + 1), 0xFF0000u);

    // The first unlock still holds; the last one with redraw repaints.
    EXPECT_EQ(view_.unlockUpdate(true), 1);
    frame_.read();
    EXPECT_EQ(frame_.at(kView24Left + 1, kView24Top + 1), 0xFF0000u);
    EXPECT_EQ(view_.unlockUpdate(true), 0);
    EXPECT_EQ(mismatches(frame_, view_), 0);
    EXPECT_EQ(frame_.at(kView24Left + 1, kView24Top + 1), 0x00FF00u);
    // Unlocking an open lock changes nothing.
    EXPECT_EQ(view_.unlockUpdate(true), 0);
    EXPECT_EQ(view_.updateLock, 0);

    // Without redraw the last unlock leaves the window as it is.
    view_.updateLock = 1;
    view_.fillColour(pf::RGB(0, 0, 255));
    EXPECT_EQ(view_.unlockUpdate(false), 0);
    frame_.read();
    EXPECT_EQ(frame_.at(kView24Left + 1, kView24Top + 1), 0x00FF00u);
}

// Transitions and fills run on a thread of their own while the window's
// thread paints the viewport again and again; without the picture lock
// around both, ThreadSanitizer reports the overlap.
TEST_F(Viewport24, TransitionsAndFillsOnAnotherThreadShareThePictureWithThePaint) {
    ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    FCVSurface pictures[2] = {FCVSurface(kView24Width, kView24Height, 3), FCVSurface(kView24Width, kView24Height, 4)};
    pictures[0].setPaletteEntry(3, 200, 0, 0);
    pictures[1].setPaletteEntry(4, 0, 0, 200);
    // A build-up, a wipe, a slide, random rows and a plain draw.
    constexpr int kTypes[] = {2, 10, 30, 48, 0};
    std::atomic<bool> drawn{false};
    std::thread writer([&] {
        for (int round = 0; round < 6; ++round) {
            for (const int type : kTypes) {
                FCDrawEngine engine;
                engine.setup(&view_, &pictures[round % 2], 0, 0, 0, 0, 0, 0);
                engine.draw(type, FCVSurface::kNoKey, 0, 0);
            }
            const FCRect part(round, round, round + 20, round + 10);
            view_.fillColour(pf::RGB(0, 255, 0), &part);
        }
        FCDrawEngine last;
        last.setup(&view_, &pictures[0], 0, 0, 0, 0, 0, 0);
        last.draw(0, FCVSurface::kNoKey, 0, 0);
        drawn = true;
    });
    int paints = 0;
    while (!drawn.load()) {
        pf::InvalidateRect(view_.getHwnd(), nullptr, pf::FALSE);
        pf::UpdateWindow(view_.getHwnd());
        pf::testing::pumpMessages();
        ++paints;
    }
    writer.join();
    EXPECT_GT(paints, 0);
    view_.redraw(nullptr, false);
    EXPECT_EQ(mismatches(frame_, view_), 0);
    EXPECT_EQ(frame_.at(kView24Left + 5, kView24Top + 5), 0xC80000u);
}

TEST_F(Viewport24, AHiddenViewportIsMadeWithItsShowCommand) {
    ASSERT_EQ(view_.createShown(pf::SW_HIDE), 1);
    EXPECT_FALSE(pf::IsWindowVisible(view_.getHwnd()));
    char name[32];
    pf::GetClassNameA(view_.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "FCViewport24");
}

}  // namespace
