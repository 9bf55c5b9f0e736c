// FCVSurface: the stream form, BMP files, the row scrambler, saving in the
// image formats and handing the bitmap out as a packed DIB.
//
// The packed DIB of an 8-bit surface is the 1064-byte header block (the
// 40-byte header as held and all 256 colour entries) followed by the rows
// as in memory: bottom-up, stride = width rounded up to 4.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRandom.h"
#include "foundation/FCSignature.h"
#include "foundation/FCString.h"
#include "surface/BitmapHeader.h"
#include "surface/FCBitmapFileHeader.h"
#include "surface/FCDib.h"
#include "surface/FCDibBuffer.h"
#include "surface/FCVSurface.h"
#include "surface/PictureFormat.h"
#include "surface/SurfaceStreamReader.h"
#include "surface/UxGyuImage.h"
#include "surface/WholeFile.h"

namespace {

constexpr const char* kOutputStreamTag = "FCVSurface";
constexpr std::size_t kTableSize = 256 * 4;
constexpr pf::DWORD kOutputPixelOffset = FCBitmapFileHeader::kSize + FCVSurface::kHeaderBlockSize;

// Codes of the row scrambler: below kShuffleCodes a rotation seeded with
// the code; up to kCombinedCodes a shuffle; up to kLastCode a rotation
// seeded with the low 16 bits followed by a shuffle. Larger codes change
// nothing.
constexpr pf::DWORD kShuffleCodes = 0x10000;
constexpr pf::DWORD kCombinedCodes = 0x20000;
constexpr pf::DWORD kLastCode = 0x2FFFF;

// The shuffle's generator starts from the code's low 15 bits as they are.
pf::DWORD shuffleSeed(pf::DWORD code) { return code & 0x7FFF; }

// Options of the GYU writer for an 8-bit surface: LZSS, and the alpha block
// marked as holding 0..255 when the plane does.
constexpr int kGyuLzss = 0x1;

// The pixel bytes of a stored header: rows padded to 4 bytes.
std::uint64_t storedPixelBytes(const pf::BITMAPINFOHEADER& header) {
    return ((static_cast<std::uint64_t>(header.biWidth) + 3) & ~std::uint64_t{3}) *
           static_cast<std::uint64_t>(header.biHeight);
}

}  // namespace

// ---- Packed DIB ----

std::size_t FCVSurface::pixelBytes() const {
    return static_cast<std::size_t>(getStride()) * static_cast<std::size_t>(getHeight());
}

void FCVSurface::writeHeaderBlock(pf::BYTE* out) const {
    surface::storeBitmapInfoHeader(out, header_->bmiHeader);
    pf::BYTE* entry = out + surface::kBitmapInfoHeaderSize;
    for (int i = 0; i < 256; ++i, entry += 4) {
        const pf::RGBQUAD& colour = header_->bmiColors[i];
        entry[0] = colour.rgbBlue;
        entry[1] = colour.rgbGreen;
        entry[2] = colour.rgbRed;
        entry[3] = colour.rgbReserved;
    }
}

pf::DWORD FCVSurface::getDibSize(pf::DWORD* imageSize, pf::DWORD* stride, int parts) const {
    const auto image = static_cast<pf::DWORD>(pixelBytes());
    if (imageSize != nullptr) *imageSize = image;
    if (stride != nullptr) *stride = static_cast<pf::DWORD>(getStride());
    pf::DWORD size = 0;
    if ((parts & kDibImage) != 0) size += image;
    if ((parts & kDibHeader) != 0) size += static_cast<pf::DWORD>(kHeaderBlockSize);
    return size;
}

pf::DWORD FCVSurface::copyPackedDib(pf::BYTE** destination) const {
    const auto size = static_cast<pf::DWORD>(kHeaderBlockSize + pixelBytes());
    if (destination == nullptr || *destination == nullptr || !hasBitmap()) return size;
    pf::GdiFlush();
    writeHeaderBlock(*destination);
    std::memcpy(*destination + kHeaderBlockSize, bits_, pixelBytes());
    return 0;
}

int FCVSurface::exportDib(FCDibBuffer& buffer) const {
    if (buffer.header == nullptr && buffer.pixels == nullptr) {
        buffer.headerSize = static_cast<pf::DWORD>(kHeaderBlockSize);
        buffer.pixelSize = static_cast<pf::DWORD>(pixelBytes());
        return 1;
    }
    if (!hasBitmap()) return 0;
    pf::GdiFlush();
    // A buffer smaller than its part is left alone rather than overrun.
    if (buffer.header != nullptr && buffer.headerSize >= kHeaderBlockSize) writeHeaderBlock(buffer.header);
    if (buffer.pixels != nullptr && buffer.pixelSize >= pixelBytes()) std::memcpy(buffer.pixels, bits_, pixelBytes());
    return 0;
}

// ---- Stream form ----

void FCVSurface::write(FCFile& file) {
    // Without a bitmap nothing is written: a reader then finds no tag.
    if (!file.isOpen() || !hasBitmap()) return;
    FCSignature(kOutputStreamTag).write(file);
    std::vector<pf::BYTE> block(kHeaderBlockSize);
    writeHeaderBlock(block.data());
    file.write(block.data(), static_cast<pf::DWORD>(block.size()));
    pf::GdiFlush();
    file.write(bits_, static_cast<pf::DWORD>(pixelBytes()));
}

void FCVSurface::read(FCFile& file) {
    surface::SurfaceStreamReader stream(file);
    if (!stream.checkTag(kOutputStreamTag)) return;
    const pf::BITMAPINFOHEADER header = stream.readHeader(
        8, [](const pf::BITMAPINFOHEADER& h) { return kHeaderBlockSize + storedPixelBytes(h); });
    const std::uint64_t pixels = storedPixelBytes(header);
    const std::uint64_t size = kHeaderBlockSize + pixels;

    std::vector<pf::BYTE> block(static_cast<std::size_t>(size));
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(stream.headerPosition()));
    stream.readExactly(block.data(), size);
    FCDib dib;
    dib.createFromParts(block.data(), kHeaderBlockSize, block.data() + kHeaderBlockSize,
                        static_cast<std::size_t>(pixels));
    release();
    createFromDib(dib);
}

// ---- BMP files ----

std::vector<pf::BYTE> FCVSurface::bmpBytes() const {
    const std::size_t fileSize = kOutputPixelOffset + pixelBytes();
    std::vector<pf::BYTE> bytes(fileSize);
    FCBitmapFileHeader fileHeader;
    fileHeader.create(static_cast<pf::DWORD>(fileSize), kOutputPixelOffset);
    std::memcpy(bytes.data(), fileHeader.getBytes(), FCBitmapFileHeader::kSize);
    writeHeaderBlock(bytes.data() + FCBitmapFileHeader::kSize);
    pf::GdiFlush();
    std::memcpy(bytes.data() + kOutputPixelOffset, bits_, pixelBytes());
    return bytes;
}

void FCVSurface::writeBmp(FCFile& file) {
    if (!file.isOpen() || !hasBitmap()) return;
    const std::vector<pf::BYTE> bytes = bmpBytes();
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

void FCVSurface::saveBmp(const char* fileName) {
    FCPathName path(fileName);
    path.setExtension(".bmp");
    if (!hasBitmap()) throw CannotWriteException(path.getPath());
    const std::vector<pf::BYTE> bytes = bmpBytes();
    if (surface::writeWholeFile(path.getPath(), bytes.data(), bytes.size()) != 0) {
        throw CannotWriteException(path.getPath());
    }
}

void FCVSurface::saveBmp(const char* fileName, pf::DWORD code) {
    FCVSurface copy(*this);
    copy.scrambleRows(code);
    copy.saveBmp(fileName);
}

// ---- Row scrambler ----

pf::DWORD FCVSurface::randomBelow(pf::DWORD n) {
    randomState_ = randomState_ * FCRandom::kMultiplier + FCRandom::kIncrement;
    if (n == 0xFFFFFFFF) return randomState_;
    int shift = 0;
    for (pf::DWORD v = 0x7FFFFFFF; v > n; v >>= 1) ++shift;
    return (randomState_ >> shift) % n;
}

void FCVSurface::rotateRows(pf::DWORD seed, bool forward) {
    const auto width = static_cast<pf::DWORD>(getWidth());
    randomState_ = seed;
    for (int y = 0; y < getHeight(); ++y) {
        const pf::DWORD n = randomBelow(width);
        pf::BYTE* row = pixelAddress(0, y);
        std::rotate(row, row + (forward ? n : (width - n) % width), row + width);
    }
}

void FCVSurface::shuffleRows(pf::DWORD code, bool forward) {
    const int height = getHeight();
    randomState_ = shuffleSeed(code);
    std::vector<int> order(static_cast<std::size_t>(height));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < height; ++i) {
        const pf::DWORD a = randomBelow(static_cast<pf::DWORD>(height));
        const pf::DWORD b = randomBelow(static_cast<pf::DWORD>(height));
        std::swap(order[a], order[b]);
    }
    // Every row moves one step along the order: forward, the row at
    // order[k] goes to order[k − 1] and the first one to the last place.
    const auto stride = static_cast<std::size_t>(getStride());
    std::vector<pf::BYTE> held(stride);
    auto rowAt = [&](int k) { return pixelAddress(0, order[static_cast<std::size_t>(k)]); };
    if (forward) {
        std::memcpy(held.data(), rowAt(0), stride);
        for (int k = 1; k < height; ++k) std::memcpy(rowAt(k - 1), rowAt(k), stride);
        std::memcpy(rowAt(height - 1), held.data(), stride);
    } else {
        std::memcpy(held.data(), rowAt(height - 1), stride);
        for (int k = height - 1; k > 0; --k) std::memcpy(rowAt(k), rowAt(k - 1), stride);
        std::memcpy(rowAt(0), held.data(), stride);
    }
}

void FCVSurface::scrambleRows(pf::DWORD code) {
    if (!hasBitmap() || code > kLastCode) return;
    pf::GdiFlush();
    if (code < kShuffleCodes) {
        rotateRows(code, true);
    } else if (code < kCombinedCodes) {
        shuffleRows(code, true);
    } else {
        rotateRows(code & 0xFFFF, true);
        shuffleRows(code, true);
    }
}

void FCVSurface::unscrambleRows(pf::DWORD code) {
    if (!hasBitmap() || code > kLastCode) return;
    pf::GdiFlush();
    if (code < kShuffleCodes) {
        rotateRows(code, false);
    } else if (code < kCombinedCodes) {
        shuffleRows(code, false);
    } else {
        // The steps undone in the opposite order: rows go back to their
        // places before their rotation is undone.
        shuffleRows(code, false);
        rotateRows(code & 0xFFFF, false);
    }
}

// ---- Saving in the image formats ----

bool FCVSurface::saveImage(int type, const char* path, const char* alphaPath, pf::DWORD code) {
    if (path == nullptr || !hasBitmap()) return false;
    surface::PictureSave save(type, path, alphaPath, code, alpha_, (type & kSaveWithAlpha) != 0 && isAlphaEnabled());
    save.picture8 = this;
    const bool values = alpha_ != nullptr && (alphaFlags_ & kAlphaValues) != 0;
    save.gyuOptions = kGyuLzss | (values ? UxGyuImage::kSaveAlphaValues : 0);
    return surface::savePicture(save);
}
