// An array of T that grows in whole blocks when an element beyond its end is
// asked for. Its holder keeps its own count of the elements in use and uses
// the vector as storage that is always large enough. Every element of the
// array is a constructed T; the vector owns the array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "platform/kernel/Types.h"

template <class T>
class FCVector {
    static_assert(alignof(T) <= alignof(std::max_align_t), "heap blocks are max_align_t aligned");

public:
    // Stores the block size and allocates the first block. A block size of 0
    // would make every growth divide by zero; it is taken as 1.
    explicit FCVector(pf::DWORD block) : block_(block ? block : 1) { init(0); }

    // A copy would have to share or duplicate the array; nothing needs one.
    FCVector(const FCVector&) = delete;
    FCVector& operator=(const FCVector&) = delete;

    virtual ~FCVector() { freeArray(items_, capacity_); }

    virtual pf::DWORD getSize() const { return capacity_; }

    // With an array already there this is reset(), whatever the argument.
    // Otherwise a non-zero argument replaces the block size and one block of
    // fresh elements is allocated.
    virtual void init(pf::DWORD block) {
        if (items_) {
            reset();
            return;
        }
        if (block) block_ = block;
        items_ = allocateArray(block_, "FCVector - init");
        capacity_ = block_;
    }

    // Replaces the array by one block of fresh elements.
    virtual void reset() {
        if (!items_) return;
        freeArray(items_, capacity_);
        items_ = nullptr;
        capacity_ = 0;
        init(0);
    }

    // The address of element n, growing the array first to the smallest
    // whole number of blocks above n. The old elements are assigned to the
    // new array in order. On failure the vector is unchanged.
    T* increase(pf::DWORD n) {
        if (n < capacity_) return &items_[n];
        // Sizes are computed in 64 bits; a capacity beyond 32 bits is refused
        // like an exhausted heap.
        const std::uint64_t wanted = (std::uint64_t{n} / block_ + 1) * block_;
        if (wanted > UINT32_MAX) throw NotEnoughMemoryException("FCVector - increase");
        const pf::DWORD capacity = static_cast<pf::DWORD>(wanted);
        T* grown = allocateArray(capacity, "FCVector - increase");
        try {
            for (pf::DWORD i = 0; i < capacity_; ++i) grown[i] = items_[i];
        } catch (...) {
            freeArray(grown, capacity);
            throw;
        }
        freeArray(items_, capacity_);
        items_ = grown;
        capacity_ = capacity;
        return &items_[n];
    }

private:
    // An array of count value-initialised elements on the process heap;
    // NotEnoughMemoryException with the caption when it cannot be had.
    static T* allocateArray(pf::DWORD count, const char* caption) {
        if (count > SIZE_MAX / sizeof(T)) throw NotEnoughMemoryException(caption);
        void* block = FCHeap::malloc(std::size_t{count} * sizeof(T), 0);
        if (!block) throw NotEnoughMemoryException(caption);
        T* items = static_cast<T*>(block);
        try {
            std::uninitialized_value_construct_n(items, count);
        } catch (...) {
            FCHeap::free(block);
            throw;
        }
        return items;
    }

    static void freeArray(T* items, pf::DWORD count) {
        if (!items) return;
        std::destroy_n(items, count);
        FCHeap::free(items);
    }

    T* items_ = nullptr;
    pf::DWORD capacity_ = 0;
    pf::DWORD block_;
};
