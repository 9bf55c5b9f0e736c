#include "audio/FCWaveBlock.h"

#include <algorithm>
#include <cstring>

#include "foundation/FCHeap.h"

namespace {

std::uint8_t* takeStorage(int size) {
    const std::size_t bytes = static_cast<std::size_t>(std::max(size, FCWaveBlock::kBytes));
    return static_cast<std::uint8_t*>(FCHeap::malloc(bytes, FCHeap::kThrowOnFailure));
}

}  // namespace

FCWaveBlock::FCWaveBlock(int blockSize, int blockId) : id(blockId), size(std::max(blockSize, 0)) {
    data = takeStorage(size);
}

FCWaveBlock::~FCWaveBlock() { FCHeap::free(data); }

void FCWaveBlock::clearBlock() {
    std::memset(data, 0, static_cast<std::size_t>(std::max(size, kBytes)));
    flags |= kSilent;
}

void FCWaveBlock::copyFrom(const FCWaveBlock& other) {
    if (&other == this) return;
    if (other.size != size) {
        std::uint8_t* fresh = takeStorage(other.size);
        FCHeap::free(data);
        data = fresh;
    }
    flags = other.flags;
    id = other.id;
    size = other.size;
    std::memcpy(data, other.data, static_cast<std::size_t>(size));
}

void FCWaveBlock::checkSilence(int threshold) {
    if (flags & kNoAnalysis) {
        flags |= kSilent;
        return;
    }
    const std::int16_t* sample = samples();
    const int count = size / 2;
    for (int i = 0; i < count; ++i) {
        if (sample[i] > threshold || sample[i] < -threshold) {
            flags &= ~kSilent;
            return;
        }
    }
    flags |= kSilent;
}

bool FCWaveBlock::addTo(std::int32_t* accumulator, int left, int right) const {
    if (isSilent() || left + right == 0) return false;
    const std::int16_t* sample = samples();
    const int count = std::min(size / 2, kSamples) & ~1;
    if (left + right == 512) {
        for (int i = 0; i < count; ++i) accumulator[i] += sample[i];
        return true;
    }
    for (int i = 0; i < count; i += 2) {
        accumulator[i] += (left * sample[i]) >> 8;
        accumulator[i + 1] += (right * sample[i + 1]) >> 8;
    }
    return true;
}

FCWaveBlockQueue::~FCWaveBlockQueue() { clear(); }

void FCWaveBlockQueue::pushBack(FCWaveBlock* block) {
    if (!block) return;
    block->next_ = nullptr;
    if (tail_) {
        tail_->next_ = block;
    } else {
        head_ = block;
    }
    tail_ = block;
    ++count_;
}

FCWaveBlock* FCWaveBlockQueue::popFront() {
    FCWaveBlock* block = head_;
    if (!block) return nullptr;
    head_ = block->next_;
    if (!head_) tail_ = nullptr;
    block->next_ = nullptr;
    --count_;
    return block;
}

void FCWaveBlockQueue::moveAllTo(FCWaveBlockQueue& other) {
    if (!head_ || &other == this) return;
    if (other.tail_) {
        other.tail_->next_ = head_;
    } else {
        other.head_ = head_;
    }
    other.tail_ = tail_;
    other.count_ += count_;
    head_ = tail_ = nullptr;
    count_ = 0;
}

void FCWaveBlockQueue::clear() {
    while (FCWaveBlock* block = popFront()) delete block;
}
