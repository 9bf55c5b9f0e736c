// FCVSurface24: loading a picture file by its kind.
#include <algorithm>

#include "foundation/FCFile.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxJpeg.h"
#include "surface/UxPNG.h"

namespace {

constexpr int kStripeStep = 3;
constexpr pf::DWORD kStripeColor = 0x0000FF00;
constexpr pf::DWORD kDepthBits = 0xFF;

}  // namespace

void FCVSurface24::loadFile(FCFile& file, pf::DWORD flags, pf::LONG key) {
    UxImageInfo info;
    info.probe(file, key);
    switch (info.kind()) {
    case UxImageInfo::kGyu:
        loadGyu(file, flags, key);
        return;
    case UxImageInfo::kPng: {
        // A file libpng cannot read leaves the surface as it was.
        UxPNG picture;
        const bool read = picture.read(file, 0) && picture.readInto(*this, UxPNG::kRecreate | UxPNG::kCreateAlpha);
        loadInfo_ = read ? static_cast<pf::DWORD>(info.getDepth()) & kDepthBits : 0;
        return;
    }
    case UxImageInfo::kJpeg:
        loadInfo_ = jpegReadSurface(*this, file) ? static_cast<pf::DWORD>(info.getDepth()) & kDepthBits : 0;
        return;
    case UxImageInfo::kMpeg:
        // Movies are not pictures: nothing is loaded.
        loadInfo_ = 0;
        return;
    default:
        break;
    }
    FCDib dib;
    dib.loadFromFile(file, key);
    createFromDib(dib);
    loadInfo_ = static_cast<pf::DWORD>(dib.bitDepth()) & kDepthBits;
}

void FCVSurface24::loadGyu(FCFile& file, pf::DWORD flags, pf::LONG key) {
    UxGyuImage picture;
    picture.read(file, key);
    loadInfo_ = picture.isKeyFromCaller() ? kLoadKeyFromCaller : 0;
    if (picture.getKey() == UxGyuHeader::kCallerKey) {
        // Nobody gave the key the picture needs: a striped stand-in.
        int width = 0;
        int height = 0;
        picture.standInSize(width, height);
        create(width, height);
        for (int y = 0; y < height; y += kStripeStep) std::fill_n(pixelAddress(0, y), width, kStripeColor);
        return;
    }
    FCDib color;
    FCDib alpha;
    if ((flags & kLoadColorOnly) != 0 || !picture.hasAlpha()) {
        picture.decodeToDib(color, UxGyuHeader::kCallerKey);
    } else {
        picture.decodeBoth(color, alpha, UxGyuHeader::kCallerKey);
    }
    createFromDib(color);
    loadInfo_ |= static_cast<pf::DWORD>(color.bitDepth()) & kDepthBits;
    if (alpha.getBits() != nullptr && hasBitmap()) loadGyuAlpha(alpha, picture.hasAlphaValues());
}

void FCVSurface24::loadGyuAlpha(FCDib& alpha, bool values) {
    FCVSurface plane{FCVSurface::NoBitmap{}};
    plane.createFromDib(alpha);
    createAlpha(0);
    plane.blt(*alpha_, 0, 0, 0, 0, getWidth(), getHeight());
    if (values) {
        loadInfo_ |= kLoadAlphaValues;
        return;
    }
    // The alpha bytes are levels 0..16; the plane holds opacities.
    for (int y = 0; y < alpha_->getHeight(); ++y) {
        pf::BYTE* row = alpha_->pixelAddress(0, y);
        for (int x = 0; x < alpha_->getWidth(); ++x) row[x] = static_cast<pf::BYTE>(surface::levelOpacity(row[x]));
    }
    loadInfo_ |= kLoadAlphaFromLevels;
}
