/*
 * Draws a run that has already been laid out into a picture, on 8-bit or 32-bit pixels. The run,
 * its placement and the target's clip arrive in two coordinate systems, so everything is first
 * moved to picture coordinates and one allowed area is computed. A painter then holds that area
 * with the converted colour and cuts every rectangle and glyph to it before touching memory. The
 * order is background, glyphs, then lines, because each step overwrites what lies beneath it. Pen
 * positions come from the layout and are not measured again here.
 */
#include "platform/gdi/detail/TextPaint.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/detail/CoverageBlend.h"
#include "platform/gdi/detail/GdiColor.h"

namespace platform::font {

namespace {

using gdi::DrawTarget;
using gdi::PixelImage;

// The picture area drawing may touch, in picture coordinates.
struct Area {
    std::int64_t left, top, right, bottom;
};

// Cuts the target's clip by the caller's rectangle, which is shifted by the origin first: a clip
// left of 5 with origin x 100 becomes 105. Sums are made in 64 bits so extreme coordinates cannot
// wrap. Disjoint rectangles give left >= right or top >= bottom, which the caller must test.
Area paintArea(const DrawTarget& target, const RECT* clip) {
    Area area{target.clip.left, target.clip.top, target.clip.right, target.clip.bottom};
    if (clip != nullptr) {
        area.left = std::max<std::int64_t>(area.left, std::int64_t{clip->left} + target.origin.x);
        area.top = std::max<std::int64_t>(area.top, std::int64_t{clip->top} + target.origin.y);
        area.right = std::min<std::int64_t>(area.right, std::int64_t{clip->right} + target.origin.x);
        area.bottom = std::min<std::int64_t>(area.bottom, std::int64_t{clip->bottom} + target.origin.y);
    }
    return area;
}

// Writes text pixels: the nearest colour-table index on 8 bits, the colour
// blended by coverage on 32 bits (fourth byte 0), or unblended when not
// smoothing.
class Painter {
public:
    Painter(const DrawTarget& target, const Area& area, COLORREF color, bool smooth)
        : image_(target.image),
          area_(area),
          value_(gdi::pixelValue(target.image, color)),
          smooth_(smooth && target.image.bitCount == 32) {}

    // A rectangle in picture coordinates at full strength.
    void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
        // An inverted or fully clipped rectangle leaves an empty range, so the loops below simply
        // do not run.
        left = std::max(left, area_.left);
        top = std::max(top, area_.top);
        right = std::min(right, area_.right);
        bottom = std::min(bottom, area_.bottom);
        for (std::int64_t y = top; y < bottom; ++y) {
            for (std::int64_t x = left; x < right; ++x) put(x, y);
        }
    }

    // A glyph whose top-left pixel lies at (x, y) in picture coordinates.
    void glyph(const Glyph& g, std::int64_t x, std::int64_t y) const {
        // Rows and columns are counted inside the glyph. With the area's left at 10 and x at 7,
        // drawing starts at column 3.
        const std::int64_t firstRow = std::max<std::int64_t>(0, area_.top - y);
        const std::int64_t endRow = std::min<std::int64_t>(g.height, area_.bottom - y);
        const std::int64_t firstColumn = std::max<std::int64_t>(0, area_.left - x);
        const std::int64_t endColumn = std::min<std::int64_t>(g.width, area_.right - x);
        if (smooth_) {
            // The row count is guarded by the loop, but the column count is passed on as a width
            // and must be positive.
            if (endColumn <= firstColumn) return;
            for (std::int64_t r = firstRow; r < endRow; ++r) {
                const BYTE* coverage = g.coverage.data() + r * g.width + firstColumn;
                BYTE* row = image_.top + (y + r) * image_.pitch + 4 * (x + firstColumn);
                blendCoverageRow(row, coverage, static_cast<int>(endColumn - firstColumn), value_);
            }
            return;
        }
        for (std::int64_t r = firstRow; r < endRow; ++r) {
            for (std::int64_t c = firstColumn; c < endColumn; ++c) {
                if (isInked(g.at(static_cast<int>(c), static_cast<int>(r)))) put(x + c, y + r);
            }
        }
    }

private:
    // One pixel at full strength.
    void put(std::int64_t x, std::int64_t y) const {
        // There is no bounds check here: callers have already cut x and y to the area. The pitch
        // may be negative for pictures stored bottom-up.
        BYTE* row = image_.top + y * image_.pitch;
        if (image_.bitCount != 32) {
            row[x] = static_cast<BYTE>(value_);
            return;
        }
        gdi::store32(row + 4 * x, value_ & 0x00FFFFFF);
    }

    // Held by reference, so the DrawTarget must outlive the painter.
    const PixelImage& image_;
    Area area_;
    DWORD value_;
    bool smooth_;
};

}  // namespace

TextColors colorsOf(const DeviceContext& dc) {
    return TextColors{dc.textColor, dc.bkMode == OPAQUE, dc.bkColor};
}

void paintRun(const DrawTarget& target, gdi::Font& font, const TextRun& run,
              const TextPlacement& placement, const TextColors& colors) {
    ScaledFont* face = font.scaled();
    if (face == nullptr) return;
    if (target.image.top == nullptr) return;
    const Area area = paintArea(target, placement.clip);
    if (area.left >= area.right || area.top >= area.bottom) return;
    const TEXTMETRICA& tm = face->textMetrics();
    const std::int64_t left = std::int64_t{placement.left} + target.origin.x;
    const std::int64_t top = std::int64_t{placement.top} + target.origin.y;
    const std::int64_t baseline = top + tm.tmAscent;

    if (colors.opaque) {
        Painter(target, area, colors.background, false).fill(left, top, left + run.width, top + tm.tmHeight);
    }
    const bool smooth = font.logFont.lfQuality != NONANTIALIASED_QUALITY && target.image.bitCount == 32;
    const Painter ink(target, area, colors.text, smooth);
    for (const RunChar& c : run.chars) {
        // Text without smoothing draws the black-and-white glyphs, the
        // pixels of GGO_BITMAP.
        const std::shared_ptr<const Glyph> sharp =
            smooth ? nullptr : face->glyph(run.codePage, c.code, Rendering::Mono);
        const Glyph& g = smooth ? *c.glyph : *sharp;
        // Rows grow downwards and g.top counts up from the base line: with the base line at 20 and
        // g.top 9, the first row lands on 11. Glyphs without pixels, such as blanks, still took
        // their advance in the layout.
        if (g.width > 0) ink.glyph(g, left + c.x + g.left, baseline - g.top);
    }
    auto line = [&](const TextLine& l, std::int64_t from, std::int64_t to) {
        ink.fill(from, baseline + l.offset, to, baseline + l.offset + l.thickness);
    };
    if (font.logFont.lfUnderline != 0) line(face->underline(), left, left + run.width);
    if (font.logFont.lfStrikeOut != 0) line(face->strikeOut(), left, left + run.width);
    // The index counts characters of the run, not bytes; the default of -1 or an index past the
    // end draws no line.
    if (placement.underlinedChar >= 0 && placement.underlinedChar < static_cast<int>(run.chars.size())) {
        const RunChar& c = run.chars[static_cast<std::size_t>(placement.underlinedChar)];
        line(face->underline(), left + c.x, left + c.x + c.glyph->advance);
    }
}

}  // namespace platform::font
