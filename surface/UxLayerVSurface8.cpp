/*
 * Copies a layer's 8-bit picture and forwards its change reports: assignment takes pixels and
 * owner through assign, while construction copies the picture alone.
 */
#include "surface/UxLayerVSurface8.h"

UxLayerVSurface8::UxLayerVSurface8() : FCVSurface(NoBitmap{}) {}

UxLayerVSurface8::UxLayerVSurface8(int width, int height, int fill) : FCVSurface(width, height, fill) {}

UxLayerVSurface8::UxLayerVSurface8(const FCVSurface& other) : FCVSurface(other) {}

UxLayerVSurface8::UxLayerVSurface8(const UxLayerVSurface8& other) : FCVSurface(other) {}

UxLayerVSurface8& UxLayerVSurface8::operator=(const UxLayerVSurface8& other) {
    assign(other);
    return *this;
}

void UxLayerVSurface8::assign(const UxLayerVSurface8& other) {
    // The base must be named: an unqualified call would choose this same overload and recurse
    // without end.
    FCVSurface::assign(other);
    owner_ = other.owner_;
}

void UxLayerVSurface8::invalidate(const FCRect* rect) {
    if (owner_ != nullptr) owner_->invalidate(rect);
}
