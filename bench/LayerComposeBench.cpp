// One 1280 x 720 frame composed by a layer viewport: the base picture and
// N = 1, 8 or 32 full-view layers, alternately a full-colour picture with
// an alpha plane and one without at level 12, all dirty. Paired in the same
// run with pixman doing the same work (the base copied, then OVER of each
// layer: premultiplied, or through a solid mask of 12/16) and with memcpy
// of the same N + 1 frames of bytes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PairedRatios.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr int kLevel = 12;

pf::DWORD colourOf(std::size_t i, int layer) {
    return static_cast<pf::DWORD>((i + 977u * static_cast<std::size_t>(layer)) * 2654435761u) & 0xFFFFFF;
}
pf::BYTE alphaOf(std::size_t i) { return static_cast<pf::BYTE>(i * 7 + i / kWidth); }
bool hasAlpha(int layer) { return layer % 2 == 0; }

struct Viewport {
    explicit Viewport(int count) {
        viewport.createLayerBase(kWidth, kHeight);
        auto* base = reinterpret_cast<pf::DWORD*>(viewport.getBasePicture()->getBits());
        for (std::size_t i = 0; i < kPixels; ++i) base[i] = colourOf(i, 1000);
        for (int n = 0; n < count; ++n) {
            viewport.createLayer(n, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2,
                                 hasAlpha(n) ? 16 : kLevel, -1, 0x80);
            FCLayerSurface& layer = *viewport.getLayer(n);
            FCVSurface24& picture = *layer.getSurface().surface24();
            auto* bits = reinterpret_cast<pf::DWORD*>(picture.getBits());
            for (std::size_t i = 0; i < kPixels; ++i) bits[i] = colourOf(i, n);
            if (hasAlpha(n)) {
                picture.createAlpha(0);
                FCVSurface& plane = *picture.getAlphaSurface();
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        *plane.pixelAddress(x, y) = alphaOf(static_cast<std::size_t>(y) * kWidth + x);
            }
            layer.setVisible(true);
        }
    }
    void frame() {
        viewport.invalidateRect(0, 0, kWidth, kHeight);
        viewport.compose(false);
    }
    FCLayerViewport viewport{nullptr, FCString("bench"), 0, 0, kWidth, kHeight};
};

struct Pixman {
    explicit Pixman(int count) : baseBits(kPixels), destinationBits(kPixels), layerBits(count) {
        for (std::size_t i = 0; i < kPixels; ++i) baseBits[i] = colourOf(i, 1000);
        base = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, baseBits.data(), kWidth * 4);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destinationBits.data(), kWidth * 4);
        const pixman_color_t level{0, 0, 0, static_cast<uint16_t>(0xFFFF * kLevel / 16)};
        levelMask = pixman_image_create_solid_fill(&level);
        for (int n = 0; n < count; ++n) {
            layerBits[n].resize(kPixels);
            for (std::size_t i = 0; i < kPixels; ++i) {
                const pf::DWORD colour = colourOf(i, n);
                if (!hasAlpha(n)) {
                    layerBits[n][i] = colour;
                    continue;
                }
                const pf::DWORD a = alphaOf(i);
                pf::DWORD premultiplied = a << 24;
                for (int shift = 0; shift < 24; shift += 8)
                    premultiplied |= ((((colour >> shift) & 0xFF) * a + 127) / 255) << shift;
                layerBits[n][i] = premultiplied;
            }
            layers.push_back(pixman_image_create_bits(hasAlpha(n) ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, kWidth,
                                                      kHeight, layerBits[n].data(), kWidth * 4));
        }
    }
    ~Pixman() {
        for (pixman_image_t* image : layers) pixman_image_unref(image);
        for (pixman_image_t* image : {base, destination, levelMask}) pixman_image_unref(image);
    }
    void frame() {
        pixman_image_composite32(PIXMAN_OP_SRC, base, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (std::size_t n = 0; n < layers.size(); ++n) {
            pixman_image_composite32(PIXMAN_OP_OVER, layers[n], hasAlpha(static_cast<int>(n)) ? nullptr : levelMask,
                                     destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        }
    }
    std::vector<uint32_t> baseBits, destinationBits;
    std::vector<std::vector<uint32_t>> layerBits;
    pixman_image_t* base;
    pixman_image_t* destination;
    pixman_image_t* levelMask;
    std::vector<pixman_image_t*> layers;
};

template <class Frame>
void frames(benchmark::State& state, int count, Frame frame) {
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels) * 4 *
                            (count + 1));
}

void composeFrames(benchmark::State& state, int count) {
    Viewport v(count);
    frames(state, count, [&] { v.frame(); });
}

void pixmanFrames(benchmark::State& state, int count) {
    Pixman p(count);
    frames(state, count, [&] { p.frame(); });
}

void memcpyFrames(benchmark::State& state, int count) {
    std::vector<pf::DWORD> from(kPixels * static_cast<std::size_t>(count + 1), 0x123456), to(from.size());
    frames(state, count, [&] { std::memcpy(to.data(), from.data(), to.size() * 4); });
}

void BM_ComposeLayers1(benchmark::State& state) { composeFrames(state, 1); }
void BM_ComposeLayers8(benchmark::State& state) { composeFrames(state, 8); }
void BM_ComposeLayers32(benchmark::State& state) { composeFrames(state, 32); }
void BM_PixmanLayers1(benchmark::State& state) { pixmanFrames(state, 1); }
void BM_PixmanLayers8(benchmark::State& state) { pixmanFrames(state, 8); }
void BM_PixmanLayers32(benchmark::State& state) { pixmanFrames(state, 32); }
void BM_MemcpyLayers1(benchmark::State& state) { memcpyFrames(state, 1); }
void BM_MemcpyLayers8(benchmark::State& state) { memcpyFrames(state, 8); }
void BM_MemcpyLayers32(benchmark::State& state) { memcpyFrames(state, 32); }

}  // namespace

BENCHMARK(BM_ComposeLayers1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanLayers1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayers1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeLayers8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanLayers8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayers8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeLayers32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanLayers32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayers32)->Unit(benchmark::kMillisecond);
BENCH_RATIO("compose of 1 layer vs pixman", BM_ComposeLayers1, BM_PixmanLayers1);
BENCH_RATIO("compose of 8 layers vs pixman", BM_ComposeLayers8, BM_PixmanLayers8);
BENCH_RATIO("compose of 32 layers vs pixman", BM_ComposeLayers32, BM_PixmanLayers32);
BENCH_RATIO("compose of 1 layer vs memcpy", BM_ComposeLayers1, BM_MemcpyLayers1);
BENCH_RATIO("compose of 8 layers vs memcpy", BM_ComposeLayers8, BM_MemcpyLayers8);
BENCH_RATIO("compose of 32 layers vs memcpy", BM_ComposeLayers32, BM_MemcpyLayers32);
