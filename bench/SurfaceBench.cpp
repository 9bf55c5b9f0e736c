// One 1280 x 720 frame of the 32-bit surface's hottest draws (level blend,
// alpha blend with and without a level, the masked alpha blend, keyed
// blit), each paired with pixman doing the same work on the same colours
// and with memcpy of the same frame. The alpha blends run on two planes:
// one running through all 256 values, and a sprite-like one (30 % opaque,
// 68 % clear, soft edges between).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "PairedRatios.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/RowKernels.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr pf::DWORD kKey = 0x00FF00FF;

enum class Alpha { AllValues, Sprite };

// The source picture: a pattern with every tenth pixel the colour key.
pf::DWORD sourcePixel(std::size_t i) { return i % 10 == 0 ? kKey : static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF; }
pf::DWORD destinationPixel(std::size_t i) { return static_cast<pf::DWORD>(i * 40503u) & 0xFFFFFF; }

// Every value in turn, or runs of 30 opaque, 2 edge and 68 clear pixels
// whose edges slant from row to row.
pf::BYTE alphaByte(std::size_t i, Alpha kind) {
    if (kind == Alpha::AllValues) return static_cast<pf::BYTE>(i * 7 + i / kWidth);
    const std::size_t u = (i % kWidth + 3 * (i / kWidth)) % 100;
    if (u < 30) return 255;
    if (u < 32) return static_cast<pf::BYTE>(170 - 85 * (u - 30));
    return 0;
}

// A mask for the masked blend: broad soft bands.
pf::BYTE maskByte(std::size_t i) { return static_cast<pf::BYTE>((i % kWidth) / 5 + (i / kWidth) / 3); }

struct Surfaces {
    explicit Surfaces(Alpha kind = Alpha::AllValues) : source(kWidth, kHeight), destination(kWidth, kHeight) {
        auto* s = reinterpret_cast<pf::DWORD*>(source.getBits());
        auto* d = reinterpret_cast<pf::DWORD*>(destination.getBits());
        for (std::size_t i = 0; i < kPixels; ++i) {
            s[i] = sourcePixel(i);
            d[i] = destinationPixel(i);
        }
        source.createAlpha(0);
        FCVSurface& plane = *source.getAlphaSurface();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                *plane.pixelAddress(x, y) = alphaByte(static_cast<std::size_t>(y) * kWidth + x, kind);
            }
        }
    }
    FCVSurface24 source;
    FCVSurface24 destination;
};

// The same pictures as pixman images: the colour as x8r8g8b8, and as
// a8r8g8b8 premultiplied by the alpha plane; an a8 mask; a solid half.
struct PixmanImages {
    explicit PixmanImages(Alpha kind = Alpha::AllValues)
        : sourceBits(kPixels), premultipliedBits(kPixels), destinationBits(kPixels), maskBits(kPixels) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            const pf::DWORD colour = sourcePixel(i);
            const pf::DWORD a = alphaByte(i, kind);
            pf::DWORD premultiplied = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                premultiplied |= ((((colour >> shift) & 0xFF) * a + 127) / 255) << shift;
            }
            sourceBits[i] = colour;
            premultipliedBits[i] = premultiplied;
            destinationBits[i] = destinationPixel(i);
            maskBits[i] = maskByte(i);
        }
        source = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, sourceBits.data(), kWidth * 4);
        premultiplied =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, premultipliedBits.data(), kWidth * 4);
        destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destinationBits.data(), kWidth * 4);
        mask = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(maskBits.data()),
                                        kWidth);
        const pixman_color_t half{0, 0, 0, 0x8000};
        level = pixman_image_create_solid_fill(&half);
    }
    ~PixmanImages() {
        for (pixman_image_t* image : {source, premultiplied, destination, mask, level}) pixman_image_unref(image);
    }
    void composite(pixman_op_t op, pixman_image_t* from, pixman_image_t* through) {
        pixman_image_composite32(op, from, through, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
    std::vector<uint32_t> sourceBits, premultipliedBits, destinationBits;
    std::vector<pf::BYTE> maskBits;
    pixman_image_t* source;
    pixman_image_t* premultiplied;
    pixman_image_t* destination;
    pixman_image_t* mask;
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

void BM_Surface24AlphaBlendSprite(benchmark::State& state) {
    Surfaces s(Alpha::Sprite);
    frames(state, [&] { s.source.blt(s.destination, 0, 0, 0, 0, kWidth, kHeight); });
}

// The alpha plane at level 8 (opacity 128).
void BM_Surface24AlphaLevelBlend(benchmark::State& state) {
    Surfaces s;
    frames(state, [&] { s.source.blend(s.destination, 0, 0, 0, 0, kWidth, kHeight, 8); });
}

// The alpha plane through a mask at full level.
void BM_Surface24MaskAlphaBlend(benchmark::State& state) {
    Surfaces s;
    FCVSurface mask(kWidth, kHeight, -1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) *mask.pixelAddress(x, y) = maskByte(static_cast<std::size_t>(y) * kWidth + x);
    }
    frames(state, [&] { s.source.maskBlend(s.destination, &mask, 0, 0, 0, 0, kWidth, kHeight, 16); });
}

void BM_Surface24KeyedBlit(benchmark::State& state) {
    Surfaces s;
    frames(state, [&] {
        FCVSurface24::keyedCopyRows(s.destination.rowsAt(0, 0), s.source.rowsAt(0, 0), kWidth, kHeight, kKey);
    });
}

// OVER of the x8r8g8b8 colour through a solid mask of one half: the level
// blend's work.
void BM_PixmanLevelBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.source, p.level); });
}

// OVER of the premultiplied a8r8g8b8 colour: the alpha blend's work.
void BM_PixmanAlphaBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.premultiplied, nullptr); });
}

void BM_PixmanAlphaBlendSprite(benchmark::State& state) {
    PixmanImages p(Alpha::Sprite);
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.premultiplied, nullptr); });
}

void BM_PixmanAlphaLevelBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.premultiplied, p.level); });
}

void BM_PixmanMaskAlphaBlend(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_OVER, p.premultiplied, p.mask); });
}

// pixman has no colour key: its plain copy stands for the keyed blit.
void BM_PixmanCopy(benchmark::State& state) {
    PixmanImages p;
    frames(state, [&] { p.composite(PIXMAN_OP_SRC, p.source, nullptr); });
}

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<pf::DWORD> from(kPixels, 0x123456), to(kPixels);
    frames(state, [&] { std::memcpy(to.data(), from.data(), kPixels * 4); });
}

// The alpha blend's arithmetic alone: one row of every value blended 720
// times in place, so that the pixels stay in the first-level cache, once
// per instruction-set form this processor runs (the argument).
void BM_AlphaRowForm(benchmark::State& state) {
    const auto& forms = surface::availableRowKernels();
    if (state.range(0) >= static_cast<std::int64_t>(forms.size())) {
        state.SkipWithError("form not available");
        return;
    }
    const surface::RowKernels& form = *forms[static_cast<std::size_t>(state.range(0))];
    std::vector<pf::DWORD> src(kWidth), dst(kWidth);
    std::vector<pf::BYTE> alpha(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        src[x] = sourcePixel(x);
        dst[x] = destinationPixel(x);
        alpha[x] = alphaByte(x, Alpha::AllValues);
    }
    state.SetLabel(form.name);
    frames(state, [&] {
        for (int y = 0; y < kHeight; ++y) form.alphaBlend(dst.data(), src.data(), alpha.data(), kWidth, 256);
    });
}

}  // namespace

BENCHMARK(BM_AlphaRowForm)->DenseRange(0, 3);
BENCHMARK(BM_Surface24LevelBlend);
BENCHMARK(BM_PixmanLevelBlend);
BENCHMARK(BM_Surface24AlphaBlend);
BENCHMARK(BM_PixmanAlphaBlend);
BENCHMARK(BM_Surface24AlphaBlendSprite);
BENCHMARK(BM_PixmanAlphaBlendSprite);
BENCHMARK(BM_Surface24AlphaLevelBlend);
BENCHMARK(BM_PixmanAlphaLevelBlend);
BENCHMARK(BM_Surface24MaskAlphaBlend);
BENCHMARK(BM_PixmanMaskAlphaBlend);
BENCHMARK(BM_Surface24KeyedBlit);
BENCHMARK(BM_PixmanCopy);
BENCHMARK(BM_FrameMemcpy);

BENCH_RATIO("level blend vs pixman OVER x8r8g8b8 + solid mask", BM_Surface24LevelBlend, BM_PixmanLevelBlend);
BENCH_RATIO("level blend vs memcpy", BM_Surface24LevelBlend, BM_FrameMemcpy);
BENCH_RATIO("alpha blend, all 256 values, vs pixman OVER a8r8g8b8", BM_Surface24AlphaBlend, BM_PixmanAlphaBlend);
BENCH_RATIO("alpha blend, all 256 values, vs memcpy", BM_Surface24AlphaBlend, BM_FrameMemcpy);
BENCH_RATIO("alpha blend, sprite, vs pixman OVER a8r8g8b8", BM_Surface24AlphaBlendSprite, BM_PixmanAlphaBlendSprite);
BENCH_RATIO("alpha blend, sprite, vs memcpy", BM_Surface24AlphaBlendSprite, BM_FrameMemcpy);
BENCH_RATIO("alpha blend at level 8 vs pixman OVER a8r8g8b8 + solid mask", BM_Surface24AlphaLevelBlend,
            BM_PixmanAlphaLevelBlend);
BENCH_RATIO("masked alpha blend vs pixman OVER a8r8g8b8 + a8 mask", BM_Surface24MaskAlphaBlend,
            BM_PixmanMaskAlphaBlend);
BENCH_RATIO("keyed blit vs pixman SRC", BM_Surface24KeyedBlit, BM_PixmanCopy);
