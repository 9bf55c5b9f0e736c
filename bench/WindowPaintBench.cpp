// A cross-thread UpdateWindow whose WM_PAINT copies a 1280 x 720 32-bit
// picture into the window, against a plain memcpy of the same bytes: what
// the send to the owner thread, the paint cycle and the clipped copy cost
// over the bytes themselves.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "PairedRatios.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/WindowMessages.h"

namespace {

using namespace platform;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Shared by the benchmark thread, which makes the picture and the events, and the owner thread,
// which supplies the window.
struct Scene {
    HDC picture = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::atomic<HWND> window{nullptr};
    HANDLE ready = nullptr;
    HANDLE stop = nullptr;
};

// Points at a local of crossThreadUpdateWindow, set before the owner thread starts and cleared
// after it has ended; ownerThread and paintProcedure reach the picture and the events through it.
Scene* scene = nullptr;

LRESULT paintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    // BeginPaint clears the update region, so that the next InvalidateRect starts a fresh paint,
    // and its DC is clipped to that region, here the whole window.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    BitBlt(dc, 0, 0, kWidth, kHeight, scene->picture, 0, 0, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
}

// The window's owner: creates it, then waits on an event (serving the
// sends) until the benchmark ends.
DWORD ownerThread(void*) {
    WNDCLASSA c{};
    c.lpfnWndProc = paintProcedure;
    c.lpszClassName = "BenchPaintWindow";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, "BenchPaintWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    // Drops any update region left from creating the visible window, so that the painting measured
    // starts with the loop's first InvalidateRect.
    ValidateRect(window, nullptr);
    // Stored before the event is set, since the benchmark thread loads it as soon as its wait
    // returns.
    scene->window = window;
    SetEvent(scene->ready);
    WaitForSingleObject(scene->stop, INFINITE);
    DestroyWindow(window);
    return 0;
}

void crossThreadUpdateWindow(benchmark::State& state) {
    Scene s;
    scene = &s;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    s.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memset(bits, 0x5A, static_cast<std::size_t>(kWidth) * kHeight * 4);
    s.picture = CreateCompatibleDC(nullptr);
    s.previous = SelectObject(s.picture, s.bitmap);
    s.ready = CreateEventA(1, 0);
    s.stop = CreateEventA(1, 0);
    HANDLE owner = CreateThread(nullptr, 0, ownerThread, nullptr, 0, nullptr);
    WaitForSingleObject(s.ready, INFINITE);
    const HWND window = s.window.load();
    for (auto _ : state) {
        // UpdateWindow sends WM_PAINT only when the update region is not empty, so each iteration
        // invalidates the whole window first; the call returns after paintProcedure has finished.
        InvalidateRect(window, nullptr, 0);
        UpdateWindow(window);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight * 4);
    // The owner thread has to end before the events are closed and the picture is deleted, as it
    // waits on the one and paints from the other.
    SetEvent(s.stop);
    WaitForSingleObject(owner, INFINITE);
    CloseHandle(owner);
    CloseHandle(s.ready);
    CloseHandle(s.stop);
    SelectObject(s.picture, s.previous);
    DeleteDC(s.picture);
    DeleteObject(s.bitmap);
    scene = nullptr;
}
BENCHMARK(crossThreadUpdateWindow)->Unit(benchmark::kMicrosecond);

void memcpyOfTheSameBytes(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5A);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(memcpyOfTheSameBytes)->Unit(benchmark::kMicrosecond);
// Wall time, because the copy runs on the owner thread while the benchmark thread waits, and the
// waiting thread's own CPU time would leave it out.
BENCH_WALL_RATIO("cross-thread UpdateWindow of a 1280 x 720 frame vs memcpy", crossThreadUpdateWindow,
                 memcpyOfTheSameBytes);

}  // namespace
