/*
 * Fades layers by reading a due layer's present level, working out the level for the time passed
 * and writing it back if it differs. The first exec fixes the start time; an entry subtracts its
 * own delay from the time since then and follows a straight line or, once steps have been
 * appended, the step sequence. Each entry answers whether it still runs, and the effect ends on
 * the first tick when none does.
 */
#include "effects/TmAsyncFade.h"

#include <cstdint>

#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

// ---- Levels ----

int TmAsyncFade::readLevel(scobjLayerViewport* view, int layer) {
    const FCLayerSurface* surface = view != nullptr ? view->getLayer(layer) : nullptr;
    return surface != nullptr ? surface->getLevel() : 0;
}

void TmAsyncFade::writeLevel(scobjLayerViewport* view, int layer, int level, int cur) {
    if (view == nullptr || level == cur) return;
    view->setLayerAlpha(layer, level, FCLayerViewport::kNoTransition);
    if (FCLayerViewport* viewport = view->getViewport()) viewport->updateLayer(layer, 255);
}

// ---- One layer ----

void TmAsyncFadeData::appendSeq(int level, int time, int curve) {
    if (layer_ < 0) return;
    steps_.push_back(TmAsyncFadeSeq{level, static_cast<pf::DWORD>(time), curve, 0});
}

bool TmAsyncFadeData::exec(scobjLayerViewport* view, pf::DWORD elapsed) {
    // Tested before the delay comparison: the mark is the largest pf::DWORD, so a finished entry
    // would otherwise look like one still waiting and keep the effect running.
    if (delay_ == kFinished) return false;
    if (elapsed < delay_) return true;
    const pf::DWORD t = elapsed - delay_;
    const int cur = TmAsyncFade::readLevel(view, layer_);
    return steps_.empty() ? execPlain(view, t, cur) : execSteps(view, t, cur);
}

bool TmAsyncFadeData::execPlain(scobjLayerViewport* view, pf::DWORD t, int cur) {
    if (cur == to_) return false;
    // Taken once and kept, since a start read anew on each tick would move along with the fade.
    if (from_ == kFromLayer) from_ = cur;
    int level = to_;
    // A duration of 0 skips the division and goes straight to the target.
    if (t < duration_) {
        // A weighted mean of from and to, never negative.
        const std::int64_t sum = static_cast<std::int64_t>(from_) * duration_ + static_cast<std::int64_t>(to_ - from_) * t;
        // The division truncates, so a fade down arrives early: 16 to 0 over 1000 ms gives 992 /
        // 1000 = 0 at t = 938 and the entry is done, while 0 to 16 needs the full 1000 ms.
        level = static_cast<int>(sum / static_cast<std::int64_t>(duration_));
    }
    TmAsyncFade::writeLevel(view, layer_, level, cur);
    if (level != to_) return true;
    delay_ = kFinished;
    return false;
}

bool TmAsyncFadeData::execSteps(scobjLayerViewport* view, pf::DWORD t, int cur) {
    bool starting = false;
    // From -1 the first step starts at once, so a sequence that has wrapped needs no pending flag.
    if (cursor_ < 0) {
        cursor_ = 0;
        starting = true;
    } else if ((steps_[static_cast<std::size_t>(cursor_)].flags & TmAsyncFadeSeq::kStartPending) != 0) {
        starting = true;
    }
    TmAsyncFadeSeq& step = steps_[static_cast<std::size_t>(cursor_)];
    if (starting) {
        from_ = cur;
        to_ = step.level;
        // A step begins at the tick that first sees it, not at the previous step's planned end.
        // With time 500 first seen at t = 1200, duration_ becomes 1700 and calcInt below gets the
        // span 1200 to 1700.
        duration_ = t + step.time;
        step.flags &= ~TmAsyncFadeSeq::kStartPending;
    }
    if (step.level == TmAsyncFadeSeq::kEndLevel) {
        delay_ = kFinished;
        return false;
    }
    if (step.level >= 0) {
        const int level = FCAsyncEffect::calcInt(step.curve, from_, to_, duration_ - step.time, duration_, t);
        TmAsyncFade::writeLevel(view, layer_, level, cur);
    }
    if (t >= duration_) {
        ++cursor_;
        if (cursor_ == static_cast<int>(steps_.size())) {
            cursor_ = -1;
        } else {
            steps_[static_cast<std::size_t>(cursor_)].flags |= TmAsyncFadeSeq::kStartPending;
        }
    }
    return true;
}

void TmAsyncFadeData::renderLast(scobjLayerViewport* view) {
    if (layer_ < 0) return;
    int target = to_;
    if (!steps_.empty()) target = cursor_ >= 0 ? steps_[static_cast<std::size_t>(cursor_)].level : -1;
    if (target >= 0) TmAsyncFade::writeLevel(view, layer_, target, TmAsyncFade::readLevel(view, layer_));
    if (FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr) viewport->updateLayer(layer_, 255);
}

// ---- The effect ----

TmAsyncFade::TmAsyncFade(scobjLayerViewport* view, pf::DWORD duration, int layer, int level, pf::DWORD delay) {
    prepare(view, duration, layer, level, delay);
}

TmAsyncFadeData* TmAsyncFade::prepare(scobjLayerViewport* view, pf::DWORD duration, int layer, int level,
                                      pf::DWORD delay) {
    // Reading the level of a layer outside the viewport would take a null
    // layer: such an entry is not added.
    if (!scobjLayerViewport::isLayerIndex(layer)) return nullptr;
    view_ = view;
    const int from = delay == 0 ? readLevel(view, layer) : TmAsyncFadeData::kFromLayer;
    entries_.push_back(std::make_unique<TmAsyncFadeData>(duration, layer, from, level, delay));
    // Entries are held by pointer, so the returned one stays valid while later prepares grow the
    // list.
    return entries_.back().get();
}

void TmAsyncFade::prepareDelay(pf::DWORD delay) {
    for (auto& entry : entries_) entry->setDelay(delay);
}

void TmAsyncFade::renderLast(scobjLayerViewport* view) {
    if (entries_.empty()) return;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport != nullptr) viewport->lockUpdate();
    for (auto& entry : entries_) entry->renderLast(view);
    // Display effect 1: every layer changes in one composed frame.
    if (viewport != nullptr) viewport->unlockUpdate(1);
}

void TmAsyncFade::setMaxLayer() {
    setCmpValue(-1, true);
    for (auto& entry : entries_) setCmpValue(entry->getLayer(), false);
}

void TmAsyncFade::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    }
    const pf::DWORD elapsed = now - start_;
    bool running = false;
    for (auto& entry : entries_) {
        // Each entry has to be called even when an earlier one is known to run, or the layers
        // after it would stand still.
        if (entry->exec(view, elapsed)) running = true;
    }
    if (running) return;
    end();
    setPhase(-1);
}
