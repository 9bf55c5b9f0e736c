/*
 * Holds the process-wide frame source factory and sprite manager in atomics, so they can be
 * swapped while other threads read them; each install returns the previous value.
 */
#include "viewport/LayerAnimationSources.h"

#include <atomic>

namespace {

std::atomic<LayerAnimationSources::FrameSourceFactory> installedFrameSourceFactory{nullptr};
std::atomic<LayerSpriteManager*> installedSpriteManager{nullptr};

}  // namespace

LayerAnimationSources::FrameSourceFactory LayerAnimationSources::installFrameSourceFactory(
    FrameSourceFactory factory) {
    return installedFrameSourceFactory.exchange(factory);
}

LayerSpriteManager* LayerAnimationSources::installSpriteManager(LayerSpriteManager* manager) {
    return installedSpriteManager.exchange(manager);
}

std::unique_ptr<LayerFrameSource> LayerAnimationSources::makeFrameSource() {
    // One load serves both the test and the call, so a concurrent install cannot slip a null
    // between them.
    const FrameSourceFactory factory = installedFrameSourceFactory.load();
    return factory != nullptr ? factory() : nullptr;
}

LayerSpriteManager* LayerAnimationSources::spriteManager() { return installedSpriteManager.load(); }
