// MessageServices: what message/ reaches above itself through hooks that
// the higher folders install. The backlog's line items are condition
// panels of the widgets (installed by WidgetsStartup); without a maker the
// backlog has no line items.
#pragma once

#include <memory>

class FCLayerSelectItem;
class FCVSurface;

class MessageServices {
public:
    // A backlog line item made from an 8-bit picture: a select item whose
    // state (0 or 1) picks its look.
    using ConditionPanelMaker = std::unique_ptr<FCLayerSelectItem> (*)(const FCVSurface& picture);
    // Installs the maker; answers the one it replaces.
    static ConditionPanelMaker installConditionPanelMaker(ConditionPanelMaker maker);
    // The installed maker's item; null without one.
    static std::unique_ptr<FCLayerSelectItem> makeConditionPanel(const FCVSurface& picture);
};
