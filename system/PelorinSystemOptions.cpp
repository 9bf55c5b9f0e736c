// The system object's option words and state accessors that take more
// than one statement: the delayed action, the next scene, the sub id's
// text, the resource keys, the auto mode with the control panel's button
// and the registers of old saves.
#include "system/PelorinSystem.h"

void PelorinSystem::setDelayAction(int id, int p0, int p1, int p2, int p3, const char* s0) {
    delayedAction_[0] = id;
    delayedAction_[1] = p0;
    delayedAction_[2] = p1;
    delayedAction_[3] = p2;
    delayedAction_[4] = p3;
    delayedActionText_ = s0 != nullptr ? s0 : "";
}

void PelorinSystem::setNextScene(const char* name, int word) {
    nextSceneName_ = name != nullptr ? name : "";
    nextSceneWord_ = word;
}

bool PelorinSystem::getNextSceneName(FCString& out, bool take) {
    out = nextSceneName_.getText();
    if (take) {
        nextSceneName_.clear();
        nextSceneWord_ = 0;
    }
    return !out.isEmpty();
}

void PelorinSystem::getSubId(FCString& out) const {
    out.append("0x");
    out.appendULong(subId_, 16);
}

pf::ULONG PelorinSystem::dk(int id, int /*sub*/) { return cryptKeys_.pictureKey(id); }

void PelorinSystem::dkMusic(int id, pf::ULONG& common1, pf::ULONG& track, pf::ULONG& common2) {
    cryptKeys_.musicKey(id, common1, track, common2);
}

bool PelorinSystem::setAutoMessage(int mode, bool updateControl) {
    const bool on = UxAdvSystem::setAutoMessage(mode, false);
    if (updateControl && localCtrl_ != nullptr) localCtrl_->cnAuto(on ? 1 : 0, false);
    return on;
}

void PelorinSystem::postLoadEngine() {
    if (getSaveDataVersion() != 0) return;
    for (int n = 0; n < kOldSaveRegisterCount; ++n) reg(kSaveRegisters + n, reg(kOldSaveRegisters + n));
}
