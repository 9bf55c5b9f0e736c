// Presenting a 1280 x 720 frame through the platform thread (the dirty
// frame uploaded to the real window's streaming texture and presented, with
// SDL's display-less "dummy" video driver and its software renderer),
// against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "PairedRatios.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Platform.h"
#include "platform/windows/WindowMessages.h"

namespace {

using namespace platform;

constexpr int kPresentWidth = 1280;
constexpr int kPresentHeight = 720;

void presentFrame(benchmark::State& state) {
    // No display needed: the dummy driver and the software renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    if (!init()) {
        state.SkipWithError("the platform thread cannot start");
        return;
    }
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "BenchPresentWindow";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, "BenchPresentWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kPresentWidth,
                                  kPresentHeight, nullptr, nullptr, nullptr, nullptr);
    ValidateRect(window, nullptr);
    waitForPresentation();
    for (auto _ : state) {
        // The whole client area painted (nothing drawn), so all of it is
        // uploaded and presented.
        InvalidateRect(window, nullptr, 0);
        UpdateWindow(window);
        waitForPresentation();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPresentWidth * kPresentHeight * 4);
    DestroyWindow(window);
    shutdown();
}

void memcpyFrame(benchmark::State& state) {
    std::vector<DWORD> from(static_cast<std::size_t>(kPresentWidth) * kPresentHeight, 0x5A5A5A);
    std::vector<DWORD> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPresentWidth * kPresentHeight * 4);
}

// The work is done on the platform thread: wall time counts.
BENCHMARK(presentFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(memcpyFrame)->Unit(benchmark::kMicrosecond);
BENCH_WALL_RATIO("present of a 1280 x 720 frame vs memcpy", presentFrame, memcpyFrame);

}  // namespace
