// The button panels and the check box: the notify codes each sends from
// attach to detach, the check box's state, and their pixels in 8-bit and
// 32-bit layers judged by ImageMagick's crop of the strip composed over the
// layer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIPanel2.h"
#include "widgets/FCLSISharePanel.h"

namespace {

using platform::testing::TempDrive;

// ASSERT_EQ returns only from this function, so after a command with a non-zero status the caller
// carries on with its next step; the failure is still recorded, together with the command text.
void panelShell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// The codes a widget sends, as "code:value " words.
struct PanelRecorder : FCLSINotify {
    // Words are appended in the order they arrive and the item is ignored, so a test compares
    // order and repeats as one string: code 9 with value 1 adds "9:1 ".
    void notify(FCLayerSelectItem*, int code, int value) override {
        heard += std::to_string(code) + ":" + std::to_string(value) + " ";
    }
    std::string heard;
};

// The strips: "strip.png" 300 × 40 in 24 bits, "strip8.png" its 8-bit
// form, "alpha.png" it with an alpha of 0 or 255 in squares, "alpha8.png"
// that in 8 bits, and
// "check.png" 4 cells of 12 × 10 in 8 bits.
struct PanelPictures {
    // The order of the commands matters: "strip8.png" and "alpha.png" are made from "strip.png",
    // and "alpha8.png" from "alpha.png".
    PanelPictures() {
        const std::string im = "/usr/bin/convert ";
        // The red rectangle spans x 140 to 160, inside the middle 100-pixel column only, which
        // helps tell that column from its neighbours in a comparison.
        panelShell(im + "-size 300x40 gradient:yellow-navy \\( -size 300x40 pattern:checkerboard \\) "
                        "-compose multiply -composite -fill red -draw 'rectangle 140,5 160,30' PNG24:'" +
                   path("strip.png") + "'");
        panelShell(im + "'" + path("strip.png") + "' -colors 32 -define png:bit-depth=8 -define png:color-type=3 PNG8:'" +
                   path("strip8.png") + "'");
        // Scaling the pattern by 400% turns its single pixels into 4 × 4 squares, and the crop
        // brings it back to the strip's 300 × 40.
        panelShell(im + "'" + path("strip.png") + "' \\( -size 300x40 pattern:gray50 -scale 400% -crop 300x40+0+0 "
                        "+repage \\) -alpha off -compose copy_opacity -composite PNG32:'" + path("alpha.png") + "'");
        panelShell(im + "'" + path("alpha.png") + "' -colors 32 -define png:bit-depth=8 PNG8:'" +
                   path("alpha8.png") + "'");
        // The four cells differ in colour, so drawing the wrong cell shows up as differing pixels.
        // Appended side by side they start at x 0, 12, 24 and 36.
        panelShell(im + "-size 12x10 xc:white xc:black xc:grey xc:navy +append -define png:bit-depth=8 -define png:color-type=3 PNG8:'" +
                   path("check.png") + "'");
    }
    // Gives the host's name for a file on the drive, for shell commands and streams; the widgets
    // open the same file by its "P:\\" name.
    std::string path(const char* name) const { return drive.hostPath(name); }
    TempDrive drive{'P'};
};

// Layer 3 of a viewport: 8-bit (its colour table from a picture, filled
// with index 1) or 32-bit (filled with teal, optionally with an alpha
// plane), 160 × 60, hidden.
struct PanelLayer {
    // The viewport is a member with its own initialiser, so it exists before this body runs and
    // can take the layer here.
    PanelLayer(bool fullColour, bool alpha, const FCVSurface* palette) {
        viewport.createLayer(3, 160, 60, 0, 0, 160, 60, 0, 0, 160, 60, 0, 0, -2, 16, -1,
                             fullColour ? FCLayerViewport::kLayerFullColour : 0);
        // An 8-bit pixel is only an index, and savePpm looks it up in the layer's own table. The
        // layer therefore needs the strip's colours before its picture can be compared with the
        // strip.
        if (palette != nullptr) layer().setPaletteFrom(*palette, 0, 256);
        surface().fill(fullColour ? 0x008080 : 1, nullptr, nullptr);
        if (alpha) surface().createAlpha(-2, false, 255);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(3); }
    UxLayerSurface& surface() { return layer().getSurface(); }
    // The picture as a binary PPM (an 8-bit one through its colour table).
    void savePpm(const std::string& hostPath) {
        // Writes three bytes for each pixel, row by row from the top, straight after the text
        // header. Both depths end up as plain RGB, so ImageMagick compares colours and not
        // indexes.
        UxLayerSurface& s = surface();
        std::ofstream out(hostPath, std::ios::binary);
        out << "P6\n" << s.width() << " " << s.height() << "\n255\n";
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const pf::DWORD p = s.getPixel(x, y);
                // A non-null surface8() marks an 8-bit picture, where p is an index into the
                // colour table; otherwise p is the colour itself.
                if (s.surface8() != nullptr) {
                    const pf::RGBQUAD c = s.surface8()->getColorTable()[p];
                    out << char(c.rgbRed) << char(c.rgbGreen) << char(c.rgbBlue);
                } else {
                    // 0x00BBGGRR.
                    out << char(p & 0xFF) << char((p >> 8) & 0xFF) << char((p >> 16) & 0xFF);
                }
            }
        }
    }
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

// ImageMagick's count of differing pixels between the layer's picture and
// the "before" picture with the crop (cx, 0, w × h) of the strip composed
// at (x, y).
std::string panelDifference(const PanelPictures& pictures, const char* before, const char* strip, int cx, int w,
                            int h, int x, int y, bool opaque = false) {
    // Each call overwrites "expected.png", and "after.ppm" must have been saved before the call,
    // since the comparison reads it by that fixed name.
    const std::string expected = pictures.path("expected.png");
    // compare prints its count on the error stream, hence the redirection into the pipe. If
    // convert fails, compare does not run and the result is empty, which also differs from the "0"
    // the callers expect. With opaque set, the strip's alpha is dropped before the composition, so
    // its colours replace what lies below.
    const std::string command = "/usr/bin/convert '" + pictures.path(before) + "' \\( '" + pictures.path(strip) +
                                "' " + (opaque ? "-alpha off " : "") + "-crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                                std::to_string(cx) + "+0 +repage \\) -geometry +" + std::to_string(x) + "+" +
                                std::to_string(y) + " -compose over -composite -alpha off PNG24:'" + expected +
                                "' && /usr/bin/compare -metric AE '" + pictures.path("after.ppm") + "' '" +
                                expected + "' null: 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// Each case draws one column straight onto a layer with drawState, without attaching the panel,
// and compares the whole layer with ImageMagick's composition. Pixels outside the column are thus
// checked to be unchanged as well.
TEST(FCLSIPanel, PanelColumnsMatchTheStripComposedOverTheLayer) {
    PanelPictures pictures;
    const struct {
        const char* what;
        const char* file;
        bool fullColour, alpha;
        int column;
        // Item flag kOwnAlphaBlend.
        bool ownAlpha = false;
    } cases[] = {
        {"8-bit strip, 8-bit layer", "strip8.png", false, false, 0},
        {"8-bit strip, 8-bit layer, disabled column", "strip8.png", false, false, 2},
        {"24-bit strip, 32-bit layer", "strip.png", true, false, 1},
        {"8-bit strip, 32-bit layer", "strip8.png", true, false, 2},
        {"alpha strip, 32-bit layer without alpha", "alpha.png", true, false, 1},
        {"alpha strip, 32-bit layer with alpha", "alpha.png", true, true, 2},
        {"8-bit alpha strip through its alpha, 8-bit layer with alpha", "alpha8.png", false, true, 1, true},
        {"8-bit alpha strip through its alpha, 32-bit layer with alpha", "alpha8.png", true, true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "P:\\" + std::string(c.file);
        // Loaded in every case but handed on only for an 8-bit layer; a 32-bit layer gets a null
        // palette.
        FCVSurface palette(FCVSurface::NoBitmap{});
        palette.load(file.c_str(), nullptr, nullptr, 0);
        PanelLayer layer(c.fullColour, c.alpha, c.fullColour ? nullptr : &palette);
        FCLSIPanel2 panel;
        ASSERT_TRUE(panel.loadImage(file.c_str(), 0, -2));
        if (c.ownAlpha) panel.setFlags(FCLayerSelectItem::kOwnAlphaBlend);
        // The 300-pixel strip holds three columns, so the panel's rectangle is 300 / 3 = 100 wide
        // and keeps the full height of 40.
        EXPECT_EQ(panel.getRect(), FCRect(0, 0, 100, 40));
        layer.savePpm(pictures.path("before.ppm"));
        panel.drawState(layer.surface(), 30, 12, c.column);
        layer.savePpm(pictures.path("after.ppm"));
        // Without an alpha plane on the layer the colour goes down opaquely.
        EXPECT_EQ(panelDifference(pictures, "before.ppm", c.file, 100 * c.column, 100, 40, 30, 12, !c.alpha), "0");
        // Only one case gets here, and it draws column 2, so the layer's pixel (30, 12)
        // corresponds to the strip's (2 × 100, 0) = (200, 0). The cases with kOwnAlphaBlend are
        // left out because they blend through the strip's alpha.
        if (c.alpha && !c.ownAlpha) {
            // The strip's alpha block went onto the layer's alpha plane.
            EXPECT_EQ(layer.surface().alphaSurface()->getPixel(30, 12),
                      panel.getImage().alphaSurface()->getPixel(200, 0));
        }
    }
}

// Shows one frame of a three-frame picture, compares the layer with the composed strip, then hides
// it. Whether the colour is blended or goes down opaquely depends on the blend argument and on the
// target, so each case states its expected outcome separately in opaque.
TEST(FCLSIPanel, BillboardFramesMatchTheStripComposedOverTheTarget) {
    PanelPictures pictures;
    const struct {
        const char* what;
        const char* file;
        bool fullColour, alpha, blend;
        // The colour goes down opaquely.
        bool opaque;
    } cases[] = {
        {"8-bit picture, 8-bit target", "strip8.png", false, false, false, true},
        {"8-bit picture with alpha, 8-bit target without", "alpha8.png", false, false, true, true},
        {"8-bit picture with alpha, 8-bit target with alpha, blend", "alpha8.png", false, true, true, false},
        {"8-bit picture with alpha, 8-bit target with alpha", "alpha8.png", false, true, false, true},
        {"24-bit picture, 32-bit target", "strip.png", true, false, false, true},
        {"picture with alpha, 32-bit target, blend", "alpha.png", true, false, true, false},
        {"picture with alpha, 32-bit target with alpha", "alpha.png", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "P:\\" + std::string(c.file);
        FCVSurface palette(FCVSurface::NoBitmap{});
        palette.load(file.c_str(), nullptr, nullptr, 0);
        PanelLayer layer(c.fullColour, c.alpha, c.fullColour ? nullptr : &palette);
        layer.savePpm(pictures.path("before.ppm"));
        FCLSIBillboard boards;
        // Pairs of x and y, one for each frame's top-left corner in the picture. Frame 1 starts at
        // (100, 0), which is why the comparison below crops at x 100.
        const int frames[] = {0, 0, 100, 0, 200, 0};
        boards.set(2, &layer.surface(), 30, 12, false, file.c_str(), 100, 40, 3, frames, c.blend, -2,
                   FCLSIBillboard::kUnset, FCLSIBillboard::kUnset);
        ASSERT_NE(boards.getBillboard(2).picture, nullptr);
        // The last argument picks frame 1 and not frame 0, so a frame offset that was ignored
        // would show as a difference.
        EXPECT_EQ(boards.show(2, nullptr, 0, 0, 1), 1);
        layer.savePpm(pictures.path("after.ppm"));
        EXPECT_EQ(panelDifference(pictures, "before.ppm", c.file, 100, 100, 40, 30, 12, c.opaque), "0");
        // Without blend the frame's alpha is copied to the target's plane: the target's (30, 12)
        // must equal the picture's (100, 0), the corner of frame 1.
        if (c.alpha && !c.blend) {
            EXPECT_EQ(layer.surface().alphaSurface()->getPixel(30, 12),
                      boards.getBillboard(2).picture->alphaSurface()->getPixel(100, 0));
        }
        boards.hide(2, nullptr);
        // (31, 13) lies one pixel inside the frame placed at (30, 12). Hiding does not bring back
        // the layer's earlier fill, which was not 0 at either depth.
        EXPECT_EQ(layer.surface().getPixel(31, 13), 0u) << "hidden: the frame's rectangle is 0";
    }
}

// Attaching the check box is what draws it, so "before.ppm" has to be saved before setSelectItem.
// The four passes cover both layer depths, each with the box enabled and disabled.
TEST(FCLSIPanel, CheckCellsMatchTheStripComposedOverTheLayer) {
    PanelPictures pictures;
    FCVSurface cells(FCVSurface::NoBitmap{});
    cells.load("P:\\check.png", nullptr, nullptr, 0);
    for (const bool fullColour : {false, true}) {
        for (const bool disabled : {false, true}) {
            SCOPED_TRACE(std::string(fullColour ? "32-bit" : "8-bit") + (disabled ? ", disabled" : ""));
            PanelLayer layer(fullColour, false, fullColour ? nullptr : &cells);
            layer.savePpm(pictures.path("before.ppm"));
            FCLSICheck check;
            // The starting state 5 counts as checked, like any non-zero state here: the enabled
            // box shows cell 1 at x 12, and the disabled one cell 3 at x 36.
            ASSERT_TRUE(check.create("P:\\check.png", -2, 5));
            layer.viewport.setSelectItem(3, 4, &check, 20, 7, disabled ? FCLayerSelectItem::kAttachDisabled : 0);
            // The item's rectangle is in layer coordinates once attached: 20 + 12 = 32 and 7 + 10
            // = 17, from the 12 × 10 cell.
            EXPECT_EQ(check.getRect(), FCRect(20, 7, 32, 17));
            layer.savePpm(pictures.path("after.ppm"));
            EXPECT_EQ(panelDifference(pictures, "before.ppm", "check.png", disabled ? 36 : 12, 12, 10, 20, 7), "0")
                << "cell " << (disabled ? 3 : 1);
        }
    }
}

// Runs the same sequence on three widgets and compares the whole list of codes, so a missing,
// extra or reordered one fails. The check box sends one 0:0 more than the panel, between 4:0 and
// 6:0, and the share panel sends nothing.
TEST(FCLSIPanel, EachWidgetSendsItsCodesFromAttachToDetach) {
    PanelPictures pictures;
    FCVSurface strip8(FCVSurface::NoBitmap{});
    strip8.load("P:\\strip8.png", nullptr, nullptr, 0);
    PanelLayer layer(false, false, &strip8);
    FCLayerSurface* surface = &layer.layer();

    FCLSIPanel2 panel;
    ASSERT_TRUE(panel.loadImage("P:\\strip8.png", 0, -2));
    FCLSISharePanel share;
    share.create(&strip8, 0, 0, 20, 10, 20, 0, 20, 10, 40, 0, 20, 10);
    FCLSICheck check;
    ASSERT_TRUE(check.create("P:\\check.png", -2, 0));
    struct {
        const char* what;
        FCLayerSelectItem* item;
        const char* expected;
        PanelRecorder recorder;
    } cases[] = {
        {"panel", &panel, "7:0 2:0 0:0 4:0 6:0 5:0 0:0 3:0 0:0 2:0 1:0 8:0 ", {}},
        {"share panel", &share, "", {}},
        {"check box", &check, "7:0 2:0 0:0 4:0 0:0 6:0 5:0 0:0 3:0 0:0 2:0 1:0 8:0 ", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is set before the item is attached, because the expected string begins with
        // the codes sent while attaching.
        c.item->setNotify(&c.recorder);
        layer.viewport.setSelectItem(3, 9, c.item, 10, 10, 0);
        EXPECT_EQ(surface->enterSelectItem(9), 1);
        surface->pressSelectItem(9, 12, 12);
        surface->leaveSelectItem(9);
        c.item->disable();
        c.item->enable();
        // Removal comes before the comparison so that the codes sent on detaching are in the
        // string too. It also frees item number 9 for the next case.
        layer.viewport.removeSelectItem(3, 9);
        EXPECT_EQ(c.recorder.heard, c.expected);
    }
    // The box was created with state 0 and pressed once; the disable and enable that followed left
    // the new state alone.
    EXPECT_EQ(check.getState(), 1) << "the click flipped it";
}

// Focus and unfocus, which the input wait forwards without the layer's
// lock, draw their columns under the viewport lock while a composition
// reads the layer under it on another thread (without the lock,
// ThreadSanitizer reports the overlap).
TEST(FCLSIPanel, FocusDrawsUnderTheViewportLockWhileTheLayerIsComposed) {
    PanelPictures pictures;
    PanelLayer layer(true, true, nullptr);
    FCLSIPanel2 panel;
    ASSERT_TRUE(panel.loadImage("P:\\alpha.png", 0, -2));
    layer.viewport.setSelectItem(3, 9, &panel, 30, 12, 0);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread composer([&] {
        while (!done.load()) {
            // The lock is taken anew in each round and released at its end, which gives the
            // drawing thread its turns.
            FCLock hold(layer.viewport.getViewportLock());
            UxLayerSurface& picture = layer.surface();
            // The volatile target keeps the compiler from dropping the two reads, which exist only
            // to overlap with the drawing.
            volatile pf::DWORD seen = picture.getPixel(40, 20) ^ picture.alphaSurface()->getPixel(40, 20);
            (void)seen;
            ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    // Eight rounds of focus and unfocus give the threads many chances to overlap. The last
    // enterSelectItem has no matching leave, so the panel stays focused for the check at the end.
    std::thread pointer([&] {
        for (int round = 0; round < 8; ++round) {
            layer.layer().enterSelectItem(9);
            layer.layer().leaveSelectItem(9);
        }
        layer.layer().enterSelectItem(9);
    });
    // The drawing thread is joined before done is set, so the reader keeps running for as long as
    // anything is drawn.
    pointer.join();
    done = true;
    composer.join();
    FCLock hold(layer.viewport.getViewportLock());
    // With the panel at (30, 12), the layer's (40, 20) is (10, 8) within the panel, and the focus
    // column begins at x 100 of the strip.
    EXPECT_EQ(layer.surface().alphaSurface()->getPixel(40, 20),
              panel.getImage().alphaSurface()->getPixel(100 + 10, 8))
        << "the focus column's alpha";
}

TEST(FCLSIPanel, ACheckBoxTakesOnlyAChangeOfState) {
    PanelPictures pictures;
    FCLSICheck check;
    ASSERT_TRUE(check.create("P:\\check.png", -2, 0));
    // The picture is 4 × 12 = 48 pixels wide and holds four cells, which gives 12.
    EXPECT_EQ(check.getCellWidth(), 12);
    PanelRecorder recorder;
    check.setNotify(&recorder);
    PanelLayer layer(false, false, nullptr);
    layer.viewport.setSelectItem(3, 2, &check, 0, 0, 0);
    // Drops the codes that attaching sent, so the strings below hold only what setState causes.
    recorder.heard.clear();
    // A non-zero state is stored and reported as 1. That is why the later setState(1, true) counts
    // as a repeat and returns false, although the argument differs from 7.
    EXPECT_TRUE(check.setState(7, true));
    EXPECT_EQ(check.getValue(), 1);
    EXPECT_EQ(recorder.heard, "9:1 0:0 ") << "the state, then the redraw";
    EXPECT_FALSE(check.setState(1, true));
    EXPECT_EQ(recorder.heard, "9:1 0:0 ") << "a repeat sends nothing";
    // With false as the second argument the change is still reported as 9:0, but no 0:0 for a
    // redraw follows.
    EXPECT_TRUE(check.setState(0, false));
    EXPECT_EQ(recorder.heard, "9:1 0:0 9:0 ");
}

// Covers both sources of a mask: the alpha plane when the picture has an active one, and otherwise
// a key colour read from the picture.
TEST(FCLSIPanel, MasksComeFromAColumnOfTheStrip) {
    PanelPictures pictures;
    PanelLayer layer(true, false, nullptr);
    FCLSIPanel2 alphaPanel;
    ASSERT_TRUE(alphaPanel.loadImage("P:\\alpha.png", 0, -2));
    ASSERT_TRUE(alphaPanel.getImage().hasActiveAlpha());
    alphaPanel.setMaskFromImage(5, 3);
    EXPECT_EQ(alphaPanel.getMaskKey(), 0) << "the alpha plane's 0 lies outside";
    // The mask is set before the panel is attached, so the layer's hit map is filled through it.
    // At (0, 0) the layer's coordinates equal those of the strip's first column.
    layer.viewport.setSelectItem(3, 6, &alphaPanel, 0, 0, 0);
    const FCVSurface& alpha = *alphaPanel.getImage().alphaSurface();
    // With 4-pixel alpha squares, coordinates 2 and 20 fall in squares 0 and 5. One is even and
    // the other odd, so the four points include both opaque and transparent squares.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{20, 2}, std::pair{2, 20}, std::pair{20, 20}}) {
        // The hit map holds the item's number, 6, where the alpha is not 0, and stays 0 elsewhere,
        // so clear parts of the panel do not belong to it.
        EXPECT_EQ(layer.layer().getHitMap()->getPixel(x, y), alpha.getPixel(x, y) != 0 ? 6 : 0) << x << "," << y;
    }

    FCLSIPanel2 keyed;
    ASSERT_TRUE(keyed.loadImage("P:\\strip8.png", 0, -2));
    // Column 1 starts at 1 × 100, so the key is the palette index at (100, 0) of the 8-bit strip.
    keyed.setMaskFromImage(1, -1);
    EXPECT_EQ(keyed.getMaskKey(), int(keyed.getImage().getPixel(100, 0))) << "column 1's top-left colour";
}

}  // namespace
