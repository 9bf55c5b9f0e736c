// Whole-frame copies and stretches of the software GDI, 1280 x 720.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

using namespace platform;

// A DIB section of the given depth (grey table for 8 bits) in its own
// memory context, filled with a repeating pattern.
class Frame {
public:
    Frame(int width, int height, int bitCount) {
        // Header and colour table must lie in one block, since BITMAPINFO has the table right
        // behind the header; 256 entries are reserved for 32 bits too, where the table goes
        // unused.
        std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        std::memcpy(block.data(), &h, sizeof h);
        // Entry i is the grey (i, i, i), so an 8-bit pixel's value is also its brightness.
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
            std::memcpy(block.data() + sizeof h + 4 * i, &q, 4);
        }
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
        // DIB rows are padded to whole 32-bit units: 1280 pixels of 8 bits give (10240 + 31) / 32
        // * 4 = 1280 bytes, and of 32 bits 5120.
        const std::size_t bytes = static_cast<std::size_t>((width * bitCount + 31) / 32 * 4) * height;
        auto* p = static_cast<BYTE*>(bits);
        // The i / 4096 term shifts the pattern by one every 4096 bytes, so it does not simply
        // repeat every 256 bytes.
        for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(i * 7 + i / 4096);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Frame() {
        // The bitmap has to leave the context before DeleteObject, because GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }

private:
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ previous_;
};

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void copyFrame(benchmark::State& state, int sourceBits, int destBits) {
    Frame src(kWidth, kHeight, sourceBits);
    Frame dst(kWidth, kHeight, destBits);
    for (auto _ : state) {
        BitBlt(dst.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // Throughput counts bytes written, not read: 8 to 32 bits is 1280 * 720 * 4 = 3,686,400 a
    // frame, 32 to 8 bits a quarter of that.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * (destBits / 8));
}

void stretchFrame(benchmark::State& state, int sourceWidth, int sourceHeight) {
    Frame src(sourceWidth, sourceHeight, 32);
    Frame dst(kWidth, kHeight, 32);
    // COLORONCOLOR drops surplus rows and columns instead of combining them, so the reduction
    // measures plain pixel picking.
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, sourceWidth, sourceHeight, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void BM_BitBlt32To32(benchmark::State& state) { copyFrame(state, 32, 32); }
void BM_BitBlt8To32(benchmark::State& state) { copyFrame(state, 8, 32); }
void BM_BitBlt8To8(benchmark::State& state) { copyFrame(state, 8, 8); }
void BM_BitBlt32To8(benchmark::State& state) { copyFrame(state, 32, 8); }
void BM_StretchBltEnlarge2x(benchmark::State& state) { stretchFrame(state, kWidth / 2, kHeight / 2); }
// 1920 x 1080 down to 1280 x 720 takes three source pixels for two drawn, in both directions.
void BM_StretchBltReduce(benchmark::State& state) { stretchFrame(state, 1920, 1080); }

BENCHMARK(BM_BitBlt32To32);
BENCHMARK(BM_BitBlt8To32);
BENCHMARK(BM_BitBlt8To8);
BENCHMARK(BM_BitBlt32To8);
BENCHMARK(BM_StretchBltEnlarge2x);
BENCHMARK(BM_StretchBltReduce);

}  // namespace
