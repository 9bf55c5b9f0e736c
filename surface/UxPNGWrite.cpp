// UxPNG: writing surfaces as PNG files.
//
// Every file has 8 bits per sample, no interlace and libpng's default
// compression and filters. Rows are written top row first:
//   colour type 2: red, green and blue of each pixel (an 8-bit surface's
//     through its colour table);
//   colour type 3: the 8-bit indexes with the 256-entry colour table as
//     PLTE (a 32-bit surface is first turned into a grey 8-bit copy, whose
//     table is the grey ramp);
//   colour type 6: colour as type 2 and the alpha plane's byte, 255 where
//     the surface has no enabled plane (a plane of levels 0..16 gives their
//     opacities).
// Each key and text of the request becomes an uncompressed text chunk in
// front of the pixels.
#include <png.h>

#include <memory>
#include <new>
#include <vector>

#include "foundation/FCFileUty.h"
#include "platform/gdi/Gdi.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PngErrors.h"
#include "surface/UxPNG.h"
#include "surface/WholeFile.h"

namespace {

constexpr int kPaletteSize = 256;

// The picture of a request, row by row in the file's byte order.
class RowSource {
public:
    explicit RowSource(const PngRequest& request) : colorType_(request.colorType) {
        surface24_ = request.surface24;
        surface8_ = surface24_ == nullptr ? request.surface8 : nullptr;
        if (colorType_ == PNG_COLOR_TYPE_PALETTE && surface24_ != nullptr && surface24_->hasBitmap()) {
            grey_ = std::make_unique<FCVSurface>(*surface24_);
            surface8_ = grey_.get();
            surface24_ = nullptr;
        }
        if (surface24_ != nullptr && surface24_->hasBitmap()) {
            width_ = surface24_->getWidth();
            height_ = surface24_->getHeight();
            if (surface24_->isAlphaEnabled()) alpha_ = surface24_->getAlphaSurface();
        } else if (surface8_ != nullptr && surface8_->hasBitmap()) {
            width_ = surface8_->getWidth();
            height_ = surface8_->getHeight();
            if (surface8_->isAlphaEnabled()) {
                alpha_ = surface8_->getAlphaSurface();
                alphaLevels_ = surface8_->isAlphaLevels();
            }
        }
    }

    bool isValid() const {
        const bool knownType = colorType_ == PNG_COLOR_TYPE_RGB || colorType_ == PNG_COLOR_TYPE_PALETTE ||
                               colorType_ == PNG_COLOR_TYPE_RGB_ALPHA;
        return knownType && width_ > 0 && height_ > 0;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int colorType() const { return colorType_; }
    std::size_t rowBytes() const {
        const int samples = colorType_ == PNG_COLOR_TYPE_RGB ? 3 : colorType_ == PNG_COLOR_TYPE_PALETTE ? 1 : 4;
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(samples);
    }

    // The 8-bit surface's table, red, green and blue.
    void palette(png_color* out) const {
        const pf::RGBQUAD* table = surface8_->getColorTable();
        for (int i = 0; i < kPaletteSize; ++i) out[i] = png_color{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
    }

    // Row y (from the top) into out.
    void row(int y, png_byte* out) const {
        if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
            const pf::BYTE* indexes = surface8_->pixelAddress(0, y);
            std::copy(indexes, indexes + width_, out);
            return;
        }
        const bool withAlpha = colorType_ == PNG_COLOR_TYPE_RGB_ALPHA;
        const pf::BYTE* alpha = alpha_ != nullptr ? alpha_->pixelAddress(0, y) : nullptr;
        const pf::DWORD* pixels = surface24_ != nullptr ? surface24_->pixelAddress(0, y) : nullptr;
        const pf::BYTE* indexes = surface24_ == nullptr ? surface8_->pixelAddress(0, y) : nullptr;
        const pf::RGBQUAD* table = surface24_ == nullptr ? surface8_->getColorTable() : nullptr;
        for (int x = 0; x < width_; ++x) {
            if (pixels != nullptr) {
                out[0] = static_cast<png_byte>(pixels[x] >> 16);
                out[1] = static_cast<png_byte>(pixels[x] >> 8);
                out[2] = static_cast<png_byte>(pixels[x]);
            } else {
                const pf::RGBQUAD& entry = table[indexes[x]];
                out[0] = entry.rgbRed;
                out[1] = entry.rgbGreen;
                out[2] = entry.rgbBlue;
            }
            out += 3;
            if (!withAlpha) continue;
            *out++ = alpha == nullptr ? 0xFF
                     : alphaLevels_   ? static_cast<png_byte>(surface::levelOpacity(alpha[x]))
                                      : alpha[x];
        }
    }

private:
    int colorType_;
    const FCVSurface24* surface24_ = nullptr;
    const FCVSurface* surface8_ = nullptr;
    std::unique_ptr<FCVSurface> grey_;
    const FCVSurface* alpha_ = nullptr;
    bool alphaLevels_ = false;
    int width_ = 0;
    int height_ = 0;
};

// Where libpng's output goes.
struct Output {
    std::vector<pf::BYTE> bytes;
};

void appendOutput(png_structp png, png_bytep data, png_size_t count) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes.insert(output->bytes.end(), data, data + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Everything that a failure of libpng must not jump over is made by the
// caller; this runs under the jump.
bool encode(png_structp png, png_infop info, const RowSource& source, png_colorp palette, png_textp texts,
            int textCount, png_bytep row, Output& output) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &output, appendOutput, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(source.width()), static_cast<png_uint_32>(source.height()), 8,
                 source.colorType(), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) png_set_PLTE(png, info, palette, kPaletteSize);
    if (textCount > 0) png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    for (int y = 0; y < source.height(); ++y) {
        source.row(y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// libpng's write structures for one file.
class PngWriter {
public:
    PngWriter() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, surface::failPng, surface::ignorePngWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool isReady() const { return info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

int UxPNG::writePng(const PngRequest& request) {
    if (request.path.isEmpty()) return kCannotWrite;
    const char* path = request.path.getText();
    if ((request.flags & PngRequest::kOverwrite) == 0 && FCFileUty::exists(path)) return kExists;
    const RowSource source(request);
    if (!source.isValid()) return kCannotWrite;

    std::vector<png_color> palette;
    if (source.colorType() == PNG_COLOR_TYPE_PALETTE) {
        palette.resize(kPaletteSize);
        source.palette(palette.data());
    }
    // libpng takes keys and texts as writable pointers but copies them.
    std::vector<png_text> texts;
    for (const auto& [key, text] : request.texts) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(key.getText());
        chunk.text = const_cast<char*>(text.getText());
        chunk.text_length = static_cast<std::size_t>(text.getLength());
        texts.push_back(chunk);
    }
    std::vector<png_byte> row(source.rowBytes());
    Output output;
    PngWriter writer;
    if (!writer.isReady()) return kCannotWrite;
    pf::GdiFlush();
    if (!encode(writer.png(), writer.info(), source, palette.empty() ? nullptr : palette.data(), texts.data(),
                static_cast<int>(texts.size()), row.data(), output)) {
        return kCannotWrite;
    }
    return surface::writeWholeFile(path, output.bytes.data(), output.bytes.size()) == 0 ? kWritten : kCannotWrite;
}

int UxPNG::saveSurface(const char* path, FCVSurface24& surface, bool overwrite) {
    PngRequest request;
    request.path = path;
    request.surface24 = &surface;
    request.colorType = surface.isAlphaEnabled() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    request.flags = overwrite ? PngRequest::kOverwrite : 0;
    return writePng(request);
}

int UxPNG::saveSurface8(const char* path, FCVSurface& surface, bool overwrite) {
    PngRequest request;
    request.path = path;
    request.surface8 = &surface;
    request.colorType = PNG_COLOR_TYPE_RGB;
    request.flags = overwrite ? PngRequest::kOverwrite : 0;
    return writePng(request);
}
