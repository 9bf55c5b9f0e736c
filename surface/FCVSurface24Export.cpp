// FCVSurface24: saving the picture in the image formats by type.
#include "foundation/FCString.h"
#include "surface/FCVSurface24.h"
#include "surface/ImageExport.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace {

// The GYU options used when the caller gives none: LZSS, the alpha plane
// marked as holding 0..255.
constexpr int kGyuDefaultOptions = 0x81;
// The caller's options that the GYU writer takes.
constexpr int kGyuOptionBits = 0x1FF;

}  // namespace

bool FCVSurface24::saveAs(int type, const char* path, const char* alphaPath, pf::DWORD code, int flags,
                          const UxGyuTextDescriptor* extra) {
    if (path == nullptr || !hasBitmap()) return false;
    const int format = type & 0xFF;
    FCVSurface* alpha = (type & kSaveWithAlpha) != 0 && isAlphaEnabled() ? alpha_ : nullptr;
    const FCString secondPath = surface::alphaFilePath(path, alphaPath);

    switch (format) {
    case UxImageInfo::kGyu: {
        int options = flags != 0 ? flags & kGyuOptionBits : kGyuDefaultOptions;
        // The alpha plane of a 32-bit surface always holds opacities
        // 0..255, so the file says so whatever the options: marked as levels
        // it would read back as nearly all opaque.
        if (alpha_ != nullptr) options |= UxGyuImage::kSaveAlphaValues;
        return UxGyuImage::saveSurface(this, alpha_, path, static_cast<pf::LONG>(code), options, extra);
    }
    case UxImageInfo::kPng:
    case UxImageInfo::kPng8:
    case UxImageInfo::kPngAlpha: {
        UxPngRequest request;
        request.surface24 = this;
        return surface::writePngExport(request, format, path, alpha, secondPath.getText());
    }
    case UxImageInfo::kBmp:
        if (code != 0) {
            saveBmp(path, code);
        } else {
            saveBmp(path);
        }
        if (alpha != nullptr) surface::saveBmp8(*alpha, secondPath.getText(), code);
        return true;
    default:
        return false;
    }
}
