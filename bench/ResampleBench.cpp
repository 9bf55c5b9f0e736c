// One 1920 x 1080 picture scaled to 1280 x 720 with each of the surfaces'
// filters, next to pixman scaling the same pixels with its nearest,
// bilinear and separable-convolution (Lanczos-3) filters.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "PairedRatios.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// Both axes shrink by the same 1.5 (1920 / 1280 and 1080 / 720), so every filter here works on the
// same reduction with the aspect ratio kept.
constexpr int kSourceWidth = 1920;
constexpr int kSourceHeight = 1080;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kSourcePixels = static_cast<std::size_t>(kSourceWidth) * kSourceHeight;

// Smooth gradients with a fine pattern over them, the same for every run.
pf::DWORD sourcePixel(std::size_t i) {
    // The index runs row by row: i = 1921 is x = 1, y = 1.
    const auto x = static_cast<pf::DWORD>(i % kSourceWidth);
    const auto y = static_cast<pf::DWORD>(i / kSourceWidth);
    // Red grows with x, green with y, and blue is the low byte of x ^ y. At x = 960, y = 540 the
    // first two are 127 and blue is 476 & 0xFF = 220, which gives 0x7F7FDC. The top byte stays
    // zero.
    return ((x * 255 / kSourceWidth) << 16 | (y * 255 / kSourceHeight) << 8 | ((x ^ y) & 0xFF)) & 0xFFFFFF;
}

struct Surfaces {
    Surfaces() : source(kSourceWidth, kSourceHeight), destination(kWidth, kHeight) {
        // The bits are filled as one unbroken run of 32-bit pixels, so this relies on a row pitch
        // of exactly 1920 * 4 bytes.
        auto* s = reinterpret_cast<pf::DWORD*>(source.getBits());
        for (std::size_t i = 0; i < kSourcePixels; ++i) s[i] = sourcePixel(i);
    }
    FCVSurface24 source;
    FCVSurface24 destination;
};

// The scaled picture through pixman: x8r8g8b8, the source's edges padded.
struct PixmanScale {
    PixmanScale() : sourceBits(kSourcePixels), destinationBits(static_cast<std::size_t>(kWidth) * kHeight) {
        for (std::size_t i = 0; i < kSourcePixels; ++i) sourceBits[i] = sourcePixel(i);
        // pixman does not copy the bits: the image works directly on the vector, which must not be
        // resized while the image exists. The stride is given in bytes, 7680 here.
        source = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSourceWidth, kSourceHeight, sourceBits.data(),
                                          kSourceWidth * 4);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destinationBits.data(), kWidth * 4);
        pixman_transform_t scale;
        // A pixman transform maps destination coordinates to source ones, so a reduction takes
        // source over destination: 1.5, exact in 16.16 fixed point as 0x18000.
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(kSourceWidth) / kWidth),
                                    pixman_double_to_fixed(double(kSourceHeight) / kHeight));
        pixman_image_set_transform(source, &scale);
        // Filter taps that fall outside the source then take the nearest edge pixel. With pixman's
        // default they would blend transparent black into the border.
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    }
    ~PixmanScale() {
        pixman_image_unref(source);
        pixman_image_unref(destination);
    }
    void composite() {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
    std::vector<uint32_t> sourceBits, destinationBits;
    pixman_image_t* source;
    pixman_image_t* destination;
};

// Runs one scaling per iteration and counts the source picture's bytes.
template <class Scale>
void frames(benchmark::State& state, Scale scale) {
    // The caller sets up surfaces, images and filters before this loop, so only the scaling is
    // timed. The clobber keeps the compiler from dropping writes to a destination that nobody
    // reads.
    for (auto _ : state) {
        scale();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSourcePixels * 4);
}

void BM_Surface24Nearest(benchmark::State& state) {
    Surfaces s;
    frames(state, [&] {
        s.source.stretchDraw(s.destination, 0, 0, kWidth, kHeight, 0, 0, kSourceWidth, kSourceHeight,
                             FCVSurface24::kStretchColor);
    });
}

void BM_Surface24Bilinear(benchmark::State& state) {
    Surfaces s;
    const FCRect whole(0, 0, kSourceWidth, kSourceHeight);
    frames(state, [&] { s.source.stretchFast(s.destination, whole); });
}

void BM_Surface24Lanczos(benchmark::State& state) {
    Surfaces s;
    const FCRect whole(0, 0, kSourceWidth, kSourceHeight);
    const FCRect target(0, 0, kWidth, kHeight);
    frames(state, [&] { s.source.resample(s.destination, target, whole); });
}

// The 8-bit surface's area weighting, on the source's blue bytes.
void BM_Surface8Area(benchmark::State& state) {
    FCVSurface source(kSourceWidth, kSourceHeight, -1);
    for (int y = 0; y < kSourceHeight; ++y) {
        pf::BYTE* row = source.pixelAddress(0, y);
        // The cast keeps the lowest byte of the pixel, so this picture holds only the fine x ^ y
        // pattern without the gradients. The address is taken anew for each row, so the pitch does
        // not matter.
        for (int x = 0; x < kSourceWidth; ++x) row[x] = static_cast<pf::BYTE>(sourcePixel(static_cast<std::size_t>(y) * kSourceWidth + x));
    }
    FCVSurface destination(kWidth, kHeight, -1);
    // frames sets a count of four bytes a pixel, so the count for this surface has to be set after
    // it to replace that one.
    frames(state, [&] { source.resampleTo(destination, 0); });
    // One byte per pixel.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSourcePixels);
}

void BM_PixmanNearest(benchmark::State& state) {
    PixmanScale p;
    pixman_image_set_filter(p.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    frames(state, [&] { p.composite(); });
}

void BM_PixmanBilinear(benchmark::State& state) {
    PixmanScale p;
    pixman_image_set_filter(p.source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    frames(state, [&] { p.composite(); });
}

// Lanczos-3 stretched over the reduction, sampled at 16 sub-positions.
void BM_PixmanSeparableLanczos(benchmark::State& state) {
    PixmanScale p;
    int count = 0;
    // The kernel's 6-pixel support, widened by 1.5, spans 9 source pixels on each axis. pixman
    // allocates the table and stores its number of values in count.
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(double(kSourceWidth) / kWidth),
        pixman_double_to_fixed(double(kSourceHeight) / kHeight), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_LANCZOS3, 4, 4);
    // The filter call copies the table, so it can be freed at once, before the first composite.
    pixman_image_set_filter(p.source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    free(parameters);
    frames(state, [&] { p.composite(); });
}

}  // namespace

BENCHMARK(BM_Surface24Nearest);
BENCHMARK(BM_PixmanNearest);
BENCHMARK(BM_Surface24Bilinear);
BENCHMARK(BM_PixmanBilinear);
BENCHMARK(BM_Surface24Lanczos);
BENCHMARK(BM_PixmanSeparableLanczos);
// The 8-bit surface has no pixman partner, so it is reported alone and appears in no ratio below.
BENCHMARK(BM_Surface8Area);

BENCH_RATIO("nearest 1920x1080 -> 1280x720 vs pixman nearest", BM_Surface24Nearest, BM_PixmanNearest);
BENCH_RATIO("bilinear 1920x1080 -> 1280x720 vs pixman bilinear", BM_Surface24Bilinear, BM_PixmanBilinear);
BENCH_RATIO("Lanczos-3 1920x1080 -> 1280x720 vs pixman separable", BM_Surface24Lanczos, BM_PixmanSeparableLanczos);
