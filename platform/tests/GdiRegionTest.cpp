/*
 * Checks region calls by counting pixels, by comparing shapes with another renderer and by
 * painting. The first test combines two overlapping squares, sends the result through its
 * rectangle data and back, then uses handles after their deletion. In the polygon fixture, render
 * has ImageMagick draw the figures into a grey picture, compare walks that picture against
 * PtInRegion, and distanceToEdges decides whether a disagreement lies close enough to an edge to
 * be allowed. The last test fills a triangle through a memory context and reads the bitmap's
 * memory. The fixture needs /usr/bin/convert and a writable temporary folder.
 */
#include "platform/gdi/GdiRegion.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(GdiRegion, CombinesComparesAndMovesRectangleLists) {
    // The 10 x 10 squares share the 5 x 5 corner from (5,5) to (10,10), which fixes the areas
    // below: OR is 100 + 100 - 25 = 175, XOR 175 - 25 = 150 and DIFF 100 - 25 = 75.
    pf::HRGN a = pf::CreateRectRgn(0, 0, 10, 10);
    pf::HRGN b = pf::CreateRectRgn(5, 5, 15, 15);
    pf::HRGN out = pf::CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        int area;
    } cases[] = {
        {pf::RGN_AND, pf::SIMPLEREGION, 25},   {pf::RGN_OR, pf::COMPLEXREGION, 175},
        {pf::RGN_XOR, pf::COMPLEXREGION, 150}, {pf::RGN_DIFF, pf::COMPLEXREGION, 75},
        {pf::RGN_COPY, pf::SIMPLEREGION, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        int area = 0;
        // The scan runs one pixel past the union of both squares on every side, so a region that
        // is too large also gives a wrong count. Summing works because PtInRegion has to give
        // exactly 1 for a point inside.
        for (int y = -1; y < 16; ++y)
            for (int x = -1; x < 16; ++x) area += pf::PtInRegion(out, x, y);
        EXPECT_EQ(area, c.area) << c.mode;
    }
    // Rectangle data round trip; overlapping rectangles in the data are fine.
    pf::CombineRgn(out, a, b, pf::RGN_OR);
    // A null buffer only asks for the size needed; the second call then fills a buffer of that
    // size.
    const pf::DWORD size = pf::GetRegionData(out, 0, nullptr);
    std::vector<unsigned char> data(size);
    ASSERT_EQ(pf::GetRegionData(out, size, reinterpret_cast<pf::RGNDATA*>(data.data())), size);
    pf::HRGN copy = pf::ExtCreateRegion(nullptr, size, reinterpret_cast<pf::RGNDATA*>(data.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(pf::EqualRgn(copy, out), 0);
    // Data one byte short must be refused instead of being read past its end.
    EXPECT_EQ(pf::ExtCreateRegion(nullptr, size - 1, reinterpret_cast<pf::RGNDATA*>(data.data())), nullptr);
    // Moving the copy by 100 shifts its box from 0..15 to 100..115 across and leaves 0..15 down,
    // so left is 100 and bottom stays 15.
    EXPECT_EQ(pf::OffsetRgn(copy, 100, 0), pf::COMPLEXREGION);
    pf::RECT box;
    EXPECT_EQ(pf::GetRgnBox(copy, &box), pf::COMPLEXREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.bottom, 15);
    EXPECT_EQ(pf::EqualRgn(copy, out), 0);
    for (pf::HRGN r : {a, b, out, copy}) EXPECT_NE(pf::DeleteObject(r), 0);
    // Deleted handles must be recognised as dead: a point test answers 0 and a combination answers
    // ERROR.
    EXPECT_EQ(pf::PtInRegion(a, 1, 1), 0) << "a dead region";
    EXPECT_EQ(pf::CombineRgn(out, a, b, pf::RGN_OR), pf::ERROR);
}

// The shape of a polygon region against ImageMagick's rendering of the same
// path without antialiasing: they may differ only on outline pixels. The two
// sample pixels half a pixel apart (ImageMagick at integer coordinates, the
// region at pixel centres), so an outline pixel is one whose square an edge
// touches, give or take that half pixel: its centre lies within
// sqrt(2)/2 + 1/2 of an edge.
class PolygonAgainstImageMagick : public testing::Test {
protected:
    static constexpr int kSize = 64;
    // 0.7072 is sqrt(2)/2 rounded up, so rounding cannot push a pixel just at the limit outside
    // it.
    static constexpr double kOutline = 0.7072 + 0.5;

    std::vector<unsigned char> render(const std::vector<pf::POINT>& points, const std::vector<int>& counts,
                                      bool winding) {
        const auto folder = std::filesystem::temp_directory_path();
        // The process id keeps test runs going on at the same time from overwriting each other's
        // picture.
        const std::string out = (folder / ("vantrel-polygon-" + std::to_string(::getpid()) + ".gray")).string();
        std::ostringstream path;
        // Runs on through all figures, since points holds them one after another and counts only
        // gives their lengths.
        std::size_t at = 0;
        for (int count : counts) {
            path << "M ";
            for (int i = 0; i < count; ++i, ++at) path << points[at].x << ',' << points[at].y << ' ';
            path << "Z ";
        }
        std::ostringstream command;
        command << "/usr/bin/convert -size " << kSize << 'x' << kSize << " xc:black +antialias -fill white -stroke none"
                << " -draw \"fill-rule " << (winding ? "nonzero" : "evenodd") << " path '" << path.str()
                << "'\" -depth 8 gray:" << out;
        // An empty result stands for a failed command; compare notices it by the size.
        if (std::system(command.str().c_str()) != 0) return {};
        std::ifstream file(out, std::ios::binary);
        std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::filesystem::remove(out);
        return pixels;
    }

    static double distanceToEdges(double x, double y, const std::vector<pf::POINT>& points,
                                  const std::vector<int>& counts) {
        double best = 1e9;
        std::size_t start = 0;
        for (int count : counts) {
            for (int i = 0; i < count; ++i) {
                const pf::POINT& a = points[start + i];
                const pf::POINT& b = points[start + (i + 1) % count];
                const double dx = b.x - a.x, dy = b.y - a.y;
                // This is the squared length, which is what the projection below divides by. For
                // the edge (4,4)-(40,8) and the point (4.5,4.5) it is 36*36 + 4*4 = 1312, t is
                // 20/1312 = 0.015 and the distance about 0.44.
                const double length = dx * dx + dy * dy;
                // An edge between two equal points has no direction, so t stays 0 and the distance
                // is taken to that point.
                double t = length == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / length;
                // Clamping keeps the nearest point on the edge itself and not on the line extended
                // beyond its ends.
                t = std::clamp(t, 0.0, 1.0);
                best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
            }
            start += count;
        }
        return best;
    }

    void compare(const std::vector<pf::POINT>& points, const std::vector<int>& counts, bool winding) {
        const std::vector<unsigned char> expected = render(points, counts, winding);
        // One byte per pixel makes 64 * 64 = 4096 bytes. The indexing below relies on this check,
        // which leaves compare but not the calling test.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kSize * kSize)) << "ImageMagick's convert ran";
        pf::HRGN region = pf::CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()),
                                                   winding ? pf::WINDING : pf::ALTERNATE);
        ASSERT_NE(region, nullptr);
        int inside = 0;
        int differing = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool ours = pf::PtInRegion(region, x, y) != 0;
                const bool theirs = expected[y * kSize + x] > 127;
                inside += ours;
                if (ours == theirs) continue;
                ++differing;
                EXPECT_LE(distanceToEdges(x + 0.5, y + 0.5, points, counts), kOutline)
                    << "pixel " << x << ',' << y << " is not on the outline";
            }
        }
        // These two limits stop the outline allowance from hiding a bad shape: an almost empty
        // region fails the first, and one that disagrees on a quarter of its area or more fails
        // the second.
        EXPECT_GT(inside, 100);
        EXPECT_LT(differing, inside / 4);
        pf::DeleteObject(region);
    }
};

TEST_F(PolygonAgainstImageMagick, StarUnderBothFillRules) {
    // A pentagram: its centre is outside under even-odd, inside under winding.
    const std::vector<pf::POINT> star{{32, 2}, {50, 58}, {3, 22}, {61, 22}, {14, 58}};
    compare(star, {5}, false);
    compare(star, {5}, true);
    pf::HRGN evenOdd = pf::CreatePolygonRgn(star.data(), 5, pf::ALTERNATE);
    pf::HRGN winding = pf::CreatePolygonRgn(star.data(), 5, pf::WINDING);
    EXPECT_EQ(pf::PtInRegion(evenOdd, 32, 34), 0);
    EXPECT_NE(pf::PtInRegion(winding, 32, 34), 0);
    pf::DeleteObject(evenOdd);
    pf::DeleteObject(winding);
}

// Both quadrilaterals run the same way round, so their overlap has winding number 2: filled under
// winding, left out under even-odd. The triangle touches neither.
TEST_F(PolygonAgainstImageMagick, SeveralFiguresAndSlantedEdges) {
    const std::vector<pf::POINT> points{{4, 4}, {40, 8}, {30, 40}, {2, 30},      // a slanted quadrilateral
                                        {20, 20}, {60, 24}, {58, 60}, {24, 56},  // overlapping it
                                        {44, 4}, {60, 4}, {52, 16}};             // a triangle apart
    compare(points, {4, 4, 3}, false);
    compare(points, {4, 4, 3}, true);
}

TEST(GdiRegion, FillRgnPaintsOnlyTheRegion) {
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    // A negative height puts the top row first in memory, so pixels[y * 8 + x] addresses the
    // picture from its top left.
    info.bmiHeader.biHeight = -8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    pf::HBITMAP bitmap = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    pf::HDC dc = pf::CreateCompatibleDC(nullptr);
    pf::HGDIOBJ old = pf::SelectObject(dc, bitmap);
    const pf::POINT triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
    pf::HRGN region = pf::CreatePolygonRgn(triangle, 3, pf::ALTERNATE);
    pf::HBRUSH brush = pf::CreateSolidBrush(pf::RGB(255, 255, 255));
    EXPECT_NE(pf::FillRgn(dc, region, brush), 0);
    const auto* pixels = static_cast<const pf::DWORD*>(bits);
    EXPECT_EQ(pixels[0], 0x00FFFFFFu);
    // Pixel (7,7) lies beyond the slanted edge from (8,0) to (0,8) and must keep the zero of a new
    // DIB section.
    EXPECT_EQ(pixels[7 * 8 + 7], 0u);
    // The bitmap has to leave the context before it can be deleted, and pixels points into its
    // memory, so the checks come first.
    pf::SelectObject(dc, old);
    for (pf::HGDIOBJ o : {static_cast<pf::HGDIOBJ>(region), static_cast<pf::HGDIOBJ>(brush),
                          static_cast<pf::HGDIOBJ>(bitmap)})
        pf::DeleteObject(o);
    pf::DeleteDC(dc);
}

}  // namespace
