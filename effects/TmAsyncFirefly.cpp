/*
 * Passes one elapsed time, counted from the first frame, to the action of each owned object, and
 * ends the effect on an exit request or once the list is empty.
 */
#include "effects/TmAsyncFirefly.h"

TmAsyncFirefly::TmAsyncFirefly() = default;
TmAsyncFirefly::~TmAsyncFirefly() = default;

void TmAsyncFirefly::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (isRequestExit() || objects_.empty()) {
        end();
        setPhase(-1);
        return;
    }
    pf::DWORD elapsed = 0;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    } else {
        // 0 is the first frame's alone.
        elapsed = now - start_;
        if (elapsed == 0) elapsed = 1;
    }
    for (const auto& object : objects_) object->action(view, area_, elapsed);
}

void TmAsyncFirefly::append(TmAsyncFireflyObject* object) {
    if (object != nullptr) objects_.emplace_back(object);
}

void TmAsyncFirefly::stop(scobjLayerViewport* view) {
    if (isExec()) exit();
    // The objects stay in the list without a layer, so object(n) still returns them after a stop.
    for (const auto& object : objects_) object->destroy(view);
}

TmAsyncFireflyObject* TmAsyncFirefly::object(int n) const {
    return n >= 0 && n < objectCount() ? objects_[static_cast<std::size_t>(n)].get() : nullptr;
}
