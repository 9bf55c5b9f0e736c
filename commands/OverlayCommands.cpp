// The overlay commands: the overlays of a layer in use, addressed by
// number, reloaded from a file, switched and moved, and removed, each
// command's changes made together under the overlay list's lock.
#include <iterator>

#include "commands/CommandBounds.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOverlayLayers.h"

namespace {

// The eight entries of the control command and their five fields.
constexpr int kOverlayCtrlEntries = 8;
constexpr int kOverlayCtrlFields = 5;
// The switches of the control word's 2-bit fields, from bit 0 on; a field
// of 1 turns its switch on, 2 off.
constexpr int kOverlaySwitches[] = {0x1, 0x4, 0x8, 0x10, 0x100};
constexpr int kOverlaySwitchOn = 1;
constexpr int kOverlaySwitchOff = 2;
// Bit 10 of the control word moves the overlay.
constexpr int kOverlayCtrlMove = 0x400;


// The overlays of the layer the script id names, when it is in use.
FCOverlayLayers* overlaysOf(PelorinSystem& system, int lid) {
    const int layer = system.cmdLid2lid(lid);
    if (!scobjLayerViewport::isLayerIndex(layer) || system.view() == nullptr || system.view()->getLayerSurface(layer) == nullptr)
        return nullptr;
    return &system.view()->getLayer(layer)->getOverlays();
}

}  // namespace

void PelorinSystem::cmdDrawOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 3);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr || !CommandBounds::isRelativeFile(f.text(2).getText())) return;
    overlays->reloadOverlay(f.toInt(1), f.text(2).getText());
}

void PelorinSystem::cmdCtrlOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 1 + kOverlayCtrlEntries * kOverlayCtrlFields);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr) return;
    FCLock hold(overlays->getLock());
    bool ordered = false;
    for (int entry = 0; entry < kOverlayCtrlEntries; ++entry) {
        const int base = 1 + entry * kOverlayCtrlFields;
        const int number = f.toInt(base);
        if (number == -1) continue;
        const int control = f.toInt(base + 1);
        const int order = f.toInt(base + 4);
        int on = 0;
        int off = 0;
        for (int i = 0; i < static_cast<int>(std::size(kOverlaySwitches)); ++i) {
            const int field = (control >> (2 * i)) & 0x3;
            if (field == kOverlaySwitchOn) on |= kOverlaySwitches[i];
            if (field == kOverlaySwitchOff) off |= kOverlaySwitches[i];
        }
        if ((control & kOverlayCtrlMove) != 0) on |= FCOverlayLayers::kStateMove;
        if (order != 0) {
            on |= FCOverlayLayers::kStateKeepLists;
            ordered = true;
        }
        overlays->setOverlayState(number, off, 0, nullptr, 0, 0, 0);
        overlays->setOverlayState(number, on, 1, nullptr, f.toInt(base + 2), f.toInt(base + 3), order);
    }
    if (ordered) overlays->rebuild();
}

void PelorinSystem::cmdDestroyOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr) return;
    if (f.toInt(1) == -1) {
        overlays->clear();
        return;
    }
    FCLock hold(overlays->getLock());
    const char* p = f.text(1).getText();
    while (*p != '\0') {
        const FCString item(p);
        overlays->removeOverlay(item.toInt(), false);
        while (*p != '\0' && *p != '.') ++p;
        if (*p == '.') ++p;
    }
    overlays->rebuild();
}
