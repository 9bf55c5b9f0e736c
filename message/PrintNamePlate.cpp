// The print manager's name plate and character shadows.
#include <cstdlib>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "message/PrintNamePlate.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The order of the pieces.
constexpr int kNamePlateLeft = 0;
constexpr int kNamePlateMiddle = 1;
constexpr int kNamePlateRight = 2;

// The plate's copy: the colour opaquely, and the alpha plane only into a
// layer that has one. Copying a plane into a layer without one would give
// the layer a plane of 0 and hide the rest of it (the window frame the
// plate usually sits in).
int namePlateCopyFlags(const UxLayerSurface& layer) {
    return FCVSurface::kStretchColor | (layer.hasAlpha() ? FCVSurface::kStretchAlpha : 0);
}

// A piece (or the saved pixels) at (x, y) of the layer at its own size;
// the width the layer's x moves on by.
int drawNamePlatePiece(FCVSurface& piece, UxLayerSurface& layer, int x, int y) {
    const int w = piece.getWidth();
    const int h = std::abs(piece.getHeight());
    piece.stretchDraw(layer, x, y, w, h, 0, 0, w, h, namePlateCopyFlags(layer));
    return w;
}

}  // namespace

PrintNamePlate::PrintNamePlate(const PrintManagerContext& context) : context_(context) {}

PrintNamePlate::~PrintNamePlate() = default;

void PrintNamePlate::clearBackupNameBgExpand() { backup_.reset(); }

void PrintNamePlate::setNameBgExpand(int layer, const FCRect& rect, const char* left, const char* middle,
                                     const char* right) {
    const char* const files[3] = {left, middle, right};
    for (int i = 0; i < 3; ++i) parts_[i] = std::make_unique<FCVSurface>(files[i]);
    rect_ = rect;
    layer_ = layer;
    clearBackupNameBgExpand();
    std::unique_ptr<FCVSurface> saved;
    try {
        // Filled with 0, so that a layer without picture yet leaves 0 and
        // never what the memory held.
        saved = std::make_unique<FCVSurface>(rect.getWidth(), rect.getHeight(), 0);
        saved->createAlpha(FCVSurface::kNoKey, false, 0);
    } catch (const NotEnoughMemoryException&) {
        // An empty rectangle, or no memory: the plate draws over 0.
        return;
    }
    backup_ = std::move(saved);
    scobjLayerViewport* viewport = context_.manager.view();
    FCLayerViewport* view = viewport != nullptr ? viewport->getViewport() : nullptr;
    if (view == nullptr) return;
    FCLock hold(view->getViewportLock());
    UxLayerSurface* surface = viewport->getLayerSurface(layer_);
    if (surface == nullptr || surface->getKind() == UxLayerSurface::kEmpty) return;
    const FCRect whole(0, 0, rect.getWidth(), rect.getHeight());
    surface->stretchTo8(*backup_, whole, rect, FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
}

void PrintNamePlate::drawNameBgExpand(int length) {
    scobjLayerViewport* viewport = context_.manager.view();
    FCLayerViewport* view = viewport != nullptr ? viewport->getViewport() : nullptr;
    if (!isEnableNameBgExpand() || context_.manager.printSocket() != 0 || view == nullptr) return;
    FCLock hold(view->getViewportLock());
    UxLayerSurface* surface = viewport->getLayerSurface(layer_);
    if (surface == nullptr || surface->getKind() == UxLayerSurface::kEmpty) return;
    const int left = rect_.getLeft();
    const int top = rect_.getTop();
    if (backup_ != nullptr) {
        drawNamePlatePiece(*backup_, *surface, left, top);
    } else {
        surface->fill(0, &rect_, nullptr);
        surface->fillAlpha(0, &rect_);
    }
    // One middle piece per two bytes, an odd byte counting as two.
    const int middles = (length + 1) / 2;
    if (middles > 0) {
        int x = left;
        x += drawNamePlatePiece(*parts_[kNamePlateLeft], *surface, x, top);
        for (int i = 0; i < middles; ++i) x += drawNamePlatePiece(*parts_[kNamePlateMiddle], *surface, x, top);
        drawNamePlatePiece(*parts_[kNamePlateRight], *surface, x, top);
    }
    surface->invalidate(nullptr);
}

void PrintNamePlate::clearNameBgExpand() {
    for (auto& part : parts_) part.reset();
    rect_.setEmpty();
}

FCPrintArea* PrintNamePlate::shadowArea(int area) const {
    const PelorinPrintManager& manager = context_.manager;
    if (area == 0) return manager.getPrintAreaPtr();
    if (area == 1 && manager.isValidNameArea()) return manager.getNameAreaPtr();
    return nullptr;
}

void PrintNamePlate::setCharShadow(int area, pf::ULONG value, int dx, int dy) {
    if (FCPrintArea* target = shadowArea(area)) target->setOverlayOutput(value, dx, dy);
}

void PrintNamePlate::clearCharShadow(int area) {
    if (FCPrintArea* target = shadowArea(area)) target->setShadow(false);
}
