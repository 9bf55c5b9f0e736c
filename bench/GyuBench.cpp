// Decoding a 1280x720 24-bit picture from a GYU file in memory (LZSS and
// LZSS2, scrambled with a key) against libpng decoding the same picture
// from a PNG in memory. Throughput is of decoded pixel bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "surface/FCDib.h"
#include "surface/UxGyuImage.h"

namespace {

using Bytes = std::vector<pf::BYTE>;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr pf::LONG kKey = 0x2468ACE;

// A background picture: horizontal bands of slow gradients, a few flat
// panels and a strip of dithered shading near the bottom.
void makePicture(FCDib& dib) {
    dib.create(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        pf::BYTE* row = dib.pixelAddress(0, y);
        for (int x = 0; x < kWidth; ++x) {
            int blue = 180 - y / 5;
            int green = 120 + (y % 90) / 3;
            int red = 60 + x / 12;
            if ((x / 160 + y / 120) % 5 == 0) {
                blue = 30;
                green = 90;
                red = 200;
            }
            if (y > 560) {
                const int dither = ((x * 7) ^ (y * 13)) & 7;
                blue += dither;
                green += dither;
                red += dither;
            }
            row[x * 3] = static_cast<pf::BYTE>(blue);
            row[x * 3 + 1] = static_cast<pf::BYTE>(green);
            row[x * 3 + 2] = static_cast<pf::BYTE>(red);
        }
    }
}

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
Bytes pngFile(const FCDib& dib) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("PNG encode failed");
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < kHeight; ++y) png_write_row(png, dib.pixelAddress(0, y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngSource {
    const Bytes* bytes;
    std::size_t at;
};

void readFromBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->at + length > source->bytes->size()) png_error(png, "short");
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
}

struct Pictures {
    Bytes lzss;
    Bytes lzss2;
    Bytes png;
    Pictures() {
        FCDib dib;
        makePicture(dib);
        lzss = gyuFile(dib, UxGyuHeader::kPayloadLzss);
        lzss2 = gyuFile(dib, UxGyuHeader::kPayloadLzss2);
        png = pngFile(dib);
    }
};

const Pictures& pictures() {
    static const Pictures instance;
    return instance;
}

void decodeGyu(benchmark::State& state, const Bytes& bytes) {
    FCFile file;
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    for (auto _ : state) {
        file.seek(pf::FILE_BEGIN, 0);
        UxGyuImage image;
        image.read(file, 0);
        pf::BYTE* dib = image.decode(0);
        benchmark::DoNotOptimize(dib);
        FCHeap::free(dib);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * 3 * kHeight);
    state.counters["stored"] = static_cast<double>(bytes.size());
}

void BM_GyuDecodeLzss(benchmark::State& state) { decodeGyu(state, pictures().lzss); }
void BM_GyuDecodeLzss2(benchmark::State& state) { decodeGyu(state, pictures().lzss2); }

void BM_PngDecode(benchmark::State& state) {
    const Bytes& bytes = pictures().png;
    Bytes pixels(static_cast<std::size_t>(kWidth) * 3 * kHeight);
    for (auto _ : state) {
        PngSource source{&bytes, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("PNG decode failed");
            break;
        }
        png_set_read_fn(png, &source, readFromBytes);
        png_read_info(png, info);
        png_set_bgr(png);
        for (int y = 0; y < kHeight; ++y) png_read_row(png, &pixels[static_cast<std::size_t>(y) * kWidth * 3], nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kWidth * 3 * kHeight);
    state.counters["stored"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK(BM_GyuDecodeLzss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GyuDecodeLzss2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
