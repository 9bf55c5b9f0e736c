/*
 * Writes a PictureSave request as GYU, PNG or BMP, using picture24 when it is set and picture8
 * otherwise, so one of them must be present. GYU takes the alpha plane into the same file, while
 * PNG and BMP can put it in a second file at alphaPath.
 */
#include "surface/ImageExport.h"

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PictureFormat.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace surface {

namespace {

// An 8-bit surface (a picture or an alpha plane) as a BMP file.
void saveBmp8(FCVSurface& picture, const char* path, pf::DWORD code) {
    if (code != 0) {
        picture.saveBmp(path, code);
    } else {
        picture.saveBmp(path);
    }
}

}  // namespace

bool saveGyuExport(const PictureSave& save) {
    const auto key = static_cast<pf::LONG>(save.code);
    if (save.picture24 != nullptr) {
        return UxGyuImage::saveSurface(save.picture24, save.plane, save.path, key, save.gyuOptions, save.text);
    }
    return UxGyuImage::saveSurface8(save.picture8, save.plane, save.path, key, save.gyuOptions, save.text);
}

bool savePngExport(const PictureSave& save) {
    PngRequest request;
    request.path = save.path;
    request.surface24 = save.picture24;
    request.surface8 = save.picture8;
    request.flags = PngRequest::kOverwrite;
    // Colour types 2, 3 and 6 are PNG's truecolour, palette and truecolour with alpha.
    request.colorType = save.format == UxImageInfo::kPng ? 2 : save.format == UxImageInfo::kPng8 ? 3 : 6;
    bool saved = UxPNG::writePng(request) == UxPNG::kWritten;
    // Colour type 6 has its own alpha channel, so that format gets no separate plane file.
    if (save.alphaFile != nullptr && save.format != UxImageInfo::kPngAlpha) {
        PngRequest plane;
        plane.path = save.alphaPath;
        plane.surface8 = save.alphaFile;
        plane.flags = PngRequest::kOverwrite;
        plane.colorType = 3;
        // writePng stands before saved in the condition, so the plane is written even if the
        // picture failed, and one failure makes the result false.
        saved = UxPNG::writePng(plane) == UxPNG::kWritten && saved;
    }
    return saved;
}

bool saveBmpExport(const PictureSave& save) {
    if (save.picture24 == nullptr) {
        saveBmp8(*save.picture8, save.path, save.code);
    } else if (save.code != 0) {
        save.picture24->saveBmp(save.path, save.code);
    } else {
        save.picture24->saveBmp(save.path);
    }
    if (save.alphaFile != nullptr) saveBmp8(*save.alphaFile, save.alphaPath.getText(), save.code);
    return true;
}

}  // namespace surface
