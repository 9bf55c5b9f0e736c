/*
 * Gives the GDI tests pictures whose memory they can read and write directly while GDI draws into
 * them. TestSurface creates a DIB section and keeps it selected in its own memory context; pixel
 * access goes through row, which hides the row order and padding. ScopedSelection lends an object
 * to a context for a scope, and frameOver describes a plain buffer as a drawing target.
 */
#include "platform/tests/GdiTestSurface.h"

#include <cstring>
#include <stdexcept>

namespace platform::test {

std::vector<RGBQUAD> greyRamp() {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<BYTE>(i);
        table[i] = RGBQUAD{v, v, v, 0};
    }
    return table;
}

TestSurface::TestSurface(int width, int height, int bitCount, bool topDown,
                         const std::vector<RGBQUAD>& colors)
    : width_(width), height_(height), bitCount_(bitCount), topDown_(topDown) {
    // The colour table must follow the header directly, so both go into one block. It has room for
    // 256 entries, the most that colors may hold.
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = topDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biClrUsed = bitCount == 8 ? static_cast<DWORD>(colors.size()) : 0;
    std::memcpy(block.data(), &header, sizeof header);
    if (bitCount == 8) {
        std::memcpy(block.data() + sizeof header, colors.data(), colors.size() * sizeof(RGBQUAD));
    }
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()),
                               DIB_RGB_COLORS, &bits, nullptr, 0);
    // Throwing here leaves nothing to release, as the context does not exist yet and the
    // destructor will not run.
    if (bitmap_ == nullptr) throw std::runtime_error("CreateDIBSection failed");
    bits_ = static_cast<BYTE*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
}

TestSurface::~TestSurface() {
    // The bitmap is released from the context first, since a selected bitmap cannot be deleted.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

// DIB rows are padded to whole 32-bit words: 10 pixels of 8 bits give (80 + 31) / 32 = 3 words, or
// 12 bytes.
int TestSurface::stride() const { return ((width_ * bitCount_ + 31) / 32) * 4; }

BYTE* TestSurface::row(int y) const {
    return bits_ + static_cast<std::ptrdiff_t>(stride()) * (topDown_ ? y : height_ - 1 - y);
}

DWORD TestSurface::pixel(int x, int y) const {
    if (bitCount_ == 8) return row(y)[x];
    DWORD v;
    std::memcpy(&v, row(y) + 4 * x, 4);
    return v;
}

void TestSurface::setPixel(int x, int y, DWORD value) {
    if (bitCount_ == 8) {
        row(y)[x] = static_cast<BYTE>(value);
    } else {
        std::memcpy(row(y) + 4 * x, &value, 4);
    }
}

void TestSurface::fill(DWORD value) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) setPixel(x, y, value);
    }
}

std::vector<DWORD> TestSurface::pixels() const {
    std::vector<DWORD> out;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) out.push_back(pixel(x, y));
    }
    return out;
}

std::vector<DWORD> TestSurface::colors() const {
    std::vector<DWORD> out = pixels();
    if (bitCount_ == 8) {
        RGBQUAD table[256];
        GetDIBColorTable(dc_, 0, 256, table);
        for (DWORD& v : out) {
            // An 8-bit surface yields only values from 0 to 255, so the index stays inside the
            // table.
            const RGBQUAD& q = table[v];
            v = q.rgbBlue | (static_cast<DWORD>(q.rgbGreen) << 8) | (static_cast<DWORD>(q.rgbRed) << 16);
        }
    } else {
        for (DWORD& v : out) v &= 0x00FFFFFF;
    }
    return out;
}

ScopedSelection::ScopedSelection(HDC dc, HGDIOBJ object)
    : dc_(dc), object_(object), previous_(SelectObject(dc, object)) {}

ScopedSelection::~ScopedSelection() {
    SelectObject(dc_, previous_);
    DeleteObject(object_);
}

FrameTarget frameOver(std::vector<DWORD>& buffer, LONG width, LONG height, POINT origin, RECT clip,
                      bool bottomUp) {
    FrameTarget target;
    // Seen from below, row 0 is the buffer's last: for 4 x 3 pixels the target starts at element 8
    // with a pitch of -16 bytes. The target points into the buffer, which must outlive it and not
    // be resized.
    target.pixels = reinterpret_cast<BYTE*>(bottomUp ? buffer.data() + width * (height - 1) : buffer.data());
    target.pitch = bottomUp ? -4 * width : 4 * width;
    target.width = width;
    target.height = height;
    target.origin = origin;
    target.clip = clip;
    return target;
}

}  // namespace platform::test
