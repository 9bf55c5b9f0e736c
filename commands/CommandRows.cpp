#include "commands/CommandRows.h"

namespace {

const CommandRow commandRowsTable[] = {
    {1, &PelorinSystem::cmdDirect},
    // Registers and databases (RegisterCommands.cpp, DatabaseCommands.cpp, SetValueCommand.cpp).
    {6, &PelorinSystem::cmdSetReg},
    {7, &PelorinSystem::cmdCalcReg},
    {8, &PelorinSystem::cmdSetReg},
    {10, &PelorinSystem::cmdSetReg},
    {61, &PelorinSystem::cmdCreateDbInt},
    {62, &PelorinSystem::cmdGetDbInt},
    {63, &PelorinSystem::cmdSetDbInt},
    {208, &PelorinSystem::cmdCreateDB},
    {209, &PelorinSystem::cmdGetDB},
    {210, &PelorinSystem::cmdSetDB},
    {237, &PelorinSystem::cmdSetValue},
};

}  // namespace

std::span<const CommandRow> CommandRows::rows() { return commandRowsTable; }

void CommandRows::fill(PelorinSystem& system) {
    for (const CommandRow& row : rows()) system.setCommandHandler(row.id, row.handler);
}
