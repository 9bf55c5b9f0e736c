// FCRectSet: the set of screen areas that must be composed again. Added
// rectangles are merged with the first one they overlap, a running bounding
// rectangle is kept, and with a limit rectangle set the set collapses to
// that one rectangle (the full flag) as soon as all of it is dirty.
//
// Every member is guarded by the set's own recursive lock, except the full
// flag and the running bounds that getBounds(false) hands out, which are
// read without it (they are atomic, so such a read never tears).
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCXList.h"

class FCRectSet {
public:
    FCRectSet();
    // An empty set that then takes the other's contents (operator=).
    FCRectSet(const FCRectSet& other);
    virtual ~FCRectSet();

    // Takes this set's lock, then the other's; copies the rectangles in
    // order, the result rectangle, the limit, the bounds and the flag word.
    // A failed allocation raises NotEnoughMemoryException
    // ("FCRectSet - operator =").
    FCRectSet& operator=(const FCRectSet& other);

    // The area the set accepts; a rectangle without width or height means
    // no limit. Clears the full flag; the rectangles and bounds stay.
    void setLimit(const FCRect& limit);
    // Deletes every rectangle, empties the bounds and the flag word; the
    // limit stays.
    void clear();

    // Adds one rectangle, merging it with the rectangles it overlaps.
    void add(const FCRect& rect);
    // Adds (x, y, x + width, y + height), normalised.
    void addRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Adds every rectangle of the other set in its order: this set's lock
    // first, then the other's. An empty other set takes no lock.
    void addAll(FCRectSet& other);

    // exact: the union of the listed rectangles, under the lock (kept as
    // the set's result rectangle). Otherwise the running bounds, read
    // without the lock. The answer is a copy, so that callers on different
    // threads never share one rectangle.
    FCRect getBounds(bool exact);

    // Enters the lock and keeps it until endIterate; next() then hands out
    // the rectangles in list order (null after the last one or when no
    // iteration is open). The rectangles stay owned by the set.
    void beginIterate();
    FCRect* next();
    void endIterate();

    // The full flag, read and changed without the lock.
    bool isFull() const { return (flags_.load() & kFull) != 0; }
    void setFull() { flags_.fetch_or(kFull); }
    void clearFull() { flags_.fetch_and(~kFull); }

    const FCRect& getLimit() const { return limit_; }
    // The number of rectangles, under the lock.
    std::int32_t getCount() const;

private:
    static constexpr std::uint32_t kFull = 1;

    bool isLimited() const { return limit_.getWidth() != 0 && limit_.getHeight() != 0; }
    void clearLocked();
    // An add or clear inside an open iteration (same thread, lock held)
    // may delete the rectangle the cursor stands on: the cursor then steps
    // back to the one before it, or to the start, so that next() goes on
    // with the rectangle that followed.
    void stepCursorOff(const FCRect* rect);
    void stepCursorOffAll();
    void setRunningBounds(const FCRect& rect);
    FCRect runningBounds() const;
    // Merges R into the list: unites it with the first rectangle it meets
    // and drops that one, until R meets none or swallowed the one it met;
    // then appends R. In limited mode a merge that covers the limit makes
    // the set full instead.
    void merge(FCRect r, bool limited);
    void appendCopy(const FCRect& rect, const char* caption);

    FCXList<FCRect> list_;
    std::atomic<std::uint32_t> flags_{0};
    mutable FCCriticalSection lock_;
    FCXListIterator<FCRect>* cursor_ = nullptr;
    FCRect result_;
    FCRect limit_;
    // The bounds as four atomics with a sequence word: writers (under the
    // lock) make it odd while they store, so that getBounds(false), which
    // reads without the lock, retries instead of taking a half-written
    // rectangle.
    std::atomic<std::int32_t> bounds_[4] = {0, 0, 0, 0};
    std::atomic<std::uint32_t> boundsSequence_{0};
};
