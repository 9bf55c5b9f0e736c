// RLE8 decoding of one 640 x 480 frame of an animation clip (runs of
// background, literal strings of detail, a new row at each row's end),
// measured against memcpy of the decoded bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "PairedRatios.h"
#include "platform/movie/AviClip.h"

namespace {

namespace pf = platform;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Rows of long runs with a stretch of detail in the middle that moves from
// row to row, encoded the way clip writers do: runs of three or more,
// literal strings (padded to an even length) for the rest.
std::vector<pf::BYTE> encodedFrame() {
    std::vector<pf::BYTE> out;
    std::vector<pf::BYTE> row(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int detailStart = (y * 5) % (kWidth - 96);
            row[x] = x >= detailStart && x < detailStart + 96 ? static_cast<pf::BYTE>((x * 31 + y * 17) % 251)
                                                              : static_cast<pf::BYTE>(y / 60);
        }
        int x = 0;
        while (x < kWidth) {
            int run = 1;
            while (x + run < kWidth && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 3) {
                out.insert(out.end(), {static_cast<pf::BYTE>(run), row[x]});
                x += run;
                continue;
            }
            int end = x;
            while (end < kWidth && end - x < 255 &&
                   !(end + 2 < kWidth && row[end] == row[end + 1] && row[end] == row[end + 2]))
                ++end;
            const int length = end - x;
            if (length >= 3) {
                out.insert(out.end(), {0, static_cast<pf::BYTE>(length)});
                out.insert(out.end(), row.begin() + x, row.begin() + end);
                if (length & 1) out.push_back(0);
            } else {
                for (int i = x; i < end; ++i) out.insert(out.end(), {1, row[i]});
            }
            x = end;
        }
        out.insert(out.end(), {0, static_cast<pf::BYTE>(y + 1 < kHeight ? 0 : 1)});
    }
    return out;
}

void BM_Rle8Decode(benchmark::State& state) {
    const std::vector<pf::BYTE> data = encodedFrame();
    std::vector<pf::BYTE> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        if (!pf::AviClip::decodeRle8(data.data(), data.size(), pixels.data(), kWidth, kHeight)) {
            state.SkipWithError("the frame did not decode");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

void BM_Rle8FrameMemcpy(benchmark::State& state) {
    const std::vector<pf::BYTE> data = encodedFrame();
    std::vector<pf::BYTE> decoded(static_cast<std::size_t>(kWidth) * kHeight);
    pf::AviClip::decodeRle8(data.data(), data.size(), decoded.data(), kWidth, kHeight);
    std::vector<pf::BYTE> pixels(decoded.size());
    for (auto _ : state) {
        std::memcpy(pixels.data(), decoded.data(), decoded.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

}  // namespace

BENCHMARK(BM_Rle8Decode);
BENCHMARK(BM_Rle8FrameMemcpy);

BENCH_RATIO("RLE8 decode vs memcpy of the decoded bytes, 640x480", BM_Rle8Decode, BM_Rle8FrameMemcpy);
