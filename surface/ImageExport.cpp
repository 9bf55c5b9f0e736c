#include "surface/ImageExport.h"

#include "foundation/FCPathName.h"
#include "surface/FCVSurface.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace surface {

FCString alphaFilePath(const char* path, const char* alphaPath) {
    if (alphaPath != nullptr) return FCString(alphaPath);
    FCPathName second(path);
    FCString extension;
    second.getExtension(extension, false);
    FCString replacement("_");
    replacement.append(extension.getText());
    second.setExtension(replacement.getText());
    return FCString(second.getPath());
}

bool writePngExport(UxPngRequest& request, int format, const char* path, FCVSurface* alpha,
                    const char* alphaPath) {
    request.path = path;
    request.flags = UxPngRequest::kOverwrite;
    request.colorType = format == UxImageInfo::kPng ? 2 : format == UxImageInfo::kPng8 ? 3 : 6;
    bool saved = UxPNG::writePng(request) == UxPNG::kWritten;
    if (alpha != nullptr && format != UxImageInfo::kPngAlpha) {
        UxPngRequest plane;
        plane.path = alphaPath;
        plane.surface8 = alpha;
        plane.flags = UxPngRequest::kOverwrite;
        plane.colorType = 3;
        saved = UxPNG::writePng(plane) == UxPNG::kWritten && saved;
    }
    return saved;
}

void saveBmp8(FCVSurface& picture, const char* path, pf::DWORD code) {
    if (code != 0) {
        picture.saveBmp(path, code);
    } else {
        picture.saveBmp(path);
    }
}

}  // namespace surface
