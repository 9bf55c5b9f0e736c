#include "effects/TmAsyncDelayFade.h"

#include "effects/TmAsyncFade.h"

TmAsyncDelayFade::TmAsyncDelayFade(int lid, pf::DWORD hold, int level, pf::DWORD fadeIn, int efade,
                                   pf::DWORD fadeOut)
    : lid_(lid),
      hold_(hold),
      level_(level),
      efade_(efade),
      fadeIn_(fadeIn),
      holdEnd_(fadeIn + hold),
      end_(fadeIn + hold + fadeOut) {}

void TmAsyncDelayFade::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(lid_, false);
}

void TmAsyncDelayFade::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    }
    const pf::DWORD e = now - start_;
    const int cur = TmAsyncFade::readLevel(view, lid_);
    int level = level_;
    if (e < fadeIn_) {
        // From 0 up: the layer's level before the fade does not matter.
        level = calcInt(0, level_, e, fadeIn_);
    } else if (e < holdEnd_) {
        level = level_;
    } else if (e >= end_) {
        // Over: the final level, and the end is signalled so that a
        // synchronous run returns; the effect stays registered until its
        // exit.
        TmAsyncFade::writeLevel(view, lid_, efade_, cur);
        setPhase(-1);
        end();
        return;
    } else {
        level = level_ + calcInt(0, efade_ - level_, e - holdEnd_, end_ - holdEnd_);
        if (level < 0) level = 0;
    }
    TmAsyncFade::writeLevel(view, lid_, level, cur);
}
