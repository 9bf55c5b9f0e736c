#include "surface/UxCgSurface.h"

#include "foundation/FCHeap.h"

namespace {

constexpr int kTableEntries = 256;

}  // namespace

UxCgSurface::~UxCgSurface() { reset(); }

void UxCgSurface::attach(void* bits, int width, int height, pf::DWORD format, int paletteCount,
                         pf::RGBQUAD* palette) {
    reset();
    bits_ = static_cast<pf::BYTE*>(bits);
    width_ = width;
    height_ = height;
    format_ = format;
    if ((format & kIndexed) == 0) return;
    if (paletteCount > 0 && palette != nullptr) {
        table_.attach(paletteCount, palette);
    } else {
        table_.create(kTableEntries, UxColorTable::kCreateGreyRamp);
    }
}

void UxCgSurface::reset() {
    if (ownsBuffer()) FCHeap::free(bits_);
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
    format_ = 0;
    table_.clear();
}

int UxCgSurface::bytesPerPixel() const {
    const int colour = (format_ & kIndexed) != 0 ? 1 : 3;
    return colour + ((format_ & (kFiller | kAlpha)) != 0 ? 1 : 0);
}

std::size_t UxCgSurface::stride() const {
    const std::size_t row = static_cast<std::size_t>(bytesPerPixel()) * static_cast<std::size_t>(width_ > 0 ? width_ : 0);
    return (format_ & kPadded) != 0 ? (row + 3) & ~std::size_t{3} : row;
}

std::size_t UxCgSurface::pixelOffset(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(bytesPerPixel()) +
           static_cast<std::size_t>(height_ - y - 1) * stride();
}
