// One tick of a timed move (TmAsyncMove) of the 224 layers of "view.main"
// (80 x 51 tiles over 1280 x 720), each along a one-segment sequence of its
// own, linear, 32 pixels right and 16 down over 16 ticks of 20 ms and back
// again: every tick asks each layer's sequence where it stands, moves the
// layer there and marks the rectangles dirty. Paired in the same run with
// a plain loop moving the same layers by the same steps.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "effects/AsyncSeq.h"
#include "effects/TmAsyncMove.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

using MoveScene = bench::BenchScenarioView;
constexpr int kMoveTicks = 16;
constexpr pf::DWORD kMoveTickMs = 20;
constexpr int kMoveDx = 32;
constexpr int kMoveDy = 16;

// Every layer from its tile (out) or from the far end back to it.
std::unique_ptr<TmAsyncMove> moveAllLayers(scobjLayerViewport* view, bool out) {
    std::unique_ptr<TmAsyncMove> move;
    for (int n = 0; n < MoveScene::kLayerCount; ++n) {
        const int x0 = MoveScene::tileX(n);
        const int y0 = MoveScene::tileY(n);
        AsyncSeq seq;
        seq.openSequence();
        if (out) seq.append(kMoveTicks * kMoveTickMs, x0, y0, x0 + kMoveDx, y0 + kMoveDy, 0, nullptr, -1);
        else seq.append(kMoveTicks * kMoveTickMs, x0 + kMoveDx, y0 + kMoveDy, x0, y0, 0, nullptr, -1);
        seq.closeSequence();
        if (move == nullptr) move = std::make_unique<TmAsyncMove>(view, n, seq);
        else move->prepare(view, n, seq);
    }
    move->enableExec();
    return move;
}

// Every layer back on its tile, as the other benchmarks of the view
// expect it.
void putLayersOnTiles(MoveScene& scene) {
    FCLock hold(scene.viewport->getViewportLock());
    for (int n = 0; n < MoveScene::kLayerCount; ++n) {
        FCRect dirty;
        scene.view->moveLayer(n, MoveScene::tileX(n), MoveScene::tileY(n), &dirty);
    }
    scene.viewport->clearDirtyRects();
}

void BM_TmAsyncMoveTick224(benchmark::State& state) {
    MoveScene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    bool out = true;
    std::unique_ptr<TmAsyncMove> move;
    int tick = kMoveTicks;
    for (auto _ : state) {
        if (tick == kMoveTicks) {
            // A new move, its time base taken at 0 by a first tick that
            // moves nothing.
            state.PauseTiming();
            move = moveAllLayers(scene.view.get(), out);
            out = !out;
            tick = 0;
            {
                FCLock hold(scene.viewport->getViewportLock());
                move->exec(scene.view.get(), 0);
                scene.viewport->clearDirtyRects();
            }
            state.ResumeTiming();
        }
        ++tick;
        FCLock hold(scene.viewport->getViewportLock());
        move->exec(scene.view.get(), static_cast<pf::DWORD>(tick) * kMoveTickMs);
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
    putLayersOnTiles(scene);
}
BENCHMARK(BM_TmAsyncMoveTick224);

void BM_PlainMoveLoop224(benchmark::State& state) {
    MoveScene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    bool out = true;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        const int done = out ? tick : kMoveTicks - tick;
        const int dx = kMoveDx * done / kMoveTicks;
        const int dy = kMoveDy * done / kMoveTicks;
        FCLock hold(scene.viewport->getViewportLock());
        for (int n = 0; n < MoveScene::kLayerCount; ++n) {
            FCRect dirty;
            scene.view->moveLayer(n, MoveScene::tileX(n) + dx, MoveScene::tileY(n) + dy, &dirty);
            scene.viewport->invalidateRect(dirty);
        }
        scene.viewport->clearDirtyRects();
        if (tick == kMoveTicks) {
            tick = 0;
            out = !out;
        }
        benchmark::ClobberMemory();
    }
    putLayersOnTiles(scene);
}
BENCHMARK(BM_PlainMoveLoop224);

BENCH_RATIO("one tick of a timed move of 224 layers vs the plain move loop", BM_TmAsyncMoveTick224,
            BM_PlainMoveLoop224);

}  // namespace
