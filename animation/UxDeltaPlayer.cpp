/*
 * Owns a group of loaded animations and draws one of them. A decoder sits in one of three places,
 * current_, pending_ or set_, and switching moves the pointer between them, so code that takes it
 * out of one must store it in another or delete it. prepare fills the set, select moves an
 * animation to current_ or pending_, and render lets completeSwitch finish a due switch before it
 * decodes a page. Methods call each other with setLock_ held, so that lock must be re-entrant.
 */
#include "animation/UxDeltaPlayer.h"

#include <new>

#include "animation/UxDeltaDecoder.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "surface/UxLayerSurface.h"

UxDeltaPlayer::~UxDeltaPlayer() {
    FCLock hold(setLock_);
    // Puts the current animation into set_, so the loop below deletes it with the rest.
    releaseCurrentLocked();
    for (UxDeltaDecoder* decoder : set_) delete decoder;
    set_.clear();
    FCLock holdSwitch(switchLock_);
    delete pending_;
    pending_ = nullptr;
}

int UxDeltaPlayer::prepare(int id, const char* file, int x, int y) {
    FCLock hold(setLock_);
    if (find(id) != nullptr) return 1;
    if (file == nullptr || !FCFileUty::exists(file)) return -1;
    auto* decoder = new (std::nothrow) UxDeltaDecoder();
    if (decoder == nullptr) return -3;
    bool loaded = false;
    try {
        // An exception from load counts as a failed load, so the decoder is still deleted below
        // and not leaked.
        loaded = decoder->load(file, x, y);
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        delete decoder;
        return -2;
    }
    decoder->setId(id);
    set_.push_back(decoder);
    return 0;
}

UxDeltaDecoder* UxDeltaPlayer::find(int id) {
    FCLock hold(setLock_);
    if (current_ != nullptr && current_->getId() == id) return current_;
    for (UxDeltaDecoder* decoder : set_) {
        if (decoder->getId() == id) return decoder;
    }
    return nullptr;
}

// Hands the first match over to the caller, who then owns it and must store or delete it.
UxDeltaDecoder* UxDeltaPlayer::takeFromSet(int id) {
    for (auto it = set_.begin(); it != set_.end(); ++it) {
        if ((*it)->getId() == id) {
            UxDeltaDecoder* decoder = *it;
            set_.erase(it);
            return decoder;
        }
    }
    return nullptr;
}

void UxDeltaPlayer::select(int id, int mode) {
    FCLock hold(setLock_);
    if (current_ != nullptr && current_->getId() == id) return;
    UxDeltaDecoder* next = takeFromSet(id);
    if (next == nullptr) return;
    switchTo(next, mode);
}

// Takes over next, which is already out of the set. An animation that was waiting goes back to the
// set first, so only the latest choice waits. With kWaitAfterPages at 4, a current animation with
// 5 processed pages makes next wait, while one with 4 is replaced at once.
void UxDeltaPlayer::switchTo(UxDeltaDecoder* next, int mode) {
    {
        FCLock holdSwitch(switchLock_);
        if (pending_ != nullptr) set_.push_back(pending_);
        pending_ = nullptr;
        pendingMode_ = 0;
        if (current_ != nullptr && current_->getProcessedPages() > kWaitAfterPages) {
            pending_ = next;
            pendingMode_ = 1;
            return;
        }
    }
    // Read before releaseCurrentLocked sets current_ to null.
    const int oldPage = current_ != nullptr ? current_->getProcessedPages() : 0;
    releaseCurrentLocked();
    int start = 0;
    switch (mode & kModeBits) {
    case kStartAtOldPage:
        start = oldPage;
        break;
    case kStartAtOwnPage:
        start = next->getProcessedPages();
        break;
    default:
        break;
    }
    next->seekPage(start, true);
    current_ = next;
}

// The caller must have checked current_, which is used here without a null test. A switch that
// waited starts at page 0 whatever mode select was given.
void UxDeltaPlayer::completeSwitch() {
    FCLock holdSwitch(switchLock_);
    if (pending_ == nullptr || pendingMode_ != 1) return;
    if (!current_->isLastPage(current_->getProcessedPages())) return;
    releaseCurrentLocked();
    pending_->seekPage(0, true);
    current_ = pending_;
    pending_ = nullptr;
    pendingMode_ = 0;
}

UxDeltaDecoder* UxDeltaPlayer::releaseCurrent() {
    FCLock hold(setLock_);
    return releaseCurrentLocked();
}

UxDeltaDecoder* UxDeltaPlayer::releaseCurrentLocked() {
    UxDeltaDecoder* old = current_;
    if (old == nullptr) return nullptr;
    set_.push_front(old);
    current_ = nullptr;
    return old;
}

bool UxDeltaPlayer::isCurrent(int id) {
    FCLock hold(setLock_);
    return current_ != nullptr && current_->getId() == id;
}

void UxDeltaPlayer::remove(int id) {
    FCLock hold(setLock_);
    if (current_ != nullptr && current_->getId() == id) releaseCurrentLocked();
    // A released current animation sits at the front of the set, so it is the match found first.
    // Without a match this deletes null, which does nothing.
    delete takeFromSet(id);
}

int UxDeltaPlayer::idFor(int variant) {
    FCLock hold(setLock_);
    if (current_ == nullptr) return variant;
    // Variant 2 with a current id of 0x01000005 gives 0x02000005. The shift is unsigned because a
    // variant of 0x80 or more would not fit a signed int.
    return static_cast<int>(static_cast<unsigned>(variant) << kVariantShift |
                            (static_cast<unsigned>(current_->getId()) & kFamilyBits));
}

bool UxDeltaPlayer::getSize(int id, int& width, int& height) {
    FCLock hold(setLock_);
    const UxDeltaDecoder* decoder = find(id);
    if (decoder == nullptr) return false;
    width = decoder->getWidth();
    height = decoder->getHeight();
    return true;
}

int UxDeltaPlayer::getMaskMode(int id) {
    FCLock hold(setLock_);
    const UxDeltaDecoder* decoder = find(id);
    if (decoder == nullptr) return 0;
    const int mode = decoder->getMaskMode();
    return mode < 0 ? 0 : mode;
}

int UxDeltaPlayer::render(UxLayerSurface& target) {
    if (target.getKind() == 0) return 0;
    FCLock hold(setLock_);
    if (current_ == nullptr) return 0;
    completeSwitch();
    return current_->decodePage(target);
}

int UxDeltaPlayer::render(FCVSurface24& target) {
    FCLock hold(setLock_);
    if (current_ == nullptr) return 0;
    completeSwitch();
    return current_->decodePage(target);
}

void UxDeltaPlayer::getUpdateRect(FCRect& rect, bool withOffset) {
    FCLock hold(setLock_);
    if (current_ != nullptr) current_->getUpdateRect(rect, withOffset);
}

void UxDeltaPlayer::pause() {
    if (current_ != nullptr) current_->setPaused(true);
}

void UxDeltaPlayer::resume() {
    if (current_ != nullptr) current_->setPaused(false);
}

void UxDeltaPlayer::setExitPattern(int pages) {
    FCLock hold(setLock_);
    if (current_ != nullptr) current_->setStopPage(pages);
}

int UxDeltaPlayer::pendingId() {
    FCLock hold(setLock_);
    FCLock holdSwitch(switchLock_);
    return pending_ != nullptr ? pending_->getId() : -1;
}

int UxDeltaPlayer::count() {
    FCLock hold(setLock_);
    FCLock holdSwitch(switchLock_);
    return (current_ != nullptr ? 1 : 0) + (pending_ != nullptr ? 1 : 0) + static_cast<int>(set_.size());
}
