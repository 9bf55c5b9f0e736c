// FCVSurface24: saving the picture in the image formats by type.
#include "surface/FCVSurface24.h"
#include "surface/PictureFormat.h"
#include "surface/UxGyuImage.h"

namespace {

// The GYU options used when the caller gives none: LZSS, the alpha plane
// marked as holding 0..255.
constexpr int kGyuDefaultOptions = 0x81;
// The caller's options that the GYU writer takes.
constexpr int kGyuOptionBits = 0x1FF;

}  // namespace

bool FCVSurface24::saveAs(int type, const char* path, const char* alphaPath, pf::DWORD code, int flags,
                          const GyuTextDescriptor* extra) {
    if (path == nullptr || !hasBitmap()) return false;
    surface::PictureSave save(type, path, alphaPath, code, alpha_, (type & kSaveWithAlpha) != 0 && isAlphaEnabled());
    save.picture24 = this;
    save.gyuOptions = flags != 0 ? flags & kGyuOptionBits : kGyuDefaultOptions;
    // The alpha plane of a 32-bit surface always holds opacities 0..255, so
    // the file says so whatever the options: marked as levels it would read
    // back as nearly all opaque.
    if (alpha_ != nullptr) save.gyuOptions |= UxGyuImage::kSaveAlphaValues;
    save.text = extra;
    return surface::savePicture(save);
}
