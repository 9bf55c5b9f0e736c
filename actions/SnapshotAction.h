// SnapshotAction: action 158, the player's snapshots: the settings prepared
// from the stored user setting or through the settings dialog (template
// 219), a shot with its shutter sound and fly-away cover, and a quick shot
// under a small indicator.
#pragma once

#include "system/SystemServices.h"

class SnapshotAction {
public:
    // The row of 158; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action158(PelorinSystem& system, PelorinActionParams* params);
};
