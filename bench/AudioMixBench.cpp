// One output buffer of the wave device's mixer: 64 playing channels each
// add a block of 2048 stereo frames into the 32-bit accumulator, which is
// clamped into the 16-bit buffer; next to a plain loop that sums 64 blocks
// into 32 bits and clamps. Both report a real-time factor: seconds of
// sound mixed per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "PairedRatios.h"
#include "audio/FCWaveBlock.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDecoder.h"

namespace {

constexpr int kChannels = 64;
// Blocks each channel holds decoded; refilled (not timed) when used up.
constexpr int kQueued = 60;
constexpr double kBlockSeconds = 2048.0 / 44100.0;

std::int16_t sampleOf(int channel, int i) {
    return static_cast<std::int16_t>(((i * 131 + channel * 977) % 16000) - 8000);
}

// Endless blocks of a fixed pattern per channel, quick to make.
class PatternDecoder : public FCWaveDecoder {
public:
    explicit PatternDecoder(int channel) : channel_(channel) {}
    using FCWaveDecoder::open;
    void open(const char*, int) override {}
    void rewind() override {}
    bool decodeBlock(FCWaveBlock& block) override {
        std::int16_t* out = block.samples();
        for (int i = 0; i < FCWaveBlock::kSamples; ++i) out[i] = sampleOf(channel_, i);
        block.flags &= ~FCWaveBlock::kSilent;
        return true;
    }
    int getKind() const override { return kPcm; }

private:
    int channel_;
};

void countRealTime(benchmark::State& state) {
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSeconds, benchmark::Counter::kIsRate);
}

void BM_WaveMix64Channels(benchmark::State& state) {
    int next = 0;
    const auto previous = FCWaveDecoder::setFactory([&next](int) { return new PatternDecoder(next++); });
    std::vector<std::unique_ptr<FCWaveChannel>> channels;
    for (int i = 0; i < kChannels; ++i) {
        auto channel = std::make_unique<FCWaveChannel>();
        // Buffer length 29 keeps 63 blocks decoded.
        channel->open(i, "pattern", 0, 0, FCWaveDecoder::kPcm, 29, -1, nullptr, 0, 0, 0, 0, 0, 0);
        channel->prepare();
        if (i % 2) channel->setVolume(200, 160);
        channels.push_back(std::move(channel));
    }
    FCWaveDecoder::setFactory(previous);
    std::vector<std::int32_t> accumulator(FCWaveBlock::kSamples);
    std::vector<std::int16_t> buffer(FCWaveBlock::kSamples);
    int used = 0;
    for (auto _ : state) {
        if (used == kQueued) {
            state.PauseTiming();
            for (auto& channel : channels) channel->decodeAhead(FCWaveChannel::kAllBlocks);
            used = 0;
            state.ResumeTiming();
        }
        std::fill(accumulator.begin(), accumulator.end(), 0);
        for (auto& channel : channels) channel->mixInto(accumulator.data());
        for (int i = 0; i < FCWaveBlock::kSamples; ++i)
            buffer[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(std::clamp(accumulator[static_cast<std::size_t>(i)], -32768, 32767));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        ++used;
    }
    countRealTime(state);
}
BENCHMARK(BM_WaveMix64Channels);

void BM_PlainSum64Blocks(benchmark::State& state) {
    std::vector<std::vector<std::int16_t>> blocks(kChannels, std::vector<std::int16_t>(FCWaveBlock::kSamples));
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < FCWaveBlock::kSamples; ++i) blocks[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = sampleOf(c, i);
    std::vector<std::int32_t> accumulator(FCWaveBlock::kSamples);
    std::vector<std::int16_t> buffer(FCWaveBlock::kSamples);
    for (auto _ : state) {
        std::fill(accumulator.begin(), accumulator.end(), 0);
        for (const auto& block : blocks)
            for (int i = 0; i < FCWaveBlock::kSamples; ++i)
                accumulator[static_cast<std::size_t>(i)] += block[static_cast<std::size_t>(i)];
        for (int i = 0; i < FCWaveBlock::kSamples; ++i)
            buffer[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(std::clamp(accumulator[static_cast<std::size_t>(i)], -32768, 32767));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    countRealTime(state);
}
BENCHMARK(BM_PlainSum64Blocks);

BENCH_RATIO("mixing 64 channels into one buffer", BM_WaveMix64Channels, BM_PlainSum64Blocks);

}  // namespace
