// FCVSurface24: construction, creation, release, building from DIBs,
// loading, copies, device-context access and drawing through GDI.
#include "surface/FCVSurface24.h"

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCSystemInformation.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/PixelMix.h"

namespace {

constexpr const char* kCreate24Caption = "FCVSurface24 - create()";
constexpr int kDefaultSize = 16;
constexpr int kPlaceholderSize = 32;
// The placeholder of a DIB without data: pure red.
constexpr pf::DWORD kPlaceholderColor = 0x00FF0000;

// Packs blue into the low byte and drops the entry's reserved byte, so the top byte stays zero.
// Blue 0x10, green 0x20 and red 0x30 give 0x00302010.
pf::DWORD wordOf(const pf::RGBQUAD& entry) {
    return pf::DWORD(entry.rgbBlue) | pf::DWORD(entry.rgbGreen) << 8 | pf::DWORD(entry.rgbRed) << 16;
}

}  // namespace

// init() has to run first: create() begins with release(), which would otherwise act on
// uninitialised pointers. With make false the surface stays empty until something creates it.
FCVSurface24::FCVSurface24(bool make) {
    init();
    if (make) create(kDefaultSize, kDefaultSize);
}

FCVSurface24::FCVSurface24(int width, int height) {
    init();
    create(width, height);
}

FCVSurface24::FCVSurface24(const char* fileName) {
    init();
    load(fileName, 0, 0);
}

FCVSurface24::FCVSurface24(const FCVSurface24& other) {
    init();
    copyFrom(other);
}

FCVSurface24& FCVSurface24::operator=(const FCVSurface24& other) {
    copyFrom(other);
    return *this;
}

FCVSurface24::~FCVSurface24() { release(); }

void FCVSurface24::init() {
    bitmap_ = nullptr;
    header_ = nullptr;
    bits_ = nullptr;
    alpha_ = nullptr;
    flags_ = 0;
    loadInfo_ = 0;
    cpuFeatures_ = ::getCpuFeatures();
}

// The contexts go first because GDI does not delete a bitmap that is still selected into one. The
// pointers are cleared afterwards, so a second call, or the destructor after an explicit release,
// finds nothing left to free.
void FCVSurface24::release() {
    context_.releaseAll();
    if (bitmap_ != nullptr) pf::DeleteObject(bitmap_);
    FCHeap::free(header_);
    deleteAlpha();
    scratch_.release();
    bitmap_ = nullptr;
    header_ = nullptr;
    // The pixels belong to the section and went away with DeleteObject, so they are not freed
    // separately.
    bits_ = nullptr;
}

// The old picture and its alpha plane are dropped before the new size is checked. A throw
// therefore leaves an empty surface, and pixel pointers obtained earlier are invalid after any
// call.
void FCVSurface24::create(int width, int height) {
    release();
    // The surfaces address their rows bottom-up, so only positive sizes make
    // a bitmap; a section that cannot be made is reported rather than
    // leaving a surface without pixels.
    if (width <= 0 || height <= 0) throw NotEnoughMemoryException(kCreate24Caption);
    FCDeviceContext screen(nullptr, FCDeviceContext::kWindow);
    header_ = static_cast<pf::BITMAPINFOHEADER*>(
        FCHeap::malloc(sizeof(pf::BITMAPINFOHEADER), FCHeap::kThrowOnFailure | FCHeap::kZeroMemory));
    header_->biSize = sizeof(pf::BITMAPINFOHEADER);
    header_->biWidth = width;
    header_->biHeight = height;
    header_->biPlanes = 1;
    // One DWORD per pixel means rows need no padding, which pixelAddress() and the single fill in
    // createPlaceholder() depend on.
    header_->biBitCount = 32;
    header_->biCompression = pf::BI_RGB;

    // A 32-bit section reads the header alone, never a colour table.
    void* bits = nullptr;
    bitmap_ = pf::CreateDIBSection(screen.getDC(), reinterpret_cast<const pf::BITMAPINFO*>(header_),
                                   pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr) {
        // Freeing the header here keeps header_ and bitmap_ either both set or both null.
        FCHeap::free(header_);
        header_ = nullptr;
        throw NotEnoughMemoryException(kCreate24Caption);
    }
    bits_ = static_cast<pf::BYTE*>(bits);
}

void FCVSurface24::createPlaceholder() {
    create(kPlaceholderSize, kPlaceholderSize);
    std::fill_n(reinterpret_cast<pf::DWORD*>(bits_), kPlaceholderSize * kPlaceholderSize, kPlaceholderColor);
}

// A DIB without header or pixels yields the placeholder, an unsupported format returns with the
// surface unchanged, and a supported one replaces the picture. The second parameter is ignored.
void FCVSurface24::createFromDib(FCDib& dib, pf::DWORD) {
    if (dib.getHeader() == nullptr || dib.getBits() == nullptr) {
        createPlaceholder();
        return;
    }
    // Rows are read as they are stored, so only uncompressed ones.
    const pf::DWORD compression = dib.getHeader()->biCompression;
    const int depth = dib.bitDepth();
    const bool plain = compression == pf::BI_RGB;
    if (!((depth == 8 && plain) || (depth == 24 && plain) ||
          (depth == 32 && (plain || compression == pf::BI_BITFIELDS)))) {
        return;
    }
    create(dib.getWidth(), dib.getHeight());
    // create() left this field zero, as the header memory is zeroed.
    header_->biSizeImage = static_cast<pf::DWORD>(getStride()) * static_cast<pf::DWORD>(getHeight());
    header_->biClrUsed = 0;
    header_->biClrImportant = 0;
    if (depth == 8) {
        convertIndexed(dib);
    } else {
        convertTrueColour(dib);
    }
}

// Expects the surface to have the DIB's size already. The palette is converted once, so each pixel
// costs one lookup. The table always has 256 entries, so any byte is a valid index; with 16
// colours, index 20 finds a zero word and turns black, as does every pixel when there is no table.
void FCVSurface24::convertIndexed(const FCDib& dib) {
    const pf::RGBQUAD* table = dib.colorTable();
    const int count = table != nullptr ? std::clamp(dib.colorCount(), 0, 256) : 0;
    pf::DWORD words[256] = {};
    for (int i = 0; i < count; ++i) words[i] = wordOf(table[i]);
    const int width = getWidth();
    for (int y = 0; y < getHeight(); ++y) {
        const pf::BYTE* from = dib.pixelAddress(0, y);
        pf::DWORD* to = pixelAddress(0, y);
        for (int x = 0; x < width; ++x) to[x] = words[from[x]];
    }
}

// Also expects matching sizes. 32-bit rows are copied whole, top byte included, while 24-bit
// pixels get a zero top byte: bytes 0x10, 0x20, 0x30 become 0x00302010. The source address is
// fetched anew for each row, so padding at the end of a row is never read as pixels.
void FCVSurface24::convertTrueColour(const FCDib& dib) {
    const int width = getWidth();
    const bool whole = dib.bitDepth() == 32;
    for (int y = 0; y < getHeight(); ++y) {
        const pf::BYTE* from = dib.pixelAddress(0, y);
        pf::DWORD* to = pixelAddress(0, y);
        if (whole) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x, from += 3) {
            to[x] = pf::DWORD(from[0]) | pf::DWORD(from[1]) << 8 | pf::DWORD(from[2]) << 16;
        }
    }
}

void FCVSurface24::drawDib(FCDib& dib) {
    if (dib.getHeader() == nullptr) return;
    const int depth = dib.bitDepth();
    // Lets through no depth below 24 except 8, since createFromDib() would leave the temporary
    // surface empty for the others.
    if (depth != 8 && depth < 24) return;
    FCVSurface24 picture(false);
    picture.createFromDib(dib);
    picture.copyTo(*this, 0, 0, 0, 0, picture.getWidth(), picture.getHeight());
}

void FCVSurface24::load(const char* fileName, pf::DWORD flags, pf::LONG key) { loadFile(fileName, flags, key); }

void FCVSurface24::loadFile(const char* fileName, pf::DWORD flags, pf::LONG key) {
    FCFile file;
    file.openRead(fileName);
    loadFile(file, flags, key);
}

void FCVSurface24::copyFrom(const FCVSurface24& other) {
    // Without this test, create() would release the very pixels about to be copied.
    if (&other == this) return;
    if (!other.hasBitmap()) {
        release();
        return;
    }
    create(other.getWidth(), other.getHeight());
    other.copyTo(*this, 0, 0, 0, 0, getWidth(), getHeight());
    // create() has already removed any old alpha plane, so a source without alpha leaves none
    // here.
    if (other.isAlphaEnabled()) copyAlphaFrom(other);
}

// Needs other.alpha_ to exist and both surfaces to have the same size, which copyFrom() ensures
// beforehand.
void FCVSurface24::copyAlphaFrom(const FCVSurface24& other) {
    createAlpha(0);
    other.alpha_->blt(*alpha_, 0, 0, 0, 0, getWidth(), getHeight());
}

// A zero w or h stands for the surface's full width or height. Each getDC() is paired with
// releaseDC() once the blit is done.
void FCVSurface24::draw(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy) {
    if (!target.hasDC() || !hasBitmap()) return;
    if (w == 0) w = getWidth();
    if (h == 0) h = getHeight();
    FCDeviceContext& source = getDC();
    pf::BitBlt(target.getDC(), x, y, w, h, source.getDC(), sx, sy, pf::SRCCOPY);
    releaseDC();
}

// The rectangle sets position and extent without scaling. A zero width or height falls under the
// full-size rule above.
void FCVSurface24::draw(FCDeviceContext& target, const FCRect& rect) {
    draw(target, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0);
}

void FCVSurface24::draw(FCDeviceContext& target) { draw(target, 0, 0, 0, 0, 0, 0); }

void FCVSurface24::draw(pf::HWND window) {
    // A null window is refused here, whereas capture() takes it as the screen.
    if (window == nullptr) return;
    FCDeviceContext windowDC(window, FCDeviceContext::kWindow);
    draw(windowDC);
}

// The surface keeps its size: it receives as much of the window's top left corner as it can hold.
void FCVSurface24::capture(pf::HWND window, bool) {
    if (!hasBitmap()) return;
    // The contexts of whole windows, frame included, come with the window
    // host; until then both forms read the context GetDC gives, which for
    // the screen (a null window) is the same picture.
    FCDeviceContext source(window, FCDeviceContext::kWindow);
    if (!source.hasDC()) return;
    FCDeviceContext& own = getDC();
    pf::BitBlt(own.getDC(), 0, 0, getWidth(), getHeight(), source.getDC(), 0, 0, pf::SRCCOPY);
    releaseDC();
}

void FCVSurface24::drawTiled(FCDeviceContext& target, const FCRect& rect) {
    if (!target.hasDC() || !hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    // Rounds up so a partial tile still counts: a rectangle 100 wide with tiles of 32 gives 131 /
    // 32 = 4 columns. Tiles are drawn whole, here reaching 28 pixels past the right edge unless
    // the target clips them.
    const int columns = rect.getWidth() > 0 ? (rect.getWidth() + width - 1) / width : 0;
    const int rows = rect.getHeight() > 0 ? (rect.getHeight() + height - 1) / height : 0;
    if (columns == 0 || rows == 0) return;
    target.realizePalette();
    FCDeviceContext& source = getDC();
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            pf::BitBlt(target.getDC(), rect.getLeft() + i * width, rect.getTop() + j * height, width, height,
                       source.getDC(), 0, 0, pf::SRCCOPY);
        }
    }
    releaseDC();
}

// Turns a top-down y into the bottom-up storage row. At 10 by 4, y = 0 is row 3 and starts at word
// 30, while y = 3 starts at word 0. Neither coordinate is checked, so callers must stay within a
// surface that has a bitmap.
pf::DWORD* FCVSurface24::pixelAddress(int x, int y) const {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(getHeight()) - y - 1;
    return reinterpret_cast<pf::DWORD*>(bits_) + row * getWidth() + x;
}

// COLORREF keeps red in the low byte, the surface keeps blue there; the placeholder's 0x00FF0000
// reads as 0x000000FF.
pf::COLORREF FCVSurface24::getPixel(int x, int y) const { return surface::swapRedBlue(*pixelAddress(x, y)); }

// The stride is negative because the next picture row down lies earlier in memory.
surface::Rows<pf::BYTE> FCVSurface24::planeRows(const FCVSurface& plane, int x, int y) {
    return {plane.pixelAddress(x, y), -static_cast<std::ptrdiff_t>(plane.getStride())};
}

// Adjusts the block in place against both sizes. On false the caller has nothing to draw and must
// not touch the pixels; the flush is reached only when direct access will follow.
bool FCVSurface24::clipBlock(const FCVSurface24& destination, surface::BlitBlock& block) const {
    if (!hasBitmap() || !destination.hasBitmap()) return false;
    if (!surface::clipBlock(block, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) {
        return false;
    }
    // GDI may still be writing into either section.
    pf::GdiFlush();
    return true;
}
