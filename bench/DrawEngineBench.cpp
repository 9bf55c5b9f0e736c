// The 4-pixel random dissolve (transition 43) of a 640 x 480 picture
// through the window layer: the picture is drawn once, then the window is
// repainted in 19 200 blocks of 4 x 4 pixels, each a synchronous
// InvalidateRect and UpdateWindow whose WM_PAINT copies the block out of
// the 8-bit viewport picture. Reported in repaints per second, next to
// memcpy of the picture's bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PairedRatios.h"
#include "foundation/FCRect.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCDeviceContext.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// A kind-5 viewport over a logical window of the layer: its WM_PAINT
// copies the painted area of its 8-bit picture into the window.
class BenchViewport : public SurfaceServices::ViewWindow {
public:
    BenchViewport() : picture_(kPictureWidth, kPictureHeight, 0) {
        pf::WNDCLASSA c{};
        c.lpfnWndProc = &BenchViewport::procedure;
        c.lpszClassName = "BenchDrawEngineViewport";
        pf::RegisterClassA(&c);
        window_ = pf::CreateWindowExA(0, c.lpszClassName, "", pf::WS_POPUP | pf::WS_VISIBLE, 0, 0, kPictureWidth,
                                      kPictureHeight, nullptr, nullptr, nullptr, nullptr);
        pf::SetWindowLongPtrA(window_, pf::GWLP_USERDATA, reinterpret_cast<pf::LONG_PTR>(this));
        pf::ValidateRect(window_, nullptr);
    }
    ~BenchViewport() { pf::DestroyWindow(window_); }

    int windowKind() override { return kViewport; }
    FCVSurface* pictureSurface() override { return &picture_; }
    FCVSurface24* pictureSurface24() override { return nullptr; }
    ViewWindow* innerWindow() override { return nullptr; }
    void redraw(const FCRect* rect, bool erase) override {
        invalidate(rect, erase);
        update();
    }
    void invalidate(const FCRect* rect, bool erase) override {
        pf::InvalidateRect(window_, rect != nullptr ? &rect->getRect() : nullptr, erase);
    }
    void update() override { pf::UpdateWindow(window_); }
    void updateMagnify(const FCRect&) override {}

    long repaints = 0;

private:
    static pf::LRESULT procedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message != pf::WM_PAINT) return pf::DefWindowProcA(window, message, wParam, lParam);
        auto* self = reinterpret_cast<BenchViewport*>(pf::GetWindowLongPtrA(window, pf::GWLP_USERDATA));
        pf::PAINTSTRUCT ps{};
        pf::HDC dc = pf::BeginPaint(window, &ps);
        if (self != nullptr) {
            FCDeviceContext target(dc, FCDeviceContext::kBorrowed);
            const pf::RECT& r = ps.rcPaint;
            self->picture_.draw(target, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top);
            target.release();
            ++self->repaints;
        }
        pf::EndPaint(window, &ps);
        return 0;
    }

    FCVSurface picture_;
    pf::HWND window_ = nullptr;
};

FCVSurface benchPicture() {
    FCVSurface picture(kPictureWidth, kPictureHeight, 0);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(x ^ y);
    return picture;
}

void BM_DrawEngineDissolve4(benchmark::State& state) {
    BenchViewport viewport;
    FCVSurface picture = benchPicture();
    for (auto _ : state) {
        FCDrawEngine engine;
        engine.setup(&viewport, &picture, nullptr, 0, 0, 0, 0, 0, 0);
        engine.draw(43, FCVSurface::kNoKey, 0, 0);
    }
    state.counters["repaints"] = benchmark::Counter(static_cast<double>(viewport.repaints), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawEngineDissolve4)->Unit(benchmark::kMillisecond);

void BM_DrawEnginePictureMemcpy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DrawEnginePictureMemcpy)->Unit(benchmark::kMillisecond);

BENCH_RATIO("4-pixel random dissolve of 640 x 480 through the window vs memcpy of the picture",
            BM_DrawEngineDissolve4, BM_DrawEnginePictureMemcpy);

}  // namespace
