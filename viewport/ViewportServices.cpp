/*
 * Keeps five process-wide hooks in atomic pointers and hands them to callers. An install swaps the
 * pointer in one atomic exchange and returns the old one, so a caller can put it back later. The
 * getters return the bare pointer, while makeFrameSource and runHitretWait call through theirs and
 * answer null or 0 when it is empty. Nothing here deletes an installed object, so it has to live
 * as long as it is installed.
 */
#include "viewport/ViewportServices.h"

#include <atomic>

#include "viewport/LayerAnimationSources.h"

namespace {

// The installed hooks. They are set at start-up and read from any thread.
std::atomic<LayerViewportHost*> viewportHostHook{nullptr};
std::atomic<ViewportServices::PrintAreaMaker> printAreaMakerHook{nullptr};
std::atomic<ViewportServices::FrameSourceFactory> frameSourceFactoryHook{nullptr};
std::atomic<LayerSpriteManager*> spriteManagerHook{nullptr};
std::atomic<ViewportServices::HitretWait> hitretWaitHook{nullptr};

}  // namespace

LayerViewportHost* ViewportServices::installLayerViewportHost(LayerViewportHost* host) {
    return viewportHostHook.exchange(host);
}

ViewportServices::PrintAreaMaker ViewportServices::installPrintAreaMaker(PrintAreaMaker maker) {
    return printAreaMakerHook.exchange(maker);
}

ViewportServices::FrameSourceFactory ViewportServices::installFrameSourceFactory(FrameSourceFactory factory) {
    return frameSourceFactoryHook.exchange(factory);
}

LayerSpriteManager* ViewportServices::installSpriteManager(LayerSpriteManager* manager) {
    return spriteManagerHook.exchange(manager);
}

ViewportServices::HitretWait ViewportServices::installHitretWait(HitretWait wait) {
    return hitretWaitHook.exchange(wait);
}

LayerViewportHost* ViewportServices::layerViewportHost() { return viewportHostHook.load(); }

ViewportServices::PrintAreaMaker ViewportServices::printAreaMaker() { return printAreaMakerHook.load(); }

std::unique_ptr<LayerFrameSource> ViewportServices::makeFrameSource() {
    // One load serves both the null check and the call: a hook taken away in between cannot lead
    // to a call through null.
    const FrameSourceFactory factory = frameSourceFactoryHook.load();
    return factory != nullptr ? factory() : nullptr;
}

LayerSpriteManager* ViewportServices::spriteManager() { return spriteManagerHook.load(); }

int ViewportServices::runHitretWait(FCHitretDataContainer& data) {
    const HitretWait wait = hitretWaitHook.load();
    return wait != nullptr ? wait(data) : 0;
}
