// The transitions that reveal the picture by parts: splits, slides, random
// dissolves and interlaced reveals.
#include <algorithm>
#include <memory>

#include "foundation/FCLock.h"
#include "foundation/FCRandom.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// Whether the right button is down or was pressed since the last poll.
bool rightButtonPolled() { return (pf::GetAsyncKeyState(pf::VK_RBUTTON) & 0x8001) != 0; }

}  // namespace

// Keeps a transition's old content in a surface of the target's own depth, so exactly one of
// saved8_ and saved24_ is set. The transitions make it before their first drawing and put it back
// under each frame.
class FCDrawEngine::SavedArea {
public:
    // A copy of the rectangle of whichever target is set; the lock is the
    // target's picture lock.
    SavedArea(FCCriticalSection& lock, FCVSurface* target8, FCVSurface24* target24, const FCRect& rect)
        : lock_(lock), target8_(target8), target24_(target24), rect_(rect) {
        FCLock hold(lock_);
        const int w = rect.getWidth(), h = rect.getHeight();
        if (target8 != nullptr) {
            saved8_ = std::make_unique<FCVSurface>(w, h, -1);
            saved8_->copyPalette(*target8);
            target8->blt(*saved8_, 0, 0, rect.getLeft(), rect.getTop(), w, h);
        } else {
            saved24_ = std::make_unique<FCVSurface24>(w, h);
            target24->blt(*saved24_, 0, 0, rect.getLeft(), rect.getTop(), w, h);
        }
    }
    // Puts the whole copy back.
    void restore() { restoreBlock(0, 0, rect_.getWidth(), rect_.getHeight(), rect_.getLeft(), rect_.getTop()); }
    // The copy's block (x, y, w, h) to (dx, dy) of the target, opaquely.
    void restoreBlock(int x, int y, int w, int h, int dx, int dy) {
        // Callers already hold this lock when they restore and draw as one frame; taking it again
        // relies on the lock letting its owner in twice.
        FCLock hold(lock_);
        if (saved8_) saved8_->blt(*target8_, dx, dy, x, y, w, h);
        if (saved24_) saved24_->blt(*target24_, dx, dy, x, y, w, h);
    }
    FCVSurface* picture8() const { return saved8_.get(); }

private:
    FCCriticalSection& lock_;
    FCVSurface* target8_;
    FCVSurface24* target24_;
    FCRect rect_;
    std::unique_ptr<FCVSurface> saved8_;
    std::unique_ptr<FCVSurface24> saved24_;
};

void FCDrawEngine::drawBlock(int dx, int dy, int sx, int sy, int w, int h, int key) {
    // Blocks of zero size are normal, as in splitOpen at k = 0, and end here. sx and sy count from
    // the picture's corner, so callers add sourceX_ and sourceY_ themselves.
    if (w <= 0 || h <= 0) return;
    FCLock hold(pictureLock());
    if (target24_ != nullptr)
        picture_->blt(*target24_, dx, dy, sx, sy, w, h, key);
    else
        picture_->blt(*target8_, dx, dy, sx, sy, w, h, key);
}

void FCDrawEngine::splitOpen(int type, int key, Pacer& pacer) {
    const int l = rect_.getLeft(), t = rect_.getTop(), r = rect_.getRight(), b = rect_.getBottom();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    const int u = w / 16, v = h / 16;
    // A rectangle under 16 pixels both ways has no step to show and goes straight to the full
    // draw.
    if (u != 0 || v != 0) {
        SavedArea saved(pictureLock(), target8_, target24_, rect_);
        const int cx = l + w / 2, cy = t + h / 2;
        for (int k = 0; k < 7; ++k) {
            pacer.mark();
            FCRect area;
            {
                FCLock hold(pictureLock());
                saved.restore();
                if (type == 27) {
                    // The picture's outer edges come out of the centre. With l = 0, w = 160,
                    // sourceX_ = 0 and k = 3, a is 30: picture columns 0 to 29 land at 50 to 79,
                    // and columns 130 to 159 at 80 to 109. The loop ends with 60 columns on each
                    // side of the centre.
                    const int a = k * u;
                    drawBlock(cx - a, t, sourceX_, sourceY_, a, h, key);
                    drawBlock(cx, t, sourceX_ + w - a, sourceY_, a, h, key);
                    area.set(cx - a, t, cx + a, b);
                } else {
                    const int a = k * v;
                    drawBlock(l, cy - a, sourceX_, sourceY_, w, a, key);
                    drawBlock(l, cy, sourceX_, sourceY_ + h - a, w, a, key);
                    area.set(l, cy - a, r, cy + a);
                }
            }
            repaint(&area);
            pacer.wait(20);
        }
    }
    fullDraw(key);
    repaintAll();
}

void FCDrawEngine::splitClose(int type, int key, Pacer& pacer) {
    const int l = rect_.getLeft(), t = rect_.getTop();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    const int u = w / 16, v = h / 16;
    SavedArea saved(pictureLock(), target8_, target24_, rect_);
    const int cx = l + w / 2, cy = t + h / 2;
    for (int k = 7; k >= 1; --k) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            saved.restore();
            // The old content has to be back under the picture first, or the pixels the key leaves
            // out would show the halves of the previous frame.
            fullDraw(key);
            if (type == 29) {
                // The old content's outer parts close up on the centre: with l = 0 and w = 160, k
                // = 7 moves its first 70 columns to 10 to 79 and its last 70 to 80 to 149; k = 1
                // leaves 10 on each side.
                const int a = k * u;
                if (a > 0) {
                    saved.restoreBlock(0, 0, a, h, cx - a, t);
                    saved.restoreBlock(w - a, 0, a, h, cx, t);
                }
            } else {
                const int a = k * v;
                if (a > 0) {
                    saved.restoreBlock(0, 0, w, a, l, cy - a);
                    saved.restoreBlock(0, h - a, w, a, l, cy);
                }
            }
        }
        repaintAll();
        pacer.wait(20);
    }
    fullDraw(key);
    repaintAll();
}

void FCDrawEngine::slide(int type, int key, Pacer& pacer) {
    const int l = rect_.getLeft(), t = rect_.getTop(), r = rect_.getRight(), b = rect_.getBottom();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    const int uw = std::max(w / 16, 1), uh = std::max(h / 16, 1);
    std::unique_ptr<SavedArea> saved;
    // Without a key each part covers the last one completely, since the parts only grow. With a
    // key the old content must return before each step, so only then is a copy made.
    if (key != FCVSurface::kNoKey) saved = std::make_unique<SavedArea>(pictureLock(), target8_, target24_, rect_);
    const int sx = sourceX_, sy = sourceY_;
    for (int i = 1; i <= 16; ++i) {
        pacer.mark();
        if (i == 16) {
            {
                FCLock hold(pictureLock());
                if (saved) saved->restore();
                fullDraw(key);
            }
            pacer.wait(10);
            repaintAll();
            break;
        }
        const int wi = std::min(uw * i, w), hi = std::min(uh * i, h);
        FCRect part;
        int px = sx, py = sy;
        switch (type) {
        case 30: part.set(l, t, l + wi, t + hi); px = sx + w - wi; py = sy + h - hi; break;
        // The part at the left edge shows the picture's far columns, so the picture seems to move
        // in: w = 100 and i = 5 give wi = 30 and reading starts at sx + 70. Parts at the right or
        // bottom edge read from the picture's near side in that direction.
        case 31: part.set(l, t, l + wi, b); px = sx + w - wi; break;
        case 32: part.set(l, b - hi, l + wi, b); px = sx + w - wi; break;
        case 33: part.set(l, b - hi, r, b); break;
        case 34: part.set(r - wi, b - hi, r, b); break;
        case 35: part.set(r - wi, t, r, b); break;
        case 36: part.set(r - wi, t, r, t + hi); py = sy + h - hi; break;
        default: part.set(l, t, r, t + hi); py = sy + h - hi; break;
        }
        {
            FCLock hold(pictureLock());
            if (saved) saved->restore();
            drawBlock(part.getLeft(), part.getTop(), px, py, part.getWidth(), part.getHeight(), key);
        }
        pacer.wait(10);
        repaint(&part);
    }
}

void FCDrawEngine::randomLines(bool rows) {
    const int count = rows ? rect_.getHeight() : rect_.getWidth();
    FCRandom random;
    random.randomize();
    random.createSequence(count);
    // dissolve has drawn the picture already, so each offset k just brings one line of it to the
    // window; −1 ends the sequence.
    for (int k = random.readSequence(); k != -1; k = random.readSequence()) {
        FCRect line;
        if (rows)
            line.set(rect_.getLeft(), rect_.getTop() + k, rect_.getRight(), rect_.getTop() + k + 1);
        else
            line.set(rect_.getLeft() + k, rect_.getTop(), rect_.getLeft() + k + 1, rect_.getBottom());
        repaint(&line);
    }
}

bool FCDrawEngine::blockStage(int bw, int bh, int limit, bool& cut) {
    const int w = rect_.getWidth(), h = rect_.getHeight();
    // Rounded up so that a partial block counts: w = 100 with bw = 32 gives 4 columns, the last
    // cut to 4 pixels by std::min below. k = 6 is then column 2 of row 1.
    const int columns = (w + bw - 1) / bw;
    const int rows = (h + bh - 1) / bh;
    FCRandom random;
    random.randomize();
    random.createSequence(columns * rows);
    int done = 0;
    for (int k = random.readSequence(); k != -1; k = random.readSequence()) {
        const int left = rect_.getLeft() + (k % columns) * bw;
        const int top = rect_.getTop() + (k / columns) * bh;
        const FCRect block(left, top, std::min(left + bw, rect_.getRight()), std::min(top + bh, rect_.getBottom()));
        repaint(&block);
        ++done;
        // The button is polled once per row's worth of blocks rather than at each block. A cut
        // ends only the dissolving: the caller still repaints the whole rectangle.
        if (done % columns == 0 && rightButtonPolled()) {
            cut = true;
            return true;
        }
        // The test comes after the repaint, so a limit of 600 lets 601 blocks through.
        if (limit != 0 && done > limit) return false;
    }
    return limit == 0;
}

void FCDrawEngine::comb(Pacer& pacer) {
    pacer.mark();
    // Even columns first, then even rows: of each 2 × 2 pixels only the one at odd offsets stays
    // hidden.
    for (int x = 0; x < rect_.getWidth(); x += 2) {
        const FCRect strip(rect_.getLeft() + x, rect_.getTop(), rect_.getLeft() + x + 1, rect_.getBottom());
        repaint(&strip);
    }
    for (int y = 0; y < rect_.getHeight(); y += 2) {
        const FCRect strip(rect_.getLeft(), rect_.getTop() + y, rect_.getRight(), rect_.getTop() + y + 1);
        repaint(&strip);
    }
    pacer.wait(50);
}

void FCDrawEngine::dissolve(int type, int key, Pacer& pacer) {
    fullDraw(key);
    bool cut = false;
    if (type == 48 || type == 49) {
        randomLines(type == 48);
    } else if (type >= 40) {
        if (type >= 44) comb(pacer);
        const int size = 32 >> ((type - 40) % 4);
        blockStage(size, size, 0, cut);
    } else {
        if (type == 39) comb(pacer);
        const int area = rect_.getWidth() * rect_.getHeight();
        // A stage returns true when the button cuts it or when it has no limit, and either skips
        // the rest. At 640 × 480 the limits are 600, 600 and 300, and the 32-pixel stage then runs
        // through its 300 blocks. Below 512 pixels of area the first limit is 0, so the 4-pixel
        // stage runs to its end and is the only one.
        if (!blockStage(4, 4, area / 512, cut) && !blockStage(8, 8, area / 512, cut) &&
            !blockStage(16, 16, area / 1024, cut))
            blockStage(32, 32, 0, cut);
    }
    repaintAll();
}

void FCDrawEngine::interlace(int type, int key, Pacer& pacer) {
    fullDraw(key);
    pacer.mark();
    const int w = rect_.getWidth(), h = rect_.getHeight();
    // One pass of one-pixel strips: rows or columns from first by step
    // while inside.
    const auto pass = [&](bool rows, int first, int step) {
        int j = 0;
        for (int k = first; k >= 0 && k < (rows ? h : w); k += step, ++j) {
            FCRect strip;
            if (rows)
                strip.set(rect_.getLeft(), rect_.getTop() + k, rect_.getRight(), rect_.getTop() + k + 1);
            else
                strip.set(rect_.getLeft() + k, rect_.getTop(), rect_.getLeft() + k + 1, rect_.getBottom());
            repaint(&strip);
            if (j == 0 || j % 6 == 5) pacer.wait(1);
        }
    };
    // This gives 9 for both h = 10 and h = 11. With h = 1 it is −1, and pass ends at once.
    const int lastOddRow = (h - 1) % 2 == 1 ? h - 1 : h - 2;
    const int lastOddColumn = (w - 1) % 2 == 1 ? w - 1 : w - 2;
    if (type == 50) {
        pass(true, 0, 2);
        pass(true, lastOddRow, -2);
    } else if (type == 51) {
        pass(false, 0, 2);
        pass(false, lastOddColumn, -2);
    } else {
        pass(false, 0, 2);
        pass(true, 0, 2);
        // The odd columns complete what the first pass began, so the odd rows need no pass of
        // their own.
        pass(false, lastOddColumn, -2);
    }
    repaintAll();
}
