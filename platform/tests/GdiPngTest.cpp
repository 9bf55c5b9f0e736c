// A scene drawn with every GDI family, written as a PNG that Python's zlib
// checks. Set GDI_TEST_PNG_DIR to keep the picture for looking at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/tests/GdiTestSurface.h"
#include "platform/tests/TestPng.h"

namespace platform {
namespace {

using test::TestSurface;

void drawScene(TestSurface& scene) {
    // Background: a 4 x 3 picture of 8-bit colours stretched over everything.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 12 * 4, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 4;
    h.biHeight = 3;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 12;
    std::memcpy(info.data(), &h, sizeof h);
    for (int i = 0; i < 12; ++i) {
        const RGBQUAD q{static_cast<BYTE>(40 + 18 * i), static_cast<BYTE>(200 - 12 * i),
                        static_cast<BYTE>(i % 2 ? 220 : 90), 0};
        std::memcpy(info.data() + sizeof h + 4 * i, &q, 4);
    }
    const BYTE bits[12] = {8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};  // bottom row first
    StretchDIBits(scene.dc(), 0, 0, scene.width(), scene.height(), 0, 0, 4, 3, bits,
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);

    // A grey ramp picture copied 1:1 and enlarged.
    TestSurface ramp(32, 32, 8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) ramp.setPixel(x, y, static_cast<DWORD>(x * 8));
    }
    BitBlt(scene.dc(), 10, 10, 32, 32, ramp.dc(), 0, 0, SRCCOPY);
    StretchBlt(scene.dc(), 10, 50, 64, 48, ramp.dc(), 0, 0, 32, 32, SRCCOPY);

    // A framed box, an XOR outline across it and a focus rectangle.
    HPEN red = CreatePen(PS_SOLID, 3, RGB(220, 30, 30));
    HBRUSH navy = CreateSolidBrush(RGB(20, 30, 120));
    HGDIOBJ oldPen = SelectObject(scene.dc(), red);
    HGDIOBJ oldBrush = SelectObject(scene.dc(), navy);
    Rectangle(scene.dc(), 90, 20, 180, 80);
    SelectObject(scene.dc(), GetStockObject(WHITE_PEN));
    SetROP2(scene.dc(), R2_XORPEN);
    const POINT outline[5] = {{70, 40}, {150, 40}, {150, 120}, {70, 120}, {70, 40}};
    Polyline(scene.dc(), outline, 5);
    SetROP2(scene.dc(), R2_COPYPEN);
    const RECT focus{100, 95, 190, 140};
    DrawFocusRect(scene.dc(), &focus);
    SelectObject(scene.dc(), oldPen);
    SelectObject(scene.dc(), oldBrush);
    DeleteObject(red);
    DeleteObject(navy);

    // A small copy of the top-left quarter inside the picture itself.
    StretchBlt(scene.dc(), 150, 100, 50, 38, scene.dc(), 0, 0, 100, 75, SRCCOPY);
}

TEST(GdiPicture, SceneWritesAsAValidPng) {
    TestSurface scene(200, 150, 32);
    drawScene(scene);

    const char* keep = std::getenv("GDI_TEST_PNG_DIR");
    const std::string dir = keep != nullptr ? std::string(keep) + "/" : ::testing::TempDir();
    // The process id keeps test runs of several build trees apart.
    const std::string stem = dir + "gdi-scene-" + std::to_string(getpid());
    const std::string png = stem + ".png";
    const std::string raw = stem + ".rgb";
    const std::vector<DWORD> colors = scene.colors();
    ASSERT_TRUE(test::writeTestPng(png, scene.width(), scene.height(), colors));
    std::vector<BYTE> rgb;
    for (DWORD c : colors) rgb.insert(rgb.end(), {BYTE(c >> 16), BYTE(c >> 8), BYTE(c)});
    FILE* out = std::fopen(raw.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(rgb.data(), 1, rgb.size(), out), rgb.size());
    std::fclose(out);

    const std::string command = "python3 '" TEST_DATA_DIR "/check_png.py' '" + png + "' '" + raw + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Spot checks of the scene itself.
    EXPECT_EQ(scene.pixel(11, 11) & 0xFFFFFF, 0x080808u);    // ramp column 1
    EXPECT_EQ(scene.pixel(120, 50) & 0xFFFFFF, 0x141E78u);   // inside the box
    EXPECT_EQ(scene.pixel(90, 20) & 0xFFFFFF, 0xDC1E1Eu);    // its frame
    if (keep == nullptr) {
        std::remove(png.c_str());
        std::remove(raw.c_str());
    }
}

}  // namespace
}  // namespace platform
