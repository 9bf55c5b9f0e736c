// TmAsyncDraw: making the effect, its phases and its sort key.
#include "effects/TmAsyncDraw.h"

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

bool isCardTurn(int code) { return code == 60 || code == 61; }

// The whole picture at (x, y) of the layer, as the short constructors take it.
template <class Picture>
TmAsyncDrawData wholePictureJob(scobjLayerViewport* view, int layer, Picture* picture, int code, pf::DWORD duration,
                                pf::DWORD param, int x, int y) {
    // No mask and no flags are set. The -1 sizes become the picture's full size in setPicture and
    // the client area's or layer's size in setDestination, so the job holds real sizes before
    // clipRect reads them.
    TmAsyncDrawData job;
    job.duration = duration;
    job.setSource(code, param, nullptr, 0, 0, 0);
    job.setPicture(picture, 0, 0, -1, -1);
    job.setDestination(view, layer, x, y, -1, -1);
    return job;
}

// A corner and a size (negative sizes stand for the whole).
struct Place {
    int x;
    int y;
    int width;
    int height;
};

// A part of the picture into a box of the layer, as the long constructors
// take it.
template <class Picture>
TmAsyncDrawData areaJob(scobjLayerViewport* view, int code, pf::DWORD duration, pf::DWORD param, int layer,
                        const Place& box, Picture* picture, const Place& source, FCVSurface* mask, int maskX,
                        int maskY, pf::DWORD flags) {
    TmAsyncDrawData job;
    job.duration = duration;
    job.setSource(code, param, mask, maskX, maskY, flags);
    job.setPicture(picture, source.x, source.y, source.width, source.height);
    // The box is not a scale: clipRect later cuts it to what the picture holds from the source
    // origin.
    job.setDestination(view, layer, box.x, box.y, box.width, box.height);
    return job;
}

}  // namespace

TmAsyncDraw::TmAsyncDraw(scobjLayerViewport* view, int layer, FCVSurface* picture, int code, pf::DWORD duration,
                         pf::DWORD param, int x, int y) {
    create(view, wholePictureJob(view, layer, picture, code, duration, param, x, y));
}

TmAsyncDraw::TmAsyncDraw(scobjLayerViewport* view, int layer, FCVSurface24* picture, int code, pf::DWORD duration,
                         pf::DWORD param, int x, int y) {
    create(view, wholePictureJob(view, layer, picture, code, duration, param, x, y));
}

TmAsyncDraw::TmAsyncDraw(scobjLayerViewport* view, int code, pf::DWORD duration, pf::DWORD param, int layer, int x,
                         int y, int width, int height, FCVSurface* picture, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, FCVSurface* mask, int maskX, int maskY,
                         pf::DWORD flags) {
    create(view, areaJob(view, code, duration, param, layer, Place{x, y, width, height}, picture,
                         Place{sourceX, sourceY, sourceWidth, sourceHeight}, mask, maskX, maskY, flags));
}

TmAsyncDraw::TmAsyncDraw(scobjLayerViewport* view, int code, pf::DWORD duration, pf::DWORD param, int layer, int x,
                         int y, int width, int height, UxLayerSurface* picture, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, FCVSurface* mask, int maskX, int maskY,
                         pf::DWORD flags) {
    create(view, areaJob(view, code, duration, param, layer, Place{x, y, width, height}, picture,
                         Place{sourceX, sourceY, sourceWidth, sourceHeight}, mask, maskX, maskY, flags));
}

TmAsyncDraw::TmAsyncDraw(scobjLayerViewport* view, const TmAsyncDrawData& job) { create(view, job); }

// Defined here because snapshot_ can only delete its FCVSurface24 where that type is complete; the
// class header merely declares it.
TmAsyncDraw::~TmAsyncDraw() = default;

void TmAsyncDraw::create(scobjLayerViewport* view, const TmAsyncDrawData& job) {
    // The assignment copies the borrowed pointers but drops the kept copy and the mask animation,
    // so both are made anew below, after it.
    job_ = job;
    if (job_.code == 531) job_.openMaskAnimation();
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // -1 stands for no step drawn yet, so the first real step value counts as a change.
    last_ = -1;
    last2_ = -1;
    snapshot_.reset();
    if (viewport == nullptr) return;
    // The render thread may be drawing into the layer or the base picture:
    // the copies are taken whole under the viewport lock.
    FCLock hold(viewport->getViewportLock());
    // A turn needs the picture the layer holds now, since the layer itself is what the turn draws
    // into.
    if (job_.layer >= 0 && isCardTurn(job_.code)) job_.keepLayerCopy(view->getLayerSurface(job_.layer));
    if (job_.needsSnapshot()) {
        if (const FCVSurface24* base = viewport->getBasePicture(); base != nullptr && base->hasBitmap()) {
            snapshot_ = std::make_unique<FCVSurface24>(*base);
        }
    }
}

void TmAsyncDraw::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(job_.layer, false);
}

// Phase -1 makes exec return at its first line, so one more tick after the end draws nothing.
void TmAsyncDraw::finish() {
    end();
    setPhase(-1);
}

void TmAsyncDraw::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        start_ = now;
        // One interval back, so the first mask frame is due on the next tick. With a duration of
        // 50 and a start at 1000 this is 950; at 1016 the difference is 66, and the frame is
        // drawn.
        if (job_.maskAnimation != nullptr) nextFrameTime_ = now - job_.duration;
        job_.maskLevel = 0;
        // With no picture, or no overlap between it and the box, the effect ends without drawing.
        if (!job_.clipRect(view, &area_)) {
            finish();
            return;
        }
        if (job_.layer >= 0 && isCardTurn(job_.code)) job_.flags |= TmAsyncDrawData::kTurningOld;
        setPhase(1);
        return;
    }
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it is 32.
    const pf::DWORD elapsed = now - start_;
    int g = job_.code;
    // For code 531 on the base picture the duration is the time per frame, so it must not end the
    // draw; the last frame does.
    const bool runsToItsFrames = job_.layer < 0 && g == 531;
    // Code 1 has no steps and leads to the final draw. A duration of 0 gets here on the second
    // tick, which also keeps the cross-fade from dividing by zero. The silent code stays as it is
    // because finalBackground tests for it before marking the area dirty.
    if (elapsed >= job_.duration && g != kSilentCode && !runsToItsFrames) g = 1;
    if (job_.layer < 0) {
        execBackground(view != nullptr ? view->getViewport() : nullptr, g, elapsed, now);
    } else {
        execLayer(view, g, elapsed);
    }
}
