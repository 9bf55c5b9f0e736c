/*
 * Works out, for one axis, which source positions each destination sample reads and with what
 * weights. The kernel is evaluated at every tap, normalised by the record's sum and turned into
 * fixed point, then passed to RecordBuilder, which clamps and merges. All records share one
 * weights vector, so they are built one after another, each between begin and end.
 */
#include "surface/LanczosWeights.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace surface {

namespace {

// Collects the taps of one record, merging a tap into the one before when
// both read the same index.
class RecordBuilder {
public:
    RecordBuilder(AxisWeights& out, const AxisPlacement& placement, std::int64_t n)
        : out_(out), placement_(placement), n_(n) {}

    void begin() {
        record_ = WeightRecord{};
        // Taken before any tap is pushed, so it marks where this record's weights will start.
        record_.offset = out_.weights.size();
    }
    void add(std::int64_t h, std::int32_t weight) {
        const std::int64_t clamped = std::clamp<std::int64_t>(h, 0, n_ - 1);
        const std::int64_t index =
            std::clamp<std::int64_t>(placement_.base + clamped, placement_.low, placement_.high);
        // Taps arrive in rising order, so equal indices are neighbours and comparing with the last
        // one is enough. For n = 4, m = 8 and sample 0 the taps run from −3 to 2; placed at 0..3,
        // the first four merge into index 0 and count ends at 3.
        if (record_.count > 0 && index == record_.first + record_.count - 1) {
            out_.weights.back() += weight;
            return;
        }
        if (record_.count == 0) record_.first = index;
        out_.weights.push_back(weight);
        ++record_.count;
    }
    void end() { out_.records.push_back(record_); }

private:
    AxisWeights& out_;
    const AxisPlacement& placement_;
    std::int64_t n_;
    WeightRecord record_;
};

}  // namespace

double lanczos3(double x) {
    const double a = std::fabs(x);
    // The formula below would divide zero by zero here.
    if (a < DBL_EPSILON) return 1.0;
    if (a >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) * std::sin(px / 3.0) / (px * px / 3.0);
}

AxisWeights lanczosWeights(int n, int m, const AxisPlacement& placement) {
    AxisWeights out;
    out.records.reserve(static_cast<std::size_t>(m));
    RecordBuilder builder(out, placement, n);
    const bool enlarging = n < m;
    // Reducing stretches the kernel over 6n / m source samples.
    const std::int64_t taps = enlarging ? 6 : (std::int64_t{m} + 6 * std::int64_t{n} - 1) / m;
    // Reused for every destination sample, each tap being overwritten. For n = 5, m = 4 the
    // rounded-up count is (4 + 30 − 1) / 4 = 8.
    std::vector<double> raw(static_cast<std::size_t>(taps));
    for (int i = 0; i < m; ++i) {
        std::int64_t first;
        if (enlarging) {
            const double c = static_cast<double>(n) * (i + 0.5) / m;
            first = static_cast<std::int64_t>(std::floor(c - 2.5));
            for (std::int64_t j = 0; j < taps; ++j) raw[j] = lanczos3(static_cast<double>(first) + 0.5 - c + j);
        } else {
            // For n = 8, m = 4 and sample 0 this is floor(−4.5) = −5; the 12 taps end at 6, with
            // kernel arguments from −2.75 to 2.75.
            first = static_cast<std::int64_t>(std::floor(static_cast<double>(n) * (i - 2.5) / m + 0.5));
            for (std::int64_t j = 0; j < taps; ++j) {
                const double h = static_cast<double>(first + j);
                raw[j] = lanczos3(static_cast<double>(m) * (h + 0.5) / n - (i + 0.5));
            }
        }
        double sum = 0;
        for (double w : raw) sum += w;
        builder.begin();
        for (std::int64_t j = 0; j < taps; ++j) {
            // Negative weights are also cut towards zero, so a record's total can differ slightly
            // from kWeightOne.
            builder.add(first + j, static_cast<std::int32_t>(std::trunc(raw[j] / sum * kWeightOne)));
        }
        builder.end();
    }
    return out;
}

AxisWeights identityWeights(int n, const AxisPlacement& placement) {
    AxisWeights out;
    out.records.reserve(static_cast<std::size_t>(n));
    RecordBuilder builder(out, placement, n);
    for (int i = 0; i < n; ++i) {
        builder.begin();
        builder.add(i, kWeightOne);
        builder.end();
    }
    return out;
}

}  // namespace surface
