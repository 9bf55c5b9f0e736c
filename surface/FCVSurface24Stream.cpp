// FCVSurface24: the stream form, BMP files, packed DIBs and the row
// scrambler.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRandom.h"
#include "foundation/FCSignature.h"
#include "surface/BitmapHeader.h"
#include "surface/FCBitmapFileHeader.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/SurfaceStreamReader.h"
#include "surface/WholeFile.h"

namespace {

constexpr const char* kStreamTag = "FCVSurface24";
constexpr pf::DWORD kPixelOffset = FCBitmapFileHeader::kSize + surface::kBitmapInfoHeaderSize;
constexpr int kTrueColourBits = 24;
constexpr int kScramblableKeys = 0xFFFF;
constexpr pf::DWORD kBytesPerPixel = 4;

// The number of times 0x7FFFFFFF must be halved to reach a value not above
// the row length: the scrambler's generator yields (state >> shift) mod L.
int offsetShift(pf::DWORD rowLength) {
    // For a row of 400 bytes the halving passes 511 and stops at 255 after 23 steps. A 32-bit
    // state shifted right by 23 leaves 0 to 511, which the caller then reduces modulo 400.
    int shift = 0;
    for (pf::DWORD v = 0x7FFFFFFF; v > rowLength; v >>= 1) ++shift;
    return shift;
}

// The pixel bytes of a stored header: four per pixel, rows unpadded.
std::uint64_t pixelBytes(const pf::BITMAPINFOHEADER& header) {
    // Widening before the multiplication keeps the product from wrapping at 32 bits; for sides
    // that are not negative it fits in 64.
    return std::uint64_t{4} * static_cast<std::uint64_t>(header.biWidth) * static_cast<std::uint64_t>(header.biHeight);
}

}  // namespace

// ---- Stream form ----

void FCVSurface24::write(FCFile& file) {
    // Without a bitmap nothing is written: a reader then finds no tag and,
    // as with any foreign tag, reads nothing.
    if (!file.isOpen() || !hasBitmap()) return;
    // The tag, the header and the pixels must stay in this order, since read() takes them back in
    // the same one.
    FCSignature(kStreamTag).write(file);
    pf::BYTE header[surface::kBitmapInfoHeaderSize];
    surface::storeBitmapInfoHeader(header, *header_);
    file.write(header, sizeof header);
    // GDI may still hold batched drawing for this bitmap; the flush brings it into bits_ before
    // they are read directly.
    pf::GdiFlush();
    file.write(bits_, static_cast<pf::DWORD>(getStride()) * static_cast<pf::DWORD>(getHeight()));
}

void FCVSurface24::read(FCFile& file) {
    surface::SurfaceStreamReader stream(file);
    if (!stream.checkTag(kStreamTag)) return;
    // The header is asked for at 32 bits per pixel, and the lambda works out the bytes that header
    // and pixels take together.
    const pf::BITMAPINFOHEADER header = stream.readHeader(
        32, [](const pf::BITMAPINFOHEADER& h) { return surface::kBitmapInfoHeaderSize + pixelBytes(h); });
    // The pixels are first read into a temporary DIB; this surface is rebuilt from it only after
    // readExactly() has returned.
    FCDib dib;
    dib.create(header.biWidth, header.biHeight, 32);
    stream.readExactly(dib.getBits(), pixelBytes(header));
    createFromDib(dib);
}

// ---- BMP and packed DIBs ----

pf::DWORD FCVSurface24::dibRowSize() const { return (static_cast<pf::DWORD>(getWidth()) * 3 + 3) & ~pf::DWORD{3}; }

// Adds up the parts asked for in what. A picture 5 wide and 4 high has rows of 15 bytes padded to
// 16, so its image part is 64 bytes, and the header size comes on top if requested.
pf::DWORD FCVSurface24::packedDibSize(int what) const {
    pf::DWORD size = 0;
    if ((what & kPackedImage) != 0) size += dibRowSize() * static_cast<pf::DWORD>(getHeight());
    if ((what & kPackedHeader) != 0) size += surface::kBitmapInfoHeaderSize;
    return size;
}

void FCVSurface24::writeDibHeader(pf::BYTE* out) const {
    // Width and height come from the surface's own header, or are zero without one. The fields set
    // below replace its 32-bit description with that of the 24-bit rows writeDibRows() produces.
    pf::BITMAPINFOHEADER header = header_ != nullptr ? *header_ : pf::BITMAPINFOHEADER{};
    header.biSize = surface::kBitmapInfoHeaderSize;
    header.biPlanes = 1;
    header.biBitCount = kTrueColourBits;
    header.biCompression = pf::BI_RGB;
    header.biSizeImage = packedDibSize(kPackedImage);
    surface::storeBitmapInfoHeader(out, header);
}

// The buffer must hold dibRowSize() bytes for each row; without a bitmap it is left untouched.
void FCVSurface24::writeDibRows(pf::BYTE* out) const {
    if (!hasBitmap()) return;
    pf::GdiFlush();
    const int width = getWidth();
    const pf::DWORD rowSize = dibRowSize();
    // Between 0 and 3 bytes: a width of 5 gives 16 - 15 = 1.
    const auto padding = static_cast<std::size_t>(rowSize) - static_cast<std::size_t>(width) * 3;
    // Memory order: the bottom row first, as the file wants it.
    const auto* from = reinterpret_cast<const pf::DWORD*>(bits_);
    // The source rows follow each other without gaps at four bytes a pixel, so from moves on by
    // width pixels while out moves on by the padded row size.
    for (int row = 0; row < getHeight(); ++row, from += width, out += rowSize) {
        pf::BYTE* to = out;
        for (int x = 0; x < width; ++x, to += 3) {
            const pf::DWORD p = from[x];
            // The lowest byte goes first, which gives the blue, green, red order of a 24-bit DIB;
            // the top byte of the pixel is dropped.
            to[0] = static_cast<pf::BYTE>(p);
            to[1] = static_cast<pf::BYTE>(p >> 8);
            to[2] = static_cast<pf::BYTE>(p >> 16);
        }
        std::memset(to, 0, padding);
    }
}

// imageBytes never includes the header; only the returned total does, and only when flags contains
// kPackedHeader.
pf::DWORD FCVSurface24::dibSize(pf::DWORD& imageBytes, pf::DWORD& rowBytes, int flags) const {
    rowBytes = dibRowSize();
    imageBytes = packedDibSize(kPackedImage);
    return packedDibSize(kPackedImage | (flags & kPackedHeader));
}

// The caller must provide room for header and rows together, as packedDibSize() reports for both
// parts. The result is 0 in every case, which writePackedDib() passes on as its sign of success.
int FCVSurface24::toDib24(void* buffer) const {
    auto* out = static_cast<pf::BYTE*>(buffer);
    writeDibHeader(out);
    writeDibRows(out + surface::kBitmapInfoHeaderSize);
    return 0;
}

// Returns 0 once the DIB is written. Any other result is the size needed and means that the buffer
// was missing or too small and nothing was written.
pf::DWORD FCVSurface24::writePackedDib(void* buffer, pf::DWORD capacity) const {
    const pf::DWORD size = packedDibSize(kPackedImage | kPackedHeader);
    if (buffer == nullptr || capacity < size) return size;
    return static_cast<pf::DWORD>(toDib24(buffer));
}

// A null holder only asks for the size.
pf::DWORD FCVSurface24::getPackedDib(std::vector<pf::BYTE>* holder) const {
    const pf::DWORD size = packedDibSize(kPackedImage | kPackedHeader);
    if (holder != nullptr) {
        holder->assign(size, 0);
        writePackedDib(holder->data(), size);
    }
    return size;
}

std::vector<pf::BYTE> FCVSurface24::bmpBytes() const {
    const pf::DWORD packed = packedDibSize(kPackedImage | kPackedHeader);
    // The bytes are the file header, then the info header, then the rows; kPixelOffset is the sum
    // of the first two and so points at the rows.
    std::vector<pf::BYTE> bytes(FCBitmapFileHeader::kSize + packed, 0);
    FCBitmapFileHeader fileHeader;
    fileHeader.create(static_cast<pf::DWORD>(bytes.size()), kPixelOffset);
    std::memcpy(bytes.data(), fileHeader.getBytes(), FCBitmapFileHeader::kSize);
    writePackedDib(bytes.data() + FCBitmapFileHeader::kSize, packed);
    return bytes;
}

void FCVSurface24::writeBmp(FCFile& file) {
    if (!file.isOpen()) return;
    const std::vector<pf::BYTE> bytes = bmpBytes();
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

void FCVSurface24::saveBmp(const char* fileName) {
    FCPathName path(fileName);
    path.setExtension(".bmp");
    // The whole image is built in memory before the file is written; a result other than 0 from
    // the writer becomes the exception.
    const std::vector<pf::BYTE> bytes = bmpBytes();
    if (surface::writeWholeFile(path.getPath(), bytes.data(), bytes.size()) != 0) {
        throw CannotWriteException(path.getPath());
    }
}

void FCVSurface24::saveBmp(const char* fileName, pf::DWORD key) {
    // The rows are scrambled in a copy, so this surface keeps its picture. A key above
    // kScramblableKeys changes nothing, and the file then holds the plain rows.
    FCVSurface24 copy(*this);
    copy.scrambleRows(key);
    copy.saveBmp(fileName);
}

// ---- Row scrambler ----

void FCVSurface24::scrambleRows(pf::DWORD key) { rotateRows(key, true); }

// Restores the picture only with the key that scrambled it and at the same row length, because
// both determine the offsets.
void FCVSurface24::unscrambleRows(pf::DWORD key) { rotateRows(key, false); }

void FCVSurface24::rotateRows(pf::DWORD key, bool left) {
    if (key > kScramblableKeys || !hasBitmap()) return;
    scrambleState_ = key;
    const auto length = static_cast<pf::DWORD>(getStride());
    const int shift = offsetShift(length);
    pf::GdiFlush();
    for (int y = 0; y < getHeight(); ++y) {
        // The state advances once per row, from row 0 down and with 32-bit wraparound, in both
        // directions alike. Each row therefore gets the same offset when it is unscrambled as when
        // it was scrambled.
        scrambleState_ = scrambleState_ * FCRandom::kMultiplier + FCRandom::kIncrement;
        // The generator's byte offset, cut back to a whole pixel.
        const pf::DWORD offset = (scrambleState_ >> shift) % length / kBytesPerPixel * kBytesPerPixel;
        auto* row = reinterpret_cast<pf::BYTE*>(pixelAddress(0, y));
        // With 20 bytes and an offset of 12, scrambling brings byte 12 to the front; unscrambling
        // rotates by the remaining 8 and brings the old first byte back.
        std::rotate(row, row + (left ? offset : length - offset), row + length);
    }
}
