// Window shapes: the rectangles a mask picture gives, polygons against the
// even-odd rule, the block's limit, and clicks outside a shaped popup.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Painting.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "surface/FCVSurface.h"
#include "viewport/FCWindow.h"

namespace {

using platform::testing::commandOutput;

// Shapes popup windows from mask pictures, files and polygons, then reads the region back from the
// window to see which pixels it covers. The popup is 120 by 100 at (100, 50) and counts left
// presses, which shows whether a click got through its shape. It must be created before it is
// shaped; without a window the shape calls return null or 0. Making a region from a mask also
// writes labels into the picture, so a test that reuses a picture must expect changed pixels.
class ShapedPopup : public FCWindow {
public:
    ShapedPopup() : FCWindow(nullptr, "shaped") {}
    const char* className() override { return "ShapedPopup"; }
    pf::DWORD style() override { return pf::WS_POPUP | pf::WS_VISIBLE; }
    int windowX() override { return 100; }
    int windowY() override { return 50; }
    int windowWidth() override { return 120; }
    int windowHeight() override { return 100; }
    pf::LRESULT onLButtonDown(pf::WPARAM, pf::LPARAM) override {
        ++presses;
        return 0;
    }
    int presses = 0;
};

// The rectangles of the window's shape; empty when it has none.
std::vector<FCRect> shapeRects(pf::HWND window) {
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. The
    // copy belongs to this function, which deletes it on the way out.
    pf::HRGN region = pf::CreateRectRgn(0, 0, 0, 0);
    std::vector<FCRect> rects;
    if (pf::GetWindowRgn(window, region) != pf::ERROR) {
        // The first call, without a buffer, only gives the size in bytes; the second fills a
        // buffer of that size.
        const pf::DWORD size = pf::GetRegionData(region, 0, nullptr);
        std::vector<pf::BYTE> bytes(size);
        auto* data = reinterpret_cast<pf::RGNDATA*>(bytes.data());
        pf::GetRegionData(region, size, data);
        // The rectangles follow the header in one block, and nCount in the header says how many
        // there are.
        const auto* rect = reinterpret_cast<const pf::RECT*>(data->Buffer);
        for (pf::DWORD i = 0; i < data->rdh.nCount; ++i)
            rects.emplace_back(rect[i].left, rect[i].top, rect[i].right, rect[i].bottom);
    }
    pf::DeleteObject(region);
    return rects;
}

// A picture of one row per string, each character a pixel: 'k' the key
// index 7, anything else index 3.
std::unique_ptr<FCVSurface> maskPicture(std::initializer_list<const char*> rows) {
    // The first row sets the width for the whole picture. There must be at least one row, and a
    // later row that is shorter would be read past its end.
    const int width = static_cast<int>(std::string(*rows.begin()).size());
    auto picture = std::make_unique<FCVSurface>(width, static_cast<int>(rows.size()), 0);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) *picture->pixelAddress(x, y) = row[x] == 'k' ? 7 : 3;
        ++y;
    }
    return picture;
}

TEST(FCWindowShape, MasksGiveOneRectanglePerRun) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;
        int key;
        std::vector<FCRect> expected;
    };
    // A key of -1 takes the top-left pixel as the key, so "kAAk" gives the same shape either way.
    // The last picture starts with a covered pixel and therefore names key 7. Right and bottom
    // edges are exclusive: pixels 1 and 2 make a rectangle from 1 to 3.
    const Case cases[] = {
        {"one run", {"kAAk"}, 7, {FCRect(1, 0, 3, 1)}},
        {"two single pixels", {"kAkA"}, 7, {FCRect(1, 0, 2, 1), FCRect(3, 0, 4, 1)}},
        {"top-left key", {"kAAk"}, -1, {FCRect(1, 0, 3, 1)}},
        {"rows from the top", {"AAAk", "kkAA"}, 7, {FCRect(0, 0, 3, 1), FCRect(2, 1, 4, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapedPopup popup;
        ASSERT_EQ(popup.create(), 1);
        auto picture = maskPicture(c.rows);
        EXPECT_NE(popup.setRegionFromMask(*picture, c.key), nullptr);
        // The region machinery may merge the rows' rectangles into bands:
        // compare the pixels covered.
        pf::HRGN expected = pf::CreateRectRgn(0, 0, 0, 0);
        // The expected region is built up by OR-ing in one rectangle at a time. CombineRgn copies
        // the area, so the part can be deleted straight away.
        for (const FCRect& r : c.expected) {
            pf::HRGN part = pf::CreateRectRgn(r.getLeft(), r.getTop(), r.getRight(), r.getBottom());
            pf::CombineRgn(expected, expected, part, pf::RGN_OR);
            pf::DeleteObject(part);
        }
        pf::HRGN actual = pf::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(pf::GetWindowRgn(popup.getHwnd(), actual), pf::ERROR);
        EXPECT_TRUE(pf::EqualRgn(expected, actual));
        pf::DeleteObject(expected);
        pf::DeleteObject(actual);
    }
}

TEST(FCWindowShape, RunsAreLabelledAtTheirEnds) {
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    auto picture = maskPicture({"kAkAAAAk"});
    popup.setRegionFromMask(*picture, 7);
    // A run of one pixel gets 2, a longer run gets 1 on its first and last pixel, and the rest
    // becomes 0. Here x = 1 stands alone, and the run from 3 to 6 is marked at 3 and 6 only.
    const int expected[] = {0, 2, 0, 1, 0, 0, 1, 0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture->getPixel(x, 0), expected[x]) << x;
}

TEST(FCWindowShape, TooManyRunsLeaveTheWindowUnshaped) {
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    // 5,000 single pixels: more than the block holds.
    FCVSurface checkerboard(100, 100, 0);
    // Pixels with an even x + y are set, so no two touch within a row and each one is a run of its
    // own: 50 in each of 100 rows.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) *checkerboard.pixelAddress(x, y) = (x + y) % 2 == 0 ? 1 : 0;
    EXPECT_EQ(popup.setRegionFromMask(checkerboard, 0), nullptr);
    EXPECT_TRUE(shapeRects(popup.getHwnd()).empty());
    // The block holds 4,094 runs; one more and no region is made.
    for (int runs : {FCWindow::kMaskRegionMaxRectangles, FCWindow::kMaskRegionMaxRectangles + 1}) {
        SCOPED_TRACE(runs);
        ShapedPopup shaped;
        ASSERT_EQ(shaped.create(), 1);
        FCVSurface board(100, 100, 0);
        // Each row takes 50 single pixels, two columns apart, and odd rows are shifted by one.
        // Number 50 lands on row 1 at x = 1. The larger count, 4,095, fills 81 rows and 45 pixels
        // of the next, so it stays inside the picture.
        for (int placed = 0; placed < runs; ++placed) {
            const int y = placed / 50;
            *board.pixelAddress(placed % 50 * 2 + y % 2, y) = 1;
        }
        const bool fits = runs <= FCWindow::kMaskRegionMaxRectangles;
        EXPECT_EQ(shaped.setRegionFromMask(board, 0) != nullptr, fits);
        EXPECT_EQ(shapeRects(shaped.getHwnd()).empty(), !fits);
    }
    // A picture of the key colour only makes no region.
    ShapedPopup plain;
    ASSERT_EQ(plain.create(), 1);
    FCVSurface blank(10, 10, 4);
    // The key is read from the top-left pixel, index 4, which is also the index of the other
    // pixels, so no run is found.
    EXPECT_EQ(plain.setRegionFromMask(blank, -1), nullptr);
    EXPECT_TRUE(shapeRects(plain.getHwnd()).empty());
}

TEST(FCWindowShape, PicturesComeFromFiles) {
    platform::testing::TempDrive drive;
    auto picture = maskPicture({"kAAk", "kkkk"});
    picture->saveBmp("T:\\shape.bmp");
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    // The key comes from the top-left pixel of the loaded picture. The second row is key only, so
    // a single rectangle remains and the list can be compared exactly.
    EXPECT_NE(popup.setRegionFromFile("T:\\shape.bmp", -1), nullptr);
    EXPECT_EQ(shapeRects(popup.getHwnd()), std::vector<FCRect>{FCRect(1, 0, 3, 1)});
}

TEST(FCWindowShape, PolygonsFollowTheEvenOddRule) {
    // A self-crossing star: its centre lies inside twice, so it is outside
    // under the even-odd rule.
    const std::vector<pf::POINT> star{{60, 5}, {95, 95}, {5, 35}, {115, 35}, {25, 95}};
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    // ALTERNATE is the even-odd fill mode. WINDING would also fill the middle of the star.
    popup.setPolygonRegion(star.data(), static_cast<int>(star.size()), pf::ALTERNATE);
    pf::HRGN shape = pf::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(pf::GetWindowRgn(popup.getHwnd(), shape), pf::ERROR);

    // python3 says, for each pixel centre at least one pixel away from every
    // edge, whether it is inside.
    std::ostringstream script;
    // The script gets the same points in the same order and prints one line per pixel: x, y and 1
    // for inside or 0 for outside.
    script << "python3 -c \"\nimport math\np=[";
    for (const pf::POINT& point : star) script << "(" << point.x << "," << point.y << "),";
    script << "]\n"
              "def inside(x,y):\n"
              "  c=False\n"
              "  for i in range(len(p)):\n"
              "    (x1,y1),(x2,y2)=p[i],p[(i+1)%len(p)]\n"
              "    if (y1>y)!=(y2>y) and x<x1+(y-y1)*(x2-x1)/(y2-y1): c=not c\n"
              "  return c\n"
              "def dist(x,y):\n"
              "  d=1e9\n"
              "  for i in range(len(p)):\n"
              "    (x1,y1),(x2,y2)=p[i],p[(i+1)%len(p)]\n"
              "    dx,dy=x2-x1,y2-y1\n"
              "    t=max(0,min(1,((x-x1)*dx+(y-y1)*dy)/(dx*dx+dy*dy)))\n"
              "    d=min(d,math.hypot(x-x1-t*dx,y-y1-t*dy))\n"
              "  return d\n"
              "for y in range(100):\n"
              "  for x in range(120):\n"
              "    if dist(x+.5,y+.5)>1: print(x,y,int(inside(x+.5,y+.5)))\n\"";
    std::istringstream answers(commandOutput(script.str()));
    int x = 0, y = 0, inside = 0, checked = 0, insideCount = 0, wrong = 0;
    while (answers >> x >> y >> inside) {
        ++checked;
        insideCount += inside;
        // PtInRegion promises only a nonzero value for a hit, so both sides are turned into
        // booleans before they are compared.
        if ((pf::PtInRegion(shape, x, y) != 0) != (inside != 0)) ++wrong;
    }
    // If the script gave no output, the loop would not run and wrong would stay 0. These two lower
    // limits, against 12,000 pixels in the window, keep that from passing.
    EXPECT_GT(checked, 10000);
    EXPECT_GT(insideCount, 1000);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(pf::PtInRegion(shape, 60, 50));
    pf::DeleteObject(shape);

    // Two polygons in one region.
    const pf::POINT squares[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {30, 10}, {20, 10}};
    // The counts split the eight points into two squares of four. The gap from x = 10 to 20 keeps
    // their rectangles from merging into one.
    const int counts[] = {4, 4};
    EXPECT_NE(popup.setPolyPolygonRegion(squares, counts, 2, pf::WINDING), 0);
    EXPECT_EQ(shapeRects(popup.getHwnd()).size(), 2u);
}

TEST(FCWindowShape, AShapedPopupTakesNoClickOutsideItsShape) {
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    // Columns 0 to 3 are the key, so the shape covers x 4 to 9 on both rows.
    auto picture = maskPicture({"kkkkAAAAAA", "kkkkAAAAAA"});
    ASSERT_NE(popup.setRegionFromMask(*picture, -1), nullptr);
    // Window at (100, 50): pixel (1, 1) is outside the shape, (6, 1) inside.
    pf::routeMouse(pf::WM_LBUTTONDOWN, {101, 51});
    pf::routeMouse(pf::WM_LBUTTONUP, {101, 51});
    // Waiting messages are handled before the count is read; otherwise a press still in the queue
    // would look like one that was refused.
    pf::testing::pumpMessages();
    EXPECT_EQ(popup.presses, 0);
    pf::routeMouse(pf::WM_LBUTTONDOWN, {106, 51});
    pf::routeMouse(pf::WM_LBUTTONUP, {106, 51});
    pf::testing::pumpMessages();
    // The press that counts shows that the 0 above came from the shape and not from input that
    // never reaches the popup.
    EXPECT_EQ(popup.presses, 1);
}

TEST(FCWindowShape, EnablingAndWithoutAWindow) {
    ShapedPopup popup;
    ASSERT_EQ(popup.create(), 1);
    popup.disable();
    EXPECT_EQ(pf::IsWindowEnabled(popup.getHwnd()), 0);
    // Disabling is not counted: the single enable below undoes both calls.
    popup.disable();
    EXPECT_EQ(pf::IsWindowEnabled(popup.getHwnd()), 0);
    popup.enable();
    EXPECT_NE(pf::IsWindowEnabled(popup.getHwnd()), 0);

    // This popup has no window. The mask call has to give up before it labels the picture, so
    // pixel 1 keeps index 3 instead of becoming a run end.
    ShapedPopup never;
    auto picture = maskPicture({"kAAk"});
    EXPECT_EQ(never.setRegionFromMask(*picture, 7), nullptr);
    EXPECT_EQ(picture->getPixel(1, 0), 3);  // untouched
    EXPECT_EQ(never.setPolyPolygonRegion(nullptr, nullptr, 0, pf::WINDING), 0);
    // Nothing is compared here; the call just has to return when there is no window.
    never.disable();
}

}  // namespace
