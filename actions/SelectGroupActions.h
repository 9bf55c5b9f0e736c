// SelectGroupActions: the actions that give a select view's items their
// behaviour as settings and groups: an item group that acts like radio
// buttons or tabs and may store a value or run a further operation (057),
// toggles to a flag or register (058), a value to a named register (059),
// the auto-message waits (060, 061), the message wait (070), the skip mode
// (066) and the screen mode (067); and the selection of one item out of a
// group of a layer (action_ctrlSiidGroup). Without a view, or when p0
// names no item of the view, an action does nothing and answers 4096.
#pragma once

#include <set>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class SelectGroupActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // The item ids of a list of numbers and ranges a-b, split at any of
    // the separators (blanks and tabs always skipped); duplicates dropped.
    static std::set<int> itemList(const char* text, const char* separators);

    // Mode 1 selects the item within the group on the viewport's layer:
    // the item is disabled (when enabled) and every other item of the set
    // that is disabled is enabled. Other modes do nothing.
    static void action_ctrlSiidGroup(PelorinSystem& system, int mode, int layer, int item, const std::set<int>& items);
    // The same for a "."-separated list of ids and ranges; an empty list
    // does nothing.
    static void action_ctrlSiidGroup(PelorinSystem& system, int mode, int layer, int item, const FCString& list);

    static int action057(PelorinSystem& system, PelorinActionParams* params);
    static int action058(PelorinSystem& system, PelorinActionParams* params);
    static int action059(PelorinSystem& system, PelorinActionParams* params);
    static int action060(PelorinSystem& system, PelorinActionParams* params);
    static int action061(PelorinSystem& system, PelorinActionParams* params);
    static int action066(PelorinSystem& system, PelorinActionParams* params);
    static int action067(PelorinSystem& system, PelorinActionParams* params);
    static int action070(PelorinSystem& system, PelorinActionParams* params);
};
