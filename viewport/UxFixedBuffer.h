// UxFixedBuffer: one heap block cut into equal slots, with a bit map of the
// slots taken as "the first free slot". The message history keeps its save
// buffer in one.
#pragma once

#include <cstddef>

#include "foundation/FCBit.h"
#include "platform/kernel/Types.h"

class UxFixedBuffer {
public:
    // Results of create.
    static constexpr int kDone = 0;
    static constexpr int kNoMemory = -1;
    static constexpr int kNoSlotSize = -2;
    static constexpr int kNoCount = -3;

    // Empty (no block, count 0, slot size 0); with a count above 0 the slots
    // are created at once.
    UxFixedBuffer(int count, int slotSize);
    // release.
    ~UxFixedBuffer();

    UxFixedBuffer(const UxFixedBuffer&) = delete;
    UxFixedBuffer& operator=(const UxFixedBuffer&) = delete;

    // A count of 0 or less answers −3 and changes nothing. Otherwise the old
    // block goes; a slot size above 0 is rounded up to a multiple of 4 and
    // kept, 0 or less keeps the stored one (−2 when that is not above 0).
    // count × slot size bytes come from the process heap, not zeroed (−1
    // when they cannot, also when the product does not fit). 0 when done.
    int create(int count, int slotSize);
    // Frees the block; count 0, the bit map back to one bit; the slot size
    // stays.
    void release();
    // With forget the block is dropped without being freed, else released;
    // count and slot size become 0.
    void reset(bool forget);

    // Index −1: the first slot not in use is marked and returned (null when
    // all are). Index 0 .. count − 1: that slot, the bit map untouched. Its
    // number goes to slot when given. Null without a block or for any other
    // index.
    pf::BYTE* get(int index, int* slot);
    // Clears the in-use bit of the slot holding the address; an address
    // outside the block changes nothing.
    void free(const void* address);
    // data ≤ address < data + count × slot size.
    bool contains(const void* address) const;
    // The slot number holding the address, 0 outside the block.
    int indexOf(const void* address) const;
    // The slot's address; null outside 0 .. count − 1.
    pf::BYTE* pointerAt(int index) const;

    pf::BYTE* getData() const { return data_; }
    int getCount() const { return count_; }
    int getSlotSize() const { return slotSize_; }
    const FCBit& getUsed() const { return used_; }

private:
    std::size_t blockSize() const { return static_cast<std::size_t>(count_) * static_cast<std::size_t>(slotSize_); }

    pf::BYTE* data_ = nullptr;
    int count_ = 0;
    int slotSize_ = 0;
    FCBit used_;
};
