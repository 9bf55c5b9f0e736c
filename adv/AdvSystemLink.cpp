#include "adv/AdvSystemLink.h"

#include "adv/UxAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "viewport/FCLayerSurface.h"

AdvSystemLink& AdvSystemLink::instance() {
    static AdvSystemLink link;
    return link;
}

bool AdvSystemLink::isValidSkipBlock(UxAdvSystem& system) { return system.isValidSkipBlock(); }

bool AdvSystemLink::isFirstSkipBlock(UxAdvSystem& system) { return system.isFirstSkipBlock(); }

bool AdvSystemLink::isBlockSkip(UxAdvSystem& system) { return system.isBlockSkip(); }

void AdvSystemLink::setSkipBlock(UxAdvSystem& system, bool fire) { system.setSkipBlock(fire); }

void AdvSystemLink::setSkipBlockMode(UxAdvSystem& system, int mode) { system.setSkipBlockMode(mode); }

bool AdvSystemLink::isDoSkip(UxAdvSystem& system) { return system.isDoSkip(); }

bool AdvSystemLink::isAllSkip(UxAdvSystem& system) { return system.isAllSkip(); }

bool AdvSystemLink::checkSystemFlag(UxAdvSystem& system, int index) { return system.checkSystemFlag(index); }

bool AdvSystemLink::isAutoMessage(UxAdvSystem& system) { return system.isAutoMessage(); }

bool AdvSystemLink::isValidLoadIndex(UxAdvSystem& system) { return system.isValidLoadIndex(); }

int AdvSystemLink::sreg(UxAdvSystem& system, int index) { return system.sreg(index); }

FCString AdvSystemLink::createCgResFilename(UxAdvSystem& system, int n) {
    FCString name;
    system.createCgResFilename(name, n);
    return name;
}

FCString AdvSystemLink::createDltFilename(UxAdvSystem& system, int n) {
    FCString name;
    system.createDltFilename(name, n);
    return name;
}

bool AdvSystemLink::isMuteEffect(UxAdvSystem& system, int kind) { return system.isMuteEffect(kind); }

bool AdvSystemLink::isEventClipper(UxAdvSystem& system, int index) { return system.isEventClipper(index); }

void AdvSystemLink::resizeClipper(UxAdvSystem& system, const FCRect& rect) { system.resizeClipper(rect); }

void AdvSystemLink::playEffectDirect(UxAdvSystem& system, int id, bool async, int left, int right) {
    system.playEffectDirect(id, async, left, right);
}

void AdvSystemLink::volumeMusicEx(UxAdvSystem& system, int left, int right, int time, pf::DWORD flags) {
    system.volumeMusicEx(left, right, time, flags);
}

bool AdvSystemLink::getMusicVolume(UxAdvSystem& system, int& left, int& right) {
    return system.getMusicVolume(left, right);
}

void AdvSystemLink::layerFilter(UxAdvSystem& system, UxFilterParams* params, FCRect* rect) {
    system.layerFilter(params, rect);
}

int AdvSystemLink::filterLayer(const UxFilterParams& params) { return params.layer; }

bool AdvSystemLink::billboard(UxAdvSystem& system, int layer, const char* path, pf::DWORD time) {
    try {
        system.billboard(layer, path, UxAdvSystem::kBillboardCentre, UxAdvSystem::kBillboardCentre, time,
                         UxAdvSystem::kBillboardFadeIn, FCLayerSurface::kOpaqueLevel, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0);
    } catch (const Diagnostic&) {
        return false;
    }
    return true;
}

void AdvSystemLink::removeBillboardEx(UxAdvSystem& system, int layer, pf::DWORD time) {
    system.removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, time, nullptr);
}

FCVSurface24* AdvSystemLink::createCompositeSurface(UxAdvSystem& system) { return system.getCompositeWork(); }

void AdvSystemLink::updateCompositeSurface(UxAdvSystem& system, bool changed) {
    system.updateCompositeSurface(changed);
}

FCVSurface24* AdvSystemLink::workPicture(UxAdvSystem& system) { return &system.workSurface(); }

bool AdvSystemLink::isPrepareWork24(UxAdvSystem& system) { return system.isPrepareWork24(); }

bool AdvSystemLink::getClipRect(UxAdvSystem& system, FCRect& rect) {
    rect = system.getClipRect();
    return true;
}

void AdvSystemLink::setClipRect(UxAdvSystem& system, const FCRect& rect) { system.setClipRect(rect); }

void AdvSystemLink::clip(UxAdvSystem& system, int x, int y, int w, int h, pf::DWORD time, int blur, int curve,
                         bool hq, int flags) {
    if (time == 0) {
        FCRect rect;
        rect.setXYWH(x, y, w, h);
        system.clipAtOnce(rect);
        return;
    }
    system.clip(x, y, w, h, time, blur, curve, hq, flags);
}
