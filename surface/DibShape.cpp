/*
 * Turns the different bitmap header layouts into one description: a 40-byte header plus the places
 * of masks, colours and pixels. The size word at the start selects the core or the Windows reader,
 * and describeDib then applies the checks common to both. Offsets are 64-bit, so large sizes and
 * colour counts from a file do not wrap. When describeDib returns false the shape may be partly
 * filled and must not be used.
 */
#include "surface/DibShape.h"

#include <algorithm>
#include <limits>

#include "foundation/LittleEndian.h"
#include "surface/BitmapHeader.h"

namespace surface {

namespace {

constexpr pf::DWORD kCoreHeaderSize = 12;
constexpr pf::DWORD kMasksInsideFrom = 52;  // BITMAPV2INFOHEADER and longer carry their masks
constexpr std::uint64_t kMaskSlots = kDibMaskBytes / 4;

// The OS/2 core header: 16-bit width and height, planes, bit count.
bool describeCore(const pf::BYTE* head, DibShape& shape) {
    pf::BITMAPINFOHEADER& h = shape.header;
    h.biSize = kBitmapInfoHeaderSize;
    // Sign extension matters: a stored width of 0xFFFF becomes -1, which describeDib refuses.
    h.biWidth = static_cast<std::int16_t>(loadU16(head + 4));
    h.biHeight = static_cast<std::int16_t>(loadU16(head + 6));
    h.biPlanes = loadU16(head + 8);
    h.biBitCount = loadU16(head + 10);
    if (h.biBitCount == 16 || h.biBitCount == 32) return false;
    shape.entryBytes = 3;
    shape.tableOffset = kCoreHeaderSize;
    const int entries = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
    shape.colors = entries;
    // For 8 bits the table has 256 entries of 3 bytes, so the pixels begin at 12 + 768 = 780.
    shape.packedPixelOffset = kCoreHeaderSize + 3 * std::uint64_t(entries);
    return true;
}

bool describeWindows(const pf::BYTE* head, std::size_t length, DibShape& shape) {
    const pf::DWORD size = loadU32(head);
    pf::BITMAPINFOHEADER& h = shape.header;
    h = loadBitmapInfoHeader(head);
    h.biSize = kBitmapInfoHeaderSize;
    shape.bitFields = h.biCompression == pf::BI_BITFIELDS;
    if (shape.bitFields && h.biBitCount <= 8) return false;
    // A 40-byte header has no room for masks, so they take the first slots behind it; from 52
    // bytes on they are fields of the header itself.
    shape.masksBehind = shape.bitFields && size < kMasksInsideFrom;
    if (shape.bitFields && !shape.masksBehind) {
        if (length < kMasksInsideFrom) return false;
        for (int i = 0; i < 3; ++i) shape.masks[i] = loadU32(head + kBitmapInfoHeaderSize + 4 * i);
    }
    shape.tableOffset = size;
    // The 4-byte slots behind the header: biClrUsed when it is set (for a
    // 40-byte bit-field header it counts the masks too), else a full table
    // for 8 bits or fewer, plus the masks kept behind the header.
    const std::uint64_t full = h.biBitCount <= 8 ? std::uint64_t{1} << h.biBitCount : 0;
    // A 40-byte bit-field header with 16 bits and biClrUsed 0 has 0 colours and 3 mask slots, so
    // its pixels begin at 40 + 12 = 52.
    const std::uint64_t slots = h.biClrUsed != 0 ? h.biClrUsed : full + (shape.masksBehind ? kMaskSlots : 0);
    shape.packedPixelOffset = size + 4 * slots;
    // The kept colours are capped, the pixel offset is not: with 8 bits and biClrUsed 300, 256
    // colours are kept but the pixels still begin behind all 300 slots, at 1240.
    shape.colors = static_cast<int>(std::min<std::uint64_t>(h.biClrUsed != 0 ? h.biClrUsed : full, full));
    h.biClrUsed = shape.colors == static_cast<int>(full) ? 0 : static_cast<pf::DWORD>(shape.colors);
    return true;
}

}  // namespace

bool isDibBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool describeDib(const pf::BYTE* head, std::size_t length, DibShape& shape) {
    shape = DibShape{};
    if (head == nullptr || length < 4) return false;
    const pf::DWORD size = loadU32(head);
    bool known = false;
    if (size == kCoreHeaderSize && length >= kCoreHeaderSize) {
        known = describeCore(head, shape);
    } else if (size >= kBitmapInfoHeaderSize && length >= kBitmapInfoHeaderSize) {
        known = describeWindows(head, length, shape);
    }
    const pf::BITMAPINFOHEADER& h = shape.header;
    // INT32_MIN is refused because its negation does not fit in 32 bits.
    if (!known || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 ||
        !isDibBitCount(h.biBitCount)) {
        return false;
    }
    // Rows are addressed by int byte counts.
    const std::uint64_t rowBytes = (std::uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    return rowBytes <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
}

std::uint64_t dibPixelBytes(const pf::BITMAPINFOHEADER& header) {
    // The size of compressed pixels cannot be worked out from width and height, so the header's
    // own figure is returned unchecked.
    if (header.biCompression != pf::BI_RGB && header.biCompression != pf::BI_BITFIELDS) return header.biSizeImage;
    if (header.biWidth < 1) return 0;
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12 bytes.
    const std::uint64_t row = (std::uint64_t(header.biWidth) * header.biBitCount * header.biPlanes + 31) / 32 * 4;
    // Widened before the negation, so that even INT32_MIN gives a correct height.
    const std::uint64_t height = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
    return row * height;
}

}  // namespace surface
