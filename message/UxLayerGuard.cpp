/*
 * Ties a viewport layer to a scope: both guards hide and release it through one helper, and the
 * drop guard also switches the window's file dropping on and off.
 */
#include "message/UxLayerGuard.h"

#include "host/scobjLayerViewport.h"
#include "platform/windows/DragDrop.h"
#include "viewport/FCLayerViewport.h"

namespace {

void hideAndReleaseGuardedLayer(scobjLayerViewport& viewport, int layer) {
    viewport.hideLayer(layer, FCLayerViewport::kNoTransition);
    viewport.releaseLayer(layer, true);
}

}  // namespace

UxLayerGuard::UxLayerGuard(scobjLayerViewport* viewport, int layer) {
    // The members keep their null and -1 defaults, which makes isValid false.
    if (layer < 0) return;
    viewport_ = viewport;
    layer_ = layer;
}

void UxLayerGuard::release() {
    // The constructor refuses only negative layers, so the index is checked here before the
    // viewport is asked about it.
    if (viewport_ == nullptr || !scobjLayerViewport::isLayerIndex(layer_)) return;
    const FCLayerViewport* view = viewport_->getViewport();
    if (view == nullptr || !view->isLayerInUse(layer_)) return;
    hideAndReleaseGuardedLayer(*viewport_, layer_);
}

UxDropLayerGuard::UxDropLayerGuard(scobjLayerViewport* viewport, int layer) {
    if (layer < 0) return;
    viewport_ = viewport;
    layer_ = layer;
    // Comes last because it reaches the window through viewport_.
    acceptDroppedFiles(true);
}

UxDropLayerGuard::~UxDropLayerGuard() {
    // An invalid guard leaves the window's drop setting alone.
    if (!isValid()) return;
    hideAndReleaseGuardedLayer(*viewport_, layer_);
    acceptDroppedFiles(false);
    if (FCLayerViewport* view = viewport_->getViewport()) view->clearDroppedNames();
}

void UxDropLayerGuard::acceptDroppedFiles(bool on) const {
    const FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    if (view != nullptr && view->getHwnd() != nullptr) pf::DragAcceptFiles(view->getHwnd(), on ? pf::TRUE : pf::FALSE);
}
