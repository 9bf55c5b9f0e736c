// AdvSystemLink: the effects' system link, answered for the UxAdvSystem the
// effect scheduler was made with by the part of it that owns each answer:
// the skip state, system flags and registers by its state part, the picture
// names by its host part, the mute, the animations' direct sound effects
// and the music volume by its sound part, the layer filters, billboards,
// event clippers, the composite surface and the work surface with its clip
// rectangle by its stage part; whether a load is brought back by the system
// itself.
#pragma once

#include "effects/EffectsServices.h"

class AdvSystemLink : public EffectsServices::SystemLink {
public:
    static AdvSystemLink& instance();

    bool isValidSkipBlock(UxAdvSystem& system) override;
    bool isFirstSkipBlock(UxAdvSystem& system) override;
    bool isBlockSkip(UxAdvSystem& system) override;
    void setSkipBlock(UxAdvSystem& system, bool fire) override;
    void setSkipBlockMode(UxAdvSystem& system, int mode) override;
    bool isDoSkip(UxAdvSystem& system) override;
    bool checkSystemFlag(UxAdvSystem& system, int index) override;
    bool isAutoMessage(UxAdvSystem& system) override;
    bool isValidLoadIndex(UxAdvSystem& system) override;
    bool isAllSkip(UxAdvSystem& system) override;
    int sreg(UxAdvSystem& system, int index) override;
    FCString createCgResFilename(UxAdvSystem& system, int n) override;
    FCString createDltFilename(UxAdvSystem& system, int n) override;
    bool isMuteEffect(UxAdvSystem& system, int kind) override;
    bool isEventClipper(UxAdvSystem& system, int index) override;
    void resizeClipper(UxAdvSystem& system, const FCRect& rect) override;
    void playEffectDirect(UxAdvSystem& system, int id, bool async, int left, int right) override;
    void volumeMusicEx(UxAdvSystem& system, int left, int right, int time, pf::DWORD flags) override;
    bool getMusicVolume(UxAdvSystem& system, int& left, int& right) override;
    void layerFilter(UxAdvSystem& system, UxFilterParams* params, FCRect* rect) override;
    int filterLayer(const UxFilterParams& params) override;
    // The recorder's end picture: a centred picture billboard faded in at
    // level 16 over time; false when the picture could not be read.
    bool billboard(UxAdvSystem& system, int layer, const char* path, pf::DWORD time) override;
    // The manager behind the system's download items (web/'s), if any.
    UxDownloadManager* downloadManager(UxAdvSystem& system) override;
    void removeBillboardEx(UxAdvSystem& system, int layer, pf::DWORD time) override;
    // The system's composite surface as it stands (the delta animations'
    // set-up makes it; null without one) and its refresh after a frame.
    FCVSurface24* createCompositeSurface(UxAdvSystem& system) override;
    void updateCompositeSurface(UxAdvSystem& system, bool changed) override;
    // The work surface and its clip rectangle, which the cursor-move layer
    // drags.
    FCVSurface24* workPicture(UxAdvSystem& system) override;
    bool isPrepareWork24(UxAdvSystem& system) override;
    bool getClipRect(UxAdvSystem& system, FCRect& rect) override;
    void setClipRect(UxAdvSystem& system, const FCRect& rect) override;
    // A clip at once (time 0) is shown in place, without the magnify
    // effect: the cursor-move layer asks for it on the render thread inside
    // the scheduler's tick, where the system's clip would wait for an
    // effect that only the next tick can end. A timed clip is the system's.
    void clip(UxAdvSystem& system, int x, int y, int w, int h, pf::DWORD time, int blur, int curve, bool hq,
              int flags) override;
};
