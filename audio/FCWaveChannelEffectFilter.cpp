#include "audio/FCWaveChannelEffectFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int kHalfSamples = FCWaveChannelEffectFilter::kHop * 2;

// Truncated toward zero and saturated to 16 bits.
std::int16_t filteredSample(double value) {
    const double truncated = std::trunc(value);
    if (truncated >= 32767.0) return 32767;
    if (truncated <= -32768.0) return -32768;
    return static_cast<std::int16_t>(truncated);
}

}  // namespace

FCWaveChannelEffectFilter::Areas::Areas()
    : hann(kWindow),
      span(static_cast<std::size_t>(2 * (kWindow + 2 * kHop))),
      sum(FCWaveBlock::kSamples),
      behind(kHalfSamples) {
    spectrum.setSize(kWindow);
    // Periodic: two windows a half window apart sum to one.
    for (int i = 0; i < kWindow; ++i)
        hann[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kWindow);
}

FCWaveChannelEffectFilter::FCWaveChannelEffectFilter() = default;

FCWaveChannelEffectFilter::~FCWaveChannelEffectFilter() = default;

void FCWaveChannelEffectFilter::prepare() {
    if (areas_ == nullptr) areas_ = std::make_unique<Areas>();
}

void FCWaveChannelEffectFilter::reset() {
    primed_ = false;
    aheadFilled_ = false;
}

bool FCWaveChannelEffectFilter::next(FCWaveBlock& block, const Source& source) {
    prepare();
    Areas& areas = *areas_;
    if (!primed_) {
        if (!source(block)) return false;
        // Before the first block: its own second half, as if it repeated.
        std::memcpy(areas.behind.data(), block.samples() + kHalfSamples, kHalfSamples * 2);
        primed_ = true;
    } else {
        if (!aheadFilled_) return false;
        std::memcpy(block.data, areas.ahead.data, FCWaveBlock::kBytes);
        block.flags = (block.flags & ~FCWaveBlock::kSilent) | (areas.ahead.flags & FCWaveBlock::kSilent);
    }
    aheadFilled_ = source(areas.ahead);
    filterBlock(block);
    return true;
}

void FCWaveChannelEffectFilter::filterBlock(FCWaveBlock& block) {
    Areas& areas = *areas_;
    std::int16_t* span = areas.span.data();
    std::memcpy(span, areas.behind.data(), kHalfSamples * 2);
    std::memcpy(span + kHalfSamples, block.samples(), FCWaveBlock::kBytes);
    // After the last block: its own first half, as if it repeated.
    const std::int16_t* after = aheadFilled_ ? areas.ahead.samples() : block.samples();
    std::memcpy(span + kHalfSamples + FCWaveBlock::kSamples, after, kHalfSamples * 2);
    std::memcpy(areas.behind.data(), block.samples() + kHalfSamples, kHalfSamples * 2);

    std::fill(areas.sum.begin(), areas.sum.end(), 0.0);
    for (int start = 0; start <= 2 * kHop; start += kHop) {
        addWindow(start, 0);
        addWindow(start, 1);
    }
    std::int16_t* out = block.samples();
    for (int i = 0; i < FCWaveBlock::kSamples; ++i) out[i] = filteredSample(areas.sum[static_cast<std::size_t>(i)]);
}

void FCWaveChannelEffectFilter::addWindow(int start, int side) {
    // One side at a time through the single area, which is not cleared by
    // the transform: the clearing below keeps the coefficient just under
    // half the rate, since a window spreads a component at half the rate
    // over it too.
    Areas& areas = *areas_;
    areas.spectrum.load(areas.span.data(), 1, 0);
    double* values = areas.spectrum.left();
    const std::int16_t* from = areas.span.data() + 2 * start + side;
    for (int i = 0; i < kWindow; ++i) values[i] = areas.hann[static_cast<std::size_t>(i)] * from[2 * i];
    areas.spectrum.forward();
    std::fill(values + kWindow / 2, values + kWindow - 2, 0.0);
    areas.spectrum.inverse();
    // The window covers span frames start ... start + kWindow - 1; the block
    // is span frames kHop ... kHop + kFrames - 1.
    const int first = std::max(start, kHop);
    const int last = std::min(start + kWindow, kHop + FCWaveBlock::kFrames);
    for (int frame = first; frame < last; ++frame)
        areas.sum[static_cast<std::size_t>(2 * (frame - kHop) + side)] += values[frame - start];
}
