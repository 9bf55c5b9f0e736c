#include "PairedRatios.h"

#include <cstdio>

namespace bench {

namespace {

struct Pair {
    std::string label;
    std::string ours;
    std::string reference;
};

std::vector<Pair>& pairs() {
    static std::vector<Pair> list;
    return list;
}

}  // namespace

bool pairCases(const char* label, const char* ours, const char* reference) {
    pairs().push_back({label, ours, reference});
    return true;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const std::string& name = run.run_name.function_name;
        // Times in one unit whatever the benchmark's display unit.
        const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name != "median") continue;
            cpuTimes_[name] = seconds;
            fromMedian_[name] = true;
        } else if (!fromMedian_[name]) {
            cpuTimes_[name] = seconds;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::printRatios(std::ostream& out) const {
    out << "\nPaired cases, CPU time per iteration:\n";
    for (const Pair& pair : pairs()) {
        const auto ours = cpuTimes_.find(pair.ours);
        const auto reference = cpuTimes_.find(pair.reference);
        if (ours == cpuTimes_.end() || reference == cpuTimes_.end() || reference->second <= 0) continue;
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", ours->second / reference->second);
        out << pair.label << ": ours/reference = " << ratio << "  (" << pair.ours << " / " << pair.reference
            << ")\n";
    }
}

}  // namespace bench
