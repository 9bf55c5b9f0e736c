/*
 * Runs a fixed set of animation slots, each with its own picture and sequence, and draws them
 * together into one target. Slots are filled by the setSlot forms, advanced and drawn by step, or
 * drawn at chosen cells by draw without advancing. Sound commands met while stepping are kept as
 * the last command for the owner to fetch, and sound callbacks pause and resume slots for lip
 * sync. One lock guards all of this. Methods holding it call others that take it again, so it must
 * be re-entrant, and only frame waits happen outside it.
 */
#include "animation/UxAnimationArea.h"

#include "animation/UxAnimationSurface.h"
#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

// The most sound commands one slot may meet in one step. Each costs no
// step, so a looping text made only of commands ("#9(1)") would otherwise
// hold the render thread for ever; a real text meets one or two.
constexpr int kAreaSoundCommandLimit = 16;

}  // namespace

UxAnimationArea::UxAnimationArea() = default;

UxAnimationArea::~UxAnimationArea() {
    // The channel must not report to an area that is gone.
    detach(2);
    clear();
}

// ---- Filling and removing slots ----

UxAnimationAreaData* UxAnimationArea::useSlot(int slot) {
    // The caller holds the lock. A slot's record is made at first use and reused when the slot is
    // set again. The slot counts as in use from here on, whatever the loading that follows brings.
    if (!isSlot(slot)) return nullptr;
    if (!slots_[slot]) slots_[slot] = UxAnimationAreaData::make();
    if (!slots_[slot]) return nullptr;
    inUse_[slot] = true;
    return slots_[slot].get();
}

void UxAnimationArea::setSlot(int slot, const char* file, int cells, bool fullColour, const char* sequence, int x,
                              int y, int key, int fixedCell) {
    setSlot(slot, file, cells, fullColour, nullptr, sequence, x, y, key, fixedCell);
}

void UxAnimationArea::setSlot(int slot, const char* file, int cells, bool fullColour, const char* maskFile,
                              const char* sequence, int x, int y, int key, int fixedCell) {
    // Tested before useSlot, so a null name neither makes a record nor marks the slot as used.
    if (file == nullptr) return;
    FCLock hold(lock_);
    if (UxAnimationAreaData* record = useSlot(slot))
        record->load(file, cells, fullColour, maskFile, sequence, x, y, key, fixedCell);
}

void UxAnimationArea::setSlot(int slot, int cellWidth, int cellHeight, int cells, bool fullColour,
                              const char* sequence, int x, int y, int key, int fixedCell) {
    FCLock hold(lock_);
    if (UxAnimationAreaData* record = useSlot(slot))
        record->create(cellWidth, cellHeight, cells, fullColour, sequence, x, y, key, fixedCell);
}

void UxAnimationArea::setSlot(int slot, UxAnimationSurface* picture, const char* sequence, int x, int y, int key,
                              int fixedCell, bool owned) {
    setSlot(slot, picture, nullptr, sequence, x, y, key, fixedCell, owned);
}

void UxAnimationArea::setSlot(int slot, UxAnimationSurface* picture, const char* maskFile, const char* sequence,
                              int x, int y, int key, int fixedCell, bool owned) {
    if (picture == nullptr) return;
    FCLock hold(lock_);
    if (UxAnimationAreaData* record = useSlot(slot))
        record->attach(picture, maskFile, sequence, x, y, key, fixedCell, owned);
}

void UxAnimationArea::removeSlot(int slot) {
    FCLock hold(lock_);
    if (!isSlot(slot) || !inUse_[slot]) return;
    // Forgetting the lip slot keeps a later onStop from pausing whatever record fills this number
    // next.
    if (lipSlot_ == slot) lipSlot_ = -1;
    slots_[slot].reset();
    inUse_[slot] = false;
}

void UxAnimationArea::clear() {
    // Held over the whole loop, so no step sees a half-cleared area; removeSlot takes the same
    // lock again inside.
    FCLock hold(lock_);
    for (int slot = 0; slot < kSlotCount; ++slot) removeSlot(slot);
}

// ---- Stepping and drawing ----

int UxAnimationArea::advanceSlot(UxAnimationAreaData& slot, int steps) {
    int e = slot.advance(steps);
    // A sound command uses up no step, so the slot is advanced again until something else comes or
    // the limit is met. Two commands in a row take three advances and only the second is
    // remembered; a negative command leaves the remembered one alone. At the limit the sound
    // command itself is returned.
    for (int n = 0; e == UxAnimationAreaData::kSoundCommand && n < kAreaSoundCommandLimit; ++n) {
        if (slot.getCommand() >= 0) {
            lastCommand_ = slot.getCommand();
            for (int i = 0; i < 4; ++i) lastParameters_[i] = slot.getParameter(i);
        }
        e = slot.advance(1);
    }
    return e;
}

template <class Target>
int UxAnimationArea::stepSlots(Target& target, int steps, int x, int y, FCRect& dirty) {
    if (steps <= 0) return 0;
    FCLock hold(lock_);
    // Cleared at each step, so the last command belongs to the latest step. When several slots
    // meet one, the highest slot wins, being advanced last. The parameters are not cleared with
    // it.
    lastCommand_ = -1;
    int result = 1;
    bool exitReached = false;
    bool changed = false;
    for (auto& slot : slots_) {
        if (!slot) continue;
        const int e = advanceSlot(*slot, steps);
        if (e == UxAnimationAreaData::kOtherCommand) showAll();
        // -1 means the slot has no exit frame; without that test an answer of -1 from the advance
        // would count as reaching it.
        if (slot->getExitFrame() != -1 && slot->getExitFrame() == e) exitReached = true;
        // Bit 0 starts set and any filled slot clears it, so an area without slots answers 1.
        // Otherwise the answer is 1 only when some slot reached its exit frame in this step.
        result &= ~1;
        if (e >= 0) changed = true;
    }
    // Drawing waits until every slot has advanced. If even one gave a cell, all are drawn again in
    // slot order, so that overlapping pictures keep their stacking, higher slots last.
    if (changed) {
        for (auto& slot : slots_) {
            if (slot) slot->draw(target, x, y, dirty);
        }
    }
    if (exitReached) result |= 1;
    return result;
}

int UxAnimationArea::step(FCVSurface24& target, int steps, int x, int y, FCRect& dirty) {
    return stepSlots(target, steps, x, y, dirty);
}

int UxAnimationArea::step(FCVSurface& target, int steps, int x, int y, FCRect& dirty) {
    return stepSlots(target, steps, x, y, dirty);
}

int UxAnimationArea::step(UxLayerSurface& target, int steps, int x, int y, FCRect& dirty) {
    if (UxLayerVSurface24* picture = target.surface24()) return step(*picture, steps, x, y, dirty);
    if (UxLayerVSurface8* picture = target.surface8()) return step(*picture, steps, x, y, dirty);
    // A holder without a picture gives the same answer as an area without slots, and nothing is
    // advanced.
    return 1;
}

void UxAnimationArea::draw(FCVSurface24& target, int x, int y, FCRect& dirty, const int (&cells)[kSlotCount]) {
    FCLock hold(lock_);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A negative entry leaves that slot out of the drawing.
        if (slots_[slot] && cells[slot] >= 0) slots_[slot]->drawCell(target, cells[slot], x, y, dirty);
    }
}

void UxAnimationArea::draw(FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette,
                           const int (&cells)[kSlotCount]) {
    FCLock hold(lock_);
    bool first = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!slots_[slot] || cells[slot] < 0) continue;
        // Only the first slot actually drawn may hand over its palette: with cells -1, 3, 0 and
        // the first three slots filled, slot 1 does and slot 2 does not.
        slots_[slot]->drawCell(target, cells[slot], x, y, dirty, copyPalette && first);
        first = false;
    }
}

// ---- Queries and state ----

bool UxAnimationArea::getCellSize(int slot, int& width, int& height) const {
    // Zeroed first, so an invalid or empty slot leaves defined sizes behind.
    width = height = 0;
    FCLock hold(lock_);
    return isSlot(slot) && slots_[slot] && slots_[slot]->getCellSize(width, height);
}

int UxAnimationArea::getMaskMode(int slot) const {
    FCLock hold(lock_);
    return isSlot(slot) && slots_[slot] ? slots_[slot]->getMaskMode() : 0;
}

void UxAnimationArea::pause(int slot, int bits) {
    FCLock hold(lock_);
    if (!isSlot(slot) || !slots_[slot]) return;
    slots_[slot]->setStateBits(bits);
    // Only an exact match makes this the lip slot; the same bit combined with others sets the
    // state but leaves lipSlot_ as it was.
    if (bits == UxAnimationAreaData::kLipPaused) lipSlot_ = slot;
}

void UxAnimationArea::captureCell(int slot, FCVSurface24* picture, int cell, int x, int y) {
    FCLock hold(lock_);
    if (picture == nullptr || !isSlot(slot) || !slots_[slot]) return;
    if (UxAnimationSurface* cells = slots_[slot]->getPicture()) cells->captureCell(*picture, cell, x, y);
}

void UxAnimationArea::showAll() {
    FCLock hold(lock_);
    for (auto& slot : slots_) {
        if (slot) slot->clearStateBits(UxAnimationAreaData::kHidden);
    }
}

int UxAnimationArea::getLipSlot() const {
    FCLock hold(lock_);
    return lipSlot_;
}

int UxAnimationArea::getLastCommand() const {
    FCLock hold(lock_);
    return lastCommand_;
}

// This and getLastCommand lock separately, so a step on another thread may fall between the two
// calls and pair a command with a newer parameter.
int UxAnimationArea::getLastCommandParameter() const {
    FCLock hold(lock_);
    return lastParameters_[0];
}

void UxAnimationArea::clearLastCommand() {
    FCLock hold(lock_);
    lastCommand_ = -1;
}

// The lock ends with the return and the pointer owns nothing, so it is good only while no other
// thread can remove the slot.
UxAnimationAreaData* UxAnimationArea::getSlot(int slot) const {
    FCLock hold(lock_);
    return isSlot(slot) ? slots_[slot].get() : nullptr;
}

bool UxAnimationArea::isInUse(int slot) const {
    FCLock hold(lock_);
    return isSlot(slot) && inUse_[slot];
}

// ---- Sequences and frame waits ----

bool UxAnimationArea::waitOutsideLock(int slot, int frame, UxAnimationAreaData::FrameWaitPtr& wait) {
    {
        // The wait is registered under the lock, but the lock is released before waiting: step
        // needs it to advance the slot, so waiting while holding it would keep the frame from ever
        // coming.
        FCLock hold(lock_);
        if (!isSlot(slot) || !slots_[slot]) return false;
        // A negative frame asks for no wait: the answer is true and wait stays empty.
        if (frame < 0) return true;
        wait = slots_[slot]->beginFrameWait(frame);
    }
    return UxAnimationAreaData::awaitFrame(wait) == 0;
}

UxAnimationAreaData* UxAnimationArea::slotAfterWait(int slot, const UxAnimationAreaData::FrameWaitPtr& wait) const {
    // The caller holds the lock again and has had the slot number checked by waitOutsideLock.
    // While the lock was free the slot may have been emptied, refilled or given another wait; a
    // different wait object reveals this and the caller then drops its change. An empty wait
    // accepts whatever record is there.
    UxAnimationAreaData* record = slots_[slot].get();
    if (record == nullptr || (wait && record->frameWait() != wait)) return nullptr;
    return record;
}

void UxAnimationArea::setSequence(int slot, const char* text, bool loop, int waitFrame) {
    UxAnimationAreaData::FrameWaitPtr wait;
    // With waitFrame 5 the old text runs until frame 5 is reached and only then gives way; with -1
    // the new text is set at once.
    if (!waitOutsideLock(slot, waitFrame, wait)) return;
    FCLock hold(lock_);
    if (UxAnimationAreaData* record = slotAfterWait(slot, wait)) record->setSequence(text, loop);
}

void UxAnimationArea::restoreSequence(int slot, bool loop, int waitFrame) {
    UxAnimationAreaData::FrameWaitPtr wait;
    if (!waitOutsideLock(slot, waitFrame, wait)) return;
    FCLock hold(lock_);
    if (UxAnimationAreaData* record = slotAfterWait(slot, wait)) record->restoreSequence(loop);
}

int UxAnimationArea::waitFrame(int slot, int frame) {
    // No step shows a negative cell: such a wait would never end.
    if (frame < 0) return -1;
    UxAnimationAreaData::FrameWaitPtr wait;
    return waitOutsideLock(slot, frame, wait) ? 0 : -1;
}

// ---- Lip sync ----

void UxAnimationArea::onSilent(int slot) {
    // Silence pauses the slot and onSound resumes it by clearing the same bit, so other state bits
    // are untouched.
    FCLock hold(lock_);
    if (isSlot(slot) && slots_[slot]) slots_[slot]->setStateBits(UxAnimationAreaData::kLipPaused);
}

void UxAnimationArea::onSound(int slot) {
    FCLock hold(lock_);
    if (isSlot(slot) && slots_[slot]) slots_[slot]->clearStateBits(UxAnimationAreaData::kLipPaused);
}

void UxAnimationArea::onStop(bool /*requested*/) {
    FCLock hold(lock_);
    // The callback names no slot, so the one remembered by pause is used. It is left paused, since
    // no further sound would do it.
    if (isSlot(lipSlot_) && slots_[lipSlot_]) slots_[lipSlot_]->setStateBits(UxAnimationAreaData::kLipPaused);
}
