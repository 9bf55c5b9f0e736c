// TmAsyncDrawData: one picture-drawing job of TmAsyncDraw. It names the
// picture (an 8-bit FCVSurface or a 32-bit FCVSurface24, not owned), the
// area of it that is drawn, where it goes (a layer 0..223, or -1 for the
// viewport's base picture), the transition code with its duration and
// parameter, the rule mask, and the objects the effect makes for itself
// and owns through the record: the kept copy of a turned layer, the
// animated mask and the surface its frames are decoded into.
//
// The record is filled on the scenario thread before the effect is made;
// the effect then works on its own copy on the render thread.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCVSurface;
class FCVSurface24;
class UxDeltaAnimation;
class UxLayerSurface;
class scobjLayerViewport;

class TmAsyncDrawData {
public:
    // Bits of flags.
    static constexpr pf::DWORD kCopyPalette = 0x2;
    static constexpr pf::DWORD kWithAlpha = 0x4;
    static constexpr pf::DWORD kIntoAlphaPlane = 0x80;
    // Kept by the effect itself: a card turn is drawing the old picture.
    static constexpr pf::DWORD kTurningOld = 0x80000000;
    // The destination of the viewport's base picture.
    static constexpr int kBackground = -1;
    // The parameter that stands for the transition's default.
    static constexpr pf::DWORD kDefaultParam = 0xFFFFFFFF;
    // The opaque level of the cross-fades (codes 9 and 520).
    static constexpr pf::DWORD kOpaqueLevel = 16;

    // No pictures, no mask, nothing owned; code 1 on the base picture, every
    // number 0, no file name.
    TmAsyncDrawData();
    // Deletes the owned objects.
    virtual ~TmAsyncDrawData();
    // Every member but the owned objects, which stay with the source; the
    // target's own go first.
    TmAsyncDrawData& operator=(const TmAsyncDrawData& other);
    // A copy would share the owned objects and delete them twice: a job
    // travels by reference and is assigned, or is moved with its objects.
    TmAsyncDrawData(const TmAsyncDrawData&) = delete;
    TmAsyncDrawData(TmAsyncDrawData&& other) noexcept;

    // ---- Filling the job ----

    // All six stored; kDefaultParam becomes 16 for codes 9 and 520 and 0
    // for every other code.
    void setSource(int code, pf::DWORD param, FCVSurface* mask, int maskX, int maskY, pf::DWORD flags);
    // The animated mask of code 531: code, final mask and its origin, the
    // file's name; flags 0, param as it was.
    void setSourceFile(int code, const char* name, FCVSurface* mask, int maskX, int maskY);
    // The picture and the area drawn from it; with a picture a negative
    // width or height is the picture's.
    void setPicture(FCVSurface* picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight);
    void setPicture(FCVSurface24* picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight);
    // The handle's 8-bit or 32-bit picture; nothing for an empty or null
    // handle.
    void setPicture(UxLayerSurface* surface, int sourceX, int sourceY, int sourceWidth, int sourceHeight);
    // The destination; a negative width or height is destinationWidth /
    // destinationHeight.
    void setDestination(scobjLayerViewport* view, int layer, int x, int y, int width, int height);
    // The width and height of the destination layer's picture (for the base
    // picture the viewport's client size); 0 when the layer is not in use
    // or there is no viewport.
    int destinationWidth(scobjLayerViewport* view) const;
    int destinationHeight(scobjLayerViewport* view) const;
    int getLayer() const { return layer; }

    // keptCopy becomes a copy of the layer picture (null: nothing).
    void keepLayerCopy(const UxLayerSurface* surface);
    // keptCopy becomes an 8-bit layer picture holding a copy of the surface.
    void setKeptCopy(const FCVSurface* surface);

    // The codes that read the old base picture: 9 to 19, 21 to 23, 26 to
    // 37, 81 to 88, 520 and 531.
    bool needsSnapshot() const;
    // The destination box cut to the placed picture: false when there is
    // no picture or nothing is left.
    bool clipRect(scobjLayerViewport* view, FCRect* out) const;

    // ---- The animated mask (code 531) ----

    // With a file name: the animation opened (any old one goes), a frame
    // surface of its size filled with 0, and a duration of kDefaultParam
    // replaced by the animation's frame wait. An animation that cannot be
    // read is dropped: the first frame step then ends the draw.
    void openMaskAnimation();
    // The next frame decoded into the frame surface and, with compose, the
    // picture composed through it over the destination (the old picture
    // read from old at the destination's coordinates). False when there is
    // no further frame (none open, the end, or the animation went back to
    // its start).
    bool drawMaskFrame(FCVSurface24& destination, const FCVSurface24* old, bool compose);
    // The picture composed over the destination through the mask, in the
    // job's destination box; nothing without an old picture.
    void composeMask(FCVSurface24& destination, const FCVSurface24* old, const FCVSurface& mask) const;

    // ---- The job (a plain record the caller fills and the effect reads) ----

    FCVSurface* picture8 = nullptr;
    FCVSurface24* picture24 = nullptr;
    pf::DWORD duration = 0;
    int code = 1;
    int layer = kBackground;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sourceX = 0;
    int sourceY = 0;
    FCVSurface* mask = nullptr;
    int maskX = 0;
    int maskY = 0;
    pf::DWORD param = 0;
    pf::DWORD flags = 0;
    // The highest mask value done by the incremental rule transition.
    pf::BYTE maskLevel = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    // Owned: the layer's picture as it was when a card turn was made.
    std::unique_ptr<UxLayerSurface> keptCopy;
    // Decided at the first drawing tick: alpha planes are drawn too.
    bool alphaToo = false;
    FCString fileName;
    // Owned: the animated mask and the surface its frames go into.
    std::unique_ptr<UxDeltaAnimation> maskAnimation;
    std::unique_ptr<FCVSurface> maskFrame;

private:
    // The origin and size of setPicture, negative sizes the picture's.
    void setSourceArea(int pictureWidth, int pictureHeight, int newSourceX, int newSourceY, int newSourceWidth,
                       int newSourceHeight);
};
