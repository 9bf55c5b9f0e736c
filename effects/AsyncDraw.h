// AsyncDraw: draws an 8-bit picture into a layer's pixels at once or
// through a dissolve, one step per executed tick. Modes 515, 516 and 517
// are ordered-dither dissolves over 4, 8 and 16 ticks: a 4 × 4 pattern of
// reveal ticks tiled over the picture draws each pixel on its tick. Mode
// 518 is a timed rule dissolve through a mask picture: by the system's
// millisecond time it reveals the pixels whose mask value is at most the
// level reached so far (a negative level: only the band of that value), and
// draws the whole picture when the duration is over. Mode 255 draws at once
// without asking for a redraw; any other mode draws at once. On its first
// tick the effect gives the picture's colours to the layer.
//
// The dissolves draw the picture at its position in the layer, through
// masks read at the picture's own coordinates and clipped to the picture,
// the mask and the layer. A mask file of another size than the picture is
// laid into a mask of the picture's size whose other values are 255
// (revealed last).
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class FCVSurface;

class AsyncDraw : public FCAsyncEffect {
public:
    static constexpr int kKind = 17;
    // Modes.
    static constexpr int kDither4 = 515;
    static constexpr int kDither8 = 516;
    static constexpr int kDither16 = 517;
    static constexpr int kRuleMask = 518;
    static constexpr int kWithoutRedraw = 255;
    // The key that leaves a picture as it is.
    static constexpr int kNoKey = -1;
    // The level of the forms without a mask, and the mask value revealed
    // last.
    static constexpr int kFullLevel = 255;

    // A picture of the layer's pixels' size filled with the palette index
    // and given the layer's colours, owned; at (0, 0). A layer without
    // pixels leaves the effect without a picture.
    AsyncDraw(scobjLayerViewport* view, int layer, int fill, int mode);
    // The picture loaded from the file (the file's errors pass on), owned.
    AsyncDraw(int layer, const char* file, int x, int y, int mode, int key);
    // The caller's picture, not owned (unscrambled in place with a key
    // other than -1).
    AsyncDraw(int layer, FCVSurface* picture, int x, int y, int mode, int key);
    // Mode 518 at (0, 0) with the mask loaded from the mask file (the
    // file's errors pass on).
    AsyncDraw(int layer, FCVSurface* picture, const char* maskFile, unsigned long duration, int key, int level);
    ~AsyncDraw() override;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // The area that a step redraws (viewport coordinates after the first
    // tick).
    const FCRect& area() const { return area_; }

private:
    void create(FCVSurface* picture, bool owned, int x, int y, int mode, int key, int layer,
                std::unique_ptr<FCVSurface> mask, pf::DWORD duration, int level);
    // The first tick's set-up: the area in viewport coordinates, the
    // layer's colours, and a dither's mask.
    void firstTick(scobjLayerViewport* view);
    void ditherStep(scobjLayerViewport* view, int counter);
    void ruleStep(scobjLayerViewport* view, int counter);
    // The whole picture at its position, no colour transparent.
    void drawWhole(scobjLayerViewport* view);
    void invalidateArea(scobjLayerViewport* view);

    FCVSurface* picture_ = nullptr;
    std::unique_ptr<FCVSurface> mask_;
    int layer_ = 0;
    int mode_ = 0;
    int x_ = 0;
    int y_ = 0;
    int level_ = kFullLevel;
    pf::DWORD startTime_ = 0;
    pf::DWORD duration_ = 0;
    FCRect area_;
    bool ownsPicture_ = false;
};
