#include "viewport/FCLayerSurface.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "viewport/FCLayerViewport.h"

namespace {

// A layer shown at (100, 50, 40 × 30) from the source corner (10, 20).
struct ShownLayer {
    FCLayerViewport viewport;
    FCLayerSurface layer;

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
    const std::vector<Case> cases{
        {"whole layer", std::nullopt, {FCRect(100, 50, 140, 80)}},
        {"inside the source", FCRect(12, 22, 15, 25), {FCRect(102, 52, 105, 55)}},
        {"cut to the screen rectangle", FCRect(0, 0, 20, 30), {FCRect(100, 50, 110, 60)}},
        {"outside the shown part", FCRect(0, 0, 10, 20), {}},
        {"beyond the source", FCRect(50, 50, 60, 60), {}},
    };
    for (const Case& c : cases) {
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
    FCLayerSurface unattached;
    unattached.setVisible(true);
    unattached.setRect(0, 0, 10, 10);

    const FCRect area(0, 0, 5, 5);
    for (FCLayerSurface* layer : {&hidden.layer, &transparent.layer, &unattached}) {
        EXPECT_EQ(layer->invalidate(nullptr), 0);
        EXPECT_EQ(layer->invalidate(&area), 0);
    }
    EXPECT_TRUE(hidden.viewport.getDirtyRects().empty());
    EXPECT_TRUE(transparent.viewport.getDirtyRects().empty());
}

TEST(FCLayerSurface, AttachAndPlacement) {
    ShownLayer s;
    FCLayerViewport other;
    EXPECT_EQ(s.layer.attach(&other, 5, 0, 0, 0, 1, 1, 0, 0), 0) << "already attached";
    EXPECT_EQ(s.layer.getOwner(), &s.viewport);
    EXPECT_EQ(s.layer.getIndex(), 3);
    EXPECT_EQ(s.layer.getPriority(), 7);

    // Sizes of 0 or less keep the screen rectangle's in setPlacement; only
    // negative ones in setRect.
    s.layer.setPlacement(1, 2, 0, -1, 3, 4);
    FCRect source, screen;
    s.layer.getRects(&source, &screen);
    EXPECT_EQ(source, FCRect(3, 4, 43, 34));
    EXPECT_EQ(screen, FCRect(1, 2, 41, 32));
    s.layer.setRect(FCRect(5, 6, 5, 9));
    s.layer.setSourceRect(7, 8, -1, 2);
    s.layer.getRects(&source, &screen);
    EXPECT_EQ(screen, FCRect(5, 6, 5, 9));
    EXPECT_EQ(source, FCRect(7, 8, 47, 10));
}

TEST(FCLayerViewport, DirtyRectanglesAreNormalisedAndNeedArea) {
    FCLayerViewport viewport;
    viewport.invalidateRect(10, 10, -4, -2);
    viewport.invalidateRect(0, 0, 0, 5);
    viewport.invalidateRect(FCRect(3, 3, 3, 5));
    EXPECT_EQ(viewport.getDirtyRects(), std::vector<FCRect>{FCRect(6, 8, 10, 10)});
    viewport.clearDirtyRects();
    EXPECT_TRUE(viewport.getDirtyRects().empty());
}

}  // namespace
