#include "surface/FCDib.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"

namespace {

constexpr const char* kCreateCaption = "FCDib - create";

}  // namespace

FCDib::FCDib() = default;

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
    const std::size_t size = imageSize();
    if (size == 0) return;
    bits_ = static_cast<pf::BYTE*>(FCHeap::malloc(size, FCHeap::kZeroMemory));
    if (bits_ == nullptr) {
        release();
        throw NotEnoughMemoryException(kCreateCaption);
    }
}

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

int FCDib::getRowBytes() const {
    if (!info_ || getWidth() <= 0) return 0;
    return static_cast<int>((static_cast<std::size_t>(getWidth()) * bitDepth() + 31) / 32 * 4);
}

std::size_t FCDib::imageSize() const {
    if (!info_ || getWidth() <= 0 || bitDepth() <= 0) return 0;
    return static_cast<std::size_t>(getHeight()) * static_cast<std::size_t>(getRowBytes());
}

int FCDib::colorCount() const {
    if (!info_) return 0;
    const pf::BITMAPINFOHEADER& h = info_->bmiHeader;
    if (h.biSize > 35 && h.biClrUsed != 0) {
        const pf::DWORD masks = h.biCompression == pf::BI_BITFIELDS ? 3 : 0;
        return h.biClrUsed > masks ? static_cast<int>(h.biClrUsed - masks) : 0;
    }
    return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

bool FCDib::hasColorTable() const {
    return info_ && (info_->bmiHeader.biBitCount <= 8 || info_->bmiHeader.biClrUsed != 0);
}

pf::BYTE* FCDib::pixelAddress(int x, int y) const {
    if (!bits_) return nullptr;
    const int row = info_->bmiHeader.biHeight < 0 ? y : getHeight() - y - 1;
    return bits_ + static_cast<std::size_t>(row) * getRowBytes() + x * (bitDepth() / 8);
}
