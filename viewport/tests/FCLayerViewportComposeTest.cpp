// Composition: layers of each kind composed over the base picture and
// painted into the window, checked against ImageMagick; the covering layer;
// the view clip; the partial repaints of the scaled displays; the layers
// rendered into other surfaces.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCLock.h"
#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"
#include "surface/FCDeviceContext.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/tests/ShellPictures.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

using viewport::test::output;
using viewport::test::rgbOf;
using viewport::test::run;
using viewport::test::writeRgb;

using pf::testing::TempDrive;
using pf::testing::TestWindow;
using pf::testing::WindowFrame;

// A layer of the viewport loaded from a picture file at its own size.
void loadLayer(FCLayerViewport& viewport, int index, int kind, const std::string& file, int x, int y, int key,
               int level) {
    // The layer has to be created with its size before it can be loaded, so a throwaway surface
    // loads the file first, just to measure it. Key −2 and level 16 are neutral values here; the
    // real key and level come with the second load.
    FCLayerSurface probe;
    probe.load(kind, file.c_str(), -2, 16, false, 0, 0);
    const int w = probe.getSurface().width();
    const int h = probe.getSurface().height();
    // Source and destination rectangles get the same w and h, so the picture is drawn unscaled
    // with its corner at (x, y).
    viewport.createLayer(index, w, h, 0, 0, w, h, x, y, w, h, 0, 0, key, level, -1,
                         kind == UxLayerSurface::k32Bit ? 0x80 : 0);
    viewport.getLayer(index)->load(kind, file.c_str(), key, level, false, 0, 0);
    viewport.getLayer(index)->setVisible(true);
}

// The same three layers are composed twice, once by the viewport and once by ImageMagick in three
// steps, and the results are compared. The back surface is checked first, then the window against
// the back surface, so a failure tells whether composing or painting went wrong.
TEST(FCLayerViewportCompose, LayersOfEachKindComposeAsImageMagickDoesAndReachTheWindow) {
    TempDrive drive('C');
    const std::string dir = drive.hostPath("");
    ASSERT_TRUE(run("convert -size 64x48 gradient:navy-orange -depth 8 " + dir + "base.png"));
    // Enough colours for an 8-bit palette; magenta at (0, 0) is the key.
    ASSERT_TRUE(run("convert -size 40x30 xc:magenta \\( -size 24x16 gradient:yellow-green \\) -geometry +8+4 "
                    "-composite -fill cyan -draw 'rectangle 2,22 12,28' -type Palette BMP3:" + dir + "key.bmp"));
    // ImageMagick has no colour key in this comparison, so it gets the same picture with magenta
    // already turned transparent.
    ASSERT_TRUE(run("convert " + dir + "key.bmp -transparent magenta " + dir + "keyt.png"));
    ASSERT_TRUE(run("convert -size 30x20 gradient:red-blue \\( -size 20x30 gradient:white-black -rotate 90 \\) "
                    "-alpha off -compose CopyOpacity -composite -depth 8 PNG32:" + dir + "alpha.png"));
    ASSERT_TRUE(run("convert -seed 5 -size 24x24 plasma:green-white -colors 32 -type Palette BMP3:" + dir +
                    "plain.bmp"));

    TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 100, 80});
    FCLayerViewport viewport(top.handle(), FCString("view"), 10, 8, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    const std::string root = drive.root();
    viewport.createLayerBase((root + "base.png").c_str());
    // Levels count in sixteenths: 16 is opaque, 12 is 12/16 = 75 % and 8 is 8/16 = 50 %. These are
    // the figures given to -dissolve below.
    loadLayer(viewport, 0, UxLayerSurface::k8Bit, root + "key.bmp", 4, 4, -1, 16);
    loadLayer(viewport, 1, UxLayerSurface::k32Bit, root + "alpha.png", 30, 20, -2, 12);
    loadLayer(viewport, 2, UxLayerSurface::k8Bit, root + "plain.bmp", 10, 18, -2, 8);
    // Without an active alpha plane the comparison would no longer exercise per-pixel alpha
    // together with a level, so the test stops here.
    ASSERT_TRUE(viewport.getLayer(1)->getSurface().hasActiveAlpha());

    // This one call both composes and paints: nothing else runs before the surface and the window
    // are read, and no dirty area is left over.
    viewport.invalidate(FCRect(0, 0, 64, 48), true);
    EXPECT_EQ(viewport.getDirtySet().getCount(), 0);

    // The three steps follow the order of the layers 0, 1 and 2, each taking the previous result
    // as its background. The layers overlap, so another order would give other pixels.
    ASSERT_TRUE(run("composite -compose over -geometry +4+4 " + dir + "keyt.png " + dir + "base.png " + dir +
                    "s1.png"));
    ASSERT_TRUE(run("composite -dissolve 75 -geometry +30+20 " + dir + "alpha.png " + dir + "s1.png " + dir +
                    "s2.png"));
    ASSERT_TRUE(run("composite -dissolve 50 -geometry +10+18 " + dir + "plain.bmp " + dir + "s2.png " + dir +
                    "expected.png"));
    writeRgb(viewport.getSurface(), dir + "back.rgb");
    // AE counts the pixels that differ, so "0" means none does. The fuzz of 0.5 % is about 1.3 of
    // 255, which lets a rounding difference of one step pass but nothing visible.
    EXPECT_EQ(output("compare -metric AE -fuzz 0.5% -size 64x48 -depth 8 rgb:" + dir + "back.rgb " + dir +
                     "expected.png null:"),
              "0");

    // The window shows the back surface pixel for pixel.
    WindowFrame frame(top.handle());
    ASSERT_TRUE(frame.read());
    // The viewport sits at (10, 8) in the top window, so viewport pixel (x, y) is found at (10 +
    // x, 8 + y) of the frame. Mismatches are counted to get one failure instead of up to 3072.
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (frame.at(10 + x, 8 + y) != rgbOf(viewport.getSurface(), x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);

    // A partial compose redraws that part only.
    viewport.getLayer(0)->fill(0, nullptr, nullptr);
    viewport.invalidate(FCRect(0, 0, 8, 8), true);
    ASSERT_TRUE(frame.read());
    EXPECT_EQ(frame.at(10 + 5, 8 + 5), rgbOf(viewport.getSurface(), 5, 5));
}

// A viewport of 64 × 48 with solid layers.
struct Solid {
    // There is no parent window and none is created: these tests read the back surface directly.
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 64, 48};
    Solid() {
        viewport.createLayerBase(64, 48);
        // A red base makes uncovered places easy to tell, as the layers use other colours.
        viewport.getBasePicture()->fill(pf::RGB(255, 0, 0), nullptr);
    }
    // Adds a visible, opaque layer without a transparent colour (key −2, level 16), filled with
    // one colour and drawn unscaled at rect. The returned reference lets a test change the layer
    // further, for example its alpha.
    FCLayerSurface& add(int index, int priority, FCRect rect, pf::COLORREF colour) {
        viewport.createLayer(index, rect.getWidth(), rect.getHeight(), 0, 0, rect.getWidth(), rect.getHeight(),
                             rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0, -2, 16, priority,
                             0x80);
        FCLayerSurface& layer = *viewport.getLayer(index);
        layer.getSurface().surface24()->fill(colour, nullptr);
        layer.setVisible(true);
        return layer;
    }
    // Composes the whole view before reading, so changes made since the last call are included.
    // Some tests call it only for that and ignore the result. The mask drops the top byte, which
    // pf::RGB values leave at zero.
    pf::COLORREF at(int x, int y) {
        viewport.invalidate(FCRect(0, 0, 64, 48), false);
        return viewport.getSurface().getPixel(x, y) & 0xFFFFFF;
    }
};

// A covering layer is one that fills the whole view and lets nothing below show through. Priority
// decides what is below, not the index: here index 3 with priority 10 covers index 2 with priority
// 5, but not index 1 with priority 20.
TEST(FCLayerViewportCompose, TheCoveringLayerHidesWhatLiesBelowItInPriority) {
    Solid s;
    FCLayerSurface& cover = s.add(3, 10, FCRect(0, 0, 64, 48), pf::RGB(0, 255, 0));
    s.add(2, 5, FCRect(0, 0, 8, 8), pf::RGB(0, 0, 255));
    // Higher in priority with a lower index: still drawn.
    s.add(1, 20, FCRect(10, 10, 20, 20), pf::RGB(255, 255, 255));
    // (1, 1) lies inside the blue layer 2 as well, so green proves that the cover won there.
    EXPECT_EQ(s.at(1, 1), pf::RGB(0, 255, 0));
    EXPECT_EQ(s.at(12, 12), pf::RGB(255, 255, 255));
    EXPECT_EQ(s.viewport.findCoveringLayer(false), 3);

    cover.setAlpha(15);
    // The question is asked straight after the change, with no compose in between, and the answer
    // must already reflect level 15.
    EXPECT_EQ(s.viewport.findCoveringLayer(true), -1);

    struct Case {
        const char* what;
        void (*change)(FCLayerSurface&);
    };
    // Each change breaks one condition of covering and leaves the others intact: level 15 of 16
    // lets a little through, a width of 63 leaves column 63 open, and an alpha plane disqualifies
    // the layer even when filled with 255.
    const std::vector<Case> cases{
        {"translucent", [](FCLayerSurface& l) { l.setAlpha(15); }},
        {"hidden", [](FCLayerSurface& l) { l.setVisible(false); }},
        {"one pixel short", [](FCLayerSurface& l) { l.setRect(0, 0, 63, 48); }},
        {"an alpha plane", [](FCLayerSurface& l) { l.getSurface().createAlpha(-2, false, 255); }},
    };
    for (const Case& c : cases) {
        Solid t;
        FCLayerSurface& layer = t.add(0, 0, FCRect(0, 0, 64, 48), pf::RGB(0, 255, 0));
        // Checked before the change too, so that the −1 afterwards is known to come from the
        // change and not from a layer that never covered.
        EXPECT_EQ(t.viewport.findCoveringLayer(true), 0) << c.what;
        c.change(layer);
        EXPECT_EQ(t.viewport.findCoveringLayer(true), -1) << c.what;
    }
    Solid keyed;
    // Full size and level 16, but with key 0 instead of −2: any pixel might be transparent, so the
    // layer cannot count as covering.
    keyed.viewport.createLayer(0, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, 0, 16, -1, 0);
    keyed.viewport.getLayer(0)->setVisible(true);
    EXPECT_EQ(keyed.viewport.findCoveringLayer(true), -1) << "a transparent colour";
}

// Composing through a clip must give the same pixels as composing the full view and stretching the
// clipped part. The clip of 32 × 24 in a view of 64 × 48 is an exact zoom by 2 on both axes.
TEST(FCLayerViewportCompose, AClippedViewIsTheUnclippedOneStretched) {
    Solid s;
    s.add(0, 0, FCRect(8, 8, 40, 30), pf::RGB(0, 0, 255));
    // Level 9 blends this layer with what lies below, so the comparison also covers mixed colours
    // and not just flat ones.
    s.add(1, 1, FCRect(20, 4, 60, 20), pf::RGB(0, 200, 100)).setAlpha(9);
    s.add(2, 2, FCRect(0, 30, 64, 48), pf::RGB(250, 250, 0));
    // The unclipped view must be composed and its stretched copy taken before the clip is set, as
    // the viewport's surface is overwritten afterwards.
    s.at(0, 0);
    const FCRect clip(16, 12, 48, 36);
    FCVSurface24 expected(64, 48);
    s.viewport.getSurface().stretchFast(expected, clip);
    FCRect got;
    // Without a clip the answer is false, yet the rectangle is still filled in, with the whole
    // client area.
    EXPECT_FALSE(s.viewport.getViewClip(&got));
    EXPECT_EQ(got, FCRect(0, 0, 64, 48));

    // Position and size here, but edges in the FCRect above: 16 + 32 = 48 and 12 + 24 = 36
    // describe the same area.
    s.viewport.setViewClip(16, 12, 32, 24, 0);
    EXPECT_TRUE(s.viewport.getViewClip(&got));
    EXPECT_EQ(got, clip);
    s.at(0, 0);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if ((s.viewport.getSurface().getPixel(x, y) & 0xFFFFFF) != (expected.getPixel(x, y) & 0xFFFFFF)) ++wrong;
    EXPECT_EQ(wrong, 0);

    // Layers from the limit on are drawn over the zoomed picture, unzoomed.
    s.viewport.setClipLayerLimit(2);
    EXPECT_EQ(s.at(2, 40), pf::RGB(250, 250, 0));

    // A size of 0 or the whole client area switches the clip off.
    struct Off {
        int x, y, w, h;
    };
    for (const Off& off : {Off{5, 5, 0, 10}, Off{0, 0, -1, -1}, Off{0, 0, 64, 48}}) {
        // The clip is switched on again in each round, otherwise the later rounds would start with
        // it already off and prove nothing.
        s.viewport.setViewClip(16, 12, 32, 24, 0);
        s.viewport.setViewClip(off.x, off.y, off.w, off.h, 0);
        EXPECT_FALSE(s.viewport.getViewClip(&got));
        EXPECT_EQ(got, FCRect(0, 0, 64, 48));
    }
}

TEST(FCLayerViewportCompose, DirtyAreasOfLayersAndUpdates) {
    FCLayerViewport large(nullptr, FCString("view"), 0, 0, 640, 480);
    // Relative to the slot's screen rectangle, in use or not.
    large.getLayer(3)->setRect(100, 50, 10, 10);
    // The slot's corner (100, 50) is added to the offset (10, 10), giving (110, 60), and the size
    // of 20 × 20 leads to (130, 80). The area is not cut to the layer. With −1 the numbers are
    // taken as view coordinates, and the same call with 224 adds no third rectangle.
    large.invalidateArea(3, 10, 10, 20, 20);
    large.invalidateArea(-1, 1, 2, 3, 4);
    large.invalidateArea(224, 1, 2, 3, 4);
    EXPECT_EQ(large.getDirtyRects(), (std::vector<FCRect>{FCRect(110, 60, 130, 80), FCRect(1, 2, 4, 6)}));

    Solid s;

    s.viewport.clearDirtyRects();
    FCLayerSurface& layer = s.add(4, 4, FCRect(5, 6, 15, 16), pf::RGB(0, 0, 0));
    // Cleared again after the layer is set up, so that the list checked below can only come from
    // updateLayer.
    s.viewport.clearDirtyRects();
    s.viewport.updateLayer(4, 0xFF);
    EXPECT_EQ(s.viewport.getDirtyRects(), std::vector<FCRect>{FCRect(5, 6, 15, 16)});
    // The level is clamped to 0 to 16: 20 becomes 16 and −3 becomes 0.
    s.viewport.setLayerAlpha(4, 20);
    EXPECT_EQ(layer.getLevel(), 16);
    s.viewport.setLayerAlpha(4, -3);
    EXPECT_EQ(layer.getLevel(), 0);

    // Releasing a visible layer composes its area; a hidden one nothing.
    s.viewport.clearDirtyRects();
    s.viewport.releaseLayer(4, false);
    EXPECT_FALSE(s.viewport.isLayerInUse(4));
    // Read directly rather than through at(), which would compose again and hide a release that
    // had composed nothing. Red is the base showing where the layer was.
    EXPECT_EQ(s.viewport.getSurface().getPixel(6, 7) & 0xFFFFFF, pf::RGB(255, 0, 0));
}

// The layers step down the diagonal so that each sample point tells something else: (2, 2) lies in
// layer 0 only, (7, 7) in 0 and 1, (12, 12) in 1 and 2, and (30, 30) in none.
TEST(FCLayerViewportCompose, RenderingIntoOtherSurfaces) {
    Solid s;
    s.add(0, 0, FCRect(0, 0, 10, 10), pf::RGB(0, 0, 255));
    s.add(1, 1, FCRect(5, 5, 15, 15), pf::RGB(0, 255, 0));
    s.add(2, 2, FCRect(10, 10, 20, 20), pf::RGB(255, 255, 255));
    struct Case {
        const char* what;
        int index, flags;
        pf::COLORREF at2, at7, at12, at30;
    };
    const pf::COLORREF none = 0, red = pf::RGB(255, 0, 0), blue = pf::RGB(0, 0, 255), green = pf::RGB(0, 255, 0),
                       white = pf::RGB(255, 255, 255);
    // The flags add up relative to the index: 1 takes the layers below it, 2 those above, 4 the
    // layer itself and 8 the base picture. With flags 0 the indexed layer is drawn alone. For
    // example 2 | 4 at index 1 leaves layer 0 out, so (2, 2) stays empty and (7, 7) is green.
    const std::vector<Case> cases{
        {"below 1", 1, 1, blue, blue, none, none},
        {"up to 1 with the base", 1, 1 | 4 | 8, blue, green, green, red},
        {"above 1", 1, 2, none, none, white, none},
        {"from 1 on", 1, 2 | 4, none, green, white, none},
        {"layer 2 alone", 2, 0, none, none, white, none},
        {"the base alone", -1, 8, red, red, red, red},
    };
    for (const Case& c : cases) {
        FCVSurface24 target(64, 48);
        // Filled with 0 first, so a point that the snapshot leaves alone reads as none.
        target.fill(0, nullptr);
        s.viewport.snapshot(target, c.index, c.flags);
        EXPECT_EQ(target.getPixel(2, 2) & 0xFFFFFF, c.at2) << c.what;
        EXPECT_EQ(target.getPixel(7, 7) & 0xFFFFFF, c.at7) << c.what;
        EXPECT_EQ(target.getPixel(12, 12) & 0xFFFFFF, c.at12) << c.what;
        EXPECT_EQ(target.getPixel(30, 30) & 0xFFFFFF, c.at30) << c.what;
    }
    // −2 copies the composed frame.
    s.at(0, 0);
    FCVSurface24 frame(64, 48);
    s.viewport.snapshot(frame, -2, 0);
    EXPECT_EQ(frame.getPixel(12, 12) & 0xFFFFFF, white);

    // Into the base picture, and into a layer from ranges.
    const int list[] = {0, 2, -5};
    // Layer 1 is not in the list, so (7, 7) keeps the blue of layer 0 instead of turning green.
    // This changes the base picture for the checks that follow.
    s.viewport.renderLayersIntoBase(list);
    EXPECT_EQ(s.viewport.getBasePicture()->getPixel(2, 2) & 0xFFFFFF, blue);
    EXPECT_EQ(s.viewport.getBasePicture()->getPixel(7, 7) & 0xFFFFFF, blue);
    EXPECT_EQ(s.viewport.getBasePicture()->getPixel(12, 12) & 0xFFFFFF, white);
    s.viewport.createLayer(5, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, 9, 0x80);
    // The pair names the higher layer first, yet layer 1 still ends up over layer 0: (7, 7) is
    // green.
    s.viewport.renderLayersInto(5, std::vector<std::pair<int, int>>{{1, 0}}, 0, 0, 0, 0);
    FCVSurface24& into = *s.viewport.getLayer(5)->getSurface().surface24();
    EXPECT_EQ(into.getPixel(2, 2) & 0xFFFFFF, blue);
    EXPECT_EQ(into.getPixel(7, 7) & 0xFFFFFF, green);

    // A snapshot into an overlay of a layer.
    FCLayerSurface& layer = *s.viewport.getLayer(2);
    // Flags 1 | 8 mean, as in the table above, the layers below 1 together with the base. Only
    // layer 0 is drawn over the base, so (12, 12) shows the base itself.
    layer.snapshotToOverlay(7, 1, 1, 1 | 8);
    FCVSurface24* picture = layer.getOverlays().overlayPicture24(7);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 64);
    EXPECT_EQ(picture->getPixel(2, 2) & 0xFFFFFF, blue);
    EXPECT_EQ(picture->getPixel(12, 12) & 0xFFFFFF, white) << "the base picture took layer 2 in";
    EXPECT_EQ(picture->getPixel(40, 40) & 0xFFFFFF, red);
}

// A 64 × 48 viewport shown through a display window of 96 × 72.
struct Scaled {
    // Members are built in this order and destroyed in reverse, so both top windows exist before
    // the viewport and the display window use their handles, and outlive the viewport.
    TempDrive drive{'S'};
    TestWindow top{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 96, 72}};
    TestWindow other{pf::WS_POPUP | pf::WS_VISIBLE, {200, 0, 300, 100}};
    // The viewport's own window lives in another top window, so a frame read from top holds only
    // what the display window has shown.
    FCLayerViewport viewport{other.handle(), FCString("view"), 0, 0, 64, 48};
    // Not deleted in this struct: attachProxy hands it to the viewport.
    FCProxyLayerViewport* proxy = new FCProxyLayerViewport(top.handle(), 0, 0, 96, 72);
    Scaled() {
        EXPECT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
        EXPECT_EQ(proxy->create(), 1);
        pf::ShowWindow(proxy->getHwnd(), pf::SW_SHOWNORMAL);
        viewport.attachProxy(proxy);
        const std::string dir = drive.hostPath("");
        EXPECT_TRUE(run("convert -seed 2 -size 64x48 plasma:red-blue -depth 8 " + dir + "pic.png"));
        viewport.createLayerBase((drive.root() + "pic.png").c_str());
    }
    // The display window's pixels as a PNG for ImageMagick.
    std::string framePng(const std::string& name) {
        WindowFrame frame(top.handle());
        EXPECT_TRUE(frame.read());
        // The window pixels are copied into a surface because writeRgb takes one, and the raw file
        // then needs its size and depth spelled out to be converted.
        FCVSurface24 copy(96, 72);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const pf::DWORD c = frame.at(x, y);
                *copy.pixelAddress(x, y) = c;
            }
        const std::string path = drive.hostPath(name);
        writeRgb(copy, path + ".rgb");
        EXPECT_TRUE(run("convert -size 96x72 -depth 8 rgb:" + path + ".rgb " + path));
        return path;
    }
    // Paints the display window black behind the viewport's back. The viewport does not know of
    // it, so anything a later partial repaint misses stays black and shows up in the comparison.
    void blank() {
        FCVSurface24 black(96, 72);
        black.fill(0, nullptr);
        pf::HDC dc = pf::GetDC(proxy->getHwnd());
        // Borrowed, as the device context came from GetDC and is given back by ReleaseDC below.
        FCDeviceContext target(dc, FCDeviceContext::kBorrowed);
        black.draw(target, 0, 0, 96, 72, 0, 0);
        pf::ReleaseDC(proxy->getHwnd(), dc);
    }
};

double psnr(const std::string& a, const std::string& b) {
    const std::string text = output("compare -metric PSNR " + a + " " + b + " null:");
    // Identical pictures have an infinite PSNR, reported as "inf"; 1000 stands for that and passes
    // any threshold used here. Text without a leading number makes atof return 0, which fails the
    // threshold.
    if (text.rfind("inf", 0) == 0) return 1000;
    return std::atof(text.c_str());
}

TEST(FCLayerViewportCompose, PartialRepaintsOfTheScaledDisplaysMatchAWholeOne) {
    for (int mode : {FCLayerViewport::kScreenModeStretch, FCLayerViewport::kScreenModeResample, 0}) {
        Scaled s;
        s.viewport.setScreenMode(mode);
        s.viewport.invalidate(FCRect(0, 0, 64, 48), true);
        const std::string whole = s.framePng("whole.png");
        // Two black frames would match perfectly, so the whole repaint must first be shown to
        // contain a picture.
        EXPECT_GT(std::atof(output("convert " + whole + " -format %[fx:mean] info:").c_str()), 0.1)
            << "the display shows the picture, mode " << mode;
        s.blank();
        // Sixteen tiles of 16 × 12 cover the view, and each becomes 24 × 18 in the display.
        // Scaling mixes neighbouring pixels, so seams between the tiles are what could go wrong.
        for (int y = 0; y < 48; y += 12)
            for (int x = 0; x < 64; x += 16) s.viewport.invalidate(FCRect(x, y, x + 16, y + 12), true);
        const std::string parts = s.framePng("parts.png");
        // 40 dB allows a mean squared error of about 6.5 (255² / 10⁴), enough for rounding at the
        // tile edges but not for a missing strip.
        EXPECT_GE(psnr(whole, parts), 40.0) << "mode " << mode;
        EXPECT_EQ(s.viewport.getDisplayWidth(), 96);
        EXPECT_EQ(s.viewport.getDisplayOptions() & FCLayerViewport::kWholeSurface, 0);
    }
}

TEST(FCLayerViewportCompose, ASmallerDisplayIsAlwaysPresentedWhole) {
    Scaled s;
    // 32 × 24 is half the view in each direction. Even a dirty area of 4 × 4 must then lead to the
    // whole-surface option, which stays off for the larger display in the test above.
    pf::MoveWindow(s.proxy->getHwnd(), 0, 0, 32, 24, 1);
    s.viewport.setScreenMode(FCLayerViewport::kScreenModeStretch);
    s.viewport.invalidate(FCRect(0, 0, 4, 4), true);
    EXPECT_NE(s.viewport.getDisplayOptions() & FCLayerViewport::kWholeSurface, 0);
}

TEST(FCLayerViewportCompose, DisplayMappings) {
    Scaled s;
    FCRect rect(10, 10, 20, 20);
    s.viewport.scaleRectToDisplay(rect, true);
    // 10 × 96 / 64 = 15 and 20 × 96 / 64 = 30, with the same factor vertically.
    EXPECT_EQ(rect, FCRect(15, 15, 30, 30));
    FCRect source(3, 5, 13, 9), display;
    // The source rectangle is changed as well: its edges move outwards to even numbers, as 3 would
    // map to 4.5. So 3, 5, 13, 9 becomes 2, 4, 14, 10, and times 3/2 gives 3, 6, 21, 15.
    s.viewport.mapRectToDisplay(source, display);
    // 96 / 64 = 3 / 2: exact on even coordinates.
    EXPECT_EQ(source, FCRect(2, 4, 14, 10));
    EXPECT_EQ(display, FCRect(3, 6, 21, 15));
}

TEST(FCLayerViewportCompose, TheUpdateOverlayShowsOverThePicture) {
    TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 64, 48});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    viewport.createLayerBase(64, 48);
    // On a black base any tint is visible as a value other than 0.
    viewport.getBasePicture()->fill(0, nullptr);
    viewport.createUpdateOverlay();
    ASSERT_TRUE(viewport.hasUpdateOverlay());
    viewport.invalidate(FCRect(10, 10, 30, 30), false);
    WindowFrame frame(top.handle());
    ASSERT_TRUE(frame.read());
    EXPECT_NE(frame.at(20, 20), 0u) << "the updated region is tinted";
    EXPECT_EQ(rgbOf(viewport.getSurface(), 20, 20), 0u) << "the back surface is not";
    viewport.releaseUpdateOverlay();
    EXPECT_FALSE(viewport.hasUpdateOverlay());
}

TEST(FCLayerViewportCompose, DisplayWindowsAttachedWhileTheWindowThreadPaints) {
    // This thread owns the viewport's window and paints it again and again;
    // another attaches a new display window each round (the old one goes),
    // so a paint must see one whole display window, never a freed one.
    constexpr int kRounds = 40;
    TestWindow top{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 96, 72}};
    FCLayerViewport viewport{top.handle(), FCString("view"), 0, 0, 64, 48};
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    std::atomic<int> attached{0};
    std::atomic<bool> done{false};
    std::thread attacher([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The width alternates between 96 and 95, so successive display windows differ in size
            // and a paint mixing two of them would use wrong dimensions.
            auto* proxy = new FCProxyLayerViewport(top.handle(), 0, 0, 96 - i % 2, 72);
            if (proxy->create() != 1) {
                // A display window that was not created is never attached, so it still belongs to
                // this thread. The round count then falls short and the check after the join
                // fails.
                delete proxy;
                break;
            }
            viewport.attachProxy(proxy);
            attached.fetch_add(1);
        }
        // Set after an early break too, otherwise the painting loop would never end.
        done.store(true);
    });
    pf::MSG message;
    // The loop keeps dispatching because the other thread creates windows under top, which this
    // thread owns. UpdateWindow paints at once instead of leaving the paint in the queue, so
    // paints keep falling into the middle of an attach.
    while (!done.load()) {
        while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&message);
        pf::InvalidateRect(viewport.getHwnd(), nullptr, pf::FALSE);
        pf::UpdateWindow(viewport.getHwnd());
    }
    // The thread uses local variables by reference and must end before any ASSERT can return from
    // the test; destroying a std::thread that is still joinable terminates the program.
    attacher.join();
    EXPECT_EQ(attached.load(), kRounds);
    ASSERT_NE(viewport.getProxy(), nullptr);
    pf::InvalidateRect(viewport.getHwnd(), nullptr, pf::FALSE);
    pf::UpdateWindow(viewport.getHwnd());
    viewport.attachProxy(nullptr);
    EXPECT_EQ(viewport.getProxy(), nullptr);
}

}  // namespace
