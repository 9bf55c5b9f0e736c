#include "animation/AnimationStartup.h"

#include <memory>
#include <new>

#include "animation/DeltaPictureLoader.h"
#include "animation/FCSCAnimation.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxDeltaDecoder.h"
#include "animation/UxSpriteManager.h"
#include "host/HostServices.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerSurface.h"
#include "viewport/ViewportServices.h"

namespace {

void freeAnimationSurface(UxAnimationSurface* surface) { delete surface; }

// The surface cache's animation image: the picture of the file, found by
// its contents, cut into the cells. A file the user gave up on leaves the
// image without a picture; memory for the image itself that cannot be had
// gives null.
SurfaceServices::AnimationSurfacePtr makeCachedAnimation(const char* path, int cells, pf::LONG key) {
    SurfaceServices::AnimationSurfacePtr image(new (std::nothrow) UxAnimationSurface, freeAnimationSurface);
    if (!image) return image;
    image->load(path, cells, UxLayerSurface::kAutomatic, key);
    image->splitCells();
    return image;
}

// The frame source of a layer's delta animations.
std::unique_ptr<LayerFrameSource> makeDeltaFrameSource() { return std::make_unique<UxDeltaDecoder>(); }

// Installs the hooks when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct Registrar {
    Registrar() { AnimationStartup::install(); }
} registrar;

}  // namespace

void AnimationStartup::install() {
    SurfaceServices::installAnimationSurfaceFactory(makeCachedAnimation);
    SurfaceServices::installDeltaPictureReader(&DeltaPictureLoader::instance());
    HostServices::installAnimationSequenceMaker(FCSCAnimation::makeSequence);
    HostServices::installAnimationAreaMaker(FCSCAnimation::makeArea);
    installLayerAnimationSources();
}

void AnimationStartup::installLayerAnimationSources() {
    ViewportServices::installFrameSourceFactory(makeDeltaFrameSource);
    ViewportServices::installSpriteManager(&UxSpriteManager::instance());
}
