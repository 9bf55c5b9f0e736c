/*
 * Keeps a list of fire generators, each tied to a layer by number, and steps those that are due.
 * The layer's picture sizes the generator in prepare but is not remembered: exec looks the target
 * surface up again for each step, so a layer that has gone or changed its kind is passed over. The
 * setters find a fire by its layer and change it in place, which the next step then picks up.
 */
#include "effects/TmAsyncFire.h"

#include <algorithm>

#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The redraw of a stepped layer: its rectangle with every link.
constexpr unsigned kFireAllLinks = 255;
// The alpha mode of a plane of levels 0..16.
constexpr int kFireAlphaLevels = 1;

// The 8-bit picture of a layer in use, or null.
FCVSurface* firePicture(scobjLayerViewport* view, int layer) {
    UxLayerSurface* surface = view != nullptr ? view->getLayerSurface(layer) : nullptr;
    if (surface == nullptr || surface->getKind() != UxLayerSurface::k8Bit) return nullptr;
    return surface->surface8();
}

}  // namespace

TmAsyncFire::TmAsyncFire(scobjLayerViewport* view, int layer, pf::DWORD unitTime, int seeds, int cellWidth,
                         int cellHeight, pf::DWORD flags) {
    // The result is dropped, so a refused layer leaves an effect without fires; getFireCount tells
    // the two cases apart.
    prepare(view, layer, unitTime, seeds, cellWidth, cellHeight, flags);
}

TmAsyncFire::~TmAsyncFire() = default;

bool TmAsyncFire::prepare(scobjLayerViewport* view, int layer, pf::DWORD unitTime, int seeds, int cellWidth,
                          int cellHeight, pf::DWORD flags) {
    FCVSurface* picture = firePicture(view, layer);
    if (picture == nullptr) return false;
    auto fire = std::make_unique<TmAsyncFireData>(layer, unitTime, seeds, cellWidth, cellHeight, flags);
    fire->setup(picture, cellWidth, cellHeight, static_cast<int>(flags));
    // Added only after setup, so exec never meets a generator without its buffer. A second fire
    // for the same layer is accepted and burns as well.
    fires_.push_back(std::move(fire));
    return true;
}

FCVSurface* TmAsyncFire::targetOf(scobjLayerViewport* view, const TmAsyncFireData& fire) {
    UxLayerSurface* surface = view != nullptr ? view->getLayerSurface(fire.m_layer) : nullptr;
    if (surface == nullptr || surface->getKind() != UxLayerSurface::k8Bit) return nullptr;
    // Without a plane of levels, a fire meant for alpha falls through to the colour picture.
    if (fire.m_toAlpha && surface->alphaMode() == kFireAlphaLevels) return surface->alphaSurface();
    return surface->surface8();
}

void TmAsyncFire::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        startTime_ = now;
        setPhase(1);
    }
    const pf::DWORD elapsed = now - startTime_;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    for (const std::unique_ptr<TmAsyncFireData>& fire : fires_) {
        // At most one step per tick, with no catching up. With a unit time of 50 and ticks every
        // 16 ms, the first step comes at 64 and the next at 128, because 112 - 64 is only 48.
        if (elapsed - fire->m_lastStep < fire->m_unitTime) continue;
        if (fire->m_layer >= 0) {
            if (FCVSurface* target = targetOf(view, *fire)) {
                fire->step(target, fire->m_seeds);
                if (viewport != nullptr) viewport->updateLayer(fire->m_layer, kFireAllLinks);
            }
        }
        // Moved on even when there was no target, so a missing layer is looked for again only
        // after another unit time.
        fire->m_lastStep = elapsed;
    }
}

void TmAsyncFire::setMaxLayer() {
    setCmpValue(-1, true);
    for (const std::unique_ptr<TmAsyncFireData>& fire : fires_) setCmpValue(fire->m_layer, false);
}

void TmAsyncFire::getLayer(FCNList<int>& out) const {
    for (const std::unique_ptr<TmAsyncFireData>& fire : fires_) out.append(fire->m_layer);
}

// Only the first match is found, so the setters below cannot reach a second fire on the same
// layer.
TmAsyncFireData* TmAsyncFire::getData(int layer) const {
    for (const std::unique_ptr<TmAsyncFireData>& fire : fires_) {
        if (fire->m_layer == layer) return fire.get();
    }
    return nullptr;
}

void TmAsyncFire::setNumberOfFire(int layer, int seeds) {
    if (TmAsyncFireData* fire = getData(layer)) fire->m_seeds = seeds;
}

void TmAsyncFire::setUnitTime(int layer, pf::DWORD ms) {
    if (TmAsyncFireData* fire = getData(layer)) fire->m_unitTime = ms;
}

void TmAsyncFire::setMode(int layer, int mode) {
    if (TmAsyncFireData* fire = getData(layer)) fire->setMode(mode);
}

void TmAsyncFire::setMatrix(int layer, const int weights[FCMDFire::kKernelSize]) {
    if (TmAsyncFireData* fire = getData(layer)) fire->setMatrix(weights);
}

void TmAsyncFire::setPaletteRequest(int layer) {
    if (TmAsyncFireData* fire = getData(layer)) fire->requestPalette();
}

// Changes the fire's own copy only; setPaletteRequest is what asks for it to be passed on to the
// layer.
void TmAsyncFire::preparePalette(int layer, pf::DWORD from, pf::DWORD to, int start, int end) {
    if (TmAsyncFireData* fire = getData(layer)) FCMDFire::gradientPalette(fire->palette(), from, to, start, end);
}

void TmAsyncFire::preparePalette(int layer, int scheme) {
    if (TmAsyncFireData* fire = getData(layer)) buildPalette(scheme, fire->palette());
}

void TmAsyncFire::preparePalette(int layer, const char* file, bool raw) {
    if (TmAsyncFireData* fire = getData(layer)) fire->paletteFromFile(file, raw);
}

bool TmAsyncFire::getFirePalette(int layer, pf::RGBQUAD palette[256]) const {
    const TmAsyncFireData* fire = getData(layer);
    if (fire == nullptr) return false;
    // The array parameter is just a pointer, so the caller must provide room for kPaletteSize
    // entries; without a fire it is left untouched.
    std::copy(fire->palette(), fire->palette() + FCMDFire::kPaletteSize, palette);
    return true;
}

void TmAsyncFire::setFirePalette(int layer, const pf::RGBQUAD palette[256]) {
    if (TmAsyncFireData* fire = getData(layer)) std::copy(palette, palette + FCMDFire::kPaletteSize, fire->palette());
}
