// FCVSurface24: the alpha plane, an 8-bit FCVSurface of the surface's size
// holding opacities 0..255.
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/MaskRows.h"

namespace {

// Manages the opacity plane that alpha_ owns and does arithmetic on it. createAlpha and
// deleteAlpha set and free the pointer, and loadAlpha builds on createAlpha. The arithmetic
// methods return early unless the plane is enabled, and they call GdiFlush first because GDI may
// still hold batched drawing while they touch the bytes directly.
constexpr const char* kCreateAlphaCaption = "FCVSurface24 - createAlpha()";

}  // namespace

// A plane that already has the surface's size is kept with its contents, and fill is then ignored.
void FCVSurface24::createAlpha(int fill) {
    if (!hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    if (alpha_ != nullptr && alpha_->getWidth() == width && alpha_->getHeight() == height) return;
    deleteAlpha();
    alpha_ = FCVSurface::newAlphaPlane(width, height, fill, kCreateAlphaCaption).release();
}

void FCVSurface24::loadAlpha(const char* fileName, int x, int y, int fill) {
    createAlpha(0);
    if (alpha_ == nullptr) return;
    // createAlpha may have kept an old plane, so the fill is applied here; it shows wherever the
    // picture does not reach.
    alpha_->fill(fill);
    FCVSurface picture(fileName);
    picture.bltOpaque(*alpha_, x, y, 0, 0, picture.getWidth(), picture.getHeight());
}

void FCVSurface24::deleteAlpha() {
    delete alpha_;
    alpha_ = nullptr;
}

void FCVSurface24::addAlphaValue(int amount) {
    if (!isAlphaEnabled()) return;
    pf::GdiFlush();
    surface::addClamped(planeRows(*alpha_, 0, 0), getWidth(), getHeight(), amount);
}

void FCVSurface24::multiplyAlpha(const FCVSurface& mask, int x, int y, int fill) {
    if (!isAlphaEnabled() || !mask.hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    pf::GdiFlush();
    // A mask that covers the plane exactly is multiplied directly, without a temporary surface.
    if (x == 0 && y == 0 && mask.getWidth() == width && mask.getHeight() == height) {
        surface::multiplyMask(planeRows(*alpha_, 0, 0), planeRows(mask, 0, 0), width, height);
        return;
    }
    // The mask placed at (x, y) on a plane of the fill byte.
    FCVSurface placed(width, height, fill);
    mask.blt(placed, x, y, 0, 0, mask.getWidth(), mask.getHeight());
    surface::multiplyMask(planeRows(*alpha_, 0, 0), planeRows(placed, 0, 0), width, height);
}

void FCVSurface24::addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    if (!isAlphaEnabled() || !destination.hasBitmap()) return;
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!surface::clipBlock(b, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) return;
    pf::GdiFlush();
    // Clipping may have moved both origins, so b is used from here on instead of the arguments.
    surface::addSaturated(planeRows(destination, b.dx, b.dy), planeRows(*alpha_, b.sx, b.sy), b.w, b.h);
}
