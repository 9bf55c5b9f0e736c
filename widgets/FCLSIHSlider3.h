// FCLSIHSlider3: the horizontal slider of the configuration screen and the
// control menus. Its track picture holds four bands of a quarter of its
// height (filled enabled, empty enabled, filled disabled, empty disabled),
// so that its background holds six (0-1 composed, 2-3 the enabled pair, 4-5
// the disabled pair); the track is drawn filled left of the knob's hot spot
// and empty right of it. It draws knob frame 1 while disabled.
#pragma once

#include "widgets/FCLSIHSlider.h"

class FCLSIHSlider3 : public FCLSIHSlider2 {
public:
    // The union of the old place and the knob's erased and drawn again.
    void restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob) override;
    void drawBackground(FCLayerSurface* layer, int x, int y, int w, int h) override;

private:
    // The part of the requested block within part, from the band.
    void drawPart(FCLayerSurface* layer, FCRect part, const FCRect& block, int band);
};
