// The cursor file reader. Every count, size and offset is checked against
// the bytes before it is used.
#include "platform/windows/detail/CursorShape.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/PngChunks.h"

namespace platform::detail {
namespace {

// The most frames and steps an animated cursor may have.
constexpr DWORD kMaxAnimationCount = 4096;
// The side the reader prefers when a file holds several images.
constexpr LONG kPreferredSide = 32;

// A view of bytes owned by the caller, read as little-endian numbers. word, dword and slice check
// nothing: has must have covered the range first. tagAt checks for itself and is false past the
// end.
class Bytes {
public:
    Bytes(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    const BYTE* data() const { return data_; }
    // Subtracts instead of adding offset and length, so that huge values from a file cannot wrap
    // round: with size 10, offset 8 and length 4 the test is 4 <= 2, false.
    bool has(std::size_t offset, std::size_t length) const { return offset <= size_ && length <= size_ - offset; }
    WORD word(std::size_t at) const { return static_cast<WORD>(data_[at] | (data_[at + 1] << 8)); }
    DWORD dword(std::size_t at) const {
        return static_cast<DWORD>(data_[at]) | (static_cast<DWORD>(data_[at + 1]) << 8) |
               (static_cast<DWORD>(data_[at + 2]) << 16) | (static_cast<DWORD>(data_[at + 3]) << 24);
    }
    bool tagAt(std::size_t at, const char* tag) const { return has(at, 4) && std::memcmp(data_ + at, tag, 4) == 0; }
    Bytes slice(std::size_t offset, std::size_t length) const { return Bytes(data_ + offset, length); }

private:
    const BYTE* data_;
    std::size_t size_;
};

std::optional<CursorImage> readPng(const Bytes& bytes) {
    // libpng would size a buffer from a chunk's length before finding that
    // the data end first.
    if (!pngChunksFit(bytes.data(), bytes.size())) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // The size from the header is checked before the pixel buffer is allocated, so a file cannot
    // ask for more than the side limit allows.
    if (image.width == 0 || image.height == 0 || image.width > kMaxCursorSide || image.height > kMaxCursorSide) {
        // A begun read holds libpng state, which has to be released when leaving before the finish
        // call; a successful finish releases it itself.
        png_image_free(&image);
        return std::nullopt;
    }
    // Set between begin and finish, this makes libpng convert the file's own pixel format to four
    // bytes per pixel, as the DWORD buffer needs.
    image.format = PNG_FORMAT_BGRA;
    CursorImage result;
    result.width = static_cast<LONG>(image.width);
    result.height = static_cast<LONG>(image.height);
    result.pixels.assign(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height), 0);
    // BGRA bytes in memory are 0xAARRGGBB values on a little-endian host.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

// A device-independent bitmap with its AND mask below, height doubled.
std::optional<CursorImage> readDib(const Bytes& bytes) {
    if (!bytes.has(0, 40)) return std::nullopt;
    const DWORD headerSize = bytes.dword(0);
    const auto width = static_cast<std::int32_t>(bytes.dword(4));
    // Read as signed, so that a negative height, which marks a top-down bitmap, fails the range
    // check below.
    const auto doubledHeight = static_cast<std::int32_t>(bytes.dword(8));
    const WORD planes = bytes.word(12);
    const WORD bitCount = bytes.word(14);
    const DWORD compression = bytes.dword(16);
    const DWORD colorsUsed = bytes.dword(32);
    // A header longer than 40 bytes is taken, its extra fields skipped, because the palette is
    // looked for at headerSize. Only uncompressed pixels are read.
    if (headerSize < 40 || !bytes.has(0, headerSize) || planes != 1 || compression != 0) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return std::nullopt;
    if (width <= 0 || width > kMaxCursorSide || doubledHeight <= 1 || doubledHeight > 2 * kMaxCursorSide)
        return std::nullopt;
    // The stored height counts colour rows and mask rows together: 64 means a picture 32 high.
    const LONG height = doubledHeight / 2;
    std::size_t colors = 0;
    if (bitCount <= 8) {
        // Zero stands for a full palette, 16 colours at 4 bits; more colours than an index can
        // reach are refused. At 24 and 32 bits the count stays 0, so the pixels start right after
        // the header.
        colors = colorsUsed != 0 ? colorsUsed : (std::size_t{1} << bitCount);
        if (colors > (std::size_t{1} << bitCount)) return std::nullopt;
    }
    const std::size_t paletteAt = headerSize;
    // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32
    // = 8 units, 32 bytes. The mask below follows the same rule at 1 bit per pixel.
    const std::size_t colorStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t colorAt = paletteAt + colors * 4;
    const std::size_t maskAt = colorAt + colorStride * static_cast<std::size_t>(height);
    if (!bytes.has(paletteAt, colors * 4) || !bytes.has(colorAt, colorStride * static_cast<std::size_t>(height)))
        return std::nullopt;
    // A 32-bit image carries its own alpha; the mask may be left out.
    const bool hasMask = bytes.has(maskAt, maskStride * static_cast<std::size_t>(height));
    if (!hasMask && bitCount != 32) return std::nullopt;

    CursorImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Tells a 32-bit image with real alpha from one whose alpha bytes are all zero; the latter
    // would be wholly invisible and gets its opacity from the mask instead.
    bool anyAlpha = false;
    for (LONG y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const BYTE* row = bytes.data() + colorAt + colorStride * static_cast<std::size_t>(height - 1 - y);
        DWORD* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (LONG x = 0; x < width; ++x) {
            DWORD value = 0;
            if (bitCount == 32) {
                const BYTE* p = row + static_cast<std::size_t>(x) * 4;
                value = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                        (static_cast<DWORD>(p[3]) << 24);
                anyAlpha = anyAlpha || p[3] != 0;
            } else if (bitCount == 24) {
                const BYTE* p = row + static_cast<std::size_t>(x) * 3;
                value = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
                const BYTE packed = row[bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 starts at bit 20:
                // byte 2, shift 8 - 4 - 4 = 0, the low half; x = 4 gives shift 4, the high half.
                const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                const std::size_t index = (packed >> shift) & ((1u << bitCount) - 1);
                // An index beyond a shortened palette leaves the pixel black instead of reading on
                // into the pixel rows.
                if (index < colors) {
                    const BYTE* p = bytes.data() + paletteAt + index * 4;
                    value = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                            (static_cast<DWORD>(p[2]) << 16);
                }
            }
            out[x] = value;
        }
    }
    // Alpha from the image wins, and a mask that is also there is not looked at.
    if (bitCount == 32 && anyAlpha) return image;
    // Reached by a 32-bit image with neither alpha nor mask: it is made fully opaque.
    if (!hasMask) {
        for (DWORD& p : image.pixels) p |= 0xFF000000;
        return image;
    }
    // Up to here the pixels have a zero top byte, so the mask alone decides their alpha. Its rows
    // are bottom-up like the colour rows.
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = bytes.data() + maskAt + maskStride * static_cast<std::size_t>(height - 1 - y);
        DWORD* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (LONG x = 0; x < width; ++x) {
            // One bit per pixel, highest bit first: x = 10 is bit 5 of byte 1.
            const bool transparent = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
            // Mask set over a coloured pixel inverts the screen on Windows;
            // shown as opaque black here. Over black it is see-through.
            if (!transparent)
                out[x] |= 0xFF000000;
            else
                out[x] = (out[x] & 0x00FFFFFF) != 0 ? 0xFF000000 : 0;
        }
    }
    return image;
}

// A .cur or .ico file: a directory of images.
std::optional<CursorImage> readIconFile(const Bytes& bytes) {
    if (!bytes.has(0, 6) || bytes.word(0) != 0) return std::nullopt;
    const WORD type = bytes.word(2);
    const WORD count = bytes.word(4);
    // Type 1 is an icon and 2 a cursor. The whole directory of 16-byte entries is checked here, so
    // the loop below reads it without further tests.
    if ((type != 1 && type != 2) || count == 0 || !bytes.has(6, std::size_t{16} * count)) return std::nullopt;
    // The entry nearest the preferred side.
    std::size_t best = 0;
    LONG bestDistance = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 16 * i;
        // The side is one byte, so 256 is written as 0. The width alone is compared.
        const LONG side = bytes.data()[at] == 0 ? 256 : bytes.data()[at];
        const LONG distance = std::abs(side - kPreferredSide);
        // A strict comparison keeps the earlier entry on a tie: of 16 and 48, both 16 away from
        // 32, the first listed is taken.
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    const std::size_t entry = 6 + 16 * best;
    const DWORD length = bytes.dword(entry + 8);
    const DWORD offset = bytes.dword(entry + 12);
    // The offset counts from the start of these bytes, which for an animation frame is the start
    // of its own chunk. At least 8 bytes are needed for the signature comparison below.
    if (!bytes.has(offset, length) || length < 8) return std::nullopt;
    const Bytes data = bytes.slice(offset, length);
    static constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::optional<CursorImage> image =
        std::memcmp(data.data(), kPngSignature, 8) == 0 ? readPng(data) : readDib(data);
    if (!image) return std::nullopt;
    if (type == 2) {
        // In a cursor file the entry holds the hotspot at bytes 4 and 6. It is tested against the
        // decoded image, not the size the directory claims, so it lies inside the pixels.
        image->hotspot = POINT{bytes.word(entry + 4), bytes.word(entry + 6)};
        if (image->hotspot.x >= image->width || image->hotspot.y >= image->height) return std::nullopt;
    } else {
        // An icon used as a cursor points with its centre.
        image->hotspot = POINT{image->width / 2, image->height / 2};
    }
    return image;
}

// The fields of "anih" used here. steps of 0 means one step per frame, and rate serves the steps
// when there is no "rate" chunk.
struct AnimationHeader {
    DWORD frames = 0;
    DWORD steps = 0;
    DWORD rate = 0;
    DWORD flags = 0;
};

// An animated cursor: a RIFF form "ACON" with "anih", optional "rate" and
// "seq " chunks and a "fram" list of "icon" chunks, each a cursor file.
std::optional<CursorShape> readAnimatedCursor(const Bytes& bytes) {
    if (!bytes.tagAt(0, "RIFF") || !bytes.tagAt(8, "ACON")) return std::nullopt;
    // Finding the form tag at 8 has shown that 12 bytes exist, which covers this read. The length
    // counts from offset 8 and includes the tag, hence the minimum of 4; bytes after that end are
    // ignored.
    const DWORD riffLength = bytes.dword(4);
    if (riffLength < 4 || !bytes.has(8, riffLength)) return std::nullopt;
    const std::size_t end = 8 + static_cast<std::size_t>(riffLength);
    std::optional<AnimationHeader> header;
    std::optional<Bytes> rates;
    std::optional<Bytes> sequence;
    CursorShape shape;
    std::size_t at = 12;
    // Chunks are collected in whatever order they come and judged together after the loop. A
    // repeated "anih", "rate" or "seq " replaces the earlier one, while frames of a further "fram"
    // list are added.
    while (at < end) {
        if (at + 8 > end) return std::nullopt;
        const DWORD length = bytes.dword(at + 4);
        const std::size_t body = at + 8;
        // body is at most end here, so the subtraction cannot wrap; adding length to body is
        // avoided for that reason.
        if (length > end - body) return std::nullopt;
        const Bytes chunk = bytes.slice(body, length);
        if (bytes.tagAt(at, "anih")) {
            // The last field used lies at bytes 32 to 35, hence 36.
            if (length < 36) return std::nullopt;
            header = AnimationHeader{chunk.dword(4), chunk.dword(8), chunk.dword(28), chunk.dword(32)};
        } else if (bytes.tagAt(at, "rate")) {
            rates = chunk;
        } else if (bytes.tagAt(at, "seq ")) {
            sequence = chunk;
        } else if (bytes.tagAt(at, "LIST") && length >= 4 && chunk.tagAt(0, "fram")) {
            // Skips the list's own tag "fram"; the chunks inside have the same 8-byte heads as
            // those outside.
            std::size_t inner = 4;
            while (inner < length) {
                if (inner + 8 > length) return std::nullopt;
                const DWORD frameLength = chunk.dword(inner + 4);
                if (frameLength > length - inner - 8) return std::nullopt;
                if (chunk.tagAt(inner, "icon")) {
                    if (shape.frames.size() >= kMaxAnimationCount) return std::nullopt;
                    std::optional<CursorImage> image = readIconFile(chunk.slice(inner + 8, frameLength));
                    if (!image) return std::nullopt;
                    shape.frames.push_back(std::move(*image));
                }
                // Chunks start at even offsets, so an odd length is followed by a pad byte: length
                // 5 moves on by 8 + 5 + 1 = 14.
                inner += 8 + frameLength + (frameLength & 1);
            }
        }
        at = body + length + (length & 1);
    }
    // Frames must be cursor or icon files (the AF_ICON flag); raw bitmaps
    // are not taken.
    if (!header || (header->flags & 1) == 0) return std::nullopt;
    // The declared count must match the images really read, so a missing or surplus frame refuses
    // the whole file.
    if (header->frames == 0 || header->frames != shape.frames.size()) return std::nullopt;
    const DWORD steps = header->steps != 0 ? header->steps : header->frames;
    if (steps > kMaxAnimationCount) return std::nullopt;
    if (sequence) {
        if (sequence->size() < std::size_t{4} * steps) return std::nullopt;
        for (DWORD i = 0; i < steps; ++i) {
            // Each step names a frame by number, so frames can repeat: 0, 1, 2, 1 plays four steps
            // from three images. Numbers are checked here so that they can index frames directly.
            const DWORD frame = sequence->dword(std::size_t{4} * i);
            if (frame >= shape.frames.size()) return std::nullopt;
            shape.sequence.push_back(frame);
        }
    } else {
        // Without a sequence, step i shows frame i, so there cannot be more steps than frames;
        // fewer leave the last frames unused.
        if (steps > shape.frames.size()) return std::nullopt;
        for (DWORD i = 0; i < steps; ++i) shape.sequence.push_back(i);
    }
    if (rates && rates->size() < std::size_t{4} * steps) return std::nullopt;
    for (DWORD i = 0; i < steps; ++i) {
        // A rate per step if the file has them, else the header's for all steps. Zero is raised to
        // 1, and rates ends up as long as sequence.
        const DWORD rate = rates ? rates->dword(std::size_t{4} * i) : header->rate;
        shape.rates.push_back(std::max<DWORD>(rate, 1));
    }
    return shape;
}

}  // namespace

std::optional<CursorShape> readCursorFile(const BYTE* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    const Bytes bytes(data, size);
    // The leading tag decides the reader; data without it is tried as a plain cursor or icon file.
    if (bytes.tagAt(0, "RIFF")) return readAnimatedCursor(bytes);
    std::optional<CursorImage> image = readIconFile(bytes);
    if (!image) return std::nullopt;
    CursorShape shape;
    // A still cursor becomes an animation of one step showing frame 0, so both kinds of file give
    // the same structure.
    shape.frames.push_back(std::move(*image));
    shape.sequence.push_back(0);
    shape.rates.push_back(1);
    return shape;
}

}  // namespace platform::detail
