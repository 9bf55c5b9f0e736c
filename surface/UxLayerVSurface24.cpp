/*
 * Copies a layer's 32-bit picture and forwards its change reports: assignment takes pixels and
 * owner through copyFrom, while construction copies the picture alone.
 */
#include "surface/UxLayerVSurface24.h"

UxLayerVSurface24::UxLayerVSurface24() : FCVSurface24(false) {}

UxLayerVSurface24::UxLayerVSurface24(int width, int height) : FCVSurface24(width, height) {}

UxLayerVSurface24::UxLayerVSurface24(const FCVSurface24& other) : FCVSurface24(other) {}

UxLayerVSurface24::UxLayerVSurface24(const UxLayerVSurface24& other) : FCVSurface24(other) {}

UxLayerVSurface24& UxLayerVSurface24::operator=(const UxLayerVSurface24& other) {
    copyFrom(other);
    return *this;
}

void UxLayerVSurface24::copyFrom(const UxLayerVSurface24& other) {
    // The base must be named: an unqualified call would choose this same overload and recurse
    // without end.
    FCVSurface24::copyFrom(other);
    owner_ = other.owner_;
}

void UxLayerVSurface24::invalidate(const FCRect* rect) {
    if (owner_ != nullptr) owner_->invalidate(rect);
}
