/*
 * Frees the owned block and clears pointer and size together, so a block is freed only once.
 */
#include "system/KbqBuffer.h"

#include "foundation/FCHeap.h"

KbqBuffer::~KbqBuffer() { reset(); }

KbqBuffer& KbqBuffer::operator=(KbqBuffer&& other) noexcept {
    // Without this test a self-move would free the block it should keep.
    if (this != &other) {
        reset();
        block_ = std::exchange(other.block_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void KbqBuffer::reset() {
    FCHeap::free(block_);
    block_ = nullptr;
    size_ = 0;
}
