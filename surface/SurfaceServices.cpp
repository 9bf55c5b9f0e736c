/*
 * Holds four process-wide hooks in atomic pointers and forwards calls to them. The install
 * functions swap a pointer; the other functions load it and call through it, or return false or
 * null when it is empty. The atomics guard only the pointers, not what a hook does when several
 * threads call it.
 */
#include "surface/SurfaceServices.h"

#include <atomic>

namespace {

// The installed hooks. They are set at start-up and read from any thread.
std::atomic<SurfaceServices::FileChooser> fileChooser{nullptr};
std::atomic<SurfaceServices::AnimationSurfaceFactory> animationSurfaceFactory{nullptr};
std::atomic<SurfaceServices::FrameTimerFactory> frameTimerFactory{nullptr};
std::atomic<SurfaceServices::DeltaPictureReader*> deltaPictureReader{nullptr};

}  // namespace

// exchange reads and stores in one step, so a hook that another thread installs in between is not
// lost.
SurfaceServices::FileChooser SurfaceServices::installFileChooser(FileChooser chooser) {
    return fileChooser.exchange(chooser);
}

SurfaceServices::AnimationSurfaceFactory SurfaceServices::installAnimationSurfaceFactory(
    AnimationSurfaceFactory factory) {
    return animationSurfaceFactory.exchange(factory);
}

SurfaceServices::FrameTimerFactory SurfaceServices::installFrameTimerFactory(FrameTimerFactory factory) {
    return frameTimerFactory.exchange(factory);
}

// Only the pointer is stored, so the reader must stay alive while it is installed.
SurfaceServices::DeltaPictureReader* SurfaceServices::installDeltaPictureReader(DeltaPictureReader* reader) {
    return deltaPictureReader.exchange(reader);
}

bool SurfaceServices::chooseFileToOpen(FCString& path) {
    // One load serves both the test and the call; a second load could find null after another
    // thread took the hook away.
    const FileChooser chooser = fileChooser.load();
    return chooser != nullptr ? chooser(path) : false;
}

SurfaceServices::AnimationSurfacePtr SurfaceServices::makeAnimationSurface(const char* path, int cells,
                                                                           pf::LONG key) {
    const AnimationSurfaceFactory factory = animationSurfaceFactory.load();
    // The null deleter is never called, because unique_ptr skips it for a null pointer.
    if (factory == nullptr) return AnimationSurfacePtr(nullptr, nullptr);
    return factory(path, cells, key);
}

std::unique_ptr<SurfaceServices::FrameTimer> SurfaceServices::makeFrameTimer() {
    const FrameTimerFactory factory = frameTimerFactory.load();
    return factory != nullptr ? factory() : nullptr;
}

bool SurfaceServices::readDeltaFirstPicture(FCFile& file, FCVSurface& surface) {
    DeltaPictureReader* const reader = deltaPictureReader.load();
    return reader != nullptr && reader->readFirstPicture(file, surface);
}

bool SurfaceServices::readDeltaLastFrame(FCFile& file, FCVSurface24& surface) {
    DeltaPictureReader* const reader = deltaPictureReader.load();
    return reader != nullptr && reader->readLastFrame(file, surface);
}
