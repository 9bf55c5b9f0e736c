#include "surface/SurfaceServices.h"

#include <mutex>
#include <utility>

namespace {

// The installed hooks. They are set at start-up and read from any thread.
struct Hooks {
    std::mutex lock;
    SurfaceServices::FileChooser chooser;
    SurfaceServices::AnimationSurfaceFactory animationFactory;
    SurfaceServices::FrameTimerFactory frameTimerFactory;
};

Hooks& hooks() {
    static Hooks installed;
    return installed;
}

template <class Hook>
Hook swapHook(Hook Hooks::*member, Hook replacement) {
    Hooks& all = hooks();
    const std::lock_guard<std::mutex> hold(all.lock);
    std::swap(all.*member, replacement);
    return replacement;
}

template <class Hook>
Hook copyHook(Hook Hooks::*member) {
    Hooks& all = hooks();
    const std::lock_guard<std::mutex> hold(all.lock);
    return all.*member;
}

}  // namespace

SurfaceServices::FileChooser SurfaceServices::installFileChooser(FileChooser chooser) {
    return swapHook(&Hooks::chooser, std::move(chooser));
}

SurfaceServices::AnimationSurfaceFactory SurfaceServices::installAnimationSurfaceFactory(
    AnimationSurfaceFactory factory) {
    return swapHook(&Hooks::animationFactory, std::move(factory));
}

SurfaceServices::FrameTimerFactory SurfaceServices::installFrameTimerFactory(FrameTimerFactory factory) {
    return swapHook(&Hooks::frameTimerFactory, std::move(factory));
}

bool SurfaceServices::chooseFileToOpen(FCString& path) {
    // Called outside the lock: the chooser runs a dialog for as long as the
    // user takes.
    const FileChooser chooser = copyHook(&Hooks::chooser);
    return chooser ? chooser(path) : false;
}

SurfaceServices::AnimationSurfacePtr SurfaceServices::makeAnimationSurface(const char* path, int cells,
                                                                           pf::LONG key) {
    const AnimationSurfaceFactory factory = copyHook(&Hooks::animationFactory);
    if (!factory) return AnimationSurfacePtr(nullptr, nullptr);
    return factory(path, cells, key);
}

std::unique_ptr<SurfaceServices::FrameTimer> SurfaceServices::makeFrameTimer() {
    const FrameTimerFactory factory = copyHook(&Hooks::frameTimerFactory);
    if (!factory) return nullptr;
    return factory();
}
