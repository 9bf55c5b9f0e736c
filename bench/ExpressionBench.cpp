// A script expression of four registers and three operators evaluated by
// the system object (postfix conversion, one value text an operand),
// paired in the same run with the reading of a single register's value
// text: the ratio is what an expression costs over a plain value.
#include <benchmark/benchmark.h>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "host/FCReg.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

namespace {

FCScenario& expressionBenchScenario() {
    constexpr int kExpressionBenchRegisters = 8;
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    if (scenario.getReg().getCount() < kExpressionBenchRegisters) scenario.getReg().create(kExpressionBenchRegisters);
    if (scenario.getStrReg().getCount() < kExpressionBenchRegisters)
        scenario.getStrReg().create(kExpressionBenchRegisters);
    return scenario;
}

void BM_CalcExpression(benchmark::State& state) {
    PelorinSystem system(expressionBenchScenario(), 800, 600);
    LocalHolder holder(system, false);
    holder.setReg(1, 7);
    holder.setReg(2, 5);
    holder.setReg(4, 3);
    FCString text("R1*(R2+3)/R4");
    for (auto _ : state) benchmark::DoNotOptimize(system.calcExpression(text, holder));
}
BENCHMARK(BM_CalcExpression);

void BM_LiteStr2Value(benchmark::State& state) {
    PelorinSystem system(expressionBenchScenario(), 800, 600);
    LocalHolder holder(system, false);
    holder.setReg(1, 7);
    FCString text("R1");
    for (auto _ : state) benchmark::DoNotOptimize(system.liteStr2Value(text, holder));
}
BENCHMARK(BM_LiteStr2Value);

const bool expressionBenchPaired =
    bench::pairCases("expression R1*(R2+3)/R4 against the value R1", "BM_CalcExpression", "BM_LiteStr2Value");

}  // namespace
