// UxAdvSystem::LayerManager's layer groups: the ranges of the adventure
// screen that a scene change releases by group code.
#include "adv/UxAdvSystem.h"
#include "adv/UxSettleEffectsFlag.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A group's code and its fields: first layer, count.
struct LayerGroupFields {
    int code;
    // This and the count are indexes for field(), not layer numbers; the numbers themselves are
    // read when a group is released.
    int firstField;
    int countField;
};

// Code 300, for example, takes its first layer from field 2 and its count from field 3.
constexpr LayerGroupFields kLayerGroupFields[] = {
    {300, 2, 3}, {330, 14, 15}, {340, 16, 17}, {350, 18, 19}, {360, 20, 21}, {600, 6, 7}, {650, 8, 9}, {800, 11, 12},
};

void releaseLayerGroupLayer(FCLayerViewport& viewport, int index) {
    // A negative index is skipped, so callers can pass a field's value unchecked.
    if (index >= 0) viewport.releaseLayer(index, false);
}

}  // namespace

void UxAdvSystem::LayerManager::destroyGroup(FCLayerViewport* viewport, int code) const {
    if (viewport == nullptr) return;
    for (const LayerGroupFields& group : kLayerGroupFields) {
        // The code is first mapped by groupCode, then compared; one that matches no row releases
        // nothing.
        if (group.code != UxSettleEffectsFlag::groupCode(code)) continue;
        const int first = field(group.firstField);
        const int count = field(group.countField);
        // First 40 and count 3 release layers 40, 41 and 42; a count of 0 or less releases none.
        for (int i = 0; i < count; ++i) releaseLayerGroupLayer(*viewport, first + i);
        return;
    }
}

void UxAdvSystem::LayerManager::destroyGroups(FCLayerViewport* viewport) const {
    for (const int code : kGroupCodes) destroyGroup(viewport, code);
}

void UxAdvSystem::LayerManager::destroyAll(FCLayerViewport* viewport) const {
    if (viewport == nullptr) return;
    destroyGroups(viewport);
    // The single layer and the mask layer belong to no group in the table, so they are released
    // one by one.
    releaseLayerGroupLayer(*viewport, field(kSingleLayerAField));
    releaseLayerGroupLayer(*viewport, maskLayer());
}
