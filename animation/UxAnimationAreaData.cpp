/*
 * Turns the frame numbers of a sequence into a current cell and draws that cell of the slot's
 * picture at the slot's offset. load, create and attach release the old picture before taking a
 * new one and end in setUp, which resets the slot and swaps in a fresh FrameWait. advance chooses
 * the cell and answers a frame wait; draw and drawCell then put the cell on a target and grow the
 * dirty rectangle. A waiter calls beginFrameWait first and hands its result to awaitFrame, which
 * advance or cancelFrameWait wakes.
 */
#include "animation/UxAnimationAreaData.h"

#include <new>

#include "animation/UxAnimationSurface.h"
#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

// A record leaves here only with a FrameWait, and renewFrameWait replaces it only when the new one
// is ready, so beginFrameWait and advance use frameWait_ without a null check.
std::unique_ptr<UxAnimationAreaData> UxAnimationAreaData::make() {
    std::unique_ptr<UxAnimationAreaData> record(new (std::nothrow) UxAnimationAreaData);
    if (record && !record->renewFrameWait()) record.reset();
    return record;
}

UxAnimationAreaData::~UxAnimationAreaData() {
    release();
    cancelFrameWait();
}

// ---- Set-up ----

void UxAnimationAreaData::release() {
    mask_.reset();
    // kNotOwned describes the picture held now, so load, create and attach change the bit only
    // after this has read it.
    if ((state_ & kNotOwned) == 0) delete picture_;
    picture_ = nullptr;
}

void UxAnimationAreaData::loadMask(const char* maskFile) {
    if (maskFile == nullptr) return;
    std::unique_ptr<FCVSurface> mask(new (std::nothrow) FCVSurface(FCVSurface::NoBitmap{}));
    if (!mask) return;
    try {
        mask->load(maskFile, nullptr, nullptr, 0);
    } catch (const CannotOpenException&) {
        return;
    } catch (const CannotReadException&) {
        return;
    }
    if (mask->hasBitmap()) mask_ = std::move(mask);
}

bool UxAnimationAreaData::load(const char* file, int cells, bool fullColour, const char* maskFile,
                               const char* sequence, int x, int y, int key, int fixedCell) {
    release();
    picture_ = new (std::nothrow) UxAnimationSurface;
    state_ &= ~kNotOwned;
    if (picture_ != nullptr) {
        picture_->load(file, cells, fullColour ? UxLayerSurface::k32Bit : UxLayerSurface::k8Bit, 0);
        picture_->splitCells();
    }
    loadMask(maskFile);
    return setUp(sequence, x, y, key, fixedCell);
}

bool UxAnimationAreaData::create(int cellWidth, int cellHeight, int cells, bool fullColour, const char* sequence,
                                 int x, int y, int key, int fixedCell) {
    release();
    picture_ = new (std::nothrow) UxAnimationSurface;
    state_ &= ~kNotOwned;
    if (picture_ != nullptr) {
        // The cells lie side by side in one picture: 3 cells of 40 × 30 make it 120 × 30.
        picture_->create(cellWidth * cells, cellHeight, cells, fullColour);
        picture_->splitCells();
    }
    return setUp(sequence, x, y, key, fixedCell);
}

bool UxAnimationAreaData::attach(UxAnimationSurface* picture, const char* maskFile, const char* sequence, int x,
                                 int y, int key, int fixedCell, bool owned) {
    // The same picture again stays alive through the release.
    if (picture == picture_) picture_ = nullptr;
    release();
    picture_ = picture;
    // Set before the set-up, so that a failed one lets go of the picture
    // as its owner asked.
    if (owned) {
        state_ &= ~kNotOwned;
    } else {
        state_ |= kNotOwned;
    }
    loadMask(maskFile);
    return setUp(sequence, x, y, key, fixedCell);
}

bool UxAnimationAreaData::setUp(const char* sequence, int x, int y, int key, int fixedCell) {
    sequence_.setSequence(sequence, 0);
    // Saved here too, so that restoreSequence has a text to play before the first setSequence.
    savedText_ = sequence_.getText();
    key_ = key;
    offsetX_ = x;
    offsetY_ = y;
    fixedCell_ = fixedCell;
    currentCell_ = 0;
    exitFrame_ = -1;
    waitFrame_ = -1;
    if (renewFrameWait()) return true;
    release();
    return false;
}

// ---- Frame waits ----

bool UxAnimationAreaData::renewFrameWait() {
    auto fresh = std::shared_ptr<FrameWait>(new (std::nothrow) FrameWait);
    if (!fresh || !fresh->shown.create(true, false)) return false;
    cancelFrameWait();
    frameWait_ = std::move(fresh);
    return true;
}

void UxAnimationAreaData::cancelFrameWait() {
    if (!frameWait_) return;
    // The flag goes before the event: a waiter woken first could still read false and take the
    // cancellation for a shown frame.
    frameWait_->cancelled = true;
    frameWait_->shown.set();
}

// The reset drops an earlier answer, which would otherwise end the new wait at once. The record
// keeps one wait frame, so a second call before the answer replaces the first one's cell.
UxAnimationAreaData::FrameWaitPtr UxAnimationAreaData::beginFrameWait(int frame) {
    frameWait_->shown.reset();
    waitFrame_ = frame;
    return frameWait_;
}

// Static and given only the shared FrameWait, because the record itself may be deleted while the
// caller blocks here.
int UxAnimationAreaData::awaitFrame(const FrameWaitPtr& wait) {
    FCUlvex* manager = FCUlvex::instance();
    const pf::HANDLE quit = manager != nullptr ? manager->getQuitEvent().getHandle() : nullptr;
    // Tested by itself first: when both events are set, the wait below reports the lower index,
    // the shown event, and would miss the quit.
    if (quit != nullptr && pf::WaitForSingleObject(quit, 0) == pf::WAIT_OBJECT_0) throw ExitScenarioException();
    const pf::HANDLE handles[2] = {wait->shown.getHandle(), quit};
    const pf::DWORD result = pf::WaitForMultipleObjects(quit != nullptr ? 2 : 1, handles, false, pf::INFINITE);
    if (result == pf::WAIT_OBJECT_0 + 1) throw ExitScenarioException();
    if (result != pf::WAIT_OBJECT_0 || wait->cancelled) return -1;
    return 0;
}

// ---- Sequence ----

void UxAnimationAreaData::setSequence(const char* text, bool loop) {
    // Must come before the new text is set. Only one text is kept: after A, setting B saves A, and
    // setting C then saves B.
    savedText_ = sequence_.getText();
    sequence_.setSequence(text, loop ? 0 : 1);
    currentCell_ = 0;
}

void UxAnimationAreaData::restoreSequence(bool loop) {
    sequence_.setSequence(savedText_.getText(), loop ? 0 : 1);
    currentCell_ = 0;
}

// ---- Stepping ----

int UxAnimationAreaData::advance(int steps) {
    if (isPaused()) {
        if (fixedCell_ < 0 || fixedCell_ == currentCell_) return kPausedNoChange;
        currentCell_ = fixedCell_;
        return currentCell_;
    }
    if (steps <= 0) return kNoChange;
    const int remembered = sequence_.getLastFrame();
    command_ = -1;
    int r = kNoChange;
    for (int i = 0; i < steps; ++i) {
        r = sequence_.step(true);
        if (r == FCAnimationSequence::kCommand) {
            // Any command ends the call: the units left over are not run and currentCell_ stays as
            // it was.
            if (sequence_.getCommand() != kSoundEffect) return kOtherCommand;
            parameters_[0] = sequence_.getParameter(0);
            parameters_[1] = parameters_[2] = parameters_[3] = 0;
            command_ = kSoundEffect;
            return kSoundCommand;
        }
        // Tested at each unit, so a frame that is passed over also answers the wait: with 3 steps
        // giving 1, 2, 3, a wait for 2 succeeds although 3 becomes the current cell.
        if (waitFrame_ != -1 && r == waitFrame_) {
            waitFrame_ = -1;
            frameWait_->shown.set();
        }
    }
    if (r < 0) return r;
    currentCell_ = r;
    return r == remembered ? kNoChange : r;
}

// ---- Drawing ----

void UxAnimationAreaData::uniteCell(int cell, int x, int y, FCRect& dirty) const {
    dirty.unite(x, y, picture_->cellWidth(cell), picture_->cellHeight(cell));
}

void UxAnimationAreaData::draw(FCVSurface24& target, int x, int y, FCRect& dirty) {
    if (picture_ == nullptr || (state_ & kHidden) != 0 || (isPaused() && fixedCell_ < 0)) return;
    drawCell(target, currentCell_, x, y, dirty);
}

void UxAnimationAreaData::draw(FCVSurface& target, int x, int y, FCRect& dirty) {
    if (picture_ == nullptr || (state_ & kHidden) != 0 || (isPaused() && fixedCell_ < 0)) return;
    drawCell(target, currentCell_, x, y, dirty, false);
}

void UxAnimationAreaData::drawCell(FCVSurface24& target, int cell, int x, int y, FCRect& dirty) {
    if (picture_ == nullptr) return;
    const int at = x + offsetX_, top = y + offsetY_;
    if (mask_) {
        picture_->drawCellMasked(target, cell, at, top, mask_.get());
    } else {
        picture_->drawCell(target, cell, at, top);
    }
    currentCell_ = cell;
    uniteCell(cell, at, top, dirty);
}

void UxAnimationAreaData::drawCell(FCVSurface& target, int cell, int x, int y, FCRect& dirty, bool copyPalette) {
    if (picture_ == nullptr) return;
    const int at = x + offsetX_, top = y + offsetY_;
    if (mask_) {
        picture_->drawCellMasked(target, cell, at, top, mask_.get(), copyPalette);
    } else {
        // The key counts only here; the masked call above does not take it.
        picture_->drawCell(target, cell, at, top, copyPalette, key_);
    }
    currentCell_ = cell;
    uniteCell(cell, at, top, dirty);
}

// ---- Queries ----

bool UxAnimationAreaData::getCellSize(int& width, int& height) const {
    width = height = 0;
    if (picture_ == nullptr || picture_->getSurface().bits() == nullptr || picture_->getCellCount() == 0)
        return false;
    width = picture_->cellWidth(0);
    height = picture_->cellHeight(0);
    return true;
}

int UxAnimationAreaData::getMaskMode() const {
    if (picture_ == nullptr || picture_->getSurface().bits() == nullptr || picture_->getCellCount() == 0) return 0;
    return picture_->getSurface().alphaMode();
}
