// The weights of the separable Lanczos-3 resampler: for one axis that maps
// n source samples onto m destination samples, one record per destination
// sample holding a run of taps on consecutive source samples and their
// weights in 14-bit fixed point (16384 = 1.0).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/Types.h"

namespace surface {

constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;

// Taps first, first + 1, ..., first + count − 1 with the weights at
// AxisWeights::weights[offset ..].
struct WeightRecord {
    std::int64_t first = 0;
    int count = 0;
    std::size_t offset = 0;
};

struct AxisWeights {
    std::vector<WeightRecord> records;
    std::vector<std::int32_t> weights;
};

// Where the source samples of an axis lie: sample h (0 .. n − 1) is picture
// position base + h, and reads are kept in [low, high] (the picture's
// positions); a sample beyond them reads the nearest edge.
struct AxisPlacement {
    std::int64_t base = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// 1 for |x| below the double epsilon, 0 from |x| = 3 on, else
// sin(πx) × sin(πx / 3) / (π²x² / 3), in double precision.
double lanczos3(double x);

// The records of n ≠ m samples, both at least 1. Enlarging: six taps from
// floor(c − 2.5) with c = n × (i + 0.5) / m, tap j weighing L(first + 0.5 − c
// + j). Reducing: ceil(6n / m) taps from floor(n × (i − 2.5) / m + 0.5), tap
// h weighing L(m × (h + 0.5) / n − (i + 0.5)). Each weight becomes
// trunc(weight / sum × 16384) with the record's sum; indices are clamped to
// 0 .. n − 1, then placed and kept in the placement's bounds, and runs of
// taps on one index are merged by adding their weights.
AxisWeights lanczosWeights(int n, int m, const AxisPlacement& placement);

// The records of an axis that keeps its size: sample i reads sample i alone
// at full weight, placed and kept in bounds the same way.
AxisWeights identityWeights(int n, const AxisPlacement& placement);

// One 32-bit sum of weighted bytes as a byte: clamp((sum + 8192) >> 14, 0,
// 255), the shift arithmetic.
inline pf::BYTE weightedByte(std::int32_t sum) {
    const std::int32_t v = (sum + (kWeightOne >> 1)) >> kWeightBits;
    return static_cast<pf::BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace surface
