#include "audio/FCWaveBlock.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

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

// How far ahead of the samples being added the next ones are asked for, in
// bytes: a block usually comes from memory, and the processor's own
// prefetch starts late on each of its pages.
constexpr int kMixPrefetchBytes = 1024;

// Adds `count` samples (left and right interleaved, count even) scaled by
// their side's volume, (volume × sample) >> 8, in one pass: eight samples
// at a time as exact 32-bit products (the low and high halves of the 16-bit
// multiply interleaved), then the rest one pair at a time. A volume of 256
// adds the samples as they are.
void addScaledSamples(std::int32_t* accumulator, const std::int16_t* sample, int count, int left, int right) {
    const __m128i volumes = _mm_set_epi16(static_cast<short>(right), static_cast<short>(left),
                                          static_cast<short>(right), static_cast<short>(left),
                                          static_cast<short>(right), static_cast<short>(left),
                                          static_cast<short>(right), static_cast<short>(left));
    auto* out = reinterpret_cast<__m128i*>(accumulator);
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 2) {
        _mm_prefetch(reinterpret_cast<const char*>(sample + i) + kMixPrefetchBytes, _MM_HINT_T0);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample + i));
        const __m128i low = _mm_mullo_epi16(s, volumes);
        const __m128i high = _mm_mulhi_epi16(s, volumes);
        const __m128i first = _mm_srai_epi32(_mm_unpacklo_epi16(low, high), 8);
        const __m128i second = _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 8);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), first));
        _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), second));
    }
    for (; i < count; i += 2) {
        accumulator[i] += (left * sample[i]) >> 8;
        accumulator[i + 1] += (right * sample[i + 1]) >> 8;
    }
}

}  // namespace

bool FCWaveBlock::addTo(std::int32_t* accumulator, int left, int right) const {
    if (isSilent() || left + right == 0) return false;
    const int count = std::min(size / 2, kSamples) & ~1;
    addScaledSamples(accumulator, samples(), count, left, right);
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
