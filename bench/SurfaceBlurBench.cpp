// Box blurs of a 1280 x 720 frame at sizes 3, 9 and 31: boxBlur24 (moving
// sums, so its rate should not depend on the size), a naive separable box
// blur that adds every pixel of the box, and pixman's separable convolution
// filter with a box kernel. Then the mask blur at both precisions.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files/PathMap.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/SurfaceBlur.h"
#include "viewport/UxMaskBlur.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

pf::DWORD framePixel(std::size_t i) { return static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF; }

void fillFrame(FCVSurface24& s) {
    auto* p = reinterpret_cast<pf::DWORD*>(s.getBits());
    for (std::size_t i = 0; i < kPixels; ++i) p[i] = framePixel(i);
}

void setRate(benchmark::State& state) {
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPixels / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BoxBlur24(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    FCVSurface24 frame(kWidth, kHeight);
    fillFrame(frame);
    FCVSurface24 work(false);
    boxBlur24(frame, work, size, true);
    for (auto _ : state) {
        boxBlur24(frame, work, size, false);  // the cached base, as a layer blur redraws
        benchmark::DoNotOptimize(frame.getBits());
    }
    setRate(state);
}
BENCHMARK(BoxBlur24)->Arg(3)->Arg(9)->Arg(31);

// Each output channel the truncated mean of the box, rows first then
// columns, edges repeated; every pixel of the box is added.
void naiveBoxBlur(const std::vector<pf::DWORD>& in, std::vector<pf::DWORD>& rows, std::vector<pf::DWORD>& out,
                  int size) {
    const int k = size / 2;
    for (int y = 0; y < kHeight; ++y) {
        const pf::DWORD* src = &in[static_cast<std::size_t>(y) * kWidth];
        pf::DWORD* dst = &rows[static_cast<std::size_t>(y) * kWidth];
        for (int x = 0; x < kWidth; ++x) {
            int b = 0, g = 0, r = 0;
            for (int i = 0; i < size; ++i) {
                const pf::DWORD p = src[std::clamp(x - k + i, 0, kWidth - 1)];
                b += p & 0xFF;
                g += (p >> 8) & 0xFF;
                r += (p >> 16) & 0xFF;
            }
            dst[x] = static_cast<pf::DWORD>((r / size) << 16 | (g / size) << 8 | (b / size));
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        pf::DWORD* dst = &out[static_cast<std::size_t>(y) * kWidth];
        for (int x = 0; x < kWidth; ++x) {
            int b = 0, g = 0, r = 0;
            for (int i = 0; i < size; ++i) {
                const pf::DWORD p = rows[static_cast<std::size_t>(std::clamp(y - k + i, 0, kHeight - 1)) * kWidth + x];
                b += p & 0xFF;
                g += (p >> 8) & 0xFF;
                r += (p >> 16) & 0xFF;
            }
            dst[x] = static_cast<pf::DWORD>((r / size) << 16 | (g / size) << 8 | (b / size));
        }
    }
}

void NaiveSeparableBoxBlur(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::vector<pf::DWORD> in(kPixels), rows(kPixels), out(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) in[i] = framePixel(i);
    for (auto _ : state) {
        naiveBoxBlur(in, rows, out, size);
        benchmark::DoNotOptimize(out.data());
    }
    setRate(state);
}
BENCHMARK(NaiveSeparableBoxBlur)->Arg(3)->Arg(9)->Arg(31);

void PixmanBoxConvolution(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::vector<std::uint32_t> sourceBits(kPixels), destinationBits(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) sourceBits[i] = framePixel(i);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, sourceBits.data(), kWidth * 4);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destinationBits.data(), kWidth * 4);
    // Width and height of the kernel, no subpixel phases, then size weights
    // of 1 / size for the columns and again for the rows.
    std::vector<pixman_fixed_t> params{pixman_int_to_fixed(size), pixman_int_to_fixed(size), 0, 0};
    for (int i = 0; i < 2 * size; ++i) params.push_back(pixman_double_to_fixed(1.0 / size));
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.data(),
                            static_cast<int>(params.size()));
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(destinationBits.data());
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
    setRate(state);
}
BENCHMARK(PixmanBoxConvolution)->Arg(3)->Arg(9)->Arg(31);

// The mask blur of the frame through a ramp mask, sigmas 0.5 to 4, at
// total 256 (argument 1) and 8192 (argument 0).
void MaskBlurApply(benchmark::State& state) {
    FCVSurface24 frame(kWidth, kHeight);
    fillFrame(frame);
    FCVSurface mask(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) *mask.pixelAddress(x, y) = static_cast<pf::BYTE>(x / 5);
    }
    // The mask is loaded from a file, as a script gives it.
    platform::bindDrive('B', "/tmp");
    mask.saveBmp("B:\\engine_bench_mask.bmp");
    UxMaskBlur blur;
    blur.buildKernels(0.5, 4.0, static_cast<int>(state.range(0)));
    if (!blur.loadMask("B:\\engine_bench_mask.bmp")) {
        state.SkipWithError("mask not loaded");
        return;
    }
    blur.prepareBase(&frame, true);
    for (auto _ : state) {
        blur.apply(frame, 128);
        benchmark::DoNotOptimize(frame.getBits());
    }
    setRate(state);
}
BENCHMARK(MaskBlurApply)->Arg(1)->Arg(0);

}  // namespace
