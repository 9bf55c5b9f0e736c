#include "commands/CommandRows.h"

namespace {

const CommandRow commandRowsTable[] = {
    {1, &PelorinSystem::cmdDirect},
    // Cameras, clips and view clips (CameraCommands.cpp, ClipCommands.cpp); palettes and colour
    // filters (PaletteCommands.cpp).
    {79, &PelorinSystem::cmdPrepareClip},
    {80, &PelorinSystem::cmdClip},
    {81, &PelorinSystem::cmdEnterClip},
    {82, &PelorinSystem::cmdLeaveClip},
    {83, &PelorinSystem::cmdReleaseClip},
    {134, &PelorinSystem::cmdEnterClipView},
    {135, &PelorinSystem::cmdLeaveClipView},
    {160, &PelorinSystem::cmdCreateClipper},
    {161, &PelorinSystem::cmdSetClipper},
    {162, &PelorinSystem::cmdDestroyClipper},
    {167, &PelorinSystem::cmdSetColorFilter},
    {168, &PelorinSystem::cmdInitColorFilter},
    {169, &PelorinSystem::cmdPrepareColorFilter},
    {170, &PelorinSystem::cmdExecColorFilter},
    {171, &PelorinSystem::cmdExitColorFilter},
    {179, &PelorinSystem::cmdCreateCamera},
    {180, &PelorinSystem::cmdPrepareCamera},
    {181, &PelorinSystem::cmdEnterCamera},
    {182, &PelorinSystem::cmdLeaveCamera},
    {183, &PelorinSystem::cmdDestroyCamera},
    {184, &PelorinSystem::cmdEnterMesLink},
    {185, &PelorinSystem::cmdLeaveMesLink},
    {186, &PelorinSystem::cmdSetCamera},
    {187, &PelorinSystem::cmdClearCamera},
    {244, &PelorinSystem::cmdPreparePalette},
    {245, &PelorinSystem::cmdExecPalette},
    {246, &PelorinSystem::cmdExitPalette},
    {247, &PelorinSystem::cmdInitPalette},
    // Animations (AnimationCommands.cpp).
    {115, &PelorinSystem::cmdViewAnimation},
    {116, &PelorinSystem::cmdEnterAnimation},
    {117, &PelorinSystem::cmdLeaveAnimation},
    {118, &PelorinSystem::cmdInitAnimation},
    {119, &PelorinSystem::cmdExecAnimation},
    {120, &PelorinSystem::cmdExitAnimation},
    {121, &PelorinSystem::cmdPrepareAnimations},
    {122, &PelorinSystem::cmdNextAnimation},
    {123, &PelorinSystem::cmdAppendAnimations},
    {125, &PelorinSystem::cmdSpeedAnimation},
    {126, &PelorinSystem::cmdPauseAnimation},
    {127, &PelorinSystem::cmdRestartAnimation},
    // Movies (MovieCommands.cpp).
    {112, &PelorinSystem::cmdPlayVideo},
    {113, &PelorinSystem::cmdEnterMovie},
    {114, &PelorinSystem::cmdLeaveMovie},
    {238, &PelorinSystem::cmdCtrlMovie},
    // Blur, layer filters and the handycam (FilterCommands.cpp).
    {87, &PelorinSystem::cmdEnterBlur},
    {88, &PelorinSystem::cmdLeaveBlur},
    {239, &PelorinSystem::cmdLayerFilter},
    {84, &PelorinSystem::cmdEnterHandycam},
    {86, &PelorinSystem::cmdCtrlHandycam},
    {85, &PelorinSystem::cmdLeaveHandycam},
};

}  // namespace

std::span<const CommandRow> CommandRows::rows() { return commandRowsTable; }

void CommandRows::fill(PelorinSystem& system) {
    for (const CommandRow& row : rows()) system.setCommandHandler(row.id, row.handler);
}
