#include <gtest/gtest.h>

#include "platform/windows/Desktop.h"

namespace pf = platform;

namespace {

pf::DWORD desktopPixel(int x, int y) {
    const pf::FrameTarget frame = pf::desktopFrame();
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
    EXPECT_EQ(desktopPixel(10, 20), 0x123456u);
    EXPECT_EQ(desktopPixel(11, 20), 0x123456u);
    EXPECT_EQ(desktopPixel(12, 20), 0u);

    EXPECT_EQ(pf::ReleaseDC(nullptr, dc), 1);
    EXPECT_EQ(pf::ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::RASTERCAPS), 0);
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
