// printEx of a 400-byte page with 20 ruby blocks (《漢字:かんじ》 after five
// letters, twenty times), wait 0, IPA Gothic at 24 pixels with a ruby of
// 12, into an 8-bit 800 x 200 layer of "view.main" with the effect
// scheduler running: parsing, the ruby's measures and prints, each line a
// print effect. Paired in the same run with the same page without markup
// (its bases only) and with memcpy of the layer's picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchAdvSystem.h"
#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "foundation/FCCodePageGuard.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kMessageBenchLayer = 200;
constexpr int kMessageBenchWidth = 800;
constexpr int kMessageBenchHeight = 200;
constexpr int kMessageBenchSystemRegisters = 100;
constexpr int kMessageBenchBlocks = 20;
// 《漢字:かんじ》 and its base.
constexpr char kMessageBenchRuby[] = "\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74";
constexpr char kMessageBenchBase[] = "\x8a\xbf\x8e\x9a";

std::string messageBenchPage(bool markup) {
    std::string page;
    for (int i = 0; i < kMessageBenchBlocks; ++i) page += std::string("abcde") + (markup ? kMessageBenchRuby : kMessageBenchBase);
    return page;
}

// The system, its print manager on an 8-bit layer of the bench view, timed
// printing and markup on, and the page printed once per iteration.
void runMessagePrint(benchmark::State& state, bool markup) {
    FCCodePageGuard codePage;
    codePage.set(932);
    bench::BenchScenarioView& view = bench::benchScenarioView();
    if (view.scenario->getSysReg().getCount() < kMessageBenchSystemRegisters)
        view.scenario->getSysReg().create(kMessageBenchSystemRegisters);
    setCurrentScenario(view.scenario.get());
    bench::BenchAdvSystem system(*view.scenario);
    system.asyncSubsystem().create("view.main", &system);
    system.asyncSubsystem().start(1);
    view.view->createLayer(kMessageBenchLayer, kMessageBenchWidth, kMessageBenchHeight, 0, 0, kMessageBenchWidth,
                           kMessageBenchHeight, 0, 500, kMessageBenchWidth, kMessageBenchHeight, 0, 0, 0, 16, -1, 0);
    {
        FontProperty font;
        font.face = "IPAGothic";
        font.size = 24;
        font.linePitch = 30;
        PelorinPrintManager manager;
        manager.setRubi(12, 2, 0xFFFFFFFF, 0xFFFFFFFF);
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = &system;
        params.historyCount = 16;
        params.messageFont = &font;
        manager.create(params);
        FCPrintArea& area = *manager.getPrintAreaPtr();
        area.setLayer(view.viewport->getLayer(kMessageBenchLayer), false);
        manager.getRubiAreaPtr()->setLayer(view.viewport->getLayer(kMessageBenchLayer), false);
        const FCRect rect(10, 20, kMessageBenchWidth - 10, kMessageBenchHeight - 10);
        area.setArea(rect);
        manager.getRubiAreaPtr()->setArea(rect);
        manager.setDir(true, 1, 1);
        manager.setExpandPrint(true);
        manager.setInitRubiSpace(14, true);
        const std::string page = messageBenchPage(markup);
        for (auto _ : state) {
            area.clear(0);
            manager.printEx(-1, 4, nullptr, page.c_str(), 0, 0, nullptr);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    }
    system.asyncSubsystem().stop();
    view.view->releaseLayer(kMessageBenchLayer, false);
    setCurrentScenario(nullptr);
}

void BM_MessagePrintRubyPage(benchmark::State& state) { runMessagePrint(state, true); }
BENCHMARK(BM_MessagePrintRubyPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MessagePrintPlainPage(benchmark::State& state) { runMessagePrint(state, false); }
BENCHMARK(BM_MessagePrintPlainPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MessageLayerMemcpy(benchmark::State& state) {
    std::vector<unsigned char> from(static_cast<std::size_t>(kMessageBenchWidth) * kMessageBenchHeight, 7);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_MessageLayerMemcpy)->UseRealTime();

BENCH_WALL_RATIO("printEx of a 400-byte page with 20 ruby blocks vs the page without markup",
                 BM_MessagePrintRubyPage, BM_MessagePrintPlainPage);
BENCH_WALL_RATIO("printEx of a 400-byte page with 20 ruby blocks vs memcpy of the 800x200 layer",
                 BM_MessagePrintRubyPage, BM_MessageLayerMemcpy);

}  // namespace
