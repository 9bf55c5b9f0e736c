// Decoding a 1280x720 full-colour delta animation page into a 32-bit
// surface: the LZ snapshot of a whole picture (through the work buffer) and
// a full-width LZ delta page (straight into the surface's rows), against a
// memcpy of the picture's bytes and the GYU decoder of the same 32-bit
// picture.
// Throughput is of picture bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "foundation/FCCompress.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/LittleEndian.h"
#include "PairedRatios.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

using DeltaBytes = std::vector<pf::BYTE>;

// Both sizes are written into the delta file's header words and also size the target surface, so
// the pages and the surface they are decoded into change together.
constexpr int kDeltaWidth = 1280;
constexpr int kDeltaHeight = 720;
// 1280 * 720 = 921,600 pixels, or 3,686,400 bytes at four bytes each; the first factor is widened
// so that the product is made in size_t.
constexpr std::size_t kDeltaPixels = std::size_t{kDeltaWidth} * kDeltaHeight;

// A background with soft gradients, a little grain and flat panels, as
// 0x00RRGGBB words, rows bottom-up as the surface and the snapshot hold
// them.
std::vector<pf::DWORD> deltaPicture() {
    std::vector<pf::DWORD> pixels(kDeltaPixels);
    // The fixed seed yields the same grain on each run, so the coded streams do not vary with the
    // random numbers.
    std::mt19937 random(11);
    for (int row = 0; row < kDeltaHeight; ++row) {
        for (int x = 0; x < kDeltaWidth; ++x) {
            // The remainder is 0 to 4, so the grain is -2 to 2. It is drawn even for pixels a
            // panel then overwrites, which keeps the sequence independent of the panels.
            const int grain = static_cast<int>(random() % 5) - 2;
            // Blue climbs from 60 at the left edge to 60 + 159 = 219 at x = 1279, before the
            // grain.
            int blue = 60 + 160 * x / kDeltaWidth + grain;
            int green = 50 + 140 * row / kDeltaHeight + grain;
            int red = 200 - 80 * x / kDeltaWidth;
            // Cells are 160 x 120. Columns 1, 4 and 7 meet rows 0, 2 and 4, giving nine panels
            // without grain, which supply long repeats for the LZ coder.
            if ((x / 160) % 3 == 1 && (row / 120) % 2 == 0) {
                blue = 90;
                green = 70;
                red = 40;
            }
            // The brace conversion to size_t would be a narrowing one from a plain int, hence the
            // step through unsigned. Blue is held to at least 1, so no pixel word is zero.
            pixels[std::size_t{static_cast<unsigned>(row)} * kDeltaWidth + x] =
                static_cast<pf::DWORD>(std::clamp(red, 0, 255)) << 16 |
                static_cast<pf::DWORD>(std::clamp(green, 0, 255)) << 8 | static_cast<pf::DWORD>(std::clamp(blue, 1, 255));
        }
    }
    return pixels;
}

// The encoder hands back its own buffer through the pointer and the length as its result. The
// bytes are copied out before the buffer goes back through freeBuffer, so the caller owns an
// ordinary vector. The size must fit an int.
DeltaBytes lzStream(const pf::BYTE* data, std::size_t size) {
    FCCompress codec;
    pf::BYTE* out = nullptr;
    const int n = codec.encode(&out, data, static_cast<int>(size), 0);
    DeltaBytes coded(out, out + n);
    FCCompress::freeBuffer(out);
    return coded;
}

// A file of one whole-area or rectangle page and the block end.
DeltaBytes deltaFile(pf::DWORD flags, const DeltaBytes& data, bool rect) {
    DeltaBytes out;
    // Ten words come before the data. Only the last two vary between the pages: the flags and the
    // length of the coded data.
    for (pf::DWORD w : {pf::DWORD{0x0103}, pf::DWORD{kDeltaWidth}, pf::DWORD{kDeltaHeight}, pf::DWORD{2},
                        pf::DWORD{32u << 8}, pf::DWORD{50}, pf::DWORD{0}, UxDeltaDecoder::kTag, flags,
                        static_cast<pf::DWORD>(data.size())}) {
        appendU32(out, w);
    }
    // The rectangle's four words stand between the header and the data and are not counted in the
    // length word. It covers the whole picture, from 0, 0 to 1280, 720.
    if (rect) {
        for (pf::DWORD w : {pf::DWORD{0}, pf::DWORD{0}, pf::DWORD{kDeltaWidth}, pf::DWORD{kDeltaHeight}}) appendU32(out, w);
    }
    out.insert(out.end(), data.begin(), data.end());
    appendU32(out, UxDeltaDecoder::kPageBlockEnd);
    return out;
}

struct DeltaFiles {
    DeltaBytes raw;
    DeltaBytes snapshot;
    DeltaBytes delta;
    DeltaBytes gyu;
    std::size_t gyuStored = 0;
    // The steps depend on each other: the raw bytes feed the snapshot, and the picture's words
    // feed both the changed band and the GYU.
    DeltaFiles() {
        const std::vector<pf::DWORD> pixels = deltaPicture();
        for (pf::DWORD p : pixels) appendU32(raw, p);
        snapshot = deltaFile(0xD02, lzStream(raw.data(), raw.size()), false);
        // The next frame: a band across the middle changed, the rest kept.
        DeltaBytes changes(raw.size(), 0);
        // Indexes 307,200 up to 614,400 are rows 240 to 479, the middle third of the picture.
        for (std::size_t i = kDeltaPixels / 3; i < 2 * kDeltaPixels / 3; ++i) {
            // A word left at zero stands for a kept pixel, so every seventh one breaks up the
            // band. The XOR cannot itself give zero here, as blue is at least 58 in this picture
            // and never 0x20.
            if (i % 7 != 0) storeU32(&changes[4 * i], pixels[i] ^ 0x00202020);
        }
        delta = deltaFile(0x10200, lzStream(changes.data(), changes.size()), true);
        // The GYU holds the same 32-bit picture, so both sides expand the
        // same bytes from streams of the same size.
        FCDib dib;
        dib.create(kDeltaWidth, kDeltaHeight, 32);
        // The picture's rows run bottom-up, so y = 0 takes source row 719 and y = 719 takes row 0.
        for (int y = 0; y < kDeltaHeight; ++y) {
            pf::BYTE* row = dib.pixelAddress(0, y);
            const pf::DWORD* source = &pixels[std::size_t{static_cast<unsigned>(kDeltaHeight - 1 - y)} * kDeltaWidth];
            for (int x = 0; x < kDeltaWidth; ++x) storeU32(row + 4 * x, source[x]);
        }
        UxGyuImage image;
        // A throw here leaves the static in deltaFiles() unmade, and the next call would start
        // building it again.
        if (!image.encode(dib, 0x1357, UxGyuHeader::kPayloadLzss)) throw std::runtime_error("GYU encode failed");
        gyu = image.bytes();
        gyuStored = gyu.size();
    }
};

// Built on the first call and shared by the cases. Each case makes that call before its timed
// loop, so the encoding is not measured.
const DeltaFiles& deltaFiles() {
    static const DeltaFiles files;
    return files;
}

// The rewind is needed because the readers start from the file's first byte, not from where the
// write ended.
void openInMemory(FCFile& file, const DeltaBytes& bytes) {
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, 0);
}

// The header is read and the surface made once, outside the timing. The surface is not cleared
// between iterations, so each decode works over the pixels left by the one before.
void decodeDeltaPage(benchmark::State& state, const DeltaBytes& bytes) {
    FCFile file;
    openInMemory(file, bytes);
    UxDeltaDecoder decoder;
    if (!decoder.read(file, 0, 0, 0, nullptr)) {
        state.SkipWithError("DLT read failed");
        return;
    }
    FCVSurface24 target(kDeltaWidth, kDeltaHeight);
    for (auto _ : state) {
        // The file has a single page, so each iteration has to go back to it before decoding.
        decoder.seekPage(0, true);
        // Any result but 1 counts as a failure, and the loop must be left by hand after
        // SkipWithError.
        if (decoder.decodePage(target) != 1) {
            state.SkipWithError("DLT decode failed");
            break;
        }
        benchmark::DoNotOptimize(target.getBits());
    }
    // Counts the expanded bytes, not the stored ones, so the figure compares directly with the
    // memcpy case.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDeltaPixels * 4));
    state.counters["stored"] = static_cast<double>(bytes.size());
}

void BM_DltDecodeSnapshotLz(benchmark::State& state) { decodeDeltaPage(state, deltaFiles().snapshot); }
void BM_DltDecodeDirectDelta(benchmark::State& state) { decodeDeltaPage(state, deltaFiles().delta); }

void BM_DltPictureMemcpy(benchmark::State& state) {
    const DeltaBytes& raw = deltaFiles().raw;
    FCVSurface24 target(kDeltaWidth, kDeltaHeight);
    for (auto _ : state) {
        // A single copy works because the raw bytes already have the surface's row order and four
        // bytes a pixel.
        std::memcpy(target.getBits(), raw.data(), raw.size());
        benchmark::DoNotOptimize(target.getBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}

// Unlike the delta cases, each iteration also parses the file and gets a new picture buffer, so
// that cost is part of the time.
void BM_DltPictureGyuDecode(benchmark::State& state) {
    FCFile file;
    openInMemory(file, deltaFiles().gyu);
    for (auto _ : state) {
        file.seek(pf::FILE_BEGIN, 0);
        UxGyuImage image;
        image.read(file, 0);
        pf::BYTE* dib = image.decode(0);
        if (dib == nullptr) {
            state.SkipWithError("GYU decode failed");
            break;
        }
        benchmark::DoNotOptimize(dib);
        // The decoded picture belongs to the caller and is released each time round, or the loop
        // would pile up pictures.
        FCHeap::free(dib);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDeltaPixels * 4));
    state.counters["stored"] = static_cast<double>(deltaFiles().gyuStored);
}

}  // namespace

BENCHMARK(BM_DltDecodeSnapshotLz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DltDecodeDirectDelta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DltPictureMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DltPictureGyuDecode)->Unit(benchmark::kMillisecond);

BENCH_RATIO("DLT LZ snapshot decode vs memcpy, 1280x720", BM_DltDecodeSnapshotLz, BM_DltPictureMemcpy);
BENCH_RATIO("DLT LZ snapshot decode vs GYU LZSS decode, 1280x720", BM_DltDecodeSnapshotLz, BM_DltPictureGyuDecode);
BENCH_RATIO("DLT full-width LZ delta (direct) vs memcpy, 1280x720", BM_DltDecodeDirectDelta, BM_DltPictureMemcpy);
