// KbqBuffer: the bytes of one KBQ file read into a block of the engine heap
// (FCHeap), owned by the holder and freed with it; empty when nothing was
// read.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/kernel/Types.h"

class KbqBuffer {
public:
    KbqBuffer() = default;
    // Takes over a block of FCHeap::malloc.
    KbqBuffer(pf::BYTE* block, pf::DWORD size) : block_(block), size_(size) {}
    ~KbqBuffer();
    KbqBuffer(KbqBuffer&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    KbqBuffer& operator=(KbqBuffer&& other) noexcept;
    KbqBuffer(const KbqBuffer&) = delete;
    KbqBuffer& operator=(const KbqBuffer&) = delete;

    explicit operator bool() const { return block_ != nullptr; }
    pf::BYTE* data() const { return block_; }
    pf::DWORD size() const { return size_; }
    // Frees the block.
    void reset();
    // Counts only the first size bytes (a read that gave fewer).
    void shrink(pf::DWORD size) {
        if (size < size_) size_ = size;
    }

private:
    pf::BYTE* block_ = nullptr;
    pf::DWORD size_ = 0;
};
