// UxPNG: reading the header, and the surfaces and DIBs as targets.
#include "surface/UxPNG.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/FCFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngChunks.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PngErrors.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"
#include "surface/WholeFile.h"

namespace {

constexpr std::size_t kSignatureSize = 8;
// Deflate cannot expand data by more than this factor, so a header whose
// rows need more than this many times the file's bytes belongs to a file
// that was cut short or made up; it is refused before any picture memory is
// allocated. The allowance covers the other chunks and interlacing's extra
// filter bytes.
constexpr std::uint64_t kDeflateRatio = 1032;
constexpr std::uint64_t kRowAllowance = 65536;

// libpng's read callback: it must deliver exactly count bytes or not return, and png_error leaves
// by the error jump. Comparing with the remainder avoids adding count to position, which could
// overflow; position never passes size, so the subtraction cannot wrap. With size 100 and position
// 90, a request for 20 fails because only 10 are left.
void readFromCursor(png_structp png, png_bytep out, png_size_t count) {
    auto* cursor = static_cast<UxPNG::Cursor*>(png_get_io_ptr(png));
    if (count > cursor->size - cursor->position) png_error(png, "read past the end of the data");
    std::memcpy(out, cursor->data + cursor->position, count);
    cursor->position += count;
}

int samplesPerPixel(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

}  // namespace

PngRequest::~PngRequest() {
    if ((flags & kOwnsFile) != 0) delete file;
}

// The pointer leads into the request's own map, so it is valid only while that entry and the
// request exist.
const FCString* PngRequest::getText(const char* key) const {
    const auto found = texts.find(FCString(key));
    return found == texts.end() ? nullptr : &found->second;
}

UxPNG::UxPNG() = default;

UxPNG::~UxPNG() { release(); }

void UxPNG::release() {
    if (png_ != nullptr) {
        png_structp png = png_;
        png_infop info = info_;
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
    // Swapping with an empty vector gives the memory back; clear would keep the capacity of the
    // last file.
    std::vector<pf::BYTE>().swap(data_);
    cursor_ = Cursor{};
    rowsTaken_ = false;
    width_ = 0;
    height_ = 0;
    bitDepth_ = 0;
    colorType_ = 0;
    interlace_ = 0;
    paletteCount_ = 0;
}

bool UxPNG::read(FCFile& file, pf::DWORD size) {
    release();
    if (!surface::readFileRest(file, size, data_)) return false;

    // Data shorter than the signature is compared as far as it goes, and empty data is refused
    // before its pointer is used.
    const std::size_t checked = std::min(kSignatureSize, data_.size());
    if (checked == 0 || png_sig_cmp(data_.data(), 0, checked) != 0 || !pf::pngChunksFit(data_.data(), data_.size())) {
        release();
        return false;
    }
    // readHeader hands libpng the address of cursor_, so the cursor must be filled first. It
    // starts at 0 because libpng reads the signature again itself.
    cursor_ = Cursor{data_.data(), data_.size(), 0};
    if (!readHeader() || width_ == 0 || height_ == 0) {
        release();
        return false;
    }
    // Bytes of one unpacked row, rounded up, plus the filter byte that precedes each row. A 1-bit
    // grey row of 10 pixels needs (10 + 7) / 8 + 1 = 3 bytes, an 8-bit RGB row of 1000 pixels
    // 3001.
    const std::uint64_t rowBytes =
        (std::uint64_t{width_} * static_cast<std::uint64_t>(samplesPerPixel(colorType_) * bitDepth_) + 7) / 8 + 1;
    // A file of 1000 bytes may claim up to 1000 * 1032 + 65536 = 1097536 bytes of rows; 1000 such
    // RGB rows need 3001000 and are refused.
    if (rowBytes * height_ > std::uint64_t{data_.size()} * kDeflateRatio + kRowAllowance) {
        release();
        return false;
    }
    return true;
}

bool UxPNG::readHeader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, surface::failPng, surface::ignorePngWarning);
    if (png_ == nullptr) return false;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) return false;
    // An error in the libpng calls below returns here a second time with a non-zero value, so this
    // must stand before them. The structures are left in the members on failure, and read frees
    // them through release.
    if (setjmp(png_jmpbuf(png_)) != 0) return false;
    png_set_read_fn(png_, &cursor_, readFromCursor);
    png_read_info(png_, info_);
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    bitDepth_ = png_get_bit_depth(png_, info_);
    colorType_ = png_get_color_type(png_, info_);
    interlace_ = png_get_interlace_type(png_, info_);
    png_colorp palette = nullptr;
    int count = 0;
    // An RGB picture may also carry a PLTE chunk, but only as a suggestion for reducing colours,
    // so the count stays 0 for it.
    if (colorType_ == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png_, info_, &palette, &count) != 0) {
        paletteCount_ = count;
    }
    return true;
}

bool UxPNG::readFile(const char* path) {
    release();
    if (path == nullptr) return false;
    FCFile file;
    file.openRead(path);
    return read(file, 0);
}

bool UxPNG::hasAlpha() const {
    if (png_ == nullptr) return false;
    return (colorType_ & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
}

// ---- Surfaces and DIBs ----

bool UxPNG::readInto(FCVSurface24& surface, pf::DWORD flags) { return readSurface24(surface, flags, nullptr); }

bool UxPNG::readSurface24(FCVSurface24& surface, pf::DWORD flags, UxPngTexts* texts) {
    if (!isRead()) return false;
    const int width = getWidth();
    const int height = getHeight();
    // A surface that already has the right size keeps its bitmap even with kRecreate.
    const bool sameSize = surface.hasBitmap() && surface.getWidth() == width && surface.getHeight() == height;
    if ((flags & kRecreate) != 0 && !sameSize) {
        surface.create(width, height);
        if (hasAlpha()) surface.createAlpha(0);
    }
    // This runs after the re-creation, so it acts only if the surface still has no enabled plane.
    // The off flag is cleared too, because the plane becomes a target below only when
    // isAlphaEnabled says so.
    if ((flags & kCreateAlpha) != 0 && hasAlpha() && !surface.isAlphaEnabled()) {
        surface.createAlpha(0);
        surface.setFlags(surface.getFlags() & ~FCVSurface24::kAlphaOff);
    }
    if (!surface.hasBitmap() || surface.getWidth() != width || surface.getHeight() != height) return false;

    PngTargets targets;
    targets.texts = texts;
    targets.color.attach(surface.getBits(), width, height, UxCgSurface::kBgr | UxCgSurface::kFiller | UxCgSurface::kPadded);
    if (surface.isAlphaEnabled()) {
        FCVSurface& plane = *surface.getAlphaSurface();
        targets.alpha.attach(plane.getBits(), width, height, UxCgSurface::kIndexed | UxCgSurface::kPadded, 256,
                             plane.getColorTable());
    }
    // GDI batches its drawing calls, so those still pending must finish before the rows are
    // written straight into the bitmap's memory.
    pf::GdiFlush();
    return readPixels(targets);
}

bool UxPNG::readInto8(FCVSurface& surface, pf::DWORD flags) {
    if (!isRead()) return false;
    const int width = getWidth();
    const int height = getHeight();
    const bool sameSize = surface.hasBitmap() && surface.getWidth() == width && surface.getHeight() == height;
    if ((flags & kRecreate) != 0 && !sameSize) {
        surface.create(width, height, -1);
        if (hasAlpha()) surface.createAlpha(FCVSurface::kNoKey, true, 0);
    }
    if ((flags & kCreateAlpha) != 0 && hasAlpha() && !surface.isAlphaEnabled()) {
        surface.createAlpha(FCVSurface::kNoKey, true, 0);
        surface.setFlags(surface.getFlags() & ~FCVSurface::kAlphaOff);
    }
    if (!surface.hasBitmap() || surface.getWidth() != width || surface.getHeight() != height) return false;

    PngTargets targets;
    targets.color.attach(surface.getBits(), width, height, UxCgSurface::kIndexed | UxCgSurface::kPadded, 256,
                         surface.getColorTable());
    if (surface.isAlphaEnabled()) {
        FCVSurface& plane = *surface.getAlphaSurface();
        targets.alpha.attach(plane.getBits(), width, height, UxCgSurface::kIndexed | UxCgSurface::kPadded, 256,
                             plane.getColorTable());
        // The plane receives opacities, never levels.
        surface.setAlphaFlags(surface.getAlphaFlags() | FCVSurface::kAlphaValues);
    }
    pf::GdiFlush();
    const bool read = readPixels(targets);
    // readPixels replaces the colour table for a palette or grey picture before it decodes the
    // rows, so the table is applied even when the read fails: the entries may have changed by
    // then.
    surface.applyColorTable(true);
    return read;
}

bool UxPNG::readIntoDib(FCDib& dib) {
    dib.release();
    if (!isRead()) return false;
    // Palette pictures need a test of their own because their type, 3, includes the colour bit.
    // Types 0, 3 and 4 thus give 8 bits, types 2 and 6 give 24.
    const bool indexed = colorType_ == PNG_COLOR_TYPE_PALETTE || (colorType_ & PNG_COLOR_MASK_COLOR) == 0;
    dib.create(getWidth(), getHeight(), indexed ? 8 : 24);
    PngTargets targets;
    if (indexed) {
        targets.color.attach(dib.getBits(), getWidth(), getHeight(), UxCgSurface::kIndexed | UxCgSurface::kPadded,
                             dib.colorCount(), dib.colorTable());
    } else {
        targets.color.attach(dib.getBits(), getWidth(), getHeight(), UxCgSurface::kBgr | UxCgSurface::kPadded);
    }
    // Rows before a fault are already in the DIB, so a failed read releases it rather than leave
    // half a picture.
    if (!readPixels(targets)) {
        dib.release();
        return false;
    }
    return true;
}

bool UxPNG::readIntoLayer(UxLayerSurface& layer, pf::DWORD flags) {
    bool read = false;
    if (UxLayerVSurface8* picture = layer.surface8()) {
        read = readInto8(*picture, flags);
        // Reported whatever the result, since a failed read may still have re-created the surface
        // or written some of its rows.
        picture->invalidate(nullptr);
    } else if (UxLayerVSurface24* picture = layer.surface24()) {
        read = readInto(*picture, flags);
        picture->invalidate(nullptr);
    }
    return read;
}

bool UxPNG::readFileInto(const char* path, FCVSurface24& surface, pf::DWORD flags) {
    UxPNG png;
    // The surface is touched only once the file has passed read's checks; the local reader frees
    // its copy of the file on return.
    return png.readFile(path) && png.readInto(surface, flags);
}

bool UxPNG::readFileInto8(const char* path, FCVSurface& surface, pf::DWORD flags) {
    UxPNG png;
    return png.readFile(path) && png.readInto8(surface, flags);
}

bool UxPNG::readFilePixels(const char* path, PngTargets& targets) {
    UxPNG png;
    return png.readFile(path) && png.readPixels(targets);
}

bool UxPNG::readWithText(PngRequest& request) {
    if (request.surface24 == nullptr) return false;
    UxPNG png;
    bool read = false;
    // An open file takes precedence over the path and is read from its current position to its
    // end. With neither given, read stays false and the surface is left alone.
    if (request.file != nullptr) {
        read = png.read(*request.file, 0);
    } else if (!request.path.isEmpty()) {
        read = png.readFile(request.path.getText());
    }
    UxPngTexts* texts = (request.flags & PngRequest::kCollectText) != 0 ? &request.texts : nullptr;
    return read && png.readSurface24(*request.surface24, kRecreate | kCreateAlpha, texts);
}
