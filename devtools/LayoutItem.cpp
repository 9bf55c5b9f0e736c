// LayoutItem: the links of a layouter item, found by the linked layer.
#include "devtools/LayoutItem.h"

LayoutLink* LayoutItem::findLink(int layer) {
    for (auto& [lid, link] : links)
        if (link.layer == layer) return &link;
    return nullptr;
}

void LayoutItem::setLink(int lid, const LayoutLink& record) {
    if (LayoutLink* link = findLink(record.layer)) {
        *link = record;
        return;
    }
    links[lid] = record;
}

void LayoutItem::removeLink(int layer) {
    for (auto it = links.begin(); it != links.end(); ++it) {
        if (it->second.layer == layer) {
            links.erase(it);
            return;
        }
    }
}
