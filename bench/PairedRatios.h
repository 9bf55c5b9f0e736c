// Paired cases: each of our benchmarks next to its reference (pixman, libpng,
// zlib, memcpy of the same bytes), measured in the same run. After the run
// the program prints one line per pair, "label: ours/reference = r", the
// ratio of the two CPU times per iteration (medians when the run has
// repetitions), so that a ratio is never taken between two runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// Registers the pair of benchmark functions (their names as registered);
// returns true so that it can initialise a static.
bool pairCases(const char* label, const char* ours, const char* reference);
// The same, the ratio taken of the wall times: for work that another
// thread does while the benchmark's thread waits.
bool pairRealTimes(const char* label, const char* ours, const char* reference);

// The console report, keeping each benchmark's CPU time per iteration: the
// median aggregate when there is one, else the single run's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // One line per registered pair whose two sides both ran.
    void printRatios(std::ostream& out) const;
    // The runs that ended with an error, other than those that only say
    // this machine lacks a tool or a processor feature; one line each
    // ("name: message").
    const std::vector<std::string>& failures() const { return failures_; }

private:
    std::map<std::string, double> cpuTimes_;
    std::map<std::string, double> realTimes_;
    std::map<std::string, bool> fromMedian_;
    std::vector<std::string> failures_;
};

}  // namespace bench

// Pairs two benchmark functions of this file under a label.
#define BENCH_RATIO(label, ours, reference) \
    [[maybe_unused]] static const bool ratio_##ours##_##reference = bench::pairCases(label, #ours, #reference)

// Pairs two benchmark functions of this file by their wall times.
#define BENCH_WALL_RATIO(label, ours, reference) \
    [[maybe_unused]] static const bool ratio_##ours##_##reference = bench::pairRealTimes(label, #ours, #reference)
