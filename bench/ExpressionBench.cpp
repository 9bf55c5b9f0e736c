// A script expression of four registers and three operators evaluated by
// the system object (postfix conversion, one value text an operand),
// paired in the same run with the reading of a single register's value
// text: the ratio is what an expression costs over a plain value.
//
// Then SETREG adding 3 to register 500, a thousand records a round through
// the command's handler with the pass's registered holder: in its list
// form through the expression reader (",500,0,R500+3") and in its int-slot
// form (operation 1, source "3"), each paired with CPython running
// "r[500] = r[500] + 3" as many times at a module's top level (r a list),
// in this process through the embedded interpreter.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "host/FCReg.h"
#include "host/FCScenario.h"
#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kExpressionBenchRegisters = 1024;
// The SETREG rounds: records a round, the command, its target.
constexpr int kSetRegRecords = 1000;
constexpr int kSetRegCommand = 6;
constexpr int kSetRegTarget = 500;
constexpr int kSetRegAdd = 1;

FCScenario& expressionBenchScenario() {
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    if (scenario.getReg().getCount() < kExpressionBenchRegisters) scenario.getReg().create(kExpressionBenchRegisters);
    if (scenario.getStrReg().getCount() < 8) scenario.getStrReg().create(8);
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

// The round of records through SETREG's handler, as the executor hands
// them over: a holder registered with the system for the pass.
void setRegRounds(benchmark::State& state, const CMD_DATA& record) {
    PelorinSystem system(expressionBenchScenario(), 800, 600);
    std::array<CMD_DATA, kSetRegRecords> records;
    records.fill(record);
    LocalHolder holder(system, true);
    holder.setReg(kSetRegTarget, 0);
    for (auto _ : state)
        for (CMD_DATA& r : records) system.liteSetReg(r, holder);
    if (holder.getReg(kSetRegTarget) != static_cast<int>(static_cast<unsigned>(state.iterations()) * kSetRegRecords * 3U))
        state.SkipWithError("register 500 did not grow by 3 a record");
    state.SetItemsProcessed(state.iterations() * kSetRegRecords);
}

void BM_SetRegExpression1000(benchmark::State& state) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(kSetRegCommand, 0, 1, 1);
    record.strings[0] = ",500,0,R500+3";
    setRegRounds(state, record);
}
BENCHMARK(BM_SetRegExpression1000);

void BM_SetRegIntSlot1000(benchmark::State& state) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(kSetRegCommand, 3, 2, 0);
    record.ints[1] = kSetRegTarget;
    record.ints[2] = kSetRegAdd;
    record.strings[0] = "3";
    setRegRounds(state, record);
}
BENCHMARK(BM_SetRegIntSlot1000);

// The embedded interpreter, started once, and the module's globals. Under
// AddressSanitizer its objects come from malloc: in the interpreter's own
// arenas the leak checker would not see them kept alive.
PyObject* pythonGlobals() {
    static PyObject* const globals = [] {
#if defined(__SANITIZE_ADDRESS__)
        PyPreConfig preconfig;
        PyPreConfig_InitPythonConfig(&preconfig);
        preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
        if (PyStatus_Exception(Py_PreInitialize(&preconfig))) std::abort();
#endif
        Py_InitializeEx(0);
        PyObject* made = PyDict_New();
        if (made == nullptr || PyDict_SetItemString(made, "__builtins__", PyEval_GetBuiltins()) != 0) std::abort();
        return made;
    }();
    return globals;
}

void BM_CPythonSetReg1000(benchmark::State& state) {
    PyObject* globals = pythonGlobals();
    PyObject* setup = PyRun_String("r = [0] * 1024\n", Py_file_input, globals, globals);
    PyObject* code = Py_CompileString("for _ in range(1000):\n    r[500] = r[500] + 3\n", "<bench>", Py_file_input);
    if (setup == nullptr || code == nullptr) {
        PyErr_Clear();
        state.SkipWithError("CPython did not take the statements");
        return;
    }
    Py_DECREF(setup);
    for (auto _ : state) {
        PyObject* done = PyEval_EvalCode(code, globals, globals);
        if (done == nullptr) {
            PyErr_Clear();
            state.SkipWithError("CPython's loop failed");
            break;
        }
        Py_DECREF(done);
    }
    Py_DECREF(code);
    state.SetItemsProcessed(state.iterations() * kSetRegRecords);
}
BENCHMARK(BM_CPythonSetReg1000);

BENCH_RATIO("SETREG R500+3 in its list form (through the expression reader) vs CPython's r[500] = r[500] + 3",
            BM_SetRegExpression1000, BM_CPythonSetReg1000);
BENCH_RATIO("SETREG adding 3 in its int-slot form vs CPython's r[500] = r[500] + 3", BM_SetRegIntSlot1000,
            BM_CPythonSetReg1000);

}  // namespace
