/*
 * Each entry eases its layer's rectangles from a start to an end by elapsed time. The first exec
 * only takes the start time; later ones pass the time since then to every entry's step, which
 * waits out the delay, moves the layer, or sets the end rectangles once the duration is over. An
 * entry that arrives is finished once, which updates its layer from the source unless flags forbid
 * it. When no entry is left moving, the phase becomes kAllArrived and the next exec ends the
 * effect. enterHQ and leaveHQ pair up through the entries' kHighQuality flag.
 */
#include "effects/TmAsyncTransform.h"

#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The layer's area on screen with its overlays, animations and every linked
// layer, united into area.
void addLayerArea(FCLayerSurface& layer, FCRect& area) {
    FCRect own;
    layer.getRect(own, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    area.unite(own);
}

// The layer of an entry when it is in use, else null.
FCLayerSurface* layerInUse(FCLayerViewport& viewport, int layer) {
    return viewport.isLayerInUse(layer) ? viewport.getLayer(layer) : nullptr;
}

}  // namespace

// ---- One layer ----

FCRect TmAsyncTransform::TmAsyncTransformData::between(const FCRect& from, const FCRect& to, pf::DWORD t) const {
    // The distance b - a is eased and added to a, each edge on its own, so position and size
    // change together: left 0 to 100 and right 200 to 400 give 50 and 300 when the curve is at
    // half.
    const auto edge = [&](pf::LONG a, pf::LONG b) { return a + FCAsyncEffect::calcInt(curve, b - a, t, duration); };
    FCRect rect(edge(from.getLeft(), to.getLeft()), edge(from.getTop(), to.getTop()),
                edge(from.getRight(), to.getRight()), edge(from.getBottom(), to.getBottom()));
    rect.normalize();
    return rect;
}

bool TmAsyncTransform::TmAsyncTransformData::step(FCLayerViewport& viewport, pf::DWORD t) {
    // Done first: a replay restarts the clock, and a done entry must not
    // hold it up by its old delay.
    if (isDone()) return true;
    // With delay 100 and duration 400, t = 100 still waits, 101 moves on as 1 and 500 sets the end
    // rectangles.
    if (t <= delay) return false;
    // The entry holds only the layer's number and looks it up each frame. A layer not in use
    // counts as done for this frame, but kDone stays clear, so the motion goes on if the layer is
    // in use again while other entries still run.
    FCLayerSurface* layerSurface = layerInUse(viewport, layer);
    if (layerSurface == nullptr) return true;
    t -= delay;
    // Tested before any easing, so a duration of 0 goes straight to the end and between never gets
    // one.
    if (t >= duration) {
        FCRect area;
        jumpToEnd(*layerSurface, area);
        flags |= kDone;
        if (!area.isEmpty()) viewport.invalidateRect(area);
        return true;
    }
    return moveTowards(viewport, *layerSurface, t);
}

bool TmAsyncTransform::TmAsyncTransformData::moveTowards(FCLayerViewport& viewport, FCLayerSurface& layerSurface,
                                                        pf::DWORD t) {
    FCRect source;
    FCRect screen;
    // The new rectangles are compared with what the layer holds now, not with the last ones set
    // here, so a frame without a change sets and invalidates nothing.
    layerSurface.getRects(&source, &screen);
    FCRect area;
    bool arrived = true;
    // From here on the Now rectangles of the animated parts are valid, which re_prepare relies on.
    started = true;
    if ((flags & kAnimateSource) != 0) {
        sourceNow = between(sourceFrom, sourceTo, t);
        if (sourceNow != source) {
            layerSurface.setSourceRect(sourceNow);
            // One area is enough: the screen rectangle has not been changed yet.
            addLayerArea(layerSurface, area);
        }
        // Reaching the target counts as arrival, even before the duration is over. A part that is
        // not animated never holds the entry back.
        arrived = sourceNow == sourceTo;
    }
    if ((flags & kAnimateScreen) != 0) {
        screenNow = between(screenFrom, screenTo, t);
        if (screenNow != screen) {
            // Both the area the layer leaves and the one it enters.
            addLayerArea(layerSurface, area);
            layerSurface.setRect(screenNow);
            addLayerArea(layerSurface, area);
        }
        arrived = arrived && screenNow == screenTo;
    }
    if (arrived) flags |= kDone;
    if (!area.isEmpty()) viewport.invalidateRect(area);
    return arrived;
}

// Only collects the area before and after the change; the callers decide whether to invalidate it.
// The Now rectangles are left as they were.
void TmAsyncTransform::TmAsyncTransformData::jumpToEnd(FCLayerSurface& layerSurface, FCRect& area) const {
    addLayerArea(layerSurface, area);
    if ((flags & kAnimateSource) != 0) layerSurface.setSourceRect(sourceTo);
    if ((flags & kAnimateScreen) != 0) layerSurface.setRect(screenTo);
    addLayerArea(layerSurface, area);
}

// Does not set kDone, as the entry is const here; exec relies on step for that.
void TmAsyncTransform::TmAsyncTransformData::finish(FCLayerViewport& viewport, pf::DWORD mode) const {
    FCLayerSurface* layerSurface = layerInUse(viewport, layer);
    if ((mode & kFinishRects) != 0 && layerSurface != nullptr) {
        FCRect area;
        jumpToEnd(*layerSurface, area);
        if ((mode & kFinishQuiet) == 0 && !area.isEmpty()) viewport.invalidateRect(area);
    }
    // Tested after the rectangles, so kNoFinalUpdate drops the update from the source but not the
    // jump to the end.
    if ((flags & kNoFinalUpdate) != 0 || layerSurface == nullptr) return;
    const bool highQuality = (layerSurface->getFlags() & FCLayerSurface::kHighQualityScaling) != 0;
    // In high-quality mode the compositor scales the layer itself.
    if ((mode & kFinishSkipHighQuality) != 0 && highQuality) return;
    layerSurface->updateFromSource();
    // A quiet finish has still brought the layer up to date from its source; only the viewport is
    // not told.
    if ((mode & kFinishQuiet) == 0) viewport.updateLayer(layer, 255);
}

// ---- The effect ----

TmAsyncTransform::TmAsyncTransform(UxAdvSystem* owner, int layer, pf::DWORD duration, pf::DWORD delay, int curve,
                                   pf::DWORD flags, const FCRect& sourceFrom, const FCRect& sourceTo,
                                   const FCRect& screenFrom, const FCRect& screenTo)
    : owner_(owner) {
    prepare(layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom, screenTo);
}

void TmAsyncTransform::prepare(int layer, pf::DWORD duration, pf::DWORD delay, int curve, pf::DWORD flags,
                               const FCRect& sourceFrom, const FCRect& sourceTo, const FCRect& screenFrom,
                               const FCRect& screenTo) {
    // An entry without a layer would leave its fields unset for exec.
    if (layer < 0) return;
    TmAsyncTransformData entry;
    entry.layer = layer;
    entry.curve = curve;
    entry.delay = delay;
    entry.duration = duration;
    // A kDone passed in by the caller would make step skip the entry from the first frame.
    entry.flags = flags & ~kDone;
    if ((flags & kAnimateSource) != 0) {
        entry.sourceFrom = sourceFrom;
        entry.sourceTo = sourceTo;
    }
    if ((flags & kAnimateScreen) != 0) {
        entry.screenFrom = screenFrom;
        entry.screenTo = screenTo;
    }
    entries_.push_back(entry);
}

void TmAsyncTransform::setMaxLayer() {
    // The forced -1 replaces any earlier key before the entries' layers are put in.
    setCmpValue(-1, true);
    for (const TmAsyncTransformData& entry : entries_) setCmpValue(entry.layer, false);
}

void TmAsyncTransform::exec(scobjLayerViewport* view, pf::DWORD now) {
    switch (getPhase()) {
    case kNotStarted:
        start_ = now;
        setPhase(kRunning);
        return;
    case kAllArrived:
        // One frame after the arrival, so the frame with the last rectangles is over before the
        // effect ends.
        end();
        setPhase(kFinished);
        return;
    case kRunning:
        break;
    default:
        return;
    }
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    bool allDone = true;
    for (TmAsyncTransformData& entry : entries_) {
        // Read before step, which sets kDone on arrival; afterwards an entry arriving now would
        // look like one finished long ago.
        const bool wasDone = entry.isDone();
        // The unsigned difference stays right when the clock wraps. An entry still moving does not
        // stop the loop, since the others need their step as well.
        if (!entry.step(*viewport, now - start_)) {
            allDone = false;
            continue;
        }
        // Finished once, on the frame the entry arrives.
        if (!wasDone) entry.finish(*viewport, kFinishSkipHighQuality);
    }
    if (allDone) setPhase(kAllArrived);
}

// Neither kDone nor the phase changes, so an exec after this would carry on with entries still
// under way.
void TmAsyncTransform::endResampling(scobjLayerViewport* view, pf::DWORD mode) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    for (const TmAsyncTransformData& entry : entries_) entry.finish(*viewport, mode);
}

void TmAsyncTransform::re_prepare(scobjLayerViewport* /*view*/, pf::DWORD duration) {
    for (TmAsyncTransformData& entry : entries_) {
        if (entry.isDone()) continue;
        entry.delay = 0;
        entry.duration = duration;
        // An entry still in its delay starts from its own first rectangles.
        if (!entry.started) continue;
        // The rest starts where the layer stands: a left edge at 40 on its way from 0 to 100 now
        // goes from 40 to 100 over the new duration.
        if ((entry.flags & kAnimateSource) != 0) entry.sourceFrom = entry.sourceNow;
        if ((entry.flags & kAnimateScreen) != 0) entry.screenFrom = entry.screenNow;
    }
    // Makes the next exec take a new start time; with the old one the new duration could already
    // be over.
    setPhase(kNotStarted);
}

void TmAsyncTransform::enterHQ(scobjLayerViewport& view) {
    FCLayerViewport* viewport = view.getViewport();
    for (TmAsyncTransformData& entry : entries_) {
        if ((entry.flags & kHighQuality) == 0) continue;
        FCLayerSurface* layerSurface = viewport != nullptr ? layerInUse(*viewport, entry.layer) : nullptr;
        // With two entries for one layer, the first switches it and keeps its flag, the second
        // finds it switched and drops its own.
        if (layerSurface != nullptr && (layerSurface->getFlags() & FCLayerSurface::kHighQualityScaling) == 0) {
            layerSurface->setFlags(layerSurface->getFlags() | FCLayerSurface::kHighQualityScaling);
        } else {
            entry.flags &= ~kHighQuality;
        }
    }
}

// Relies on enterHQ having run: without it the flags still hold what the caller asked for, and a
// layer that was in high quality before would lose it.
void TmAsyncTransform::leaveHQ(scobjLayerViewport& view) {
    FCLayerViewport* viewport = view.getViewport();
    if (viewport == nullptr) return;
    for (const TmAsyncTransformData& entry : entries_) {
        if ((entry.flags & kHighQuality) == 0) continue;
        FCLayerSurface* layerSurface = layerInUse(*viewport, entry.layer);
        if (layerSurface == nullptr) continue;
        layerSurface->setFlags(layerSurface->getFlags() & ~FCLayerSurface::kHighQualityScaling);
    }
}
