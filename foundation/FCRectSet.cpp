/*
 * Collects rectangles in a list, uniting those that overlap as they arrive and clipping them to an
 * optional limit. add clips, widens the running bounds and hands over to merge; once a union
 * covers the limit, the list shrinks to that one rectangle and further adds return at once.
 * Changes run under lock_, which must let the same thread in again because addAll and an iteration
 * nest further locking inside it. The running bounds are also readable without the lock through a
 * sequence counter.
 */
#include "foundation/FCRectSet.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"

namespace {

constexpr const char* kRectSetAddCaption = "FCRectSet - add";
constexpr const char* kRectSetAssignCaption = "FCRectSet - operator =";

bool coversLimit(const FCRect& r, const FCRect& limit) {
    return r.getLeft() <= limit.getLeft() && r.getRight() >= limit.getRight() && r.getTop() <= limit.getTop() &&
           r.getBottom() >= limit.getBottom();
}

}  // namespace

FCRectSet::FCRectSet() = default;

// Once the delegated constructor has finished, the object counts as constructed, so the destructor
// cleans up if the assignment throws.
FCRectSet::FCRectSet(const FCRectSet& other) : FCRectSet() { *this = other; }

FCRectSet::~FCRectSet() {
    delete cursor_;
    cursor_ = nullptr;
    list_.removeAll();
}

void FCRectSet::appendCopy(const FCRect& rect, const char* caption) {
    FCRect* copy = new (std::nothrow) FCRect(rect);
    if (copy == nullptr) throw NotEnoughMemoryException(caption);
    try {
        list_.append(copy, 1);
    } catch (const std::bad_alloc&) {
        // A failed append hasn't taken the copy over, so it is deleted here. Both kinds of
        // allocation failure reach the caller as the same exception.
        delete copy;
        throw NotEnoughMemoryException(caption);
    }
}

FCRectSet& FCRectSet::operator=(const FCRectSet& other) {
    if (this == &other) return *this;
    FCLock own(lock_);
    clearLocked();
    {
        FCLock theirs(other.lock_);
        // The iterator takes a non-const list; the cast only serves to walk it.
        FCXListIterator<FCRect> walk(const_cast<FCXList<FCRect>*>(&other.list_));
        while (FCRect* rect = walk.next()) appendCopy(*rect, kRectSetAssignCaption);
        result_ = other.result_;
        limit_ = other.limit_;
        setRunningBounds(other.runningBounds());
        flags_.store(other.flags_.load());
    }
    return *this;
}

// Rectangles already stored aren't clipped again; the new limit acts on later adds.
void FCRectSet::setLimit(const FCRect& limit) {
    FCLock hold(lock_);
    limit_ = limit;
    clearFull();
}

void FCRectSet::stepCursorOffAll() {
    if (cursor_ != nullptr) cursor_->reset();
}

// Must run before rect is removed from the list, or an iteration in progress would be left
// standing on an element that is gone.
void FCRectSet::stepCursorOff(const FCRect* rect) {
    if (cursor_ == nullptr || cursor_->current() != rect) return;
    FCRect* first = nullptr;
    list_.getFirst(first);
    if (first == rect) {
        cursor_->reset();
    } else {
        cursor_->prev();
    }
}

// The caller holds lock_. The limit survives; the flags and the running bounds don't.
void FCRectSet::clearLocked() {
    stepCursorOffAll();
    list_.removeAll();
    setRunningBounds(FCRect());
    flags_.store(0);
}

void FCRectSet::clear() {
    FCLock hold(lock_);
    clearLocked();
}

void FCRectSet::setRunningBounds(const FCRect& rect) {
    // The counter is odd while the four values are being written. Writers must hold lock_, since
    // two at once would make it even too early.
    boundsSequence_.fetch_add(1);
    bounds_[0].store(rect.getLeft());
    bounds_[1].store(rect.getTop());
    bounds_[2].store(rect.getRight());
    bounds_[3].store(rect.getBottom());
    boundsSequence_.fetch_add(1);
}

FCRect FCRectSet::runningBounds() const {
    for (;;) {
        const std::uint32_t before = boundsSequence_.load();
        if ((before & 1) != 0) continue;
        FCRect rect(bounds_[0].load(), bounds_[1].load(), bounds_[2].load(), bounds_[3].load());
        // An unchanged counter proves that no write came between the loads. If it was 4 before and
        // is 6 now, the values may be mixed and are read again.
        if (boundsSequence_.load() == before) return rect;
    }
}

void FCRectSet::add(const FCRect& rect) {
    FCLock hold(lock_);
    if (isFull()) return;
    FCRect r = rect;
    const bool limited = isLimited();
    if (limited && !r.intersect(limit_)) return;
    FCRect bounds = runningBounds();
    bounds.unite(r);
    // Stored before merge, which replaces the bounds with the limit when that is covered.
    setRunningBounds(bounds);
    merge(r, limited);
}

// Each further pass swallows one stored rectangle and starts over, because the grown r may now
// reach others. With 0 to 10 and 20 to 30 stored in the same rows, adding 5 to 25 gives 0 to 25,
// then 0 to 30, which is appended.
void FCRectSet::merge(FCRect r, bool limited) {
    for (;;) {
        const FCRect before = r;
        FCXListIterator<FCRect> walk(&list_);
        FCRect* met = nullptr;
        while (FCRect* candidate = walk.next()) {
            if (candidate->intersects(r)) {
                met = candidate;
                break;
            }
        }
        if (met != nullptr) r.unite(*met);
        if (limited && coversLimit(r, limit_)) {
            // Clearing also resets the flags and the bounds, so both are set afterwards.
            clearLocked();
            appendCopy(limit_, kRectSetAddCaption);
            setRunningBounds(limit_);
            setFull();
            return;
        }
        if (r == before) {
            appendCopy(r, kRectSetAddCaption);
            return;
        }
        // met isn't null here, as r can only have changed through a union with it.
        stepCursorOff(met);
        list_.remove(met, 1);
    }
}

void FCRectSet::addRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    rect.normalize();
    add(rect);
}

void FCRectSet::addAll(FCRectSet& other) {
    if (other.list_.getCount() == 0) return;
    FCLock own(lock_);
    FCLock theirs(other.lock_);
    FCXListIterator<FCRect> walk(&other.list_);
    while (FCRect* rect = walk.next()) add(*rect);
}

std::int32_t FCRectSet::getCount() const {
    FCLock hold(lock_);
    return list_.getCount();
}

// The inexact form returns without locking; the exact one recomputes the union into result_ under
// the lock.
FCRect FCRectSet::getBounds(bool exact) {
    if (!exact) return runningBounds();
    FCLock hold(lock_);
    result_.setEmpty();
    FCXListIterator<FCRect> walk(&list_);
    while (FCRect* rect = walk.next()) result_.unite(*rect);
    return result_;
}

// Keeps the lock until endIterate, so the same thread must call that once for each beginIterate.
void FCRectSet::beginIterate() {
    lock_.enter();
    if (cursor_ == nullptr) cursor_ = new FCXListIterator<FCRect>(&list_);
}

// Returns the list's own element, which an add during the iteration may remove.
FCRect* FCRectSet::next() {
    FCLock hold(lock_);
    return cursor_ != nullptr ? cursor_->next() : nullptr;
}

void FCRectSet::endIterate() {
    delete cursor_;
    cursor_ = nullptr;
    lock_.leave();
}
