#include "audio/FCWaveBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// The mix as the device defines it, one sample at a time.
std::vector<std::int32_t> modelMix(const std::vector<std::int32_t>& start, const std::int16_t* sample, int count,
                                   int left, int right) {
    std::vector<std::int32_t> out = start;
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] += ((i % 2 == 0 ? left : right) * sample[i]) >> 8;
    return out;
}

// Samples with the extremes, zero and signs at every lane of a vector.
void fillBlockSamples(FCWaveBlock& block, unsigned seed) {
    std::mt19937 random(seed);
    std::int16_t* sample = block.samples();
    const std::int16_t edges[] = {-32768, 32767, -1, 0, 1, -32767, 255, -256};
    for (int i = 0; i < FCWaveBlock::kSamples; ++i) {
        sample[i] = i < 64 ? edges[(i + i / 8) % 8] : static_cast<std::int16_t>(random());
    }
    block.flags &= ~FCWaveBlock::kSilent;
}

TEST(FCWaveBlock, AddToScalesEachSideAsTheModelDoesForWholeAndPartBlocks) {
    // Sizes in bytes: a whole block, and parts that leave a tail after the
    // groups of eight samples, or a half frame (dropped).
    const int sizes[] = {FCWaveBlock::kBytes, 4 * 13, 4 * 3, 4 * 1000 + 2};
    const std::pair<int, int> volumes[] = {{256, 256}, {256, 0}, {0, 256}, {1, 255}, {128, 37}, {255, 1}, {39, 228}};
    std::vector<std::int32_t> start(FCWaveBlock::kSamples);
    std::mt19937 random(7);
    for (std::int32_t& value : start) value = static_cast<std::int32_t>(random() % 200001) - 100000;
    for (int size : sizes) {
        FCWaveBlock block(size, 0);
        fillBlockSamples(block, static_cast<unsigned>(size));
        const int count = std::min(size / 2, FCWaveBlock::kSamples) & ~1;
        for (const auto& [left, right] : volumes) {
            std::vector<std::int32_t> accumulator = start;
            ASSERT_TRUE(block.addTo(accumulator.data(), left, right));
            EXPECT_EQ(accumulator, modelMix(start, block.samples(), count, left, right))
                << "size " << size << ", volumes " << left << "/" << right;
        }
    }
}

TEST(FCWaveBlock, ASilentBlockOrNoVolumeAddsNothing) {
    FCWaveBlock block;
    fillBlockSamples(block, 3);
    std::vector<std::int32_t> accumulator(FCWaveBlock::kSamples, 5);
    EXPECT_FALSE(block.addTo(accumulator.data(), 0, 0));
    block.flags |= FCWaveBlock::kSilent;
    EXPECT_FALSE(block.addTo(accumulator.data(), 256, 256));
    EXPECT_EQ(accumulator, std::vector<std::int32_t>(FCWaveBlock::kSamples, 5));
}

}  // namespace
