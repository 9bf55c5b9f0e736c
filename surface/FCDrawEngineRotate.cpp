// The rotations: the picture turning about the horizontal axis through its
// centre (its rows squeezed towards the centre row) or the vertical one
// (its columns towards the centre column).
#include <algorithm>
#include <cstdint>

#include "foundation/FCLock.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"

namespace {

// The picture squeezed at the angle into the destination of its size:
// source line i goes to n / 2 + ((i − n / 2) × S[a]) / 65536, drawn when
// that differs from the previous line's place and lies inside. Rows are
// blitted with the key, columns copied byte by byte without the key's
// bytes (key −2 copies all).
void squeeze(const FCVSurface& picture, FCVSurface& into, int angle, int key, bool rows) {
    const std::int64_t s = FCDrawEngine::sineOf(angle);
    const int n = rows ? picture.getHeight() : picture.getWidth();
    const int half = n / 2;
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const int line = half + static_cast<int>(((i - half) * s) / 65536);
        const bool draw = line != previous && line >= 0 && line < n;
        previous = line;
        if (!draw) continue;
        if (rows) {
            picture.blt(into, 0, line, 0, i, picture.getWidth(), 1, key);
            continue;
        }
        for (int y = 0; y < picture.getHeight(); ++y) {
            const pf::BYTE value = picture.getPixel(i, y);
            if (key == FCVSurface::kNoKey || value != static_cast<pf::BYTE>(key)) *into.pixelAddress(line, y) = value;
        }
    }
}

}  // namespace

void FCDrawEngine::putBackdrop(FCVSurface& into, int ox, int oy, const FCVSurface* backdrop,
                               bool backdropIsThird) const {
    into.fill(0);
    if (backdrop == nullptr) return;
    // The third picture's top-left and the saved rectangle both lie at the
    // rectangle's corner.
    const int w = backdropIsThird ? backdrop->getWidth() : rect_.getWidth();
    const int h = backdropIsThird ? backdrop->getHeight() : rect_.getHeight();
    backdrop->blt(into, ox, oy, 0, 0, w, h);
}

void FCDrawEngine::turn(const FCVSurface& picture, int ox, int oy, int a, int b, int step, int key, bool rows,
                        const FCVSurface* backdrop, bool backdropIsThird) {
    if (a < 0 || b < 0 || !picture.hasBitmap()) return;
    FCVSurface frame(picture.getWidth(), picture.getHeight(), -1);
    frame.copyPalette(picture);
    if (key == FCVSurface::kTopLeftKey) key = picture.getPixel(0, 0);
    const int direction = a < b ? step : -step;
    for (int angle = a; a < b ? angle < b : angle > b; angle += direction) {
        putBackdrop(frame, ox, oy, backdrop, backdropIsThird);
        squeeze(picture, frame, angle, key, rows);
        {
            FCLock hold(pictureLock());
            frame.blt(*target8_, rect_.getLeft(), rect_.getTop(), ox, oy, rect_.getWidth(), rect_.getHeight());
        }
        repaintAll();
    }
}

void FCDrawEngine::rotate(int type, int key, int step, int count) {
    step = std::max(step, 1);
    const bool rows = type == 60 || type == 62;
    const bool oneAndAHalf = type == 62 || type == 63;
    const int w = rect_.getWidth(), h = rect_.getHeight();
    // The rectangle as it is now: the old content, and the backdrop when
    // there is no third picture.
    FCVSurface old(w, h, -1);
    {
        FCLock hold(pictureLock());
        old.copyPalette(*target8_);
        target8_->blt(old, 0, 0, rect_.getLeft(), rect_.getTop(), w, h);
    }
    const FCVSurface* backdrop = third_ != nullptr ? third_ : &old;
    const bool isThird = third_ != nullptr;
    const int sx = sourceX_, sy = sourceY_;

    if (key == FCVSurface::kNoKey) {
        if (oneAndAHalf)
            turn(old, 0, 0, 450, 180, step, key, rows, backdrop, isThird);
        else
            turn(old, 0, 0, 90, 0, step, key, rows, backdrop, isThird);
        {
            FCLock hold(pictureLock());
            target8_->copyPalette(*picture_);
        }
        turn(*picture_, sx, sy, 0, 90, step, key, rows, backdrop, isThird);
        fullDraw(key);
        repaintAll();
        return;
    }

    const FCVSurface* shown = picture_;
    if (count != 0 && second_ != nullptr) {
        for (int left = count; left > 0; --left) {
            turn(*picture_, sx, sy, 90, 0, step, key, rows, backdrop, isThird);
            turn(*second_, sx, sy, 180, 90, step, key, rows, backdrop, isThird);
            if (left > 1) {
                turn(*second_, sx, sy, 90, 0, step, key, rows, backdrop, isThird);
                turn(*picture_, sx, sy, 180, 90, step, key, rows, backdrop, isThird);
            }
        }
        shown = second_;
    } else if (count != 0) {
        for (int left = count; left > 0; --left) turn(*picture_, sx, sy, 0, 360, step, key, rows, backdrop, isThird);
        turn(*picture_, sx, sy, 0, 90, step, key, rows, backdrop, isThird);
    } else if (oneAndAHalf) {
        turn(*picture_, sx, sy, 360, 90, step, key, rows, backdrop, isThird);
    } else {
        turn(*picture_, sx, sy, 0, 90, step, key, rows, backdrop, isThird);
    }

    // The final frame: the shown picture's block with the key over the
    // backdrop.
    FCVSurface frame(shown->getWidth(), shown->getHeight(), -1);
    frame.copyPalette(*shown);
    putBackdrop(frame, sx, sy, backdrop, isThird);
    shown->blt(frame, sx, sy, sx, sy, w, h, key);
    {
        FCLock hold(pictureLock());
        frame.blt(*target8_, rect_.getLeft(), rect_.getTop(), sx, sy, w, h);
    }
    repaintAll();
}
