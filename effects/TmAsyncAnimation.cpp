/*
 * Plays a layer's animation from one of two sources: the cell slots of area_ or, once
 * createDecodeManager has run, the delta animations of player_. On a tick, exec asks units_ for a
 * draw target, draws from the active source and hands the dirty rectangle and end flag back to
 * units_, which decides whether the effect is over. A non-null player_ takes over drawing in exec,
 * while the slot controls reach both sources. Phase 0 marks the first tick, 1 a running effect and
 * -1 a finished one.
 */
#include "effects/TmAsyncAnimation.h"

#include "animation/UxAnimationAreaData.h"
#include "animation/UxDeltaPlayer.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

// In the DLT mode a slot number is an animation id and may lie outside the area's range, so
// callers test it here before getSlot.
bool isAreaSlot(int slot) { return slot >= 0 && slot < UxAnimationArea::kSlotCount; }

}  // namespace

TmAsyncAnimation::TmAsyncAnimation(int layer, int unitTime, UxAdvSystem* system)
    : system_(system), layer_(layer), units_(layer, unitTime, system) {}

TmAsyncAnimation::~TmAsyncAnimation() { destroyDecodeManager(); }

void TmAsyncAnimation::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void TmAsyncAnimation::setUnitTime(int ms) { units_.setUnitTime(ms); }

void TmAsyncAnimation::createDecodeManager() {
    // An existing player is kept, so repeated prepare calls add to one set instead of dropping
    // what is loaded.
    if (player_ == nullptr) player_ = std::make_unique<UxDeltaPlayer>();
}

// With player_ null again, exec goes back to stepping the area.
void TmAsyncAnimation::destroyDecodeManager() { player_.reset(); }

// ---- Configuration ----

void TmAsyncAnimation::prepare(const PrepareParams& p) {
    // The DLT branch returns before the area test, so it wins when both mode flags are set.
    if ((p.flags & PrepareParams::kDltMode) != 0) {
        createDecodeManager();
        // A negative slot appends: with three animations held, the new id is 3. The count has to
        // be read before the load below.
        const int id = p.slot < 0 ? player_->count() : p.slot;
        player_->prepare(id, p.file, 0, 0);
        dltX_ = p.x;
        dltY_ = p.y;
        // Without kDltSelect the animation is only loaded, and this call does not choose it for
        // playing.
        if ((p.flags & PrepareParams::kDltSelect) != 0) {
            player_->select(id, (p.flags & PrepareParams::kDltAtOldPage) != 0 ? UxDeltaPlayer::kStartAtOldPage : 0);
        }
        return;
    }
    if ((p.flags & PrepareParams::kAreaMode) == 0) return;
    const bool fullColour = (p.flags & PrepareParams::kFullColour) != 0;
    // The first form that fits is taken: file with mask, file alone, a cell captured from a
    // picture, then a blank slot. A mask without a file is ignored.
    if (p.file != nullptr && p.mask != nullptr) {
        area_.setSlot(p.slot, p.file, p.cells, fullColour, p.mask, p.sequence, p.x, p.y, p.key, p.fixedCell);
    } else if (p.file != nullptr) {
        area_.setSlot(p.slot, p.file, p.cells, fullColour, p.sequence, p.x, p.y, p.key, p.fixedCell);
    } else if (p.picture != nullptr) {
        area_.captureCell(p.slot, p.picture, p.cells, p.x, p.y);
    } else {
        area_.setSlot(p.slot, p.cellWidth, p.cellHeight, p.cells, fullColour, p.sequence, p.x, p.y, p.key,
                      p.fixedCell);
    }
}

void TmAsyncAnimation::setSeq(const SeqParams& p) {
    if (!isAreaSlot(p.slot) || area_.getSlot(p.slot) == nullptr) return;
    const bool loop = (p.flags & SeqParams::kLoop) != 0;
    // A restore ignores p.sequence and takes the slot back to the sequence the area keeps for it.
    if ((p.flags & SeqParams::kRestore) != 0) {
        area_.restoreSequence(p.slot, loop, -1);
    } else {
        area_.setSequence(p.slot, p.sequence, loop, -1);
    }
}

int TmAsyncAnimation::waitAnimation(int slot, int frame) {
    if (!isAreaSlot(slot)) return -1;
    return area_.waitFrame(slot, frame);
}

void TmAsyncAnimation::pause(int slot, bool lip) {
    area_.pause(slot, lip ? UxAnimationAreaData::kLipPaused : UxAnimationAreaData::kPaused);
    // The player's pause takes neither slot nor lip, so pausing one slot, even for lips, pauses
    // the delta animation too.
    if (player_ != nullptr) player_->pause();
}

void TmAsyncAnimation::restart(int slot, bool lip) {
    if (isAreaSlot(slot)) {
        // Held from the lookup to the bit change, so that the record is still the slot's own when
        // its state is written.
        FCLock hold(area_.getLock());
        if (UxAnimationAreaData* record = area_.getSlot(slot)) {
            // Only the matching bit is cleared: a slot paused both ways needs a second call with
            // the other lip value.
            record->clearStateBits(lip ? UxAnimationAreaData::kLipPaused : UxAnimationAreaData::kPaused);
        }
    }
    if (player_ != nullptr) player_->resume();
}

void TmAsyncAnimation::show(int slot, bool show) {
    if (show && player_ != nullptr) player_->select(player_->idFor(slot), 0);
    if (isAreaSlot(slot)) {
        FCLock hold(area_.getLock());
        if (UxAnimationAreaData* record = area_.getSlot(slot)) {
            if (show) {
                record->clearStateBits(UxAnimationAreaData::kHidden);
            } else {
                record->setStateBits(UxAnimationAreaData::kHidden);
            }
        }
    }
    // Only the slot's own variant is released. If slot 1 was shown last and slot 0 is now hidden,
    // slot 1's variant plays on, provided idFor gives the two different ids.
    if (!show && player_ != nullptr && player_->isCurrent(player_->idFor(slot))) player_->releaseCurrent();
}

void TmAsyncAnimation::destroy(int slot, bool detachVoice) {
    // The detach takes no slot: it ends the lip-sync notices for the whole area, not just for the
    // slot being removed.
    if (detachVoice) destroyNotify();
    area_.removeSlot(slot);
    if (player_ != nullptr) player_->remove(player_->idFor(slot));
}

void TmAsyncAnimation::destroyNotify() { area_.detach(2); }

void TmAsyncAnimation::getSize(int slot, int& width, int& height) {
    // The player is asked first, but an id it has no size for falls through to the area, unlike in
    // getMaskMode.
    if (player_ != nullptr && player_->getSize(player_->idFor(slot), width, height)) return;
    area_.getCellSize(slot, width, height);
}

int TmAsyncAnimation::getMaskMode(int slot) {
    // In the DLT mode the area is never asked: an id not loaded gives 0.
    if (player_ != nullptr) return player_->getMaskMode(player_->idFor(slot));
    return area_.getMaskMode(slot);
}

void TmAsyncAnimation::setExitPattern(int slot, int frame) {
    if (isAreaSlot(slot)) {
        FCLock hold(area_.getLock());
        if (UxAnimationAreaData* record = area_.getSlot(slot)) record->setExitFrame(frame);
    }
    if (player_ != nullptr) player_->setExitPattern(frame);
}

void TmAsyncAnimation::draw(FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette,
                            const int (&cells)[UxAnimationArea::kSlotCount]) {
    area_.draw(target, x, y, dirty, copyPalette, cells);
}

void TmAsyncAnimation::draw(FCVSurface24& target, int x, int y, FCRect& dirty,
                            const int (&cells)[UxAnimationArea::kSlotCount]) {
    area_.draw(target, x, y, dirty, cells);
}

// ---- The tick ----

bool TmAsyncAnimation::drawDlt(const AnimationUnitStep::Target& target, FCRect& dirty) {
    // Needs a non-null player_ and a target that exists, both checked by exec: with no layer, the
    // background is dereferenced untested.
    const int result = target.layer != nullptr ? player_->render(*target.layer) : player_->render(*target.background);
    player_->getUpdateRect(dirty, true);
    return result == 0;
}

void TmAsyncAnimation::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() == -1) return;
    // The phase must be read before it is set to 1, or units_ would never be told of the first
    // tick.
    const AnimationUnitStep::Target target = units_.due(view, getPhase() == 0, now);
    setPhase(1);
    // Without a target this tick neither draws nor settles, so the end can't be reached here.
    if (!target.exists()) return;
    FCRect dirty;
    // One page a tick however many units passed.
    const bool ended = player_ != nullptr ? drawDlt(target, dirty) : AnimationUnitStep::stepArea(area_, target, dirty);
    if (units_.settle(view, area_, dirty, ended, now)) {
        end();
        setPhase(-1);
    }
}
