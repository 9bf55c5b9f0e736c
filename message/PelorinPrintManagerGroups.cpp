// The print manager's window placement and group windows, which its part
// PrintGroupWindows answers.
#include "message/PelorinPrintManager.h"

// Each member here passes its arguments unchanged to groups_ and keeps no state of its own, so
// layers, fades and placement are decided there. The same groups_ object also joins message
// clearing, through prepareClearFade in enterClear and parkWindow in leaveClear, so changes to it
// reach that path too.
void PelorinPrintManager::enableGroupLayer(int count, int firstLayer, int bgBaseLayer) {
    groups_.enableGroupLayer(count, firstLayer, bgBaseLayer);
}
void PelorinPrintManager::disableGroupLayer() { groups_.disableGroupLayer(); }
void PelorinPrintManager::setGroupLayers(FCNList<UxPairInt>& out) { groups_.setGroupLayers(out); }
void PelorinPrintManager::setPrepareFadeGroupLayers(int slot, pf::ULONG time) {
    groups_.setPrepareFadeGroupLayers(slot, time);
}
void PelorinPrintManager::setShowHideGroupLayers(bool show) { groups_.setShowHideGroupLayers(show); }
void PelorinPrintManager::clearShadow(int count, pf::ULONG time) { groups_.clearShadow(count, time); }
void PelorinPrintManager::clearShadow() { groups_.clearShadow(); }
void PelorinPrintManager::prePrint(int x, int y, bool stayIfVisible, PelorinMessageParam* param) {
    groups_.prePrint(x, y, stayIfVisible, param);
}
