// UxAdvSystem's cameras: the eight cameras and the current one, their moves
// as layer moves of move slot 3 plus a clip move of the background, the
// recoil's swing-back, following a character, and the cameras' text form
// in string register 5.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "adv/UxSettleEffectsFlag.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The text form: the leading mark of the current form and its field
// count; the older form's field count.
constexpr int kCamerasTextForm = -1;
// The mark, the camera count, the view rectangle and the current id, then eight cameras: 4 + 8 =
// 12.
constexpr std::size_t kCamerasTextFields = 12;
// One head field with count and id, then eight cameras: 1 + 8 = 9.
constexpr std::size_t kCamerasOldTextFields = 9;
// The swing-back: its first step time, the shortest step, the curve of its
// steps. A divisor of 1 never damps the swing, so the steps are bounded
// too; a divisor of 2 or more ends within four steps.
constexpr pf::ULONG kRecoilFirstStep = 100;
// Compared after the division, so a step that would fall below this time becomes the last one.
constexpr pf::ULONG kRecoilShortestStep = 10;
constexpr int kRecoilKind = 2;
// Reached only when neither the offset nor the step time shrinks, as with divisor 1.
constexpr int kRecoilMaxSteps = 8;
// The view-clip slot and curve of a follow's zoom.
constexpr int kCameraViewClipSlot = 0;
constexpr int kCameraViewClipCurve = 0;
// The code that shows what changed while drawing was held.
constexpr int kCameraRedraw = 1;
// getCameraPos's mode: relative to the view attention point.
constexpr int kCameraAttentionMode = 0;

// Holds the main viewport's drawing for a scope when asked.
class CameraDrawHold {
public:
    // A null viewport or hold == false stores null, and the destructor then does nothing, so lock
    // and unlock stay paired on every return path.
    CameraDrawHold(FCLayerViewport* viewport, bool hold) : viewport_(hold ? viewport : nullptr) {
        if (viewport_ != nullptr) viewport_->lockUpdate();
    }
    ~CameraDrawHold() {
        if (viewport_ != nullptr) viewport_->unlockUpdate(kCameraRedraw);
    }
    // A copy would release the same hold twice.
    CameraDrawHold(const CameraDrawHold&) = delete;
    CameraDrawHold& operator=(const CameraDrawHold&) = delete;

private:
    // Not owned; null when nothing is held.
    FCLayerViewport* viewport_;
};

// Gives the step the direction of the move: from 100 to 300 with step 16 yields 16, the way back
// -16, and an axis that does not move 0.
int recoilSign(int to, int from, int step) {
    if (to > from) return step;
    if (to < from) return -step;
    return 0;
}

}  // namespace

// The attention point starts at the centre of the view, the same place that setViewAttention(0, 0)
// gives.
AdvSystemStaging::AdvSystemStaging(const AdvSystemContext& context)
    : context_(context), viewAttentionX_(context.system.viewCenterW()), viewAttentionY_(context.system.viewCenterH()) {
    resetCameras();
}

AdvSystemStage& AdvSystemStaging::stage() const { return context_.system.stagePart(); }

// ---- The cameras ----

UxAdvSystem::Camera* AdvSystemStaging::getCamera(int id) {
    // -1 stands for the current camera. When none is current, cameraId_ is itself -1 and the
    // result is null, so callers have to test it.
    if (id == -1) id = cameraId_;
    return UxAdvSystem::isValidCameraId(id) ? &cameras_[static_cast<std::size_t>(id)] : nullptr;
}

// Resets the cameras alone; the current id and the backup stay as they are.
void AdvSystemStaging::resetCameras() {
    for (Camera& camera : cameras_) camera.reset();
}

// Three cases: -1 resets all cameras and leaves none current, a valid id resets that one, and
// another value such as -2 touches no camera. Callers use -2 to reset just the backup.
void AdvSystemStaging::initCamera(int id, bool backup) {
    if (id == -1) {
        cameraId_ = -1;
        resetCameras();
    } else if (UxAdvSystem::isValidCameraId(id)) {
        cameras_[static_cast<std::size_t>(id)].reset();
    }
    if (backup) cameraBackup_.reset();
}

void AdvSystemStaging::setViewAttention(int x, int y) {
    // Stored as an absolute place, while x and y are given relative to the centre of the view.
    viewAttentionX_ = x + context_.system.viewCenterW();
    viewAttentionY_ = y + context_.system.viewCenterH();
}

void AdvSystemStaging::initCameraPos(int id) {
    if (Camera* camera = getCamera(id)) camera->setPos(0, 0, false);
}

// Milder than initCamera(-1): the cameras are put back to 0, 0 through setPos instead of being
// reset as a whole.
void AdvSystemStaging::initAllCameraPos() {
    cameraId_ = -1;
    for (Camera& camera : cameras_) camera.setPos(0, 0, false);
}

void AdvSystemStaging::prepareCamera(int id, int ratio, int lidMin, int lidMax) {
    if (Camera* camera = getCamera(id)) camera->setRange(ratio, lidMin, lidMax, RangeParam::kFullRatio, ratio);
}

// ---- Moving the current camera ----

bool AdvSystemStaging::enterCamera(pf::ULONG time, int x, int y, int kind, bool async, bool plain) {
    // Moves the current camera to x, y by moving layers and the background clip. A plain call is a
    // step of the swing-back: it leaves the work position and recoil state alone. The result tells
    // whether the clip reaches beyond the work surface; the move is made either way.
    Camera* camera = getCamera(-1);
    if (camera == nullptr) return false;
    // While skipping, the move takes no time.
    const pf::ULONG t = context_.system.isDoSkip() ? 0 : time;
    // A plain step must not do this: it is called from inside leaveCamera while kEntering may
    // still be set, and would cut short the very move being finished.
    if (!plain && (camera->flags & Camera::kEntering) != 0) leaveCamera(UxAdvSystem::kCameraCutShort, 0, 0);
    // Taken after the cut, so it holds the place where the old move stopped, and before setPos,
    // because the layer and clip moves are computed as the difference from it.
    cameraBackup_ = *camera;
    // kNoValue keeps that axis where it is.
    if (x == AdvServices::kNoValue) x = camera->cx;
    if (y == AdvServices::kNoValue) y = camera->cy;
    if (!plain) {
        camera->flags |= Camera::kEntering;
        camera->workX = x;
        camera->workY = y;
        camera->rx = 0;
        camera->ry = 0;
        // Only a divisor that damps the swing-back arms a recoil.
        if (camera->recoilStep >= 1 && camera->recoilDivisor >= 1 && t <= camera->recoilTime) {
            // Armed only for moves no longer than recoilTime. The swing-back itself runs later, in
            // leaveCamera.
            camera->flags |= Camera::kRecoil;
            // Needs the old cx and cy, so it stands before setPos.
            camera->rx = recoilSign(x, camera->cx, camera->recoilStep);
            camera->ry = recoilSign(y, camera->cy, camera->recoilStep);
        }
    }
    // From here on the camera holds the target, which the clip and layer computations below read.
    camera->setPos(x, y, true);

    FCRect clip;
    const bool background = cameraClipRect(*camera, clip);
    // With no background shift there is no clip to compare, and the result is false.
    const bool outside =
        background && !FCRect(0, 0, stage().workSurface().getWidth(), stage().workSurface().getHeight()).contains(clip);
    // The layers and the clip start on the same render tick.
    {
        FCLockPtr hold(context_.scheduler.lockPtr());
        const bool layers = prepareCameraLayers(*camera, t, kind);
        if (background) {
            // The two move flags record what was really started, and leaveCamera ends only those.
            camera->flags |= Camera::kBackgroundMove;
            stage().enterClip(clip.getLeft(), clip.getTop(), clip.getWidth(), clip.getHeight(), t, true, 0, kind, true,
                              isFixedCameraSize() ? UxAdvSystem::kClipToWork : 0);
        }
        // Not started when no layer was added to the slot.
        if (layers) {
            camera->flags |= Camera::kLayerMoves;
            context_.scheduler.tmExecMove(UxAdvSystem::kCameraMoveSlot, true);
        }
        // Start, duration and curve are kept so that leaveCamera can work out the position of a
        // move cut short.
        camera->startTime = context_.scheduler.nowTime();
        camera->duration = t;
        camera->kind = kind;
    }
    // Waits even while skipping. This call also plays an armed recoil, so a synchronous move
    // returns with the swing-back done.
    if (!async) leaveCamera(UxAdvSystem::kCameraWaitAlways, 0, 0);
    return outside;
}

// Computes where the background clip should lie for the camera's target. False, with clip
// untouched, when the camera gives the background no shift.
bool AdvSystemStaging::cameraClipRect(const Camera& camera, FCRect& clip) const {
    int dx = 0;
    int dy = 0;
    if (!camera.getLayerShift(Camera::kBackgroundLid, camera.cx, camera.cy, dx, dy)) return false;
    int left = 0;
    int top = 0;
    if (isFixedCameraSize()) {
        // With a fixed size the place is absolute: the kept rectangle plus the full shift,
        // whatever the clip is now.
        left = cameraViewRect_.getLeft() + dx;
        top = cameraViewRect_.getTop() + dy;
    } else {
        int bx = 0;
        int by = 0;
        cameraBackup_.getLayerShift(Camera::kBackgroundLid, cameraBackup_.cx, cameraBackup_.cy, bx, by);
        // Otherwise it is relative: only the change of shift is added to the present clip. A shift
        // going from 40 to 100 moves a clip at 10 to 70.
        left = dx - bx;
        top = dy - by;
        if (!stage().clipRect().isEmpty()) {
            left += stage().clipRect().getLeft();
            top += stage().clipRect().getTop();
        }
    }
    // A camera move does not scale: the size is that of the fixed rectangle, the present clip, or
    // the whole view when no clip is set.
    int w = context_.system.viewWidth();
    int h = context_.system.viewHeight();
    if (isFixedCameraSize()) {
        w = cameraViewRect_.getWidth();
        h = cameraViewRect_.getHeight();
    } else if (!stage().clipRect().isEmpty()) {
        w = stage().clipRect().getWidth();
        h = stage().clipRect().getHeight();
    }
    clip.setXYWH(left, top, w, h);
    return true;
}

// Queues a move for each shifted layer but starts none. The result tells the caller whether there
// is something to start.
bool AdvSystemStaging::prepareCameraLayers(const Camera& camera, pf::ULONG time, int kind) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return false;
    // Layers from the fade layer upwards do not follow the camera; the minimum keeps the loop
    // inside the viewport's layers.
    const int below = std::min(stage().layerManager().fadeLayer(), FCLayerViewport::kLayerCount);
    bool added = false;
    for (int i = 0; i < below; ++i) {
        int dx = 0;
        int dy = 0;
        // Free layers and layers that this camera does not shift are passed over.
        if (!viewport->isLayerInUse(i) || !camera.getLayerShift(i, camera.cx, camera.cy, dx, dy)) continue;
        int bx = 0;
        int by = 0;
        cameraBackup_.getLayerShift(i, cameraBackup_.cx, cameraBackup_.cy, bx, by);
        FCRect place;
        context_.system.view()->getLayerRect(place, i);
        // The target is the present place plus the change of shift: a layer at 50 whose shift goes
        // from 20 to 80 moves to 110.
        context_.scheduler.tmPrepareMove(UxAdvSystem::kCameraMoveSlot, i, time, place.getLeft() + dx - bx,
                                         place.getTop() + dy - by, kind);
        added = true;
    }
    return added;
}

// Ends the current camera's move, either by waiting for it, recoil included, or by stopping it
// now. Afterwards the camera counts as standing still.
void AdvSystemStaging::leaveCamera(pf::ULONG flags, pf::ULONG /*unused1*/, int /*unused2*/) {
    Camera* camera = getCamera(-1);
    if (camera == nullptr) return;
    // kCameraCutShort beats kCameraWaitAlways. With neither, the move is waited for unless the
    // system is skipping.
    const bool waitEnd = (flags & UxAdvSystem::kCameraCutShort) == 0 &&
                         ((flags & UxAdvSystem::kCameraWaitAlways) != 0 || !context_.system.isDoSkip());
    if (waitEnd) {
        if ((camera->flags & Camera::kLayerMoves) != 0)
            context_.scheduler.tmExitMove(UxAdvSystem::kCameraMoveSlot, true, false);
        if ((camera->flags & Camera::kBackgroundMove) != 0) stage().leaveClip(false, true, nullptr, 0, 0, 0, false);
        if ((camera->flags & Camera::kRecoil) != 0) {
            // Cleared first, because the swing-back comes back into this method through
            // enterCamera and would otherwise start again.
            camera->flags &= ~Camera::kRecoil;
            swingBackCamera(*camera);
        }
    } else if ((camera->flags & Camera::kEntering) != 0) {
        const bool toEnd = (flags & UxAdvSystem::kCameraToEnd) != 0;
        pf::DWORD now = 0;
        {
            // Layer moves and clip are stopped and the time is read under one lock, so the
            // position computed below fits the moment of the stop.
            FCLockPtr hold(context_.scheduler.lockPtr());
            if ((camera->flags & Camera::kLayerMoves) != 0)
                context_.scheduler.tmExitMove(UxAdvSystem::kCameraMoveSlot, false, toEnd);
            if ((camera->flags & Camera::kBackgroundMove) != 0) stage().leaveClip(true, toEnd, nullptr, 0, 0, 0, true);
            now = context_.scheduler.nowTime();
        }
        const pf::ULONG elapsed = now - camera->startTime;
        // Stopped midway, the camera has to hold the place reached and not the target. On a linear
        // curve a move from 0 to 200 stopped at 250 of 1000 gives 50. With kCameraToEnd or a
        // finished move the target stays.
        if (!toEnd && camera->duration != 0 && elapsed < camera->duration) {
            // A backup without ranges counts as a start at 0, 0.
            const bool from = cameraBackup_.hasRanges();
            const int sx = from ? cameraBackup_.cx : 0;
            const int sy = from ? cameraBackup_.cy : 0;
            camera->cx = sx + FCAsyncEffect::calcInt(camera->kind, camera->cx - sx, elapsed, camera->duration);
            camera->cy = sy + FCAsyncEffect::calcInt(camera->kind, camera->cy - sy, elapsed, camera->duration);
        }
    }
    camera->flags &= ~(Camera::kRecoil | Camera::kLayerMoves | Camera::kBackgroundMove | Camera::kEntering);
}

// Each step swings back past the work position by the damped offset, so
// the camera stands at work + 2 × offset; the last step ends on it.
void AdvSystemStaging::swingBackCamera(Camera& camera) {
    // enterCamera arms a recoil only with a divisor of at least 1, so the divisions here cannot be
    // by zero.
    const auto divisor = static_cast<pf::ULONG>(camera.recoilDivisor);
    pf::ULONG step = kRecoilFirstStep;
    for (int n = 1;; ++n) {
        step /= divisor;
        // The changed sign makes the camera swing to the other side each time. With divisor 2 and
        // offset 16 the steps are 50 with -8, 25 with 4, 12 with -2, and then 6, which is below 10
        // and ends the swing.
        camera.rx = -(camera.rx / camera.recoilDivisor);
        camera.ry = -(camera.ry / camera.recoilDivisor);
        const bool last = (std::abs(camera.rx) <= 1 && std::abs(camera.ry) <= 1) || step < kRecoilShortestStep ||
                          n == kRecoilMaxSteps;
        if (last) {
            // The last step takes no time and has no offset, so the camera lands exactly on the
            // work position.
            step = 0;
            camera.rx = 0;
            camera.ry = 0;
        }
        // Synchronous, so one swing is over before the next starts; plain, so workX, workY and the
        // offsets survive.
        enterCamera(step, camera.workX + camera.rx, camera.workY + camera.ry, kRecoilKind, false, true);
        if (last) return;
    }
}

// ---- Making a camera current and following characters ----

void AdvSystemStaging::setCamera(int id, pf::ULONG flags, int time, int kind, int character, int x, int y) {
    // Both pointers are fetched before anything changes. An id of -1 gives the same camera twice,
    // so the hand-over below is skipped.
    Camera* current = getCamera(-1);
    Camera* next = getCamera(id);
    if (current != nullptr && next != nullptr && current != next) {
        // Has to happen while the old camera is still current, since leaveCamera works on the
        // current one.
        if ((current->flags & Camera::kEntering) != 0) leaveCamera(UxAdvSystem::kCameraCutShort, 0, 0);
        // The message link passes to the new camera. Its own old link bits are cleared first, and
        // kLinkViewClip comes along only together with kMessageLink.
        next->flags &= ~(Camera::kMessageLink | Camera::kLinkViewClip);
        if ((current->flags & Camera::kMessageLink) != 0)
            next->flags |= Camera::kMessageLink | (current->flags & Camera::kLinkViewClip);
    }
    if (next != nullptr && (flags & UxAdvSystem::kCameraFixedSize) != 0) {
        // The fixed size is that of the present clip, or of the view without one; x and y then
        // replace its place where given.
        cameraViewRect_ = stage().clipRect().isEmpty()
                              ? FCRect(0, 0, context_.system.viewWidth(), context_.system.viewHeight())
                              : stage().clipRect();
        cameraViewRect_.moveTo(x != AdvServices::kNoValue ? x : cameraViewRect_.getLeft(),
                               y != AdvServices::kNoValue ? y : cameraViewRect_.getTop());
    } else {
        // Forgets the fixed rectangle of an earlier call.
        cameraViewRect_ = FCRect();
    }
    // With time 0 the moves below follow each other at once, and the hold lets only their end
    // result be drawn.
    const CameraDrawHold hold(context_.system.mainViewport(), time == 0);
    // A current camera given as -1 is no camera to make current.
    const int newId = next != nullptr ? id : -1;
    // Without kCameraMove the camera only becomes current; no layer moves.
    if ((flags & UxAdvSystem::kCameraMove) == 0) {
        cameraId_ = newId;
        return;
    }
    int px = 0;
    int py = 0;
    if (current != nullptr) {
        // Kept before the next call sends the old camera to 0, 0, which takes its shift off the
        // layers.
        px = current->cx;
        py = current->cy;
        enterCamera(static_cast<pf::ULONG>(time), 0, 0, 0, false, false);
    }
    // -2 names no camera, so only the backup is reset, and the new camera's shifts are not
    // measured against the old camera's position.
    initCamera(-2, true);
    cameraId_ = newId;
    if (!UxAdvSystem::isValidCameraId(cameraId_)) return;
    if (character >= 0) {
        followCharacter(next, character, UxAdvSystem::kCameraZoom, static_cast<pf::ULONG>(time));
    } else if (x == AdvServices::kNoValue && y == AdvServices::kNoValue) {
        // With neither character nor place given, the new camera goes to the position the old one
        // had.
        enterCamera(static_cast<pf::ULONG>(time), px, py, kind, false, false);
    } else {
        const int left = stage().clipRect().isEmpty() ? 0 : stage().clipRect().getLeft();
        const int top = stage().clipRect().isEmpty() ? 0 : stage().clipRect().getTop();
        int cx = 0;
        int cy = 0;
        int viewRatio = 0;
        // A given place is turned into a background shift and then into a camera position. With
        // the clip at 0 and x = 100 the shift asked for is -100; an axis without a value asks for
        // 0. Only the position is set, without a move.
        next->getCameraShift(Camera::kBackgroundLid, x == AdvServices::kNoValue ? 0 : left - x,
                             y == AdvServices::kNoValue ? 0 : top - y, cx, cy, viewRatio);
        next->setPos(cx, cy, false);
    }
}

// The outputs count only when this returns true: the manager, the character, its layer and its
// camera position must all exist.
bool AdvSystemStaging::characterCameraPos(int character, int& layer, int& x, int& y) const {
    if (context_.system.characterManager() == nullptr) return false;
    layer = context_.system.characterManager()->getLayer(character);
    const AdvServices::Character* c = context_.system.characterManager()->character(character);
    return layer >= 0 && c != nullptr && c->getCameraPos(x, y, kCameraAttentionMode);
}

void AdvSystemStaging::followCharacter(Camera* camera, int character, pf::ULONG flags, pf::ULONG time) {
    if (camera == nullptr) camera = getCamera(-1);
    if (camera == nullptr) return;
    int layer = -1;
    int px = 0;
    int py = 0;
    if (!characterCameraPos(character, layer, px, py)) return;
    int dx = 0;
    int dy = 0;
    int viewRatio = RangeParam::kFullRatio;
    camera->getCameraShift(layer, px, py, dx, dy, viewRatio);
    // No shift is needed, so neither a move nor a zoom is started, even if kCameraZoom was asked
    // for.
    if (dx == 0 && dy == 0) return;
    const int targetX = camera->cx + dx;
    const int targetY = camera->cy + dy;
    // -1 cast to unsigned means the camera's own time.
    if (time == static_cast<pf::ULONG>(-1)) time = camera->time;
    // Zooms in or keeps the size, but not beyond the full view, and leaves a view clip that is
    // already running alone.
    const bool zoom = (flags & UxAdvSystem::kCameraZoom) != 0 && viewRatio <= RangeParam::kFullRatio &&
                      !context_.scheduler.tmIsExecViewClip(kCameraViewClipSlot);
    FCLayerViewport* viewport = context_.system.mainViewport();
    const CameraDrawHold hold(viewport, time == 0);
    if (zoom) {
        // The ratio is a part of kFullRatio: half of it on a 1280 × 720 view gives a clip of 640 ×
        // 360, centred at 320, 180.
        const int zw = context_.system.viewWidth() * viewRatio / RangeParam::kFullRatio;
        const int zh = context_.system.viewHeight() * viewRatio / RangeParam::kFullRatio;
        // Starts from the clip in force; the whole view is the default when there is no viewport.
        FCRect from(0, 0, context_.system.viewWidth(), context_.system.viewHeight());
        if (viewport != nullptr) viewport->getViewClip(&from);
        context_.scheduler.tmInitViewClip(kCameraViewClipSlot, from.getLeft(), from.getTop(), from.getWidth(),
                                          from.getHeight(), (context_.system.viewWidth() - zw) / 2,
                                          (context_.system.viewHeight() - zh) / 2, zw, zh, time);
        context_.scheduler.tmSetBound(kCameraViewClipSlot, camera->bound);
        context_.scheduler.tmExecViewClip(kCameraViewClipSlot, true, kCameraViewClipCurve);
    }
    // The zoom was started just before, so both run together. This call returns when the camera
    // has arrived, and only then is the zoom ended.
    enterCamera(time, targetX, targetY, 0, false, false);
    if (zoom) context_.scheduler.tmExitViewClip(kCameraViewClipSlot, true, nullptr, nullptr);
}

// Computes the position followCharacter would go to, without moving. The shift is made absolute by
// adding the camera's present position.
bool AdvSystemStaging::getCameraPositionForCharacter(int& x, int& y, int& viewRatio, Camera* camera, int character) {
    if (camera == nullptr) camera = getCamera(-1);
    if (camera == nullptr) return false;
    int layer = -1;
    int px = 0;
    int py = 0;
    if (!characterCameraPos(character, layer, px, py)) return false;
    camera->getCameraShift(layer, px, py, x, y, viewRatio);
    x += camera->cx;
    y += camera->cy;
    return true;
}

// ---- The scene fade-out's camera cases ----

void AdvSystemStaging::settleSceneCameras(std::uint32_t flags) {
    // Without a current camera there is neither a link nor a move to settle.
    Camera* camera = getCamera(-1);
    if (camera == nullptr) return;
    if ((flags & UxSettleEffectsFlag::kCameraBits) != 0)
        camera->flags &= ~(Camera::kMessageLink | Camera::kLinkViewClip);
    if ((flags & UxSettleEffectsFlag::kCameraReset) != 0) {
        // Order matters: the running move is stopped and the position zeroed while the camera is
        // still current. setCamera(-1) then leaves no camera current and forgets the fixed
        // rectangle.
        if ((camera->flags & Camera::kEntering) != 0) leaveCamera(UxAdvSystem::kCameraCutShort, 0, 0);
        initCameraPos(-1);
        setCamera(-1, 0, 0, 0, -1, AdvServices::kNoValue, AdvServices::kNoValue);
    }
}

// ---- The text form ----

void AdvSystemStaging::saveCamera(FCString& out) const {
    // Appends to out without clearing it. The text begins like "-1;8;0,0,1280,720;2;" and goes on
    // with one field per camera.
    out += kCamerasTextForm;
    out += ";";
    out += UxAdvSystem::kCameraCount;
    out += ";";
    // The rectangle is written with width and height, which loadCamera turns back into right and
    // bottom.
    out.appendFormat("%d,%d,%d,%d;%d", static_cast<int>(cameraViewRect_.getLeft()),
                     static_cast<int>(cameraViewRect_.getTop()), static_cast<int>(cameraViewRect_.getWidth()),
                     static_cast<int>(cameraViewRect_.getHeight()), cameraId_);
    for (const Camera& camera : cameras_) {
        out += ";";
        camera.save(out);
    }
}

void AdvSystemStaging::loadCamera(const FCString& text) {
    // An empty text means a fresh state: all cameras reset, none current, backup reset.
    if (text.isEmpty()) {
        initCamera(-1, true);
        return;
    }
    // No camera is current while loading; the id is taken over at the end, after its check.
    cameraId_ = -1;
    initCamera(-2, true);
    const auto fields = Camera::splitText(text.getText(), ';');
    // A missing field reads as an empty text, so a short or cut text does not lead to an access
    // past the end.
    const auto field = [](const std::vector<std::string_view>& pieces, std::size_t at) {
        return at < pieces.size() ? pieces[at] : std::string_view();
    };
    int count = 0;
    int id = -1;
    std::size_t first = 0;
    // The leading number tells the forms apart: -1 marks the current form, while the older one
    // starts with its camera count.
    if (text.toInt() < 0) {
        count = Camera::textInt(field(fields, 1));
        const auto rect = Camera::splitText(field(fields, 2), ',');
        std::int64_t values[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < 4 && i < rect.size(); ++i) values[i] = Camera::textInt(rect[i]);
        // Right and bottom in 64 bits, held at the ends of the int range.
        const auto end = [](std::int64_t start, std::int64_t extent) {
            // A start of 2147483600 with an extent of 100 would overflow an int; it is held at
            // 2147483647 instead.
            return static_cast<int>(std::clamp<std::int64_t>(start + extent, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
        };
        cameraViewRect_.set(static_cast<int>(values[0]), static_cast<int>(values[1]), end(values[0], values[2]),
                            end(values[1], values[3]));
        cameraViewRect_.normalize();
        id = Camera::textInt(field(fields, 3));
        // 12 - 8 = 4: the cameras start after the mark, count, rectangle and id.
        first = kCamerasTextFields - UxAdvSystem::kCameraCount;
    } else {
        const auto head = Camera::splitText(fields[0], ',');
        count = Camera::textInt(head[0]);
        id = Camera::textInt(field(head, 1));
        // 9 - 8 = 1: the older form has a single head field, "count,id", before its cameras.
        first = kCamerasOldTextFields - UxAdvSystem::kCameraCount;
    }
    // The count comes from the text, so it is limited to the array before it serves as an index
    // bound.
    count = std::clamp(count, 0, UxAdvSystem::kCameraCount);
    for (int i = 0; i < count; ++i) {
        cameras_[static_cast<std::size_t>(i)].load(field(fields, first + static_cast<std::size_t>(i)));
    }
    // An id that names no camera leaves none current.
    if (UxAdvSystem::isValidCameraId(id)) cameraId_ = id;
}

void AdvSystemStaging::saveCamera() {
    FCString text;
    saveCamera(text);
    context_.system.treg(UxAdvSystem::kTregCamera, text.getText());
}

void AdvSystemStaging::loadCamera() {
    const FCString text(context_.system.treg(UxAdvSystem::kTregCamera).getText());
    loadCamera(text);
}

void AdvSystemStaging::sysSaveCamerae() {
    // Cleared first because saveCamera appends; a second save would otherwise be joined to the
    // first.
    cameraText_.clear();
    saveCamera(cameraText_);
}

// An empty cameraText_ makes loadCamera reset the cameras.
void AdvSystemStaging::sysLoadCamerae() { loadCamera(cameraText_); }
