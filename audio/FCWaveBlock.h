// FCWaveBlock: one block of 16-bit stereo samples (2048 frames, 8192 bytes,
// for every block a channel queues), with its flags and the id of its
// channel. WaveBlockQueue links blocks in order without allocating, so
// that moving blocks between a channel's queues never touches the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/Types.h"

class FCWaveBlock {
public:
    static constexpr int kFrames = 2048;
    // A frame: a 16-bit sample for the left, then one for the right.
    static constexpr int kFrameBytes = 4;
    static constexpr int kBytes = kFrames * kFrameBytes;
    static constexpr int kSamples = kFrames * 2;

    // Not mixed.
    static constexpr pf::DWORD kSilent = 0x01;
    // checkSilence always marks it silent.
    static constexpr pf::DWORD kNoAnalysis = 0x80;

    // A silent block of size bytes with undefined content. Its storage is
    // never smaller than kBytes, so a decoder that always writes a whole
    // block may write into any block. Raises NotEnoughMemoryException.
    explicit FCWaveBlock(int size = kBytes, int id = -1);
    ~FCWaveBlock();

    FCWaveBlock(const FCWaveBlock&) = delete;
    FCWaveBlock& operator=(const FCWaveBlock&) = delete;

    // Zero-fills the block and marks it silent.
    void clearBlock();
    // Flags, id, size and data of the other; storage is made again only
    // when the sizes differ.
    void copyFrom(const FCWaveBlock& other);
    // Silent when every sample lies within -threshold ... threshold; a
    // block with kNoAnalysis is always silent.
    void checkSilence(int threshold);
    // Adds the block into an accumulator of kSamples values, left and right
    // scaled by their volumes, 0 ... 256, as (volume × sample) >> 8 (256 =
    // unity, added as they are). False, and nothing added, for a silent
    // block or both volumes 0.
    bool addTo(std::int32_t* accumulator, int left, int right) const;

    std::int16_t* samples() { return reinterpret_cast<std::int16_t*>(data); }
    const std::int16_t* samples() const { return reinterpret_cast<const std::int16_t*>(data); }
    bool isSilent() const { return (flags & kSilent) != 0; }

    std::uint8_t* data = nullptr;
    pf::DWORD flags = kSilent;
    int id = -1;
    int size = 0;

private:
    friend class WaveBlockQueue;
    FCWaveBlock* next_ = nullptr;
};

// Owns the blocks linked into it.
class WaveBlockQueue {
public:
    WaveBlockQueue() = default;
    ~WaveBlockQueue();

    WaveBlockQueue(const WaveBlockQueue&) = delete;
    WaveBlockQueue& operator=(const WaveBlockQueue&) = delete;

    bool isEmpty() const { return head_ == nullptr; }
    std::size_t getCount() const { return count_; }
    FCWaveBlock* front() const { return head_; }

    void pushBack(FCWaveBlock* block);
    // Null when empty; the caller owns the block.
    FCWaveBlock* popFront();
    // Moves every block to the back of the other queue.
    void moveAllTo(WaveBlockQueue& other);
    // Deletes every block.
    void clear();

private:
    FCWaveBlock* head_ = nullptr;
    FCWaveBlock* tail_ = nullptr;
    std::size_t count_ = 0;
};
