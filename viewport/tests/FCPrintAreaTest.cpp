// Print areas: binding, positions and new lines in the four writing
// directions, page handling through the click wait, clearing, images, the
// drawing context and the font.
#include "viewport/FCPrintArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "viewport/FCVWin.h"
#include "viewport/ViewportServices.h"
#include "platform/testing/CommandOutput.h"

namespace {

using platform::testing::commandOutput;

// A click wait that counts its calls and keeps the last data it was given.
struct WaitLog {
    int calls = 0;
    FCRect rect;
    int time = 0;
};
// One log is shared by every test here. Only the Fixture constructor resets it, so a call count is
// meaningful only from the latest Fixture on.
WaitLog waitLog;

// The return value 42 differs from the 0 of the default wait, so a test can tell from the result
// alone that this callback ran and that its result was passed through.
int loggingWait(FCHitretDataContainer& data) {
    ++waitLog.calls;
    waitLog.rect = data.getRect();
    waitLog.time = data.getWaitTime();
    return 42;
}

// The area (10, 20)-(110, 90) on a 200 × 120 surface filled with index 7,
// indent 5, line pitch 20, background index 3, the logging click wait.
struct Fixture {
    // Index 7 differs from the background index 3 set below, so one pixel read tells a cleared
    // spot from an untouched one. The surface is declared before the area and is therefore
    // destroyed after it.
    FCVSurface target{200, 120, 7};
    FCPrintArea area;

    // The code is the writing direction: 1, 2, 4 or 8. Calling home() comes last because the start
    // position is worked out from the area, direction and indent set before it.
    explicit Fixture(int code) {
        waitLog = WaitLog();
        area.setSurface(&target);
        area.setArea(FCRect(10, 20, 110, 90));
        area.setDirection(code);
        area.setMargin(5, false);
        area.setBackgroundIndex(3);
        area.getHitret().setCallback(&loggingWait);
        area.home();
    }
};

FCPoint pointOf(const FCPrintArea& area) { return area.getPosition(); }

TEST(FCPrintArea, StartsWithItsFieldsAndFont) {
    FCPrintArea area;
    EXPECT_EQ(area.getBindFlags(), 0x40u);
    EXPECT_FALSE(area.hasTarget());
    EXPECT_EQ(area.direction(), 1);
    EXPECT_EQ(area.getShadowOverlayId(), 255);
    EXPECT_EQ(area.getShadowOffset().x, 2);
    EXPECT_EQ(area.getShadowColor(), 0x202020u);
    EXPECT_EQ(area.getLinePitch(), 20);
    EXPECT_EQ(area.getBackgroundIndex(), 255);
    EXPECT_EQ(area.getOutlineColor(7), 0xFFFFFFu);
    EXPECT_EQ(area.getBackgroundEntry(), 6);
    EXPECT_EQ(area.getSideLineLevel(), 8);
    EXPECT_EQ(area.getHitWaitParameter(), -1);
    const pf::LOGFONTA& lf = area.getFont().getLogFont();
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfPitchAndFamily, 1);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfQuality, pf::PROOF_QUALITY);
    // The literal is split before the b because a hex escape takes every hex digit that follows;
    // unsplit, the b would become part of the escape.
    EXPECT_STREQ(lf.lfFaceName, "\x82l\x82r \x83S\x83V\x83" "b\x83N");
    EXPECT_NE(area.getFont().getFont(), nullptr);
    // Without a target nothing draws and the context stays away.
    EXPECT_EQ(area.beginDraw(), nullptr);
    EXPECT_EQ(area.getDrawLevel(), 0);
    // No assertion follows: the point is that clearing an area without a target returns normally.
    area.clear(FCPrintArea::kClearRefresh);
}

TEST(FCPrintArea, StartPositionCorrectionAndNewLinesInEveryDirection) {
    struct Case {
        int code;
        FCPoint start;        // indent 5
        FCPoint wideStart;    // indent 200: the direction's corner
        FCPoint beforeLast;   // a CR from here fits: it gives next
        FCPoint next;
        FCPoint last;         // a CR from here fills the page: it gives overflow
        FCPoint overflow;
    };
    // The area's right and bottom edges are exclusive, so the corners lie at x 10 or 109 and y 20
    // or 89. The indent runs along the line: 10 + 5 = 15 for code 1, 20 + 5 = 25 for code 2, 109 -
    // 5 = 104 for code 4, 89 - 5 = 84 for code 8. A new line adds the pitch of 20 to y for codes 1
    // and 4 and takes it from x for codes 2 and 8.
    const Case cases[] = {
        {1, {15, 20}, {10, 20}, {15, 40}, {15, 60}, {15, 60}, {15, 80}},
        {2, {109, 25}, {109, 20}, {69, 25}, {49, 25}, {49, 25}, {29, 25}},
        {4, {104, 20}, {109, 20}, {104, 40}, {104, 60}, {104, 60}, {104, 80}},
        {8, {109, 84}, {109, 89}, {69, 84}, {49, 84}, {49, 84}, {29, 84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fixture f(c.code);
        EXPECT_EQ(pointOf(f.area).x, c.start.x);
        EXPECT_EQ(pointOf(f.area).y, c.start.y);
        EXPECT_TRUE(f.area.isAtStart());

        // An indent wider than the area: the corner, and home drops the
        // indent.
        f.area.setMargin(200, false);
        int x = 0;
        int y = 0;
        {
            // The capture covers this one call, so the single line counted below is the one
            // startPosition writes.
            pf::testing::DebugCapture debug;
            EXPECT_FALSE(f.area.startPosition(&x, &y, c.code));
            ASSERT_EQ(debug.lines().size(), 1u);
            // Finding the text at index 0 is a prefix check. The comparison stops after "pos:"
            // because the rejected position differs with the direction.
            EXPECT_EQ(debug.lines()[0].rfind("correctPosition: 初期化位置が表示許可領域外。左上座標で初期化して処理を継続。"
                                              "\narea:10,20(100x70) pos:", 0),
                      0u)
                << debug.lines()[0];
        }
        EXPECT_EQ(x, c.wideStart.x);
        EXPECT_EQ(y, c.wideStart.y);
        f.area.home();
        EXPECT_EQ(f.area.getIndent(), 0);
        EXPECT_EQ(pointOf(f.area).x, c.wideStart.x);
        EXPECT_EQ(pointOf(f.area).y, c.wideStart.y);
        // home() has just dropped the indent to 0; the positions in the table need 5 again.
        f.area.setMargin(5, false);

        // A line that fits.
        f.area.setPosition(c.beforeLast);
        // With code 1, y goes from 40 to 60, and a line of 20 from there ends at 80, inside the
        // bottom edge of 90. From 60 the next line would start at 80 and end at 100, which fills
        // the page.
        EXPECT_EQ(f.area.CR(nullptr, 0), FCPrintArea::kNewLine);
        EXPECT_EQ(pointOf(f.area).x, c.next.x);
        EXPECT_EQ(pointOf(f.area).y, c.next.y);

        // The last line with 0x1000: reported, the position on the
        // overflowing line; no wait, nothing cleared.
        f.area.setPosition(c.last);
        EXPECT_EQ(f.area.CR(nullptr, FCPrintArea::kReportPageFull), FCPrintArea::kPageFull);
        EXPECT_EQ(pointOf(f.area).x, c.overflow.x);
        EXPECT_EQ(pointOf(f.area).y, c.overflow.y);
        EXPECT_EQ(waitLog.calls, 0);
        EXPECT_EQ(f.target.getPixel(50, 50), 7);

        // Without it: one click wait over the area, the area cleared with
        // the background and the position back at the start.
        f.area.setHitWaitParameter(1234);
        // The reported new line left the position on the overflowing line, so it is put back on
        // the last line to reach the same page end again.
        f.area.setPosition(c.last);
        EXPECT_EQ(f.area.CR(nullptr, 0), FCPrintArea::kPageCleared);
        // The log was reset when the fixture was built, and the reported page end above added
        // nothing, so exactly one call has been made.
        EXPECT_EQ(waitLog.calls, 1);
        EXPECT_EQ(waitLog.rect, FCRect(10, 20, 110, 90));
        EXPECT_EQ(waitLog.time, 1234);
        // The first two pixels are opposite corners just inside the area, the next two lie one
        // column outside it. Together they show that clearing stops at the exclusive right edge
        // and does not spill to the left.
        EXPECT_EQ(f.target.getPixel(10, 20), 3);
        EXPECT_EQ(f.target.getPixel(109, 89), 3);
        EXPECT_EQ(f.target.getPixel(9, 20), 7);
        EXPECT_EQ(f.target.getPixel(110, 89), 7);
        EXPECT_EQ(pointOf(f.area).x, c.start.x);
        EXPECT_EQ(pointOf(f.area).y, c.start.y);

        // The layout flag reports as the argument does.
        f.area.setLayoutFlag(FCPrintArea::kReportPageFull, true);
        f.area.setPosition(c.last);
        EXPECT_EQ(f.area.CR(nullptr, 0), FCPrintArea::kPageFull);
    }
}

TEST(FCPrintArea, NewLineOutsideTheAreaGoesToTheCornerWithoutIndent) {
    Fixture f(1);
    // The pitch changes after the fixture has homed, so the position is still (15, 20), and the
    // next line would start at y 20 + 80 = 100, past the bottom edge of 90.
    f.area.setLinePitch(80);
    pf::testing::DebugCapture debug;
    // (15, 100) lies below the area: the corner (10, 20), and a line of 80
    // does not fit there either.
    EXPECT_EQ(f.area.CR(nullptr, FCPrintArea::kReportPageFull), FCPrintArea::kPageFull);
    EXPECT_EQ(f.area.getIndent(), 0);
    EXPECT_EQ(pointOf(f.area).x, 10);
    EXPECT_EQ(pointOf(f.area).y, 20);
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines()[0], "CR:表示開始位置が、文字表示領域の外にはみ出しています。area:10,20(100x70) pos:15,100\n");
}

TEST(FCPrintArea, AdvanceMovesAlongTheDirectionAndWrapsAtTheFarEdge) {
    struct Case {
        int code;
        FCPoint afterMove;  // advance (30, 7) from the start
        int moved;
    };
    // Only the component along the line counts: code 1 uses 30 (15 + 30 = 45), code 2 uses 7 (25 +
    // 7 = 32), code 4 goes back by 30 (104 - 30 = 74) and code 8 goes back by 7 (84 - 7 = 77).
    const Case cases[] = {
        {1, {45, 20}, 45}, {2, {109, 32}, 32}, {4, {74, 20}, 74}, {8, {109, 77}, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fixture f(c.code);
        // While the move stays inside the area, advance returns the new coordinate on the writing
        // axis, x for codes 1 and 4 and y for codes 2 and 8. When it wraps, it returns the result
        // of the new line instead.
        EXPECT_EQ(f.area.advance(30, 7, true), c.moved);
        EXPECT_EQ(pointOf(f.area).x, c.afterMove.x);
        EXPECT_EQ(pointOf(f.area).y, c.afterMove.y);
        // A move to the far edge starts a new line.
        EXPECT_EQ(f.area.advance(500, 500, true), FCPrintArea::kNewLine);
        EXPECT_TRUE(f.area.getPosition().x != c.afterMove.x || f.area.getPosition().y != c.afterMove.y);
        // Without wrap it stays beyond the edge.
        const int moved = f.area.advance(500, 500, false);
        // One expression serves all four directions: each passes the edge it writes towards, right
        // for 1, left for 4, bottom for 2 and top for 8.
        EXPECT_TRUE(moved >= 110 || moved < 10 || moved >= 90 || moved < 20) << moved;
    }
}

TEST(FCPrintArea, PrintPosIsMeasuredFromTheStartCorner) {
    struct Case {
        int code;
        FCPoint expected;  // setPrintPos (7, 3)
    };
    // The first argument runs along the line and the second across lines. Code 1 gives (10 + 7, 20
    // + 3), code 2 gives (109 - 3, 20 + 7) and code 8 gives (109 - 3, 89 - 7). The fixture's
    // indent of 5 is not added.
    const Case cases[] = {{1, {17, 23}}, {2, {106, 27}}, {4, {102, 23}}, {8, {106, 82}}};
    for (const Case& c : cases) {
        Fixture f(c.code);
        f.area.setPrintPos(7, 3);
        EXPECT_EQ(pointOf(f.area).x, c.expected.x) << c.code;
        EXPECT_EQ(pointOf(f.area).y, c.expected.y) << c.code;
    }
}

TEST(FCPrintArea, CurrentXAndYAndLineExtent) {
    Fixture f(1);
    f.area.setStartOffset(3, 4);
    // With true, the indent and the start offset are added to the corner: x is 10 + 5 + 3 = 18,
    // and y is 20 + 4 = 24. With false, the bare corner comes back.
    EXPECT_EQ(f.area.currentX(true), 18);
    EXPECT_EQ(f.area.currentY(true), 24);
    EXPECT_EQ(f.area.currentX(false), 10);
    EXPECT_EQ(f.area.currentY(false), 20);
    f.area.setMargin(500, false);
    // An indent of 500 would put x far outside the area, so the corner is returned without the
    // indent or the offset.
    EXPECT_EQ(f.area.currentX(true), 10);
    EXPECT_EQ(f.area.lineExtent(), 16);
    f.area.setLastCellSize(FCSize(11, 13));
    f.area.setDirection(2);
    // For direction 2 the extent is the height of the last cell, 13, not its width, 11.
    EXPECT_EQ(f.area.lineExtent(), 13);
}

TEST(FCPrintArea, BindsLayersSurfacesAndWindows) {
    FCLayerSurface layer;
    layer.create(1, 40, 30, 0, 0, 40, 30, -2, 16, false);
    FCPrintArea area;
    EXPECT_TRUE(area.setLayer(&layer, true));
    // The low two bits record the binding: 0x3 for a layer bound without a target, 0x1 for a layer
    // whose picture is the target, and 0x0 after binding a bare layer surface.
    EXPECT_EQ(area.getBindFlags() & 0x3, 0x3u);
    EXPECT_FALSE(area.hasTarget());
    EXPECT_TRUE(area.setLayer(&layer, false));
    EXPECT_EQ(area.getBindFlags() & 0x3, 0x1u);
    EXPECT_TRUE(area.isTarget(&layer.getSurface()));
    EXPECT_TRUE(area.isLayerSurface8());

    FCLayerSurface full;
    full.create(2, 40, 30, 0, 0, 40, 30, -2, 16, false);
    // This layer differs from the first in its leading create argument and is refused. The refusal
    // also drops the target bound before, so the area does not go on drawing into the old layer.
    EXPECT_FALSE(area.setLayer(&full, false));
    EXPECT_FALSE(area.hasTarget());
    EXPECT_FALSE(area.setLayerSurface(&full.getSurface()));
    EXPECT_EQ(area.getLayer(), nullptr);
    EXPECT_TRUE(area.setLayerSurface(&layer.getSurface()));
    EXPECT_EQ(area.getBindFlags() & 0x3, 0x0u);

    // The area takes its target from pictureSurface(), so this override is all a window needs to
    // become one.
    struct PictureWindow : FCVWin {
        FCVSurface picture{8, 8, 0};
        FCVSurface* pictureSurface() override { return &picture; }
    } window;
    // setWindow returns the window bound before. That is null here, although a layer surface was
    // bound, and the picture window on the next call, which unbinds it.
    EXPECT_EQ(area.setWindow(&window), nullptr);
    EXPECT_TRUE(area.isTarget(&window.picture));
    EXPECT_EQ(area.setWindow(nullptr), &window);
    EXPECT_FALSE(area.hasTarget());
}

// True when every palette entry of the picture is the colour (0x00RRGGBB).
bool paletteIsAll(const FCVSurface& picture, pf::DWORD colour) {
    const pf::RGBQUAD* table = picture.getColorTable();
    for (int i = 0; i < 256; ++i) {
        const pf::RGBQUAD& e = table[i];
        // The channels are widened before shifting and put together with red highest. The fourth
        // byte of the entry is left out of the comparison.
        const pf::DWORD rgb = (pf::DWORD{e.rgbRed} << 16) | (pf::DWORD{e.rgbGreen} << 8) | e.rgbBlue;
        if (rgb != colour) return false;
    }
    return true;
}

TEST(FCPrintArea, RefreshKeepsTheShadowOverlayOfTheLayerPicture) {
    FCLayerSurface layer;
    layer.create(1, 40, 30, 0, 0, 40, 30, -2, 16, false);
    FCPrintArea area;
    ASSERT_TRUE(area.setLayer(&layer, false));
    area.setArea(FCRect(0, 0, 40, 30));
    FCOverlayLayers& overlays = layer.getOverlays();

    area.refresh();
    EXPECT_EQ(overlays.findOverlay(255), nullptr) << "no shadow while it is off";

    area.setShadow(true);
    // The fill gives the picture a known index, so the shadow's pixel below shows that the pixels
    // were copied and not just the size.
    layer.fill(9, nullptr, nullptr);
    area.refresh();
    FCOverlaySurface* shadow = overlays.findOverlay(255);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->picture8(), nullptr);
    EXPECT_TRUE(shadow->isShown());
    EXPECT_LT(shadow->getOrder(), 0) << "drawn below the layer";
    // The destination is the 40 × 30 picture moved by the default offset of 2 both ways.
    EXPECT_EQ(shadow->getArea().getDestination(), FCRect(2, 2, 42, 32));
    EXPECT_EQ(shadow->getArea().getSource(), FCRect(0, 0, 40, 30));
    EXPECT_TRUE(paletteIsAll(*shadow->picture8(), 0x202020));
    EXPECT_EQ(shadow->picture8()->getPixel(39, 29), 9u);

    // A second refresh reuses the overlay (the marked palette entry stays)
    // and copies the layer picture again.
    shadow->picture8()->fillPalette(0xFFFFFF, 0, 1);
    layer.fill(4, nullptr, nullptr);
    area.refresh();
    // The same pointer and the surviving marked entry show reuse, while pixel value 4 shows that
    // the picture was still copied again.
    ASSERT_EQ(overlays.findOverlay(255), shadow);
    EXPECT_FALSE(paletteIsAll(*shadow->picture8(), 0x202020));
    EXPECT_EQ(shadow->picture8()->getPixel(0, 0), 4u);
    EXPECT_EQ(overlays.getCount(), 1);

    // Another picture size makes it afresh, with the colour and offset of
    // the moment (red in the high byte of the stored colour).
    layer.create(1, 50, 20, 0, 0, 50, 20, -2, 16, false);
    area.setOverlayOutput(0x102030, 3, 1);
    area.refresh();
    // The overlay has to be looked up again, since the pointer held from before belongs to the one
    // that was replaced.
    shadow = overlays.findOverlay(255);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->pictureWidth(), 50);
    EXPECT_EQ(shadow->pictureHeight(), 20);
    EXPECT_EQ(shadow->getArea().getDestination(), FCRect(3, 1, 53, 21));
    const pf::RGBQUAD entry = shadow->picture8()->getColorTable()[200];
    EXPECT_EQ(entry.rgbRed, 0x10);
    EXPECT_EQ(entry.rgbGreen, 0x20);
    EXPECT_EQ(entry.rgbBlue, 0x30);
    EXPECT_EQ(overlays.getCount(), 1);
}

TEST(FCPrintArea, WaitsCopyTheirCallbackAndUseTheArea) {
    Fixture f(1);
    EXPECT_EQ(f.area.waitHit(300), 42);
    EXPECT_EQ(waitLog.rect, FCRect(10, 20, 110, 90));
    EXPECT_EQ(waitLog.time, 300);

    // The default wait returns at once until the host installs one.
    FCHitret plain;
    EXPECT_EQ(plain.wait(5), 0);
    // The installed wait is shared by the whole process, so the previous one is kept and put back
    // below; otherwise later tests would reach this logger.
    const FCHitret::WaitCallback old = ViewportServices::installHitretWait(&loggingWait);
    // setArea stores the rectangle and waits at once. With a null callback the call still reaches
    // the installed wait, as the 42 shows.
    EXPECT_EQ(plain.setArea(FCRect(1, 2, 3, 4), nullptr, 9), 42);
    EXPECT_EQ(waitLog.rect, FCRect(1, 2, 3, 4));
    ViewportServices::installHitretWait(old);

    FCPrintArea other;
    other.setArea(FCRect(0, 0, 50, 50));
    other.setHitret(f.area.getHitret());
    EXPECT_EQ(other.getHitret().getCallback(), &loggingWait);
    // Only the callback was taken over; the rectangle is still that of the receiving area.
    EXPECT_EQ(other.getHitret().getData().getRect(), FCRect(0, 0, 50, 50));

    // waitAndClear: a wait with time -1, then cleared and homed.
    f.area.advance(20, 0, false);
    f.area.waitAndClear();
    EXPECT_EQ(waitLog.time, -1);
    EXPECT_EQ(f.target.getPixel(50, 50), 3);
    EXPECT_TRUE(f.area.isAtStart());
}

TEST(FCPrintArea, ClearingFillsIndex255AndTilesAPictureAsImageMagickDoes) {
    pf::testing::TempDrive drive('P');
    // The tile is 7 × 5 and the area 30 × 20, so the last column of tiles is cut to 2 pixels (30 =
    // 4 × 7 + 2) while the four rows fit exactly. The shell needs the host path; the surfaces load
    // through the drive root.
    ASSERT_EQ(std::system(("convert -seed 3 -size 7x5 plasma: -type Palette -compress none BMP3:" +
                           drive.hostPath("bg.bmp") + " && convert -size 30x20 tile:" + drive.hostPath("bg.bmp") +
                           " -type Palette -compress none BMP3:" + drive.hostPath("tiled.bmp"))
                              .c_str()),
              0);
    FCVSurface target(64, 48, 9);
    FCPrintArea area;
    area.setSurface(&target);
    area.setArea(FCRect(5, 6, 35, 26));

    area.clear(0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(target.getPixel(x, y), area.getArea().containsPoint(x, y) ? 255 : 9) << x << "," << y;

    FCVSurface background((drive.root() + "bg.bmp").c_str());
    FCVSurface expected((drive.root() + "tiled.bmp").c_str());
    ASSERT_EQ(background.getWidth(), 7);
    ASSERT_EQ(expected.getWidth(), 30);
    // Pixels are compared as colours, because the two files may order their palettes differently.
    // The target therefore needs the palette of the tile it is about to receive.
    target.copyPalette(background);
    area.setBackground(&background, 0, 0, 7, 5);
    area.clear(0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(target.getPaletteColor(target.getPixel(x + 5, y + 6)),
                      expected.getPaletteColor(expected.getPixel(x, y)))
                << x << "," << y;
    EXPECT_EQ(target.getPixel(4, 6), 9);
    EXPECT_EQ(target.getPixel(35, 25), 9);

    // backupBackground keeps what lies under the area and restores it.
    target.fill(1, nullptr);
    FCRect spot(10, 10, 12, 12);
    target.fill(2, &spot);
    EXPECT_EQ(area.backupBackground(), 0);
    EXPECT_EQ(area.getBackgroundSource(), FCRect(0, 0, 30, 20));
    // Setting an index makes clearing a plain fill again, which wipes the spot so that the restore
    // below can be seen.
    area.setBackgroundIndex(5);
    area.clear(0);
    EXPECT_EQ(target.getPixel(10, 10), 5);
    // The copy starts at the area's corner: target pixel (10, 10) comes from (5, 4) in the copy,
    // which holds the 2 of the spot.
    area.setBackground(&area.getBackgroundCopy(), 0, 0, 30, 20);
    area.clear(0);
    EXPECT_EQ(target.getPixel(10, 10), 2);
    EXPECT_EQ(target.getPixel(20, 20), 1);
}

TEST(FCPrintArea, PutImageFileOpaqueClipsAsImageMagickCrops) {
    pf::testing::TempDrive drive('Q');
    // From position (8, 6) to the area's edge at (16, 14) there is room for 8 × 8 pixels, hence
    // the crop. The red point at (3, 2) breaks the even gradient, so a shifted or flipped image
    // would fail.
    ASSERT_EQ(std::system(("convert -size 20x16 gradient:yellow-navy -fill red -draw 'point 3,2' -type Palette -compress none BMP3:" +
                           drive.hostPath("img.bmp") + " && convert " + drive.hostPath("img.bmp") +
                            " -crop 8x8+0+0 +repage -type Palette -compress none BMP3:" + drive.hostPath("crop.bmp"))
                              .c_str()),
              0);
    const std::string image = drive.root() + "img.bmp";
    FCVSurface source(image.c_str());
    FCVSurface expected((drive.root() + "crop.bmp").c_str());
    ASSERT_EQ(expected.getWidth(), 8);

    FCVSurface target(40, 30, 0);
    target.copyPalette(source);
    target.fill(0, nullptr);
    FCPrintArea area;
    area.setSurface(&target);
    area.setArea(FCRect(4, 4, 16, 14));
    // Without the flag, the new line after the image would end the page and clear the area, wiping
    // the pixels compared below: 6 + 20 is already past the bottom edge of 14.
    area.setLayoutFlag(FCPrintArea::kReportPageFull, true);
    area.setPosition(FCPoint(8, 6));
    area.putImageFileOpaque(image.c_str(), true, false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 8 && x < 16 && y >= 6 && y < 14;
            ASSERT_EQ(target.getPaletteColor(target.getPixel(x, y)),
                      inside ? expected.getPaletteColor(expected.getPixel(x - 8, y - 6))
                             : source.getPaletteColor(0))
                << x << "," << y;
        }
    // The move reached the far edge: a new line, reported since the page
    // is full.
    EXPECT_EQ(pointOf(area).x, 4);

    // A missing file draws nothing; nor does an image that clipping leaves
    // without width.
    FCVSurface before(target);
    area.putImageFileOpaque((drive.root() + "none.bmp").c_str(), true, false);
    area.setPosition(FCPoint(15, 6));
    area.putImage(&source, FCRect(0, 0, 3, 3), FCVSurface::kNoKey);  // to x 18, beyond the area
    EXPECT_EQ(pointOf(area).x, 18);
    // The snapshot is taken after putImage, which may draw at x 15, so the comparison covers only
    // the call that follows.
    before.assign(target);
    area.putImageFileOpaque(FCString(image.c_str()), true, false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(target.getPixel(x, y), before.getPixel(x, y));
    EXPECT_EQ(pointOf(area).x, 18);
}

TEST(FCPrintArea, DrawingContextNestsAndGivesTheContextBack) {
    FCVSurface target(16, 16, 0);
    FCPrintArea area;
    area.setSurface(&target);
    const pf::HDC dc = area.beginDraw();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(area.beginDraw(), dc);
    EXPECT_EQ(area.getDrawLevel(), 2);
    // SetBkMode returns the mode in force before the call, so this shows that beginDraw had
    // already made the background transparent.
    EXPECT_EQ(pf::SetBkMode(dc, pf::TRANSPARENT), pf::TRANSPARENT);
    EXPECT_EQ(area.endDraw(), 1);
    // endDraw returns the levels still open. The context goes back to the surface at 0, and a
    // surplus call stays at 0.
    EXPECT_EQ(area.endDraw(), 0);
    EXPECT_EQ(target.getDCNesting(), 0);
    EXPECT_EQ(area.endDraw(), 0);
}

// The family of the font selected into the context.
std::string familyOf(pf::HDC dc) {
    // The first call, without a buffer, returns the size of the block with its strings. The family
    // name is given as an offset from the start of that block, so it is added to the block's
    // address.
    const pf::UINT size = pf::GetOutlineTextMetricsA(dc, 0, nullptr);
    std::vector<char> block(size);
    auto* otm = reinterpret_cast<pf::OUTLINETEXTMETRICA*>(block.data());
    if (size == 0 || pf::GetOutlineTextMetricsA(dc, size, otm) == 0 || otm->otmpFamilyName == 0) return {};
    return block.data() + otm->otmpFamilyName;
}

TEST(FCPrintArea, FontFacesAreTheIpaFamiliesFontconfigReports) {
    FCVSurface target(16, 16, 0);
    FCPrintArea area;
    area.setSurface(&target);
    struct Case {
        const char* face;  // code page 932
        const char* family;
    };
    const Case cases[] = {{"\x82l\x82r \x83S\x83V\x83" "b\x83N", "IPAGothic"},
                          {"\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N", "IPAPGothic"}};
    for (const Case& c : cases) {
        area.setFont(-1, -1, -1, -1, -1, c.face);
        // fc-match answers with a substitute when a family is not installed, so the assertion
        // stops the test before a wrong font is compared.
        const std::string reported = commandOutput(std::string("fc-match -f '%{family[0]}' ") + c.family);
        ASSERT_EQ(reported, c.family);
        area.beginDraw();
        EXPECT_EQ(familyOf(area.beginDraw()), reported);
        area.endDraw();
        area.endDraw();
    }
}

TEST(FCPrintArea, SetFontChangesOnlyWhatItIsGiven) {
    FCPrintArea area;
    // This is a copy, unlike lf further down, which refers to the area's own record and so shows
    // each later change.
    pf::LOGFONTA before = area.getFont().getLogFont();
    EXPECT_NE(area.setFont(-1, -1, -1, -1, -1, nullptr), nullptr);
    EXPECT_EQ(std::memcmp(&before, &area.getFont().getLogFont(), sizeof before), 0);

    // A face of 32 bytes keeps the old one; 31 bytes are taken.
    area.setFont(-1, -1, -1, -1, -1, std::string(32, 'x').c_str());
    EXPECT_STREQ(area.getFont().getFaceName(), before.lfFaceName);
    area.setFont(-1, -1, -1, -1, -1, std::string(31, 'y').c_str());
    EXPECT_EQ(std::string(area.getFont().getFaceName()), std::string(31, 'y'));

    // A height of 24 is stored as -24. The style value 5 switches underline and italic on and
    // strike-out off.
    area.setFont(24, 700, 5, 0x22, 0, nullptr);
    const pf::LOGFONTA& lf = area.getFont().getLogFont();
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    EXPECT_EQ(lf.lfCharSet, 0);

    // Switches: 1 sets, 0 clears, anything else keeps.
    area.setFontStyle(-1, -1, 7, 1, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfHeight, -24);
    area.setFontWeightStyle(400, false, false, true);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfItalic, 1);

    // copySettings takes the height too.
    FCPrintArea copy;
    area.setTextColor(3, 0x123456);
    area.setLinePitch(31);
    area.setLayoutFlags(0x400);
    copy.setLayoutFlags(0x1);
    copy.copySettings(area);
    EXPECT_EQ(copy.getFont().getHeight(), -24);
    EXPECT_EQ(copy.getFont().getItalic(), 1);
    EXPECT_EQ(copy.getTextColor(3), 0x123456u);
    EXPECT_EQ(copy.getLinePitch(), 31);
    // The layout flags are merged, 0x1 with 0x400, not replaced.
    EXPECT_EQ(copy.getLayoutFlags(), 0x401u);
    EXPECT_EQ(copy.getArea(), FCRect(0, 0, 100, 100));
    // Both areas started with 255, so the 0 is set by copySettings itself and is not taken from
    // the source. The area rectangle, by contrast, is left alone.
    EXPECT_EQ(copy.getBackgroundIndex(), 0);
}

TEST(FCPrintArea, LinkRectanglesAndColours) {
    FCPrintArea area;
    FCRect main(10, 10, 50, 30);
    FCRect second;
    FCRect third(0, 0, 5, 5);
    // With true, each non-empty rectangle checked here is moved by 2 both ways and keeps its size.
    area.adjustLinkRects(main, second, third, true);
    EXPECT_EQ(main, FCRect(12, 12, 52, 32));
    EXPECT_EQ(third, FCRect(2, 2, 7, 7));
    // Setting the overlay output also switches the shadow on, which the next adjustment depends
    // on.
    area.setOverlayOutput(0x101010, 3, 4);
    EXPECT_TRUE(area.isShadowOn());
    main = FCRect(10, 10, 50, 30);
    area.adjustLinkRects(main, second, third, false);
    // With false, only the right edge grows, by the shadow's x offset: 50 + 3 = 53.
    EXPECT_EQ(main, FCRect(10, 10, 53, 30));
    second = FCRect(0, 0, 1, 1);
    area.adjustLinkRects(main, second, third, false);
    // Once the second rectangle is not empty, the main one is not widened again; it would
    // otherwise reach 56.
    EXPECT_EQ(main, FCRect(10, 10, 53, 30));

    // Text colours hold red in the low byte, the reverse of the shadow colour, so 0x00332211 gives
    // red 0x11 and blue 0x33.
    area.setTextColor(6, 0x00332211);
    area.setTextColor(7, 0x00665544);
    pf::RGBQUAD table[4] = {};
    // Writing starts at table entry 1 with colour 6 and ends with colour 7, so two entries are
    // filled although the table has room for three; entry 0 stays untouched.
    EXPECT_EQ(area.getColors(table, 1, 6), 2);
    EXPECT_EQ(table[1].rgbBlue, 0x33);
    EXPECT_EQ(table[1].rgbGreen, 0x22);
    EXPECT_EQ(table[1].rgbRed, 0x11);
    EXPECT_EQ(table[2].rgbRed, 0x44);
    EXPECT_EQ(table[0].rgbRed, 0);
}

}  // namespace
