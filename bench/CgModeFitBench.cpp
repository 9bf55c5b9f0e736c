// A 2400 x 1800 CG shown by the gallery fitted on an 800 x 600 screen
// (its load, the resample into the fitted rectangle and the transition's
// frame, with the scheduler running), paired in the same run with the
// resample alone of the same loaded picture, and with memcpy of the
// 800 x 600 screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManagerBase.h"
#include "screens/ScreensStartup.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Times a gallery draw against the bare resample it contains and a plain copy of the screen's
// bytes. The folder is entered first, then the system object is started and writes the CG there,
// and the timed loop draws that one item again and again. Both picture benchmarks take their
// pixels from the same generator, so they scale identical content. The view is shared with other
// benchmarks, so its size is changed during setup and put back on teardown.
constexpr int kCgFitBenchWidth = 2400;
constexpr int kCgFitBenchHeight = 1800;
constexpr int kCgFitBenchScreenWidth = 800;
constexpr int kCgFitBenchScreenHeight = 600;
constexpr int kCgFitBenchId = 1001;
constexpr int kCgFitBenchSystemRegisters = 300;

// The CG under a temporary folder, which becomes the current one (as a path
// of drive C:, the host's root).
struct CgFitBenchFolder {
    CgFitBenchFolder() {
        char pattern[] = "/tmp/cgfit-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // start() writes the CG without making a folder for it, so this one has to exist
        // beforehand.
        std::filesystem::create_directories(folder + "/res/g/ev/10");
        // The system object's start asks for the user folder.
        std::filesystem::create_directories(folder + "/user");
    }
    ~CgFitBenchFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
};

// One folder serves the whole run and is removed at exit. It is entered anew on each call, because
// another benchmark may have made its own folder current in between.
CgFitBenchFolder& cgFitBenchFolder() {
    static CgFitBenchFolder folder;
    bench::enterFolder(folder.folder);
    return folder;
}

// A picture of the CG's size with a pattern that compresses like a scene.
std::unique_ptr<FCVSurface24> cgFitBenchPicture() {
    auto picture = std::make_unique<FCVSurface24>(kCgFitBenchWidth, kCgFitBenchHeight);
    auto* pixels = reinterpret_cast<pf::DWORD*>(picture->getBits());
    // Five neighbouring pixels share one value: i = 0 to 4 all give 3 * 2654435761, which masks to
    // 0x266D13, and i = 5 to 9 give 0x5D6644. As 2400 is a multiple of 5, no run crosses from one
    // row into the next. The mask keeps the three low bytes below 128 and clears the top one.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCgFitBenchWidth) * kCgFitBenchHeight; ++i)
        pixels[i] = static_cast<pf::DWORD>((i / 5 + 3) * 2654435761u) & 0x7F7F7F;
    return picture;
}

// The system object over the benchmarks' view, the screen made 800 x 600
// while it lives, the CG written with its own key.
struct CgFitBenchSystem {
    CgFitBenchSystem() { ready = bench::tryStart([this] { return start(); }); }
    bool start() {
        bench::BenchScenarioView& view = scope.view;
        if (view.viewport == nullptr) return false;
        // A register set that is already large enough is kept, not made again.
        if (view.scenario->getSysReg().getCount() < kCgFitBenchSystemRegisters)
            view.scenario->getSysReg().create(kCgFitBenchSystemRegisters);
        ScreensStartup::install();
        system = std::make_unique<PelorinSystem>(*view.scenario, kCgFitBenchScreenWidth, kCgFitBenchScreenHeight);
        UxZpw settings;
        settings.parse(FCString(bench::kSmallGameRunParam), false);
        system->setPelorinParam(settings);
        system->initScenario(0, 0, 0);
        {
            // The back surface has to match the size just given to the system object. The lock is
            // held for the resize alone and released before the CG is written.
            FCLock hold(view.viewport->getViewportLock());
            view.viewport->setBackSurfaceSize(kCgFitBenchScreenWidth, kCgFitBenchScreenHeight);
        }
        FCString path;
        system->createCgFilename(path, kCgFitBenchId);
        const std::unique_ptr<FCVSurface24> picture = cgFitBenchPicture();
        if (!UxGyuImage::saveSurface(picture.get(), nullptr, path.getText(),
                                     static_cast<pf::LONG>(system->dk(kCgFitBenchId, 0)), 0, nullptr))
            return false;
        // The scheduler starts as the last step, when the view has its new size and the CG is on
        // disk.
        system->asyncSubsystem().create("view.main", system.get());
        system->asyncSubsystem().start(1);
        return true;
    }
    ~CgFitBenchSystem() {
        // Without a system object, start() returned before it touched the view's size, so there is
        // nothing to put back. A start that failed later still gets the full teardown.
        if (system == nullptr) return;
        // The reverse of the setup: the scheduler stops before the object it was created with
        // goes, and the view is resized after both.
        system->asyncSubsystem().stop();
        system.reset();
        bench::BenchScenarioView& view = scope.view;
        FCLock hold(view.viewport->getViewportLock());
        view.viewport->setBackSurfaceSize(bench::BenchScenarioView::kWidth, bench::BenchScenarioView::kHeight);
    }
    // Declared first, so it is built before start() needs the view and destroyed last, after the
    // destructor has used it to restore the size.
    bench::ScenarioScope scope;
    std::unique_ptr<PelorinSystem> system;
    bool ready = false;
};

void BM_CgModeFittedDraw(benchmark::State& state) {
    // Must come before the system object, whose start writes the CG under the current folder.
    cgFitBenchFolder();
    std::optional<CgFitBenchSystem> bench;
    bench.emplace();
    if (!bench->ready) {
        state.SkipWithError("the system object did not start");
        return;
    }
    CgModeItem item;
    item.set(1, kCgFitBenchId, 0, 0, 0, "");
    CgModeInfo info;
    for (auto _ : state) bench->system->drawCgModeItem(item, nullptr, &info, 0, 0);
    // Looks at the last draw's result. Both sides shrink by three (2400 / 800 and 1800 / 600), so
    // a fitted CG fills the screen and its shown width is exactly 800.
    if (!info.isFitted() || info.shownRect.getWidth() != kCgFitBenchScreenWidth)
        state.SkipWithError("the CG was not fitted to the screen");
    // Counts source pixels, 2400 * 1800 * 4 = 17,280,000 bytes a draw, as the resample benchmark
    // does, so the two throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCgFitBenchWidth * kCgFitBenchHeight * 4);
}
// Wall time, because the scheduler's share of the work need not show in the calling thread's CPU
// time. The two references use the same clock for the ratios.
BENCHMARK(BM_CgModeFittedDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CgModeFitResampleAlone(benchmark::State& state) {
    const std::unique_ptr<FCVSurface24> picture = cgFitBenchPicture();
    FCVSurface24 screen(kCgFitBenchScreenWidth, kCgFitBenchScreenHeight);
    const FCRect fitted(0, 0, kCgFitBenchScreenWidth, kCgFitBenchScreenHeight);
    const FCRect whole(0, 0, kCgFitBenchWidth, kCgFitBenchHeight);
    // The picture and the target are made outside the loop, so neither loading nor a transition is
    // timed.
    for (auto _ : state) {
        picture->resample(screen, fitted, whole);
        benchmark::DoNotOptimize(screen.getBits());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCgFitBenchWidth * kCgFitBenchHeight * 4);
}
BENCHMARK(BM_CgModeFitResampleAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CgModeScreenMemcpy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(kCgFitBenchScreenWidth) * kCgFitBenchScreenHeight * 4;
    // Both buffers are written here, before timing, so the loop does not pay for the first touch
    // of their pages.
    std::vector<unsigned char> from(bytes, 7);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CgModeScreenMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("a 2400x1800 CG shown fitted on 800x600 vs resampling it alone", BM_CgModeFittedDraw,
                 BM_CgModeFitResampleAlone);
BENCH_WALL_RATIO("a 2400x1800 CG shown fitted on 800x600 vs memcpy of the 800x600 screen", BM_CgModeFittedDraw,
                 BM_CgModeScreenMemcpy);

}  // namespace
