/*
 * Keeps widgets in one map per page, keyed by select id, and the groups in a single flat list
 * beside them. The page number is checked before it indexes the array, so a page out of range
 * stores nothing, finds nothing and counts as empty.
 */
#include "system/ConfigPageItems.h"

void ConfigPageItems::put(int page, int id, std::unique_ptr<FCLayerSelectItem> widget) {
    if (widget == nullptr || page < 0 || page >= kPages) return;
    widgets_[static_cast<std::size_t>(page)][id] = std::move(widget);
}

FCLayerSelectItem* ConfigPageItems::get(int page, int id) const {
    if (page < 0 || page >= kPages) return nullptr;
    const auto& widgets = widgets_[static_cast<std::size_t>(page)];
    const auto found = widgets.find(id);
    return found != widgets.end() ? found->second.get() : nullptr;
}

bool ConfigPageItems::isEmpty(int page) const {
    return page < 0 || page >= kPages || widgets_[static_cast<std::size_t>(page)].empty();
}

void ConfigPageItems::clear(int page) {
    for (int p = 0; p < kPages; ++p) {
        // A negative page skips nothing, so clear(-1) empties all four maps and the groups, while
        // clear(4) matches no pass and changes nothing.
        if (page >= 0 && p != page) continue;
        widgets_[static_cast<std::size_t>(p)].clear();
        // The groups are page 1's.
        if (p == 1) groups_.clear();
    }
}

PelorinSI* ConfigPageItems::findGroup(int item, int layer) const {
    for (const auto& group : groups_) {
        if (group->value == item && (layer == -1 || layer == group->layer)) return group.get();
    }
    return nullptr;
}
