#include "commands/CommandRows.h"

namespace {

const CommandRow commandRowsTable[] = {
    {1, &PelorinSystem::cmdDirect},
    // Particles and weather.
    {128, &PelorinSystem::cmdInitWeather},
    {129, &PelorinSystem::cmdPrepareWeather},
    {130, &PelorinSystem::cmdExecWeather},
    {131, &PelorinSystem::cmdExitWeather},
    {141, &PelorinSystem::cmdInitFire},
    {142, &PelorinSystem::cmdPrepareFire},
    {143, &PelorinSystem::cmdCtrlFire},
    {144, &PelorinSystem::cmdExecFire},
    {145, &PelorinSystem::cmdExitFire},
    // Raster, parallax and mirror.
    {147, &PelorinSystem::cmdInitRaster},
    {148, &PelorinSystem::cmdExecRaster},
    {149, &PelorinSystem::cmdExitRaster},
    {150, &PelorinSystem::cmdParamRaster},
    {151, &PelorinSystem::cmdInitParax2},
    {152, &PelorinSystem::cmdPrepareParax2},
    {153, &PelorinSystem::cmdExecParax2},
    {154, &PelorinSystem::cmdExitParax2},
    {155, &PelorinSystem::cmdCtrlParax2},
    {157, &PelorinSystem::cmdPrepareMirror},
    {158, &PelorinSystem::cmdExecMirror},
    {159, &PelorinSystem::cmdExitMirror},
    {163, &PelorinSystem::cmdInitFirefly},
    {164, &PelorinSystem::cmdPrepareFirefly},
    {165, &PelorinSystem::cmdExecFirefly},
    {166, &PelorinSystem::cmdExitFirefly},
    {172, &PelorinSystem::cmdPrepareEvaporation},
    {173, &PelorinSystem::cmdExecEvaporation},
    {174, &PelorinSystem::cmdExitEvaporation},
    {175, &PelorinSystem::cmdInitFireworks},
    {176, &PelorinSystem::cmdCtrlFireworks},
    {177, &PelorinSystem::cmdExecFireworks},
    {178, &PelorinSystem::cmdExitFireworks},
    {225, &PelorinSystem::cmdCtrlWeather},
    // Overlays.
    {198, &PelorinSystem::cmdDestroyOverlay},
    {199, &PelorinSystem::cmdDrawOverlay},
    {200, &PelorinSystem::cmdCtrlOverlay},
};

}  // namespace

std::span<const CommandRow> CommandRows::rows() { return commandRowsTable; }

void CommandRows::fill(PelorinSystem& system) {
    for (const CommandRow& row : rows()) system.setCommandHandler(row.id, row.handler);
}
