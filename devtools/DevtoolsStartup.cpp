#include "devtools/DevtoolsStartup.h"

#include "devtools/PelorinDramaticHtml.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct DevtoolsRegistrar {
    DevtoolsRegistrar() { DevtoolsStartup::install(); }
} devtoolsRegistrar;

void runDevtoolsConsoleLoop(PelorinSystem& system) { system.consoleProc(); }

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
    SystemServices::installZoomSnap(&runDevtoolsZoomSnap);
    SystemServices::installDramaticHtmlMaker(&makeDevtoolsDramaticHtml);
}
