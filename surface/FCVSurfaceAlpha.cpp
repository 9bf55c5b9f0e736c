// FCVSurface: the alpha plane (making, loading, filling, removing) and the
// byte arithmetic of planes: level and value ranges, added amounts, masks.
#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "foundation/Diagnostic.h"
#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/MaskRows.h"

namespace {

constexpr const char* kAlphaCreateCaption = "FCVSurface - createAlpha()";

// Marks for the work grid. They must differ from each other, because the passes in createAlpha()
// tell the cells apart by them alone.
constexpr pf::BYTE kKeyCell = 0;
constexpr pf::BYTE kEdgeCell = 8;
constexpr pf::BYTE kOpaqueCell = 16;

// The picture's cells with a one-cell frame around them, top row first.
class WorkGrid {
public:
    // The frame lets countNeighbours() look one cell past each side of the picture without a
    // bounds check.
    WorkGrid(int width, int height, pf::BYTE frame)
        : columns_(width + 2), cells_(static_cast<std::size_t>(width + 2) * (height + 2), frame) {}

    // Picture coordinates: (0, 0) is the cell inside the frame's corner.
    pf::BYTE& at(int x, int y) { return cells_[static_cast<std::size_t>(y + 1) * columns_ + (x + 1)]; }

    // Counts the four direct neighbours, not the diagonal ones, so the result runs from 0 to 4.
    int countNeighbours(int x, int y, pf::BYTE value) {
        return (at(x - 1, y) == value) + (at(x + 1, y) == value) + (at(x, y - 1) == value) +
               (at(x, y + 1) == value);
    }

    // Gives out the frame cells too, so a pass over this vector also recodes the frame.
    std::vector<pf::BYTE>& cells() { return cells_; }

private:
    std::size_t columns_;
    std::vector<pf::BYTE> cells_;
};

}  // namespace

// Clearing the pointer lets this be called again, or without a plane, with no effect.
void FCVSurface::deleteAlpha() {
    delete alpha_;
    alpha_ = nullptr;
}

// A failed allocation of the object and one of its bitmap both reach the caller as the same
// exception with the caller's caption. If create() throws, the unique_ptr frees the half-made
// plane.
std::unique_ptr<FCVSurface> FCVSurface::newAlphaPlane(int width, int height, int fill, const char* caption) {
    std::unique_ptr<FCVSurface> plane(new (std::nothrow) FCVSurface(NoBitmap{}));
    if (!plane) throw NotEnoughMemoryException(caption);
    try {
        plane->create(width, height, fill);
    } catch (const NotEnoughMemoryException&) {
        throw NotEnoughMemoryException(caption);
    }
    return plane;
}

// The old plane goes first, so a surface without a bitmap ends up with no plane and its alpha
// flags as they were. Otherwise the new plane starts out full of fill, and a key from 0 to 255
// then draws the soft edge over it.
void FCVSurface::createAlpha(int key, bool valuesFlag, int fill) {
    deleteAlpha();
    if (!hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    // From here alpha_ owns the plane, and deleteAlpha() frees it.
    alpha_ = newAlphaPlane(width, height, fill, kAlphaCreateCaption).release();

    // Must come before the range test, which then sees the top left pixel's value as the key.
    if (key == kTopLeftKey) key = getPixel(0, 0);
    if (key >= 0 && key <= 255) {
        // A soft edge around the key's pixels: the key cells become 0, every
        // other cell 16; cells touching a key cell become 8, and the
        // picture's alpha is then 4 or 8 on the outline (two or one key
        // neighbours), 12 just inside it and 16 further in.
        const auto keyByte = static_cast<pf::BYTE>(key);
        // The frame gets a byte that differs from the key, also for key 255, where the sum wraps
        // to 0. The picture's border therefore never counts as an outline by itself.
        WorkGrid grid(width, height, static_cast<pf::BYTE>(key + 1));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) grid.at(x, y) = getPixel(x, y);
        }
        // Each cell is compared while it still holds its picture byte and is then replaced, so
        // picture bytes that happen to be 0, 8 or 16 cannot be mistaken for marks.
        for (pf::BYTE& cell : grid.cells()) cell = cell == keyByte ? kKeyCell : kOpaqueCell;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Marking in place is sound because only key cells are counted, and this pass
                // never creates one; the edge stays one cell wide.
                if (grid.at(x, y) == kOpaqueCell && grid.countNeighbours(x, y, kKeyCell) > 0) {
                    grid.at(x, y) = kEdgeCell;
                }
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Key pixels are not written, so the plane keeps the fill byte there.
                if (grid.at(x, y) == kKeyCell) continue;
                // Beside a straight vertical border, with the key on the left, the pixels going
                // right get 8, 12, 16 and 16. A corner pixel with the key on two sides gets 4.
                const int keyNeighbours = grid.countNeighbours(x, y, kKeyCell);
                pf::BYTE level = kOpaqueCell;
                if (keyNeighbours >= 2) {
                    level = 4;
                } else if (keyNeighbours == 1) {
                    level = 8;
                } else if (grid.countNeighbours(x, y, kEdgeCell) > 0) {
                    level = 12;
                }
                *alpha_->pixelAddress(x, y) = level;
            }
        }
    }

    // The flag only records whether the plane's bytes are values or levels; nothing is converted
    // here.
    if (valuesFlag) {
        alphaFlags_ |= kAlphaValues;
    } else {
        alphaFlags_ &= ~kAlphaValues;
    }
}

namespace {

// Level 0..16 to value, 0 above 16.
constexpr std::array<pf::BYTE, 256> makeLevelToValue() {
    std::array<pf::BYTE, 256> table{};
    for (int i = 0; i <= surface::kOpaqueLevel; ++i) table[i] = static_cast<pf::BYTE>(surface::kLevelOpacity[i]);
    return table;
}

// Value to level: 0 for 0..7, 1 for 8..31, v >> 4 for 32..247, 16 above.
constexpr std::array<pf::BYTE, 256> makeValueToLevel() {
    std::array<pf::BYTE, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // The shift alone would turn 8 to 15 into 0 and could never reach 16, hence the special
        // cases at both ends. For example 10 becomes 1, 100 becomes 6, 247 becomes 15 and 248
        // becomes 16.
        int level = v >> 4;
        if (v < 8) {
            level = 0;
        } else if (v < 32) {
            level = 1;
        } else if (v >= 248) {
            level = surface::kOpaqueLevel;
        }
        table[v] = static_cast<pf::BYTE>(level);
    }
    return table;
}

// Both tables have an entry for every possible byte, so the lookups need no range check.
constexpr std::array<pf::BYTE, 256> kLevelToValue = makeLevelToValue();
constexpr std::array<pf::BYTE, 256> kValueToLevel = makeValueToLevel();

// Every amount at or beyond these makes every byte 0 or 255.
constexpr int kClearAmount = -255;
constexpr int kFullAmount = 255;

}  // namespace

void FCVSurface::loadAlpha(const char* fileName, int x, int y, int fill) {
    createAlpha(kNoKey, false, 0);
    if (alpha_ == nullptr) return;
    // Where the loaded picture does not cover the plane, this byte remains; the fill must
    // therefore come before the picture is copied in.
    alpha_->fill(fill);
    FCVSurface picture(NoBitmap{});
    picture.load(fileName, nullptr, nullptr, 0);
    picture.bltOpaque(*alpha_, x, y, 0, 0, picture.getWidth(), picture.getHeight());
}

void FCVSurface::fillAlpha(int fill, const FCRect* rect) {
    if (alpha_ != nullptr) alpha_->fill(fill, rect);
}

// Converts the whole pixel memory in place, any row padding included. It must not run twice: bytes
// that are already values above 16 would become 0.
void FCVSurface::levelsToValues() {
    if (!hasBitmap()) return;
    pf::GdiFlush();
    const std::size_t size = static_cast<std::size_t>(getStride()) * static_cast<std::size_t>(getHeight());
    std::transform(bits_, bits_ + size, bits_, [](pf::BYTE b) { return kLevelToValue[b]; });
}

// The reverse loses detail, since a level stands for a range of values: 32 to 47 all become 2.
void FCVSurface::valuesToLevels() {
    if (!hasBitmap()) return;
    pf::GdiFlush();
    const std::size_t size = static_cast<std::size_t>(getStride()) * static_cast<std::size_t>(getHeight());
    std::transform(bits_, bits_ + size, bits_, [](pf::BYTE b) { return kValueToLevel[b]; });
}

// Adds amount to each pixel and holds the result within 0 to 255. Amounts that would drive every
// byte to one end are replaced by a plain fill.
void FCVSurface::addValue(int amount) {
    if (amount == 0 || !hasBitmap()) return;
    if (amount <= kClearAmount) {
        fill(0);
    } else if (amount >= kFullAmount) {
        fill(255);
    } else {
        pf::GdiFlush();
        surface::addClamped(rowsAt(0, 0), getWidth(), getHeight(), amount);
    }
}

void FCVSurface::addAlphaValue(int amount) {
    if (isAlphaReady()) alpha_->addValue(amount);
}

// The mask is the one that acts: its multiplyMask() changes this surface's alpha plane and leaves
// the mask itself as it is.
void FCVSurface::multiplyAlpha(const FCVSurface& mask, int x, int y, int fill) {
    if (isAlphaReady()) mask.multiplyMask(*alpha_, x, y, fill);
}

// This overload requires isAlphaReady() of its destination, the one for FCVSurface24
// isAlphaEnabled(); both then work on the alpha plane through alphaFromValuesInto().
void FCVSurface::alphaFromValues(FCVSurface& destination, const FCVSurface* mask, int amount, int dx, int dy,
                                 int sx, int sy, int w, int h) const {
    if (!destination.isAlphaReady()) return;
    alphaFromValuesInto(*destination.getAlphaSurface(), mask, amount, dx, dy, sx, sy, w, h);
}

void FCVSurface::alphaFromValues(FCVSurface24& destination, const FCVSurface* mask, int amount, int dx, int dy,
                                 int sx, int sy, int w, int h) const {
    if (!destination.isAlphaEnabled()) return;
    alphaFromValuesInto(*destination.getAlphaSurface(), mask, amount, dx, dy, sx, sy, w, h);
}

// Writes this surface's bytes plus amount into the plane, scaled by the mask if there is one. A
// width or height of 0 or less stands for this surface's own side.
void FCVSurface::alphaFromValuesInto(FCVSurface& plane, const FCVSurface* mask, int amount, int dx, int dy,
                                     int sx, int sy, int w, int h) const {
    if (!hasBitmap() || !plane.hasBitmap()) return;
    // A mask without a bitmap counts as no mask.
    if (mask != nullptr && !mask->hasBitmap()) mask = nullptr;
    if (w <= 0) w = getWidth();
    if (h <= 0) h = getHeight();
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!surface::clipBlock(b, plane.getWidth(), plane.getHeight(), getWidth(), getHeight())) return;
    if (amount <= kClearAmount) {
        plane.fill(0);
        return;
    }
    if (amount >= kFullAmount) {
        if (mask != nullptr) {
            mask->blt(plane, b.dx, b.dy, b.sx, b.sy, b.w, b.h);
        } else {
            // Any byte plus 255 or more clamps to 255, so without a mask the clipped block can be
            // filled without reading the source.
            const FCRect block(b.dx, b.dy, b.dx + b.w, b.dy + b.h);
            plane.fill(255, &block);
        }
        return;
    }
    // The mask lies in the plane's coordinates; where it does not reach,
    // the plane is left as it is.
    if (mask != nullptr && !surface::clipToPicture(b, 0, 0, mask->getWidth(), mask->getHeight())) return;
    pf::GdiFlush();
    // Taken only after all clipping, so that both views start at the corner of the block that is
    // left.
    const surface::Rows<pf::BYTE> to = plane.rowsAt(b.dx, b.dy);
    const surface::Rows<pf::BYTE> from = rowsAt(b.sx, b.sy);
    for (int j = 0; j < b.h; ++j) {
        pf::BYTE* out = to[j];
        const pf::BYTE* in = from[j];
        if (mask == nullptr) {
            for (int i = 0; i < b.w; ++i) out[i] = static_cast<pf::BYTE>(std::clamp(in[i] + amount, 0, 255));
            continue;
        }
        // The mask is read at the plane's position, not at the source's, which is why the block
        // was also clipped to the mask's size.
        const pf::BYTE* m = mask->pixelAddress(b.dx, b.dy + j);
        // The sum may reach 256 here, not 255, so that a full sum passes the mask byte unchanged:
        // 200 + 100 is held at 256, and 256 × 128 >> 8 is 128. A sum of 128 under the same mask
        // byte gives 64.
        for (int i = 0; i < b.w; ++i) out[i] = static_cast<pf::BYTE>((std::clamp(in[i] + amount, 0, 256) * m[i]) >> 8);
    }
}

void FCVSurface::multiplyMask(FCVSurface& destination, int dx, int dy, int fill) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    const int width = destination.getWidth();
    const int height = destination.getHeight();
    pf::GdiFlush();
    // A mask that covers the destination exactly is multiplied directly, without the temporary
    // surface needed below.
    if (dx == 0 && dy == 0 && getWidth() == width && getHeight() == height) {
        surface::multiplyMask(destination.rowsAt(0, 0), rowsAt(0, 0), width, height);
        return;
    }
    // This mask placed at (dx, dy) on a plane of the fill byte.
    FCVSurface placed(width, height, fill);
    // Pixels of the destination outside the placed mask are multiplied by the fill byte instead.
    blt(placed, dx, dy, 0, 0, getWidth(), getHeight());
    surface::multiplyMask(destination.rowsAt(0, 0), placed.rowsAt(0, 0), width, height);
}
