// One command pass through a registered LocalHolder: 64 distinct integer
// registers set, each read twice, then flushed, with the local-holder lock
// taken for every operation. Paired in the same run with the same writes
// and reads straight on the register file's item access.
#include <benchmark/benchmark.h>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "adv/UxAdvSystem.h"
#include "host/FCReg.h"
#include "host/FCScenario.h"

namespace {

constexpr int kPassRegisters = 64;
constexpr int kRegisterStride = 7;
constexpr int kRegisterCount = 2048;

// The least system object: the pure operations answered plainly.
class PassSystem : public UxAdvSystem {
public:
    explicit PassSystem(FCScenario& scenario) : UxAdvSystem(scenario, 1280, 720) {}
    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}
};

FCScenario& passScenario() {
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    if (scenario.getReg().getCount() < kRegisterCount) scenario.getReg().create(kRegisterCount);
    return scenario;
}

void BM_LocalHolderPass64(benchmark::State& state) {
    PassSystem system(passScenario());
    int value = 0;
    for (auto _ : state) {
        LocalHolder holder(system, true);
        int sum = 0;
        for (int i = 0; i < kPassRegisters; ++i) holder.setReg(i * kRegisterStride, ++value);
        for (int i = 0; i < kPassRegisters; ++i) sum += holder.getReg(i * kRegisterStride);
        for (int i = 0; i < kPassRegisters; ++i) sum += holder.getReg(i * kRegisterStride);
        holder.flushReg();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LocalHolderPass64);

void BM_RegisterFilePass64(benchmark::State& state) {
    FCReg& file = passScenario().getReg();
    int value = 0;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kPassRegisters; ++i) *file.item(i * kRegisterStride) = ++value;
        for (int i = 0; i < kPassRegisters; ++i) sum += *file.item(i * kRegisterStride);
        for (int i = 0; i < kPassRegisters; ++i) sum += *file.item(i * kRegisterStride);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RegisterFilePass64);

const bool paired = bench::pairCases("local holder pass of 64 registers", "BM_LocalHolderPass64",
                                     "BM_RegisterFilePass64");

}  // namespace
