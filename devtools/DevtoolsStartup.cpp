#include "devtools/DevtoolsStartup.h"

#include "devtools/PelorinDramaticHtml.h"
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

// The console's handlers by family; the families whose handlers come with
// the full console answer as an unknown command does.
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
        default:
            out.append("  * unknown command.\n\n");
            break;
    }
}

void runDevtoolsZoomSnap(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end, int curve,
                         int selectLayer, unsigned selectFlags, int steps, int drawValue) {
    system.zoomSnap(layer, anchorX, anchorY, start, end, curve, selectLayer, selectFlags, steps, drawValue);
}

std::unique_ptr<SystemServices::DramaticHtml> makeDevtoolsDramaticHtml(const char* baseFolder) {
    return std::make_unique<PelorinDramaticHtml>(baseFolder);
}

}  // namespace

void DevtoolsStartup::install() {
    SystemServices::installConsoleLoop(&runDevtoolsConsoleLoop);
    SystemServices::installConsoleCommand(&runDevtoolsConsoleCommand);
    SystemServices::installZoomSnap(&runDevtoolsZoomSnap);
    SystemServices::installDramaticHtmlMaker(&makeDevtoolsDramaticHtml);
}
