// FCVSurface: loading a picture file by its kind.
#include <cstring>

#include "foundation/FCFile.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace {

constexpr int kStripeStep = 3;
constexpr int kStripeIndex = 255;

// A GYU picture that needs a key nobody gave: index 0 with every third row
// from the top at index 255.
void createStripes(FCVSurface& surface, const UxGyuImage& picture) {
    int width = 0;
    int height = 0;
    picture.standInSize(width, height);
    surface.create(width, height, 0);
    for (int y = 0; y < height; y += kStripeStep) std::memset(surface.pixelAddress(0, y), kStripeIndex, width);
}

// The colour picture, and its alpha plane when the picture has one.
void loadGyu(FCVSurface& surface, FCFile& file, pf::LONG key) {
    UxGyuImage picture;
    picture.read(file, key);
    if (picture.getKey() == UxGyuHeader::kCallerKey) {
        createStripes(surface, picture);
        return;
    }
    FCDib color;
    FCDib alpha;
    picture.decodeBoth(color, alpha, UxGyuHeader::kCallerKey);
    surface.createFromDib(color);
    if (alpha.getBits() == nullptr || !surface.hasBitmap()) return;
    FCVSurface plane{FCVSurface::NoBitmap{}};
    plane.createFromDib(alpha);
    surface.createAlpha(FCVSurface::kNoKey, picture.hasAlphaValues(), 0);
    plane.blt(*surface.getAlphaSurface(), 0, 0, 0, 0, surface.getWidth(), surface.getHeight());
}

}  // namespace

void FCVSurface::loadFile(const char* fileName, void*, pf::LONG key) {
    if (fileName == nullptr) {
        release();
        return;
    }
    FCFile file;
    file.openRead(fileName);
    UxImageInfo info;
    info.probe(file, key);
    switch (info.kind()) {
    case UxImageInfo::kGyu:
        loadGyu(*this, file, key);
        return;
    case UxImageInfo::kPng: {
        // A file libpng cannot read leaves the surface as it was.
        UxPNG picture;
        if (picture.read(file, 0)) picture.readInto8(*this, UxPNG::kRecreate | UxPNG::kCreateAlpha);
        return;
    }
    default:
        break;
    }
    FCDib dib;
    dib.loadFromFile(file, key);
    createFromDib(dib);
}
