/*
 * Copies a page's data rows into a surface, leaving the target as it is where the data hold a kept
 * value. Clipping happens once, in forEachDeltaRow, which hands each visible row to a lambda. The
 * three put methods differ in pixel size, in the value they keep and in how a value becomes a
 * pixel.
 */
#include "animation/DeltaPixels.h"

#include <algorithm>

#include "foundation/LittleEndian.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

constexpr pf::DWORD kGreyStep = 0x010101;
constexpr pf::DWORD kColourBits = 0x00FFFFFF;

// Calls put (target row, first column, count, data row start) for each data
// row that meets the width × height target, cut to the columns inside it.
template <class Put>
void forEachDeltaRow(int width, int height, const DeltaPixels::Block& block, const pf::BYTE* data,
                     std::size_t bytesPerPixel, Put put) {
    if (block.w <= 0 || block.h <= 0) return;
    const int left = std::max(block.x, 0);
    const int right = std::min(block.x + block.w, width);
    if (left >= right) return;
    const std::size_t rowBytes = static_cast<std::size_t>(block.w) * bytesPerPixel;
    // Skips the pixels cut off at the left. With x = -3, w = 10 and a target 5 wide, columns 0 to
    // 4 are written from data pixel 3 on, 12 bytes in at 4 bytes a pixel. A row still advances by
    // its full, uncut width.
    const std::size_t skip = static_cast<std::size_t>(left - block.x) * bytesPerPixel;
    for (int j = 0; j < block.h; ++j) {
        // With y = 10 and h = 4, data row 0 goes to row 10, or bottom-up to row 13. Rows outside
        // the target may come first or last, so they are skipped without ending the loop.
        const int row = block.bottomUp ? block.y + block.h - 1 - j : block.y + j;
        if (row < 0 || row >= height) continue;
        put(row, left, right - left, data + static_cast<std::size_t>(j) * rowBytes + skip);
    }
}

}  // namespace

void DeltaPixels::putIndexedPixels(FCVSurface24& target, const pf::BYTE* data, const Block& block,
                                   const pf::BYTE* palette) {
    if (!target.hasBitmap()) return;
    forEachDeltaRow(target.getWidth(), target.getHeight(), block, data, 1,
                    [&](int row, int x, int count, const pf::BYTE* in) {
                        pf::DWORD* out = target.pixelAddress(x, row);
                        for (int i = 0; i < count; ++i) {
                            const pf::BYTE index = in[i];
                            // The test is on the index, not the colour, so an entry that is black
                            // in the palette is still drawn.
                            if (index == 0) continue;
                            // Bytes 10, 20, 30 (hex) of an entry load as 0x302010 once the
                            // reserved byte is masked off; without a palette, index 0x80 gives
                            // 0x808080.
                            out[i] = palette != nullptr ? loadU32(palette + 4 * index) & kColourBits
                                                        : index * kGreyStep;
                        }
                    });
}

void DeltaPixels::putPixels(FCVSurface24& target, const pf::BYTE* data, const Block& block) {
    if (!target.hasBitmap()) return;
    forEachDeltaRow(target.getWidth(), target.getHeight(), block, data, 4,
                    [&](int row, int x, int count, const pf::BYTE* in) {
                        pf::DWORD* out = target.pixelAddress(x, row);
                        // A select rather than a skip: the loop runs on
                        // vectors, and a kept pixel is written back as it was.
                        for (int i = 0; i < count; ++i) {
                            const pf::DWORD pixel = loadU32(in + 4 * i);
                            out[i] = pixel != 0 ? pixel : out[i];
                        }
                    });
}

void DeltaPixels::putBytes(FCVSurface& target, const pf::BYTE* data, const Block& block, int keep) {
    if (!target.hasBitmap()) return;
    forEachDeltaRow(target.getWidth(), target.getHeight(), block, data, 1,
                    [&](int row, int x, int count, const pf::BYTE* in) {
                        pf::BYTE* out = target.pixelAddress(x, row);
                        // kKeepNone lies outside the byte range, so no data byte could equal it
                        // and the row can be copied whole.
                        if (keep == kKeepNone) {
                            std::copy(in, in + count, out);
                            return;
                        }
                        for (int i = 0; i < count; ++i) {
                            if (in[i] != keep) out[i] = in[i];
                        }
                    });
}
