// One tick of the effect scheduler over a 1280 x 720 view with 224
// registered effects, one per layer (80 x 51 tiles), each setting its
// layer's level and marking the layer dirty; paired in the same run with a
// plain loop doing the same to the same layers, and with memcpy of one
// frame of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PairedRatios.h"
#include "effects/FCAsyncEffect.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kEffectWidth = 1280;
constexpr int kEffectHeight = 720;
constexpr int kLayers = 224;
constexpr int kColumns = 16;
constexpr int kTileWidth = kEffectWidth / kColumns;
// 224 layers in 16 columns make 14 rows, and 720 / 14 rounds down to 51. The tiles reach down to
// 714, leaving the last 6 lines of the view uncovered.
constexpr int kTileHeight = kEffectHeight / (kLayers / kColumns);

// The level a layer takes at a tick: 8 and 16 in turn.
int nextLevel(int level) { return level == 16 ? 8 : 16; }

// Both the effects and the plain loop go through here, so the difference between their times is
// the scheduler's own work.
void markLayer(FCLayerViewport& viewport, int layer, int level) {
    viewport.setLayerAlpha(layer, level);
    viewport.updateLayer(layer, FCLayerSurface::kAllLinks & 0xFF);
}

// Holds the viewport by reference, so the view must outlive the effect.
class LevelEffect : public FCAsyncEffect {
public:
    LevelEffect(FCLayerViewport& viewport, int layer) : viewport_(viewport), layer_(layer) {}
    void setMaxLayer() override {
        setCmpValue(-1, true);
        setCmpValue(layer_, false);
    }
    // The view and the time passed in are ignored: one call is one step, however much time has
    // gone by.
    void exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) override {
        level_ = nextLevel(level_);
        markLayer(viewport_, layer_, level_);
    }
    int who() const override { return 6; }

private:
    FCLayerViewport& viewport_;
    int layer_;
    // Starting from 16, the first tick sets 8, the next 16, and so on, so each tick really changes
    // the level.
    int level_ = 16;
};

struct TiledView {
    TiledView() {
        for (int n = 0; n < kLayers; ++n) {
            // Layer 17 is column 1, row 1, at 80, 51; layer 223 is column 15, row 13, at 1200,
            // 663.
            const int x = (n % kColumns) * kTileWidth;
            const int y = (n / kColumns) * kTileHeight;
            viewport.createLayer(n, kTileWidth, kTileHeight, 0, 0, kTileWidth, kTileHeight, x, y, kTileWidth,
                                 kTileHeight, 0, 0, -2, 16, -1, 0x80);
        }
    }
    // Initialised before the constructor's body runs, although it is declared below it, so the
    // layers can be created there.
    FCLayerViewport viewport{nullptr, FCString("bench"), 0, 0, kEffectWidth, kEffectHeight};
};

void BM_EffectSchedulerTick224(benchmark::State& state) {
    TiledView view;
    UxAsyncSubsystem scheduler;
    std::vector<std::unique_ptr<LevelEffect>> effects;
    for (int n = 0; n < kLayers; ++n) {
        // The scheduler is given plain pointers. The effects live behind unique_ptr, so their
        // addresses hold when the vector grows.
        effects.push_back(std::make_unique<LevelEffect>(view.viewport, n));
        effects.back()->enableExec();
        scheduler.registration(effects.back().get(), false, 0);
    }
    for (auto _ : state) {
        // The lock is taken anew for each tick and held over both the marking and the clearing, as
        // in the plain loop, so its cost falls on both sides.
        FCLock hold(view.viewport.getViewportLock());
        scheduler.asyncProc(&view.viewport);
        // Without this the dirty marks of one tick would still be there in the next, and
        // iterations would not start alike.
        view.viewport.clearDirtyRects();
        benchmark::ClobberMemory();
    }
    // Locals go in reverse order, so the effects are destroyed before the scheduler; they are
    // taken out first so that it keeps no pointer to a dead effect.
    for (auto& effect : effects) scheduler.unregister(effect.get());
}
BENCHMARK(BM_EffectSchedulerTick224);

void BM_PlainLayerLoop224(benchmark::State& state) {
    TiledView view;
    // Starts at 16 like the effects' own level, so both cases set the same series of levels.
    std::vector<int> levels(kLayers, 16);
    for (auto _ : state) {
        FCLock hold(view.viewport.getViewportLock());
        // The counter is signed so that the test n >= 0 can end the countdown after layer 0.
        for (int n = kLayers - 1; n >= 0; --n) {
            levels[static_cast<std::size_t>(n)] = nextLevel(levels[static_cast<std::size_t>(n)]);
            markLayer(view.viewport, n, levels[static_cast<std::size_t>(n)]);
        }
        view.viewport.clearDirtyRects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLayerLoop224);

void BM_MemcpyFrame1280x720(benchmark::State& state) {
    std::vector<pf::DWORD> from(static_cast<std::size_t>(kEffectWidth) * kEffectHeight, 0x123456), to(from.size());
    for (auto _ : state) {
        // The vector counts four-byte words, so 921,600 of them make 3,686,400 bytes.
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame1280x720);

BENCH_RATIO("scheduler tick of 224 layer effects vs the plain loop", BM_EffectSchedulerTick224,
            BM_PlainLayerLoop224);
BENCH_RATIO("scheduler tick of 224 layer effects vs memcpy of a 1280x720 frame", BM_EffectSchedulerTick224,
            BM_MemcpyFrame1280x720);

}  // namespace
