// FCPrintArea: colours and the palette of glyph output, the levels of
// glyph pixels as palette indexes, glyph text output and the drawing of
// prepared characters.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCLock.h"
#include "foundation/CodePageChar.h"
#include "platform/system/Debug.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/kernel/LastError.h"
#include "platform/gdi/Text.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCVWin.h"

namespace {

// The first entry of the background-box entries.
constexpr int kGlyphBoxBase = 112;
// The first entry of the blend ramps.
constexpr int kGlyphRampBase = 128;

pf::RGBQUAD glyphQuadOf(pf::COLORREF colour) {
    pf::RGBQUAD quad{};
    quad.rgbRed = static_cast<pf::BYTE>(colour & 0xFF);
    quad.rgbGreen = static_cast<pf::BYTE>((colour >> 8) & 0xFF);
    quad.rgbBlue = static_cast<pf::BYTE>((colour >> 16) & 0xFF);
    return quad;
}

// Entry i of a ramp of n entries from a to c: a + i × (c − a) / n per
// channel, truncating towards zero.
pf::RGBQUAD glyphRampEntry(pf::COLORREF a, pf::COLORREF c, int i, int n) {
    auto channel = [&](int shift) {
        // The channels are int so that a falling ramp gets a negative difference: from 200 to 100
        // with i = 1 and n = 7 gives 200 + (-100) / 7 = 186. Entry 0 is exactly a.
        const int from = static_cast<int>((a >> shift) & 0xFF);
        const int to = static_cast<int>((c >> shift) & 0xFF);
        return static_cast<pf::BYTE>(from + i * (to - from) / n);
    };
    pf::RGBQUAD quad{};
    quad.rgbRed = channel(0);
    quad.rgbGreen = channel(8);
    quad.rgbBlue = channel(16);
    return quad;
}

struct GlyphHeapBlock {
    void operator()(void* block) const { FCHeap::free(block); }
};

// "error - textOut: <" + text + ">\nuChar is " + code + " / error code is " + last error.
void reportTextOutFailure(const char* text, int length, int code) {
    FCString line("error - textOut: <");
    line.append(text, length);
    line.append(">\nuChar is ");
    line.appendLong(code);
    line.append(" / error code is ");
    line.appendFormat("%u", static_cast<unsigned>(pf::GetLastError()));
    pf::OutputDebugStringA(line.getText());
}

}  // namespace

// ---- Colours and the palette ----

int FCPrintArea::setColor(int kind, pf::COLORREF colour, int index) {
    // For the background, index chooses which of the 16 box entries carries it, not a colour slot.
    // It is held to 1 to 15, and a negative index changes the colour alone. The palette itself
    // changes only when updatePalette runs.
    if (kind == 2) {
        backgroundColour_ = colour;
        if (index >= 0) backgroundEntry_ = std::clamp(index, 1, 15);
        return index;
    }
    const int slot = (index >= 0 && index < 8) ? index : 0;
    if (kind == 1) {
        outlineColours_[slot] = colour;
    } else {
        textColours_[slot] = colour;
    }
    return index;
}

// Each slot owns 16 neighbouring palette entries, so slot 3 gives base 48. The clamp to 7 also
// keeps the highest ramp entry, 128 + 112 + 15 = 255, inside the palette.
int FCPrintArea::setColorIndex(int slot) {
    colourSlotBase_ = std::clamp(slot, 0, 7) * 16;
    return colourSlotBase_;
}

// Reads the target's whole palette, replaces just the entries that glyph output uses under the
// current slot and layout flags, and writes everything back, so the other entries survive. It has
// to run again after a change of colour, slot or flags, because levelToIndex picks indexes by the
// same state.
void FCPrintArea::updatePalette() {
    DrawLock lock(*this);
    if (!glyphMode_ || target_ == nullptr) return;
    FCLockPtr picture(pictureLock());
    pf::RGBQUAD palette[256];
    std::memset(palette, 0, sizeof palette);
    target_->getPalette(palette);
    const int base = colourSlotBase_;
    const int slot = base / 16;
    const pf::COLORREF text = textColours_[slot];
    const pf::COLORREF outline = outlineColours_[slot];
    const pf::COLORREF background = backgroundColour_;
    const bool box = (layoutFlags_ & kBackgroundBox) != 0;
    const bool outlined = (layoutFlags_ & kOutlined) != 0;
    if (box && outlined) {
        for (int i = 0; i < 16; ++i) palette[kGlyphBoxBase + i] = glyphQuadOf(background);
    } else if (box) {
        for (int i = 0; i < 16; ++i) palette[kGlyphBoxBase + i] = glyphQuadOf(text);
        palette[kGlyphBoxBase + backgroundEntry_] = glyphQuadOf(background);
        // Level v reaches entry i = v - 1 of this ramp through levelToIndex, so its colour lies v
        // / 7 of the way from background to text. Neither pure colour is in the ramp, since the
        // box entries hold both.
        for (int i = 0; i < 6; ++i) palette[kGlyphRampBase + base + i] = glyphRampEntry(background, text, i + 1, 7);
    }
    if (outlined) {
        for (int i = 0; i < 16; ++i) palette[base + i] = glyphQuadOf(outline);
        // Level v lands on entry v - 1, so level 1 shows the pure outline colour and level 16 lies
        // 15 / 16 of the way to the text colour.
        for (int i = 0; i < 16; ++i) palette[kGlyphRampBase + base + i] = glyphRampEntry(outline, text, i, 16);
    } else if (!box) {
        for (int i = 0; i < 16; ++i) palette[base + i] = glyphQuadOf(text);
    }
    target_->setPalette(palette, 0, 256);
}

// Turns the level v of a glyph pixel (0 empty, 16 full for GGO_GRAY4_BITMAP) into a palette index,
// or -1 for a pixel to leave untouched. m counts only for an empty pixel of outlined text: it is
// the strongest level among the eight neighbours. The results have to match the entries
// updatePalette fills.
int FCPrintArea::levelToIndex(int v, int m) const {
    const int base = colourSlotBase_;
    const int entry = backgroundEntry_;
    const bool box = (layoutFlags_ & kBackgroundBox) != 0;
    const bool outlined = (layoutFlags_ & kOutlined) != 0;
    if (outlined) {
        if (v > 0) return 127 + base + v;
        // An outline no stronger than the background's entry number gives way to the background.
        // With entry 8 and base 16, m = 5 gives 120 and m = 12 gives 27.
        if (box) return m <= entry ? kGlyphBoxBase + entry : base + m - 1;
        return m > 1 ? base + m - 1 : -1;
    }
    if (box) {
        if (v <= 1) return kGlyphBoxBase + entry;
        // A full level v takes box entry v - 1, which here would be the background's own, so the
        // entry before it is used: with entry 10, level 11 gives 121, which has the text colour,
        // not 122.
        if (v - 1 == entry) return 111 + entry;
        if (v >= 7) return 111 + v;
        return 127 + base + v;
    }
    return v > 0 ? base + v - 1 : -1;
}

// ---- Text output ----

void FCPrintArea::textOut(int x, int y, const char* text, int length) {
    DrawLock lock(*this);
    if (text == nullptr || length <= 0) return;
    if (glyphMode_) {
        drawGlyphText(x, y, text, length);
        return;
    }
    DrawScope scope(*this);
    if (scope.dc() == nullptr) return;
    FCLockPtr picture(pictureLock());
    // An empty clip rectangle means no clipping, not that nothing may be drawn.
    if (outputClip_.isEmpty()) {
        pf::TextOutA(scope.dc(), x, y, text, length);
        return;
    }
    pf::IntersectClipRect(scope.dc(), outputClip_.getLeft(), outputClip_.getTop(), outputClip_.getRight(),
                          outputClip_.getBottom());
    pf::TextOutA(scope.dc(), x, y, text, length);
    // Removes the clip region, or later output through this device context could still be cut to
    // outputClip_.
    pf::SelectClipRgn(scope.dc(), nullptr);
}

// Hands out a scratch block that only grows: a request is rounded up to a multiple of 4 (5 becomes
// 8) and a block that is big enough is reused. Growth may move the block, so pointers from earlier
// calls must not be kept.
pf::BYTE* FCPrintArea::reserveGlyphScratch(pf::DWORD size) {
    size = (size + 3) & ~3u;
    if (size <= glyphScratchSize_ && glyphScratch_ != nullptr) return glyphScratch_;
    void* grown = std::realloc(glyphScratch_, size == 0 ? 4 : size);
    if (grown == nullptr) return nullptr;
    glyphScratch_ = static_cast<pf::BYTE*>(grown);
    glyphScratchSize_ = size == 0 ? 4 : size;
    return glyphScratch_;
}

// Fetches each character as a grey bitmap and plots it pixel by pixel, with (x, y) as the top left
// of the line. textOut calls it with the draw lock held, so that lock must allow nested entry by
// one thread.
void FCPrintArea::drawGlyphText(int x, int y, const char* text, int length) {
    DrawLock lock(*this);
    if (target_ == nullptr || text == nullptr || length <= 0) return;
    DrawScope scope(*this);
    const pf::HDC dc = scope.dc();
    pf::SIZE space{};
    pf::SIZE wideSpace{};
    pf::GetTextExtentPoint32A(dc, " ", 1, &space);
    pf::GetTextExtentPoint32A(dc, "\x81\x40", 2, &wideSpace);
    FCOutlineTextMetrics metrics;
    metrics.get(dc);
    {
        // This area's lock is held: a failure is not shown in a box here.
        const FCOutlineTextMetrics::BoxBarrier locked;
        if (metrics.reportError(1, window_ != nullptr ? window_->getHwnd() : nullptr)) return;
    }
    const int tmHeight = metrics.height();
    const int tmAscent = metrics.ascent();
    // The glyph buffer, grown when a glyph needs more than the widest
    // character promises.
    std::size_t bufferSize = static_cast<std::size_t>(metrics.widestCharPlus(6, true)) *
                             static_cast<std::size_t>(std::max(1, tmHeight + 2));
    std::unique_ptr<pf::BYTE, GlyphHeapBlock> buffer(
        static_cast<pf::BYTE*>(FCHeap::malloc(std::max<std::size_t>(bufferSize, 4), FCHeap::kThrowOnFailure)));
    bufferSize = std::max<std::size_t>(bufferSize, 4);

    FCVSurface& target = *target_;
    const int targetWidth = target.getWidth();
    const int targetHeight = std::abs(target.getHeight());
    const bool clipped = !outputClip_.isEmpty();
    FCLockPtr picture(pictureLock());
    // The one place where this method writes pixels: it drops the -1 of levelToIndex and points
    // off the target or outside the clip, so the loops below may run past the edges.
    auto put = [&](int px, int py, int index) {
        if (index < 0 || px < 0 || py < 0 || px >= targetWidth || py >= targetHeight) return;
        if (clipped && !outputClip_.containsPoint(px, py)) return;
        *target.pixelAddress(px, py) = static_cast<pf::BYTE>(index);
    };
    const bool box = (layoutFlags_ & kBackgroundBox) != 0;
    const bool outlined = (layoutFlags_ & kOutlined) != 0;

    const char* end = text + length;
    for (const char* p = text; p < end && *p != '\0';) {
        const int code = charCodeCP(p);
        const char* next = charNextCP(p);
        if (next > end) next = end;
        if (code == ' ') {
            x += space.cx;
            p = next;
            continue;
        }
        if (code == 0x8140) {
            x += wideSpace.cx;
            p = next;
            continue;
        }
        pf::GLYPHMETRICS gm{};
        const pf::DWORD needed =
            pf::GetGlyphOutlineA(dc, static_cast<pf::UINT>(code), pf::GGO_GRAY4_BITMAP, &gm, 0, nullptr, &UxPrintableChar::identityTransform());
        // GDI_ERROR is the largest DWORD, so it has to be ruled out first or it would be taken for
        // a huge buffer size.
        if (needed != pf::GDI_ERROR && needed > bufferSize) {
            buffer.reset(static_cast<pf::BYTE*>(FCHeap::malloc(needed, FCHeap::kThrowOnFailure)));
            bufferSize = needed;
        }
        if (needed == pf::GDI_ERROR ||
            pf::GetGlyphOutlineA(dc, static_cast<pf::UINT>(code), pf::GGO_GRAY4_BITMAP, &gm,
                                 static_cast<pf::DWORD>(bufferSize), buffer.get(), &UxPrintableChar::identityTransform()) == pf::GDI_ERROR) {
            reportTextOutFailure(text, length, code);
            return;
        }
        int cellIncrement = gm.gmCellIncX;
        int originX = gm.gmptGlyphOrigin.x;
        int originY = gm.gmptGlyphOrigin.y;
        // A glyph that starts left of the pen is shifted right to it and the advance grows by the
        // same amount: origin -2 with advance 10 becomes origin 0 with advance 12.
        if (originX < 0) {
            cellIncrement -= originX;
            originX = 0;
        }
        if (originY < 0) {
            cellIncrement -= originY;
            originY = 0;
        }
        // A character without pixels reports a 1 × 1 box and no bytes.
        const int width = needed == 0 ? 0 : static_cast<int>(gm.gmBlackBoxX);
        const int pitch = (width + 3) & ~3;
        const int height = (needed == 0 || pitch == 0)
                               ? 0
                               : std::min(static_cast<int>(gm.gmBlackBoxY), static_cast<int>(needed) / pitch);
        const pf::BYTE* glyph = buffer.get();
        auto levelAt = [&](int r, int c) -> int {
            if (r < 0 || c < 0 || r >= height || c >= width) return 0;
            return glyph[static_cast<std::size_t>(r) * pitch + c];
        };
        if (box) {
            const int left = x;
            const int boxWidth = cellIncrement + originX + 2;
            for (int row = 0; row < tmHeight + 2; ++row) {
                for (int column = 0; column < boxWidth; ++column) put(left + column, y + row, kGlyphBoxBase + backgroundEntry_);
            }
        }
        x += originX;
        // The glyph origin is measured up from the baseline: y = 100, ascent 20 and origin 15 put
        // the top row at 105.
        const int top = y + tmAscent - originY;
        // The loops cover one row more above and below and two columns more on each side, which
        // leaves room for the outline; hence r - 1 and c - 2 when reading. levelAt gives 0 outside
        // the bitmap, so the neighbour search needs no bounds of its own.
        if (outlined) {
            for (int r = 0; r < height + 2; ++r) {
                for (int c = 0; c < width + 4; ++c) {
                    const int v = levelAt(r - 1, c - 2);
                    int m = 0;
                    if (v == 0) {
                        for (int dr = -1; dr <= 1; ++dr) {
                            for (int dc2 = -1; dc2 <= 1; ++dc2) {
                                if (dr != 0 || dc2 != 0) m = std::max(m, levelAt(r - 1 + dr, c - 2 + dc2));
                            }
                        }
                    }
                    put(x + c, top + r, levelToIndex(v, m));
                }
            }
        } else {
            for (int r = 0; r < height; ++r) {
                for (int c = 0; c < width; ++c) put(x + c, top + r, levelToIndex(levelAt(r, c), 0));
            }
        }
        x += cellIncrement - originX;
        p = next;
    }
}

// ---- Prepared characters ----

void FCPrintArea::drawChar(const UxPrintableChar& character, FCRect& dirty) {
    if (layer_ == nullptr || !isLayerSurface8() || target_ == nullptr) return;
    const int code = direction();
    FCPoint next = position_;
    character.advance(next, code);
    const bool fits = area_.containsPoint(next.x, next.y);
    // A character that would carry the position out of the area is neither drawn nor stepped over,
    // unless it is marked overwide. prepareGlyphs marks one that does not fit even on an empty
    // line, and it is cut to the area below.
    if (!fits && !character.isOverwide()) return;
    const int w = (character.getCellSize().width + 3) & ~3;
    const int h = character.getCellSize().height;
    const int x = position_.x;
    const int y = position_.y;
    FCRect cellRect;
    // The print position is a different corner of the cell by direction: top right for kDownLeft
    // and kLeftDown, bottom right for kUpLeft, otherwise top left.
    switch (code) {
        case kDownLeft:
        case kLeftDown: cellRect.set(x - w, y, x, y + h); break;
        case kUpLeft: cellRect.set(x - w, y - h, x, y); break;
        default: cellRect.set(x, y, x + w, y + h); break;
    }
    FCRect rect = cellRect;
    FCVSurface& target = *target_;
    bool inside = rect.intersect(FCRect(0, 0, target.getWidth(), std::abs(target.getHeight())));
    if (!fits) inside = inside && rect.intersect(area_);
    const pf::BYTE* image = character.getImage();
    if (inside && !character.isBlank() && image != nullptr) {
        const int pitch = character.getPitch();
        const int base = colourSlotBase_;
        const int entry = backgroundEntry_;
        const bool box = (layoutFlags_ & kBackgroundBox) != 0;
        const bool outlined = (layoutFlags_ & kOutlined) != 0;
        for (int py = rect.getTop(); py < rect.getBottom(); ++py) {
            // The offset counts from the uncut cell, so a clipped rectangle still reads the
            // matching part of the image.
            const pf::BYTE* row = image + static_cast<std::size_t>(py - cellRect.getTop()) * pitch;
            pf::BYTE* out = target.pixelAddress(0, py);
            for (int px = rect.getLeft(); px < rect.getRight(); ++px) {
                const int v = row[px - cellRect.getLeft()];
                int index = -1;
                if (outlined && box) {
                    // Values from 1 to 15 compete with the background entry: with entry 8 and base
                    // 16, 5 gives 120 and 12 gives 28. A 0 stays undrawn.
                    if (v >= 16) {
                        index = base + v;
                    } else if (v > 0) {
                        index = entry < v ? base + v : kGlyphBoxBase + entry;
                    }
                } else if (outlined) {
                    if (v != 0) index = base + v;
                } else if (box) {
                    // levelToIndex gives an index for level 0 too, so the box fills the whole
                    // visible cell.
                    index = levelToIndex(v, 0);
                } else if (v != 0) {
                    index = base + v - 1;
                }
                if (index >= 0) out[px] = static_cast<pf::BYTE>(index);
            }
        }
    }
    if (isShadowOn() && inside) {
        // The shadow follows the character: its rectangle of the picture
        // goes into the shadow overlay, and the dirty part grows by the
        // shadow's offset.
        copyToShadow(&rect);
        rect.inflateBy(0, 0, shadowX_, shadowY_);
    }
    if (isRecordingNextPosition()) {
        recordedPosition_ = position_;
        setRecordNextPosition(false);
    }
    // The position moves on even when the cell was blank or lay wholly off the target.
    position_ = next;
    if (inside && layer_->surfaceToScreen(rect)) {
        if (dirty.isEmpty()) {
            dirty = rect;
        } else {
            dirty.unite(rect);
        }
    }
}
