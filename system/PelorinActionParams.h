// PelorinActionParams: the record one action call receives (the system
// object's ActionParams). Every caller makes it zeroed on its own stack;
// it lives for the one call and owns nothing it points at.
#pragma once

#include "system/PelorinExecState.h"

class LocalHolder;
class PelorinExtensionParam;
class PelorinSelectView;
class SelectItemManager;

struct PelorinActionParams {
    // The caller's context (0 outside a wait, 1 the message click wait, 2
    // a question, 4 select items, 8 the load and configuration screens,
    // 16 a select view's loop, 128 the script's ACTION); bit 0 permits the
    // block requests and makes some actions end the wait.
    int flags = 0;
    int p0 = 0;
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    // May be null or empty.
    const char* s0 = nullptr;
    // Where the action may store one value for its caller; may be null.
    int* out = nullptr;
    // The select view whose input ran the action; null elsewhere.
    PelorinSelectView* view = nullptr;
    // The caller's register cache; may be null.
    LocalHolder* holder = nullptr;
    // The running script's select items and position: set only by ACTION.
    SelectItemManager* manager = nullptr;
    PelorinExecState::PC_Vantrel* position = nullptr;
    // The caller's request record of the extension modules' action (350)
    // with flags 0x100: kept apart from `out`, which points at an int.
    PelorinExtensionParam* extension = nullptr;
};
