/*
 * Reads MCG pictures out of a stretch of a file, turns them into packed DIBs and edits their
 * palette in place. attach fixes the stretch and must come first, except for decode, which works
 * on memory alone. load copies the stretch into memory and hands it to decode, which checks the
 * fields, unpacks the body straight into the new DIB and then puts header, tables and row order
 * right. The palette operations go through findPalette instead and touch only the palette's bytes.
 * The file operations share the file's position and put it back at the container's start.
 */
#include "surface/FCCg.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/HeapText.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxCompressLzssOrg.h"
#include "surface/BitmapHeader.h"
#include "surface/DibShape.h"

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kMagicSize = 4;
constexpr pf::BYTE kMagic[kMagicSize] = {'M', 'C', 'G', ' '};
constexpr std::uint64_t kEntryBytes = 4;
// Every two bytes of LZSS make at most 18 bytes of output, so no body
// produces more than 9 bytes for each compressed byte.
constexpr std::uint64_t kLargestExpansion = 9;

// The header fields this system reads.
struct McgFields {
    pf::LONG width = 0;
    pf::LONG height = 0;
    pf::WORD bitCount = 0;
    pf::DWORD bodySize = 0;
    pf::DWORD colourCount = 0;
    pf::DWORD compression = 0;

    std::uint64_t maskBytes() const { return compression == pf::BI_BITFIELDS ? surface::kDibMaskBytes : 0; }
    // The palette lies behind the masks when there are any, where the pixel
    // body's position (behind masks and palette) also puts it; every
    // palette operation and the decoder read and write it there.
    std::uint64_t paletteOffset() const { return kHeaderSize + maskBytes(); }
    // Computed in 64 bits, so even the largest 32-bit colour count cannot wrap and slip past the
    // size checks.
    std::uint64_t paletteBytes() const { return kEntryBytes * colourCount; }
    // With 256 entries and no masks the body starts at 64 + 1024 = 1088; with masks and no
    // entries, at 76.
    std::uint64_t bodyOffset() const { return paletteOffset() + paletteBytes(); }
};

bool hasMagic(const pf::BYTE* bytes) { return std::memcmp(bytes, kMagic, kMagicSize) == 0; }

// The fields of a 64-byte header.
McgFields readFields(const pf::BYTE* header) {
    // The caller must supply all 64 bytes. Nothing is checked here: a width or height with its top
    // bit set comes out negative, which fieldsFit refuses.
    McgFields fields;
    fields.width = static_cast<pf::LONG>(loadU32(header + 28));
    fields.height = static_cast<pf::LONG>(loadU32(header + 32));
    fields.bitCount = loadU16(header + 36);
    fields.bodySize = loadU32(header + 40);
    fields.colourCount = loadU32(header + 44);
    fields.compression = loadU32(header + 52);
    return fields;
}

// The rows of a picture: each padded to 4 bytes, and the bytes that the
// last one needs without its padding.
struct RowGeometry {
    std::uint64_t rowBytes = 0;
    std::uint64_t pixelBytes = 0;  // rowBytes × height
    std::uint64_t neededBytes = 0;  // the rows up to the last pixel

    // Needs a width and height of at least 1, because height − 1 is taken unsigned. For 5 × 3
    // pixels at 8 bits, a row has 40 bits, so rowBytes is 71 / 32 * 4 = 8, pixelBytes is 24 and
    // neededBytes is 8 * 2 + 5 = 21.
    explicit RowGeometry(const McgFields& fields) {
        const std::uint64_t bits = std::uint64_t{fields.bitCount} * static_cast<std::uint64_t>(fields.width);
        const auto height = static_cast<std::uint64_t>(fields.height);
        rowBytes = (bits + 31) / 32 * 4;
        pixelBytes = rowBytes * height;
        neededBytes = rowBytes * (height - 1) + (bits + 7) / 8;
    }
};

// Whether the header describes a picture this container can hold: the
// geometry of a DIB, masks and palette inside the container, a body size
// that covers the rows and that the compressed bytes can produce.
bool fieldsFit(const McgFields& fields, std::size_t size) {
    // The order of the checks matters: RowGeometry relies on positive dimensions, and the
    // subtraction below relies on the body starting within the container.
    if (fields.width < 1 || fields.height < 1 || !surface::isDibBitCount(fields.bitCount)) return false;
    if (fields.compression != pf::BI_RGB && fields.compression != pf::BI_BITFIELDS) return false;
    if (size > INT_MAX || fields.bodySize > INT_MAX || fields.bodyOffset() > size) return false;
    const RowGeometry rows(fields);
    const std::uint64_t compressed = size - fields.bodyOffset();
    // The upper bound keeps a tiny container from demanding a huge block: 100 compressed bytes can
    // state a body of 900 bytes at most.
    return rows.neededBytes <= fields.bodySize && fields.bodySize <= compressed * kLargestExpansion;
}

void fillInfoHeader(pf::BYTE* out, const McgFields& fields) {
    // Fields not set below stay 0. The positive height marks the DIB as bottom-up, which is why
    // decode must also turn the rows over.
    pf::BITMAPINFOHEADER header{};
    header.biSize = static_cast<pf::DWORD>(surface::kBitmapInfoHeaderSize);
    header.biWidth = fields.width;
    header.biHeight = fields.height;
    header.biPlanes = 1;
    header.biBitCount = fields.bitCount;
    header.biCompression = fields.compression;
    header.biClrUsed = fields.colourCount;
    surface::storeBitmapInfoHeader(out, header);
}

// The container's rows run from the top; a DIB's from the bottom.
void turnRowsOver(pf::BYTE* pixels, std::uint64_t rowBytes, pf::LONG height) {
    const auto row = static_cast<std::size_t>(rowBytes);
    // Swaps rows in pairs from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and
    // row 2 stays.
    for (pf::LONG i = 0; i < height / 2; ++i) {
        pf::BYTE* upper = pixels + static_cast<std::size_t>(i) * row;
        pf::BYTE* lower = pixels + static_cast<std::size_t>(height - 1 - i) * row;
        std::swap_ranges(upper, upper + row, lower);
    }
}

}  // namespace

// ---- FCCg ----

void FCCg::attach(FCFile& file, pf::LONG size) {
    if (!file.isOpen()) return;
    // The file is only borrowed and must outlive its use here. Attaching a closed file returns
    // earlier and keeps any previous attachment.
    file_ = &file;
    start_ = static_cast<pf::LONG>(file.getPosition());
    if (size < 0) {
        end_ = static_cast<pf::LONG>(file.seek(pf::FILE_END, 0));
        file.seek(pf::FILE_BEGIN, start_);
    } else {
        // The sum is made in 64 bits and capped, so a large size cannot wrap into a negative end.
        end_ = static_cast<pf::LONG>(std::min<std::int64_t>(std::int64_t{start_} + size, INT32_MAX));
    }
}

std::size_t FCCg::containerSize() const {
    return end_ > start_ ? static_cast<std::size_t>(static_cast<std::int64_t>(end_) - start_) : 0;
}

// ---- FCMcg ----

struct FCMcg::Palette {
    std::uint64_t offset = 0;  // from the container's start
    int count = 0;
};

void FCMcg::rewind() { file_->seek(pf::FILE_BEGIN, start_); }

bool FCMcg::isValid() {
    if (!isAttached()) return false;
    rewind();
    pf::BYTE magic[kMagicSize] = {};
    const bool valid = file_->read(magic, kMagicSize) == kMagicSize && hasMagic(magic);
    rewind();
    return valid;
}

bool FCMcg::findPalette(Palette& palette) {
    if (!isAttached()) return false;
    rewind();
    pf::BYTE header[kHeaderSize] = {};
    const bool read = containerSize() >= kHeaderSize && file_->read(header, kHeaderSize) == kHeaderSize;
    rewind();
    if (!read || !hasMagic(header)) return false;
    const McgFields fields = readFields(header);
    // Keeps the whole palette inside the container, so callers can size buffers and seek by its
    // count and offset. Width, height and bit count are not looked at, so the palette of a picture
    // that decode refuses can still be reached.
    if (fields.bodyOffset() > containerSize() || fields.colourCount > INT_MAX) return false;
    palette.offset = fields.paletteOffset();
    palette.count = static_cast<int>(fields.colourCount);
    return true;
}

void FCMcg::readEntryFlags(pf::DWORD flags[kFlagCount]) {
    Palette palette;
    if (!findPalette(palette)) return;
    // Clearing waits until a palette is found; otherwise the caller's values stay. Flags beyond
    // the palette's end or a short read remain 0.
    std::fill_n(flags, kFlagCount, 0);
    const int count = std::min(palette.count, kFlagCount);
    pf::BYTE entries[kFlagCount * kEntryBytes];
    file_->seek(pf::FILE_BEGIN, start_ + static_cast<pf::LONG>(palette.offset));
    const pf::DWORD read = file_->read(entries, static_cast<pf::DWORD>(count * kEntryBytes));
    rewind();
    for (pf::DWORD i = 0; i < read / kEntryBytes; ++i) flags[i] = entries[i * kEntryBytes + 3];
}

int FCMcg::colourCount() {
    Palette palette;
    return findPalette(palette) ? palette.count : 0;
}

int FCMcg::readPalette(pf::RGBQUAD* buffer) {
    Palette palette;
    if (buffer == nullptr || !findPalette(palette)) return 0;
    // The caller's buffer must have room for colourCount entries. The division below drops an
    // entry that was read only in part.
    std::unique_ptr<pf::BYTE[]> bytes(new pf::BYTE[static_cast<std::size_t>(palette.count) * kEntryBytes]);
    file_->seek(pf::FILE_BEGIN, start_ + static_cast<pf::LONG>(palette.offset));
    const pf::DWORD read = file_->read(bytes.get(), static_cast<pf::DWORD>(palette.count * kEntryBytes));
    rewind();
    const int entries = static_cast<int>(read / kEntryBytes);
    for (int i = 0; i < entries; ++i) {
        const pf::BYTE* entry = bytes.get() + static_cast<std::size_t>(i) * kEntryBytes;
        // The flag byte arrives in rgbReserved, whereas decode sets that byte to 0.
        buffer[i] = pf::RGBQUAD{entry[0], entry[1], entry[2], entry[3]};
    }
    return entries;
}

int FCMcg::writePalette(const pf::RGBQUAD* entries, int count) {
    Palette palette;
    if (entries == nullptr || count <= 0 || !findPalette(palette)) return 0;
    // Only the palette changes: entries beyond the container's own count
    // would overwrite the pixel body.
    const int written = std::min(count, palette.count);
    std::unique_ptr<pf::BYTE[]> bytes(new pf::BYTE[static_cast<std::size_t>(written) * kEntryBytes]);
    for (int i = 0; i < written; ++i) {
        pf::BYTE* entry = bytes.get() + static_cast<std::size_t>(i) * kEntryBytes;
        entry[0] = entries[i].rgbBlue;
        entry[1] = entries[i].rgbGreen;
        entry[2] = entries[i].rgbRed;
        // Overwrites the flag byte too, so entries must come from readPalette, not from a decoded
        // DIB, if the flags are to survive.
        entry[3] = entries[i].rgbReserved;
    }
    file_->seek(pf::FILE_BEGIN, start_ + static_cast<pf::LONG>(palette.offset));
    const pf::DWORD put = file_->write(bytes.get(), static_cast<pf::DWORD>(written * kEntryBytes));
    rewind();
    return static_cast<int>(put / kEntryBytes);
}

pf::BYTE* FCMcg::load(std::size_t* dibSize) {
    if (!isAttached()) return nullptr;
    const std::size_t size = containerSize();
    if (size < kHeaderSize || size > INT_MAX) return nullptr;
    // Freed on every way out; decode copies what it needs into its own block.
    std::unique_ptr<pf::BYTE, HeapFree> raw(static_cast<pf::BYTE*>(FCHeap::malloc(size, FCHeap::kThrowOnFailure)));
    rewind();
    const pf::DWORD read = file_->read(raw.get(), static_cast<pf::DWORD>(size));
    rewind();
    if (read != size) return nullptr;
    return decode(raw.get(), size, dibSize);
}

pf::BYTE* FCMcg::decode(const pf::BYTE* data, std::size_t size, std::size_t* dibSize) {
    if (data == nullptr || size < kHeaderSize || !hasMagic(data)) return nullptr;
    const McgFields fields = readFields(data);
    if (!fieldsFit(fields, size)) return nullptr;
    const RowGeometry rows(fields);

    // A body stated without the last row's padding still gets whole rows.
    const std::uint64_t pixelArea = std::max<std::uint64_t>(fields.bodySize, rows.pixelBytes);
    // The DIB's tables begin after 40 bytes, not 64, so pixel positions differ between container
    // and DIB.
    const std::uint64_t pixelStart = surface::kBitmapInfoHeaderSize + fields.maskBytes() + fields.paletteBytes();
    const auto total = static_cast<std::size_t>(pixelStart + pixelArea);
    // Zeroed because the decoder may stop before the last row's padding. In the 5 × 3 example a
    // body of 21 bytes gets an area of 24, and the last 3 stay 0.
    std::unique_ptr<pf::BYTE, HeapFree> dib(
        static_cast<pf::BYTE*>(FCHeap::malloc(total, FCHeap::kThrowOnFailure | FCHeap::kZeroMemory)));
    pf::BYTE* pixels = dib.get() + pixelStart;

    const auto bodyOffset = static_cast<std::size_t>(fields.bodyOffset());
    const int produced = UxCompressLzssOrg::decodeSwappedNibbles(
        pixels, static_cast<int>(fields.bodySize), data + bodyOffset, static_cast<int>(size - bodyOffset));
    // Accepts fewer bytes than the stated body as long as the last pixel is covered.
    if (produced == UxCompressLzssOrg::kDecodeFailed || static_cast<std::uint64_t>(produced) < rows.neededBytes) {
        return nullptr;
    }

    fillInfoHeader(dib.get(), fields);
    const std::size_t tableBytes = static_cast<std::size_t>(fields.maskBytes() + fields.paletteBytes());
    // Masks and palette lie next to each other in both layouts, so one copy moves both.
    std::memcpy(dib.get() + surface::kBitmapInfoHeaderSize, data + kHeaderSize, tableBytes);
    // Swaps whole rows, padding included, which is why the pixel area must never be smaller than
    // pixelBytes.
    turnRowsOver(pixels, rows.rowBytes, fields.height);
    pf::BYTE* palette = dib.get() + surface::kBitmapInfoHeaderSize + fields.maskBytes();
    for (pf::DWORD i = 0; i < fields.colourCount; ++i) palette[i * kEntryBytes + 3] = 0;

    // Set only on success; total includes any body bytes stated beyond the rows.
    if (dibSize != nullptr) *dibSize = total;
    return dib.release();
}
