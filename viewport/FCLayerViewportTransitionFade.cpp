// The blocking layer animations of the layer viewport: brightness and level
// fades, the cross fade of several layers, the timed move and the zoom of a
// picture into a layer.
#include <algorithm>
#include <vector>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"

namespace {

// This only sets how often the layer is moved. Its position comes from the clock, so slow drawing
// makes the steps coarser but not the move longer.
constexpr pf::DWORD kMoveStepMs = 10;
// Slept only in the rounds in which no level has changed.
constexpr pf::DWORD kCrossFadeIdleMs = 10;

// A zero or negative interval becomes 0. waitTransitionStep then does not sleep but still looks at
// the quit event.
pf::DWORD intervalOf(int ms) { return ms > 0 ? static_cast<pf::DWORD>(ms) : 0; }

// from + (to − from) × n / steps in 64 bits.
int zoomBetween(int from, int to, int n, int steps) {
    // Multiplying before dividing keeps the precision, and n == steps gives exactly the end value.
    // From 320 to 0, step 4 of 16 gives 320 - 1280 / 16 = 240.
    return static_cast<int>(from + (static_cast<std::int64_t>(to) - from) * n / steps);
}

}  // namespace

// ---- Fades ----

void FCLayerViewport::fadeLayerBrightness(int index, int target, int steps, int interval) {
    target = std::clamp(target, 0, 200);
    steps = std::max(1, steps);
    int value = 0;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        value = layers_[index].getBrightness();
        // While updates are held back the loop below has nothing to do, and only the final value
        // is set.
        if (updateLockCount_ < 0) value = target;
    }
    // From 100 to 200 in 16 steps this is 6. From 100 to 105 the division gives 0, and the next
    // line makes it 1, so that the loop always moves towards the target.
    int step = (target - value) / steps;
    if (step == 0) step = target > value ? 1 : -1;
    FCTickTimer timer;
    while (value != target) {
        const int next = value + step;
        // The loop stops before it reaches or passes the target, and the call after the loop sets
        // the exact value. A quit takes the same way out, so the layer always ends at the target.
        if (step > 0 ? next >= target : next <= target) break;
        timer.reset();
        setLayerBrightness(index, next, true);
        value = next;
        if (waitTransitionStep(&timer, intervalOf(interval))) break;
    }
    setLayerBrightness(index, target, true);
}

// Levels outside 0 to kOpaqueLevel are refused, and so is a step of 0 or less, with which the loop
// would not get to its end.
void FCLayerViewport::fadeLayer(int index, int from, int to, int step, int interval) {
    if (from < 0 || from > FCLayerSurface::kOpaqueLevel || to < 0 || to > FCLayerSurface::kOpaqueLevel ||
        step <= 0)
        return;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        // With updates held back the layer gets its final level without frames, waits or a redraw.
        if (updateLockCount_ < 0) {
            layers_[index].setAlpha(to);
            return;
        }
    }
    const int direction = to > from ? 1 : -1;
    FCTickTimer timer;
    // The first frame shows the start level itself: from 0 to 10 by 4 gives 0, 4 and 8, and the
    // code after the loop sets 10. With equal levels the loop does not run.
    for (int level = from; direction > 0 ? level < to : level > to; level += direction * step) {
        timer.reset();
        {
            FCLock hold(viewportLock_);
            // The lock is free during the wait, so the layer may have gone since the last frame
            // and is tested again each time.
            if (!isLayerInUse(index)) return;
            layers_[index].setAlpha(level);
            redrawLayerArea(index, true);
        }
        if (waitTransitionStep(&timer, intervalOf(interval))) break;
    }
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].setAlpha(to);
    redrawLayerArea(index, true);
}

void FCLayerViewport::fadeInLayer(int index, int step, int interval) {
    int level = 0;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        // Starting at the present level lets a half faded layer go on without a jump. The lock is
        // released before the fade, which would otherwise keep it through all its waits.
        level = layers_[index].getLevel();
    }
    fadeLayer(index, level, FCLayerSurface::kOpaqueLevel, step, interval);
}

void FCLayerViewport::fadeOutLayer(int index, int step, int interval) {
    int level = 0;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        level = layers_[index].getLevel();
    }
    fadeLayer(index, level, 0, step, interval);
}

// The table ends with an entry whose index is negative and must have one. It is copied first, so
// the caller's table is not read during the fade. The levels are computed from the clock, so the
// duration holds however long the frames take.
void FCLayerViewport::crossFadeLayers(int duration, const CrossFadeEntry* table) {
    if (table == nullptr) return;
    std::vector<CrossFadeEntry> entries;
    for (const CrossFadeEntry* entry = table; entry->index >= 0; ++entry) entries.push_back(*entry);
    // Gives the layers their levels; the union of the ones that changed.
    auto apply = [&](auto levelOf) {
        FCRect changed;
        for (const CrossFadeEntry& entry : entries) {
            if (!isLayerInUse(entry.index)) continue;
            FCLayerSurface& layer = layers_[entry.index];
            const int level = std::clamp(levelOf(entry), 0, FCLayerSurface::kOpaqueLevel);
            // Layers whose level stays the same add nothing to the union. An empty union tells the
            // loop that there is nothing to present.
            if (level == layer.getLevel()) continue;
            layer.setAlpha(level);
            FCRect rect;
            layer.getRect(rect, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
            changed.unite(rect);
        }
        return changed;
    };
    const pf::DWORD start = pf::timeGetTime();
    while (duration > 0) {
        // The subtraction is unsigned and so stays right when the millisecond counter wraps round
        // to 0.
        const pf::DWORD elapsed = pf::timeGetTime() - start;
        if (elapsed >= static_cast<pf::DWORD>(duration)) break;
        bool presented = false;
        {
            FCLock hold(viewportLock_);
            // A weighted mean in 64 bits: from 0 to 255 in 1000 ms, 250 ms give 63750 / 1000 = 63.
            const FCRect changed = apply([&](const CrossFadeEntry& entry) {
                return static_cast<int>((static_cast<std::int64_t>(elapsed) * entry.to +
                                         static_cast<std::int64_t>(entry.from) * (duration - elapsed)) /
                                        duration);
            });
            if (!changed.isEmpty()) {
                invalidate(changed, true);
                presented = true;
            }
        }
        // A round that presented something goes straight back to the clock. The sleep, and with it
        // the look at the quit event, belongs to the rounds without a change.
        if (!presented && waitTransitionStep(nullptr, kCrossFadeIdleMs)) break;
    }
    FCLock hold(viewportLock_);
    // Sets the exact end levels, which the loop leaves before reaching. A duration of 0 or less
    // comes here directly.
    const FCRect changed = apply([](const CrossFadeEntry& entry) { return entry.to; });
    if (!changed.isEmpty()) invalidate(changed, true);
}

// ---- Move ----

void FCLayerViewport::moveLayerTimed(int index, int x, int y, int duration) {
    FCRect screen;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        // The move starts from where the layer now stands on the screen, so the caller gives only
        // the target.
        layers_[index].getRects(nullptr, &screen);
    }
    const int fromX = screen.getLeft();
    const int fromY = screen.getTop();
    const pf::DWORD start = pf::timeGetTime();
    FCTickTimer timer;
    while (duration > 0) {
        const pf::DWORD t = pf::timeGetTime() - start;
        if (t >= static_cast<pf::DWORD>(duration)) break;
        timer.reset();
        const int elapsed = static_cast<int>(t);
        // calcCurve works on the distance from the start, and the start is added afterwards.
        moveLayer(index, fromX + calcCurve(0, x - fromX, elapsed, duration),
                  fromY + calcCurve(0, y - fromY, elapsed, duration), nullptr);
        if (waitTransitionStep(&timer, kMoveStepMs)) break;
    }
    // Puts the layer exactly on the target, also after a quit and for a duration of 0 or less.
    moveLayer(index, x, y, nullptr);
}

// ---- Zoom ----

void FCLayerViewport::zoomLayerIn(int index, const FCVSurface& picture, int centreX, int centreY, int startWidth,
                                  int startHeight, int endX, int endY, int endWidth, int endHeight, int steps,
                                  int count, int pause) {
    int width = 0;
    int height = 0;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        FCLayerSurface& layer = layers_[index];
        width = layer.getSurface().width();
        height = layer.getSurface().height();
        // The layer takes the picture's colours before the first step, because the steps
        // themselves only draw pixels.
        layer.setPaletteFrom(picture, 0, 256);
    }
    // The default is a value of its own, so 0 remains usable as a real position. With all defaults
    // the picture grows from one pixel in the middle to the whole layer, in 16 steps with pauses
    // of 10 ms.
    auto orDefault = [](int value, int fallback) { return value == kZoomDefault ? fallback : value; };
    centreX = orDefault(centreX, width / 2);
    centreY = orDefault(centreY, height / 2);
    startWidth = orDefault(startWidth, 1);
    startHeight = orDefault(startHeight, 1);
    endX = orDefault(endX, 0);
    endY = orDefault(endY, 0);
    endWidth = orDefault(endWidth, width);
    endHeight = orDefault(endHeight, height);
    // At least one step, so that the movement can be divided.
    steps = std::max(1, orDefault(steps, 16));
    // A count below steps stops the zoom on its way: 8 of 16 ends halfway. Any count outside 1 to
    // steps runs them all.
    count = orDefault(count, steps);
    if (count < 1 || count > steps) count = steps;
    const pf::DWORD wait = intervalOf(orDefault(pause, 10));
    FCRect previous;
    bool quit = false;
    for (int n = 1; n <= count; ++n) {
        // After a quit the last step comes at once.
        if (quit) n = count;
        // With the defaults on a 640 × 480 layer, step 8 of 16 gives x = 160, y = 120 and a size
        // of 320 × 240.
        const int x = zoomBetween(centreX, endX, n, steps);
        const int y = zoomBetween(centreY, endY, n, steps);
        const int w = zoomBetween(startWidth, endWidth, n, steps);
        const int h = zoomBetween(startHeight, endHeight, n, steps);
        FCRect rect(x, y, x + w, y + h);
        // A negative width or height is turned round here, before the size is used for drawing.
        rect.normalize();
        {
            FCLock hold(viewportLock_);
            if (!isLayerInUse(index)) return;
            if (!rect.isEmpty()) {
                const_cast<FCVSurface&>(picture).stretchTo(layers_[index].getSurface(), rect.getLeft(),
                                                           rect.getTop(), rect.getWidth(), rect.getHeight());
            }
            FCRect area = rect;
            // Including the rectangle of the step before presents both places when the picture
            // moves or shrinks. Nothing is restored under it: what an earlier step drew stays in
            // the layer.
            area.unite(previous);
            presentLayerPart(index, area);
        }
        previous = rect;
        if (!quit) quit = waitTransitionStep(nullptr, wait);
    }
}

void FCLayerViewport::zoomLayerInFile(int index, const char* file, int centreX, int centreY, int startWidth,
                                      int startHeight, int endX, int endY, int endWidth, int endHeight, int steps,
                                      int count, int pause) {
    if (!isLayerInUse(index) || file == nullptr) return;
    // The picture is lent to zoomLayerIn by reference and has to live until that blocking call
    // returns.
    const FCVSurface picture(file);
    zoomLayerIn(index, picture, centreX, centreY, startWidth, startHeight, endX, endY, endWidth, endHeight, steps,
                count, pause);
}

void FCLayerViewport::zoomLayerInColour(int index, int colour, int centreX, int centreY, int startWidth,
                                        int startHeight, int endX, int endY, int endWidth, int endHeight,
                                        int steps, int count, int pause) {
    // The colour is an index into 256 palette entries, so other values do nothing.
    if (colour < 0 || colour >= 256) return;
    std::unique_ptr<FCVSurface> picture;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        UxLayerSurface& surface = layers_[index].getSurface();
        // A picture as large as the layer and filled with the one colour, which the zoom then
        // stretches like any other picture.
        picture = std::make_unique<FCVSurface>(surface.width(), surface.height(), colour);
        // The layer's own colours, which the zoom gives back to it.
        if (UxLayerVSurface8* colours = surface.surface8()) picture->copyPalette(*colours);
    }
    zoomLayerIn(index, *picture, centreX, centreY, startWidth, startHeight, endX, endY, endWidth, endHeight, steps,
                count, pause);
}
