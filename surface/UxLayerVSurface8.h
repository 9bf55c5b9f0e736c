// UxLayerVSurface8: the 8-bit picture of a layer. An FCVSurface that knows
// the layer (FCLayerSurface) showing it, so that the areas its users report
// changed become dirty in that layer's viewport.
#pragma once

#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"

class UxLayerVSurface8 : public FCVSurface {
public:
    // Without a bitmap.
    UxLayerVSurface8();
    // create (width, height, fill).
    UxLayerVSurface8(int width, int height, int fill);
    // A copy of the other surface. Every constructor leaves the surface
    // without owner.
    explicit UxLayerVSurface8(const FCVSurface& other);
    UxLayerVSurface8(const UxLayerVSurface8& other);
    // assign.
    UxLayerVSurface8& operator=(const UxLayerVSurface8& other);

    // A copy of a picture of the same class takes its owner as well.
    void assign(const UxLayerVSurface8& other);
    using FCVSurface::assign;

    void setOwner(SurfaceServices::LayerOwner* owner) { owner_ = owner; }
    SurfaceServices::LayerOwner* getOwner() const { return owner_; }

    // Passes the area (null: the whole picture) to the owner's invalidate;
    // a picture without owner reports to nobody.
    void invalidate(const FCRect* rect) override;

private:
    SurfaceServices::LayerOwner* owner_ = nullptr;
};
