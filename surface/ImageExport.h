// The parts of saving a surface by image type that the 8-bit and the 32-bit
// surfaces share: where the alpha plane goes when it is written as a file
// of its own beside the picture, and how the PNG and BMP forms write it.
#pragma once

#include "foundation/FCString.h"
#include "platform/Types.h"

class FCVSurface;
class UxPngRequest;

namespace surface {

// The alpha file's path: alphaPath when given, else the path with its
// extension replaced by "_" and the extension's text ("pic.png" gives
// "pic_png").
FCString alphaFilePath(const char* path, const char* alphaPath);

// The request's picture (its surface already set) at the path, replacing
// a file there, in the colour type of the format: 2 for 4, 3 for 68, 6 for
// 132. For 4 and 68 an alpha plane, when given, follows as a palette PNG at
// alphaPath. True when every file was written.
bool writePngExport(UxPngRequest& request, int format, const char* path, FCVSurface* alpha,
                    const char* alphaPath);

// An 8-bit surface (a picture or an alpha plane) as a BMP file, its rows
// scrambled with a code other than 0; raises as FCVSurface::saveBmp does.
void saveBmp8(FCVSurface& picture, const char* path, pf::DWORD code);

}  // namespace surface
