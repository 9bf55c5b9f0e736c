/*
 * Ties numeric command ids to the PelorinSystem members that carry them out, and copies these
 * pairs into a system object's command table. CommandsStartup installs fill as the filler in
 * SystemServices; when fill is called with a system, it walks the span from rows and hands each id
 * and handler to setCommandHandler. The table itself is constant and shared, so filling one system
 * changes nothing for another. A new command needs its handler declared in PelorinSystem and one
 * row here.
 */
#include "commands/CommandRows.h"

namespace {

// The rows are grouped by theme, not sorted by id, and nothing here searches them, so a row may
// stand anywhere. Ids must stay distinct: a second row with the same id would hand
// setCommandHandler another handler for a place already filled. One handler may serve several ids,
// as cmdSetReg does for 6, 8 and 10. The entries are constant expressions, so the table is ready
// before start-up objects such as the registrar in CommandsStartup.cpp run.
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
    // Overlays.
    {198, &PelorinSystem::cmdDestroyOverlay},
    {199, &PelorinSystem::cmdDrawOverlay},
    {200, &PelorinSystem::cmdCtrlOverlay},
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
    // The message window's line break and clear (MessageCommands.cpp).
    {29, &PelorinSystem::cmdRetMessage},
    {30, &PelorinSystem::cmdClearMessage},
};

}  // namespace

// The span takes its length from the array, so adding a row needs no count changed. It points at
// static storage and stays valid for the whole run.
std::span<const CommandRow> CommandRows::rows() { return commandRowsTable; }

// Goes through the rows in table order. Each row names its own place by id, so the order has no
// effect while the ids are distinct, and ids without a row are not touched.
void CommandRows::fill(PelorinSystem& system) {
    for (const CommandRow& row : rows()) system.setCommandHandler(row.id, row.handler);
}
