/*
 * Carries the effects' questions and requests to the private parts of an adventure system, which
 * it can reach as a friend of UxAdvSystem. It holds no data of its own: the system comes in as an
 * argument, so one object serves any system. Most calls pass straight through. The others adapt
 * the form of an answer: filled strings become return values, a failed picture load becomes false,
 * and a clip without a time takes a separate path.
 */
#include "adv/AdvSystemLink.h"

#include "adv/AdvServices.h"
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "adv/stage/AdvSystemStage.h"
#include "foundation/Diagnostic.h"
#include "viewport/FCLayerSurface.h"

// Built on the first call, and C++ makes that first construction happen once even when threads
// race for it.
AdvSystemLink& AdvSystemLink::instance() {
    static AdvSystemLink link;
    return link;
}

bool AdvSystemLink::isValidSkipBlock(UxAdvSystem& system) { return system.state_.isValidSkipBlock(); }

bool AdvSystemLink::isFirstSkipBlock(UxAdvSystem& system) { return system.state_.isFirstSkipBlock(); }

bool AdvSystemLink::isBlockSkip(UxAdvSystem& system) { return system.state_.isBlockSkip(); }

void AdvSystemLink::setSkipBlock(UxAdvSystem& system, bool fire) { system.state_.setSkipBlock(fire); }

void AdvSystemLink::setSkipBlockMode(UxAdvSystem& system, int mode) { system.state_.setSkipBlockMode(mode); }

bool AdvSystemLink::isDoSkip(UxAdvSystem& system) { return system.state_.isDoSkip(); }

bool AdvSystemLink::isAllSkip(UxAdvSystem& system) { return system.state_.isAllSkip(); }

bool AdvSystemLink::checkSystemFlag(UxAdvSystem& system, int index) { return system.state_.checkSystemFlag(index); }

bool AdvSystemLink::isAutoMessage(UxAdvSystem& system) { return system.state_.isAutoMessage(); }

// Asks the system itself, not its state part: the operation is pure virtual there, so the derived
// class decides.
bool AdvSystemLink::isValidLoadIndex(UxAdvSystem& system) { return system.isValidLoadIndex(); }

int AdvSystemLink::sreg(UxAdvSystem& system, int index) { return system.state_.sreg(index); }

FCString AdvSystemLink::createCgResFilename(UxAdvSystem& system, int n) {
    FCString name;
    system.host_.createCgResFilename(name, n);
    return name;
}

FCString AdvSystemLink::createDltFilename(UxAdvSystem& system, int n) {
    FCString name;
    system.host_.createDltFilename(name, n);
    return name;
}

bool AdvSystemLink::isMuteEffect(UxAdvSystem& system, int kind) { return system.sound_->isMuteEffect(kind); }

bool AdvSystemLink::isEventClipper(UxAdvSystem& system, int index) { return system.stage_->isEventClipper(index); }

void AdvSystemLink::resizeClipper(UxAdvSystem& system, const FCRect& rect) { system.stage_->resizeClipper(rect); }

// The id stands where UxAdvSystem::playEffectDirect takes an effect channel index, and async where
// it takes noWait.
void AdvSystemLink::playEffectDirect(UxAdvSystem& system, int id, bool async, int left, int right) {
    system.sound_->playEffectDirect(id, async, left, right);
}

void AdvSystemLink::volumeMusicEx(UxAdvSystem& system, int left, int right, int time, pf::DWORD flags) {
    system.sound_->volumeMusicEx(left, right, time, flags);
}

bool AdvSystemLink::getMusicVolume(UxAdvSystem& system, int& left, int& right) {
    return system.sound_->getMusicVolume(left, right);
}

void AdvSystemLink::layerFilter(UxAdvSystem& system, UxFilterParams* params, FCRect* rect) {
    system.stage_->layerFilter(params, rect);
}

// Needs no system, as the record carries its own layer; -1, the screen for layerFilter, comes back
// unchanged.
int AdvSystemLink::filterLayer(const UxFilterParams& params) { return params.layer; }

UxDownloadManager* AdvSystemLink::downloadManager(UxAdvSystem& system) {
    AdvServices::DownloadManager* downloads = system.getDownloadManger();
    return downloads != nullptr ? downloads->manager() : nullptr;
}

bool AdvSystemLink::billboard(UxAdvSystem& system, int layer, const char* path, pf::DWORD time) {
    try {
        // After the level come key, transparent colour, flags and tint, all 0. The source region
        // 0, 0, -1, -1 counts as none, and the size 0 × 0 asks for no scaling, so the whole
        // picture is shown.
        system.stage_->billboard(layer, path, UxAdvSystem::kBillboardCentre, UxAdvSystem::kBillboardCentre, time,
                         UxAdvSystem::kBillboardFadeIn, FCLayerSurface::kOpaqueLevel, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0);
    } catch (const Diagnostic&) {
        // Only a Diagnostic turns into false; an exception of another type still reaches the
        // caller.
        return false;
    }
    return true;
}

void AdvSystemLink::removeBillboardEx(UxAdvSystem& system, int layer, pf::DWORD time) {
    // With no file and no animation flag, a time above 0 is a plain fade; the scheduler flag
    // matters at time 0.
    system.stage_->removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, time, nullptr);
}

// Makes nothing, and the pointer must not be kept across createWork24, which drops the composite
// surface.
FCVSurface24* AdvSystemLink::createCompositeSurface(UxAdvSystem& system) { return system.stage_->getCompositeWork(); }

void AdvSystemLink::updateCompositeSurface(UxAdvSystem& system, bool changed) {
    system.stage_->updateCompositeSurface(changed);
}

// Never null: an unprepared work surface is a small placeholder, so ask isPrepareWork24 before
// using its pixels.
FCVSurface24* AdvSystemLink::workPicture(UxAdvSystem& system) { return &system.stage_->workSurface(); }

bool AdvSystemLink::isPrepareWork24(UxAdvSystem& system) { return system.stage_->isPrepareWork24(); }

bool AdvSystemLink::getClipRect(UxAdvSystem& system, FCRect& rect) {
    rect = system.stage_->clipRect();
    return true;
}

// Changes the stored rectangle only; nothing is cut to the work surface or redrawn here.
void AdvSystemLink::setClipRect(UxAdvSystem& system, const FCRect& rect) { system.stage_->clipRect() = rect; }

void AdvSystemLink::clip(UxAdvSystem& system, int x, int y, int w, int h, pf::DWORD time, int blur, int curve,
                         bool hq, int flags) {
    // At time 0 blur, curve, hq and flags play no part.
    if (time == 0) {
        FCRect rect;
        rect.setXYWH(x, y, w, h);
        system.stage_->clipAtOnce(rect);
        return;
    }
    system.stage_->clip(x, y, w, h, time, blur, curve, hq, flags);
}
