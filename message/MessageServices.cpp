/*
 * Holds one atomic maker pointer that can be swapped at run time and calls it to build backlog
 * items.
 */
#include "message/MessageServices.h"

#include <atomic>

#include "viewport/FCLayerSelectItem.h"

namespace {

std::atomic<MessageServices::ConditionPanelMaker> conditionPanelMakerHook{nullptr};

}  // namespace

MessageServices::ConditionPanelMaker MessageServices::installConditionPanelMaker(ConditionPanelMaker maker) {
    return conditionPanelMakerHook.exchange(maker);
}

std::unique_ptr<FCLayerSelectItem> MessageServices::makeConditionPanel(const FCVSurface& picture) {
    // Loaded once, so the null test and the call use the same maker.
    const ConditionPanelMaker maker = conditionPanelMakerHook.load();
    return maker != nullptr ? maker(picture) : nullptr;
}
