// FrameCountedLayer: what the frame-counted effects (the Async family that
// advances by work ticks, not by the clock) do to a layer through the
// viewport handle passed to exec, and their frame counter's due test.
//
// Reads take the viewport lock themselves, so that the scenario thread may
// read a layer while setting an effect up (the render thread, which holds
// the lock for its whole tick, changes layers meanwhile); on the render
// thread the recursive lock is simply taken again.
#pragma once

#include <memory>

class FCVSurface24;
class scobjLayerViewport;

class FrameCountedLayer {
public:
    static constexpr int kLayerCount = 224;
    // The redraw code of "no transition" and the link mask "every link".
    static constexpr int kAtOnce = 255;
    static constexpr unsigned kAllLinks = 255;

    // 0..223.
    static bool isLayer(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(kLayerCount); }
    // Step counts and intervals below 1 count as 1: the due test and the
    // interpolations divide by them.
    static int atLeastOne(int value) { return value < 1 ? 1 : value; }

    // The frame counter counts executed ticks; a tick is due when it is a
    // multiple of the interval (the first always is). The counter is kept
    // below the interval, which gives the same due ticks as an unbounded
    // count and never overflows in an endless effect.
    static bool isDue(int counter, int interval) { return counter % interval == 0; }
    static int nextCount(int counter, int interval) { return (counter + 1) % interval; }
    // The point of step s of n (1 <= s <= n) on the way from `from` to `to`:
    // (from × n + (to − from) × s) / n, truncating towards zero, in 64 bits.
    static int stepPoint(int from, int to, int s, int n);

    // A full-colour picture loaded from the file at the byte offset (the
    // file's errors pass on).
    static std::unique_ptr<FCVSurface24> loadPicture(const char* file, unsigned long offset);

    // The level of the layer's slot (0..16), or -1 without a slot (no
    // viewport, or an index outside 0..223).
    static int levelOf(scobjLayerViewport* view, int layer);
    // The slot's visible flag; false without a slot.
    static bool isVisible(scobjLayerViewport* view, int layer);
    // The left and top of the slot's screen rectangle; false, and nothing
    // written, without a slot.
    static bool positionOf(scobjLayerViewport* view, int layer, int& x, int& y);

    // Applies a level: the level set without a transition, then the layer's
    // rectangle with all its links marked dirty.
    static void applyLevel(scobjLayerViewport* view, int layer, int level);
    // The layer's rectangle with all its links marked dirty (-1: the whole
    // viewport redrawn).
    static void updateLayer(scobjLayerViewport* view, int layer);
    // The layer moved to (x, y) and the union of its old and new places
    // marked dirty.
    static void moveTo(scobjLayerViewport* view, int layer, int x, int y);
};
