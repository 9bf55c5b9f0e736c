/*
 * Cuts the area of one delta animation out of picture files and turns pixel data into page bytes.
 * picture24 and picture8 load the file afresh on each call and hand over a new surface that the
 * caller owns. The two static methods flatten such a surface into a run of bytes, a form that lz
 * takes.
 */
#include "animation/DeltaBuild.h"

#include "foundation/FCFile.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

DeltaBuild::DeltaBuild(FCFile& out, int w, int h, int x, int y) : file(out), width(w), height(h), sx(x), sy(y) {}

std::unique_ptr<FCVSurface24> DeltaBuild::picture24(const std::string& name) const {
    FCVSurface24 picture(false);
    picture.loadFile(name.c_str(), 0, 0);
    auto area = std::make_unique<FCVSurface24>(width, height);
    if (picture.hasBitmap()) picture.copyTo(*area, 0, 0, sx, sy, width, height);
    return area;
}

std::unique_ptr<FCVSurface> DeltaBuild::picture8(const std::string& name) const {
    FCVSurface picture{FCVSurface::NoBitmap{}};
    picture.loadFile(name.c_str(), nullptr, 0);
    auto area = std::make_unique<FCVSurface>(width, height, 0);
    if (picture.hasBitmap()) {
        // The copied pixels are palette indices, so the area needs the picture's palette to show
        // the same colours.
        area->copyPalette(picture);
        picture.blt(*area, 0, 0, sx, sy, width, height, FCVSurface::kNoKey);
    }
    return area;
}

DeltaBuild::Bytes DeltaBuild::lz(const Bytes& data, bool& stored) {
    pf::BYTE* out = nullptr;
    const int n = codec_.encode(&out, data.data(), static_cast<int>(data.size()), 0);
    // The bytes are copied out of the encoder's buffer before freeBuffer releases it.
    Bytes coded(out, out + n);
    FCCompress::freeBuffer(out);
    // Equal length is the whole test: 100 bytes that come back as 100 count as stored.
    stored = n == static_cast<int>(data.size());
    return coded;
}

DeltaBuild::Bytes DeltaBuild::bottomUpBytes(const FCVSurface& surface) {
    Bytes out;
    const int w = surface.getWidth();
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(surface.getHeight()));
    for (int y = surface.getHeight() - 1; y >= 0; --y) {
        const pf::BYTE* row = surface.pixelAddress(0, y);
        out.insert(out.end(), row, row + w);
    }
    return out;
}

DeltaBuild::Bytes DeltaBuild::maskValues(const FCVSurface24& mask) {
    Bytes out;
    const int w = mask.getWidth();
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(mask.getHeight()));
    for (int y = mask.getHeight() - 1; y >= 0; --y) {
        const pf::DWORD* row = mask.pixelAddress(0, y);
        for (int x = 0; x < w; ++x) out.push_back(static_cast<std::uint8_t>(row[x] & 0xFF));
    }
    return out;
}
