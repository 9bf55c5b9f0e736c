/*
 * Draws FCRect frames, fills and focus rectangles into real pixels and compares the result with
 * small character pictures. Canvas owns the bitmap and the context: a test draws through dc() and
 * then reads the same memory with picture(). Some tests select a pen or set modes first and check
 * that the drawing call puts them back. The focus test works on the desktop's own pixels instead
 * of a Canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"

namespace {

// A 32-bit picture of w × h selected into a memory context; pixels are
// read as rows of characters, one per pixel, through a legend.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        pf::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down: row y is y
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<pf::DWORD*>(bits);
        dc_ = pf::CreateCompatibleDC(nullptr);
        previous_ = pf::SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // A bitmap still selected into a context cannot be deleted, so the earlier one is selected
        // back first.
        pf::SelectObject(dc_, previous_);
        pf::DeleteDC(dc_);
        pf::DeleteObject(bitmap_);
    }

    pf::HDC dc() const { return dc_; }
    void fillAll(pf::DWORD value) { std::fill(bits_, bits_ + width_ * height_, value); }
    // Each pixel as '#' for 0x00RRGGBB value `ink`, '.' for `paper`, 'x'
    // for anything else; rows joined by '/'.
    std::string picture(pf::DWORD ink, pf::DWORD paper = 0) const {
        std::string out;
        for (int y = 0; y < height_; ++y) {
            if (y > 0) out += '/';
            for (int x = 0; x < width_; ++x) {
                const pf::DWORD v = bits_[y * width_ + x];
                out += v == ink ? '#' : v == paper ? '.' : 'x';
            }
        }
        return out;
    }

private:
    int width_, height_;
    pf::HBITMAP bitmap_ = nullptr;
    pf::DWORD* bits_ = nullptr;
    pf::HDC dc_ = nullptr;
    pf::HGDIOBJ previous_ = nullptr;
};

// COLORREF holds red in the lowest byte, while the bitmap's pixel holds it in bits 16 to 23, so
// the same red is 0x0000FF here and 0xFF0000 in memory.
constexpr pf::COLORREF kRed = pf::RGB(255, 0, 0);
constexpr pf::DWORD kRedPixel = 0xFF0000;

TEST(FCRectDraw, FrameIsTheInsetOutline) {
    Canvas canvas(7, 6);
    // Line width 1 and inset 1: (1, 1, 7, 6) shrinks to (2, 2, 6, 5), and as right and bottom lie
    // outside, the outline covers columns 2 to 5 and rows 2 to 4.
    FCRect(1, 1, 7, 6).drawFrame(canvas.dc(), kRed, 1, 1, pf::R2_COPYPEN, -1);
    EXPECT_EQ(canvas.picture(kRedPixel), "......./"
                                         "......./"
                                         "..####./"
                                         "..#..#./"
                                         "..####./"
                                         ".......");
}

TEST(FCRectDraw, FrameRestoresTheContext) {
    Canvas canvas(5, 5);
    pf::HGDIOBJ pen = pf::GetStockObject(pf::WHITE_PEN);
    pf::HGDIOBJ before = pf::SelectObject(canvas.dc(), pen);
    pf::SetROP2(canvas.dc(), pf::R2_NOP);
    pf::SetBkMode(canvas.dc(), pf::OPAQUE);
    canvas.fillAll(0x123456);
    FCRect frame(0, 0, 5, 5);
    frame.drawFrame(canvas.dc(), pf::RGB(0xFF, 0xFF, 0xFF), 1, 0, pf::R2_XORPEN, pf::TRANSPARENT);
    // White under XOR inverts: 0x123456 becomes 0xEDCBA9 on the outline, and the inside keeps its
    // value.
    EXPECT_EQ(canvas.picture(0x123456 ^ 0xFFFFFF, 0x123456), "#####/#...#/#...#/#...#/#####");
    // Drawn again under XOR the picture comes back.
    frame.drawFrame(canvas.dc(), pf::RGB(0xFF, 0xFF, 0xFF), 1, 0, pf::R2_XORPEN, -1);
    EXPECT_EQ(canvas.picture(0, 0x123456), "...../...../...../...../.....");
    // The setters return the previous value, so each call reads the state drawFrame left behind
    // while changing it.
    EXPECT_EQ(pf::SetROP2(canvas.dc(), pf::R2_COPYPEN), pf::R2_NOP);
    EXPECT_EQ(pf::SetBkMode(canvas.dc(), pf::OPAQUE), pf::OPAQUE);
    EXPECT_EQ(pf::SelectObject(canvas.dc(), before), pen);
}

TEST(FCRectDraw, FillsWithAStyleOrNotAtAll) {
    Canvas canvas(5, 4);
    // Inset 1 leaves a rim of one pixel: columns 1 to 3 and rows 1 to 2 are filled.
    FCRect(0, 0, 5, 4).fill(canvas.dc(), kRed, 1, pf::BS_SOLID);
    EXPECT_EQ(canvas.picture(kRedPixel), "...../.###./.###./.....");
    // Blue would show as 'x' in the picture, so an unchanged picture means that the null style
    // painted nothing.
    FCRect(0, 0, 5, 4).fill(canvas.dc(), pf::RGB(0, 0, 255), 0, pf::BS_NULL);
    EXPECT_EQ(canvas.picture(kRedPixel), "...../.###./.###./.....");
}

TEST(FCRectDraw, FramedFillPaintsTheInsideWithTheSelectedBrush) {
    Canvas canvas(8, 7);
    pf::HBRUSH blue = pf::CreateSolidBrush(pf::RGB(0, 0, 255));
    pf::HGDIOBJ previousBrush = pf::SelectObject(canvas.dc(), blue);
    pf::HGDIOBJ pen = pf::SelectObject(canvas.dc(), pf::GetStockObject(pf::WHITE_PEN));
    FCRect(0, 0, 8, 7).fillFramed(canvas.dc(), kRed, 2, 1);
    // Here '.' is blue and 'x' is a pixel still at 0. Inset 1 and line width 2 leave (3, 3, 5, 4),
    // two pixels, for the brush.
    EXPECT_EQ(canvas.picture(kRedPixel, 0x0000FF), "xxxxxxxx/"
                                                   "x######x/"
                                                   "x######x/"
                                                   "x##..##x/"
                                                   "x######x/"
                                                   "x######x/"
                                                   "xxxxxxxx");
    EXPECT_EQ(pf::SelectObject(canvas.dc(), pen), pf::GetStockObject(pf::WHITE_PEN)) << "pen put back";
    pf::SelectObject(canvas.dc(), previousBrush);
    pf::DeleteObject(blue);
}

TEST(FCRectDraw, FocusRectangleOnTheScreenUndoesItself) {
    const pf::FrameTarget desktop = pf::desktopFrame();
    // The row offset is added before the cast, so the pitch is not scaled by the pixel size.
    auto pixel = [&](int x, int y) { return reinterpret_cast<const pf::DWORD*>(desktop.pixels + y * desktop.pitch)[x]; };
    const FCRect focus(100, 100, 110, 104);
    std::vector<pf::DWORD> before;
    for (int y = 100; y < 104; ++y) {
        for (int x = 100; x < 110; ++x) before.push_back(pixel(x, y));
    }
    // The focus rectangle is drawn by XOR, so a second identical call restores the pixels.
    focus.drawFocus(nullptr);
    EXPECT_NE(pixel(100, 100), before[0]) << "the corner is drawn";
    focus.drawFocus(nullptr);
    std::vector<pf::DWORD> after;
    for (int y = 100; y < 104; ++y) {
        for (int x = 100; x < 110; ++x) after.push_back(pixel(x, y));
    }
    EXPECT_EQ(after, before);
    // A window without a context draws nothing.
    focus.drawFocus(reinterpret_cast<pf::HWND>(std::uintptr_t{0x1000}));
}

}  // namespace
