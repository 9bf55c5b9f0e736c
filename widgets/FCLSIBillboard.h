// FCLSIBillboard: three pictures that a select item shows on another
// surface, normally the picture of another layer of the viewport: by
// convention billboard 0 while the item has the focus, billboard 1 the
// enabled (frame 0) or disabled (frame 1) look, billboard 2 the state of a
// state panel. A billboard holds a picture cut into frames, the target it
// is drawn into and where, and may move and show the target's layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"

class FCLayerViewport;
class FCVSurface;
class UxLayerSurface;

class FCLSIBillboard {
public:
    static constexpr int kBillboards = 3;
    // A layer coordinate that is not set.
    static constexpr int kUnset = -12345;
    // Flags: the picture is owned; it is blended through its alpha plane;
    // the layer position is an offset from the item's; the target layer is
    // moved when the billboard is shown.
    static constexpr std::uint32_t kOwnsPicture = 0x1;
    static constexpr std::uint32_t kBlend = 0x2;
    static constexpr std::uint32_t kRelative = 0x4;
    static constexpr std::uint32_t kMoveLayer = 0x80;

    struct Record {
        std::unique_ptr<UxLayerSurface> owned;
        UxLayerSurface* picture = nullptr;
        int frameWidth = 0;
        int frameHeight = 0;
        int frameCount = 0;
        std::vector<FCPoint> frames;
        UxLayerSurface* target = nullptr;
        int layer = -2;
        int x = 0;
        int y = 0;
        int layerX = kUnset;
        int layerY = kUnset;
        std::uint32_t flags = 0;
    };

    FCLSIBillboard();
    virtual ~FCLSIBillboard();
    FCLSIBillboard(const FCLSIBillboard&) = delete;
    FCLSIBillboard& operator=(const FCLSIBillboard&) = delete;

    // Indices other than 0..2 are ignored everywhere.

    // Cleared, then the picture loaded from the file (its kind by the file)
    // and owned. A frame count below 1 is 1; a frame width or height of 0
    // is the picture's; the frames' corners are copied from frames (count
    // x, y pairs), all (0, 0) for null. Blend sets kBlend.
    void setImage(int index, const char* fileName, int frameWidth, int frameHeight, int frameCount,
                  const int* frames, bool blend);
    // The target, the position in it and the target's layer; the layer
    // position when it is set (with kMoveLayer, and kRelative when
    // relative; an unset coordinate of a relative position is 0), else
    // neither flag.
    void setPosition(int index, UxLayerSurface* target, int x, int y, int layer, int layerX, int layerY,
                     bool relative);
    // setImage, then setPosition.
    void set(int index, UxLayerSurface* target, int x, int y, bool relative, const char* fileName, int frameWidth,
             int frameHeight, int frameCount, const int* frames, bool blend, int layer, int layerX, int layerY);
    // The frame (clamped to the frames there are) drawn at the position of
    // the target; then, with kMoveLayer and a viewport whose target layer
    // is in use, the layer moved (kRelative: by the item's viewport
    // position (itemX, itemY); an unset coordinate keeps the layer's) and
    // shown when it is hidden; otherwise the drawn rectangle invalidated.
    // 1 when something was drawn, else 0.
    int show(int index, FCLayerViewport* viewport, int itemX, int itemY, int frame);
    // The frame's rectangle of the target (and its alpha plane) set to 0;
    // a visible target layer in use is hidden, else the rectangle
    // invalidated.
    void hide(int index, FCLayerViewport* viewport);
    // The record reset (its owned picture deleted); −1 clears all three.
    void clear(int index);

    const Record& getBillboard(int index) const { return billboards_[index]; }

    // The 8-bit alpha blit: the block of the picture onto the 8-bit target
    // where the picture's own alpha plane, read at the same block, is not
    // 0; nothing unless the plane is enabled.
    static void alphaBlit(const FCVSurface& picture, FCVSurface& target, int dx, int dy, int sx, int sy, int w,
                          int h);

private:
    // The frame's block of the picture onto the target at (x, y).
    static void drawFrame(const Record& record, int frameX, int frameY);

    Record billboards_[kBillboards];
};
