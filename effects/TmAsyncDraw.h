// TmAsyncDraw: draws a picture into the viewport's base picture or into a
// layer with a transition, one step a work tick by the effect clock, marks
// what it changed dirty and ends once the whole picture is drawn. The base
// picture takes a 32-bit picture with cross-fades, slides, pushes, opens,
// a growing box, squeezes, the old picture sliding out, rule masks and an
// animated mask; a layer takes an 8-bit picture with card turns and an
// incremental rule mask. Every other combination draws at once.
//
// The first exec only starts the clock: every draw takes two ticks at
// least. Each step draws only when its step value changed.
//
// Threads: the constructors and create run on the scenario thread before
// the effect is registered (the snapshot of the base picture and a turned
// layer's kept copy are taken under the viewport lock); exec runs on the
// render thread under the viewport lock.
#pragma once

#include <array>
#include <memory>

#include "effects/FCAsyncEffect.h"
#include "effects/TmAsyncDrawData.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class FCLayerViewport;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;
class scobjLayerViewport;

class TmAsyncDraw : public FCAsyncEffect {
public:
    static constexpr int kKind = 43;
    // The code that draws at once and marks nothing dirty.
    static constexpr int kSilentCode = 255;
    // sin (d degrees) × 65536 truncated, for d = 0 .. 359; entry 30 is
    // 32768 and entry 330 is -32767.
    static const std::array<int, 360> g_sintable;

    // A whole picture with the code at (x, y) of the layer (-1: the base
    // picture).
    TmAsyncDraw(scobjLayerViewport* view, int layer, FCVSurface* picture, int code, pf::DWORD duration,
                pf::DWORD param, int x, int y);
    TmAsyncDraw(scobjLayerViewport* view, int layer, FCVSurface24* picture, int code, pf::DWORD duration,
                pf::DWORD param, int x, int y);
    // The area (sourceX, sourceY, sourceWidth, sourceHeight) of the picture
    // into (x, y, width, height) of the layer, with the mask and flags.
    TmAsyncDraw(scobjLayerViewport* view, int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y,
                int width, int height, FCVSurface* picture, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, FCVSurface* mask, int maskX, int maskY, pf::DWORD flags);
    TmAsyncDraw(scobjLayerViewport* view, int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y,
                int width, int height, UxLayerSurface* picture, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, FCVSurface* mask, int maskX, int maskY, pf::DWORD flags);
    TmAsyncDraw(scobjLayerViewport* view, const TmAsyncDrawData& job);
    ~TmAsyncDraw() override;

    // The job copied (its owned objects stay with the caller), the mask
    // animation opened for code 531, a turned layer's picture kept, the
    // step values cleared, and the snapshot of the base picture taken for
    // the codes that read the old picture.
    void create(scobjLayerViewport* view, const TmAsyncDrawData& job);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const TmAsyncDrawData& getJob() const { return job_; }
    const FCVSurface24* getSnapshot() const { return snapshot_.get(); }
    const FCRect& getArea() const { return area_; }

    // ---- Card-turn engines ----

    // What a turn clears its destination to first: a palette index (the
    // index on 8 bits, the source's colour of it on 32 bits, 0 when the
    // source is not 8-bit), or an 8-bit picture copied over the destination
    // from the top-left corner, clipped (on 32 bits through the picture's
    // own colour table); where a smaller picture does not reach, the
    // destination keeps what it held. The drawing effect passes index 0.
    struct TurnBackground {
        TurnBackground(int paletteIndex) : index(paletteIndex) {}  // an index stands for itself
        explicit TurnBackground(const FCVSurface& surface) : picture(&surface) {}
        int index = 0;
        const FCVSurface* picture = nullptr;
    };

    // Each clears the destination to the background, then copies each
    // source row (H) or column (V) i to m + (i - m) × s / 65536 with the
    // colour key, m half the source's height (width), s = g_sintable [angle
    // mod 360], a line that lands where the last drawn one did being
    // skipped. Blocks are clipped.
    static void rotateHEngine(FCVSurface* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(FCVSurface* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateHEngine(FCVSurface* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(FCVSurface* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateHEngine(FCVSurface24* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(FCVSurface24* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateHEngine(FCVSurface24* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(FCVSurface24* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);
    // By the destination's kind; nothing for an empty or null handle.
    static void rotateHEngine(UxLayerSurface* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(UxLayerSurface* destination, const FCVSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateHEngine(UxLayerSurface* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);
    static void rotateVEngine(UxLayerSurface* destination, UxLayerSurface* source, int angle,
                              TurnBackground background, int key);

private:
    // Where a layer draw goes: the layer's picture, or with kIntoAlphaPlane
    // its alpha plane.
    struct LayerTarget {
        UxLayerSurface* surface = nullptr;
        FCVSurface* plane = nullptr;
        // The target's own alpha plane when it is enabled, else null.
        FCVSurface* alpha() const;
    };

    // The clipped area's size with the job's position and origin.
    struct Box {
        int w;
        int h;
        int dx;
        int dy;
        int sx;
        int sy;
    };
    Box box() const { return {area_.getWidth(), area_.getHeight(), job_.x, job_.y, job_.sourceX, job_.sourceY}; }
    // end, phase -1.
    void finish();

    // ---- The base picture (TmAsyncDrawBackground.cpp) ----

    void execBackground(FCLayerViewport* viewport, int g, pf::DWORD elapsed, pf::DWORD now);
    // One step of an animated code; false when the code has none (drawn at
    // once).
    bool stepBackground(FCVSurface24& base, int g, pf::DWORD elapsed);
    bool stepSlide(FCVSurface24& base, int g, pf::DWORD elapsed);
    bool stepOpen(FCVSurface24& base, int g, pf::DWORD elapsed);
    bool stepSqueeze(FCVSurface24& base, int g, pf::DWORD elapsed);
    bool stepSlideOut(FCVSurface24& base, int g, pf::DWORD elapsed);
    void stepMaskAnimation(FCLayerViewport* viewport, FCVSurface24& base, pf::DWORD now);
    void finalMaskAnimation(FCLayerViewport* viewport, FCVSurface24& base);
    void finalBackground(FCLayerViewport* viewport, FCVSurface24& base, int g);
    // Blocks of the new picture (through its alpha plane) and of the old
    // one (opaque) into the base picture.
    void drawNew(FCVSurface24& base, int dx, int dy, int sx, int sy, int w, int h) const;
    void drawOld(FCVSurface24& base, int dx, int dy, int sx, int sy, int w, int h) const;
    // The step value against last: false when it is unchanged, else stored.
    bool changed(int value);
    // calc (param, range, elapsed, duration).
    int stepOf(int range, pf::DWORD elapsed) const;

    // ---- Layers (TmAsyncDrawLayer.cpp) ----

    void execLayer(scobjLayerViewport* view, int g, pf::DWORD elapsed);
    // The first drawing tick of an 8-bit picture: whether alpha planes are
    // drawn too, and the palette copied with kCopyPalette.
    void startLayer(const LayerTarget& target);
    void copyPaletteTo(const LayerTarget& target) const;
    void stepTurn(scobjLayerViewport* view, const LayerTarget& target, int g, pf::DWORD elapsed);
    void stepRule(scobjLayerViewport* view, const LayerTarget& target, pf::DWORD elapsed);
    void finalLayer(scobjLayerViewport* view, const LayerTarget& target, int g);
    // area moved by the layer's screen position, marked dirty.
    void invalidateLayer(scobjLayerViewport* view) const;

    TmAsyncDrawData job_;
    // Owned: the base picture as it was at creation, for the codes that
    // read the old picture.
    std::unique_ptr<FCVSurface24> snapshot_;
    pf::DWORD start_ = 0;
    FCRect area_;
    pf::DWORD nextFrameTime_ = 0;
    int last_ = -1;
    int last2_ = -1;
};
