/*
 * Routes loading and saving of pictures through one table, kTable, keyed by picture kind.
 * loadPicture looks up the detected kind and runs that row's decoder, which delivers its result to
 * the PictureTarget; kinds without a row take a fallback path. savePicture finds the row for the
 * requested format and runs its writer, if it has one.
 */
#include "surface/PictureFormat.h"

#include <memory>

#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/HeapText.h"
#include "surface/FCCg.h"
#include "surface/FCDib.h"
#include "surface/FCSusiePlugIn.h"
#include "surface/ImageExport.h"
#include "surface/PictureTarget.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"

namespace surface {

namespace {

// MCG: from the position to the end of the file, its palette flags going to
// the DIB's value table.
void decodeMcg(const PictureLoad& load, PictureTarget& target) {
    FCDib& dib = target.dib();
    FCMcg mcg;
    mcg.attach(load.file, -1);
    mcg.readEntryFlags(dib.getValueTable());
    std::size_t size = 0;
    // The returned block is owned here and released through HeapFree on leaving. When load gives
    // null the DIB is not created, yet finishDib still runs.
    const std::unique_ptr<pf::BYTE, HeapFree> packed(mcg.load(&size));
    if (packed) dib.createFromPacked(packed.get(), size);
    target.finishDib();
}

void decodeGyu(const PictureLoad& load, PictureTarget& target) {
    UxGyuImage picture;
    picture.read(load.file, load.callerKey);
    target.takeGyu(picture);
}

void decodePng(const PictureLoad& load, PictureTarget& target) {
    UxPNG picture;
    // The result travels with the picture, so takePng is called after a failed read too.
    const bool read = picture.read(load.file, 0);
    target.takePng(picture, read);
}

void decodeJpeg(const PictureLoad& load, PictureTarget& target) { target.takeJpeg(load.file); }

// BMP: from the start of the file.
void decodeBmp(const PictureLoad& load, PictureTarget& target) {
    target.dib().readBmp(load.file);
    target.finishDib();
}

void decodeMovie(const PictureLoad&, PictureTarget& target) { target.takeMovie(); }

void decodeDelta(const PictureLoad& load, PictureTarget& target) { target.takeDelta(load.file); }

// A given alphaPath is used as it is, even when empty; only null derives one from path, by putting
// an underscore before the extension, so that extension text bmp becomes _bmp.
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

}  // namespace

// A null last entry marks a kind that can be loaded but not saved. The first row with a matching
// kind wins, so a second row for the same kind would never be reached.
const PictureFormat PictureFormat::kTable[] = {
    {UxImageInfo::kMcg, "mcg", &UxImageInfo::probeMcg, decodeMcg, nullptr},
    {UxImageInfo::kGyu, "gyu", &UxImageInfo::probeGyu, decodeGyu, saveGyuExport},
    {UxImageInfo::kPng, "png", &UxImageInfo::probePng, decodePng, savePngExport},
    {UxImageInfo::kJpeg, "jpg", &UxImageInfo::probeJpeg, decodeJpeg, nullptr},
    {UxImageInfo::kBmp, "bmp", &UxImageInfo::probeBmp, decodeBmp, saveBmpExport},
    {UxImageInfo::kDelta, "dlt", &UxImageInfo::probeDelta, decodeDelta, nullptr},
    {UxImageInfo::kMpeg, "mpg", &UxImageInfo::probeMpeg, decodeMovie, nullptr},
};

// The result points into the static table, so callers do not free it; null means the kind has no
// row.
const PictureFormat* PictureFormat::find(int kind) {
    for (const PictureFormat& format : kTable) {
        if (format.kind == kind) return &format;
    }
    return nullptr;
}

// Both PNG variants share the kPng row. The writer still receives the requested number in
// save.format and can tell them apart there.
const PictureFormat* PictureFormat::findExport(int format) {
    const bool png = format == UxImageInfo::kPng8 || format == UxImageInfo::kPngAlpha;
    return find(png ? UxImageInfo::kPng : format);
}

void loadPicture(const PictureLoad& load, PictureTarget& target) {
    const bool open = load.file.isOpen();
    // Noted before decoding moves the position, since the seek at the end needs it; a closed file
    // is not asked.
    const pf::DWORD start = open ? load.file.getPosition() : 0;
    const PictureFormat* format = PictureFormat::find(load.info.kind());
    if (format != nullptr && format->decode != nullptr) {
        format->decode(load, target);
    } else {
        // What no reader here knows goes to the picture plug-ins.
        if (open && load.info.kind() == UxImageInfo::kUnknown) FCSusiePlugIn().getPicture(load.file, target.dib());
        // Runs whether or not a plug-in was tried, so the target's DIB is finished on this path as
        // well.
        target.finishDib();
    }
    // Puts the file back where loading began if the target took the DIB route; otherwise the
    // position stays where the decoder left it.
    if (open && target.tookDib()) load.file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
}

// Just the low byte of type selects the format, so 0x0103 gives 3. Without withAlpha, alphaFile is
// null although alphaPath is still worked out.
PictureSave::PictureSave(int type, const char* path, const char* alphaPath, pf::DWORD code, FCVSurface* plane,
                         bool withAlpha)
    : format(type & 0xFF),
      path(path),
      plane(plane),
      alphaFile(withAlpha ? plane : nullptr),
      alphaPath(alphaFilePath(path, alphaPath)),
      code(code) {}

bool savePicture(const PictureSave& save) {
    const PictureFormat* format = PictureFormat::findExport(save.format);
    // The order of the tests protects the call: an unknown format or a row without a writer gives
    // false, and otherwise the writer's own result is returned.
    return format != nullptr && format->save != nullptr && format->save(save);
}

}  // namespace surface
