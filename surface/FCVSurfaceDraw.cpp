// FCVSurface: drawing through GDI onto device contexts.
#include <algorithm>

#include "surface/FCPalette.h"
#include "surface/FCVSurface.h"

void FCVSurface::draw(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy) {
    if (!target.hasDC() || !hasBitmap()) return;
    // Zero stands for the surface's full width or height, which is how the overload without a
    // position draws everything.
    if (w == 0) w = getWidth();
    if (h == 0) h = getHeight();
    bltToContext(target, x, y, w, h, sx, sy, 1, 1);
}

void FCVSurface::draw(FCDeviceContext& target, const FCRect& rect) {
    draw(target, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0);
}

void FCVSurface::draw(FCDeviceContext& target) { draw(target, 0, 0, 0, 0, 0, 0); }

void FCVSurface::draw(pf::HWND window) {
    if (window == nullptr) return;
    // The context lives only for this call, and the overload it is passed to checks whether it
    // holds a DC.
    FCDeviceContext windowDC(window, FCDeviceContext::kWindow);
    draw(windowDC);
}

void FCVSurface::drawTiled(FCDeviceContext& target, const FCRect& rect) {
    if (!target.hasDC() || !hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    // Rounded up so that a partial tile covers the remainder: a width of 100 with 32-pixel tiles
    // gives (100 + 31) / 32 = 4 columns. An empty rectangle gives 0 and draws nothing.
    const int columns = rect.getWidth() > 0 ? (rect.getWidth() + width - 1) / width : 0;
    const int rows = rect.getHeight() > 0 ? (rect.getHeight() + height - 1) / height : 0;
    if (columns == 0 || rows == 0) return;
    bltToContext(target, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0, columns,
                 rows);
}

// The first tile lands at (x, y); the others follow at steps of the
// surface's size. The tiles are cut to the w × h area (for one tile, the
// block itself).
void FCVSurface::bltToContext(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy,
                              int columns, int rows) {
    FCPalette palette;
    palette.createFromSurface(*this);
    // The palette is selected and realized before any blit, so that a palette-based target maps
    // the colours by this surface's table.
    target.selectPalette(palette);
    target.realizePalette();

    FCDeviceContext& source = getDC();
    // A single column steps by w, so the block keeps the requested width. With several, the last
    // is cut: for width 100 and 32-pixel tiles it starts at 96 and is min(32, 4) = 4 wide.
    const int stepX = columns > 1 ? getWidth() : w;
    const int stepY = rows > 1 ? getHeight() : h;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int left = i * stepX;
            const int top = j * stepY;
            pf::BitBlt(target.getDC(), x + left, y + top, std::min(stepX, w - left),
                       std::min(stepY, h - top), source.getDC(), sx, sy, pf::SRCCOPY);
        }
    }
    releaseDC();

    // The target gets its former palette back before the local one goes out of scope.
    if (palette.isValid()) target.restore(FCDeviceContext::kPaletteSlot);
}
