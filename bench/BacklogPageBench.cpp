// A full backlog list page of 20 lines (IPA Gothic 16 at a pitch of 20, a
// 600 x 460 8-bit page, 30 one-line entries of alternating speakers)
// through the print manager's view-parameter list renderer; paired in the
// same run with the 20 messages printed at once, one per line, through one
// print area into an 8-bit surface of the same size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchAdvSystem.h"
#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "foundation/FCCodePageGuard.h"
#include "host/FCScenario.h"
#include "host/scobjPrintArea.h"
#include "message/MessageContainer.h"
#include "message/PelorinLogViewParam.h"
#include "message/PelorinPrintManager.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kBacklogBenchW = 600;
constexpr int kBacklogBenchH = 460;
constexpr int kBacklogBenchLines = 23;
constexpr int kBacklogBenchEntries = 30;
constexpr int kBacklogBenchPageLines = 20;
constexpr int kBacklogBenchSystemRegisters = 100;
constexpr char kBacklogBenchMessage[] = "The quick brown fox jumps over the lazy dog.";

FontProperty backlogBenchFont() {
    FontProperty font;
    font.init("IPAGothic", 400, 16, 20, 2, 128, 0, 0xFFFFFF, 0);
    return font;
}

void BM_BacklogListPage(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    bench::ScenarioScope scope;
    bench::BenchScenarioView& view = scope.view;
    if (view.scenario->getSysReg().getCount() < kBacklogBenchSystemRegisters)
        view.scenario->getSysReg().create(kBacklogBenchSystemRegisters);
    {
        bench::BenchAdvSystem system(*view.scenario);
        PelorinPrintManager manager;
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = &system;
        params.historyCount = kBacklogBenchEntries;
        manager.create(params);
        for (int i = 0; i < kBacklogBenchEntries; ++i) {
            manager.setHistory(-1, 10 + i % 2, i % 2 == 0 ? "Aya" : "Ben", kBacklogBenchMessage,
                               MessageContainer::kNoSnapshot);
        }
        PelorinLogViewParam look;
        look.setFont(backlogBenchFont(), backlogBenchFont());
        FCVSurface page(kBacklogBenchW, kBacklogBenchH, 0);
        std::vector<int> voices(kBacklogBenchLines);
        int top = 0;
        for (auto _ : state) {
            top = 0;
            manager.printHistory(page, top, voices.data(), kBacklogBenchLines, false, look);
        }
        // A full page shows 20 whole entries; the one that did not fit is
        // counted 20, and the next page starts one before it, at 19.
        if (top != kBacklogBenchPageLines - 1) state.SkipWithError("the page did not hold 20 entries");
        manager.historyData().release();
    }
}
BENCHMARK(BM_BacklogListPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BacklogTextAtOnce(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    bench::ScenarioScope scope;
    {
        std::string text;
        for (int i = 0; i < kBacklogBenchPageLines; ++i) text += std::string(kBacklogBenchMessage) + "\n";
        FCVSurface work(kBacklogBenchW, kBacklogBenchH, 0);
        scobjPrintArea handle("pa.bench.backlog", 0);
        FCPrintArea& area = *handle.getArea();
        area.setSurface(&work);
        area.setArea(FCRect(0, 0, kBacklogBenchW, kBacklogBenchH));
        area.setFont(16, 400, 0, 2, 128, "IPAGothic");
        area.setLinePitch(20);
        for (auto _ : state) {
            area.clear(0);
            area.printText(text.c_str());
        }
        handle.release();
    }
}
BENCHMARK(BM_BacklogTextAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("a 20-line backlog page through the list renderer vs its text printed at once in one area",
                 BM_BacklogListPage, BM_BacklogTextAtOnce);

}  // namespace
