// ConfigPageItems: the widgets of the built-in configuration screen's
// shown page, which the system object owns from the page's building to
// its end: by page and select id, and the page's select-item groups
// (PelorinSI) in the order they were made.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "system/PelorinSI.h"
#include "viewport/FCLayerSelectItem.h"

class ConfigPageItems {
public:
    static constexpr int kPages = 4;

    // The widget kept as the page's id (one it replaces is deleted);
    // nothing for a null widget or a page out of range.
    void put(int page, int id, std::unique_ptr<FCLayerSelectItem> widget);
    // Null when the page has none with the id.
    FCLayerSelectItem* get(int page, int id) const;
    bool isEmpty(int page) const;
    // The page's widgets and groups deleted (each leaves its layer); -1
    // every page's.
    void clear(int page);
    // The groups of page 1's panels.
    std::vector<std::unique_ptr<PelorinSI>>& groups() { return groups_; }
    // The first group whose value is the item and whose layer is -1 or the
    // layer; null without one.
    PelorinSI* findGroup(int item, int layer) const;

private:
    std::array<std::map<int, std::unique_ptr<FCLayerSelectItem>>, kPages> widgets_;
    std::vector<std::unique_ptr<PelorinSI>> groups_;
};
