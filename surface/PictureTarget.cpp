#include "surface/PictureTarget.h"

#include "surface/UxGyuImage.h"
#include "surface/UxJpeg.h"
#include "surface/UxPNG.h"

namespace surface {

void PictureTarget::finishDib() {
    tookDib_ = true;
    takeDib();
}

void PictureTarget::takeGyu(UxGyuImage& picture) {
    // After read the picture's own key is the stored one, or the caller's
    // where the file stored 0.
    picture.decodeToDib(dib(), UxGyuImage::kOwnKey);
    finishDib();
}

void PictureTarget::takePng(UxPNG& picture, bool read) {
    if (read) picture.readIntoDib(dib());
    finishDib();
}

void PictureTarget::takeJpeg(FCFile& file) {
    jpegReadDib(dib(), file, 0);
    finishDib();
}

void PictureTarget::takeMovie() { finishDib(); }

void PictureTarget::takeDelta(FCFile&) { finishDib(); }

}  // namespace surface
