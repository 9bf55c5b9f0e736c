// PanelPageActions: the pages of picture panels a settings file describes
// (265): the set loaded, a page shown in place of the one before (its
// panels in a select-item group of the script's, or kept by the set when
// there is none), an entry's values queried, the set reset.
#pragma once

#include "system/SystemServices.h"

class PanelPageActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action265(PelorinSystem& system, PelorinActionParams* params);
};
