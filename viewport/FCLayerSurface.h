// FCLayerSurface: one layer of a layer viewport. It says where its picture
// appears in the viewport and how opaque it is, and turns the areas its
// picture reports changed into dirty rectangles of the viewport: it is the
// owner that the layer pictures of surface/ report to.
//
// Coordinate spaces: viewport coordinates are pixels of the viewport's
// client area; view coordinates are the layer's own area; the picture lies
// in the view at the placement rectangle. A view point (x, y) is shown at
// (x + screen.left − source.left, y + screen.top − source.top), and a
// picture point (x, y) is the view point (x + placement.left, y +
// placement.top).
#pragma once

#include "foundation/FCRect.h"
#include "surface/SurfaceServices.h"

class FCLayerViewport;

class FCLayerSurface : public SurfaceServices::LayerOwner {
public:
    static constexpr int kOpaqueLevel = 16;

    // Unattached (no owner, index −1), hidden, level 16, priority 0, every
    // rectangle empty.
    FCLayerSurface();
    virtual ~FCLayerSurface() = default;

    FCLayerSurface(const FCLayerSurface&) = delete;
    FCLayerSurface& operator=(const FCLayerSurface&) = delete;

    // Makes the layer the owner's layer index: 0 (nothing changed) when it
    // is attached already; otherwise stores index and priority, places it
    // with setPlacement (x, y, w, h, sx, sy), stores the owner and returns 1.
    int attach(FCLayerViewport* owner, int index, int priority, int x, int y, int w, int h, int sx, int sy);

    // Source = (sx, sy, w, h) and screen = (x, y, w, h), both normalised; a
    // width or height of 0 or less keeps the screen rectangle's.
    void setPlacement(int x, int y, int w, int h, int sx, int sy);
    // The screen rectangle (x, y, w, h); a negative width or height keeps
    // the current one (0 is a valid size).
    void setRect(int x, int y, int w, int h);
    // The four-value form with left, top, right − left, bottom − top.
    void setRect(const FCRect& rect);
    // The source rectangle, as setRect.
    void setSourceRect(int x, int y, int w, int h);
    void setSourceRect(const FCRect& rect);

    // The level 0 (invisible) .. 16 (opaque); the viewport clamps it first.
    void setAlpha(int level) { level_ = level; }
    int getLevel() const { return level_; }
    // Shown or hidden; the viewport's show and hide set it.
    void setVisible(bool visible) { visible_ = visible ? 1 : 0; }
    bool isVisible() const { return visible_ != 0; }

    FCLayerViewport* getOwner() const { return owner_; }
    int getIndex() const { return index_; }
    int getPriority() const { return priority_; }
    // Copies either rectangle; a null pointer skips it.
    void getRects(FCRect* source, FCRect* screen) const;

    // Offsets a rectangle of the picture into viewport coordinates and cuts
    // it to the screen rectangle; true when something is left.
    bool surfaceToScreen(FCRect& rect) const;

    // Marks a changed area of the picture dirty in the viewport: the whole
    // screen rectangle for null, else the rectangle taken to the screen
    // (surfaceToScreen) when something of it is shown. Nothing while the
    // layer is hidden, at level 0 or unattached. Returns 1 when a rectangle
    // went to the viewport, else 0.
    int invalidate(const FCRect* rect) override;

private:
    FCLayerViewport* owner_ = nullptr;
    int index_ = -1;
    FCRect screen_;
    int level_ = kOpaqueLevel;
    FCRect source_;
    FCRect placement_;
    int visible_ = 0;
    int priority_ = 0;
};
