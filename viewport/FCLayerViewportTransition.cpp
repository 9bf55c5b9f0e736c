// The redraw of a layer with a transition code, the plain transition over a
// rectangle and its reveals (wipes, random tiles and mosaics, random lines,
// interlaced sweeps), and the pacing that every transition step shares.
#include <algorithm>

#include "foundation/FCLock.h"
#include "foundation/FCRandom.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

// The longest sleep between two looks at the quit event.
constexpr pf::DWORD kQuitSlice = 10;
// A wipe's eight steps, 20 ms each.
constexpr int kWipeSteps = 8;
// waitTransitionStep takes the drawing time off these 20 ms, so a wipe lasts about 160 ms unless
// presenting a step takes longer than that.
constexpr pf::DWORD kWipeStepMs = 20;

// The part of a wipe presented at step X × Y of the rectangle.
struct WipeParts {
    // The four places are enough because code 23 adds four parts and the other codes add one or
    // two. add does not check the limit, so a new code with more parts needs a larger array.
    FCRect part[4];
    int count = 0;
    // The steps are rounded and sometimes widened, so a part can reach past the rectangle. It is
    // cut to the bounds here, and dropped if nothing is left.
    void add(const FCRect& rect, const FCRect& bounds) {
        FCRect cut = rect;
        if (cut.intersect(bounds)) part[count++] = cut;
    }
};

// x and y say how far the wipe has come from its start, so each result holds the region of the
// step before as well as the new strip. Codes 10 to 17 grow from a corner or an edge, 18 to 20
// from the middle outwards, and 21 to 23 from opposite edges inwards.
WipeParts wipePartsOf(int code, const FCRect& r, int x, int y) {
    const int l = r.getLeft();
    const int t = r.getTop();
    const int rr = r.getRight();
    const int b = r.getBottom();
    WipeParts parts;
    switch (code) {
    case 10: parts.add(FCRect(l, t, l + x, t + y), r); break;
    case 11: parts.add(FCRect(l, t, l + x, b), r); break;
    case 12: parts.add(FCRect(l, b - y, l + x, b), r); break;
    case 13: parts.add(FCRect(l, b - y, rr, b), r); break;
    case 14: parts.add(FCRect(rr - x, b - y, rr, b), r); break;
    case 15: parts.add(FCRect(rr - x, t, rr, b), r); break;
    case 16: parts.add(FCRect(rr - x, t, rr, t + y), r); break;
    case 17: parts.add(FCRect(l, t, rr, t + y), r); break;
    case 18: {
        // The band stays centred while it grows: with a height of 100 and y = 24 it runs from t +
        // 38 to t + 62.
        const int m = t + (b - t - y) / 2;
        parts.add(FCRect(l, m, rr, m + y), r);
        break;
    }
    case 19: {
        const int m = l + (rr - l - x) / 2;
        parts.add(FCRect(m, t, m + x, b), r);
        break;
    }
    case 20: {
        const int left = l + (rr - l - x) / 2;
        const int top = t + (b - t - y) / 2;
        parts.add(FCRect(left, top, left + x, top + y), r);
        break;
    }
    case 21:
        parts.add(FCRect(l, t, rr, t + y / 2), r);
        parts.add(FCRect(l, b - y / 2, rr, b), r);
        break;
    case 22:
        parts.add(FCRect(l, t, l + x / 2, b), r);
        parts.add(FCRect(rr - x / 2, t, rr, b), r);
        break;
    default:  // 23
        // The four bands form a frame that closes inwards. They overlap in the corners, which are
        // therefore presented more than once per step.
        parts.add(FCRect(l, t, rr, t + y / 2), r);
        parts.add(FCRect(l, b - y / 2, rr, b), r);
        parts.add(FCRect(l, t, l + x / 2, b), r);
        parts.add(FCRect(rr - x / 2, t, rr, b), r);
        break;
    }
    return parts;
}

}  // namespace

// ---- Pacing and presentation ----

bool FCLayerViewport::isQuitRequested() {
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    // With no host or no event there is nothing to ask for a quit, and the answer is false. The
    // wait below has a timeout of 0, so it only polls.
    const pf::HANDLE quit = host != nullptr ? host->quitEvent(*this) : nullptr;
    return quit != nullptr && pf::WaitForSingleObject(quit, 0) == pf::WAIT_OBJECT_0;
}

// Fills up a step to ms and returns true on a quit. With a timer, the time since its last reset
// counts towards the step: after 7 ms of drawing in a 20 ms step, 13 ms remain and are slept as 10
// and 3. Without a timer the full ms are slept. Even with nothing left to sleep, the quit event is
// looked at once.
bool FCLayerViewport::waitTransitionStep(FCTickTimer* timer, pf::DWORD ms) {
    pf::DWORD rest = ms;
    if (timer != nullptr) {
        const pf::DWORD passed = timer->lap();
        rest = passed < ms ? ms - passed : 0;
    }
    // The sleep goes in slices so that a quit is seen within one of them;
    // the platform's sleep is what a fake clock follows.
    bool quit = isQuitRequested();
    while (!quit && rest > 0) {
        const pf::DWORD slice = std::min(rest, kQuitSlice);
        pf::Sleep(slice);
        rest -= slice;
        quit = isQuitRequested();
    }
    if (timer != nullptr) timer->reset();
    return quit;
}

// The lock is taken for one part at a time, so other users of the viewport get their turn between
// the parts of a long reveal.
void FCLayerViewport::presentPart(const FCRect& rect) {
    if (rect.isEmpty()) return;
    FCLock hold(viewportLock_);
    if (getHwnd() != nullptr) redraw(&rect, false);
}

// The part is in the coordinates of the layer's picture and is converted to the screen here.
// Callers in the pattern transitions already hold the viewport lock, so it must allow a second
// entry by the same thread.
void FCLayerViewport::presentLayerPart(int index, const FCRect& part) {
    FCLock hold(viewportLock_);
    if (index < 0 || index >= kLayerCount) return;
    FCRect screen = part;
    if (!layers_[index].surfaceToScreen(screen)) return;
    invalidate(screen, true);
}

// ---- Redraw with a code ----

void FCLayerViewport::redrawLayer(int index, int code) {
    FCRect area;
    {
        FCLock hold(viewportLock_);
        // Only the range is tested here, which keeps the array access valid. The animations called
        // below test for themselves whether the layer is in use.
        if (index < 0 || index >= kLayerCount) return;
        layers_[index].getRect(area, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    }
    if (code == 9) {
        // The fade starts at the layer's present level and adds 2 every 100 ms. redrawLayerWith
        // sets the level to 0 first when code 9 comes without a level.
        fadeInLayer(index, 2, 100);
    } else if (code >= 26 && code <= 29) {
        splitLayerIn(index, code);
    } else if (code >= 30 && code <= 37) {
        slideInLayer(index, code);
    } else if (code >= 60 && code <= 63) {
        flipLayerIn(index, code);
    } else {
        showTransition(area, code);
    }
}

// Reveals the union of the layers' areas in one go. The codes that animate a single layer (9, 26
// to 37, 60 to 63) have no branch in revealTransition, so with them the area simply appears whole.
void FCLayerViewport::redrawLayers(int code, int a, int b, int c, int d) {
    FCRect area;
    {
        FCLock hold(viewportLock_);
        for (const int index : {a, b, c, d}) {
            if (!isLayerInUse(index)) continue;
            FCRect rect;
            layers_[index].getRect(rect, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
            area.unite(rect);
        }
    }
    showTransition(area, code);
}

void FCLayerViewport::showTransition(const FCRect& rect, int code) {
    if (rect.isEmpty()) return;
    const FCRect area = rect;
    {
        FCLock hold(viewportLock_);
        invalidate(area, false);
        // While updates are held back nothing is presented. The area has been invalidated by then,
        // so the change is not lost.
        if (updateLockCount_ < 0) return;
    }
    revealTransition(area, code);
    // This last pass shows the area whole after a reveal that was cut short by a quit or the right
    // button, and for codes that have no reveal at all.
    if (code != kNoTransition) presentPart(area);
}

void FCLayerViewport::revealTransition(const FCRect& rect, int code) {
    if (code >= 10 && code <= 23) {
        revealWipe(rect, code);
    } else if (code == 38 || code == 39) {
        revealMosaic(rect, code == 39);
    } else if (code >= 40 && code <= 47) {
        if (code >= 44) sweepLines(rect);
        static constexpr int kTileSides[4] = {32, 16, 8, 4};
        // Codes 40 to 43 and 44 to 47 use the same four sizes. Code 46 gives (46 - 40) % 4 = 2, so
        // tiles of 8, after the line sweep.
        const int side = kTileSides[(code - 40) % 4];
        tilePass(rect, side, side, 0);
    } else if (code == 48 || code == 49) {
        revealRandomLines(rect, code == 48);
    } else if (code >= 50 && code <= 52) {
        revealInterlaced(rect, code);
    }
}

// ---- Reveals ----

void FCLayerViewport::revealWipe(const FCRect& rect, int code) {
    const int extra = (code == 20 || code == 23) ? 2 : 0;
    // At least 1, so that a rectangle narrower than eight pixels still moves.
    const int stepX = std::max(1, static_cast<int>(rect.getWidth()) / kWipeSteps + extra);
    const int stepY = std::max(1, static_cast<int>(rect.getHeight()) / kWipeSteps + extra);
    FCTickTimer timer;
    for (int i = 1; i <= kWipeSteps; ++i) {
        timer.reset();
        // The division drops the remainder: a width of 100 gives steps of 12, and eight of them
        // reach only 96. The last step therefore presents the whole rectangle.
        if (i == kWipeSteps) {
            presentPart(rect);
        } else {
            const WipeParts parts = wipePartsOf(code, rect, i * stepX, i * stepY);
            for (int p = 0; p < parts.count; ++p) presentPart(parts.part[p]);
        }
        if (waitTransitionStep(&timer, kWipeStepMs)) return;
    }
}

// Presents every second column, then every second row. A quarter of the pixels, those in an odd
// column and an odd row, still show the old picture afterwards and are left to the tiles that
// follow.
void FCLayerViewport::sweepLines(const FCRect& rect) {
    for (int x = rect.getLeft(); x < rect.getRight(); x += 2)
        presentPart(FCRect(x, rect.getTop(), x + 1, rect.getBottom()));
    for (int y = rect.getTop(); y < rect.getBottom(); y += 2)
        presentPart(FCRect(rect.getLeft(), y, rect.getRight(), y + 1));
    // The result can be dropped because the tile pass that follows polls for a quit itself.
    waitTransitionStep(nullptr, 50);
}

// Presents the tiles in random order. A limit of 0 means no limit. With a limit the pass ends as
// kLimit even when the tiles run out first, which tells revealMosaic to go on with the next size.
FCLayerViewport::TilePassEnd FCLayerViewport::tilePass(const FCRect& rect, int tileWidth, int tileHeight,
                                                       int limit) {
    // Rounded up, so a width of 100 with tiles of 32 has four columns, the last one cut to 4
    // pixels when it is presented.
    const int columns = (static_cast<int>(rect.getWidth()) + tileWidth - 1) / tileWidth;
    const int rows = (static_cast<int>(rect.getHeight()) + tileHeight - 1) / tileHeight;
    FCRandom random;
    random.createSequence(columns * rows);
    int shown = 0;
    for (std::int32_t tile = random.readSequence(); tile >= 0; tile = random.readSequence()) {
        // The number counts along the rows: with four columns, tile 9 lies in column 1 of row 2.
        const int left = static_cast<int>(rect.getLeft()) + tile % columns * tileWidth;
        const int top = static_cast<int>(rect.getTop()) + tile / columns * tileHeight;
        presentPart(FCRect(left, top, std::min<int>(left + tileWidth, rect.getRight()),
                           std::min<int>(top + tileHeight, rect.getBottom())));
        ++shown;
        if (limit > 0 && shown > limit) return TilePassEnd::kLimit;
        // The button and the quit event are polled once per as many tiles as a row holds. The mask
        // 0x8001 accepts a button that is down now and one pressed since the last query.
        if (shown % columns == 0) {
            // Only the button of our own window counts: the platform's key
            // table holds the keys of the game's windows.
            if ((pf::GetAsyncKeyState(pf::VK_RBUTTON) & 0x8001) != 0) return TilePassEnd::kAborted;
            if (isQuitRequested()) return TilePassEnd::kAborted;
        }
    }
    return limit > 0 ? TilePassEnd::kLimit : TilePassEnd::kComplete;
}

// The tiles grow from pass to pass, and only the last pass covers everything. For 640 × 480 the
// limits are 600, 600 and 300 tiles, then all 300 tiles of 32.
void FCLayerViewport::revealMosaic(const FCRect& rect, bool sweepFirst) {
    if (sweepFirst) sweepLines(rect);
    const int area = static_cast<int>(rect.getWidth()) * static_cast<int>(rect.getHeight());
    static constexpr struct {
        int side;
        int divisor;
    } kPasses[] = {{4, 512}, {8, 512}, {16, 1024}, {32, 0}};
    for (const auto& pass : kPasses) {
        // An area under 512 pixels gives a limit of 0, so the first pass shows all of it and ends
        // as kComplete, which also ends the mosaic.
        const int limit = pass.divisor > 0 ? area / pass.divisor : 0;
        if (tilePass(rect, pass.side, pass.side, limit) != TilePassEnd::kLimit) return;
    }
}

// There is no wait and no look at the quit event here, so the pace is that of presenting and the
// reveal runs to its end.
void FCLayerViewport::revealRandomLines(const FCRect& rect, bool rows) {
    FCRandom random;
    random.createSequence(static_cast<int>(rows ? rect.getHeight() : rect.getWidth()));
    for (std::int32_t line = random.readSequence(); line >= 0; line = random.readSequence()) {
        if (rows) {
            presentPart(FCRect(rect.getLeft(), rect.getTop() + line, rect.getRight(), rect.getTop() + line + 1));
        } else {
            presentPart(FCRect(rect.getLeft() + line, rect.getTop(), rect.getLeft() + line + 1, rect.getBottom()));
        }
    }
}

// Code 50 shows the even rows downwards and the odd rows upwards, and 51 does the same with
// columns. Code 52 shows even columns, even rows, then the odd columns, which complete the
// picture.
void FCLayerViewport::revealInterlaced(const FCRect& rect, int code) {
    const int l = rect.getLeft();
    const int t = rect.getTop();
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    int lines = 0;
    bool quit = false;
    auto line = [&](bool row, int offset) {
        // After a quit the loops still run to their end, but each call returns at once.
        if (quit) return;
        presentPart(row ? FCRect(l, t + offset, l + w, t + offset + 1) : FCRect(l + offset, t, l + offset + 1, t + h));
        // The count runs on across the passes, and every sixth line is followed by a pause of 1 ms
        // with a look at the quit event.
        if (++lines % 6 == 0) quit = waitTransitionStep(nullptr, 1);
    };
    auto forward = [&](bool row, int size) {
        for (int offset = 0; offset < size; offset += 2) line(row, offset);
    };
    // A size of 8 starts at 7 and a size of 7 at 5. Sizes 0 and 1 have no odd offset, and the loop
    // does not run.
    auto backward = [&](bool row, int size) {
        // From the largest odd offset below the size.
        for (int offset = (size - 1) % 2 == 1 ? size - 1 : size - 2; offset >= 1; offset -= 2) line(row, offset);
    };
    if (code == 50) {
        forward(true, h);
        backward(true, h);
    } else if (code == 51) {
        forward(false, w);
        backward(false, w);
    } else {
        forward(false, w);
        forward(true, h);
        backward(false, w);
    }
}
