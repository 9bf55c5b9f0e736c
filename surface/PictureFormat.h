// PictureFormat: the picture and movie formats a file can hold, one row
// each in one table. A row gives the kind the image probe names
// (UxImageInfo), the extension, the reader of the header fields that the
// probe reports, the decoder that reads such a picture at a file's
// position, and the writer that saves a surface in the format.
//
// A load probes its file once and hands the probe to loadPicture, which
// finds the row by the kind and lets its decoder give the picture to a
// PictureTarget: the DIB reader takes every picture as a DIB, the surfaces
// take some in fuller forms. The surfaces' exports find their writer by the
// format through savePicture.
#pragma once

#include <cstddef>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCVSurface;
class FCVSurface24;
class UxImageInfo;
struct GyuTextDescriptor;

namespace surface {

class PictureTarget;

// One load of a picture.
struct PictureLoad {
    // The file, at the picture's first byte.
    FCFile& file;
    // The probe of the file at that position, made once for the load.
    const UxImageInfo& info;
    // The caller's GYU key: it replaces a stored key of 0, and is 0 when
    // the caller has none.
    pf::LONG callerKey;
};

// One save of a surface in an image format.
struct PictureSave {
    // The format of the type's low byte, the path and the code. plane is the
    // surface's attached alpha plane; withAlpha asks for it as a file of its
    // own beside the picture, at alphaPath or, without one, at the path
    // with its extension replaced by "_" and the extension's text
    // ("pic.png" gives "pic_png").
    PictureSave(int type, const char* path, const char* alphaPath, pf::DWORD code, FCVSurface* plane,
                bool withAlpha);

    // The format: UxImageInfo's kinds 3 (GYU), 4, 68, 132 (PNG of colour
    // type 2, 3, 6) and 6 (BMP).
    int format;
    const char* path;
    // The picture: an 8-bit or a 32-bit surface.
    FCVSurface* picture8 = nullptr;
    FCVSurface24* picture24 = nullptr;
    // The attached alpha plane, which a GYU file holds whenever there is
    // one.
    const FCVSurface* plane;
    // The alpha plane to be written as a file of its own at alphaPath
    // (PNG 4 and 68, BMP), or null.
    FCVSurface* alphaFile;
    FCString alphaPath;
    // The GYU key, or the BMP rows' scramble code (0: none).
    pf::DWORD code;
    // The GYU writer's options and text block.
    int gyuOptions = 0;
    const GyuTextDescriptor* text = nullptr;
};

struct PictureFormat {
    int kind;
    // The extension, lower case without the full stop.
    const char* extension;
    // Reads the header fields from the first count bytes into the probe;
    // false when they show that the file cannot be read after all.
    bool (UxImageInfo::*probe)(const pf::BYTE* bytes, std::size_t count);
    // Reads the picture at the load's position into the target; null for
    // kinds no decoder reads.
    void (*decode)(const PictureLoad& load, PictureTarget& target);
    // Writes the surface; true when every file asked for was written. Null
    // for formats nothing is saved in.
    bool (*save)(const PictureSave& save);

    // The row of a probe's kind; null for kinds without one (plug-in
    // pictures, unknown files, folders).
    static const PictureFormat* find(int kind);
    // The row of an export format: the PNG row for 4, 68 and 132.
    static const PictureFormat* findExport(int format);

private:
    static const PictureFormat kTable[];
};

// Reads the picture the load's probe describes into the target; a kind
// without a decoder gives the target an empty DIB. A picture taken as a DIB
// leaves the file where it was.
void loadPicture(const PictureLoad& load, PictureTarget& target);
// Saves in the format of the request; false for a format without a writer.
bool savePicture(const PictureSave& save);

}  // namespace surface
