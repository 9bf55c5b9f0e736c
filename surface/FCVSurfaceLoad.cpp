// FCVSurface: loading a picture file by its kind.
#include <cstring>

#include "foundation/FCFile.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/PictureFormat.h"
#include "surface/PictureTarget.h"
#include "surface/SurfaceServices.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace {

constexpr int kLoadStripeStep = 3;
constexpr int kStripeIndex = 255;

// The 8-bit surface takes a GYU picture with its alpha plane, a PNG
// picture as indexes and colour table and a delta animation's first
// picture; everything else through the DIB.
class LoadSurfaceTarget final : public surface::PictureTarget {
public:
    explicit LoadSurfaceTarget(FCVSurface& surface) : surface_(surface) {}

    // The colour picture, and its alpha plane when the picture has one; a
    // picture that needs a key nobody gave becomes index 0 with every third
    // row from the top at index 255.
    void takeGyu(UxGyuImage& picture) override {
        if (picture.isKeyMissing()) {
            createStripes(picture);
            return;
        }
        FCDib color;
        FCDib alpha;
        picture.decodeBoth(color, alpha, UxGyuImage::kOwnKey);
        surface_.createFromDib(color);
        if (alpha.getBits() == nullptr || !surface_.hasBitmap()) return;
        FCVSurface plane{FCVSurface::NoBitmap{}};
        plane.createFromDib(alpha);
        surface_.createAlpha(FCVSurface::kNoKey, picture.hasAlphaValues(), 0);
        plane.blt(*surface_.getAlphaSurface(), 0, 0, 0, 0, surface_.getWidth(), surface_.getHeight());
    }

    // A file libpng cannot read leaves the surface as it was.
    void takePng(UxPNG& picture, bool read) override {
        if (read) picture.readInto8(surface_, UxPNG::kRecreate | UxPNG::kCreateAlpha);
    }

    // An animation that cannot be read goes as an unreadable DIB does.
    void takeDelta(FCFile& file) override {
        if (!SurfaceServices::readDeltaFirstPicture(file, surface_)) finishDib();
    }

protected:
    void takeDib() override { surface_.createFromDib(dib()); }

private:
    void createStripes(const UxGyuImage& picture) {
        int width = 0;
        int height = 0;
        picture.standInSize(width, height);
        surface_.create(width, height, 0);
        for (int y = 0; y < height; y += kLoadStripeStep) std::memset(surface_.pixelAddress(0, y), kStripeIndex, width);
    }

    FCVSurface& surface_;
};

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
    loadProbed(file, info, key);
}

void FCVSurface::loadProbed(FCFile& file, const UxImageInfo& info, pf::LONG key) {
    LoadSurfaceTarget target(*this);
    surface::loadPicture({file, info, key}, target);
}
