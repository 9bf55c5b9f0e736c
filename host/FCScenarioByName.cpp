// Scenario operations that name their windows and objects: the name is a
// scenario object first and a window of the engine manager second.
#include <memory>

#include "foundation/FCFileUty.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "surface/FCVSurface.h"
#include "viewport/FCWindow.h"

FCVSurface* FCScenario::getSurfaceOf(const char* name) {
    if (auto* body = static_cast<FCVSurface*>(getObjectBody(name, FCSCType::kSurface))) return body;
    FCVWin* viewport = findViewport(name);
    return viewport != nullptr ? viewport->pictureSurface() : nullptr;
}

void FCScenario::setWindowShape(const char* windowName, const char* maskName, int key) {
    auto* window = dynamic_cast<FCWindow*>(findWindow(windowName));
    if (window == nullptr || maskName == nullptr) return;
    std::unique_ptr<FCVSurface> mask;
    if (const FCVSurface* named = getSurfaceOf(maskName)) {
        mask = std::make_unique<FCVSurface>(*named);
    } else {
        if (!FCFileUty::exists(maskName)) return;
        mask = std::make_unique<FCVSurface>(maskName);
    }
    window->setRegionFromMask(*mask, key);
}
