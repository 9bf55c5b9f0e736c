// The low-pass filter of a sound channel on one block of 2048 stereo
// frames (load, forward transform with the upper half cleared, backward
// transform, store), next to FFTW's r2c and c2r doing the same to the same
// block. Both report blocks a second; one playing channel needs 21.5.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "PairedRatios.h"
#include "audio/FCWaveBlock.h"
#include "audio/UxFFT.h"

namespace {

constexpr int kFrames = FCWaveBlock::kFrames;
constexpr double kTwoPi = 2 * std::numbers::pi;

std::vector<std::int16_t> testBlock() {
    std::vector<std::int16_t> block(FCWaveBlock::kSamples);
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kFrames;
        block[2 * i] = static_cast<std::int16_t>(9000 * std::sin(kTwoPi * 100 * t) + 6000 * std::sin(kTwoPi * 700 * t));
        block[2 * i + 1] = static_cast<std::int16_t>(8000 * std::cos(kTwoPi * 37 * t) + (i * 7919 % 4001) - 2000);
    }
    return block;
}

void countBlocks(benchmark::State& state) {
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UxFFTFilterBlock(benchmark::State& state) {
    const std::vector<std::int16_t> source = testBlock();
    std::vector<std::int16_t> block(source.size());
    UxFFT fft;
    fft.setSize(kFrames);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), block.begin());
        fft.load(block.data(), 2, kFrames);
        fft.forward();
        fft.inverse();
        fft.store(block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    countBlocks(state);
}
BENCHMARK(BM_UxFFTFilterBlock);

void BM_FftwFilterBlock(benchmark::State& state) {
    const std::vector<std::int16_t> source = testBlock();
    std::vector<std::int16_t> block(source.size());
    double* values = fftw_alloc_real(kFrames);
    fftw_complex* spectrum = fftw_alloc_complex(kFrames / 2 + 1);
    const fftw_plan there = fftw_plan_dft_r2c_1d(kFrames, values, spectrum, FFTW_MEASURE);
    const fftw_plan back = fftw_plan_dft_c2r_1d(kFrames, spectrum, values, FFTW_MEASURE);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), block.begin());
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < kFrames; ++i) values[i] = block[2 * i + side];
            fftw_execute(there);
            // Everything from a quarter of the rate up to just below half.
            for (int k = kFrames / 4; k < kFrames / 2; ++k) spectrum[k][0] = spectrum[k][1] = 0.0;
            fftw_execute(back);
            for (int i = 0; i < kFrames; ++i) {
                const double v = std::trunc(values[i] / kFrames);
                block[2 * i + side] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
            }
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    countBlocks(state);
    fftw_destroy_plan(there);
    fftw_destroy_plan(back);
    fftw_free(values);
    fftw_free(spectrum);
}
BENCHMARK(BM_FftwFilterBlock);

BENCH_RATIO("low-pass filter of a 2048-frame stereo block, ours/FFTW", BM_UxFFTFilterBlock, BM_FftwFilterBlock);

}  // namespace
