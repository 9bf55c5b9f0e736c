// Decoding speed of LZSS and LZSS2 on a 1280x720 32-bit picture, with zlib's
// inflate of the same bytes as the reference. Throughput is of output bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "PairedRatios.h"
#include "foundation/FCCompress.h"

namespace {

using Bytes = std::vector<pf::BYTE>;

// Encodes one generated picture outside the timed loop, then decodes it repeatedly into a buffer
// of the original size. The LZSS variants share one routine that differs by mode number, while
// zlib has its own with the same shape. After its loop each compares the output with the picture
// and marks the run as an error if a byte differs. The size of the encoded stream is reported
// beside the speed, since the codecs reach different sizes.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Something like a game picture: a sky gradient, flat shapes with hard
// edges, a band of fine texture and an alpha byte that is mostly 255.
Bytes makePicture() {
    Bytes pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    // A fixed seed makes the picture the same in every run, so stream sizes and timings can be
    // compared between runs.
    std::mt19937 gen(1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The gradients stay within a byte: at y = 719 they reach 200 - 119 = 81, 150 - 89 =
            // 61 and 90 + 71 = 161.
            pf::BYTE b = static_cast<pf::BYTE>(200 - y / 6);
            pf::BYTE g = static_cast<pf::BYTE>(150 - y / 8);
            pf::BYTE r = static_cast<pf::BYTE>(90 + y / 10);
            pf::BYTE a = 255;
            const int dx = x - 640;
            const int dy = y - 420;
            // A disc spanning x 441 to 839, clear of the rectangle at x 101 to 399, so the order
            // of the two tests does not matter.
            if (dx * dx + dy * dy < 200 * 200) {
                b = 60;
                g = 120;
                r = 230;
            } else if (x > 100 && x < 400 && y > 300 && y < 650) {
                b = 40;
                g = 40;
                r = 50;
            }
            // Halving first leaves room for the noise: the largest result is 230 / 2 + 23 = 138.
            // One noise value serves all three colours. The disc and the rectangle both reach into
            // this band and stay faintly visible.
            if (y > 600) {
                const unsigned noise = gen() % 24;
                b = static_cast<pf::BYTE>(b / 2 + noise);
                g = static_cast<pf::BYTE>(g / 2 + noise);
                r = static_cast<pf::BYTE>(r / 2 + noise);
            }
            if (x < 32) a = 0;
            pf::BYTE* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    }
    return pixels;
}

// Built on first use and then shared, so the encoders and the final comparisons work from the same
// bytes.
const Bytes& picture() {
    static const Bytes pixels = makePicture();
    return pixels;
}

Bytes encodeWith(int mode) {
    FCCompress codec;
    const Bytes& in = picture();
    // Leaves room for a stream larger than its input: 3,686,400 bytes get a buffer of 4,147,264.
    Bytes out(in.size() * 9 / 8 + 64);
    const int n = codec.encodeToBuffer(out.data(), static_cast<int>(out.size()), in.data(),
                                       static_cast<int>(in.size()), mode);
    if (n <= 0) throw std::runtime_error("encoding failed");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void decodeBenchmark(benchmark::State& state, int mode) {
    // The stream has to be decoded with the mode that encoded it, so one argument sets both.
    const Bytes stream = encodeWith(mode);
    const Bytes& expected = picture();
    Bytes out(expected.size());
    FCCompress codec;
    for (auto _ : state) {
        const int n = codec.decode(out.data(), static_cast<int>(out.size()), stream.data(),
                                   static_cast<int>(stream.size()), mode);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Checked once after the loop, which keeps the comparison out of the timing. It sees what the
    // last pass left in the buffer.
    if (out != expected) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void BM_LzssDecode(benchmark::State& state) { decodeBenchmark(state, 0); }
void BM_LzssDecodeTransparent(benchmark::State& state) { decodeBenchmark(state, 1); }
void BM_Lzss2Decode(benchmark::State& state) { decodeBenchmark(state, 3); }

void BM_ZlibInflate(benchmark::State& state) {
    const Bytes& expected = picture();
    // In and out: it enters compress2 as the buffer's capacity, here the worst case, and comes
    // back as the packed length that the resize below trims to.
    uLongf packedSize = compressBound(static_cast<uLong>(expected.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, expected.data(), static_cast<uLong>(expected.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        state.SkipWithError("compress2 failed");
        return;
    }
    packed.resize(packedSize);
    Bytes out(expected.size());
    for (auto _ : state) {
        // Set again on each pass, because uncompress reads it as the capacity and overwrites it
        // with the length produced.
        uLongf outSize = static_cast<uLongf>(out.size());
        const int rc = uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size()));
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    if (out != expected) state.SkipWithError("inflated bytes differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
    state.counters["stream_bytes"] = static_cast<double>(packed.size());
}

}  // namespace

BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeTransparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lzss2Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// Modes 0 and 3 are paired with zlib; mode 1 is timed without a ratio.
BENCH_RATIO("LZSS decode vs zlib inflate", BM_LzssDecode, BM_ZlibInflate);
BENCH_RATIO("LZSS2 decode vs zlib inflate", BM_Lzss2Decode, BM_ZlibInflate);
