// Ogg Vorbis decoding of a 60-second stereo file into mixer blocks by the
// engine's decoder, next to libvorbisfile's ov_read of the same file into
// 16-bit samples. Both report a real-time factor: seconds of sound decoded
// per second.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PairedRatios.h"
#include "audio/FCWaveBlock.h"
#include "audio/FCWaveDecoder_VORBIS.h"
#include "platform/files/PathMap.h"

namespace {

// Has to match the length in the synth command of vorbisFile, since countRealTime multiplies by
// it; an ogg file left from an earlier run is reused without a check of its length.
constexpr double kSeconds = 60.0;

// The file, made once with sox and oggenc; empty when they are missing.
const std::string& vorbisFile() {
    // The lambda runs once per process, on the first call, and both benchmarks share its result;
    // an empty path from a failed attempt is kept too and not tried again.
    static const std::string path = [] {
        const std::string ogg = "/tmp/engine_bench_60s.ogg";
        if (FILE* existing = std::fopen(ogg.c_str(), "rb")) {
            std::fclose(existing);
            return ogg;
        }
        const std::string wav = "/tmp/engine_bench_60s.wav";
        const std::string make = "sox -n -r 44100 -c 2 -b 16 " + wav +
                                 " synth 60 sine 220-880 sine 1500 vol 0.6 >/dev/null 2>&1 && oggenc -Q -o " + ogg +
                                 " " + wav + " >/dev/null 2>&1";
        const bool made = std::system(make.c_str()) == 0;
        std::remove(wav.c_str());
        return made ? ogg : std::string();
    }();
    return path;
}

// Ten iterations in 2 seconds of measured time are 600 seconds of sound, a factor of 300.
void countRealTime(benchmark::State& state) {
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}

void BM_VorbisDecodeBlocks(benchmark::State& state) {
    if (vorbisFile().empty()) {
        state.SkipWithError("sox or oggenc missing");
        return;
    }
    // Drive B stands for the directory vorbisFile writes to, so the name opened below has to stay
    // that of its ogg file.
    platform::bindDrive('B', "/tmp");
    FCWaveDecoder_VORBIS decoder;
    decoder.open("B:\\engine_bench_60s.ogg", -1);
    FCWaveBlock block;
    for (auto _ : state) {
        // The previous pass read to the end of the sound, so each iteration has to go back to the
        // start to decode the whole file again.
        decoder.rewind();
        long blocks = 0;
        while (decoder.decodeBlock(block)) ++blocks;
        benchmark::DoNotOptimize(blocks);
    }
    countRealTime(state);
}
BENCHMARK(BM_VorbisDecodeBlocks)->Unit(benchmark::kMillisecond);

void BM_VorbisFileOvRead(benchmark::State& state) {
    if (vorbisFile().empty()) {
        state.SkipWithError("sox or oggenc missing");
        return;
    }
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(vorbisFile().c_str(), &file) != 0) {
            state.SkipWithError("ov_fopen failed");
            return;
        }
        int section = 0;
        long total = 0;
        // Bytes written by one call, at most 8192; 0 at the end of the file and a negative error
        // code both end the loop.
        long n;
        while ((n = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section)) > 0) total += n;
        ov_clear(&file);
        benchmark::DoNotOptimize(total);
    }
    countRealTime(state);
}
BENCHMARK(BM_VorbisFileOvRead)->Unit(benchmark::kMillisecond);

BENCH_RATIO("Ogg Vorbis decoding of 60 s, ours/ov_read", BM_VorbisDecodeBlocks, BM_VorbisFileOvRead);

}  // namespace
