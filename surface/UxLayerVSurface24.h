// UxLayerVSurface24: the 32-bit picture of a layer. An FCVSurface24 that
// knows the layer (FCLayerSurface) showing it, so that the areas its users
// report changed become dirty in that layer's viewport.
#pragma once

#include "surface/FCVSurface24.h"
#include "surface/SurfaceServices.h"

class UxLayerVSurface24 : public FCVSurface24 {
public:
    // Without a bitmap.
    UxLayerVSurface24();
    UxLayerVSurface24(int width, int height);
    // A copy of the other surface. Every constructor leaves the surface
    // without owner.
    explicit UxLayerVSurface24(const FCVSurface24& other);
    UxLayerVSurface24(const UxLayerVSurface24& other);
    // copyFrom.
    UxLayerVSurface24& operator=(const UxLayerVSurface24& other);

    // A copy of a picture of the same class takes its owner as well.
    void copyFrom(const UxLayerVSurface24& other);
    using FCVSurface24::copyFrom;

    void setOwner(SurfaceServices::LayerOwner* owner) { owner_ = owner; }
    SurfaceServices::LayerOwner* getOwner() const { return owner_; }

    // Passes the area (null: the whole picture) to the owner's invalidate;
    // a picture without owner reports to nobody.
    virtual void invalidate(const FCRect* rect);

private:
    SurfaceServices::LayerOwner* owner_ = nullptr;
};
