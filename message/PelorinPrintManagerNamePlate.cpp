// The name plate under the speaker's name and the character shadows of the
// message and name areas.
#include <cstdlib>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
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

void PelorinPrintManager::setNameBgExpand(int layer, const FCRect& rect, const char* left, const char* middle,
                                          const char* right) {
    const char* const files[3] = {left, middle, right};
    for (int i = 0; i < 3; ++i) nameBgParts_[i] = std::make_unique<FCVSurface>(files[i]);
    nameBgRect_ = rect;
    nameBgLayer_ = layer;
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
    nameBgBackup_ = std::move(saved);
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    if (view == nullptr) return;
    FCLock hold(view->getViewportLock());
    UxLayerSurface* surface = viewport_->getLayerSurface(nameBgLayer_);
    if (surface == nullptr || surface->getKind() == UxLayerSurface::kEmpty) return;
    const FCRect whole(0, 0, rect.getWidth(), rect.getHeight());
    surface->stretchTo8(*nameBgBackup_, whole, rect, FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
}

void PelorinPrintManager::drawNameBgExpand(int length) {
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    if (!isEnableNameBgExpand() || printSocket() != 0 || view == nullptr) return;
    FCLock hold(view->getViewportLock());
    UxLayerSurface* surface = viewport_->getLayerSurface(nameBgLayer_);
    if (surface == nullptr || surface->getKind() == UxLayerSurface::kEmpty) return;
    const int left = nameBgRect_.getLeft();
    const int top = nameBgRect_.getTop();
    if (nameBgBackup_ != nullptr) {
        drawNamePlatePiece(*nameBgBackup_, *surface, left, top);
    } else {
        surface->fill(0, &nameBgRect_, nullptr);
        surface->fillAlpha(0, &nameBgRect_);
    }
    // One middle piece per two bytes, an odd byte counting as two.
    const int middles = (length + 1) / 2;
    if (middles > 0) {
        int x = left;
        x += drawNamePlatePiece(*nameBgParts_[kNamePlateLeft], *surface, x, top);
        for (int i = 0; i < middles; ++i) x += drawNamePlatePiece(*nameBgParts_[kNamePlateMiddle], *surface, x, top);
        drawNamePlatePiece(*nameBgParts_[kNamePlateRight], *surface, x, top);
    }
    surface->invalidate(nullptr);
}

void PelorinPrintManager::clearNameBgExpand() {
    for (auto& part : nameBgParts_) part.reset();
    nameBgRect_.setEmpty();
}

void PelorinPrintManager::clearBackupNameBgExpand() { nameBgBackup_.reset(); }

FCPrintArea* PelorinPrintManager::shadowArea(int area) const {
    if (area == 0) return getPrintAreaPtr();
    if (area == 1 && validName_) return getNameAreaPtr();
    return nullptr;
}

void PelorinPrintManager::setCharShadow(int area, pf::ULONG value, int dx, int dy) {
    if (FCPrintArea* target = shadowArea(area)) target->setOverlayOutput(value, dx, dy);
}

void PelorinPrintManager::clearCharShadow(int area) {
    if (FCPrintArea* target = shadowArea(area)) target->setShadow(false);
}
