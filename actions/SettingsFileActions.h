// SettingsFileActions: applying a settings file of registers, flags, seen
// marks, presets and actions (250), checking a file's MD5 digest (266),
// the shortcut definitions imported, exported, reset and defined one by
// one (269), the jump history's database and registers (295), the debug
// console and its switch (282, 283), the permission to connect
// to the game's servers and their addresses (356, 357), timing sections
// (380), a kept text (253), and the ids that do nothing (241, 353).
#pragma once

#include <string>

#include "system/SystemServices.h"

class SettingsFileActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // One line of a settings file applied (blank lines, comment lines and
    // keys of no kind skipped), with the caller's context for its actions.
    static void applyLine(PelorinSystem& system, const std::string& line, const PelorinActionParams& caller);

    static int action250(PelorinSystem& system, PelorinActionParams* params);
    static int action253(PelorinSystem& system, PelorinActionParams* params);
    static int action266(PelorinSystem& system, PelorinActionParams* params);
    static int action269(PelorinSystem& system, PelorinActionParams* params);
    static int action295(PelorinSystem& system, PelorinActionParams* params);
    static int action282(PelorinSystem& system, PelorinActionParams* params);
    static int action283(PelorinSystem& system, PelorinActionParams* params);
    static int action356(PelorinSystem& system, PelorinActionParams* params);
    static int action357(PelorinSystem& system, PelorinActionParams* params);
    static int action380(PelorinSystem& system, PelorinActionParams* params);
};
