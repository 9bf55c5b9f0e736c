// Fills, rectangles, polylines, focus rectangles and the ROP2 mixes.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::ScopedSelection;
using test::TestSurface;

// Drives the drawing calls on small in-memory surfaces and compares the whole pixel buffer with a
// picture computed from a per-pixel rule, so stray writes outside the shape show up too. Colours
// go in as COLORREF with red in the low byte and come out of 32-bit surfaces as 0x00RRGGBB. The
// XOR outline and focus rectangle tests draw twice and expect the background back.
constexpr DWORD kBack = 0x00102030;

// Expected picture: back everywhere except where paint says otherwise.
template <class Paint>
std::vector<DWORD> picture(int width, int height, Paint paint) {
    // Rows from the top, left to right; the surface's pixel list must use the same order.
    std::vector<DWORD> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(paint(x, y));
    }
    return out;
}

// Right and bottom are excluded: {2, 1, 5, 4} holds columns 2 to 4 and rows 1 to 3.
bool inRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

TEST(GdiFillRect, PaintsTheHalfOpenRectangleWithTheBrush) {
    TestSurface s(8, 6, 32);
    s.fill(0xFF000000 | kBack);
    SetROP2(s.dc(), R2_XORPEN);  // fills ignore the mix
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    const RECT r{2, 1, 5, 4};
    ASSERT_NE(FillRect(s.dc(), &r, brush), 0);
    // Painted pixels get a zero fourth byte, while untouched ones keep the 0xFF they were filled
    // with.
    EXPECT_EQ(s.pixels(), picture(8, 6, [](int x, int y) {
                  return inRect(x, y, 2, 1, 5, 4) ? 0x00112233u : 0xFF000000u | kBack;
              }));

    // Clipped at the edges; an inverted rectangle paints nothing; the null
    // brush paints nothing.
    const RECT over{-100, 4, 100, 100};
    ASSERT_NE(FillRect(s.dc(), &over, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    const RECT inverted{5, 1, 2, 4};
    ASSERT_NE(FillRect(s.dc(), &inverted, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    ASSERT_NE(FillRect(s.dc(), &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(s.pixels(), picture(8, 6, [](int x, int y) {
                  if (y >= 4) return 0u;
                  return inRect(x, y, 2, 1, 5, 4) ? 0x00112233u : 0xFF000000u | kBack;
              }));
    // A missing brush handle is a failure, unlike the stock null brush, which succeeds without
    // painting.
    EXPECT_EQ(FillRect(s.dc(), &r, nullptr), 0);
    DeleteObject(brush);
}

TEST(GdiFillRect, EightBitTargetsTakeTheNearestIndex) {
    TestSurface s(4, 1, 8);  // grey ramp
    HBRUSH brush = CreateSolidBrush(RGB(100, 110, 120));
    const RECT r{1, 0, 3, 1};
    ASSERT_NE(FillRect(s.dc(), &r, brush), 0);
    // On a grey ramp the squared distance is smallest at the mean of 100, 110 and 120, so index
    // 110 wins.
    EXPECT_EQ(s.pixels(), (std::vector<DWORD>{0, 110, 110, 0}));
    DeleteObject(brush);
}

TEST(GdiFillRect, FrameContextsPaintThroughOriginAndClip) {
    std::vector<DWORD> buffer(6 * 4, 7);
    HDC frame = createFrameDC(test::frameOver(buffer, 6, 4, POINT{1, 1}, RECT{1, 1, 4, 3}));
    ASSERT_NE(frame, nullptr);
    // Larger than the buffer on all sides, so the clip alone decides what is painted: columns 1 to
    // 3 and rows 1 to 2.
    const RECT everything{-10, -10, 10, 10};
    ASSERT_NE(FillRect(frame, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_EQ(buffer, picture(6, 4, [](int x, int y) { return inRect(x, y, 1, 1, 4, 3) ? 0x00FFFFFFu : 7u; }));
    DeleteDC(frame);
}

TEST(GdiRectangle, OutlineWithThePenAndInsideWithTheBrush) {
    constexpr DWORD kPen = 0x00FF0000;
    constexpr DWORD kBrush = 0x000000FF;
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    constexpr int kNone = -1;  // the stock null pen or brush
    struct Case {
        const char* name;
        int penWidth;
        bool brush;
        int left, top, right, bottom;
        // A plain function pointer is enough because the lambdas capture nothing; constexpr
        // colours can be read without a capture.
        DWORD (*expect)(int x, int y);
    };
    const Case cases[] = {
        {"thin pen", 1, true, 2, 1, 7, 5,
         [](int x, int y) {
             if (!inRect(x, y, 2, 1, 7, 5)) return kBack;
             return inRect(x, y, 3, 2, 6, 4) ? kBrush : kPen;
         }},
        {"edges given backwards", 1, true, 7, 5, 2, 1,
         [](int x, int y) {
             if (!inRect(x, y, 2, 1, 7, 5)) return kBack;
             return inRect(x, y, 3, 2, 6, 4) ? kBrush : kPen;
         }},
        {"null pen: one pixel short on the right and bottom", kNone, true, 2, 1, 7, 5,
         [](int x, int y) { return inRect(x, y, 2, 1, 6, 4) ? kBrush : kBack; }},
        {"null brush", 1, false, 2, 1, 7, 5,
         [](int x, int y) {
             return inRect(x, y, 2, 1, 7, 5) && !inRect(x, y, 3, 2, 6, 4) ? kPen : kBack;
         }},
        {"wide pen centred on the outline", 3, true, 2, 2, 9, 8,
         [](int x, int y) {
             // The outline runs through columns 2 and 8 and rows 2 and 7. The pen adds one pixel
             // on either side of it, so the outer edge is 1 to 9 by 1 to 8, and columns 4 to 6,
             // rows 4 to 5 are left for the brush.
             if (!inRect(x, y, 1, 1, 10, 9)) return kBack;
             return inRect(x, y, 4, 4, 7, 6) ? kBrush : kPen;
         }},
    };
    for (const Case& c : cases) {
        TestSurface s(11, 10, 32);
        s.fill(kBack);
        // Locals are destroyed in reverse order, so both selections end before the surface whose
        // context they were given.
        ScopedSelection pen(s.dc(), c.penWidth == kNone ? GetStockObject(NULL_PEN)
                                                        : CreatePen(PS_SOLID, c.penWidth, kRed));
        ScopedSelection brush(s.dc(), c.brush ? CreateSolidBrush(kBlue) : GetStockObject(NULL_BRUSH));
        ASSERT_NE(Rectangle(s.dc(), c.left, c.top, c.right, c.bottom), 0) << c.name;
        EXPECT_EQ(s.pixels(), picture(11, 10, c.expect)) << c.name;
    }
}

TEST(GdiPolyline, ClosedFiguresTouchEachPixelOnce) {
    // The closed five-point outline used for frames, drawn with XOR: every
    // outline pixel is inverted exactly once, so a second pass restores all.
    for (int width : {1, 2}) {
        TestSurface s(9, 8, 32);
        s.fill(kBack);
        ScopedSelection pen(s.dc(), CreatePen(PS_SOLID, width, RGB(255, 255, 255)));
        SetROP2(s.dc(), R2_XORPEN);
        // The last point repeats the first to close the figure. Were that corner drawn at both
        // ends, XOR would invert it twice and leave it in the background colour.
        const POINT frame[5] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}, {2, 2}};
        ASSERT_NE(Polyline(s.dc(), frame, 5), 0);
        // For width 2, in is 1 and out is 0: an edge covers its own coordinate and the one before
        // it, so the band takes columns 1, 2, 5 and 6 and rows 1, 2, 4 and 5.
        const int in = width / 2;           // pixels of the band inside the outline
        const int out = width - 1 - in;     // and outside it
        EXPECT_EQ(s.pixels(), picture(9, 8, [&](int x, int y) {
                      const bool band = inRect(x, y, 2 - in, 2 - in, 7 + out, 6 + out) &&
                                        !inRect(x, y, 3 + out, 3 + out, 6 - in, 5 - in);
                      return band ? kBack ^ 0x00FFFFFFu : kBack;
                  }))
            << width;
        ASSERT_NE(Polyline(s.dc(), frame, 5), 0);
        for (DWORD p : s.pixels()) EXPECT_EQ(p, kBack) << width;
    }
}

TEST(GdiPolyline, ThinLinesLeaveOutTheirLastPoint) {
    TestSurface s(6, 6, 8);
    ScopedSelection pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    const POINT across[2] = {{1, 1}, {4, 1}};
    // Drawn towards the upper left, so the point left out is (2, 2), not (5, 5).
    const POINT diagonal[2] = {{5, 5}, {2, 2}};
    ASSERT_NE(Polyline(s.dc(), across, 2), 0);
    ASSERT_NE(Polyline(s.dc(), diagonal, 2), 0);
    EXPECT_EQ(s.pixels(), picture(6, 6, [](int x, int y) {
                  const bool line = (y == 1 && x >= 1 && x <= 3) || (x == y && x >= 3);
                  return line ? 255u : 0u;
              }));
    EXPECT_EQ(Polyline(s.dc(), across, 1), 0);
    EXPECT_EQ(Polyline(s.dc(), nullptr, 2), 0);
}

TEST(GdiPolyline, FarAwayPointsAreClippedNotWalked) {
    TestSurface s(5, 5, 32);
    ScopedSelection pen(s.dc(), CreatePen(PS_SOLID, 3, RGB(0, 0, 255)));
    // The ends are 2147483647 apart, just inside int. The width-3 pen still has to cover rows 1 to
    // 3 exactly.
    const POINT across[2] = {{INT_MIN / 2, 2}, {INT_MAX / 2, 2}};
    ASSERT_NE(Polyline(s.dc(), across, 2), 0);
    EXPECT_EQ(s.pixels(), picture(5, 5, [](int, int y) { return y >= 1 && y <= 3 ? 0x000000FFu : 0u; }));
    // Here the width itself does not fit in int, since INT_MAX - INT_MIN is 4294967295. The check
    // is for success, not for pixels.
    ASSERT_NE(Rectangle(s.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
}

TEST(GdiMix, EveryRop2MixCombinesPenAndDestination) {
    constexpr DWORD P = 0x00FF00F0;  // the pen RGB(255, 0, 240) as a pixel
    // P and D together contain the four possible pairs of pen and destination bits: their leading
    // hex digits pair up as F and F, F and 0, 0 and F, 0 and 0. No two mixes can therefore give
    // the same result.
    constexpr DWORD D = 0x00F0F00F;
    constexpr DWORD M = 0x00FFFFFF;
    const struct {
        int mix;
        DWORD expected;
    } cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(P | D) & M},
        {R2_MASKNOTPEN, ~P & D},
        {R2_NOTCOPYPEN, ~P & M},
        {R2_MASKPENNOT, P & ~D & M},
        {R2_NOT, ~D & M},
        {R2_XORPEN, P ^ D},
        {R2_NOTMASKPEN, ~(P & D) & M},
        {R2_MASKPEN, P & D},
        {R2_NOTXORPEN, ~(P ^ D) & M},
        {R2_NOP, D},
        {R2_MERGENOTPEN, (~P | D) & M},
        {R2_COPYPEN, P},
        {R2_MERGEPENNOT, (P | ~D) & M},
        {R2_MERGEPEN, P | D},
        {R2_WHITE, M},
    };
    for (const auto& c : cases) {
        TestSurface s(2, 1, 32);
        s.setPixel(0, 0, 0xAB000000 | D);  // the fourth byte becomes 0
        ScopedSelection pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(255, 0, 240)));
        SetROP2(s.dc(), c.mix);
        // The end point is left out, so this line is the single pixel (0, 0).
        const POINT dot[2] = {{0, 0}, {1, 0}};
        ASSERT_NE(Polyline(s.dc(), dot, 2), 0);
        EXPECT_EQ(s.pixel(0, 0), c.expected) << c.mix;
    }

    // On 8 bits the mix works on indices: R2_NOT turns 0x0F into 0xF0.
    TestSurface s(1, 1, 8);
    s.setPixel(0, 0, 0x0F);
    SetROP2(s.dc(), R2_NOT);
    // A one-pixel rectangle is all outline, and R2_NOT ignores the pen colour, so no pen has to be
    // selected.
    ASSERT_NE(Rectangle(s.dc(), 0, 0, 1, 1), 0);
    EXPECT_EQ(s.pixel(0, 0), 0xF0u);
}

TEST(GdiFocusRect, InvertsEveryOtherBorderPixelAndUndoes) {
    struct Case {
        RECT rect;
        int bits;
    };
    const Case cases[] = {{{1, 1, 7, 5}, 32}, {{2, 0, 3, 6}, 32}, {{0, 2, 8, 3}, 8}, {{-3, -2, 4, 3}, 32}};
    for (const Case& c : cases) {
        TestSurface s(8, 6, c.bits);
        const DWORD back = c.bits == 8 ? 0x5A : kBack;
        s.fill(back);
        const RECT& r = c.rect;
        ASSERT_NE(DrawFocusRect(s.dc(), &r), 0);
        EXPECT_EQ(s.pixels(), picture(8, 6, [&](int x, int y) {
                      const bool border = inRect(x, y, r.left, r.top, r.right, r.bottom) &&
                                          (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
                      // The pattern is tied to surface coordinates, not to the rectangle's corner:
                      // for {-3, -2, 4, 3} the corner sum is -5, odd, yet the dots fall on even
                      // sums such as (3, 1) and (2, 2).
                      const bool dot = border && (x + y) % 2 == 0;
                      // On 8 bits the index is inverted, so 0x5A becomes 0xA5.
                      return dot ? back ^ (c.bits == 8 ? 0xFFu : 0x00FFFFFFu) : back;
                  }))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        ASSERT_NE(DrawFocusRect(s.dc(), &r), 0);
        for (DWORD p : s.pixels()) EXPECT_EQ(p, back);
    }
    EXPECT_EQ(DrawFocusRect(nullptr, &cases[0].rect), 0);
}

}  // namespace
}  // namespace platform
