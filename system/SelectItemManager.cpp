/*
 * Keeps select-item containers in an owning list, in the order they were appended. Lookup and
 * ranged removal both go through forEach, while clear empties the list at once and resets the
 * state word, on request and on destruction.
 */
#include "system/SelectItemManager.h"

#include <algorithm>

SelectItemManager::~SelectItemManager() { clear(); }

void SelectItemManager::clear() {
    list_.removeAll();
    state_ = kStartState;
}

void SelectItemManager::append(std::unique_ptr<Container> container) {
    if (container != nullptr) list_.append(container.release(), 1);
}

void SelectItemManager::removeItems(int layer, int from, int to) {
    if (layer < 0) return;
    const int lo = std::max(from, 0);
    // With from -5 and to 300 the range becomes 0 to 255; a from above hi matches nothing.
    const int hi = to >= 0 && to <= kLastItemIndex ? to : kLastItemIndex;
    // Collected first: the walk does not remove under its own feet.
    FCXList<Container> doomed;
    forEach([&](Container& container) {
        const int index = container.getIndex();
        if (container.getLayer() == layer && index >= lo && index <= hi) doomed.append(&container, 0);
    });
    FCXListIterator<Container> walk(&doomed);
    while (Container* container = walk.next()) list_.remove(container, 1);
}

SelectItemManager::Container* SelectItemManager::findContainer(int id) const {
    Container* found = nullptr;
    forEach([&](Container& container) {
        // forEach has no early stop, so the null test is what keeps the first match.
        if (found == nullptr && container.getItem() != nullptr && container.getIndex() == id) found = &container;
    });
    return found;
}

void SelectItemManager::forEach(const std::function<void(Container&)>& visit) const {
    FCXListIterator<Container> walk(const_cast<FCXList<Container>*>(&list_));
    while (Container* container = walk.next()) visit(*container);
}
