// A select view's layers: what each layer definition shows, its palette,
// its print area and background overlay, the pictures copied into layers,
// the items with their start values and related drawings, the item matrix.
#include "screens/PelorinSelectView.h"

#include "system/PelorinSystem.h"

void PelorinSelectView::createLayers(LocalHolder& /*holder*/, bool /*viewFades*/, int /*dx*/, int /*dy*/) {
    if (hasLayers()) return;
    state_ |= kStateLayers;
}

void PelorinSelectView::destroyLayers() {
    manager_->clear();
    state_ &= ~kStateLayers;
}

void PelorinSelectView::prepareItems(LocalHolder& /*holder*/, SelectItemManager& /*manager*/) {}
