/*
 * Peeks at up to four bytes and puts the position back, so the caller's reader starts at the same
 * byte.
 */
#include "surface/PictureKind.h"

#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "surface/FCBitmapFileHeader.h"
#include "surface/UxGyuHeader.h"

namespace surface {

int probePictureKind(FCFile& file) {
    if (!file.isOpen()) return kPictureUnknown;
    const pf::DWORD position = file.getPosition();
    pf::BYTE head[4] = {};
    const pf::DWORD got = file.read(head, sizeof head);
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    if (got == sizeof head && loadU32(head) == UxGyuHeader::kMagic) return kPictureGyu;
    // Two bytes suffice here, so a file too short for the GYU test can still be BMP.
    if (got >= 2 && loadU16(head) == FCBitmapFileHeader::kType) return kPictureBmp;
    return kPictureUnknown;
}

}  // namespace surface
