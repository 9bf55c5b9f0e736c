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

namespace {

// Adds `count` samples (left and right interleaved), scaled unless unity.
template <int kCount>
void addSamples(std::int32_t* __restrict accumulator, const std::int16_t* __restrict sample, int count, int left,
                int right) {
    const int n = kCount > 0 ? kCount : count;
    if (left == 256 && right == 256) {
        for (int i = 0; i < n; ++i) accumulator[i] += sample[i];
        return;
    }
    for (int i = 0; i < n; i += 2) {
        accumulator[i] += (left * sample[i]) >> 8;
        accumulator[i + 1] += (right * sample[i + 1]) >> 8;
    }
}

}  // namespace

bool FCWaveBlock::addTo(std::int32_t* accumulator, int left, int right) const {
    if (isSilent() || left + right == 0) return false;
    const int count = std::min(size / 2, kSamples) & ~1;
    // A whole block, the usual case, with a fixed count the compiler can
    // unroll and vectorise.
    if (count == kSamples) {
        addSamples<kSamples>(accumulator, samples(), count, left, right);
    } else {
        addSamples<0>(accumulator, samples(), count, left, right);
    }
    return true;
}

WaveBlockQueue::~WaveBlockQueue() { clear(); }

void WaveBlockQueue::pushBack(FCWaveBlock* block) {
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

FCWaveBlock* WaveBlockQueue::popFront() {
    FCWaveBlock* block = head_;
    if (!block) return nullptr;
    head_ = block->next_;
    if (!head_) tail_ = nullptr;
    block->next_ = nullptr;
    --count_;
    return block;
}

void WaveBlockQueue::moveAllTo(WaveBlockQueue& other) {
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

void WaveBlockQueue::clear() {
    while (FCWaveBlock* block = popFront()) delete block;
}
