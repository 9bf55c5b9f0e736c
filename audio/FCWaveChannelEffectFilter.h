// FCWaveChannelEffectFilter: the low-pass filter of a channel. It clears
// the spectrum from a quarter of the sampling rate up to just below half of
// it, over the stream as a whole: windows of 2048 frames a half block apart,
// each weighted by a Hann window, transformed, cleared, transformed back and
// added up (the windows sum to one, so what passes keeps its level). A block
// is finished with the first half of the block after it, so the filter
// reads one block ahead of what it hands out. At the ends of the stream the
// block is taken as repeating.
//
// Its areas (the transform's and the span's, some 300 KB) are made when the
// filter is first prepared or first used, since most channels never filter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/FCWaveBlock.h"
#include "audio/UxFFT.h"

class FCWaveChannelEffectFilter {
public:
    // Fills a block with the next raw block of the stream; false at its end.
    using Source = std::function<bool(FCWaveBlock& block)>;

    static constexpr int kWindow = FCWaveBlock::kFrames;
    static constexpr int kHop = kWindow / 2;

    FCWaveChannelEffectFilter();
    ~FCWaveChannelEffectFilter();

    FCWaveChannelEffectFilter(const FCWaveChannelEffectFilter&) = delete;
    FCWaveChannelEffectFilter& operator=(const FCWaveChannelEffectFilter&) = delete;

    // Makes the areas now unless they are there, so that the first block
    // does not have to. Raises what the allocation raises.
    void prepare();
    // The areas are made.
    bool isPrepared() const { return areas_ != nullptr; }

    // The next block starts a stream again (after an open or a rewind).
    void reset();
    // The next block of the source's stream, filtered; false once the
    // source has ended.
    bool next(FCWaveBlock& block, const Source& source);

private:
    // Filters the block in place, between the frames before it and the
    // block ahead.
    void filterBlock(FCWaveBlock& block);
    // Adds the filtered window of one side (0 left, 1 right) that starts at
    // `start` frames into the span, where it overlaps the block.
    void addWindow(int start, int side);

    struct Areas {
        Areas();
        UxFFT spectrum;
        std::vector<double> hann;
        // Interleaved frames: the half block before the block, the block and
        // the half block after it.
        std::vector<std::int16_t> span;
        // The output of the block, interleaved.
        std::vector<double> sum;
        // The last half block handed out, as it was before filtering.
        std::vector<std::int16_t> behind;
        FCWaveBlock ahead;
    };

    std::unique_ptr<Areas> areas_;
    bool primed_ = false;
    bool aheadFilled_ = false;
};
