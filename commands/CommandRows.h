// CommandRows: the command handlers' places in the system object's command
// table, one row an id. The handlers are members of PelorinSystem defined
// in this folder by theme; each brings its row here. The ids without a row
// keep the default handler, which does nothing.
#pragma once

#include <span>

#include "system/PelorinSystem.h"

struct CommandRow {
    int id = 0;
    PelorinSystem::CommandHandler handler = nullptr;
};

class CommandRows {
public:
    static std::span<const CommandRow> rows();
    // Every row's handler into the system's table (SystemServices' filler).
    static void fill(PelorinSystem& system);
};
