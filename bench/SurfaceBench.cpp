// One 1280 x 720 frame of the 32-bit surface's hottest draws (level blend,
// alpha blend, keyed blit), next to pixman doing the same work on the same
// pixels and to memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr pf::DWORD kKey = 0x00FF00FF;

// The source picture: a pattern with every tenth pixel the colour key, and
// an alpha plane running through all 256 values.
pf::DWORD sourcePixel(std::size_t i) { return i % 10 == 0 ? kKey : static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF; }
pf::BYTE alphaByte(std::size_t i) { return static_cast<pf::BYTE>(i * 7 + i / kWidth); }

struct Surfaces {
    Surfaces() : source(kWidth, kHeight), destination(kWidth, kHeight) {
        auto* s = reinterpret_cast<pf::DWORD*>(source.getBits());
        auto* d = reinterpret_cast<pf::DWORD*>(destination.getBits());
        for (std::size_t i = 0; i < kPixels; ++i) {
            s[i] = sourcePixel(i);
            d[i] = static_cast<pf::DWORD>(i * 40503u) & 0xFFFFFF;
        }
        source.createAlpha(0);
        FCVSurface& plane = *source.getAlphaSurface();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) *plane.pixelAddress(x, y) = alphaByte(static_cast<std::size_t>(y) * kWidth + x);
        }
    }
    FCVSurface24 source;
    FCVSurface24 destination;
};

// The same pictures as pixman images: x8r8g8b8 colour and an a8 mask.
struct PixmanImages {
    PixmanImages() : sourceBits(kPixels), destinationBits(kPixels), alphaBits(kPixels) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            sourceBits[i] = sourcePixel(i);
            destinationBits[i] = static_cast<pf::DWORD>(i * 40503u) & 0xFFFFFF;
            alphaBits[i] = alphaByte(i);
        }
        source = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, sourceBits.data(), kWidth * 4);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destinationBits.data(), kWidth * 4);
        alpha = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(alphaBits.data()), kWidth);
        const pixman_color_t half{0, 0, 0, 0x8000};
        level = pixman_image_create_solid_fill(&half);
    }
    ~PixmanImages() {
        pixman_image_unref(source);
        pixman_image_unref(destination);
        pixman_image_unref(alpha);
        pixman_image_unref(level);
    }
    void composite(pixman_op_t op, pixman_image_t* mask) {
        pixman_image_composite32(op, source, mask, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
    std::vector<uint32_t> sourceBits, destinationBits;
    std::vector<pf::BYTE> alphaBits;
    pixman_image_t* source;
    pixman_image_t* destination;
    pixman_image_t* alpha;
    pixman_image_t* level;
};

// Runs one frame's draw per iteration and counts a frame of bytes each.
template <class Draw>
void frames(benchmark::State& state, Draw draw) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}

void BM_Surface24LevelBlend(benchmark::State& state) {
    Surfaces s;
    s.source.deleteAlpha();
    frames(state, [&] { s.source.blend(s.destination, 0, 0, 0, 0, kWidth, kHeight, 8); });
}

void BM_Surface24AlphaBlend(benchmark::State& state) {
    Surfaces s;
    frames(state, [&] { s.source.blt(s.destination, 0, 0, 0, 0, kWidth, kHeight); });
}

void BM_Surface24KeyedBlit(benchmark::State& state) {
    Surfaces s;
    frames(state, [&] {
        FCVSurface24::keyedCopyRows(s.destination.rowsAt(0, 0), s.source.rowsAt(0, 0), kWidth, kHeight, kKey);
    });
}

// OVER through a solid mask of one half: the level blend's work.
void BM_PixmanLevelBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.level); });
}

// OVER through the a8 plane: the alpha blend's work.
void BM_PixmanAlphaBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.alpha); });
}

// pixman has no colour key: its plain copy stands for the keyed blit.
void BM_PixmanCopy(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_SRC, nullptr); });
}

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<pf::DWORD> from(kPixels, 0x123456), to(kPixels);
    frames(state, [&] { std::memcpy(to.data(), from.data(), kPixels * 4); });
}

}  // namespace

BENCHMARK(BM_Surface24LevelBlend);
BENCHMARK(BM_PixmanLevelBlend);
BENCHMARK(BM_Surface24AlphaBlend);
BENCHMARK(BM_PixmanAlphaBlend);
BENCHMARK(BM_Surface24KeyedBlit);
BENCHMARK(BM_PixmanCopy);
BENCHMARK(BM_FrameMemcpy);
