// FCVSurface: making and removing the alpha plane.
#include <memory>
#include <new>
#include <vector>

#include "foundation/Diagnostic.h"
#include "surface/FCVSurface.h"

namespace {

constexpr pf::BYTE kKeyCell = 0;
constexpr pf::BYTE kEdgeCell = 8;
constexpr pf::BYTE kOpaqueCell = 16;

// The picture's cells with a one-cell frame around them, top row first.
class WorkGrid {
public:
    WorkGrid(int width, int height, pf::BYTE frame)
        : columns_(width + 2), cells_(static_cast<std::size_t>(width + 2) * (height + 2), frame) {}

    // Picture coordinates: (0, 0) is the cell inside the frame's corner.
    pf::BYTE& at(int x, int y) { return cells_[static_cast<std::size_t>(y + 1) * columns_ + (x + 1)]; }

    int countNeighbours(int x, int y, pf::BYTE value) {
        return (at(x - 1, y) == value) + (at(x + 1, y) == value) + (at(x, y - 1) == value) +
               (at(x, y + 1) == value);
    }

    std::vector<pf::BYTE>& cells() { return cells_; }

private:
    std::size_t columns_;
    std::vector<pf::BYTE> cells_;
};

}  // namespace

void FCVSurface::deleteAlpha() {
    delete alpha_;
    alpha_ = nullptr;
}

void FCVSurface::createAlpha(int key, bool valuesFlag, int fill) {
    deleteAlpha();
    if (!hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    std::unique_ptr<FCVSurface> plane(new (std::nothrow) FCVSurface(NoBitmap{}));
    if (!plane) throw NotEnoughMemoryException("FCVSurface - createAlpha()");
    plane->create(width, height, fill);
    alpha_ = plane.release();

    if (key == kTopLeftKey) key = getPixel(0, 0);
    if (key >= 0 && key <= 255) {
        // A soft edge around the key's pixels: the key cells become 0, every
        // other cell 16; cells touching a key cell become 8, and the
        // picture's alpha is then 4 or 8 on the outline (two or one key
        // neighbours), 12 just inside it and 16 further in.
        const auto keyByte = static_cast<pf::BYTE>(key);
        WorkGrid grid(width, height, static_cast<pf::BYTE>(key + 1));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) grid.at(x, y) = getPixel(x, y);
        }
        for (pf::BYTE& cell : grid.cells()) cell = cell == keyByte ? kKeyCell : kOpaqueCell;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (grid.at(x, y) == kOpaqueCell && grid.countNeighbours(x, y, kKeyCell) > 0) {
                    grid.at(x, y) = kEdgeCell;
                }
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (grid.at(x, y) == kKeyCell) continue;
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

    if (valuesFlag) {
        alphaFlags_ |= kAlphaValues;
    } else {
        alphaFlags_ &= ~kAlphaValues;
    }
}
