// Decoding a 1280x720 24-bit picture, and a 64x64 one, from a GYU file in
// memory (LZSS and LZSS2, scrambled with a key) against libpng decoding the
// same picture from a PNG in memory. Throughput is of decoded pixel bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "PairedRatios.h"
#include "surface/FCDib.h"
#include "surface/UxGyuImage.h"

namespace {

using Bytes = std::vector<pf::BYTE>;

constexpr pf::LONG kKey = 0x2468ACE;

// A background picture as a game shows one: a smooth diagonal gradient
// with a little grain over it, flat window panels with borders, and a
// strip of coarse texture (foliage, gravel) across the bottom fifth.
void makePicture(FCDib& dib, int width, int height) {
    dib.create(width, height, 24);
    // The generator's sequence for a given seed is fixed by the C++ standard, so each run
    // compresses the same picture and stored sizes stay comparable.
    std::mt19937 random(5);
    // Gives -amplitude to +amplitude: grain(2) is random() % 5 - 2, from -2 to 2.
    auto grain = [&](int amplitude) { return static_cast<int>(random() % (2 * amplitude + 1)) - amplitude; };
    for (int y = 0; y < height; ++y) {
        pf::BYTE* row = dib.pixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            int blue = 70 + 150 * x / width + 30 * y / height;
            int green = 60 + 120 * y / height + 20 * x / width;
            int red = 210 - 90 * x / width - 40 * y / height;
            // Blue and green share one grain value and red draws its own. The order of these calls
            // is part of the picture, since each one advances the generator.
            const int g = grain(2);
            blue += g;
            green += g;
            red += grain(2);
            // At 1280 x 720 the first panel covers columns 160 to 319 and rows 120 to 479, the
            // second columns 640 to 959 and rows 160 to 239.
            const bool panel = (x * 8 / width == 1 && y * 6 / height >= 1 && y * 6 / height <= 3) ||
                               (x * 4 / width == 2 && y * 9 / height == 2);
            if (panel) {
                // Borders follow a grid of an eighth of the width and a sixth of the height, two
                // pixels thick: every 160 columns and 120 rows in the large picture. The picture
                // must be at least 8 wide and 6 high, or the remainder is taken by zero.
                const bool border = x % (width / 8) < 2 || y % (height / 6) < 2;
                blue = border ? 230 : 96;
                green = border ? 230 : 72;
                red = border ? 240 : 48;
            }
            // From row 576 of 720 the gradient is weakened and strong noise added, which leaves
            // the compressors few repeats to find.
            if (y >= height * 4 / 5) {
                const int texture = grain(24);
                blue = blue / 2 + texture;
                green = green / 2 + 40 + texture + grain(6);
                red = red / 3 + texture;
            }
            // Bytes go blue, green, red. Red comes nearest a limit, at the bottom right of the
            // large picture: 210 - 89 - 39 - 2 = 80, then 80 / 3 - 24 = 2.
            row[x * 3] = static_cast<pf::BYTE>(std::clamp(blue, 0, 255));
            row[x * 3 + 1] = static_cast<pf::BYTE>(std::clamp(green, 0, 255));
            row[x * 3 + 2] = static_cast<pf::BYTE>(std::clamp(red, 0, 255));
        }
    }
}

struct Size {
    int width;
    int height;
};
constexpr Size kFrame{1280, 720};
// An icon or a small sprite: decoding is dominated by what each decode sets
// up, not by the pixels.
constexpr Size kSmall{64, 64};

Bytes gyuFile(const FCDib& dib, pf::DWORD mode) {
    UxGyuImage image;
    if (!image.encode(dib, kKey, mode)) throw std::runtime_error("GYU encode failed");
    return image.bytes();
}

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The picture as a PNG (blue, green, red rows written top row first).
Bytes pngFile(const FCDib& dib, Size size) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the first call that
    // can fail.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("PNG encode failed");
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, size.width, size.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows hold blue first while PNG stores red first, so libpng swaps the two as it writes.
    png_set_bgr(png);
    for (int y = 0; y < size.height; ++y) png_write_row(png, dib.pixelAddress(0, y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngSource {
    const Bytes* bytes;
    // Offset of the next unread byte; readFromBytes keeps it at or below the size of the data.
    std::size_t at;
};

void readFromBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decodePng, so the copy below never runs
    // past the end of the data.
    if (source->at + length > source->bytes->size()) png_error(png, "short");
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
}

struct Pictures {
    Size size;
    Bytes lzss;
    Bytes lzss2;
    Bytes png;
    explicit Pictures(Size s) : size(s) {
        // All three files are made from this one picture, so the decoders yield the same pixels
        // and their times can be compared.
        FCDib dib;
        makePicture(dib, s.width, s.height);
        lzss = gyuFile(dib, UxGyuHeader::kPayloadLzss);
        lzss2 = gyuFile(dib, UxGyuHeader::kPayloadLzss2);
        png = pngFile(dib, s);
    }
    // Three bytes a pixel without row padding: 1280 * 3 * 720 = 2,764,800, or 12,288 for 64 x 64.
    std::int64_t pixelBytes() const { return std::int64_t{size.width} * 3 * size.height; }
};

const Pictures& frame() {
    // Built on the first call. The benchmarks call this for their arguments, so the encoding is
    // over before any timed loop starts.
    static const Pictures instance(kFrame);
    return instance;
}

const Pictures& small() {
    static const Pictures instance(kSmall);
    return instance;
}

void decodeGyu(benchmark::State& state, const Pictures& pictures, const Bytes& bytes) {
    FCFile file;
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    for (auto _ : state) {
        // The file is filled once and its position carries over, so each pass goes back to the
        // beginning before reading.
        file.seek(pf::FILE_BEGIN, 0);
        // A new image for each pass, so its setup and the reading of the file are timed along with
        // the decoding.
        UxGyuImage image;
        image.read(file, 0);
        pf::BYTE* dib = image.decode(0);
        benchmark::DoNotOptimize(dib);
        // The decoded block belongs to the caller and came from FCHeap, so it is released there on
        // every pass.
        FCHeap::free(dib);
    }
    state.SetBytesProcessed(state.iterations() * pictures.pixelBytes());
    state.counters["stored"] = static_cast<double>(bytes.size());
}

void decodePng(benchmark::State& state, const Pictures& pictures) {
    const Bytes& bytes = pictures.png;
    const auto stride = static_cast<std::size_t>(pictures.size.width) * 3;
    Bytes pixels(stride * static_cast<std::size_t>(pictures.size.height));
    for (auto _ : state) {
        // Starts at offset 0 again for each pass, as the previous one read to the end.
        PngSource source{&bytes, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // The jump target lives in the png structure, so it is set again for each new one, before
        // anything is read.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("PNG decode failed");
            break;
        }
        png_set_read_fn(png, &source, readFromBytes);
        png_read_info(png, info);
        png_set_bgr(png);
        // A single pass over the rows is enough because pngFile writes without interlacing.
        for (int y = 0; y < pictures.size.height; ++y) png_read_row(png, &pixels[y * stride], nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * pictures.pixelBytes());
    // Size of the compressed file, shown beside a throughput that is counted in decoded bytes.
    state.counters["stored"] = static_cast<double>(bytes.size());
}

void BM_GyuDecodeLzss(benchmark::State& state) { decodeGyu(state, frame(), frame().lzss); }
void BM_GyuDecodeLzss2(benchmark::State& state) { decodeGyu(state, frame(), frame().lzss2); }
void BM_PngDecode(benchmark::State& state) { decodePng(state, frame()); }
void BM_GyuDecodeSmallLzss(benchmark::State& state) { decodeGyu(state, small(), small().lzss); }
void BM_PngDecodeSmall(benchmark::State& state) { decodePng(state, small()); }

}  // namespace

BENCHMARK(BM_GyuDecodeLzss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GyuDecodeLzss2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GyuDecodeSmallLzss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngDecodeSmall)->Unit(benchmark::kMicrosecond);

BENCH_RATIO("GYU LZSS decode vs libpng, 1280x720", BM_GyuDecodeLzss, BM_PngDecode);
BENCH_RATIO("GYU LZSS2 decode vs libpng, 1280x720", BM_GyuDecodeLzss2, BM_PngDecode);
BENCH_RATIO("GYU LZSS decode vs libpng, 64x64", BM_GyuDecodeSmallLzss, BM_PngDecodeSmall);
