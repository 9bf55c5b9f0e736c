#include "devtools/DevtoolsStartup.h"

#include <atomic>

#include "devtools/EdUndoHistory.h"
#include "devtools/PelorinDramaticHtml.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct DevtoolsRegistrar {
    DevtoolsRegistrar() { DevtoolsStartup::install(); }
} devtoolsRegistrar;

void runDevtoolsConsoleLoop(PelorinSystem& system) { system.consoleProc(); }

// The console's handlers by family.
void runDevtoolsConsoleCommand(PelorinSystem& system, int family, const FCString& first, const FCString& second,
                               FCString& out) {
    switch (family) {
        case PelorinSystem::kConsoleHelp:
            system.conCmdHelp(first, second, out);
            break;
        case PelorinSystem::kConsoleGet:
            system.conCmdGet(first, second, out);
            break;
        case PelorinSystem::kConsoleSet:
            system.conCmdSet(first, second, out);
            break;
        case PelorinSystem::kConsoleCommand:
            system.conCmdCommand(first, second, out);
            break;
        case PelorinSystem::kConsoleSystem:
            system.conCmdSystem(first, second, out);
            break;
        case PelorinSystem::kConsoleReport:
            system.conCmdReport(first, second, out);
            break;
        case PelorinSystem::kConsoleCgMode:
            system.conCmdCgMode(first, second, out);
            break;
        case PelorinSystem::kConsoleAction:
            system.conCmdAction(first.toInt(), second, true, out);
            break;
        default:
            out.append("  * unknown command.\n\n");
            break;
    }
}

// The debug commands' rows in the system object's command table.
void fillDevtoolsCommandRows(PelorinSystem& system) {
    system.setCommandHandler(DevtoolsStartup::kCommandDebugMessage, &PelorinSystem::cmdDefDebugMessage);
    system.setCommandHandler(DevtoolsStartup::kCommandDefDebug, &PelorinSystem::cmdDefDebug);
}

int runDevtoolsAction239(PelorinSystem& system, PelorinActionParams* params) { return system.action239(params); }

// The position editor, only in an editor mode; elsewhere nothing is done.
int runDevtoolsAction352(PelorinSystem& system, PelorinActionParams* params) {
    return system.isEditorMode() ? system.action352(params) : PelorinSystem::kActionNothing;
}

// The rows installed before the developer tools', which answer every other id.
std::atomic<SystemServices::ActionRows> earlierActionRows{nullptr};

// The developer tools' action rows: the HTML debug report's and the
// position editor's.
SystemServices::ActionRow devtoolsActionRow(int id) {
    if (id == DevtoolsStartup::kActionDebugReport) return &runDevtoolsAction239;
    if (id == DevtoolsStartup::kActionPositionEditor) return &runDevtoolsAction352;
    return SystemServices::earlierActionRow(earlierActionRows, id);
}

void runDevtoolsZoomSnap(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end, int curve,
                         int selectLayer, unsigned selectFlags, int steps, int drawValue) {
    system.zoomSnap(layer, anchorX, anchorY, start, end, curve, selectLayer, selectFlags, steps, drawValue);
}

std::unique_ptr<SystemServices::DramaticHtml> makeDevtoolsDramaticHtml() {
    return std::make_unique<PelorinDramaticHtml>();
}

std::unique_ptr<SystemServices::EdHistoryStore> makeDevtoolsEdHistory() { return std::make_unique<EdUndoHistory>(); }

// Extended command 59's editor over the placement area: the layouter, only
// in the layouter's editor mode.
void runDevtoolsLayouter(PelorinSystem& system, int x, int y, int width, int height) {
    if (!system.isLayouterMode()) return;
    system.edit(FCRect(x, y, x + width, y + height));
}

}  // namespace

void DevtoolsStartup::install() {
    SystemServices::installToolCommandRowsFiller(&fillDevtoolsCommandRows);
    SystemServices::chainActionRows(&devtoolsActionRow, earlierActionRows);
    SystemServices::installConsoleLoop(&runDevtoolsConsoleLoop);
    SystemServices::installConsoleCommand(&runDevtoolsConsoleCommand);
    SystemServices::installZoomSnap(&runDevtoolsZoomSnap);
    SystemServices::installDramaticHtmlMaker(&makeDevtoolsDramaticHtml);
    SystemServices::installEdHistoryStoreMaker(&makeDevtoolsEdHistory);
    SystemServices::installPositionEditor(&runDevtoolsLayouter);
}
