// FontColorActions: the player's colours of the message text: 272 the
// message and name fonts' colours, edges and shadows of one message area
// (kept as its LocalFontParam, which the message frame applies), 279 one
// colour section of one area or of every area, from its values or through
// a small colour dialog.
#pragma once

#include "system/SystemServices.h"

class FontColorActions {
public:
    // The row of 272 or 279; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action272(PelorinSystem& system, PelorinActionParams* params);
    static int action279(PelorinSystem& system, PelorinActionParams* params);
};
