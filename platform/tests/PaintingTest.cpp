/*
 * Checks what reaches a window's pixels when drawing, painting and invalidation meet overlapping,
 * hidden, moved and shaped windows. Tests make windows, clear the pending paints with validateAll,
 * draw through a device context and read the result back with WindowFrame. Clearing first matters,
 * because creating or showing a window can leave update regions that would blur what the next step
 * causes. A frame holds the pixels of its latest read(), so each drawing step needs a new read
 * before the pixels are compared.
 */
#include "platform/windows/Painting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/Text.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::DWORD kPopup = pf::WS_POPUP | pf::WS_VISIBLE;
constexpr pf::DWORD kChild = pf::WS_CHILD | pf::WS_VISIBLE;
// Frame pixels are 0x00RRGGBB, while a COLORREF has red in its low byte: RGB(255, 0, 0) is
// 0x000000FF but reads back as kRed.
constexpr pf::DWORD kRed = 0x00FF0000;
constexpr pf::DWORD kGreen = 0x0000FF00;
constexpr pf::DWORD kBlue = 0x000000FF;

void fill(pf::HDC dc, pf::RECT rect, pf::COLORREF color) {
    pf::HBRUSH brush = pf::CreateSolidBrush(color);
    pf::FillRect(dc, &rect, brush);
    // FillRect takes the brush as an argument, so it was never selected into the context and can
    // be deleted at once.
    pf::DeleteObject(brush);
}

// A failed ASSERT leaves this helper but not the calling test.
void fillWindow(pf::HWND window, pf::COLORREF color) {
    pf::HDC dc = pf::GetDC(window);
    ASSERT_NE(dc, nullptr);
    // Larger than any window here on all sides, so only the context's clipping decides which
    // pixels change.
    fill(dc, {-1000, -1000, 1000, 1000}, color);
    pf::ReleaseDC(window, dc);
}

// Empties the queue without dispatching, so no window procedure runs for these messages. WM_PAINT
// comes back as long as an update region is left; without ValidateRect the loop would not end.
void validateAll() {
    pf::MSG msg;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        if (msg.message == pf::WM_PAINT) pf::ValidateRect(msg.hwnd, nullptr);
    }
}

TEST(WindowContexts, DrawOnlyWhereTheWindowIsSeen) {
    // The rectangles give edges, not sizes, so this window is 100 x 100. The frame's coordinates
    // count from its corner, not from the screen's.
    TestWindow top(kPopup, {300, 200, 400, 300});
    TestWindow lower(kChild, {10, 10, 50, 50}, top.handle());
    TestWindow upper(kChild, {30, 30, 70, 70}, top.handle());  // made later: above `lower`
    validateAll();
    pf::testing::WindowFrame frame(top.handle());

    fillWindow(top.handle(), pf::RGB(255, 0, 0));
    fillWindow(lower.handle(), pf::RGB(0, 255, 0));
    fillWindow(upper.handle(), pf::RGB(0, 0, 255));
    frame.read();
    // The top window's fill left out both children; `lower` is covered by
    // `upper` where they overlap.
    EXPECT_EQ(frame.at(5, 5), kRed);
    EXPECT_EQ(frame.at(15, 15), kGreen);
    EXPECT_EQ(frame.at(40, 40), kBlue);
    // x = 45 lies within both children, but y = 20 is above the top edge of `upper` at 30, so
    // `lower` shows.
    EXPECT_EQ(frame.at(45, 20), kGreen);
    EXPECT_EQ(frame.at(60, 60), kBlue);
    EXPECT_EQ(frame.at(75, 75), kRed);

    // Drawing into a hidden window changes nothing; a dead window has no context.
    pf::ShowWindow(upper.handle(), pf::SW_HIDE);
    pf::HDC dc = pf::GetDC(upper.handle());
    // In the hidden child's coordinates this would cover (60, 60) of the top window. The blue
    // stays because no message has been handled since the hiding, so the parent has not repainted
    // there.
    fill(dc, {0, 0, 40, 40}, pf::RGB(255, 255, 255));
    pf::ReleaseDC(upper.handle(), dc);
    frame.read();
    EXPECT_EQ(frame.at(60, 60), kBlue);
    EXPECT_EQ(pf::GetDC(reinterpret_cast<pf::HWND>(std::uintptr_t{0x1234})), nullptr);
}

// Text drawn into a window keeps to what the window shows (a child in the
// middle of it keeps its pixels) and to the framebuffer's lock, while another thread
// reads the framebuffer as the platform thread's presentation does.
TEST(WindowContexts, TextKeepsToTheWindowAndItsPixelsLock) {
    TestWindow top(kPopup, {0, 0, 96, 48});
    TestWindow child(kChild, {36, 8, 60, 40}, top.handle());
    validateAll();
    fillWindow(top.handle(), pf::RGB(255, 0, 0));
    fillWindow(child.handle(), pf::RGB(0, 255, 0));
    std::atomic<bool> drawn{false};
    // The context is fetched and released on this thread, and only the frame is read on the other
    // one.
    std::thread writer([&] {
        pf::HDC dc = pf::GetDC(top.handle());
        // The opaque background turns the area behind the letters blue as well, so the text leaves
        // a mark wider than its strokes.
        pf::SetBkMode(dc, pf::OPAQUE);
        pf::SetBkColor(dc, pf::RGB(0, 0, 255));
        pf::SetTextColor(dc, pf::RGB(255, 255, 255));
        // Repeated so that the reads on the main thread have a chance to fall in the middle of
        // drawing.
        for (int i = 0; i < 40; ++i) {
            pf::RECT box{0, 0, 96, 48};
            // DT_NOCLIP lifts the clipping to the box, which leaves the window's visible area as
            // the only limit for the long line.
            pf::DrawTextA(dc, "WWWWWWWWWWWWWWWW", -1, &box, pf::DT_SINGLELINE | pf::DT_NOCLIP);
        }
        pf::ReleaseDC(top.handle(), dc);
        drawn = true;
    });
    pf::testing::WindowFrame frame(top.handle());
    while (!drawn.load()) frame.read();
    writer.join();
    // Read again after the join: the last read in the loop may have begun before the final text
    // was drawn.
    ASSERT_TRUE(frame.read());
    int inked = 0;
    int childPixels = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 96; ++x) {
            if (x >= 36 && x < 60 && y >= 8 && y < 40) {
                childPixels += frame.at(x, y) == kGreen ? 1 : 0;
            } else {
                // Background and letters both count, since either replaces the red.
                inked += frame.at(x, y) != kRed ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inked, 0) << "the text reached the window";
    // The child spans 36 to 60 and 8 to 40, so 24 x 32 = 768 pixels must all still be green.
    EXPECT_EQ(childPixels, 24 * 32) << "the child's pixels stay its own";
}

TEST(WindowContexts, BlitsIntoAWindowAreClippedAndListedDirty) {
    TestWindow top(kPopup, {0, 0, 64, 64});
    TestWindow child(kChild, {0, 0, 16, 16}, top.handle());
    validateAll();
    // Taking the list empties it, so the areas found after the blit come from the blit.
    pf::takeDirtyAreas(top.handle());

    pf::HDC screen = pf::GetDC(nullptr);
    pf::HDC memory = pf::CreateCompatibleDC(screen);
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    pf::HBITMAP bitmap = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<pf::DWORD*>(bits), 32 * 32, 0x00123456u);
    pf::HGDIOBJ old = pf::SelectObject(memory, bitmap);

    pf::HDC dc = pf::GetDC(top.handle());
    // The blit covers 0 to 32 and the child 0 to 16, so (20, 20) takes the new colour, (5, 5) is
    // shielded and (40, 40) is out of reach.
    EXPECT_NE(pf::BitBlt(dc, 0, 0, 32, 32, memory, 0, 0, pf::SRCCOPY), 0);
    pf::ReleaseDC(top.handle(), dc);
    pf::testing::WindowFrame frame(top.handle());
    frame.read();
    EXPECT_EQ(frame.at(20, 20), 0x00123456u);
    EXPECT_NE(frame.at(5, 5), 0x00123456u) << "the child's area is not the parent's";
    EXPECT_NE(frame.at(40, 40), 0x00123456u);
    EXPECT_FALSE(pf::takeDirtyAreas(top.handle()).empty());

    // The bitmap has to leave the context before it is deleted.
    pf::SelectObject(memory, old);
    pf::DeleteObject(bitmap);
    pf::DeleteDC(memory);
    pf::ReleaseDC(nullptr, screen);
}

TEST(WindowPainting, ManyInvalidationsMakeOneWmPaintThatPaintsOnlyThem) {
    // Declared before the window, because its handler holds references to them and they must
    // outlive it.
    int paints = 0;
    pf::RECT painted{};
    TestWindow window(kPopup, {0, 0, 100, 100}, nullptr,
                      [&](pf::HWND w, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_PAINT) return std::nullopt;
                          ++paints;
                          pf::PAINTSTRUCT ps;
                          pf::HDC dc = pf::BeginPaint(w, &ps);
                          painted = ps.rcPaint;
                          // Fills the whole client area on purpose: the context from BeginPaint
                          // must cut this down to the invalid rectangles.
                          fill(dc, {0, 0, 100, 100}, pf::RGB(0, 255, 0));
                          pf::EndPaint(w, &ps);
                          return 0;
                      });
    validateAll();
    fillWindow(window.handle(), pf::RGB(255, 0, 0));
    pf::takeDirtyAreas(window.handle());

    const pf::RECT a{10, 10, 20, 20};
    const pf::RECT b{50, 60, 70, 80};
    // Ten requests merge into one region whose bounds run from (10, 10) to (70, 80), though the
    // space between the two rectangles is not part of it.
    for (int i = 0; i < 5; ++i) {
        pf::InvalidateRect(window.handle(), &a, 0);
        pf::InvalidateRect(window.handle(), &b, 0);
    }
    pf::RECT bounds;
    ASSERT_NE(pf::GetUpdateRect(window.handle(), &bounds, 0), 0);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 80);
    pf::testing::pumpMessages();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(painted.right, 70);
    // BeginPaint has validated the region, so nothing is left to update.
    EXPECT_EQ(pf::GetUpdateRect(window.handle(), nullptr, 0), 0);

    pf::testing::WindowFrame frame(window.handle());
    frame.read();
    EXPECT_EQ(frame.at(15, 15), kGreen);
    EXPECT_EQ(frame.at(60, 70), kGreen);
    EXPECT_EQ(frame.at(30, 30), kRed) << "outside the update region";
    const std::vector<pf::RECT> dirty = pf::takeDirtyAreas(window.handle());
    ASSERT_FALSE(dirty.empty());
    // The first call handed the list over, so a second finds none.
    EXPECT_TRUE(pf::takeDirtyAreas(window.handle()).empty());

    // UpdateWindow paints at once, and not at all when nothing is invalid.
    pf::InvalidateRect(window.handle(), nullptr, 0);
    pf::UpdateWindow(window.handle());
    EXPECT_EQ(paints, 2);
    pf::UpdateWindow(window.handle());
    EXPECT_EQ(paints, 2);
}

TEST(WindowPainting, HidingMovingAndEraseUncoverWhatWasBelow) {
    TestWindow parent(kPopup, {0, 0, 200, 200});
    TestWindow child(kChild, {20, 20, 60, 60}, parent.handle());
    validateAll();
    pf::RECT r;
    pf::ShowWindow(child.handle(), pf::SW_HIDE);
    ASSERT_NE(pf::GetUpdateRect(parent.handle(), &r, 0), 0);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 60);
    validateAll();

    pf::ShowWindow(child.handle(), pf::SW_SHOW);
    validateAll();
    // The child moves from 20..60 to 100..140, and the parent's update bounds span both places.
    pf::MoveWindow(child.handle(), 100, 100, 40, 40, 1);
    ASSERT_NE(pf::GetUpdateRect(parent.handle(), &r, 0), 0);
    EXPECT_EQ(r.left, 20) << "the old place";
    EXPECT_EQ(r.bottom, 140) << "and the new one";
    EXPECT_NE(pf::GetUpdateRect(child.handle(), nullptr, 0), 0);
    validateAll();

    // WM_ERASEBKGND fills with the class background (the window colour).
    fillWindow(parent.handle(), pf::RGB(1, 2, 3));
    const pf::RECT area{0, 0, 10, 10};
    // The last argument asks for the background to be erased, but only within the 10 x 10 area;
    // (15, 15) keeps the earlier fill.
    pf::InvalidateRect(parent.handle(), &area, 1);
    pf::UpdateWindow(parent.handle());
    pf::testing::WindowFrame frame(parent.handle());
    frame.read();
    EXPECT_EQ(frame.at(5, 5), 0x00FFFFFFu);
    EXPECT_EQ(frame.at(15, 15), 0x00010203u);
}

TEST(WindowPainting, CaptionBarsAreDrawnInTheActiveColour) {
    TestWindow window(pf::WS_POPUP | pf::WS_CAPTION | pf::WS_VISIBLE, {0, 0, 120, 80});
    pf::SetActiveWindow(window.handle());
    pf::testing::WindowFrame frame(window.handle());
    frame.read();
    const pf::COLORREF active = pf::GetSysColor(pf::COLOR_ACTIVECAPTION);
    // Swaps the red and blue bytes to match the frame: 0x00332211 becomes 0x00112233.
    const pf::DWORD expected = ((active & 0xFF) << 16) | (active & 0xFF00) | ((active >> 16) & 0xFF);
    EXPECT_EQ(frame.at(60, 10), expected);
}

TEST(WindowPainting, WindowRegionsShapeHitsAndDrawing) {
    TestWindow window(kPopup, {0, 0, 100, 100});
    validateAll();
    pf::HRGN shape = pf::CreateRectRgn(0, 0, 50, 50);
    ASSERT_NE(pf::SetWindowRgn(window.handle(), shape, 1), 0);
    // Type 0 means the handle no longer names an object of the caller's, so the test must not
    // delete `shape`.
    EXPECT_EQ(pf::GetObjectType(shape), 0u) << "the window owns the region now";
    EXPECT_EQ(pf::WindowFromPoint({25, 25}), window.handle());
    EXPECT_NE(pf::WindowFromPoint({75, 75}), window.handle());
    validateAll();
    fillWindow(window.handle(), pf::RGB(0, 0, 255));
    pf::testing::WindowFrame frame(window.handle());
    frame.read();
    EXPECT_EQ(frame.at(25, 25), kBlue);
    EXPECT_NE(frame.at(75, 75), kBlue);
    // GetWindowRgn copies into a region that already exists, and this one stays the test's to
    // delete.
    pf::HRGN copy = pf::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(pf::GetWindowRgn(window.handle(), copy), pf::SIMPLEREGION);
    pf::DeleteObject(copy);
}

}  // namespace
