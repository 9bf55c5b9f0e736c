// ScreenActions: the actions that open the system screens and the script's
// select views. Help (101), save (102), load (103), configuration (104),
// backlog (105), the in-window history (106), a select view run on demand
// (107) and the select loop of a shown one (108), the system menu (110),
// the system sound-effect list of the game's window (113), a user dialog
// (119) and an information notice (122).
#pragma once

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class ScreenActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 107's s0 by the format of p1 bits 17-18: the layout file, the
    // offsets, the extra layout text, the fade times and the selection.
    struct ViewRun {
        FCString layoutFile;
        int dx = 0;
        int dy = 0;
        FCString extra;
        unsigned long showTime = 0;
        unsigned long hideTime = 0;
        FCString selection;
    };
    static ViewRun splitViewRun(const char* s0, int format);
    // 108's s0: up to five comma-separated integers, missing ones 0.
    static void splitSelection(const char* s0, int (&values)[5]);

    // Skip and auto off, as every screen does first.
    static void cancelModes(PelorinSystem& system);
    // Notice image at (x, y) with the system sound slot's sound, as the
    // information notices show it.
    static void showNotice(PelorinSystem& system, int soundSlot, const char* image, int x, int y);

    static int action103(PelorinSystem& system, PelorinActionParams* params);
    static int action104(PelorinSystem& system, PelorinActionParams* params);
    static int action107(PelorinSystem& system, PelorinActionParams* params);
    static int action108(PelorinSystem& system, PelorinActionParams* params);
    static int action110(PelorinSystem& system, PelorinActionParams* params);
    static int action119(PelorinSystem& system, PelorinActionParams* params);
    static int action122(PelorinSystem& system, PelorinActionParams* params);
};
