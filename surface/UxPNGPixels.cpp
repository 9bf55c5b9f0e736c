// UxPNG: converting the rows into a pair of targets.
//
// libpng's transforms bring every picture into the colour target's own
// layout (16-bit samples stripped to 8, small samples unpacked, grey and
// palette turned into colour or colour into grey as the target needs), so
// that rows are decoded straight into the target. When the alpha bytes go
// to a separate plane, libpng produces colour and alpha together in a
// scratch row (the whole picture for an interlaced file, whose passes fill
// each row bit by bit) and each finished row is split into the two
// targets.
//
// A picture has alpha when it has an alpha channel (colour types 4 and 6)
// or a transparency chunk; the transparency chunk is then expanded into
// alpha like a channel.
//
// Colour becomes grey for an indexed target in two ways: alone, through
// libpng's RGB-to-grey transform; with its alpha split off, by the BT.709
// weights in 15-bit fixed point while the row is split (greyOf).
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "surface/UxPNG.h"

// What libpng's rows become in the colour target. Named, not file-local:
// UxPNG::Plan holds one.
namespace pngrows {
enum class Layout {
    None,       // no colour target
    Indexed,    // one byte, an index or a grey value
    Three,      // three colour bytes
    FourZero,   // three colour bytes and a zero byte
    FourAlpha,  // three colour bytes and alpha
};
}  // namespace pngrows

namespace {

using pngrows::Layout;

// Weights of libpng's RGB-to-grey transform in hundred-thousandths: red and
// green (blue takes the rest), the BT.709 luma weights.
constexpr png_fixed_point kRedWeight = 21268;
constexpr png_fixed_point kGreenWeight = 71510;
// Error action 1: colour pixels are turned into grey without a warning.
constexpr int kGreyQuietly = 1;

Layout pngLayoutOf(pf::DWORD format) {
    const pf::DWORD kind = format & (UxCgSurface::kRgb | UxCgSurface::kBgr | UxCgSurface::kIndexed |
                                     UxCgSurface::kFiller | UxCgSurface::kAlpha);
    const pf::DWORD order = kind & (UxCgSurface::kRgb | UxCgSurface::kBgr);
    if (kind == UxCgSurface::kIndexed) return Layout::Indexed;
    if (order != UxCgSurface::kRgb && order != UxCgSurface::kBgr) return Layout::None;
    if (kind == order) return Layout::Three;
    if (kind == (order | UxCgSurface::kFiller)) return Layout::FourZero;
    if (kind == (order | UxCgSurface::kAlpha)) return Layout::FourAlpha;
    return Layout::None;
}

bool fits(const UxCgSurface& target, pf::DWORD width, pf::DWORD height) {
    return target.getWidth() >= 0 && target.getHeight() >= 0 && static_cast<pf::DWORD>(target.getWidth()) == width &&
           static_cast<pf::DWORD>(target.getHeight()) == height;
}

// The grey of a colour pixel whose alpha goes to a plane of its own; a
// pixel that is grey already keeps its value.
pf::BYTE greyOf(const pf::BYTE* rgb) {
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) return rgb[0];
    return static_cast<pf::BYTE>((6968 * rgb[0] + 23434 * rgb[1] + 2366 * rgb[2]) >> 15);
}

void fillOpaque(const UxCgSurface& plane) {
    for (int y = 0; y < plane.getHeight(); ++y) std::memset(plane.pixelAddress(0, y), 0xFF, plane.getWidth());
}

}  // namespace

struct UxPNG::Plan {
    pngrows::Layout layout = Layout::None;
    bool bgr = false;
    // libpng's rows go to a scratch row and are split into colour and alpha.
    bool split = false;
    // The alpha target is set to 255 (a picture without alpha).
    bool fillAlpha = false;
    // Bytes per pixel of libpng's rows.
    int bytes = 0;
    // The transparency of palette entries, for indexes kept with alpha.
    const png_byte* trns = nullptr;
    int trnsCount = 0;
};

bool UxPNG::makePlan(const PngTargets& targets, Plan& plan) const {
    const bool colour = targets.color.getBits() != nullptr;
    const bool alpha = targets.alpha.getBits() != nullptr;
    if (colour && (!fits(targets.color, width_, height_) || pngLayoutOf(targets.color.getFormat()) == Layout::None)) {
        return false;
    }
    if (alpha && (!fits(targets.alpha, width_, height_) || pngLayoutOf(targets.alpha.getFormat()) != Layout::Indexed)) {
        return false;
    }
    plan.layout = colour ? pngLayoutOf(targets.color.getFormat()) : Layout::None;
    plan.bgr = colour && (targets.color.getFormat() & UxCgSurface::kBgr) != 0;
    plan.split = alpha && hasAlpha();
    plan.fillAlpha = alpha && !hasAlpha();

    const bool palette = colorType_ == PNG_COLOR_TYPE_PALETTE;
    switch (plan.layout) {
    case Layout::Indexed:
        // Palette pictures keep their indexes; others become grey, or,
        // when their alpha is split off, come with it as grey and alpha or
        // as red, green, blue and alpha.
        plan.bytes = palette || !plan.split ? 1 : (colorType_ & PNG_COLOR_MASK_COLOR) == 0 ? 2 : 4;
        break;
    case Layout::Three:
        plan.bytes = plan.split ? 4 : 3;
        break;
    case Layout::FourZero:
    case Layout::FourAlpha:
        plan.bytes = 4;
        break;
    case Layout::None:
        // Alpha alone: colour and alpha, of which the alpha is kept.
        plan.bytes = plan.split ? 4 : 0;
        break;
    }
    if (plan.split && palette && plan.layout == Layout::Indexed) {
        png_bytep trns = nullptr;
        int count = 0;
        png_color_16p unused = nullptr;
        if (png_get_tRNS(png_, info_, &trns, &count, &unused) != 0) {
            plan.trns = trns;
            plan.trnsCount = count;
        }
    }
    return true;
}

void UxPNG::setTransforms(const Plan& plan) {
    const bool palette = colorType_ == PNG_COLOR_TYPE_PALETTE;
    const bool grey = (colorType_ & PNG_COLOR_MASK_COLOR) == 0;
    if (bitDepth_ == 16) png_set_strip_16(png_);
    if (plan.layout == Layout::Indexed) {
        if (palette) {
            png_set_packing(png_);
            return;
        }
        if (grey) {
            png_set_expand_gray_1_2_4_to_8(png_);
        } else if (!plan.split) {
            // Samples are taken as stored, as everywhere else: a gAMA
            // chunk would otherwise make libpng weigh them in linear light.
            png_set_gamma_fixed(png_, PNG_FP_1, PNG_FP_1);
            png_set_rgb_to_gray_fixed(png_, kGreyQuietly, kRedWeight, kGreenWeight);
        }
        if (plan.split) {
            png_set_tRNS_to_alpha(png_);
        } else if (hasAlpha()) {
            png_set_strip_alpha(png_);
        }
        return;
    }
    // Colour targets, and alpha alone.
    if (palette) png_set_palette_to_rgb(png_);
    if (grey) png_set_gray_to_rgb(png_);
    if (plan.split || plan.layout == Layout::FourAlpha) png_set_tRNS_to_alpha(png_);
    if (!plan.split) {
        if (plan.layout == Layout::FourAlpha) {
            if (!hasAlpha()) png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        } else {
            if (hasAlpha()) png_set_strip_alpha(png_);
            if (plan.layout == Layout::FourZero) png_set_filler(png_, 0, PNG_FILLER_AFTER);
        }
    }
    if (plan.bgr) png_set_bgr(png_);
}

namespace {

// One decoded row of colour and alpha into the targets' row y.
void splitRow(const pf::BYTE* in, int y, Layout layout, int bytes, const png_byte* trns,
              int trnsCount, const PngTargets& targets) {
    const int width = targets.alpha.getWidth();
    pf::BYTE* alpha = targets.alpha.pixelAddress(0, y);
    pf::BYTE* colour = layout == Layout::None ? nullptr : targets.color.pixelAddress(0, y);
    for (int x = 0; x < width; ++x, in += bytes) {
        switch (layout) {
        case Layout::Indexed:
            if (bytes == 1) {
                colour[x] = in[0];
                alpha[x] = in[0] < trnsCount ? trns[in[0]] : 0xFF;
            } else if (bytes == 2) {
                colour[x] = in[0];
                alpha[x] = in[1];
            } else {
                colour[x] = greyOf(in);
                alpha[x] = in[3];
            }
            break;
        case Layout::Three:
            std::memcpy(colour + 3 * x, in, 3);
            alpha[x] = in[3];
            break;
        case Layout::FourZero:
            std::memcpy(colour + 4 * x, in, 3);
            colour[4 * x + 3] = 0;
            alpha[x] = in[3];
            break;
        case Layout::FourAlpha:
            std::memcpy(colour + 4 * x, in, 4);
            alpha[x] = in[3];
            break;
        case Layout::None:
            alpha[x] = in[3];
            break;
        }
    }
}

}  // namespace

bool UxPNG::readPixels(PngTargets& targets) {
    if (!isRead()) return false;
    Plan plan;
    if (!makePlan(targets, plan)) return false;
    if (targets.texts != nullptr) collectTexts(*targets.texts);
    if (plan.bytes == 0) {
        // Nothing to decode: at most an alpha plane for a picture without alpha.
        if (plan.fillAlpha) fillOpaque(targets.alpha);
        return true;
    }
    if (plan.layout == Layout::Indexed) {
        UxColorTable& table = targets.color.getColorTable();
        if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
            copyPalette(targets.color);
        } else if ((colorType_ & PNG_COLOR_MASK_COLOR) == 0 && table.getCount() > 0) {
            table.makeGreyscale();
        }
    }

    const std::size_t rowBytes = std::size_t{width_} * static_cast<std::size_t>(plan.bytes);
    const std::size_t scratchRows = !plan.split ? 0 : interlace_ != PNG_INTERLACE_NONE ? height_ : 1;
    std::vector<pf::BYTE*> rows(height_);
    std::vector<pf::BYTE> scratch(rowBytes * scratchRows);
    for (pf::DWORD y = 0; y < height_; ++y) {
        rows[y] = !plan.split ? targets.color.pixelAddress(0, static_cast<int>(y))
                  : scratchRows == 1 ? scratch.data()
                                     : scratch.data() + rowBytes * y;
    }
    rowsTaken_ = true;
    if (!decode(plan, rows.data(), scratch.data(), targets)) return false;
    if (plan.fillAlpha) fillOpaque(targets.alpha);
    return true;
}

bool UxPNG::decode(const Plan& plan, pf::BYTE** rows, pf::BYTE* scratch, const PngTargets& targets) {
    if (setjmp(png_jmpbuf(png_)) != 0) return false;
    setTransforms(plan);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != std::size_t{width_} * static_cast<std::size_t>(plan.bytes)) return false;

    if (!plan.split) {
        png_read_image(png_, rows);
        return true;
    }
    if (interlace_ == PNG_INTERLACE_NONE) {
        for (pf::DWORD y = 0; y < height_; ++y) {
            png_read_row(png_, scratch, nullptr);
            splitRow(scratch, static_cast<int>(y), plan.layout, plan.bytes, plan.trns, plan.trnsCount, targets);
        }
        return true;
    }
    png_read_image(png_, rows);
    for (pf::DWORD y = 0; y < height_; ++y) {
        splitRow(rows[y], static_cast<int>(y), plan.layout, plan.bytes, plan.trns, plan.trnsCount, targets);
    }
    return true;
}

void UxPNG::copyPalette(UxCgSurface& target) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &palette, &count) == 0) return;
    std::vector<pf::BYTE> triples;
    triples.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) triples.insert(triples.end(), {palette[i].red, palette[i].green, palette[i].blue});
    target.getColorTable().setFromRgb(count, triples.data());
}

void UxPNG::collectTexts(UxPngTexts& texts) {
    png_textp chunks = nullptr;
    int count = 0;
    png_get_text(png_, info_, &chunks, &count);
    for (int i = 0; i < count; ++i) {
        FCString text;
        if (chunks[i].text != nullptr) text.append(chunks[i].text, static_cast<int>(chunks[i].text_length));
        texts[FCString(chunks[i].key)] = text;
    }
}
