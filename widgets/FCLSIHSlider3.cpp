/*
 * Draws the track in two parts that meet at the knob's hot spot, filled on the left and empty on
 * the right. drawBackground finds the split from the knob's current rectangle and lets drawPart
 * copy each side from its own band, so the knob must be placed before the track is drawn.
 * restoreBackground widens the area to be renewed, since a moved knob changes the track between
 * its two places as well.
 */
#include "widgets/FCLSIHSlider3.h"

#include <algorithm>

#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSISliderDraw.h"

namespace {

// The bands of the background: the composed filled and empty tracks, and
// the disabled pair.
constexpr int kHSlider3Bands = 6;
constexpr int kHSlider3FilledBand = 0;
constexpr int kHSlider3EmptyBand = 1;
constexpr int kHSlider3DisabledFilledBand = 4;
constexpr int kHSlider3DisabledEmptyBand = 5;

}  // namespace

void FCLSIHSlider3::drawPart(FCLayerSurface* layer, FCRect part, const FCRect& block, int band) {
    // Cuts the part to the requested block: with the split at 48, a block from 30 to 70 takes
    // columns 30 to 47 filled and 48 to 69 empty. A side outside the block draws nothing.
    if (!part.intersect(block)) return;
    const UxLayerSurface& bg = *getBackground();
    UxLayerSurface& target = layer->getSurface();
    const int q = bandHeight(kHSlider3Bands);
    const int h = std::min<int>(part.getHeight(), q - part.getTop());
    const int dx = FCLayerSelectItem::getRect().getLeft() + part.getLeft();
    const int dy = FCLayerSelectItem::getRect().getTop() + part.getTop();
    // Source rows count from the top of the chosen band: with bands 20 high, row 5 of band 4 is
    // row 85.
    const int sy = band * q + part.getTop();
    const int key = isEnabled() ? FCVSurface::kNoKey : getBackgroundKey();
    FCLSISliderDraw::copyBlock(bg, target, dx, dy, part.getLeft(), sy, part.getWidth(), h, key);
    FCLSISliderDraw::copyAlphaBlock(bg, target, dx, dy, part.getLeft(), sy, part.getWidth(), h);
}

void FCLSIHSlider3::drawBackground(FCLayerSurface* layer, int x, int y, int w, int h) {
    if (getBackground() == nullptr) return;
    const int width = FCLayerSelectItem::getRect().getWidth();
    const int height = FCLayerSelectItem::getRect().getHeight();
    const int split = getKnobRect().getLeft() + getHotX();
    const FCRect block(x, y, x + w, y + h);
    const bool enabled = isEnabled();
    // Erased once, before both parts; an erase inside drawPart would wipe the side drawn first.
    if (!enabled && getBackgroundKey() != -2) eraseArea(nullptr);
    drawPart(layer, FCRect(0, 0, split, height), block, enabled ? kHSlider3FilledBand : kHSlider3DisabledFilledBand);
    drawPart(layer, FCRect(split, 0, width, height), block, enabled ? kHSlider3EmptyBand : kHSlider3DisabledEmptyBand);
}

void FCLSIHSlider3::restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob) {
    if (getBackground() == nullptr) {
        FCLSIHSlider2::restoreBackground(layer, oldKnob);
        return;
    }
    FCRect area = oldKnob;
    // From a knob at 40 to 60 to one at 100 to 120, columns 40 to 119 are drawn again, because
    // those between change from empty to filled.
    area.unite(getKnobRect());
    const FCRect onLayer = toLayer(area);
    eraseArea(&onLayer);
    drawBackground(layer, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight());
}
