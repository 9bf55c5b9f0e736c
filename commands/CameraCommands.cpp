// The camera commands: a camera made and given its ranges of layer slots
// (each span moved at its own ratios), the current camera moved, left,
// changed and cleared, a camera destroyed, and the message link of the
// current camera.
#include "adv/stage/UxAdvSystemCamera.h"
#include "effects/FCAsyncEffect.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// PREPARECAMERA's list flags: the curve of the ratios in the low four
// bits, remove the ranges, work on pairs of slots.
constexpr int kCameraCurveMask = 0xF;
constexpr int kCameraRemove = 0x80;
constexpr int kCameraPairs = 0x100;
// A pair band's last slot lies this far past its first.
constexpr int kCameraPairSpan = 10;
// ENTERCAMERA's flags: follow, and the kind bits whose value 2 makes x a
// character number.
constexpr int kCameraFollow = 0x1;
constexpr int kCameraKindMask = 0x6;
constexpr int kCameraKindCharacter = 0x2;
// SETCAMERA's flag: x and y are given (variant 1 and later).
constexpr int kCameraGivenPlace = 0x2;

// The last slot of the band that starts at the first one (the layer
// bands of the main viewport); any other first slot is a band of its own.
int cameraBandEnd(int first) {
    struct Band {
        int first;
        int last;
    };
    static constexpr Band kCameraBands[] = {{4, 23}, {24, 35}, {38, 49}, {52, 63}, {66, 91}, {92, 103}};
    for (const Band& band : kCameraBands)
        if (band.first == first) return band.last;
    return first;
}

// The texts the camera commands hand the debug routine with a bad id:
// the command, "the camera id is not valid." and the id's label.
constexpr char kCreateCameraBadId[] = "CreateCamera:" "\x83\x4A\x83\x81\x83\x89\x49\x44\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7\x81\x42" "CameraID:";
constexpr char kPrepareCameraBadId[] = "PrepareCamera:" "\x83\x4A\x83\x81\x83\x89\x49\x44\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7\x81\x42" "CameraID:";
constexpr char kDestroyCameraBadId[] = "DestroyCamera:" "\x83\x4A\x83\x81\x83\x89\x49\x44\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7\x81\x42" "CameraID:";
constexpr char kSetCameraBadId[] = "SetCamera:" "\x83\x4A\x83\x81\x83\x89\x49\x44\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7\x81\x42" "CameraID:";

bool cameraIsPairBand(int first) { return first == 24 || first == 38 || first == 52 || first == 66; }

}  // namespace

void PelorinSystem::cmdCreateCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int id = record.ints[0];
    Camera* camera = isValidCameraId(id) ? getCamera(id) : nullptr;
    if (camera == nullptr) {
        debugMessage(kCreateCameraBadId, id);
        return;
    }
    initCamera(id, true);
    camera->time = static_cast<pf::ULONG>(record.ints[1]);
    camera->recoilTime = static_cast<pf::ULONG>(record.ints[2]);
    camera->recoilParam = static_cast<pf::ULONG>(record.ints[3]);
    camera->recoilStep = record.ints[4];
    camera->recoilDivisor = record.ints[5];
    camera->bound = cmdLid2lid(record.ints[6]) - 1;
}

void PelorinSystem::cmdPrepareCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (!isVariantFrom(record, 2)) {
        Camera* camera = getCamera(record.ints[0]);
        if (camera == nullptr) {
            debugMessage(kPrepareCameraBadId, record.ints[0]);
            return;
        }
        const int first = cmdLid2lid(record.ints[2]);
        const int last = record.ints[3] == kParamNotGiven ? cameraBandEnd(first) : cmdLid2lid(record.ints[3]);
        // A slot that names no layer (the background is not a script's
        // slot) makes no range.
        if (first < 0 || last < 0) return;
        const int ratioY = isVariantFrom(record, 1) ? record.ints[5] : record.ints[1];
        camera->setRange(record.ints[1], first, last, record.ints[4], ratioY);
        return;
    }
    const CommandFields f(record.strings[0], 10);
    Camera* camera = getCamera(f.toInt(0));
    if (camera == nullptr) return;
    const int flags = f.toInt(1);
    const int first = cmdLid2lid(f.toInt(2));
    int last = cmdLid2lid(f.toInt(6));
    int step = 1;
    if ((flags & kCameraPairs) != 0 && cameraIsPairBand(first)) {
        last = first + kCameraPairSpan;
        step = 2;
    }
    if (first < 0 || last < 0) return;
    const int startX = f.toInt(3);
    const int startY = f.toInt(4);
    const int startView = f.toInt(5);
    if ((flags & kCameraRemove) != 0) {
        if (first == last) {
            camera->removeRange(first, first);
            return;
        }
        for (int s = first; s <= last; s += step) camera->removeRange(s, s + step - 1);
        return;
    }
    if (first == last) {
        camera->setRange(startX, first, first, startView, startY);
        return;
    }
    const int endX = f.toInt(7);
    const int endY = f.toInt(8);
    const int endView = f.toInt(9);
    const int curve = flags & kCameraCurveMask;
    const auto from = static_cast<pf::DWORD>(first);
    const auto to = static_cast<pf::DWORD>(last);
    for (int s = first; s <= last; s += step) {
        const auto at = static_cast<pf::DWORD>(s);
        const int x = FCAsyncEffect::calcInt(curve, startX, endX, from, to, at);
        const int y = FCAsyncEffect::calcInt(curve, startY, endY, from, to, at);
        const int view = FCAsyncEffect::calcInt(curve, startView, endView, from, to, at);
        camera->setRange(x, s, s + step - 1, view, y);
    }
}

void PelorinSystem::cmdEnterCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int flags = record.ints[0];
    int x = record.ints[1];
    int y = record.ints[2];
    pf::ULONG time = static_cast<pf::ULONG>(record.ints[3]);
    bool follow = (flags & kCameraFollow) != 0;
    if (isInstant()) {
        follow = false;
        time = 0;
    }
    if ((flags & kCameraKindMask) == kCameraKindCharacter && isCamera()) {
        const int character = record.ints[1];
        x = kParamNotGiven;
        y = kParamNotGiven;
        if (!getCameraPositionForCharacter(x, y, getCamera(-1), character)) time = 0;
    }
    enterCamera(time, x, y, record.ints[4], follow, false);
}

void PelorinSystem::cmdLeaveCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    leaveCamera(static_cast<pf::ULONG>(record.ints[0]), static_cast<pf::ULONG>(record.ints[1]), record.ints[2]);
}

void PelorinSystem::cmdDestroyCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int id = record.ints[0];
    if (!isValidCameraId(id)) {
        debugMessage(kDestroyCameraBadId, id);
        return;
    }
    if (!isCamera()) return;
    if ((record.ints[1] & 1) != 0) enterCamera(0, 0, 0, 0, false, false);
    if (id == getCameraId()) setCamera(-1, 0, 0, 0, -1, kParamNotGiven, kParamNotGiven);
    initCamera(id, true);
}

void PelorinSystem::cmdSetCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int id = record.ints[0];
    // Only the eight cameras: -1 would name the current one, and setting
    // it would leave none current.
    if (!isValidCameraId(id)) {
        debugMessage(kSetCameraBadId, id);
        return;
    }
    if (!isCamera()) initCameraPos(id);
    if (id == getCameraId()) return;
    const int flags = record.ints[1];
    const bool place = isVariantFrom(record, 1) && (flags & kCameraGivenPlace) != 0;
    setCamera(id, static_cast<pf::ULONG>(flags), record.ints[3], record.ints[4], record.ints[2],
              place ? record.ints[5] : kParamNotGiven, place ? record.ints[6] : kParamNotGiven);
}

void PelorinSystem::cmdClearCamera(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (!isCamera()) return;
    const int flags = record.ints[0];
    if ((flags & 1) != 0) enterCamera(effectTime(static_cast<pf::DWORD>(record.ints[1])), 0, 0, record.ints[2], false, false);
    if ((flags & 2) != 0) initCameraPos(-1);
    setCamera(-1, 0, 0, 0, -1, kParamNotGiven, kParamNotGiven);
}

void PelorinSystem::cmdEnterMesLink(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    Camera* camera = getCamera(-1);
    if (camera != nullptr) camera->setMessageLink((record.ints[0] & 1) != 0);
}

void PelorinSystem::cmdLeaveMesLink(CMD_DATA&, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    Camera* camera = getCamera(-1);
    if (camera != nullptr) camera->flags &= ~(Camera::kMessageLink | Camera::kLinkViewClip);
}
