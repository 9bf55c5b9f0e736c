/*
 * Steps two kinds of record through the same code. A layer record reads its position from the
 * layer and writes it back with moveLayer; a picture record, layer -1, keeps its own position and
 * is copied into the base picture. currentPosition and place hide that difference from step and
 * drawLastPosition. The prepare methods fill moves_, exec steps its records until none is running,
 * and drawLastPosition takes them straight to their ends without the effect clock.
 */
#include "effects/TmAsyncMove.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A null view and a view without a viewport both give null, so callers need a single test.
FCLayerViewport* viewportOf(scobjLayerViewport* view) { return view != nullptr ? view->getViewport() : nullptr; }

}  // namespace

// ---- Records ----

TmAsyncMove::TmAsyncMoveData::TmAsyncMoveData(int layer, const AsyncSeq& seq) : AsyncSeq(seq), layer_(layer) {}

TmAsyncMove::TmAsyncMoveData::~TmAsyncMoveData() = default;

// Takes over the picture and draws nothing; it reaches the base picture once the sequence changes
// the position.
void TmAsyncMove::TmAsyncMoveData::setPicture(std::unique_ptr<FCVSurface24> picture, int x, int y) {
    picture_ = std::move(picture);
    x_ = x;
    y_ = y;
}

// ---- The move ----

TmAsyncMove::TmAsyncMove(scobjLayerViewport* view, int layer, const AsyncSeq& seq) : view_(view) {
    prepare(view, layer, seq);
}

TmAsyncMove::TmAsyncMove(scobjLayerViewport* view, const char* file, int x, int y, const AsyncSeq& seq)
    : view_(view) {
    prepare(view, file, x, y, seq);
}

TmAsyncMove::~TmAsyncMove() {
    // The records are owned by their nodes.
    moves_.removeAll();
}

void TmAsyncMove::prepare(scobjLayerViewport* view, int layer, const AsyncSeq& seq) {
    // A layer above the last one is ignored as one below -1 is.
    if (layer < kPicture || (layer != kPicture && !scobjLayerViewport::isLayerIndex(layer))) return;
    auto record = std::make_unique<TmAsyncMoveData>(layer, seq);
    if (layer == kPicture) {
        FCLayerViewport* viewport = viewportOf(view);
        if (viewport != nullptr) {
            // Held only while the base picture is copied, so that no frame is drawn into it
            // meanwhile. A caller may already hold this lock, so it has to allow a second entry by
            // the same thread.
            FCLock hold(viewport->getViewportLock());
            if (const FCVSurface24* base = viewport->getBasePicture()) {
                record->setPicture(std::make_unique<FCVSurface24>(*base), 0, 0);
            }
        }
    }
    // release hands the record to its list node, which deletes it from then on.
    moves_.append(record.release(), 1);
}

void TmAsyncMove::prepare(scobjLayerViewport* /*view*/, const char* file, int x, int y, const AsyncSeq& seq) {
    if (file == nullptr) return;
    auto picture = std::make_unique<FCVSurface24>(false);
    try {
        picture->load(file, 0, 0);
    } catch (const Diagnostic&) {
        // A picture that cannot be read stays empty and draws nothing.
        picture = std::make_unique<FCVSurface24>(false);
    }
    // The record is added even when the file could not be read: its sequence still runs and plays
    // its cues, and place skips the drawing.
    auto record = std::make_unique<TmAsyncMoveData>(kPicture, seq);
    record->setPicture(std::move(picture), x, y);
    moves_.append(record.release(), 1);
}

void TmAsyncMove::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<TmAsyncMoveData> walk(&moves_);
    while (TmAsyncMoveData* record = walk.next()) setCmpValue(record->getLayer(), false);
}

void TmAsyncMove::currentPosition(scobjLayerViewport* view, const TmAsyncMoveData& record, int& x, int& y) {
    if (record.getLayer() == kPicture) {
        x = record.getX();
        y = record.getY();
        return;
    }
    x = 0;
    y = 0;
    FCLayerViewport* viewport = viewportOf(view);
    if (viewport == nullptr) return;
    FCRect screen;
    // The position is read from the layer on each step and not stored, so step compares with where
    // the layer really stands.
    viewport->getLayer(record.getLayer())->getRects(nullptr, &screen);
    x = screen.getLeft();
    y = screen.getTop();
}

void TmAsyncMove::place(scobjLayerViewport* view, TmAsyncMoveData& record, int x, int y) {
    FCLayerViewport* viewport = viewportOf(view);
    if (viewport == nullptr) return;
    if (record.getLayer() != kPicture) {
        FCRect dirty;
        view->moveLayer(record.getLayer(), x, y, &dirty);
        viewport->invalidateRect(dirty);
        return;
    }
    // Stored before the checks below, so the record follows its sequence even while there is
    // nothing to draw.
    record.setPosition(x, y);
    FCVSurface24* picture = record.getPicture();
    FCVSurface24* base = viewport->getBasePicture();
    if (picture == nullptr || base == nullptr || picture->getBits() == nullptr) return;
    // The area the picture covered before stays as it is.
    picture->blt(*base, x, y, 0, 0, picture->getWidth(), picture->getHeight());
    // Only the part inside the base picture is marked. On an 800x600 base, a 200x100 picture at
    // (700, 550) marks 100x50 pixels; one wholly outside marks nothing.
    FCRect drawn(0, 0, base->getWidth(), base->getHeight());
    if (drawn.intersect(x, y, picture->getWidth(), picture->getHeight())) viewport->invalidateRect(drawn);
}

bool TmAsyncMove::step(scobjLayerViewport* view, TmAsyncMoveData& record, pf::DWORD now) {
    if (record.isDone()) return false;
    int x = 0;
    int y = 0;
    currentPosition(view, record, x, y);
    const int oldX = x;
    const int oldY = y;
    // x and y go in as the present position and come back as the one for this time; the status
    // holds the flags and the cue code together.
    const pf::DWORD status = record.get(now, x, y);
    // Marking the record done does not stop this step: the last cue and position are still handled
    // below, and the next step returns at once.
    if ((status & AsyncSeq::kEnded) != 0) record.setDone();
    const pf::DWORD cue = status & AsyncSeq::kCueCodeMask;
    if ((status & AsyncSeq::kCuePassed) != 0 && cue != kSilentCue) {
        // Channels outside the wave device's range play nothing.
        FCLayerViewport* viewport = viewportOf(view);
        if (viewport != nullptr && viewport->getScenario() != nullptr) {
            viewport->getScenario()->playSound(static_cast<int>(cue), true);
        }
    }
    if (x != oldX || y != oldY) place(view, record, x, y);
    return !record.isDone();
}

void TmAsyncMove::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    bool running = false;
    // step stands to the left of || in the loop, so it is called for each record even after an
    // earlier one has reported that it still runs.
    FCXListIterator<TmAsyncMoveData> walk(&moves_);
    while (TmAsyncMoveData* record = walk.next()) running = step(view, *record, now) || running;
    // A move without records ends here on its first tick.
    if (running) return;
    end();
    setPhase(-1);
}

void TmAsyncMove::drawLastPosition(scobjLayerViewport* view) {
    if (moves_.isEmpty() || view == nullptr) return;
    // Updates are held until unlockUpdate, so the end positions appear together.
    view->lockUpdate();
    FCXListIterator<TmAsyncMoveData> walk(&moves_);
    while (TmAsyncMoveData* record = walk.next()) {
        int x = 0;
        int y = 0;
        currentPosition(view, *record, x, y);
        const int oldX = x;
        const int oldY = y;
        // A sequence that was never asked gets time 0 first, so that the far-future request is not
        // its first one. The status of both calls is dropped, which is why no cue sounds.
        if (record->isFirst()) record->get(0, x, y);
        record->get(kFarFuture, x, y);
        if (x != oldX || y != oldY) place(view, *record, x, y);
    }
    view->unlockUpdate(kLastPositionEffect);
}
