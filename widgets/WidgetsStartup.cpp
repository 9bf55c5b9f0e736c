#include "widgets/WidgetsStartup.h"

#include "foundation/FCString.h"
#include "surface/SurfaceServices.h"
#include "widgets/FCFileDialog.h"

namespace {

// Asks for a file to open; true with its full path.
bool chooseFileToOpen(FCString& path) {
    FCFileDialog dialog(0);
    if (!dialog.choose()) return false;
    path = dialog.getPath();
    return true;
}

// Installs the hooks when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct Registrar {
    Registrar() { WidgetsStartup::install(); }
} registrar;

}  // namespace

void WidgetsStartup::install() { SurfaceServices::installFileChooser(chooseFileToOpen); }
