/*
 * Keeps a bitmap as two heap blocks, info_ for header, masks and colours and bits_ for the rows,
 * and draws it through GDI. create fills both from a size; createFromPacked and createFromParts
 * meet in adopt, which describes the foreign header, rebuilds it with setInfo and hands the stored
 * pixels to takePixels. colors_ points into info_, so release frees two blocks and clears three
 * pointers. Sizes are worked out from info_, so the header must be in place before pixels are
 * allocated or copied.
 */
#include "surface/FCDib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCResource.h"
#include "foundation/LittleEndian.h"
#include "platform/controls/MessageBox.h"
#include "surface/DibRle.h"
#include "surface/DibShape.h"
#include "surface/FCDeviceContext.h"
#include "surface/FCPalette.h"

namespace {

constexpr const char* kCreateCaption = "FCDib - create";
// Rows longer than an int counts are refused where a DIB is made: strides
// travel as int through the GDI calls.
constexpr std::size_t kLongestRow = static_cast<std::size_t>(std::numeric_limits<int>::max());
constexpr const char* kFailureCaption = "FCString class";
// "FCDibの作成に失敗しました(" in code page 932; the form's letter and ")"
// follow.
constexpr char kFailureText[] = "FCDib\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(";
// Its string in the language module.
constexpr pf::UINT kFailureTextId = 2316;

// The box of a header that describes no pixel bytes.
void showNoPixels(char tag, const pf::BITMAPINFOHEADER& h) {
    const std::string text = std::string(FCResource::loadString(kFailureTextId, kFailureText).getText()) + tag +
                             ")\ncolor depth:" +
                             std::to_string(h.biBitCount * h.biPlanes) + "\nwidth:" + std::to_string(h.biWidth) +
                             "\nheight:" + std::to_string(h.biHeight);
    pf::MessageBoxA(nullptr, text.c_str(), kFailureCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

}  // namespace

FCDib::FCDib() {
    // The value table of a picture that carries none: the twenty static
    // colours 0, the others 1.
    std::fill(std::begin(valueTable_), std::end(valueTable_), 1);
    std::fill_n(valueTable_, 10, 0);
    std::fill_n(valueTable_ + 246, 10, 0);
}

FCDib::~FCDib() { release(); }

void FCDib::release() {
    FCHeap::free(info_);
    FCHeap::free(bits_);
    info_ = nullptr;
    colors_ = nullptr;
    bits_ = nullptr;
}

void FCDib::create(int width, int height, int bitCount) {
    release();
    const int entries = bitCount >= 1 && bitCount <= 8 ? 1 << bitCount : 0;
    // At 8 bits this is 40 + 4 × 256 = 1064 bytes; at 24 bits the header stands alone. Zeroing the
    // block also leaves biCompression at BI_RGB and biClrUsed at 0.
    const std::size_t infoSize = sizeof(pf::BITMAPINFOHEADER) + sizeof(pf::RGBQUAD) * entries;
    void* block = FCHeap::malloc(infoSize, FCHeap::kZeroMemory);
    if (block == nullptr) throw NotEnoughMemoryException(kCreateCaption);
    info_ = static_cast<pf::BITMAPINFO*>(block);
    pf::BITMAPINFOHEADER& h = info_->bmiHeader;
    h.biSize = sizeof(pf::BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<pf::WORD>(bitCount);
    if (entries > 0) {
        colors_ = info_->bmiColors;
        for (int i = 0; i < entries; ++i) {
            const auto grey = static_cast<pf::BYTE>(i);
            colors_[i] = pf::RGBQUAD{grey, grey, grey, 0};
        }
    }
    if (stride() > kLongestRow) {
        release();
        throw NotEnoughMemoryException(kCreateCaption);
    }
    const std::size_t size = imageSize();
    if (size != 0) allocateBits(size);
}

void FCDib::allocateBits(std::size_t size) {
    bits_ = static_cast<pf::BYTE*>(FCHeap::malloc(size, FCHeap::kZeroMemory));
    if (bits_ == nullptr) {
        release();
        throw NotEnoughMemoryException(kCreateCaption);
    }
}

// ---- Packed DIBs ----

void FCDib::createFromPacked(const void* packed, std::size_t size) {
    // Tested before release, so null leaves the present picture in place.
    if (packed == nullptr) return;
    release();
    const auto* bytes = static_cast<const pf::BYTE*>(packed);
    surface::DibShape shape;
    // The shape serves here just for the pixel offset; adopt describes the header again, bounded
    // by that offset. Refusing an offset beyond size keeps size - offset from wrapping round.
    if (!surface::describeDib(bytes, size, shape) || shape.packedPixelOffset > size) return;
    const auto offset = static_cast<std::size_t>(shape.packedPixelOffset);
    adopt(bytes, offset, bytes + offset, size - offset, 'A');
}

void FCDib::createFromParts(const void* info, std::size_t infoSize, const void* pixels, std::size_t pixelSize) {
    if (info == nullptr || pixels == nullptr) return;
    adopt(static_cast<const pf::BYTE*>(info), infoSize, static_cast<const pf::BYTE*>(pixels), pixelSize, 'B');
}

void FCDib::adopt(const pf::BYTE* info, std::size_t infoSize, const pf::BYTE* pixels, std::size_t pixelSize,
                  char failureTag) {
    release();
    surface::DibShape shape;
    if (!surface::describeDib(info, infoSize, shape)) return;
    // setInfo reads the table without checking bounds, so all of it must lie inside the info
    // bytes.
    if (shape.tableOffset + shape.tableBytes() > infoSize) return;
    setInfo(shape, info + shape.tableOffset);
    if (stride() > kLongestRow) {
        release();
        return;
    }
    const std::uint64_t need = surface::dibPixelBytes(info_->bmiHeader);
    if (need == 0) {
        showNoPixels(failureTag, info_->bmiHeader);
        return;
    }
    if (need > pixelSize) {
        release();
        return;
    }
    takePixels(pixels, static_cast<std::size_t>(need));
}

// Expects setInfo to have run and bits_ to be null. It may release the whole DIB, which readBmp
// detects by testing bits_ afterwards.
void FCDib::takePixels(const pf::BYTE* stored, std::size_t size) {
    pf::BITMAPINFOHEADER& h = info_->bmiHeader;
    if (!surface::isRunLength(h)) {
        allocateBits(size);
        std::memcpy(bits_, stored, size);
        return;
    }
    // Set before dibPixelBytes is asked again, since for a compressed header it reports the stored
    // image size and not that of the plain rows.
    h.biCompression = pf::BI_RGB;
    const std::uint64_t plain = surface::dibPixelBytes(h);
    // Bounds the allocation by what the stored bytes could expand to, so a short block with a huge
    // width and height is refused before memory is taken.
    if (plain > surface::largestRunLengthExpansion(size)) {
        release();
        return;
    }
    h.biSizeImage = static_cast<pf::DWORD>(plain);
    allocateBits(static_cast<std::size_t>(plain));
    // getRowBytes returns 0 while bits_ is null, so allocateBits has to come first.
    surface::expandRunLength(stored, size, h.biBitCount, h.biWidth, h.biHeight,
                             getRowBytes(), bits_);
}

// Expects info_ to be empty and shape.tableBytes() bytes to be readable at table. The new block
// holds the 40-byte header, 12 bytes of masks for a bit-field DIB, then four-byte colours.
void FCDib::setInfo(const surface::DibShape& shape, const pf::BYTE* table) {
    const std::size_t masks = shape.bitFields ? surface::kDibMaskBytes : 0;
    const std::size_t size = sizeof(pf::BITMAPINFOHEADER) + masks + sizeof(pf::RGBQUAD) * shape.colors;
    auto* block = static_cast<pf::BYTE*>(FCHeap::malloc(size, FCHeap::kZeroMemory));
    if (block == nullptr) throw NotEnoughMemoryException(kCreateCaption);
    info_ = reinterpret_cast<pf::BITMAPINFO*>(block);
    info_->bmiHeader = shape.header;
    fixImageSize(info_->bmiHeader);

    pf::BYTE* at = block + sizeof(pf::BITMAPINFOHEADER);
    if (shape.masksBehind) {
        std::memcpy(at, table, surface::kDibMaskBytes);
        table += surface::kDibMaskBytes;
    } else if (shape.bitFields) {
        for (int i = 0; i < 3; ++i) storeU32(at + 4 * i, shape.masks[i]);
    }
    at += masks;
    // With masks but no colours this is the address just past the block, so go by the colour count
    // before reading an entry.
    if (shape.bitFields || shape.colors > 0) colors_ = reinterpret_cast<pf::RGBQUAD*>(at);
    for (int i = 0; i < shape.colors; ++i, table += shape.entryBytes) {
        // Source entries may be narrower than the four-byte slots: in a three-byte table, entry 2
        // is read from byte 6 and stored at byte 8, with its reserved byte 0.
        colors_[i] = pf::RGBQUAD{table[0], table[1], table[2], 0};
        if (shape.entryBytes == 4) colors_[i].rgbReserved = table[3];
    }
}

bool FCDib::fixImageSize(pf::BITMAPINFOHEADER& header) {
    if ((header.biCompression != pf::BI_RGB && header.biCompression != pf::BI_BITFIELDS) ||
        header.biSizeImage == 0) {
        return false;
    }
    // For 10 × 10 pixels at 24 bits, each row is 30 bytes padded to 32, so a stated 300 becomes
    // 320.
    const std::uint64_t size = surface::dibPixelBytes(header);
    if (size == header.biSizeImage || size > 0xFFFFFFFFu) return false;
    header.biSizeImage = static_cast<pf::DWORD>(size);
    return true;
}

// ---- Drawing ----

void FCDib::draw(pf::HDC dc, pf::DWORD rop) {
    if (info_ == nullptr || bits_ == nullptr || dc == nullptr) return;
    FCDeviceContext holder(dc, FCDeviceContext::kBorrowed);
    FCPalette palette(*this);
    if (palette.isValid()) {
        holder.selectPalette(palette);
        holder.realizePalette();
    }
    const int width = getWidth();
    const int height = getHeight();
    // The height passed is the absolute one; the sign in the info_ header tells GDI which way the
    // rows run.
    pf::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits_, info_, pf::DIB_RGB_COLORS, rop);
    // Done while palette is still alive, so that its handle is out of the context before the
    // object goes.
    if (palette.isValid()) holder.restore(FCDeviceContext::kPaletteSlot);
}

void FCDib::drawToWindow(pf::HWND window, pf::DWORD rop) {
    if (window == nullptr || info_ == nullptr || bits_ == nullptr) return;
    FCDeviceContext windowDC(window, FCDeviceContext::kWindow);
    if (windowDC.hasDC()) draw(windowDC.getDC(), rop);
}

// ---- Derived values ----

int FCDib::getWidth() const { return info_ ? info_->bmiHeader.biWidth : 0; }

int FCDib::getHeight() const {
    if (!info_) return 0;
    const pf::LONG h = info_->bmiHeader.biHeight;
    return h < 0 ? -h : h;
}

int FCDib::bitDepth() const {
    if (!info_) return 0;
    return info_->bmiHeader.biBitCount * info_->bmiHeader.biPlanes;
}

std::size_t FCDib::stride() const {
    // Rounds up to whole 32-bit units: 5 pixels at 24 bits give (120 + 31) / 32 = 4 units, 16
    // bytes for 15 of pixels.
    return (static_cast<std::size_t>(getWidth()) * static_cast<std::size_t>(bitDepth()) + 31) / 32 * 4;
}

std::size_t FCDib::getRowBytes() const {
    if (!info_ || !bits_ || getWidth() <= 0) return 0;
    return stride();
}

std::size_t FCDib::imageSize() const {
    if (!info_ || getWidth() <= 0 || bitDepth() <= 0) return 0;
    return static_cast<std::size_t>(getHeight()) * stride();
}

int FCDib::colorCount() const {
    if (!info_) return 0;
    const pf::BITMAPINFOHEADER& h = info_->bmiHeader;
    // biClrUsed ends at byte 36, so a header of at least that size contains it.
    if (h.biSize > 35 && h.biClrUsed != 0) {
        const pf::DWORD masks = h.biCompression == pf::BI_BITFIELDS ? 3 : 0;
        // biClrUsed counts the masks too: 259 in a bit-field header means 256 colours, and 3 or
        // fewer means none.
        return h.biClrUsed > masks ? static_cast<int>(h.biClrUsed - masks) : 0;
    }
    return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

int FCDib::colorTableEntries() const {
    if (!info_) return 0;
    const pf::BITMAPINFOHEADER& h = info_->bmiHeader;
    if (h.biSize > 35 && h.biClrUsed != 0) return static_cast<int>(h.biClrUsed);
    return (h.biBitCount <= 8 ? 1 << h.biBitCount : 0) + (h.biCompression == pf::BI_BITFIELDS ? 3 : 0);
}

bool FCDib::hasColorTable() const {
    return info_ && (info_->bmiHeader.biBitCount <= 8 || info_->bmiHeader.biClrUsed != 0);
}

pf::BYTE* FCDib::pixelAddress(int x, int y) const {
    if (!bits_) return nullptr;
    // In a bottom-up picture 10 rows high, y = 0 is stored row 9. x advances in whole bytes per
    // pixel, so the depth has to be 8 or more, and x and y have to lie inside the picture.
    const int row = info_->bmiHeader.biHeight < 0 ? y : getHeight() - y - 1;
    return bits_ + static_cast<std::size_t>(row) * getRowBytes() + static_cast<std::ptrdiff_t>(x) * (bitDepth() / 8);
}
