/*
 * Turns a character code into a cell and an image of byte levels, using GetGlyphOutline in the
 * print area's drawing context. build and measure both start with layout, which gets the glyph
 * metrics and works out the cell, the glyph's box and the clip. build then fetches the bitmap into
 * the area's scratch buffer, copies it pixel by pixel and lets decorate add outline and
 * decorations. The margins are shared by all characters and subtracted again for the advance, so
 * they must not change between building a character and using it.
 */
#include "viewport/UxPrintableChar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/FCString.h"
#include "platform/system/Debug.h"
#include "platform/kernel/Heap.h"
#include "platform/kernel/LastError.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCPrintArea.h"

namespace {

UxPrintableChar::Margins cellMarginValues;

bool isVerticalWriting(int direction) { return direction == FCPrintArea::kDownLeft || direction == FCPrintArea::kUpLeft; }

// "ERR(GetGlyphOutline): uChar:0x" (vertical: "ERR(GetGlyphOutline B): uChar:0x") + code in hexadecimal +
// " / error code is " + the last error in decimal.
void reportGlyphFailure(int code, bool vertical) {
    FCString text(vertical ? "ERR(GetGlyphOutline B): uChar:0x" : "ERR(GetGlyphOutline): uChar:0x");
    text.appendLong(code, 16);
    text.append(" / error code is ");
    text.appendFormat("%u", static_cast<unsigned>(pf::GetLastError()));
    pf::OutputDebugStringA(text.getText());
}

void setImagePixel(pf::BYTE* image, int pitch, const FCSize& cell, int x, int y, int value) {
    // Checked against the cell, not the pitch, so the padding at the end of a row is not written
    // and callers may pass points outside.
    if (x < 0 || y < 0 || x >= cell.width || y >= cell.height) return;
    image[static_cast<std::size_t>(y) * pitch + x] = static_cast<pf::BYTE>(value);
}

}  // namespace

const pf::MAT2& UxPrintableChar::identityTransform() {
    // Each pair is a FIXED with the fraction first, so {0, 1} is 1.0.
    static const pf::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return identity;
}

UxPrintableChar::Margins UxPrintableChar::cellMargins() { return cellMarginValues; }

// Cells built earlier keep their size while the advance uses the new values: a cell 14 wide made
// with margins of 2 advances by 10, but by 8 once they are 3.
void UxPrintableChar::setCellMargins(int top, int left, int bottom, int right) {
    cellMarginValues.top = top;
    cellMarginValues.left = left;
    cellMarginValues.bottom = bottom;
    cellMarginValues.right = right;
}

UxPrintableChar::~UxPrintableChar() { freeImage(); }

struct UxPrintableChar::Layout {
    FCSize cell;    // with the margins
    FCRect box;     // where the glyph lies in the image, unclipped
    FCRect clip;    // the part of the image the glyph may write
    int width = 0;  // the glyph bitmap's black box
    int height = 0;
};

bool UxPrintableChar::layout(FCPrintArea& area, pf::HDC dc, int code, int direction, pf::UINT format,
                             const FCOutlineTextMetrics& metrics, Layout& out, pf::DWORD* bitmapSize) {
    // The object may have held a blank character before, so the old mark goes first.
    setBlank(false);
    pf::GLYPHMETRICS gm{};
    // Without a buffer the call gives the byte count, from which build sizes the scratch buffer
    // and bounds the rows it copies. 0 means a glyph without pixels.
    const pf::DWORD size = pf::GetGlyphOutlineA(dc, static_cast<pf::UINT>(code), format, &gm, 0, nullptr,
                                                &UxPrintableChar::identityTransform());
    if (size == pf::GDI_ERROR) {
        code_ = 0;
        return false;
    }
    if (bitmapSize != nullptr) *bitmapSize = size;
    const bool vertical = isVerticalWriting(direction);
    const int tmHeight = metrics.height();
    const int tmAscent = metrics.ascent();
    int cellIncrement = gm.gmCellIncX;
    int originX = gm.gmptGlyphOrigin.x;
    int originY = gm.gmptGlyphOrigin.y;
    // box and clip are not filled in on this path; build returns on isBlank before it would read
    // them.
    if (size == 0) {
        setBlank(true);
        out.cell = vertical ? FCSize(tmHeight + cellMarginValues.left + cellMarginValues.right, cellIncrement + cellMarginValues.top + cellMarginValues.bottom)
                            : FCSize(cellIncrement + cellMarginValues.left + cellMarginValues.right, tmHeight + cellMarginValues.top + cellMarginValues.bottom);
        return true;
    }
    // A glyph reaching left of its origin widens the cell instead of being cut: origin −2 and
    // increment 10 become origin 0 and increment 12.
    if (originX < 0) {
        cellIncrement -= originX;
        originX = 0;
    }
    if (originY < 0) {
        cellIncrement -= originY;
        originY = 0;
    }
    out.width = static_cast<int>(gm.gmBlackBoxX);
    out.height = static_cast<int>(gm.gmBlackBoxY);
    FCSize cell;
    if (vertical) {
        cell = FCSize(tmHeight, cellIncrement);
        // Turned clockwise, the glyph's top faces right, so the gap above it becomes the gap at
        // the right edge. With height 16, ascent 12, origin 9 and 9 glyph rows, x is 16 − (3 + 9)
        // = 4; columns 4 to 12 leave 3 free on the right.
        out.box.setXYWH(tmHeight - (tmAscent - originY + out.height), originX, out.height, out.width);
    } else {
        cell = FCSize(cellIncrement, tmHeight);
        // The origin counts up from the baseline, rows count down from the top: ascent 12 and
        // origin 9 put the first glyph row at 3.
        out.box.setXYWH(originX, tmAscent - originY, out.width, out.height);
    }
    const FCSize bare = cell;
    cell.width += cellMarginValues.left + cellMarginValues.right;
    cell.height += cellMarginValues.top + cellMarginValues.bottom;
    out.box.offset(cellMarginValues.left, cellMarginValues.top);
    out.cell = cell;
    // The glyph never writes outside the image. With the cell clip the
    // horizontal box is cut to the glyph cell itself, which lies inside the
    // margins (cutting it to the cell's size at the image's corner would
    // take the margin's width off every glyph that reaches its advance).
    out.clip = FCRect(0, 0, cell.width, cell.height);
    if (area.isClipToCell() && !vertical) {
        out.clip = FCRect(cellMarginValues.left, cellMarginValues.top, cellMarginValues.left + bare.width,
                          cellMarginValues.top + bare.height);
    }
    return true;
}

bool UxPrintableChar::measure(FCPrintArea& area, int code, int direction, pf::UINT format,
                              const FCOutlineTextMetrics& metrics) {
    // image_ is not touched, so one left from an earlier build need not match the new cell.
    FCPrintArea::DrawScope scope(area);
    Layout layoutOf;
    if (!layout(area, scope.dc(), code, direction, format, metrics, layoutOf, nullptr)) return false;
    code_ = code;
    cell_ = layoutOf.cell;
    area.setLastCellSize(cell_);
    return true;
}

bool UxPrintableChar::reserveImage(std::size_t bytes) {
    if (image_ == nullptr || capacity_ < bytes) {
        freeImage();
        // Goes up to the next multiple of 1024 even from an exact one: 1000 gives 1024, 1024 gives
        // 2048.
        const std::size_t capacity = ((bytes >> 10) + 1) << 10;
        image_ = static_cast<pf::BYTE*>(pf::HeapAlloc(pf::GetProcessHeap(), 0, capacity));
        if (image_ == nullptr) return false;
        capacity_ = capacity;
    }
    // build skips levels of 0 when it copies, so pixels of the previous character would show
    // through without this.
    std::memset(image_, 0, bytes);
    return true;
}

bool UxPrintableChar::build(FCPrintArea& area, int code, int direction, pf::UINT format,
                            const FCOutlineTextMetrics& metrics) {
    FCPrintArea::DrawScope scope(area);
    Layout lay;
    pf::DWORD bitmapSize = 0;
    if (!layout(area, scope.dc(), code, direction, format, metrics, lay, &bitmapSize)) return false;
    // An earlier image may still be attached, so isBlank, not a null image, tells that there is
    // nothing to draw.
    if (isBlank()) {
        code_ = code;
        cell_ = lay.cell;
        area.setLastCellSize(cell_);
        return true;
    }
    const bool vertical = isVerticalWriting(direction);
    pf::BYTE* scratch = area.reserveGlyphScratch((bitmapSize + 3) & ~3u);
    pf::GLYPHMETRICS gm{};
    if (scratch == nullptr ||
        pf::GetGlyphOutlineA(scope.dc(), static_cast<pf::UINT>(code), format, &gm, area.getGlyphScratchSize(),
                             scratch, &UxPrintableChar::identityTransform()) == pf::GDI_ERROR) {
        reportGlyphFailure(code, vertical);
        code_ = 0;
        return false;
    }
    // The copy follows the black box of this very fetch, cut to the bytes
    // the fetch delivered.
    const int width = static_cast<int>(gm.gmBlackBoxX);
    const bool oneBit = format == pf::GGO_BITMAP;
    // Rows of both formats are padded to four bytes: 10 pixels take 4 bytes at one bit each and 12
    // at one byte each.
    const std::size_t sourcePitch =
        oneBit ? static_cast<std::size_t>((width + 31) / 32 * 4) : static_cast<std::size_t>((width + 3) & ~3);
    // A width of 0 makes the pitch 0, and the test keeps the division from it.
    const int rows = std::min(static_cast<int>(gm.gmBlackBoxY),
                              sourcePitch == 0 ? 0 : static_cast<int>(bitmapSize / sourcePitch));

    const int pitch = (lay.cell.width + 3) & ~3;
    const std::size_t plainBytes = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(lay.cell.height);
    const bool outlined = area.isOutlined();
    if (!reserveImage(outlined ? plainBytes * 2 : plainBytes)) {
        code_ = 0;
        return false;
    }
    // The first half is kept for the outlined values, which decorate makes from the plain levels
    // in the second.
    pf::BYTE* plain = outlined ? image_ + plainBytes : image_;
    for (int r = 0; r < rows; ++r) {
        const pf::BYTE* source = scratch + static_cast<std::size_t>(r) * sourcePitch;
        for (int c = 0; c < width; ++c) {
            // A set bit becomes 16, the strongest grey level, so later steps need not know the
            // format. The highest bit is the leftmost pixel: column 10 is mask 0x20 of byte 1.
            const int level = oneBit ? ((source[c >> 3] & (0x80 >> (c & 7))) ? 16 : 0) : source[c];
            if (level == 0) continue;
            // Vertical writing turns the glyph a quarter clockwise.
            const int x = vertical ? lay.box.getRight() - 1 - r : lay.box.getLeft() + c;
            const int y = vertical ? lay.box.getTop() + c : lay.box.getTop() + r;
            if (!lay.clip.containsPoint(x, y)) continue;
            plain[static_cast<std::size_t>(y) * pitch + x] = static_cast<pf::BYTE>(level);
        }
    }
    cell_ = lay.cell;
    decorate(area, direction, plain, outlined ? image_ : nullptr, cell_);
    // Set once the image is complete; the failing paths leave 0 instead.
    code_ = code;
    area.setLastCellSize(cell_);
    return true;
}

void UxPrintableChar::decorate(FCPrintArea& area, int direction, pf::BYTE* plain, pf::BYTE* outlined,
                               const FCSize& cell) {
    const int pitch = (cell.width + 3) & ~3;
    const bool sideDecorations = area.hasBindFlags(FCPrintArea::kSideDecorations);
    // Drawn before the ring is made, a decoration is treated as part of the glyph and gets a ring
    // too; drawn after it, it has none.
    if (sideDecorations && area.isDecorationFirst()) drawDecorations(area, direction, plain, pitch, 0, false, cell);
    pf::BYTE* image = plain;
    if (outlined != nullptr) {
        makeOutlineImage(plain, outlined, pitch, cell.height);
        image = outlined;
    }
    const bool isOutlined = outlined != nullptr;
    if (sideDecorations && !area.isDecorationFirst()) {
        // Base 128 lifts the values into the outlined range: 128 + 15 = 143 is also what level 16
        // becomes as 16 + 127.
        drawDecorations(area, direction, image, pitch, isOutlined ? 128 : 0, isOutlined, cell);
    }
    const int level = area.getSideLineLevel();
    if (area.hasBindFlags(FCPrintArea::kSideLine) && level > 0) {
        const int value = level + (isOutlined ? 128 : 0);
        if (isVerticalWriting(direction)) {
            // Width 20, right margin 2 and offset 0 give column 18, the first of the margin. The
            // inner max keeps the upper bound from falling below the lower one, which std::clamp
            // does not allow.
            const int column = std::clamp(area.getDecorationOffset(1) + cell.width - cellMarginValues.right, 0,
                                          std::max(0, cell.width - 1));
            for (int y = cellMarginValues.top; y < cell.height; y += 2) setImagePixel(image, pitch, cell, column, y, value);
        } else {
            const int row = std::clamp(area.getDecorationOffset(0) + cellMarginValues.top, 0, std::max(0, cell.height - 1));
            for (int x = cellMarginValues.left; x < cell.width; x += 2) setImagePixel(image, pitch, cell, x, row, value);
        }
    }
}

// The left and up directions subtract this character's own advance; a code outside the four leaves
// the point where it is.
void UxPrintableChar::advance(FCPoint& point, int direction) const {
    switch (direction) {
        case FCPrintArea::kRightDown: point.x += advanceWidth(); break;
        case FCPrintArea::kLeftDown: point.x -= advanceWidth(); break;
        case FCPrintArea::kDownLeft: point.y += advanceHeight(); break;
        case FCPrintArea::kUpLeft: point.y -= advanceHeight(); break;
        default: break;
    }
}

int UxPrintableChar::advanceWidth() const { return cell_.width - cellMarginValues.left - cellMarginValues.right; }

int UxPrintableChar::advanceHeight() const { return cell_.height - cellMarginValues.top - cellMarginValues.bottom; }

void UxPrintableChar::freeImage() {
    if (image_ != nullptr) pf::HeapFree(pf::GetProcessHeap(), 0, image_);
    // Cleared together with the capacity, so a second call frees nothing and reserveImage
    // allocates anew.
    image_ = nullptr;
    capacity_ = 0;
}

void UxPrintableChar::trimImage(int limit) {
    // The capacity counts, not the bytes in use: a limit of 4096 keeps a block of 4096 and frees
    // one of 5120, and a limit of 0 frees any image.
    if (limit >= 0 && capacity_ > static_cast<std::size_t>(limit)) freeImage();
}

// ---- Image operations ----

void makeOutlineImage(const pf::BYTE* plain, pf::BYTE* out, int pitch, int rows) {
    // The two images must not overlap, since each pixel reads the plain levels of neighbours whose
    // output is already written.
    if (plain == nullptr || out == nullptr || pitch <= 0 || rows <= 0) return;
    auto at = [&](int x, int y) -> int {
        // Outside counts as empty, so pixels at the border need no case of their own.
        if (x < 0 || y < 0 || x >= pitch || y >= rows) return 0;
        return plain[static_cast<std::size_t>(y) * pitch + x];
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < pitch; ++x) {
            const int v = at(x, y);
            int value = 0;
            if (v > 0) {
                // Levels 1..16 become 128..143 while the ring ends at 15, so the value alone tells
                // glyph from ring.
                value = v + 127;
            } else if (rows > 1) {
                // Beside a level of 16 the ring gets 15; at its corner 16 >> 1 = 8 gives 7; a lone
                // neighbour of level 1 gives 0.
                const int m = std::max({at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1),
                                        at(x - 1, y - 1) >> 1, at(x + 1, y - 1) >> 1, at(x - 1, y + 1) >> 1,
                                        at(x + 1, y + 1) >> 1});
                value = m > 0 ? m - 1 : 0;
            }
            out[static_cast<std::size_t>(y) * pitch + x] = static_cast<pf::BYTE>(value);
        }
    }
}

void drawDecorations(const FCPrintArea& area, int direction, pf::BYTE* image, int pitch, int base, bool outlined,
                     const FCSize& cell) {
    if (image == nullptr || !area.hasDecorationFlags()) return;
    const int e = base + 15;
    const int n = cell.width;
    const int h = cell.height;
    // In an outlined image the dots sit one pixel in from the edge.
    const int g = outlined ? 1 : 0;
    const bool vertical = isVerticalWriting(direction);
    const auto m = UxPrintableChar::cellMargins();
    auto put = [&](int x, int y, int value) { setImagePixel(image, pitch, cell, x, y, value); };
    // A 3 × 3 dot: e in the centre row and column, the corner value in the
    // corners.
    auto dot3 = [&](int left, int top) {
        for (int dy = 0; dy < 3; ++dy) {
            for (int dx = 0; dx < 3; ++dx) put(left + dx, top + dy, (dx == 1 || dy == 1) ? e : base + 12);
        }
    };
    // The lowest bit is ignored here, so kinds 2 and 3 draw the same line.
    switch (area.getDecorationKind() & ~1) {
        case 2:
        case 4: {
            const int step = (area.getDecorationKind() & ~1) == 2 ? 1 : 2;
            if (vertical) {
                const int column = std::clamp(area.getDecorationOffset(1) + n - m.right, 0, std::max(0, n - 1));
                for (int y = 0; y < h; y += step) put(column, y, base + 8);
            } else {
                // Height 20, bottom margin 2 and offset 0 give row 18, the first below the glyph
                // cell.
                const int row = std::clamp(h + area.getDecorationOffset(2) - m.bottom, 0, std::max(0, h - 1));
                for (int x = 0; x < n; x += step) put(x, row, base + 8);
            }
            break;
        }
        case 6:
            if (n < 5 || h < 5) break;
            // In a cell 20 wide the dot takes columns 8 to 10, as (20 − 3) / 2 is 8. Vertical
            // writing puts it at the right edge, columns 17 to 19, or 16 to 18 when outlined.
            if (vertical) {
                dot3(n - g - 3, (h - 3) / 2);
            } else {
                dot3((n - 3) / 2, g);
            }
            break;
        case 8: {
            if (n < 4 || h < 4) break;
            // In a cell 20 wide these are columns 9 and 10, in vertical writing 18 and 19, or 17
            // and 18 when outlined.
            const int left = vertical ? (outlined ? n - 3 : n - 2) : (n - 2) / 2;
            const int top = vertical ? (h - 2) / 2 : g;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) put(left + dx, top + dy, e);
            }
            break;
        }
        default: break;
    }
}
