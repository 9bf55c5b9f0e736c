// DIB sections: creation, description and colour tables.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/internal/GdiObjects.h"

namespace platform {

using namespace gdi;

namespace {

// The largest pixel block a section may have; larger requests fail as an
// allocation failure would.
constexpr std::size_t kMaxSectionBytes = std::size_t{1} << 30;

// The entries start.. of the colour table of the 8-bit section selected in
// a live memory context that a call for count entries may touch; count is
// cut to the table. Null when there is no such section or start lies beyond.
RGBQUAD* colorTableRange(HDC dc, UINT start, UINT& count) {
    DeviceContext* context = liveContext(dc);
    // Only a memory context passes, so bitmap() is not reached for a dead context or one over an
    // outside framebuffer.
    if (context == nullptr || context->kind != DeviceContext::Kind::Memory) return nullptr;
    DibSection* section = context->bitmap();
    if (!section->isDibSection || section->header.biBitCount != 8 || start >= section->colors.size()) {
        return nullptr;
    }
    // The check above guarantees start is below the table size, so the subtraction cannot wrap.
    // With 256 entries, start 250 and count 10 leave a count of 6.
    count = std::min<UINT>(count, static_cast<UINT>(section->colors.size()) - start);
    return section->colors.data() + start;
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
    // Cleared before any check, so every failure below leaves the caller with a null pixel
    // pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
    const BITMAPINFOHEADER& given = info->bmiHeader;
    const int bitCount = given.biBitCount;
    // INT_MIN is refused because the negation below would overflow. biSize may exceed 40, since it
    // serves later as the offset of the colour table.
    if (given.biSize < sizeof(BITMAPINFOHEADER) || given.biWidth <= 0 || given.biHeight == 0 ||
        given.biHeight == INT_MIN || given.biPlanes != 1 || (bitCount != 8 && bitCount != 32) ||
        given.biCompression != BI_RGB) {
        return nullptr;
    }
    const std::size_t height = static_cast<std::size_t>(given.biHeight < 0 ? -given.biHeight
                                                                           : given.biHeight);
    const std::size_t stride = dibStride(given.biWidth, bitCount);
    // Dividing the limit keeps stride * height from overflowing. A stride of 65536 bytes, for
    // example, allows at most 16384 rows.
    if (height > kMaxSectionBytes / stride) return nullptr;
    const std::size_t size = stride * height;
    BYTE* pixels = DibSection::allocatePixels(size);
    if (pixels == nullptr) return nullptr;

    // The stored header keeps the sign of biHeight, which records the row order, but its biSize is
    // reset because only the plain 40-byte header is kept.
    BITMAPINFOHEADER header = given;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biSizeImage = static_cast<DWORD>(size);
    auto* object = new DibSection(header, pixels, size);
    if (bitCount == 8) {
        // At most 256 entries (1024 bytes) are read from the caller's block, however large
        // biClrUsed is; a value of 16 reads 64 bytes.
        const std::size_t count = given.biClrUsed == 0 ? 256 : std::min<DWORD>(given.biClrUsed, 256);
        // Uses the caller's biSize, not the reset one, so the table is also found behind a longer
        // header.
        const auto* table = reinterpret_cast<const BYTE*>(info) + given.biSize;
        std::memcpy(object->colors.data(), table, count * sizeof(RGBQUAD));
    }
    HBITMAP handle = registerObjectAs<HBITMAP>(object);
    if (bits != nullptr && handle != nullptr) *bits = pixels;
    return handle;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
    auto* bitmap = liveObjectOf<DibSection>(object, OBJ_BITMAP);
    if (bitmap == nullptr) return 0;
    const BITMAPINFOHEADER& h = bitmap->header;
    BITMAP plain{};
    plain.bmWidth = h.biWidth;
    // bmHeight is always positive; a caller that needs the row order reads the sign from dsBmih.
    plain.bmHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    plain.bmWidthBytes = static_cast<LONG>(dibStride(h.biWidth, h.biBitCount));
    plain.bmPlanes = 1;
    plain.bmBitsPixel = h.biBitCount;
    plain.bmBits = bitmap->isDibSection ? bitmap->bits : nullptr;

    const int wanted = bitmap->isDibSection ? static_cast<int>(sizeof(DIBSECTION))
                                            : static_cast<int>(sizeof(BITMAP));
    if (buffer == nullptr) return wanted;
    // A buffer that holds a BITMAP but not a whole DIBSECTION falls through and gets the BITMAP
    // alone.
    if (bitmap->isDibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = plain;
        ds.dsBmih = h;
        std::memcpy(buffer, &ds, sizeof ds);
        return sizeof ds;
    }
    if (size >= static_cast<int>(sizeof(BITMAP))) {
        std::memcpy(buffer, &plain, sizeof plain);
        return sizeof plain;
    }
    return 0;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    // count comes back cut to the table, so the copy stays inside it and the return value is the
    // number really set. Pixels keep their indices; only the colours they stand for change.
    RGBQUAD* table = colorTableRange(dc, start, count);
    if (table == nullptr || colors == nullptr) return 0;
    std::copy_n(colors, count, table);
    return count;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    const RGBQUAD* table = colorTableRange(dc, start, count);
    if (table == nullptr || colors == nullptr) return 0;
    std::copy_n(table, count, colors);
    return count;
}

}  // namespace platform
