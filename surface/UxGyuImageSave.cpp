// UxGyuImage: saving surfaces as GYU files.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/FCPathName.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

constexpr int kPaletteEntries = 256;

// An 8-bit surface as an 8-bit DIB with its 256 colours.
void exportSurface8(const FCVSurface& surface, FCDib& dib) {
    dib.create(surface.getWidth(), surface.getHeight(), 8);
    std::copy_n(surface.getColorTable(), kPaletteEntries, dib.colorTable());
    // GDI can hold back drawing calls in a batch; they must reach the bitmap before its memory is
    // read directly.
    pf::GdiFlush();
    // Both keep their rows bottom-up, padded to 4 bytes.
    std::memcpy(dib.getBits(), surface.getBits(), dib.imageSize());
}

// The payload mode of the save options.
pf::DWORD modeOf(int options) {
    // The second key form is tested first and wins over the LZSS2 bits: 0x10 gives LZSS2, but
    // 0x110 gives LZSS. The alpha option 0x80 lies outside the 0x70 mask and does not affect the
    // mode.
    if ((options & UxGyuImage::kSaveSecondKeyForm) != 0) return UxGyuHeader::kPayloadLzssAlt;
    if ((options & UxGyuImage::kSaveLzss2) != 0) return UxGyuHeader::kPayloadLzss2;
    return UxGyuHeader::kPayloadLzssAlt;
}

// The order of calls matters: the key form is set before encoding, which reads it, and the text
// after encoding, which frees the text block. A failed write leaves as an exception from
// writeFile, not as false.
bool saveDibs(const FCDib& color, const FCVSurface* alpha, const char* path, pf::LONG key, int options,
              const GyuTextDescriptor* text) {
    UxGyuImage image;
    image.setSecondKeyForm((options & UxGyuImage::kSaveSecondKeyForm) != 0);
    const pf::DWORD mode = modeOf(options);
    bool encoded = false;
    // An alpha surface without a bitmap counts as none, and the picture is saved with colour only.
    // One of another size makes the encoding fail, so no file is written.
    if (alpha != nullptr && alpha->hasBitmap()) {
        FCDib plane;
        exportSurface8(*alpha, plane);
        encoded = image.encodeWithAlpha(color, plane, key, mode, (options & UxGyuImage::kSaveAlphaValues) != 0);
    } else {
        encoded = image.encode(color, key, mode);
    }
    // The path is tested before writeFile is reached, so a refused path touches nothing on disk.
    if (!encoded || path == nullptr || !FCPathName(path).isFile()) return false;
    if (text != nullptr) image.setTextFrom(*text);
    image.writeFile(path);
    return true;
}

// The plain-text descriptor of a text of a positive length, cut to the
// block; null otherwise.
const GyuTextDescriptor* plainText(GyuTextDescriptor& descriptor, const char* text, int textLength) {
    // Null tells saveDibs to store no text. Otherwise the result points to the caller's own
    // descriptor, which borrows the text without copying it, so both must outlive the save.
    if (text == nullptr || textLength <= 0) return nullptr;
    descriptor.type = UxGyuHeader::kTextPlain;
    descriptor.first = 255;
    descriptor.second = 0;
    descriptor.offset = 0;
    // A length of 2000 becomes 1024. Shorter texts need no NUL of their own, as setText zeroes the
    // rest of the block.
    descriptor.length = std::min(textLength, static_cast<int>(UxGyuHeader::kTextBlockSize));
    descriptor.source = text;
    return &descriptor;
}

}  // namespace

// The surface is turned into a packed DIB and then an FCDib, the form the encoder takes. The
// buffer is declared before the DIB, so it outlives it whether or not the DIB keeps pointing into
// it.
bool UxGyuImage::saveSurface(const FCVSurface24* surface, const FCVSurface* alpha, const char* path, pf::LONG key,
                             int options, const GyuTextDescriptor* text) {
    if (surface == nullptr || !surface->hasBitmap()) return false;
    std::vector<pf::BYTE> packed;
    surface->getPackedDib(&packed);
    FCDib color;
    color.createFromPacked(packed.data(), packed.size());
    return saveDibs(color, alpha, path, key, options, text);
}

// Takes the colour surface through the same export as an alpha plane, but here its 256 colours end
// up in the file's colour table.
bool UxGyuImage::saveSurface8(const FCVSurface* surface, const FCVSurface* alpha, const char* path, pf::LONG key,
                              int options, const GyuTextDescriptor* text) {
    if (surface == nullptr || !surface->hasBitmap()) return false;
    FCDib color;
    exportSurface8(*surface, color);
    return saveDibs(color, alpha, path, key, options, text);
}

// The descriptor can live on the stack because the file is written before saveSurface returns.
bool UxGyuImage::saveSurfaceWithText(const FCVSurface24* surface, const FCVSurface* alpha, const char* path,
                                     pf::LONG key, int options, const char* text, int textLength) {
    GyuTextDescriptor descriptor;
    return saveSurface(surface, alpha, path, key, options, plainText(descriptor, text, textLength));
}

// Without a usable text the picture is still saved, just with no text block.
bool UxGyuImage::saveSurface8WithText(const FCVSurface* surface, const FCVSurface* alpha, const char* path,
                                      pf::LONG key, int options, const char* text, int textLength) {
    GyuTextDescriptor descriptor;
    return saveSurface8(surface, alpha, path, key, options, plainText(descriptor, text, textLength));
}
