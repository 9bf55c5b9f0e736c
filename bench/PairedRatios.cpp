/*
 * Compares benchmarks two by two and prints how many times longer one takes than its reference.
 * The pairing functions only note names in a shared list; the reporter stores the times of each
 * finished run under its function name, and printRatios joins the two. It must therefore come
 * after the runs, and a pair without both times is left out.
 */
#include "PairedRatios.h"

#include <cstdio>
#include <string>

namespace bench {

namespace {

struct Pair {
    std::string label;
    std::string ours;
    std::string reference;
    bool realTime;
};

// Built on first use, so pairs can be added during static initialisation, whatever the order of
// the source files.
std::vector<Pair>& pairs() {
    static std::vector<Pair> list;
    return list;
}

// What a benchmark says when this machine cannot run it at all.
bool unavailableHere(const std::string& message) {
    static const char* const kUnavailable[] = {"form not available", "sox or oggenc missing", "no encoder"};
    for (const char* text : kUnavailable)
        if (message == text) return true;
    return false;
}

}  // namespace

bool pairCases(const char* label, const char* ours, const char* reference) {
    pairs().push_back({label, ours, reference, false});
    return true;
}

bool pairRealTimes(const char* label, const char* ours, const char* reference) {
    pairs().push_back({label, ours, reference, true});
    return true;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // A failed run stores no time; it also counts as a failure unless its message matches one
        // of the known texts exactly.
        if (run.error_occurred) {
            if (!unavailableHere(run.error_message))
                failures_.push_back(run.benchmark_name() + ": " + run.error_message);
            continue;
        }
        const std::string& name = run.run_name.function_name;
        // Times in one unit whatever the benchmark's display unit.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        // Dividing by the unit's multiplier gives seconds: 250 us / 1000000 = 0.00025.
        const double seconds = run.GetAdjustedCPUTime() / unit;
        const double wall = run.GetAdjustedRealTime() / unit;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name != "median") continue;
            cpuTimes_[name] = seconds;
            realTimes_[name] = wall;
            // From here on single runs no longer replace the median; without a median the last
            // run's time stays.
            fromMedian_[name] = true;
        } else if (!fromMedian_[name]) {
            cpuTimes_[name] = seconds;
            realTimes_[name] = wall;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::printRatios(std::ostream& out) const {
    out << "\nPaired cases, CPU time per iteration (wall time where said):\n";
    for (const Pair& pair : pairs()) {
        const std::map<std::string, double>& times = pair.realTime ? realTimes_ : cpuTimes_;
        const auto ours = times.find(pair.ours);
        const auto reference = times.find(pair.reference);
        if (ours == times.end() || reference == times.end() || reference->second <= 0) continue;
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", ours->second / reference->second);
        out << pair.label << (pair.realTime ? " (wall time)" : "") << ": ours/reference = " << ratio << "  (" << pair.ours << " / " << pair.reference
            << ")\n";
    }
}

}  // namespace bench
