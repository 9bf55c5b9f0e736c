// One output buffer of the wave device's mixer: 16 or 64 playing channels,
// each at a volume of its own on either side, add a block of 2048 stereo
// frames into the 32-bit accumulator, which is clamped into the 16-bit
// buffer; next to a plain loop that scales as many blocks by the same
// volumes, sums them into 32 bits and clamps. Both read blocks that are not
// in the cache: each side uses 60 blocks a channel (31 MB for 64 channels)
// once each, and the caches are flushed (untimed) before the next 60. Both
// report a real-time factor: seconds of sound mixed per second.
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

// Blocks each channel holds decoded; refilled (not timed) when used up.
constexpr int kQueued = 60;
constexpr double kBlockSeconds = 2048.0 / 44100.0;

std::int16_t sampleOf(int channel, int i) {
    return static_cast<std::int16_t>(((i * 131 + channel * 977) % 16000) - 8000);
}

// A channel's volume indexes (0..256 on the device's curve), none of them
// full, so no channel takes the unscaled path.
int leftVolumeOf(int channel) { return 32 + (channel * 37) % 220; }
int rightVolumeOf(int channel) { return 32 + (channel * 91) % 220; }

// Pushes the blocks out of every cache level by writing and reading more
// memory than the caches hold.
void flushCaches() {
    static std::vector<std::uint8_t> sweep(std::size_t{96} << 20);
    static std::uint8_t pass = 0;
    std::fill(sweep.begin(), sweep.end(), ++pass);
    unsigned sum = 0;
    for (std::size_t i = 0; i < sweep.size(); i += 64) sum += sweep[i];
    benchmark::DoNotOptimize(sum);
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

void mixWaveChannels(benchmark::State& state, int channelCount) {
    int next = 0;
    const auto previous = FCWaveDecoder::setFactory([&next](int) { return new PatternDecoder(next++); });
    std::vector<std::unique_ptr<FCWaveChannel>> channels;
    for (int i = 0; i < channelCount; ++i) {
        auto channel = std::make_unique<FCWaveChannel>();
        // Buffer length 29 keeps 63 blocks decoded.
        channel->open(i, "pattern", 0, 0, FCWaveDecoder::kPcm, 29, -1, nullptr, 0, 0, 0, 0, 0, 0);
        channel->prepare();
        channel->setVolume(leftVolumeOf(i), rightVolumeOf(i));
        channels.push_back(std::move(channel));
    }
    FCWaveDecoder::setFactory(previous);
    std::vector<std::int32_t> accumulator(FCWaveBlock::kSamples);
    std::vector<std::int16_t> buffer(FCWaveBlock::kSamples);
    int used = kQueued;
    for (auto _ : state) {
        if (used == kQueued) {
            state.PauseTiming();
            for (auto& channel : channels) channel->decodeAhead(FCWaveChannel::kAllBlocks);
            flushCaches();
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

void sumPlainBlocks(benchmark::State& state, int channelCount) {
    // kQueued blocks a channel, the channel's blocks one after another.
    const std::size_t samples = FCWaveBlock::kSamples;
    std::vector<std::int16_t> blocks(static_cast<std::size_t>(channelCount) * kQueued * samples);
    for (int c = 0; c < channelCount; ++c) {
        for (int b = 0; b < kQueued; ++b) {
            std::int16_t* block = blocks.data() + (static_cast<std::size_t>(c) * kQueued + b) * samples;
            for (std::size_t i = 0; i < samples; ++i) block[i] = sampleOf(c, static_cast<int>(i));
        }
    }
    std::vector<int> left(channelCount);
    std::vector<int> right(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        left[static_cast<std::size_t>(c)] = FCWaveChannel::curveVolume(leftVolumeOf(c));
        right[static_cast<std::size_t>(c)] = FCWaveChannel::curveVolume(rightVolumeOf(c));
    }
    std::vector<std::int32_t> accumulator(samples);
    std::vector<std::int16_t> buffer(samples);
    int used = kQueued;
    for (auto _ : state) {
        if (used == kQueued) {
            state.PauseTiming();
            flushCaches();
            used = 0;
            state.ResumeTiming();
        }
        std::fill(accumulator.begin(), accumulator.end(), 0);
        for (int c = 0; c < channelCount; ++c) {
            const std::int16_t* block = blocks.data() + (static_cast<std::size_t>(c) * kQueued + used) * samples;
            const int l = left[static_cast<std::size_t>(c)];
            const int r = right[static_cast<std::size_t>(c)];
            for (std::size_t i = 0; i < samples; i += 2) {
                accumulator[i] += (l * block[i]) >> 8;
                accumulator[i + 1] += (r * block[i + 1]) >> 8;
            }
        }
        for (std::size_t i = 0; i < samples; ++i)
            buffer[i] = static_cast<std::int16_t>(std::clamp(accumulator[i], -32768, 32767));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        ++used;
    }
    countRealTime(state);
}

void BM_WaveMix16Channels(benchmark::State& state) { mixWaveChannels(state, 16); }
void BM_PlainSum16Blocks(benchmark::State& state) { sumPlainBlocks(state, 16); }
void BM_WaveMix64Channels(benchmark::State& state) { mixWaveChannels(state, 64); }
void BM_PlainSum64Blocks(benchmark::State& state) { sumPlainBlocks(state, 64); }
BENCHMARK(BM_WaveMix16Channels);
BENCHMARK(BM_PlainSum16Blocks);
BENCHMARK(BM_WaveMix64Channels);
BENCHMARK(BM_PlainSum64Blocks);

BENCH_RATIO("mixing 16 channels at varied volumes from blocks not in the cache into one buffer", BM_WaveMix16Channels, BM_PlainSum16Blocks);
BENCH_RATIO("mixing 64 channels at varied volumes from blocks not in the cache into one buffer", BM_WaveMix64Channels, BM_PlainSum64Blocks);

}  // namespace
