// The curtains: a curtain (the second picture, tiled) comes in from one
// side and moves on over the old content, leaving a band of its fill
// colour; then, when there is a cover (the third picture, tiled), the cover
// comes in over the fill colour and moves out again, uncovering the
// picture.
#include <algorithm>

#include "foundation/FCLock.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"

namespace {

// The curtain's first non-zero pixel, scanning the rows from the top and
// each row from the left; 0 when every pixel is 0.
int firstNonZero(const FCVSurface& picture) {
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixel(x, y) != 0) return picture.getPixel(x, y);
    return 0;
}

}  // namespace

void FCDrawEngine::drawSheet(const FCVSurface& sheet, int side, int p, int key, int fill) {
    const int l = rect_.getLeft(), t = rect_.getTop();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    const bool across = side < 2;
    const int extent = across ? w : h;
    const int offset = p - extent;  // where the sheet lies, along its way
    // The sheet's corner in the target.
    int x = l, y = t;
    FCRect behind;
    switch (side) {
    case 0: x = l + offset; behind.set(l, t, l + offset, t + h); break;
    case 1: x = l - offset; behind.set(l + w - offset, t, l + w, t + h); break;
    case 2: y = t + offset; behind.set(l, t, l + w, t + offset); break;
    default: y = t - offset; behind.set(l, t + h - offset, l + w, t + h); break;
    }
    FCLock hold(pictureLock());
    if (fill >= 0 && offset > 0) {
        behind.intersect(rect_);
        if (behind.getWidth() > 0 && behind.getHeight() > 0) target8_->fill(fill, &behind);
    }
    FCRect shown(x, y, x + w, y + h);
    if (!shown.intersect(rect_)) return;
    sheet.blt(*target8_, shown.getLeft(), shown.getTop(), shown.getLeft() - x, shown.getTop() - y, shown.getWidth(),
              shown.getHeight(), key);
}

void FCDrawEngine::cover(int side, int key, int steps, pf::DWORD wait, const FCVSurface& covering, int fill,
                         FCVSurface& old, Pacer& pacer) {
    const int extent = side < 2 ? rect_.getWidth() : rect_.getHeight();
    const int unit = extent / steps;
    const auto pictureBase = [&] {
        FCLock hold(pictureLock());
        if (key != FCVSurface::kNoKey) old.blt(*target8_, rect_.getLeft(), rect_.getTop(), 0, 0, rect_.getWidth(),
                                               rect_.getHeight());
        fullDraw(key);
    };
    {
        FCLock hold(pictureLock());
        target8_->copyPalette(*picture_);
    }
    for (int k = 1; k < steps; ++k) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            target8_->fill(fill, &rect_);
            drawSheet(covering, side, k * unit, 0, -1);
        }
        repaintAll();
        pacer.wait(wait);
    }
    pacer.mark();
    {
        FCLock hold(pictureLock());
        pictureBase();
        drawSheet(covering, side, extent, 0, -1);
    }
    repaintAll();
    pacer.wait(wait);
    for (int k = 1; k < steps; ++k) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            pictureBase();
            drawSheet(covering, side, extent + k * unit, 0, -1);
        }
        repaintAll();
        pacer.wait(wait);
    }
    pictureBase();
    repaintAll();
}

void FCDrawEngine::curtain(int type, int key, int steps, int wait, Pacer& pacer) {
    if (second_ == nullptr || !second_->hasBitmap()) return;
    const int c = type - 65;
    const int side = c / 4;
    const int l = rect_.getLeft(), t = rect_.getTop();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    const pf::DWORD pause = static_cast<pf::DWORD>(std::max(wait, 0));
    const int fill = firstNonZero(*second_);

    FCVSurface old(w, h, -1);
    {
        FCLock hold(pictureLock());
        old.copyPalette(*target8_);
        target8_->blt(old, 0, 0, l, t, w, h);
    }
    FCVSurface sheet(w, h, 0);
    second_->tile(sheet, nullptr, false);
    // The old content back, then the sheet's step: one frame.
    const auto frame = [&](int p, int band) {
        FCLock hold(pictureLock());
        old.blt(*target8_, l, t, 0, 0, w, h);
        drawSheet(sheet, side, p, 0, band);
    };

    const int extent = side < 2 ? w : h;
    const int unit = extent / steps;
    // In: the curtain's leading part grows, then the whole curtain.
    for (int k = 1; k < steps; ++k) {
        pacer.mark();
        frame(k * unit, -1);
        repaintAll();
        pacer.wait(pause);
    }
    pacer.mark();
    frame(extent, -1);
    repaintAll();
    pacer.wait(pause);
    // On: the curtain moves over, a band of the fill colour behind it.
    for (int k = 1; k < steps; ++k) {
        pacer.mark();
        frame(extent + k * unit, fill);
        repaintAll();
        pacer.wait(pause);
    }
    pacer.mark();
    {
        FCLock hold(pictureLock());
        target8_->fill(fill);
    }
    repaint(nullptr);
    pacer.wait(pause);
    if (third_ == nullptr || !third_->hasBitmap()) return;

    FCVSurface covering(w, h, 0);
    third_->tile(covering, nullptr, false);
    cover(c % 4, key, steps, pause, covering, fill, old, pacer);
}
