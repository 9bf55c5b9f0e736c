// One 1280 x 720 frame composed by a layer viewport: the base picture and
// N = 1, 8 or 32 full-view full-colour layers with an alpha plane, all
// dirty, and a 200 x 200 dirty square over 32 sprite-like layers and over 8
// and 32 layers of all alpha values. The alpha planes are
// sprite-like (discs with soft edges: about 30 % opaque, 68 % clear), all
// opaque, all clear, or running through all 256 values. Paired in the
// same run with pixman doing the same work: SRC of the base, then OVER of
// each layer as a premultiplied a8r8g8b8 picture.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PairedRatios.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The view and the pixman buffers share this size. The cast on the next product makes it a
// std::size_t multiplication: 1280 x 720 = 921,600 pixels.
constexpr int kComposeWidth = 1280;
constexpr int kComposeHeight = 720;
constexpr std::size_t kComposePixels = static_cast<std::size_t>(kComposeWidth) * kComposeHeight;

// LAYER_CASES pastes these names into the benchmark functions' names, so renaming one renames the
// benchmarks it appears in.
enum class Alpha { Sprites, Opaque, Clear, AllValues };

// The dirty square of the partial frame.
constexpr int kSquareX = 540;
// The square sits in the middle of the frame: (1280 - 200) / 2 = 540 across and (720 - 200) / 2 =
// 260 down.
constexpr int kSquareY = 260;
constexpr int kSquare = 200;

// A repeatable colour pattern, so that both sides of a pair compose the same pixels without
// sharing a buffer. The product is cut to 32 bits and then to 24, leaving the top byte zero: pixel
// 1 of layer 0 gives 0x9E3779B1, hence 0x3779B1. The base picture passes 1000 as its layer, a
// number that none of the up to 32 layers uses.
pf::DWORD colourOf(std::size_t i, int layer) {
    return static_cast<pf::DWORD>((i + 977u * static_cast<std::size_t>(layer)) * 2654435761u) & 0xFFFFFF;
}

// Six discs of radius 120 at places drawn from the layer's number, opaque
// inside and fading to clear over their last 4 pixels.
std::vector<pf::BYTE> spritePlane(int layer) {
    std::vector<pf::BYTE> plane(kComposePixels, 0);
    // The seed depends on the layer alone, so Viewport and Pixman get the same discs for the same
    // layer number.
    std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(layer + 1);
    // A linear congruential step that wraps at 32 bits. The low 8 bits are dropped before the
    // remainder because they repeat with a short period in such a generator.
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    constexpr double kRadius = 120.0;
    constexpr double kEdge = 4.0;
    for (int disc = 0; disc < 6; ++disc) {
        const int cx = next(kComposeWidth);
        const int cy = next(kComposeHeight);
        // One pixel beyond the radius. Alpha has already reached 0 at distance 120, so this box
        // cuts nothing off a disc; the loops clip it to the frame, as a centre may lie near a
        // border.
        const int r = static_cast<int>(kRadius) + 1;
        for (int y = std::max(0, cy - r); y < std::min(kComposeHeight, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x < std::min(kComposeWidth, cx + r); ++x) {
                const double d = std::hypot(x - cx, y - cy);
                // Up to distance 116 this is 1; at 118 it is (120 - 118) / 4 = 0.5, stored as 128;
                // from 120 on it is 0.
                const double a = std::clamp((kRadius - d) / kEdge, 0.0, 1.0);
                pf::BYTE& out = plane[static_cast<std::size_t>(y) * kComposeWidth + x];
                // Taking the larger value keeps the soft edge of a later disc from cutting into an
                // earlier one it overlaps.
                out = std::max(out, static_cast<pf::BYTE>(std::lround(a * 255)));
            }
        }
    }
    return plane;
}

// Fills one alpha byte per pixel, row after row without padding. AllValues leaves the switch and
// is computed below it.
std::vector<pf::BYTE> alphaPlane(Alpha kind, int layer) {
    switch (kind) {
    case Alpha::Sprites:
        return spritePlane(layer);
    case Alpha::Opaque:
        return std::vector<pf::BYTE>(kComposePixels, 255);
    case Alpha::Clear:
        return std::vector<pf::BYTE>(kComposePixels, 0);
    case Alpha::AllValues:
        break;
    }
    std::vector<pf::BYTE> plane(kComposePixels);
    // The sum is kept modulo 256. As 7 is odd, any 256 neighbouring pixels of a row take all 256
    // values. A row adds 1280 * 7 = 8960 = 35 * 256, which alone would make all rows equal, so the
    // row number is added to shift each one by 1.
    for (std::size_t i = 0; i < kComposePixels; ++i)
        plane[i] = static_cast<pf::BYTE>(i * 7 + i / kComposeWidth + layer);
    return plane;
}

// Our side of a pair: the constructor fills the base and the layers, and frame() then composes
// them as often as the timing loop asks.
struct Viewport {
    Viewport(Alpha kind, int count) {
        viewport.createLayerBase(kComposeWidth, kComposeHeight);
        FCVSurface24& base = *viewport.getBasePicture();
        for (int y = 0; y < kComposeHeight; ++y)
            for (int x = 0; x < kComposeWidth; ++x)
                *base.pixelAddress(x, y) = colourOf(static_cast<std::size_t>(y) * kComposeWidth + x, 1000);
        for (int n = 0; n < count; ++n) {
            viewport.createLayer(n, kComposeWidth, kComposeHeight, 0, 0, kComposeWidth, kComposeHeight, 0, 0,
                                 kComposeWidth, kComposeHeight, 0, 0, -2, 16, -1, 0x80);
            FCLayerSurface& layer = *viewport.getLayer(n);
            FCVSurface24& picture = *layer.getSurface().surface24();
            // The alpha plane is created before getAlphaSurface() is asked for it, since the
            // reference below needs it to exist.
            picture.createAlpha(0);
            FCVSurface& plane = *picture.getAlphaSurface();
            const std::vector<pf::BYTE> alpha = alphaPlane(kind, n);
            for (int y = 0; y < kComposeHeight; ++y) {
                for (int x = 0; x < kComposeWidth; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * kComposeWidth + x;
                    *picture.pixelAddress(x, y) = colourOf(i, n);
                    *plane.pixelAddress(x, y) = alpha[i];
                }
            }
            layer.setVisible(true);
        }
    }
    // The rectangle is marked dirty before every compose, so that each iteration has the same area
    // to redo.
    void frame(const FCRect& dirty) {
        viewport.invalidateRect(dirty);
        viewport.compose(false);
    }
    // Initialised here, ahead of the constructor's body, which already creates the base and layers
    // in it.
    FCLayerViewport viewport{nullptr, FCString("bench"), 0, 0, kComposeWidth, kComposeHeight};
};

// The pixman side, built from the same colourOf and alphaPlane values. The images only borrow the
// vectors' memory, so those vectors must not be reallocated while an image uses them; layerBits
// therefore gets its full count at the start.
struct Pixman {
    Pixman(Alpha kind, int count) : baseBits(kComposePixels), destinationBits(kComposePixels), layerBits(count) {
        for (std::size_t i = 0; i < kComposePixels; ++i) baseBits[i] = colourOf(i, 1000);
        // The x8 format ignores the top byte and counts as opaque, which suits colours whose top
        // byte is zero. The stride is in bytes: 1280 * 4 = 5120.
        base = pixman_image_create_bits(PIXMAN_x8r8g8b8, kComposeWidth, kComposeHeight, baseBits.data(),
                                        kComposeWidth * 4);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kComposeWidth, kComposeHeight, destinationBits.data(),
                                               kComposeWidth * 4);
        for (int n = 0; n < count; ++n) {
            const std::vector<pf::BYTE> alpha = alphaPlane(kind, n);
            layerBits[n].resize(kComposePixels);
            for (std::size_t i = 0; i < kComposePixels; ++i) {
                const pf::DWORD colour = colourOf(i, n);
                const pf::DWORD a = alpha[i];
                pf::DWORD premultiplied = a << 24;
                // OVER expects colour already multiplied by alpha. Adding 127 rounds to the
                // nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha 255
                // leaves a channel unchanged and alpha 0 makes the whole word zero. This happens
                // during setup, outside the timed loop.
                for (int shift = 0; shift < 24; shift += 8)
                    premultiplied |= ((((colour >> shift) & 0xFF) * a + 127) / 255) << shift;
                layerBits[n][i] = premultiplied;
            }
            layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kComposeWidth, kComposeHeight,
                                                      layerBits[n].data(), kComposeWidth * 4));
        }
    }
    // The images are released here, before the member vectors holding their pixels are destroyed.
    ~Pixman() {
        for (pixman_image_t* image : layers) pixman_image_unref(image);
        pixman_image_unref(base);
        pixman_image_unref(destination);
    }
    // SRC overwrites what the previous frame left in the rectangle, so frames do not accumulate.
    // The layers then follow in ascending order, each blended over the result so far.
    void frame(int x, int y, int w, int h) {
        pixman_image_composite32(PIXMAN_OP_SRC, base, nullptr, destination, x, y, 0, 0, x, y, w, h);
        for (pixman_image_t* layer : layers)
            pixman_image_composite32(PIXMAN_OP_OVER, layer, nullptr, destination, x, y, 0, 0, x, y, w, h);
    }
    std::vector<uint32_t> baseBits, destinationBits;
    std::vector<std::vector<uint32_t>> layerBits;
    pixman_image_t* base;
    pixman_image_t* destination;
    std::vector<pixman_image_t*> layers;
};

template <class Frame>
void frames(benchmark::State& state, int count, int pixels, Frame frame) {
    for (auto _ : state) {
        frame();
        // Makes the compiler treat the written pixels as observed, so the frame's stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counts 4 bytes per pixel for the base and for each layer: the square over 32 layers is
    // 40,000 * 4 * 33 = 5,280,000 bytes a frame. The leading cast keeps the product in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixels * 4 * (count + 1));
}

// The viewport is built before frames() enters the timing loop, so filling the pictures is not
// measured.
void composeFrames(benchmark::State& state, Alpha kind, int count) {
    Viewport v(kind, count);
    frames(state, count, static_cast<int>(kComposePixels),
           [&] { v.frame(FCRect(0, 0, kComposeWidth, kComposeHeight)); });
}

void pixmanFrames(benchmark::State& state, Alpha kind, int count) {
    Pixman p(kind, count);
    frames(state, count, static_cast<int>(kComposePixels), [&] { p.frame(0, 0, kComposeWidth, kComposeHeight); });
}

void composeSquare(benchmark::State& state, Alpha kind, int count) {
    Viewport v(kind, count);
    // FCRect takes the far corner, here (740, 460), while pixman's frame() takes a width and
    // height; both describe the same square.
    const FCRect square(kSquareX, kSquareY, kSquareX + kSquare, kSquareY + kSquare);
    frames(state, count, kSquare * kSquare, [&] { v.frame(square); });
}

void pixmanSquare(benchmark::State& state, Alpha kind, int count) {
    Pixman p(kind, count);
    frames(state, count, kSquare * kSquare, [&] { p.frame(kSquareX, kSquareY, kSquare, kSquare); });
}

void BM_ComposeSquare32(benchmark::State& state) { composeSquare(state, Alpha::Sprites, 32); }
void BM_PixmanSquare32(benchmark::State& state) { pixmanSquare(state, Alpha::Sprites, 32); }
void BM_ComposeSquareAllValues8(benchmark::State& state) { composeSquare(state, Alpha::AllValues, 8); }
void BM_PixmanSquareAllValues8(benchmark::State& state) { pixmanSquare(state, Alpha::AllValues, 8); }
void BM_ComposeSquareAllValues32(benchmark::State& state) { composeSquare(state, Alpha::AllValues, 32); }
void BM_PixmanSquareAllValues32(benchmark::State& state) { pixmanSquare(state, Alpha::AllValues, 32); }

// Defines the two functions of one pair. kind serves both as part of the name and as the
// enumerator, so it must be spelled as in Alpha.
#define LAYER_CASES(kind, n)                                                                     \
    void BM_Compose##kind##n(benchmark::State& state) { composeFrames(state, Alpha::kind, n); } \
    void BM_Pixman##kind##n(benchmark::State& state) { pixmanFrames(state, Alpha::kind, n); }

LAYER_CASES(Sprites, 1)
LAYER_CASES(Sprites, 8)
LAYER_CASES(Sprites, 32)
LAYER_CASES(Opaque, 1)
LAYER_CASES(Opaque, 8)
LAYER_CASES(Opaque, 32)
LAYER_CASES(Clear, 1)
LAYER_CASES(Clear, 8)
LAYER_CASES(Clear, 32)
LAYER_CASES(AllValues, 1)
LAYER_CASES(AllValues, 8)
LAYER_CASES(AllValues, 32)

}  // namespace

// Registers both functions of a pair, which LAYER_CASES must have defined for the same kind and n,
// and then their ratio: ours over pixman's, so below 1 means compose was faster. The last line has
// no semicolon; the one at each use ends it.
#define LAYER_BENCH(kind, n, label)                                  \
    BENCHMARK(BM_Compose##kind##n)->Unit(benchmark::kMillisecond);   \
    BENCHMARK(BM_Pixman##kind##n)->Unit(benchmark::kMillisecond);    \
    BENCH_RATIO(label, BM_Compose##kind##n, BM_Pixman##kind##n)

LAYER_BENCH(Sprites, 1, "compose of 1 sprite-like layer vs pixman");
LAYER_BENCH(Sprites, 8, "compose of 8 sprite-like layers vs pixman");
LAYER_BENCH(Sprites, 32, "compose of 32 sprite-like layers vs pixman");
LAYER_BENCH(Opaque, 1, "compose of 1 opaque layer vs pixman");
LAYER_BENCH(Opaque, 8, "compose of 8 opaque layers vs pixman");
LAYER_BENCH(Opaque, 32, "compose of 32 opaque layers vs pixman");
LAYER_BENCH(Clear, 1, "compose of 1 clear layer vs pixman");
LAYER_BENCH(Clear, 8, "compose of 8 clear layers vs pixman");
LAYER_BENCH(Clear, 32, "compose of 32 clear layers vs pixman");
LAYER_BENCH(AllValues, 1, "compose of 1 layer of all 256 alpha values vs pixman");
LAYER_BENCH(AllValues, 8, "compose of 8 layers of all 256 alpha values vs pixman");
LAYER_BENCH(AllValues, 32, "compose of 32 layers of all 256 alpha values vs pixman");
// The square cases are registered by hand, because LAYER_BENCH cannot form names containing
// "Square".
BENCHMARK(BM_ComposeSquare32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanSquare32)->Unit(benchmark::kMillisecond);
BENCH_RATIO("compose of a 200 x 200 square over 32 sprite-like layers vs pixman", BM_ComposeSquare32,
            BM_PixmanSquare32);
BENCHMARK(BM_ComposeSquareAllValues8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanSquareAllValues8)->Unit(benchmark::kMillisecond);
BENCH_RATIO("compose of a 200 x 200 square over 8 layers of all 256 alpha values vs pixman",
            BM_ComposeSquareAllValues8, BM_PixmanSquareAllValues8);
BENCHMARK(BM_ComposeSquareAllValues32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanSquareAllValues32)->Unit(benchmark::kMillisecond);
BENCH_RATIO("compose of a 200 x 200 square over 32 layers of all 256 alpha values vs pixman",
            BM_ComposeSquareAllValues32, BM_PixmanSquareAllValues32);
