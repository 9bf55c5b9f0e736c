#include "surface/UxJpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <new>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/gdi/Gdi.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/JpegMemorySource.h"
#include "surface/UxImageInfo.h"
#include "surface/WholeFile.h"

// libjpeg's message codes and error macros; jpeglib.h must come first.
#include <jerror.h>

namespace {

// A JPEG's header may claim up to 65500 × 65500 pixels in a file of a few
// hundred bytes. Pictures larger than a surface's pixel block can be are
// refused before anything is allocated.
constexpr std::uint64_t kLargestJpegPixelBytes = std::uint64_t{1} << 30;
// Huffman coding spends at least one bit on every 8 × 8 block of every
// component, so a byte of the file covers at most 512 pixels (of a grey
// picture; fewer of a colour one). A header that claims more pixels than
// that belongs to data that end early, and is refused before any picture
// memory is taken. Arithmetic coding could pack more; such files are
// refused alike.
constexpr std::uint64_t kMostPixelsPerByte = 512;

// libjpeg's error manager, extended by the jump that a fatal error takes
// back to the call that armed it. Messages are dropped; the warning that
// the scan data met a marker before the picture was complete is fatal too,
// since libjpeg would go on and decode the rest from zeros.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr codec) { std::longjmp(reinterpret_cast<JpegErrors*>(codec->err)->jump, 1); }

void dropMessage(j_common_ptr) {}

void failAtMarker(j_common_ptr codec, int level) {
    if (level < 0 && codec->err->msg_code == JWRN_HIT_MARKER) failJpeg(codec);
}

jpeg_error_mgr* quietErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.output_message = dropMessage;
    errors.manager.emit_message = failAtMarker;
    return &errors.manager;
}

// A decompressor over data in memory, destroyed with its holder.
class JpegDecoder {
public:
    JpegDecoder() {
        decompressor_.err = quietErrors(errors_);
        created_ = create();
    }
    ~JpegDecoder() {
        if (created_) jpeg_destroy_decompress(&decompressor_);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the header and sets the output to RGB for colour and to grey
    // for grey pictures. False when the data hold no complete header.
    bool readHeader(const pf::BYTE* data, std::size_t size) {
        if (!created_) return false;
        if (setjmp(errors_.jump) != 0) return false;
        jpegMemorySourceSetup(&decompressor_, data, size);
        if (jpeg_read_header(&decompressor_, TRUE) != JPEG_HEADER_OK) return false;
        if (decompressor_.jpeg_color_space == JCS_YCbCr || decompressor_.jpeg_color_space == JCS_RGB) {
            decompressor_.out_color_space = JCS_RGB;
        }
        jpeg_calc_output_dimensions(&decompressor_);
        return true;
    }
    int width() const { return static_cast<int>(decompressor_.output_width); }
    int height() const { return static_cast<int>(decompressor_.output_height); }
    int components() const { return decompressor_.output_components; }
    int linesRead() const { return static_cast<int>(decompressor_.output_scanline); }
    // One or three components, and a picture of at most kLargestJpegPixelBytes
    // at bytesPerPixel and kMostPixelsPerByte of the dataBytes.
    bool isReadable(int bytesPerPixel, std::size_t dataBytes) const {
        const std::uint64_t pixels = std::uint64_t{decompressor_.output_width} * decompressor_.output_height;
        return (components() == 1 || components() == 3) &&
               pixels * static_cast<std::uint64_t>(bytesPerPixel) <= kLargestJpegPixelBytes &&
               pixels <= std::uint64_t{dataBytes} * kMostPixelsPerByte;
    }

    // Decodes every row into rows[y], the top row first, each with room for
    // width × components bytes. False when the data ends, meets a marker or
    // breaks first; linesRead tells how many rows were decoded.
    bool readRows(pf::BYTE** rows) {
        if (setjmp(errors_.jump) != 0) return false;
        jpeg_start_decompress(&decompressor_);
        while (decompressor_.output_scanline < decompressor_.output_height) {
            const JDIMENSION line = decompressor_.output_scanline;
            if (jpeg_read_scanlines(&decompressor_, rows + line, decompressor_.output_height - line) == 0) return false;
        }
        jpeg_finish_decompress(&decompressor_);
        return true;
    }

private:
    bool create() {
        if (setjmp(errors_.jump) != 0) return false;
        jpeg_create_decompress(&decompressor_);
        return true;
    }

    jpeg_decompress_struct decompressor_{};
    JpegErrors errors_{};
    bool created_ = false;
};

// Packed pixels of one or three bytes (grey, or red, green, blue) at the
// start of a row become 4-byte pixels blue, green, red, 0, from the last
// pixel backwards so that nothing is overwritten before it is read.
void widenRow(pf::BYTE* row, int width, int components) {
    for (int x = width - 1; x >= 0; --x) {
        const pf::BYTE* in = row + static_cast<std::ptrdiff_t>(x) * components;
        const pf::BYTE red = in[0];
        const pf::BYTE green = components == 3 ? in[1] : in[0];
        const pf::BYTE blue = components == 3 ? in[2] : in[0];
        pf::BYTE* out = row + static_cast<std::ptrdiff_t>(x) * 4;
        out[0] = blue;
        out[1] = green;
        out[2] = red;
        out[3] = 0;
    }
}

// Red, green, blue into a DIB's blue, green, red.
void swapRedBlue(pf::BYTE* row, int width) {
    for (int x = 0; x < width; ++x, row += 3) std::swap(row[0], row[2]);
}

// A destination that collects the compressed bytes in memory.
struct MemoryDestination {
    static constexpr std::size_t kBlock = 65536;
    jpeg_destination_mgr manager;
    std::vector<pf::BYTE>* bytes;
    JOCTET block[kBlock];
};

void startOutput(j_compress_ptr compressor) {
    auto* destination = reinterpret_cast<MemoryDestination*>(compressor->dest);
    destination->manager.next_output_byte = destination->block;
    destination->manager.free_in_buffer = MemoryDestination::kBlock;
}

bool keep(MemoryDestination& destination, std::size_t count) {
    try {
        destination.bytes->insert(destination.bytes->end(), destination.block, destination.block + count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

boolean flushBlock(j_compress_ptr compressor) {
    auto* destination = reinterpret_cast<MemoryDestination*>(compressor->dest);
    if (!keep(*destination, MemoryDestination::kBlock)) ERREXIT1(compressor, JERR_OUT_OF_MEMORY, 0);
    startOutput(compressor);
    return TRUE;
}

void finishOutput(j_compress_ptr compressor) {
    auto* destination = reinterpret_cast<MemoryDestination*>(compressor->dest);
    const std::size_t count = MemoryDestination::kBlock - destination->manager.free_in_buffer;
    if (!keep(*destination, count)) ERREXIT1(compressor, JERR_OUT_OF_MEMORY, 0);
}

// A compressor writing into memory, destroyed with its holder.
class JpegEncoder {
public:
    explicit JpegEncoder(std::vector<pf::BYTE>& bytes) {
        compressor_.err = quietErrors(errors_);
        destination_.bytes = &bytes;
        destination_.manager.init_destination = startOutput;
        destination_.manager.empty_output_buffer = flushBlock;
        destination_.manager.term_destination = finishOutput;
        created_ = create();
    }
    ~JpegEncoder() {
        if (created_) jpeg_destroy_compress(&compressor_);
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // The surface, top row first, through the row buffer (3 × width bytes).
    bool write(const FCVSurface24& surface, int quality, pf::BYTE* row) {
        if (!created_) return false;
        if (setjmp(errors_.jump) != 0) return false;
        compressor_.dest = &destination_.manager;
        compressor_.image_width = static_cast<JDIMENSION>(surface.getWidth());
        compressor_.image_height = static_cast<JDIMENSION>(surface.getHeight());
        compressor_.input_components = 3;
        compressor_.in_color_space = JCS_RGB;
        jpeg_set_defaults(&compressor_);
        jpeg_set_quality(&compressor_, quality, TRUE);
        jpeg_start_compress(&compressor_, TRUE);
        while (compressor_.next_scanline < compressor_.image_height) {
            const pf::DWORD* pixels = surface.pixelAddress(0, static_cast<int>(compressor_.next_scanline));
            for (int x = 0; x < surface.getWidth(); ++x) {
                row[3 * x] = static_cast<pf::BYTE>(pixels[x] >> 16);
                row[3 * x + 1] = static_cast<pf::BYTE>(pixels[x] >> 8);
                row[3 * x + 2] = static_cast<pf::BYTE>(pixels[x]);
            }
            JSAMPROW rows[1] = {row};
            jpeg_write_scanlines(&compressor_, rows, 1);
        }
        jpeg_finish_compress(&compressor_);
        return true;
    }

private:
    bool create() {
        if (setjmp(errors_.jump) != 0) return false;
        jpeg_create_compress(&compressor_);
        return true;
    }

    jpeg_compress_struct compressor_{};
    JpegErrors errors_{};
    MemoryDestination destination_{};
    bool created_ = false;
};

constexpr int kLowestQuality = 0;
constexpr int kHighestQuality = 100;

}  // namespace

bool jpegReadSurface(FCVSurface24& surface, FCFile& file) {
    std::vector<pf::BYTE> data;
    if (!surface::readFileRest(file, 0, data)) return false;
    JpegDecoder decoder;
    if (!decoder.readHeader(data.data(), data.size()) || !decoder.isReadable(4, data.size())) return false;
    const int width = decoder.width();
    const int height = decoder.height();
    surface.create(width, height);
    std::vector<pf::BYTE*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = reinterpret_cast<pf::BYTE*>(surface.pixelAddress(0, y));
    pf::GdiFlush();
    const bool read = decoder.readRows(rows.data());
    // Rows that were never reached stay black.
    const int decoded = std::min(decoder.linesRead(), height);
    for (int y = 0; y < decoded; ++y) widenRow(rows[y], width, decoder.components());
    return read;
}

bool jpegReadSurface(FCVSurface24& surface, const char* path) {
    if (path == nullptr) return false;
    FCFile file;
    file.openRead(path);
    return jpegReadSurface(surface, file);
}

bool jpegReadDib(FCDib& dib, FCFile& file, pf::DWORD size) {
    dib.release();
    std::vector<pf::BYTE> data;
    if (!surface::readFileRest(file, size, data)) return false;
    JpegDecoder decoder;
    if (!decoder.readHeader(data.data(), data.size()) || !decoder.isReadable(decoder.components(), data.size())) return false;
    dib.create(decoder.width(), decoder.height(), 8 * decoder.components());
    std::vector<pf::BYTE*> rows(static_cast<std::size_t>(decoder.height()));
    for (int y = 0; y < decoder.height(); ++y) rows[y] = dib.pixelAddress(0, y);
    if (!decoder.readRows(rows.data())) {
        dib.release();
        return false;
    }
    if (decoder.components() == 3) {
        for (pf::BYTE* row : rows) swapRedBlue(row, decoder.width());
    }
    return true;
}

bool jpegProbe(UxImageInfo& info, const void* data, std::size_t size) {
    if (data == nullptr || size == 0) return false;
    JpegDecoder decoder;
    if (!decoder.readHeader(static_cast<const pf::BYTE*>(data), size)) return false;
    info.set(UxImageInfo::kJpeg, decoder.width(), decoder.height(), 8 * decoder.components());
    return true;
}

bool jpegProbe(UxImageInfo& info, FCFile& file, pf::DWORD size) {
    if (!file.isOpen()) return false;
    const pf::DWORD position = file.getPosition();
    std::vector<pf::BYTE> data;
    const bool read = surface::readFileRest(file, size, data);
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    return read && jpegProbe(info, data.data(), data.size());
}

bool jpegProbe(UxImageInfo& info, const char* path) {
    if (path == nullptr) return false;
    FCFile file;
    if (file.openRead(path, true) != 0) return false;
    return jpegProbe(info, file, 0);
}

int jpegWriteSurface(const char* path, FCVSurface24& surface, int quality) {
    constexpr int kFailed = -2;
    if (path == nullptr || !surface.hasBitmap()) return kFailed;
    std::vector<pf::BYTE> bytes;
    std::vector<pf::BYTE> row(static_cast<std::size_t>(surface.getWidth()) * 3);
    JpegEncoder encoder(bytes);
    pf::GdiFlush();
    if (!encoder.write(surface, std::clamp(quality, kLowestQuality, kHighestQuality), row.data())) return kFailed;
    return surface::writeWholeFile(path, bytes.data(), bytes.size()) == 0 ? 0 : kFailed;
}
