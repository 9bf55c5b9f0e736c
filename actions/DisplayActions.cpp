#include "actions/DisplayActions.h"

#include <cstring>

#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kDisplayDone = PelorinSystem::kActionNothing;
// The frame window's request of the screen aspect.
constexpr int kTolmaqAspect = 1024;
// 257's modes.
constexpr int kValidFromOrigin = 0;
constexpr int kValidAspect = 1;
constexpr int kValidFromText = 2;
// 271's modes and the effect its releases show the changes with.
constexpr int kLockToggle = -1;
constexpr int kReleaseAll = -2;
constexpr int kReleaseOne = 0;
constexpr int kLockOne = 1;
constexpr int kReleaseEffect = 1;
// 334's name of no cursor file.
constexpr char kNoCursorFile[] = "*";

void releaseOnce(FCLayerViewport& viewport) {
    if (viewport.isUpdateLocked()) viewport.unlockUpdate(kReleaseEffect);
}

struct DisplayRow {
    int id;
    SystemServices::ActionRow row;
};
constexpr DisplayRow kDisplayRows[] = {
    {257, &DisplayActions::action257}, {258, &DisplayActions::action258}, {271, &DisplayActions::action271},
    {334, &DisplayActions::action334}, {337, &DisplayActions::action337},
};

}  // namespace

SystemServices::ActionRow DisplayActions::row(int id) {
    for (const DisplayRow& entry : kDisplayRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

int DisplayActions::action257(PelorinSystem& system, PelorinActionParams* params) {
    switch (params->p0) {
        case kValidFromOrigin: system.setValidRect(0, 0, params->p1, params->p2); break;
        case kValidAspect: system.correctValidRectH(params->p1, params->p2); break;
        case kValidFromText: {
            FCString text(params->s0 != nullptr ? params->s0 : "");
            FCString fields[4];
            text.split(fields, 4, ",", false, false, " \t");
            const int width = fields[2].toInt();
            const int height = fields[3].toInt();
            if (width > 0 && height > 0) system.setValidRect(fields[0].toInt(), fields[1].toInt(), width, height);
            break;
        }
        default: break;
    }
    return kDisplayDone;
}

int DisplayActions::action258(PelorinSystem& system, PelorinActionParams* params) {
    system.callTolmaq(kTolmaqAspect, params->p0);
    return kDisplayDone;
}

int DisplayActions::action271(PelorinSystem& system, PelorinActionParams* params) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return kDisplayDone;
    switch (params->p0) {
        case kLockToggle:
            if (viewport->isUpdateLocked())
                viewport->unlockUpdate(kReleaseEffect);
            else
                viewport->lockUpdate();
            break;
        case kReleaseAll:
            // Only the locks held are released: the count never passes 0.
            while (viewport->isUpdateLocked()) viewport->unlockUpdate(kReleaseEffect);
            break;
        case kReleaseOne: releaseOnce(*viewport); break;
        case kLockOne: viewport->lockUpdate(); break;
        default: break;
    }
    return kDisplayDone;
}

int DisplayActions::action334(PelorinSystem& system, PelorinActionParams* params) {
    const char* name = params->s0 != nullptr ? params->s0 : "";
    system.setLocalCursorName(std::strcmp(name, kNoCursorFile) == 0 ? "" : name);
    if (system.isLocalCursor()) system.setMouseCursor(system.getLocalCursorName().getText());
    return kDisplayDone;
}

int DisplayActions::action337(PelorinSystem& system, PelorinActionParams* params) {
    if (params->p0 == 0) {
        system.setMouseCursor(nullptr);
        system.setLocalCursor(false);
        return kDisplayDone;
    }
    const FCString& name = system.getLocalCursorName();
    system.setMouseCursor(name.isEmpty() ? nullptr : name.getText());
    system.setLocalCursor(true);
    return kDisplayDone;
}
