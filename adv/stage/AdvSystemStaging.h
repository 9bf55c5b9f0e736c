// AdvSystemStaging: what the adventure system stages over its pictures:
// the eight cameras and the hand-held camera, the quakes, slaps, planes,
// flashbacks and the interval, the weather, the delta animations, and the
// characters of the draw-character slots and those entered and moved
// together. It moves the stage's work surface and clip (AdvSystemStage)
// through the system.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "adv/AdvSystemContext.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/AnimationIds.h"
#include "adv/stage/DrawCharacterParams.h"
#include "adv/stage/UxAdvSystemCamera.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "surface/FCVSurface24.h"

class AdvSystemStage;
class AsyncSeq;

class AdvSystemStaging {
public:
    using Camera = UxAdvSystem::Camera;
    using RangeParam = UxAdvSystem::RangeParam;

    // The cameras reset and the view attention point at the view's centre.
    explicit AdvSystemStaging(const AdvSystemContext& context);

    AdvSystemStaging(const AdvSystemStaging&) = delete;
    AdvSystemStaging& operator=(const AdvSystemStaging&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does).

    // Staging effects.
    bool wait(int n, bool milliseconds, bool uninterruptible);
    void quake(pf::ULONG time, int count, int dx, int dy, int kind);
    void quake2(int slot, const int* layers, pf::ULONG time, int count, int dx, int dy, int kind);
    static AsyncSeq quakeSequence(int x, int y, pf::ULONG time, int count, int dx, int dy, int kind);
    void slap(int layer, int sound);
    void plane(int layer, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time, int a, int b, int c,
               unsigned char kind);
    void flashback(int transition, int id, int flags, int level, FCRect* rect, int sound, pf::ULONG time1,
                   pf::ULONG time2);
    void flashback2(int transition, int id, int flags, int colour, FCRect* rect, int sound, pf::ULONG time1,
                    pf::ULONG time2, pf::ULONG extra);
    void interval(int id, pf::ULONG time, int x, int y, int w, int h, int clipX, int clipY, int clipW, int clipH,
                  pf::ULONG drawTime);

    // Weather.
    void initWeather(int index);
    void prepareWeather(int layer, const char* file, int a, int b, pf::ULONG c, int level, const char* picture, int x,
                        int y, int w, int h, int index, int extra);
    void execWeather(pf::ULONG time, int index);
    void exitWeather(pf::ULONG time, int index);
    void clearWeather();
    bool isEnterWeather(int index) const;
    void enterRainEngine(int layer, const char* file, int a, int b, pf::ULONG c, int level, bool withPicture);
    void enterShower();
    void leaveShower();

    // Animations.
    static int animationProxyCode(const char* proxy);
    void initAnimation(int index, int id, int layer, int x, int y, int w, int h, int transparent, pf::ULONG wait,
                       int key, pf::ULONG flags, const char* proxy, const char* text);
    void initAnimation(int index, const char* file, int layer, int x, int y, int w, int h, int transparent,
                       pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text);
    void prepareAnimation(int index, int id, int key, pf::ULONG wait, pf::ULONG flags);
    void prepareAnimations(int index, const int* list);
    void prepareAnimations(int index, int id1, int wait1, int id2, int wait2, int id3, int wait3, int id4, int wait4,
                           int id5, int wait5, int id6, int wait6);
    void appendAnimations(int index, pf::ULONG flags, int id1, int wait1, int id2, int wait2, int id3, int wait3,
                          int id4, int wait4, int id5, int wait5, int id6, int wait6);
    void exitLoopAnimation(int index, int id, int previous);
    void execAnimation(int index, int level, pf::ULONG time, int start);
    void exitAnimation(int index, pf::ULONG time, bool wait);
    void enterAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h, int transparent,
                        pf::ULONG wait, pf::ULONG flags);
    void enterAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                        int transparent, pf::ULONG wait, pf::ULONG flags);
    void viewAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h, int transparent,
                       pf::ULONG flags);
    void viewAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                       int transparent, pf::ULONG flags);
    void waitAnimation(int index, int value);
    void speedAnimation(int index, pf::ULONG wait, pf::ULONG duration);
    void pauseAnimation(int index, int pause);
    void restartAnimation(int index);
    void setAnimationCheckBaseIndex(int base) { animations_.setCheckBase(base); }
    const AnimationIds& animationIds() const { return animations_; }
    void billboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait);
    void billboardAnimation(int layer, int id, int x, int y, pf::ULONG wait);

    // The draw-character slots.
    DrawCharacterParams* getDrawCharacterParams(int id) {
        return UxAdvSystem::isValidDidId(id) ? &drawCharacters_[id] : nullptr;
    }
    DrawCharacterParams* getDrawCharacterParamsFromLid(int lid, int* id);
    void getDrawCharacterId(FCNList<int>& ids, int character) const;
    void clearDrawCharacterParams();
    void destroyDrawCharacterParams();
    void clearDrawCharacter(int id, int kind, pf::ULONG flags, int time, int a, int b, const char* text);
    void clearAll(int kind, pf::ULONG time, bool drawn);
    void saveDrawCharacter();
    void loadDrawCharacter();

    // Character staging.
    void enterCharacters(AdvServices::Character& c1, int body1, int face1, int pos1, AdvServices::Character& c2,
                         int body2, int face2, int pos2);
    void prepareEnterCharacters(AdvServices::Character& c, int body, int face, int pos);
    void execEnterCharacters();
    void prepareMoveCharacters(pf::ULONG time, AdvServices::Character& c, int pos, int kind);
    void execMoveCharacters(bool async);
    void exitMoveCharacters(bool wait);
    void moveCharacters(pf::ULONG time, AdvServices::Character& c1, int pos1, AdvServices::Character& c2, int pos2,
                        int kind);

    // The hand-held camera.
    void enterHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB, int subA,
                       int subB, pf::ULONG timeA, pf::ULONG timeB, int start, int blur, pf::ULONG flags);
    void ctrlHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB, int subA,
                      int subB, pf::ULONG timeA, pf::ULONG timeB, int extra, int blur, pf::ULONG flags, pf::ULONG execA,
                      int execB);
    void drawHandycam(int id, int x, int y, int w, int h, pf::ULONG time);
    void leaveHandycam(pf::ULONG unusedTime, int unusedA, int unusedB);
    bool isHandycam() const;
    const FCVSurface24* handycamSurface() const { return handycamSurface_.get(); }

    // Cameras.
    Camera* getCamera(int id);
    int getCameraId() const { return cameraId_; }
    void initCamera(int id, bool backup);
    void initCameraPos(int id);
    void initAllCameraPos();
    void prepareCamera(int id, int ratio, int lidMin, int lidMax);
    bool enterCamera(pf::ULONG time, int x, int y, int kind, bool async, bool plain);
    void leaveCamera(pf::ULONG flags, pf::ULONG unused1, int unused2);
    void setCamera(int id, pf::ULONG flags, int time, int kind, int character, int x, int y);
    void followCharacter(Camera* camera, int character, pf::ULONG flags, pf::ULONG time);
    bool getCameraPositionForCharacter(int& x, int& y, int& viewRatio, Camera* camera, int character);
    const FCRect& getCameraViewRect() const { return cameraViewRect_; }
    bool isFixedCameraSize() const { return !cameraViewRect_.isEmpty(); }
    void setViewAttention(int x, int y);
    int xViewAttention() const { return viewAttentionX_; }
    int yViewAttention() const { return viewAttentionY_; }
    void saveCamera(FCString& out) const;
    void loadCamera(const FCString& text);
    void saveCamera();
    void loadCamera();
    void sysSaveCamerae();
    void sysLoadCamerae();
    // sceneFadeOut's camera cases (0x10000000, then 0x8000000).
    void settleSceneCameras(std::uint32_t flags);

private:
    // The system's picture part: the work surface, the clip, the layer
    // table.
    AdvSystemStage& stage() const;

    // The flashbacks: param is the draws' level (flashback2's colour),
    // flashColour the flash's (0x00RRGGBB), soundFlags the draws'.
    void runFlashback(int transition, int id, int flags, int param, FCRect* rect, int sound, pf::ULONG time1,
                      pf::ULONG time2, pf::ULONG flashColour, pf::ULONG soundFlags);

    // initAnimation's steps (false: the file's header refused, nothing
    // done).
    bool startAnimation(int index, const char* file, int layer, int x, int y, int w, int h, int transparent,
                        pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text);
    bool startCompositeAnimation(int index, const char* file, int x, int y, pf::ULONG wait, int key, pf::ULONG flags,
                                 const char* proxy, const char* text);
    bool startLayerAnimation(int index, const char* file, int layer, int x, int y, int w, int h, int transparent,
                             pf::ULONG wait, int key, pf::ULONG flags, const char* proxy);
    // The mask mode a new alpha plane of the slot's layer takes.
    int animationMaskMode(int index, pf::ULONG flags) const;
    // billboardAnimation's steps (false: nothing played).
    bool playBillboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait);

    // The cameras reset, as at construction.
    void resetCameras();
    // enterCamera's background clip: its rectangle, true when the current
    // camera has a background range.
    bool cameraClipRect(const Camera& camera, FCRect& clip) const;
    // enterCamera's layer moves into move slot 3; true when one was added.
    bool prepareCameraLayers(const Camera& camera, pf::ULONG time, int kind);
    // leaveCamera's swing-back of an armed recoil.
    void swingBackCamera(Camera& camera);
    // The entered character's layer and camera position; false when it is
    // not entered or gives none.
    bool characterCameraPos(int character, int& layer, int& x, int& y) const;

    const AdvSystemContext& context_;
    // The cameras, the camera backup, the current id (-1 none), the camera
    // view rectangle and the cameras' text of a light load.
    std::array<Camera, UxAdvSystem::kCameraCount> cameras_;
    Camera cameraBackup_;
    int cameraId_ = -1;
    FCRect cameraViewRect_;
    FCString cameraText_;
    // The point the cameras bring a character to.
    int viewAttentionX_;
    int viewAttentionY_;
    // The hand-held camera's picture (borrowed by the running camera), the
    // area's corner on the work surface and the view width it started
    // with.
    std::unique_ptr<FCVSurface24> handycamSurface_;
    int handycamSourceX_ = 0;
    int handycamSourceY_ = 0;
    int handycamViewWidth_ = 0;
    // The weather's layers by slot: layer id + (level << 16), or -1 for
    // the background.
    FCNList<int> weatherLayers_[UxAdvSystem::kWeatherSlots];
    // The delta-animation slots' ids and check base.
    AnimationIds animations_;
    // The draw-character slots.
    DrawCharacterParams drawCharacters_[UxAdvSystem::kDrawCharacterSlots];
};
