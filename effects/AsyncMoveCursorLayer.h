// AsyncMoveCursorLayer: the scheduler's cursor-move layer. While it is set,
// its target follows the mouse cursor on every frame: a layer keeps the
// offset it was pressed at, the view (-1) scrolls the adventure system's
// work picture the opposite way over the viewport's base picture, the
// background under the layers. Linked layers (or the view) follow in
// proportion (ratios in 1/1024), which gives dragging and parallax; an axis
// can be fixed, or anchored, and the target resized while it is dragged.
// It is not an effect: the scheduler's frame runs it after the registered
// effects (UxAsyncSubsystemTick.cpp).
//
// A link or anchor whose divisor (a width or height of the start or current
// rectangles) is 0 is left out for that frame.
//
// Threads: exec runs on the render thread under the viewport lock; set,
// clear and setSize run on the scenario thread under the same lock (the
// scheduler's operations take it).
#pragma once

#include <vector>

#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/UxPairInt.h"
#include "platform/kernel/Types.h"

class FCLayerViewport;
class UxAdvSystem;
class scobjLayerViewport;

class AsyncMoveCursorLayer {
public:
    // Targets.
    static constexpr int kNone = -2;
    static constexpr int kView = -1;
    // Flags.
    static constexpr pf::DWORD kFixedX = 0x1;
    static constexpr pf::DWORD kFixedY = 0x2;
    static constexpr pf::DWORD kNoTrans = 0x40;
    static constexpr pf::DWORD kExFixed = 0x80;
    // The smallest width and height setSize takes.
    static constexpr int kSmallestSize = 24;
    // The ratios' unit.
    static constexpr int kRatioUnit = 1024;

    AsyncMoveCursorLayer() = default;

    // The target, where the cursor lies in it, the level to give back, the
    // system and the flags; the links (layer, x ratio, y ratio) replace the
    // old ones, each with its target's rectangle now. Without a system no
    // size and no start rectangle. The viewport gives the layers'
    // rectangles.
    void set(FCLayerViewport* viewport, int target, int offsetX, int offsetY, int savedLevel, UxAdvSystem* system,
             pf::DWORD flags, FCNList<PosInt3>* links);
    // The end of a drag: the view redrawn smoothly where it was left, or the
    // layer back at its level; the links redrawn; then not set.
    void clear(scobjLayerViewport* view);
    // One frame (render thread, viewport lock held).
    void exec(FCLayerViewport* viewport);
    void redrawLink(FCLayerViewport* viewport);
    // The view, or a layer in use.
    bool isValid(FCLayerViewport* viewport) const;
    // The size while dragging: relative to the target's current size (with
    // a system), or as given; taken only when both are at least 24.
    void setSize(FCLayerViewport* viewport, int width, int height, bool relative);
    bool isValidSizeChange() const { return width_ >= 0 && height_ >= 0; }
    const FCRect& getOrgRect() const { return start_; }
    int target() const { return target_; }
    bool isFixedX() const { return (flags_ & kFixedX) != 0; }
    bool isFixedY() const { return (flags_ & kFixedY) != 0; }
    bool isNoTrans() const { return (flags_ & kNoTrans) != 0; }
    bool isExFixed() const { return (flags_ & kExFixed) != 0; }
    void setFixedParamX(int a, int b) { fixedX_ = {a, b}; }
    void setFixedParamY(int a, int b) { fixedY_ = {a, b}; }

private:
    struct Anchor {
        int a = 0;
        int b = 0;
    };
    struct Link {
        int layer;
        int ratioX;
        int ratioY;
        FCRect start;
    };

    // The target's (or a link's) rectangle now: the view rectangle for -1,
    // a layer's screen rectangle; false otherwise.
    bool currentRect(FCLayerViewport* viewport, int target, FCRect& rect) const;
    // The view's step; false when it cannot be dragged (reset).
    bool dragView(FCLayerViewport* viewport, const FCPoint& cursor, int& moveX, int& moveY);
    bool dragLayer(FCLayerViewport* viewport, const FCPoint& cursor, int& moveX, int& moveY);
    // The rectangle kept inside the work picture.
    bool insideWork(FCRect& rect) const;
    // A layer moved to, or resized into, the rectangle.
    static void placeLayer(FCLayerViewport* viewport, int layer, const FCRect& now, const FCRect& next);
    void followLinks(FCLayerViewport* viewport, int moveX, int moveY);
    void reset();

    UxAdvSystem* system_ = nullptr;
    int target_ = kNone;
    int offsetX_ = 0;
    int offsetY_ = 0;
    FCRect start_;
    int savedLevel_ = 0;
    pf::DWORD flags_ = 0;
    Anchor fixedX_;
    Anchor fixedY_;
    int width_ = -1;
    int height_ = -1;
    std::vector<Link> links_;
};
