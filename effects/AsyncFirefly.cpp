/*
 * Steps a list of owned firefly objects from one frame counter kept in the phase. A phase of -1
 * marks the end, after which exec does nothing. With the default interval of 2 the objects act on
 * frames 0, 2, 4 and so on.
 */
#include "effects/AsyncFirefly.h"

#include <algorithm>

AsyncFirefly::AsyncFirefly() = default;
AsyncFirefly::~AsyncFirefly() = default;

void AsyncFirefly::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (getPhase() < 0) return;
    if (isRequestExit() || objects_.empty()) {
        end();
        setPhase(-1);
        return;
    }
    // The phase counts the frames.
    const int frame = getPhase();
    if (frame % interval_ == 0) {
        for (const auto& object : objects_) object->action(view, area_, static_cast<pf::DWORD>(frame));
    }
    // Wrapped before it would turn negative (the end's mark).
    setPhase(frame == 0x7FFFFFFF ? 0 : frame + 1);
}

void AsyncFirefly::setMaxLayer() {
    setCmpValue(-1, true);
    for (const auto& object : objects_) setCmpValue(object->lid(), false);
}

void AsyncFirefly::append(AsyncFireflyObject* object) {
    if (object != nullptr) objects_.emplace_back(object);
}

void AsyncFirefly::interval(int frames) { interval_ = std::max(frames, 1); }

void AsyncFirefly::stop(scobjLayerViewport* view) {
    // The effect has to be out of exec before the layers are released, or the render thread could
    // step an object during its destroy.
    if (isExec()) exit();
    for (const auto& object : objects_) object->destroy(view);
}

AsyncFireflyObject* AsyncFirefly::object(int n) const {
    return n >= 0 && n < objectCount() ? objects_[static_cast<std::size_t>(n)].get() : nullptr;
}
