// FCVSurface24: loading a picture file by its kind.
#include <algorithm>

#include "foundation/FCFile.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PictureFormat.h"
#include "surface/PictureTarget.h"
#include "surface/SurfaceServices.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxJpeg.h"
#include "surface/UxPNG.h"

namespace {

constexpr int kStripeStep = 3;
constexpr pf::DWORD kStripeColor = 0x0000FF00;
constexpr pf::DWORD kDepthBits = 0xFF;

// The 32-bit surface takes a GYU picture with its alpha plane, PNG and JPEG
// pictures straight into its pixels, a delta animation's last frame and
// movies as nothing; everything else
// through the DIB. It notes the load information as it goes.
class SurfaceTarget final : public surface::PictureTarget {
public:
    SurfaceTarget(FCVSurface24& surface, const UxImageInfo& info, pf::DWORD flags)
        : surface_(surface), info_(info), flags_(flags) {}

    pf::DWORD loadInfo() const { return loadInfo_; }

    void takeGyu(UxGyuImage& picture) override {
        loadInfo_ = picture.isKeyFromCaller() ? FCVSurface24::kLoadKeyFromCaller : 0;
        if (picture.isKeyMissing()) {
            createStripes(picture);
            return;
        }
        FCDib color;
        FCDib alpha;
        if ((flags_ & FCVSurface24::kLoadColorOnly) != 0 || !picture.hasAlpha()) {
            picture.decodeToDib(color, UxGyuImage::kOwnKey);
        } else {
            picture.decodeBoth(color, alpha, UxGyuImage::kOwnKey);
        }
        surface_.createFromDib(color);
        loadInfo_ |= static_cast<pf::DWORD>(color.bitDepth()) & kDepthBits;
        if (alpha.getBits() != nullptr && surface_.hasBitmap()) takeAlpha(alpha, picture.hasAlphaValues());
    }

    // A file libpng cannot read leaves the surface as it was.
    void takePng(UxPNG& picture, bool read) override {
        read = read && picture.readInto(surface_, UxPNG::kRecreate | UxPNG::kCreateAlpha);
        loadInfo_ = read ? probedDepth() : 0;
    }

    void takeJpeg(FCFile& file) override { loadInfo_ = jpegReadSurface(surface_, file) ? probedDepth() : 0; }

    // Movies are not pictures: nothing is loaded.
    void takeMovie() override { loadInfo_ = 0; }

    // An animation that cannot be read goes as an unreadable DIB does.
    void takeDelta(FCFile& file) override {
        if (SurfaceServices::readDeltaLastFrame(file, surface_)) {
            loadInfo_ = probedDepth();
        } else {
            finishDib();
        }
    }

protected:
    void takeDib() override {
        surface_.createFromDib(dib());
        loadInfo_ = static_cast<pf::DWORD>(dib().bitDepth()) & kDepthBits;
    }

private:
    pf::DWORD probedDepth() const { return static_cast<pf::DWORD>(info_.getDepth()) & kDepthBits; }

    // Nobody gave the key the picture needs: a striped stand-in.
    void createStripes(const UxGyuImage& picture) {
        int width = 0;
        int height = 0;
        picture.standInSize(width, height);
        surface_.create(width, height);
        for (int y = 0; y < height; y += kStripeStep) std::fill_n(surface_.pixelAddress(0, y), width, kStripeColor);
    }

    // The alpha block of a decoded picture as the alpha plane.
    void takeAlpha(FCDib& alpha, bool values) {
        FCVSurface plane{FCVSurface::NoBitmap{}};
        plane.createFromDib(alpha);
        surface_.createAlpha(0);
        FCVSurface& target = *surface_.getAlphaSurface();
        plane.blt(target, 0, 0, 0, 0, surface_.getWidth(), surface_.getHeight());
        if (values) {
            loadInfo_ |= FCVSurface24::kLoadAlphaValues;
            return;
        }
        // The alpha bytes are levels 0..16; the plane holds opacities.
        for (int y = 0; y < target.getHeight(); ++y) {
            pf::BYTE* row = target.pixelAddress(0, y);
            for (int x = 0; x < target.getWidth(); ++x) {
                row[x] = static_cast<pf::BYTE>(surface::levelOpacity(row[x]));
            }
        }
        loadInfo_ |= FCVSurface24::kLoadAlphaFromLevels;
    }

    FCVSurface24& surface_;
    const UxImageInfo& info_;
    const pf::DWORD flags_;
    pf::DWORD loadInfo_ = 0;
};

}  // namespace

void FCVSurface24::loadFile(FCFile& file, pf::DWORD flags, pf::LONG key) {
    UxImageInfo info;
    info.probe(file, key);
    loadProbed(file, info, flags, key);
}

void FCVSurface24::loadProbed(FCFile& file, const UxImageInfo& info, pf::DWORD flags, pf::LONG key) {
    SurfaceTarget target(*this, info, flags);
    surface::loadPicture({file, info, key}, target);
    loadInfo_ = target.loadInfo();
}
