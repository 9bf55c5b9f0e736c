/*
 * Checks that a layer marks the right screen areas of its viewport for redrawing, converts
 * rectangles between its spaces, and changes its picture, palette, mask and source copy as
 * expected. A layer holds its own picture and palette, and marks areas only once it is attached to
 * a viewport and visible. The tests read those areas back from the viewport, where they gather
 * until cleared, so most cases build fresh objects. Rectangles leave out their right and bottom
 * edges. The loading test also needs ImageMagick's convert command, whose flipped pictures serve
 * as the reference.
 */
#include "viewport/FCLayerSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A layer shown at (100, 50, 40 × 30) from the source corner (10, 20).
struct ShownLayer {
    // The viewport is declared first so that it is destroyed last: the layer keeps a pointer to it
    // from attach().
    FCLayerViewport viewport;
    FCLayerSurface layer;

    // The source rectangle takes its size from the screen one, so it is (10, 20, 50, 50), and
    // screen = picture + (90, 30). EXPECT is used because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    ShownLayer() {
        EXPECT_EQ(layer.attach(&viewport, 3, 7, 100, 50, 40, 30, 10, 20), 1);
        layer.setVisible(true);
    }
};

TEST(FCLayerSurface, InvalidateTakesPictureAreasToTheScreen) {
    struct Case {
        const char* what;
        std::optional<FCRect> area;  // none: a null rectangle
        std::vector<FCRect> dirty;
    };
    // An area is first cut to the source rectangle, then moved by (90, 30): (0, 0, 20, 30) is cut
    // to (10, 20, 20, 30) and lands on (100, 50, 110, 60). The last two areas only touch the
    // source's corners at (10, 20) and (50, 50), which must not count as overlap.
    const std::vector<Case> cases{
        {"whole layer", std::nullopt, {FCRect(100, 50, 140, 80)}},
        {"inside the source", FCRect(12, 22, 15, 25), {FCRect(102, 52, 105, 55)}},
        {"cut to the screen rectangle", FCRect(0, 0, 20, 30), {FCRect(100, 50, 110, 60)}},
        {"outside the shown part", FCRect(0, 0, 10, 20), {}},
        {"beyond the source", FCRect(50, 50, 60, 60), {}},
    };
    for (const Case& c : cases) {
        // A new pair for each case, because dirty rectangles add up in the viewport.
        ShownLayer s;
        const int marked = s.layer.invalidate(c.area ? &*c.area : nullptr);
        EXPECT_EQ(s.viewport.getDirtyRects(), c.dirty) << c.what;
        EXPECT_EQ(marked, c.dirty.empty() ? 0 : 1) << c.what;
    }
}

TEST(FCLayerSurface, HiddenTransparentOrUnattachedLayersMarkNothing) {
    ShownLayer hidden;
    hidden.layer.setVisible(false);
    ShownLayer transparent;
    transparent.layer.setAlpha(0);
    // Visible and with an area of its own, so the missing viewport is what keeps it from marking
    // anything.
    FCLayerSurface unattached;
    unattached.setVisible(true);
    unattached.setRect(0, 0, 10, 10);

    const FCRect area(0, 0, 5, 5);
    for (FCLayerSurface* layer : {&hidden.layer, &transparent.layer, &unattached}) {
        EXPECT_EQ(layer->invalidate(nullptr), 0);
        EXPECT_EQ(layer->invalidate(&area), 0);
    }
    // Nothing was cleared since the fixtures were built, so these also show that attaching,
    // showing, hiding and setting alpha to 0 leave no dirty rectangle behind.
    EXPECT_TRUE(hidden.viewport.getDirtyRects().empty());
    EXPECT_TRUE(transparent.viewport.getDirtyRects().empty());
}

TEST(FCLayerSurface, AttachAndPlacement) {
    ShownLayer s;
    FCLayerViewport other;
    // The refused call passes a different index and priority, so the getters below would show it
    // if any part of it had been taken over.
    EXPECT_EQ(s.layer.attach(&other, 5, 0, 0, 0, 1, 1, 0, 0), 0) << "already attached";
    EXPECT_EQ(s.layer.getOwner(), &s.viewport);
    EXPECT_EQ(s.layer.getIndex(), 3);
    EXPECT_EQ(s.layer.getPriority(), 7);

    // Sizes of 0 or less keep the screen rectangle's in setPlacement; only
    // negative ones in setRect.
    s.layer.setPlacement(1, 2, 0, -1, 3, 4);
    FCRect source, screen;
    // Width 0 and height −1 both keep the old 40 × 30, and the source gets that size too: 3 + 40 =
    // 43, 4 + 30 = 34.
    s.layer.getRects(&source, &screen);
    EXPECT_EQ(source, FCRect(3, 4, 43, 34));
    EXPECT_EQ(screen, FCRect(1, 2, 41, 32));
    // A width of 0 is accepted here, unlike in setPlacement, and leaves an empty screen rectangle.
    s.layer.setRect(FCRect(5, 6, 5, 9));
    // The negative width keeps the source's own 40, not the screen's, which is 0 by now: 7 + 40 =
    // 47. The height of 2 is taken: 8 + 2 = 10.
    s.layer.setSourceRect(7, 8, -1, 2);
    s.layer.getRects(&source, &screen);
    EXPECT_EQ(screen, FCRect(5, 6, 5, 9));
    EXPECT_EQ(source, FCRect(7, 8, 47, 10));
}

TEST(FCLayerSurface, ConversionsBetweenTheSpaces) {
    // Picture 20 × 10 placed at (5, 6) in the view; the view's part from
    // (10, 8) is shown at (100, 50), 30 × 20.
    FCLayerViewport viewport;
    FCLayerSurface layer;
    // The view is 64 × 48 and the picture 20 × 10 at (5, 6) in it, so view = surface + (5, 6).
    layer.create(UxLayerSurface::k8Bit, 64, 48, 5, 6, 20, 10, -2, 16, false);
    ASSERT_EQ(layer.attach(&viewport, 0, 0, 100, 50, 30, 20, 10, 8), 1);
    EXPECT_EQ(layer.getPlacementRect(), FCRect(5, 6, 25, 16));

    enum class Kind { kViewToScreen, kScreenToView, kSurfaceToScreen, kScreenToSurface, kWhollyVisible };
    struct Case {
        const char* what;
        Kind kind;
        FCRect in;
        FCRect out;
        bool result;
    };
    // Here screen = view + (90, 42) and so screen = surface + (95, 48). The surface's (0, 0, 20,
    // 10) becomes (95, 48, 115, 58), then is cut to the screen rectangle (100, 50, 130, 70). The
    // other way the cut to the screen comes first: (90, 40, 200, 200) becomes (100, 50, 130, 70),
    // then (5, 2, 35, 22), then (5, 2, 20, 10) within the picture. In the last case the left edge
    // 4 falls on 99, one pixel outside.
    const std::vector<Case> cases{
        {"view to screen", Kind::kViewToScreen, {10, 8, 12, 9}, {100, 50, 102, 51}, true},
        {"screen to view", Kind::kScreenToView, {100, 50, 102, 51}, {10, 8, 12, 9}, true},
        {"surface to screen, cut to the screen", Kind::kSurfaceToScreen, {0, 0, 20, 10}, {100, 50, 115, 58}, true},
        {"surface to screen, outside", Kind::kSurfaceToScreen, {0, 0, 4, 1}, {}, false},
        {"screen to surface, cut to the picture", Kind::kScreenToSurface, {90, 40, 200, 200}, {5, 2, 20, 10},
         true},
        {"screen to surface, beside the screen", Kind::kScreenToSurface, {0, 0, 10, 10}, {0, 0, 10, 10}, false},
        {"wholly visible", Kind::kWhollyVisible, {5, 2, 20, 10}, {}, true},
        {"partly hidden", Kind::kWhollyVisible, {4, 2, 20, 10}, {}, false},
    };
    for (const Case& c : cases) {
        FCRect r = c.in;
        // Stays true for the two plain shifts, whose cases expect true.
        bool result = true;
        switch (c.kind) {
            case Kind::kViewToScreen: layer.viewToScreen(r); break;
            case Kind::kScreenToView: layer.screenToView(r); break;
            case Kind::kSurfaceToScreen: result = layer.surfaceToScreen(r); break;
            case Kind::kScreenToSurface: result = layer.screenToSurface(r); break;
            case Kind::kWhollyVisible: result = layer.isWhollyVisible(r); break;
        }
        EXPECT_EQ(result, c.result) << c.what;
        // A failed screenToSurface must leave the rectangle as it was, so it is compared even
        // then. After a failed surfaceToScreen its content is not checked.
        if (c.kind != Kind::kWhollyVisible && (result || c.kind == Kind::kScreenToSurface)) {
            EXPECT_EQ(r, c.out) << c.what;
        }
    }
}

TEST(FCLayerSurface, CreateResetAndFree) {
    FCLayerViewport viewport;
    FCLayerSurface layer;
    EXPECT_EQ(layer.getIndex(), -1);
    EXPECT_EQ(layer.getLevel(), 16);
    EXPECT_EQ(layer.getBrightness(), 100);
    EXPECT_EQ(layer.transparentColor(true), -2);

    layer.create(UxLayerSurface::k8Bit, 100, 80, 3, 4, 10, 5, -1, 12, true);
    EXPECT_EQ(layer.getSurface().width(), 10);
    EXPECT_EQ(layer.getViewWidth(), 100);
    EXPECT_EQ(layer.getLevel(), 12);
    EXPECT_TRUE(layer.isItemsOnly());
    // −1 is the corner pixel's index, not −1.
    EXPECT_EQ(layer.transparentColor(true), 0);
    EXPECT_EQ(layer.getPalette().getCount(), 256);

    // A null text reads back as an empty string.
    layer.setTagged(true, "one", nullptr);
    EXPECT_NE(layer.getFlags() & FCLayerSurface::kTagged, 0u);
    EXPECT_STREQ(layer.getTagText(0).getText(), "one");
    EXPECT_STREQ(layer.getTagText(1).getText(), "");
    // Switching the tag off clears the texts, even though new ones are passed.
    layer.setTagged(false, "x", "y");
    EXPECT_EQ(layer.getFlags() & FCLayerSurface::kTagged, 0u);
    EXPECT_STREQ(layer.getTagText(0).getText(), "");

    layer.free();  // unattached: nothing
    EXPECT_EQ(layer.getSurface().width(), 10);
    // free() acts only on an attached layer. It then detaches the layer, drops the picture and
    // brings back the defaults checked at the top.
    ASSERT_EQ(layer.attach(&viewport, 9, 9, 0, 0, 10, 5, 0, 0), 1);
    layer.free();
    EXPECT_EQ(layer.getOwner(), nullptr);
    EXPECT_EQ(layer.getIndex(), -1);
    EXPECT_EQ(layer.getSurface().getKind(), UxLayerSurface::kEmpty);
    EXPECT_EQ(layer.getLevel(), 16);
}

TEST(FCLayerSurface, TintsDoNotAddUpAndBrightnessIsClamped) {
    FCLayerViewport viewport;
    FCLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, 4, 4, 0, 0, 4, 4, -2, 16, false);
    layer.setPaletteColor(7, 200, 100, 50);
    // Fetched once and read again after each later change, so the surface has to update this table
    // in place.
    const pf::RGBQUAD* table = layer.getSurface().surface8()->getColorTable();

    // The reference: the same colour with only the second tint. The layer tinted twice must match
    // it, which shows that each tint starts from the layer palette and not from the last result.
    FCLayerSurface single;
    single.create(UxLayerSurface::k8Bit, 4, 4, 0, 0, 4, 4, -2, 16, false);
    single.setPaletteColor(7, 200, 100, 50);
    single.tint(0, 0, 255, 0, 256);

    layer.tint(255, 0, 0, 0, 256);
    layer.tint(0, 0, 255, 0, 256);
    const pf::RGBQUAD* once = single.getSurface().surface8()->getColorTable();
    EXPECT_EQ(table[7].rgbRed, once[7].rgbRed);
    EXPECT_EQ(table[7].rgbGreen, once[7].rgbGreen);
    EXPECT_EQ(table[7].rgbBlue, once[7].rgbBlue);
    // The layer palette itself keeps the untinted colour.
    EXPECT_EQ(layer.getPalette().getColor(7), pf::RGB(200, 100, 50));

    // Clamped to 200, so red 200 doubles to 400 and is capped at 255.
    layer.setBrightness(250, false);
    EXPECT_EQ(layer.getBrightness(), 200);
    EXPECT_EQ(table[7].rgbRed, 255);
    EXPECT_EQ(layer.getPalette().getColor(7), pf::RGB(200, 100, 50));
    // Worked out from the palette again: half of 200 is 100. Half of the 255 left by the call
    // before would be about 127.
    layer.setBrightness(50, false);
    EXPECT_EQ(table[7].rgbRed, 100);
    EXPECT_EQ(table[7].rgbGreen, 50);
}

TEST(FCLayerSurface, MaskedFillStaysInsideThePictureWhoseViewIsTwiceItsSize) {
    FCLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, 32, 32, 0, 0, 16, 16, -2, 16, false);
    FCVSurface mask(8, 8, 1);
    const FCRect corner(0, 0, 4, 4);
    // Bytes of 0 in the mask protect the pixels below them; the rest of the mask stays 1 and lets
    // the fill through.
    mask.fill(0, &corner);
    // At the picture's bottom-right corner: the mask reaches 4 pixels past
    // the picture into the view.
    const FCRect at(12, 12, 20, 20);
    // Only (12..15, 12..15) of the target lies in the picture, and it falls under mask bytes
    // (0..3, 0..3), which are all 0. So no pixel may change.
    layer.fill(9, &at, &mask);
    int nines = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const pf::DWORD pixel = layer.getSurface().getPixel(x, y);
            if (pixel == 9) ++nines;
            // The first 4 × 4 of the mask are 0: (12..15, 12..15) stays.
            EXPECT_EQ(pixel, 0u) << x << "," << y;
        }
    EXPECT_EQ(nines, 0);

    // Laid at (10, 10): mask bytes (4..5, 4..5) are 1 and fall on (14..15).
    const FCRect near(10, 10, 18, 18);
    layer.fill(9, &near, &mask);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Pixels with just one coordinate of 14 or more are in neither group and go unchecked,
            // since some of them lie under mask bytes of 1 and others outside the target.
            const bool inside = x >= 14 && y >= 14;
            const bool maskedOut = x < 14 && y < 14;
            if (inside) {
                EXPECT_EQ(layer.getSurface().getPixel(x, y), 9u) << x << "," << y;
            }
            if (maskedOut) {
                EXPECT_EQ(layer.getSurface().getPixel(x, y), 0u) << x << "," << y;
            }
        }

    // A full-colour layer takes 0x00RRGGBB, as its unmasked fill does.
    FCLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 32, 32, 0, 0, 16, 16, -2, 16, false);
    full.fill(0x00112233, &near, &mask);
    const FCRect origin(0, 0, 1, 1);
    full.fill(0x00112233, &origin, nullptr);
    EXPECT_EQ(full.getSurface().getPixel(15, 15), full.getSurface().getPixel(0, 0));
}

TEST(FCLayerSurface, MaskAndSourceCopy) {
    FCLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, 20, 20, 0, 0, 20, 20, -2, 16, false);
    layer.setRect(0, 0, 20, 20);
    layer.setSourceRect(0, 0, 20, 20);
    layer.createMask();
    ASSERT_NE(layer.getMask(), nullptr);
    EXPECT_EQ(layer.getMask()->getWidth(), 20);
    *layer.getMask()->pixelAddress(3, 3) = 7;
    // Making the mask again zeroes it: the 7 written above is gone.
    layer.createMask();
    EXPECT_EQ(layer.getMask()->getPixel(3, 3), 0);

    layer.restoreFromSource();  // without a copy: nothing
    FCRect source, screen;
    layer.getRects(&source, &screen);
    EXPECT_EQ(screen, FCRect(0, 0, 20, 20));

    // Filled before the copy is made, so that the enlarged picture below can be recognised by its
    // 5s.
    layer.getSurface().fill(5, nullptr, nullptr);
    ASSERT_NE(layer.createSourceCopy(), nullptr);
    EXPECT_EQ(layer.createSourceCopy(), nullptr) << "one copy only";
    FCLayerSurface withCopy;
    // The picture is shown at twice its size: updating re-makes it so.
    layer.setRect(0, 0, 40, 40);
    EXPECT_TRUE(layer.updateFromSource());
    EXPECT_EQ(layer.getSurface().width(), 40);
    EXPECT_EQ(layer.getSurface().getPixel(39, 39), 5u);
    layer.createMask();
    EXPECT_EQ(layer.getMask()->getWidth(), 20) << "no new mask while a source copy is kept";
    // Brings back the picture's old size and both rectangles, and gives up the copy.
    layer.restoreFromSource();
    EXPECT_EQ(layer.getSourceCopy(), nullptr);
    EXPECT_EQ(layer.getSurface().width(), 20);
    layer.getRects(&source, &screen);
    EXPECT_EQ(source, FCRect(0, 0, 20, 20));
    EXPECT_EQ(screen, FCRect(0, 0, 20, 20));
    // This layer was never given a source copy, so there is nothing to update from.
    EXPECT_FALSE(withCopy.updateFromSource());
}

TEST(FCLayerSurface, DrawingFromAndIntoOtherPictures) {
    FCLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, 8, 8, 0, 0, 8, 8, -2, 16, false);
    FCVSurface src(4, 4, 3);
    // RGBQUAD holds blue, green, red in that order, so this is pure red.
    src.getColorTable()[3] = pf::RGBQUAD{0, 0, 255, 0};
    // Key −2 takes the source's palette along; size 0 is the source's.
    layer.drawSurface(src, 2, 2, 0, 0, 0, 0, -2);
    // The 4 × 4 source covers (2..5, 2..5); (6, 6) is the first pixel past it.
    EXPECT_EQ(layer.getSurface().getPixel(2, 2), 3u);
    EXPECT_EQ(layer.getSurface().getPixel(5, 5), 3u);
    EXPECT_EQ(layer.getSurface().getPixel(6, 6), 0u);
    EXPECT_EQ(layer.getPalette().getColor(3), pf::RGB(255, 0, 0));

    UxLayerSurface thumbnail;
    thumbnail.create(UxLayerSurface::k32Bit, 16, 16, nullptr);
    // Null rectangles stretch the whole picture over the whole target, here from 8 × 8 to 16 × 16.
    // Target (4, 4) and (10, 10) come from (2, 2) and (5, 5) in the red square, (15, 15) from (7,
    // 7) outside it.
    layer.stretchInto(thumbnail, nullptr, nullptr);
    // 0x00BBGGRR: the colours of the layer's indexes at twice the size.
    EXPECT_EQ(thumbnail.getPixel(4, 4) & 0xFFFFFF, pf::RGB(255, 0, 0));
    EXPECT_EQ(thumbnail.getPixel(10, 10) & 0xFFFFFF, pf::RGB(255, 0, 0));
    EXPECT_EQ(thumbnail.getPixel(15, 15) & 0xFFFFFF, layer.getPalette().getColor(0));
}

// The colours of an 8-bit layer, row by row.
std::vector<pf::COLORREF> colours(FCLayerSurface& layer) {
    // Colours are compared instead of indexes, because two files may hold the same picture with
    // differently ordered palettes.
    std::vector<pf::COLORREF> out;
    for (int y = 0; y < layer.getSurface().height(); ++y)
        for (int x = 0; x < layer.getSurface().width(); ++x)
            out.push_back(layer.getPalette().getColor(static_cast<int>(layer.getSurface().getPixel(x, y))));
    return out;
}

TEST(FCLayerSurface, LoadFlipsAndMirrorsAsImageMagickDoes) {
    pf::testing::TempDrive drive('L');
    // The rotated gradient runs sideways, so by itself it would look the same upside down. The two
    // points tell the cases apart: in the 20 × 5 picture yellow at (1, 1) moves to (1, 3) when
    // flipped and to (18, 1) when flopped.
    const std::string make = "convert -size 5x20 gradient:red-blue -rotate 90 -fill yellow -draw 'point 1,1' "
                             "-fill lime -draw 'point 18,3' -type Palette BMP3:" + drive.hostPath("pic.bmp");
    const std::string flip = "convert " + drive.hostPath("pic.bmp") + " -flip -type Palette BMP3:" +
                             drive.hostPath("flip.bmp");
    const std::string flop = "convert " + drive.hostPath("pic.bmp") + " -flop -type Palette BMP3:" +
                             drive.hostPath("flop.bmp");
    ASSERT_EQ(std::system((make + " && " + flip + " && " + flop).c_str()), 0);

    // ImageMagick writes through the host's path, while the layers load the same files through the
    // emulated drive.
    const std::string root = drive.root();
    struct Case {
        const char* what;
        int flags;
        const char* expected;
    };
    for (const Case& c : {Case{"upside down", 1, "flip.bmp"}, Case{"left-right", 2, "flop.bmp"}}) {
        FCLayerSurface loaded;
        loaded.load(0, (root + "pic.bmp").c_str(), -1, 16, false, 0, c.flags);
        ASSERT_EQ(loaded.getSurface().getKind(), UxLayerSurface::k8Bit) << c.what;
        EXPECT_EQ(loaded.getViewWidth(), 20);
        EXPECT_EQ(loaded.getPlacementRect(), FCRect(0, 0, 20, 5));
        FCLayerSurface reference;
        reference.load(0, (root + c.expected).c_str(), -2, 16, false, 0, 0);
        EXPECT_EQ(colours(loaded), colours(reference)) << c.what;
        // −1 took the corner index of the flipped picture.
        EXPECT_EQ(loaded.transparentColor(true), static_cast<int>(loaded.getSurface().getPixel(0, 0))) << c.what;
    }
}

TEST(FCLayerViewport, DirtyRectanglesAreNormalisedAndNeedArea) {
    FCLayerViewport viewport;
    // Negative extents reach left and up from the corner: 10 − 4 = 6 and 10 − 2 = 8, giving (6, 8,
    // 10, 10). The next two have no width and are dropped.
    viewport.invalidateRect(10, 10, -4, -2);
    viewport.invalidateRect(0, 0, 0, 5);
    viewport.invalidateRect(FCRect(3, 3, 3, 5));
    EXPECT_EQ(viewport.getDirtyRects(), std::vector<FCRect>{FCRect(6, 8, 10, 10)});
    viewport.clearDirtyRects();
    EXPECT_TRUE(viewport.getDirtyRects().empty());
}

}  // namespace
