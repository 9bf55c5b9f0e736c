// The benchmark program: Google Benchmark's run, repetitions interleaved at
// random so that a busy machine slows both sides of a pair alike, then the
// paired ratios (bench/PairedRatios.h). Flags given on the command line
// override the defaults. The program fails when a benchmark ended with an
// error that is not only this machine's lack of a tool or feature.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "PairedRatios.h"

int main(int argc, char** argv) {
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=9";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], interleave, repetitions, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(std::cout);
    benchmark::Shutdown();
    if (reporter.failures().empty()) return 0;
    std::cerr << "\nBenchmarks that ended with an error:\n";
    for (const std::string& failure : reporter.failures()) std::cerr << "  " << failure << "\n";
    return 1;
}
