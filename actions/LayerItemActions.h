// LayerItemActions: the actions on the main viewport's layers and their
// select items: an item's value or state queried (227), an item stepped
// with a follow-up action (251), a delayed fade ended and a layer freed
// (255), layer groups destroyed (263), a layer hidden or shown with a fade
// (273), an item's event sound (276), the on-screen controls notified, their
// effects and their sounds (280, 281, 338), a layer saved as a picture in
// the user-data folder (249), layers the player may drag (275), a message
// window's name area
// (289) and the layers' positions kept and restored (345).
#pragma once

#include "system/SystemServices.h"

class LayerItemActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action227(PelorinSystem& system, PelorinActionParams* params);
    static int action249(PelorinSystem& system, PelorinActionParams* params);
    static int action251(PelorinSystem& system, PelorinActionParams* params);
    static int action255(PelorinSystem& system, PelorinActionParams* params);
    static int action263(PelorinSystem& system, PelorinActionParams* params);
    static int action273(PelorinSystem& system, PelorinActionParams* params);
    static int action275(PelorinSystem& system, PelorinActionParams* params);
    static int action276(PelorinSystem& system, PelorinActionParams* params);
    static int action280(PelorinSystem& system, PelorinActionParams* params);
    static int action281(PelorinSystem& system, PelorinActionParams* params);
    static int action289(PelorinSystem& system, PelorinActionParams* params);
    static int action338(PelorinSystem& system, PelorinActionParams* params);
    static int action345(PelorinSystem& system, PelorinActionParams* params);
};
