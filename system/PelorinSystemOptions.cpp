// The system object's option words and state accessors that take more
// than one statement: the delayed action, the next scene, the sub id's
// text, the resource keys, the auto mode with the control panel's button
// and the registers of old saves.
#include "system/PelorinSystem.h"

void PelorinSystem::setDelayAction(int id, int p0, int p1, int p2, int p3, const char* s0) {
    exec_.setDelayedAction(id, p0, p1, p2, p3, s0);
}

void PelorinSystem::setNextScene(const char* name, int word) {
    options_.nextSceneName = name != nullptr ? name : "";
    options_.nextSceneWord = word;
}

bool PelorinSystem::getNextSceneName(FCString& out, bool take) {
    out = options_.nextSceneName.getText();
    if (take) {
        options_.nextSceneName.clear();
        options_.nextSceneWord = 0;
    }
    return !out.isEmpty();
}

void PelorinSystem::getSubId(FCString& out) const {
    out.append("0x");
    out.appendULong(getSubId(), 16);
}

pf::ULONG PelorinSystem::dk(int id, int /*sub*/) { return options_.cryptKeys.pictureKey(id); }

void PelorinSystem::dkMusic(int id, pf::ULONG& common1, pf::ULONG& track, pf::ULONG& common2) {
    options_.cryptKeys.musicKey(id, common1, track, common2);
}

bool PelorinSystem::setAutoMessage(int mode, bool updateControl) {
    const bool on = UxAdvSystem::setAutoMessage(mode, false);
    if (updateControl && localCtrlObject() != nullptr) localCtrlObject()->cnAuto(on ? 1 : 0, false);
    return on;
}

void PelorinSystem::postLoadEngine() {
    if (getSaveDataVersion() != 0) return;
    for (int n = 0; n < kOldSaveRegisterCount; ++n) reg(kSaveRegisters + n, reg(kOldSaveRegisters + n));
}
