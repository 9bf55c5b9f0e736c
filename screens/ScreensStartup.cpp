#include "screens/ScreensStartup.h"

#include "screens/PelorinInfoDialogState.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct ScreensRegistrar {
    ScreensRegistrar() { ScreensStartup::install(); }
} screensRegistrar;

}  // namespace

void ScreensStartup::install() { SystemServices::installInfoDialogStateMaker(&PelorinInfoDialogState::make); }
