/*
 * Stores history entries in a fixed array and walks them with a cursor. create comes first, as set
 * and the walks do nothing without an array; set then moves latest_, count_ and notWrapped_
 * together, and the walks and seek derive slots from them.
 */
#include "message/MCRingBuffer.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "message/MessageContainer.h"

MCRingBuffer::MCRingBuffer() = default;

MCRingBuffer::~MCRingBuffer() { release(); }

void MCRingBuffer::create(int capacity, bool /*flag*/) {
    release();
    const int slots = capacity <= 0 ? 1 : capacity;
    entries_.reset(new (std::nothrow) MessageContainer[static_cast<std::size_t>(slots)]);
    if (!entries_) throw NotEnoughMemoryException("MCRingBuffer - create");
    capacity_ = slots;
}

void MCRingBuffer::set(const MessageContainer& entry) {
    if (!entries_) return;
    // With capacity 3, the third entry fills slot 2 and the ring still counts as not wrapped; the
    // fourth clears the flag, lands in slot 0 and makes slot 1 the oldest.
    if (latest_ >= 0 && latest_ + 1 >= capacity_) notWrapped_ = false;
    latest_ = latest_ < 0 ? 0 : slotAfter(latest_);
    // The block must go back before the assignment, which overwrites the old index with the new
    // entry's.
    entries_[latest_].clearBufferIndex();
    entries_[latest_] = entry;
    if (count_ < capacity_) ++count_;
}

MessageContainer* MCRingBuffer::at(int slot) {
    if (!entries_ || slot < 0 || slot >= capacity_) return nullptr;
    return &entries_[slot];
}

MessageContainer* MCRingBuffer::next() {
    if (!entries_ || count_ == 0) return nullptr;
    if (cursor_ < 0) {
        cursor_ = oldestSlot();
        return at(cursor_);
    }
    if (cursor_ == latest_) return nullptr;
    cursor_ = slotAfter(cursor_);
    return at(cursor_);
}

MessageContainer* MCRingBuffer::prev() {
    if (!entries_ || count_ == 0) return nullptr;
    if (cursor_ < 0) {
        cursor_ = latest_;
        return at(cursor_);
    }
    // Before the first wrap slot 0 is the oldest, and slotBefore(0) would jump to the last slot,
    // which may still be empty.
    if (notWrapped_) {
        if (cursor_ <= 0) return nullptr;
        --cursor_;
        return at(cursor_);
    }
    cursor_ = slotBefore(cursor_);
    if (cursor_ == latest_) {
        // The walk went past the oldest: back onto it.
        cursor_ = slotAfter(cursor_);
        return nullptr;
    }
    return at(cursor_);
}

MessageContainer* MCRingBuffer::current() {
    if (count_ == 0) return nullptr;
    if (cursor_ >= 0) return at(cursor_);
    if (cursor_ == -1) return at(oldestSlot());
    if (cursor_ == -2) return at(latest_);
    return nullptr;
}

bool MCRingBuffer::seek(int& n, bool clamp) {
    if (n >= 0 && n < count_) {
        // With capacity 5 and latest_ 1 after a wrap, n = 0 gives slot 2 and n = 4 gives slot 1,
        // the newest.
        cursor_ = notWrapped_ ? n : (latest_ + 1 + n) % capacity_;
        return true;
    }
    if (clamp && count_ > 0) {
        n = n < 0 ? 0 : count_ - 1;
        cursor_ = notWrapped_ ? n : (latest_ + 1 + n) % capacity_;
    }
    return false;
}

MessageContainer* MCRingBuffer::getAt(int n) { return seek(n, false) ? current() : nullptr; }

void MCRingBuffer::freeBlocks() {
    for (int i = 0; entries_ && i < capacity_; ++i) entries_[i].clearBufferIndex();
}

void MCRingBuffer::resetState() {
    count_ = 0;
    latest_ = -1;
    cursor_ = -1;
    notWrapped_ = true;
}

void MCRingBuffer::clear() {
    // Blocks go back first because destroy resets each index without freeing its block.
    freeBlocks();
    for (int i = 0; entries_ && i < capacity_; ++i) entries_[i].destroy();
    resetState();
}

void MCRingBuffer::release() {
    freeBlocks();
    entries_.reset();
    capacity_ = 0;
    resetState();
}
