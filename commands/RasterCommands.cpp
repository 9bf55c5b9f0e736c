// The raster commands: a wave over one layer in a scheduler slot.
#include "effects/UxAsyncSubsystem.h"
#include "system/PelorinSystem.h"

// Hands a script's raster commands to the asynchronous subsystem: each passes its first int on
// unchanged, and only the set-up also names a layer, translated by cmdLid2lid, so the three later
// commands reach the wave by that first number alone.
void PelorinSystem::cmdInitRaster(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmInitRaster(record.ints[0], cmdLid2lid(record.ints[1]), static_cast<pf::DWORD>(record.ints[2]),
                                  record.ints[3], record.ints[4], record.ints[5] != 0);
}

void PelorinSystem::cmdExecRaster(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExecRaster(record.ints[0]);
}

void PelorinSystem::cmdExitRaster(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    // Any nonzero second int counts as true.
    asyncSubsystem().tmExitRaster(record.ints[0], record.ints[1] != 0);
}

void PelorinSystem::cmdParamRaster(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmChangeRasterParam(record.ints[0], static_cast<pf::DWORD>(record.ints[1]), record.ints[2]);
}
