// One drag step of the paged gallery over a 3200 x 2400 CG shown at actual
// size on the 1280 x 720 view: the part the drag reaches copied into the
// base picture and the screen updated there (CgModeManager::scrollCg, the
// step the gallery's drag takes), back and forth between two parts 40
// pixels apart; paired in the same run with memcpy of the screen's bytes
// (EffectTickBench.cpp's BM_MemcpyFrame1280x720).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "BenchScreenGame.h"
#include "PairedRatios.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "screens/CgModeManagerBase.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kDragBenchWidth = 3200;
constexpr int kDragBenchHeight = 2400;
constexpr int kDragBenchId = 1001;
constexpr int kDragBenchStep = 40;
constexpr int kDragBenchSystemRegisters = 300;
constexpr int kDragBenchRegisters = 40;
constexpr int kDragBenchTextRegisters = 256;
// drawCgModeItem's flag: a CG larger than the screen at actual size.
constexpr int kDragBenchActualSize = 1;
constexpr int kDragBenchCgKind = 1;

// The game's folder: no pictures of its own (the CG is written with the
// system's key once it has started) and an empty layout.
bench::ScreenGameFolder& dragBenchFolder() {
    static bench::ScreenGameFolder folder("cgdrag-bench", {}, "res\\c\\none.zpw", "");
    bench::enterFolder(folder.folder);
    return folder;
}

// The CG written under its file name with its key (once a run: every call
// of the bench would write the same file, and compressing 3200 x 2400
// pixels is most of a sanitized smoke run's time here), and the effect
// scheduler made on the view, not started, so that its draws and updates
// run on the calling thread. The pixels differ one from the next, which
// the compressor gets through fastest; the drag step copies them whatever
// they are.
bool writeDragBenchCg(bench::ScreenSystem& made) {
    PelorinSystem& system = *made.system;
    system.asyncSubsystem().create("view.main", &system);
    static bool written = false;
    if (written) return true;
    FCVSurface24 picture(kDragBenchWidth, kDragBenchHeight);
    auto* pixels = reinterpret_cast<pf::DWORD*>(picture.getBits());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kDragBenchWidth) * kDragBenchHeight; ++i)
        pixels[i] = static_cast<pf::DWORD>((i + 3) * 2654435761u) & 0x7F7F7F;
    FCString path;
    system.createCgFilename(path, kDragBenchId);
    FCFileUty::createFolderFor(path.getText());
    written = UxGyuImage::saveSurface(&picture, nullptr, path.getText(),
                                      static_cast<pf::LONG>(system.dk(kDragBenchId, 0)), 0, nullptr);
    return written;
}

void BM_CgModeDragStep(benchmark::State& state) {
    const bench::ScreenSystemSpec spec{kDragBenchSystemRegisters, kDragBenchRegisters, kDragBenchTextRegisters, 0, 0,
                                       nullptr, writeDragBenchCg};
    std::optional<bench::ScreenSystem> made;
    if (!bench::screenBenchReady(state, dragBenchFolder(), made, spec, "the CG could not be written")) return;
    PelorinSystem& system = *made->system;
    CgModeItem item;
    item.set(kDragBenchCgKind, kDragBenchId, 0, 0, 0, "");
    CgModeInfo info;
    system.drawCgModeItem(item, nullptr, &info, 0, kDragBenchActualSize);
    if (!info.isViewable() || info.isFitted() || info.getPicture() == nullptr) {
        state.SkipWithError("the CG was not shown at actual size");
        return;
    }
    // Two parts in the middle of the CG, a drag step apart.
    FCRect there = info.sourceRect;
    there.offset(kDragBenchWidth / 2 - there.getWidth() / 2, kDragBenchHeight / 2 - there.getHeight() / 2);
    FCRect back = there;
    back.offset(kDragBenchStep, kDragBenchStep);
    bool forth = true;
    int steps = 0;
    for (auto _ : state) {
        steps += CgModeManager::scrollCg(system, info, forth ? there : back) ? 1 : 0;
        forth = !forth;
    }
    if (steps != static_cast<int>(state.iterations())) state.SkipWithError("a drag step did not move the CG");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * info.targetRect.getWidth() *
                            info.targetRect.getHeight() * 4);
}
BENCHMARK(BM_CgModeDragStep)->Unit(benchmark::kMicrosecond);

// The screen's bytes copied: the memcpy of a 1280 x 720 frame that the
// effect scheduler's bench registers.
BENCH_RATIO("a paged gallery drag step over a 3200x2400 CG vs memcpy of the 1280x720 screen", BM_CgModeDragStep,
            BM_MemcpyFrame1280x720);

}  // namespace
