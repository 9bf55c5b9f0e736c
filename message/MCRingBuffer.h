// MCRingBuffer: the message history, a ring of a fixed number of entries
// in which a new entry overwrites the oldest once the ring is full.
//
// Slots wrap: the one after capacity - 1 is 0. Until the newest slot wraps
// for the first time the entries stand in slots 0 to latest and the oldest
// is slot 0; afterwards every slot is used and the oldest is the slot after
// latest. Logical index n (0 the oldest) is slot n before the first wrap,
// else slot (latest + 1 + n) mod capacity.
//
// The browsing cursor is a slot, or -1 or -2: both count as unset for next
// and prev, while current gives the oldest entry for -1 and the newest for
// -2.
#pragma once

#include <memory>

class MessageContainer;

class MCRingBuffer {
public:
    // No array, capacity 0, nothing held.
    MCRingBuffer();
    virtual ~MCRingBuffer();
    MCRingBuffer(const MCRingBuffer&) = delete;
    MCRingBuffer& operator=(const MCRingBuffer&) = delete;

    // Releases the previous array and makes capacity empty entries (0 or
    // less counts as 1). The flag is kept for the callers that pass it; it
    // changes nothing. Out of memory: NotEnoughMemoryException
    // "MCRingBuffer - create", without an array.
    void create(int capacity, bool flag);
    // The entry becomes the newest (see the header comment); the entry it
    // overwrites gives its block back. The cursor stays.
    void set(const MessageContainer& entry);
    // One slot towards the newest or the oldest; null at the end of the
    // walk (the cursor then stays, or for prev after the first wrap comes
    // back onto the oldest).
    MessageContainer* next();
    MessageContainer* prev();
    MessageContainer* current();
    // The cursor onto logical index n (true). Out of range: false and no
    // change, or with clamp the cursor on the clamped index, written back
    // to n (still false).
    bool seek(int& n, bool clamp);
    // The entry at logical index n; null out of range.
    MessageContainer* getAt(int n);
    // Every slot's block back and every slot emptied; the array stays.
    void clear();
    // Every slot's block back and the array gone: the initial state.
    void release();

    int capacity() const { return capacity_; }
    int count() const { return count_; }
    int latest() const { return latest_; }
    int cursor() const { return cursor_; }
    void setCursor(int cursor) { cursor_ = cursor; }
    bool notWrapped() const { return notWrapped_; }

private:
    int slotAfter(int slot) const { return slot + 1 >= capacity_ ? 0 : slot + 1; }
    int slotBefore(int slot) const { return slot <= 0 ? capacity_ - 1 : slot - 1; }
    int oldestSlot() const { return notWrapped_ ? 0 : slotAfter(latest_); }
    MessageContainer* at(int slot);
    void freeBlocks();
    void resetState();

    std::unique_ptr<MessageContainer[]> entries_;
    int capacity_ = 0;
    int count_ = 0;
    int latest_ = -1;
    int cursor_ = -1;
    bool notWrapped_ = true;
};
