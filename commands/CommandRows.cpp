#include "commands/CommandRows.h"

namespace {

const CommandRow commandRowsTable[] = {
    {1, &PelorinSystem::cmdDirect},
};

}  // namespace

std::span<const CommandRow> CommandRows::rows() { return commandRowsTable; }

void CommandRows::fill(PelorinSystem& system) {
    for (const CommandRow& row : rows()) system.setCommandHandler(row.id, row.handler);
}
