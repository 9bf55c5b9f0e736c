/*
 * Builds and reads the pictures that surface tests draw into and compare. Target32 keeps a DIB
 * section selected in its memory context for its whole life, so drawing through dc() shows up
 * directly in the words that pixel() reads.
 */
#include "surface/tests/SurfaceTestSupport.h"

namespace surface::test {

Target32::Target32(int width, int height, pf::DWORD background) : width_(width), height_(height) {
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    // A positive height makes the section bottom-up, which pixel() relies on.
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<pf::BYTE*>(bits);
    for (int i = 0; i < width * height; ++i) reinterpret_cast<pf::DWORD*>(bits_)[i] = background;
    dc_.select(bitmap_, FCDeviceContext::kBitmapSlot);
}

Target32::~Target32() {
    // The bitmap has to leave the context first, because GDI does not delete a bitmap that is
    // still selected.
    dc_.restore(FCDeviceContext::kBitmapSlot);
    dc_.release();
    pf::DeleteObject(bitmap_);
}

pf::DWORD Target32::pixel(int x, int y) const {
    // Rows of 32-bit pixels need no padding, so width_ is the whole row length. With height 3, y =
    // 0 lies in memory row 2.
    return reinterpret_cast<const pf::DWORD*>(bits_)[(height_ - y - 1) * width_ + x];
}

std::vector<pf::DWORD> Target32::pixels() const {
    std::vector<pf::DWORD> out;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) out.push_back(pixel(x, y));
    }
    return out;
}

std::vector<int> indices(const FCVSurface& surface) {
    std::vector<int> out;
    for (int y = 0; y < surface.getHeight(); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) out.push_back(surface.getPixel(x, y));
    }
    return out;
}

pf::DWORD colorOf(const pf::RGBQUAD& entry) {
    return pf::DWORD{entry.rgbRed} << 16 | pf::DWORD{entry.rgbGreen} << 8 | entry.rgbBlue;
}

std::vector<pf::RGBQUAD> sectionTable(FCVSurface& surface) {
    std::vector<pf::RGBQUAD> table(256);
    FCDeviceContext& dc = surface.getDC();
    pf::GetDIBColorTable(dc.getDC(), 0, 256, table.data());
    surface.releaseDC();
    return table;
}

}  // namespace surface::test
