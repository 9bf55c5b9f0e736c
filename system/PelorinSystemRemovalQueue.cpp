// The system object's removal queue: layers that a layout or a scene
// leaves behind, released together when it ends; and the scene fade-out's
// entries, which close the windows and run that queue.
#include "adv/UxSettleEffectsFlag.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The control panel leaves at its own pace, on its fade slot.
constexpr int kSceneEndPanelTime = -1;
constexpr int kSceneEndPanelFlags = 0;
constexpr int kSceneEndPanelSlot = 1;
// The message window closes in its default time.
constexpr int kSceneEndMessageTime = -1;

}  // namespace

void PelorinSystem::delayRemoveLayer() {
    std::vector<int> queued;
    queued.swap(layers_.removalQueue);
    scobjLayerViewport* main = view();
    if (main == nullptr || main->getViewport() == nullptr) return;
    FCLayerViewport* viewport = main->getViewport();
    for (int layer : queued) {
        if (scobjLayerViewport::isLayerIndex(layer) && viewport->isLayerInUse(layer)) main->releaseLayer(layer, false);
    }
}

void PelorinSystem::closeSceneWindows() {
    leaveMessage(true, kSceneEndMessageTime);
    if (SystemServices::LocalCtrl* panel = localCtrl()) {
        if (panel->isShown()) panel->leave(kSceneEndPanelTime, kSceneEndPanelFlags, kSceneEndPanelSlot);
    }
}

void PelorinSystem::sceneFadeOutEntry(pf::ULONG flags) {
    if ((flags & kSceneEndCloseWindows) != 0) closeSceneWindows();
}

void PelorinSystem::sceneFadeOutEntry(const UxSettleEffectsFlag& settle) {
    if (settle.isFlag(kSceneEndSettleFlag)) {
        leaveInvisibleWindow(0);
        closeSceneWindows();
    }
    delayRemoveLayer();
}
