/*
 * Exercises the device context of the whole screen, obtained with a null window, against the
 * pixels of the desktop frame. Drawing into the context is checked by reading the frame directly,
 * and copying out of it by writing the frame first. Further checks cover releasing contexts and
 * asking for one with a handle that is no live window.
 */
#include <gtest/gtest.h>

#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"

namespace pf = platform;

namespace {

pf::DWORD desktopPixel(int x, int y) {
    const pf::FrameTarget frame = pf::desktopFrame();
    // The pitch is added before the cast because it counts bytes, while x counts 32-bit pixels.
    return reinterpret_cast<const pf::DWORD*>(frame.pixels + y * frame.pitch)[x];
}

TEST(Desktop, ScreenContextIsATrueColourContextOverTheDesktop) {
    pf::HDC dc = pf::GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::RASTERCAPS) & pf::RC_PALETTE, 0);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::BITSPIXEL), 32);

    const pf::RECT area{10, 20, 12, 21};
    pf::HBRUSH brush = pf::CreateSolidBrush(pf::RGB(0x12, 0x34, 0x56));
    pf::FillRect(dc, &area, brush);
    pf::DeleteObject(brush);
    // RGB() keeps red in the low byte, but the frame keeps it above green and blue, hence
    // 0x123456. The right edge 12 is excluded, so columns 10 and 11 are painted.
    EXPECT_EQ(desktopPixel(10, 20), 0x123456u);
    EXPECT_EQ(desktopPixel(11, 20), 0x123456u);
    EXPECT_EQ(desktopPixel(12, 20), 0u);

    EXPECT_EQ(pf::ReleaseDC(nullptr, dc), 1);
    // The first release ended the handle, so a second one reports 0.
    EXPECT_EQ(pf::ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::RASTERCAPS), 0);
}

// The screen context reads the desktop's pixels as they stand.
TEST(Desktop, ScreenContextCopiesFromTheDesktop) {
    const pf::FrameTarget frame = pf::desktopFrame();
    reinterpret_cast<pf::DWORD*>(frame.pixels + 7 * frame.pitch)[5] = 0x00ABCDEF;
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    pf::HDC memory = pf::CreateCompatibleDC(nullptr);
    pf::HBITMAP picture = pf::CreateDIBSection(memory, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(picture, nullptr);
    pf::HGDIOBJ previous = pf::SelectObject(memory, picture);
    pf::HDC screen = pf::GetDC(nullptr);
    // Copying starts at x 4, so the pixel set at x 5 arrives in column 1.
    ASSERT_TRUE(pf::BitBlt(memory, 0, 0, 2, 1, screen, 4, 7, pf::SRCCOPY));
    EXPECT_EQ(pf::ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(static_cast<const pf::DWORD*>(bits)[1] & 0xFFFFFF, 0xABCDEFu);
    pf::SelectObject(memory, previous);
    pf::DeleteObject(picture);
    pf::DeleteDC(memory);
}

TEST(Desktop, ReleaseLeavesOtherContextsAlone) {
    pf::HDC memory = pf::CreateCompatibleDC(nullptr);
    EXPECT_EQ(pf::ReleaseDC(nullptr, memory), 0);
    EXPECT_NE(pf::GetDeviceCaps(memory, pf::RASTERCAPS), 0);
    EXPECT_EQ(pf::DeleteDC(memory), 1);
}

TEST(Desktop, WindowsHaveNoContextBeforeTheWindowHost) {
    // Any handle that is not a live window gets no context.
    auto* window = reinterpret_cast<pf::HWND>(static_cast<std::uintptr_t>(0x1000));
    EXPECT_EQ(pf::GetDC(window), nullptr);
}

}  // namespace
