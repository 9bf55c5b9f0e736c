// The extended command's sub-command 31: the drawing operations its inner
// code names, on overlays and layer rectangles, the point of attention, the
// scheduler and the name areas.
#include <cstdint>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/UxAdvSystemCamera.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Debug.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"

namespace {

// The inner codes.
constexpr int kNestedCamera = 1;
constexpr int kNestedOverlayMove = -1;
constexpr int kNestedOverlayPlace = -2;
constexpr int kNestedOverlayStop = -3;
constexpr int kNestedOverlayFile = -7;
constexpr int kNestedAttention = -10;
constexpr int kNestedOverlay = -20;
constexpr int kNestedRectangles = -21;
constexpr int kNestedTransform = -22;
constexpr int kNestedScrollStop = -50;
constexpr int kNestedScrollGo = -51;
constexpr int kNestedUnhook = -98;
constexpr int kNestedNameArea = -99;
// The registers that keep the point of attention's offsets.
constexpr int kNestedAttentionRegX = 79;
constexpr int kNestedAttentionRegY = 80;
// The infinite scroll's slot and its two speeds.
constexpr int kNestedScrollSlot = 0;
// Speed given for kNestedScrollGo; the other speed is the plain 0 that kNestedScrollStop passes.
constexpr int kNestedScrollFull = 100;
// A movement's rectangles: the value that takes the overlay's own, and the
// size that keeps its aspect ratio.
constexpr int kNestedMoveHere = -12345;
constexpr int kNestedMoveAspect = -1;
// The state flag value an overlay's changes set.
constexpr int kNestedOverlayStateValue = 1;
constexpr unsigned kNestedRedrawLinks = 255;
// -20's flags: from a snapshot, the source in a string register, visible;
// the overlay's state in the low 14 bits; the snapshot's layers from bit 24.
constexpr unsigned kNestedOverlaySnapshot = 0x2000;
constexpr unsigned kNestedOverlayByRegister = 0x4000;
constexpr unsigned kNestedOverlayVisible = 0x8000;
constexpr unsigned kNestedOverlayState = 0x3FFF;
// The flags are unsigned, so the shift brings in zeros: 0x03002000 has the snapshot bit set and
// gives 3 as the layers' value.
constexpr int kNestedSnapshotShift = 24;
// -21's operations and the layer flag it switches.
constexpr int kRectBoth = 0;
constexpr int kRectSource = 1;
constexpr int kRectScreen = 2;
constexpr int kRectFlagOff = 10;
constexpr int kRectFlagOn = 11;
constexpr int kRectDropCopy = 20;
constexpr int kRectKeepCopy = 21;
constexpr unsigned kRectLayerFlag = 0x800000;
// "カメラ情報 camID:", "カメラは定義されていません camID:" and the rule
// under a description, in the game's code page.
constexpr char kNestedCameraInfo[] = "\x83\x4A\x83\x81\x83\x89\x8F\xEE\x95\xF1 camID:";
constexpr char kNestedCameraNone[] =
    "\x83\x4A\x83\x81\x83\x89\x82\xCD\x92\xE8\x8B\x60\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1 camID:";
constexpr char kNestedCameraRule[] = "-------------------------------------------\n";

// The fields an inner code splits its params into, and whether the last
// takes the rest; 0 for the codes that read none.
struct NestedShape {
    int code;
    // Counts f[0] too, which no case reads: the 13 of kNestedOverlayMove are f[0] to f[12], with
    // the curve in f[12].
    int fields;
    // True where the last field may hold commas of its own: the source of kNestedOverlay and the
    // text handed on by kNestedTransform.
    bool rest;
};
constexpr NestedShape kNestedShapes[] = {
    {kNestedCamera, 2, false},      {kNestedOverlayMove, 13, false}, {kNestedOverlayPlace, 4, false},
    {kNestedOverlayStop, 3, false}, {kNestedOverlayFile, 6, false},  {kNestedAttention, 3, false},
    {kNestedOverlay, 8, true},      {kNestedRectangles, 11, false}, {kNestedNameArea, 6, false},
    {kNestedTransform, 3, true},
};
// Size of the array that vantrelNestedDrawing splits into. It must not be less than the largest
// field count in kNestedShapes, or the split would be told to fill more elements than there are.
constexpr int kNestedMostFields = 13;

// Looks the code up in kNestedShapes and sets rest on both ways out, so the caller can pass it
// straight to splitParam.
int nestedFieldsOf(int code, bool& rest) {
    for (const NestedShape& shape : kNestedShapes) {
        if (shape.code == code) {
            rest = shape.rest;
            return shape.fields;
        }
    }
    // Codes without an entry, such as the scroll codes and kNestedUnhook, are split into one
    // field, which their cases leave unread.
    rest = false;
    return 1;
}

// The overlays of a layer in use; null otherwise.
FCLayerSurface* nestedLayerInUse(scobjLayerViewport* view, int slot) {
    // The order matters: view and viewport are tested before the slot is asked for. Callers take
    // the viewport lock first and keep it while they use the returned layer.
    if (view == nullptr || view->getViewport() == nullptr || !view->getViewport()->isLayerInUse(slot)) return nullptr;
    return view->getLayer(slot);
}

// -1's rectangles, x, y, w, h each: kNestedMoveHere takes that value of the
// overlay's destination on the screen (here); a target size of
// kNestedMoveAspect beside a positive other one keeps here's aspect ratio.
void nestedMoveRects(const int here[4], int from[4], int to[4]) {
    // Each of the eight values is replaced by itself, so a script can keep the overlay's x and
    // still give a new y. This runs before the aspect step, which then sees the final target
    // sizes.
    for (int i = 0; i < 4; ++i) {
        if (from[i] == kNestedMoveHere) from[i] = here[i];
        if (to[i] == kNestedMoveHere) to[i] = here[i];
    }
    // With here at 200 by 100 and a target of -1 by 50, the width becomes 50 * 200 / 100 = 100.
    // The product is taken in long long so that large sizes do not overflow, and the quotient is
    // cut to a whole number. If both sizes are -1, neither branch applies and both stay. Only the
    // target is treated this way, not the start.
    if (to[2] == kNestedMoveAspect && to[3] > 0 && here[3] != 0)
        to[2] = static_cast<int>(static_cast<long long>(to[3]) * here[2] / here[3]);
    else if (to[3] == kNestedMoveAspect && to[2] > 0 && here[2] != 0)
        to[3] = static_cast<int>(static_cast<long long>(to[2]) * here[3] / here[2]);
}

}  // namespace

// Starts a motion of overlay id from one screen rectangle to another. rects must point at eight
// fields: x, y, w, h of the start, then the same of the target. Without a viewport, a layer in use
// or rectangles for that id, nothing changes. It takes the viewport lock itself.
void PelorinSystem::vantrelOverlayMove(int slot, int id, int time, const FCString* rects, int curve) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* layer = nestedLayerInUse(view(), slot);
    if (layer == nullptr) return;
    FCOverlayLayers& overlays = layer->getOverlays();
    FCRect destination;
    // Also serves as the test that the overlay exists: no motion is set for an id without
    // rectangles.
    if (!overlays.getOverlayRects(id, nullptr, &destination)) return;
    FCRect screen;
    layer->getRects(nullptr, &screen);
    // The overlay's destination is counted from the layer's corner, so the layer's screen position
    // is added: a layer at 100, 50 with an overlay at 20, 10 gives 120, 60. The sizes need no
    // shift.
    const int here[4] = {destination.getLeft() + screen.getLeft(), destination.getTop() + screen.getTop(),
                         destination.getWidth(), destination.getHeight()};
    int from[4];
    int to[4];
    for (int i = 0; i < 4; ++i) {
        from[i] = rects[i].toInt();
        to[i] = rects[4 + i].toInt();
    }
    // Has to come before the FCRects are built, since it works on widths and heights while FCRect
    // takes edges: x 10 with w 100 becomes left 10, right 110.
    nestedMoveRects(here, from, to);
    const FCRect start(from[0], from[1], from[0] + from[2], from[1] + from[3]);
    const FCRect end(to[0], to[1], to[0] + to[2], to[1] + to[3]);
    // Screen rectangles; a negative curve keeps the overlay's own.
    overlays.setOverlayMotion(id, time, nullptr, nullptr, &start, &end, 0, curve);
    viewport->updateLayer(slot, kNestedRedrawLinks);
}

// Refills the entry that prepareINAreaData hands out for id. The image it held is dropped, so none
// from an earlier area stays with the new rectangle.
void PelorinSystem::vantrelNameArea(int id, int x, int y, int w, int h) {
    IntelligentNameAreaData& data = prepareINAreaData(id);
    data.image.reset();
    data.id = id;
    data.area = FCRect(x, y, x + w, y + h);
}

// Splits params into as many text fields as the code's shape asks for; each case then converts the
// ones it needs. Cases that change a layer hold the viewport lock from the layer's lookup to the
// end of the case.
void PelorinSystem::vantrelNestedDrawing(int code, const FCString& params, LocalHolder& holder) {
    bool rest = false;
    const int count = nestedFieldsOf(code, rest);
    FCString f[kNestedMostFields];
    splitParam(params, f, count, ",", rest);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;

    switch (code) {
    case kNestedCamera: {
        const int id = f[1].toInt();
        FCString text;
        // An unknown id is reported too, with its number. Either way the text goes only to the
        // debug output.
        if (Camera* camera = getCamera(id)) {
            text = kNestedCameraInfo;
            text.appendLong(id);
            text.append("\n");
            camera->dump(text);
            text.append(kNestedCameraRule);
        } else {
            text = kNestedCameraNone;
            text.appendLong(id);
            text.append("\n");
        }
        pf::OutputDebugStringA(text.getText());
        return;
    }
    case kNestedOverlayFile: {
        // The name is tested before the lock is taken or an overlay touched, so a refused name
        // leaves the layer as it was.
        if (viewport == nullptr || !isRelativeScriptFile(f[5].getText())) return;
        const int slot = cmdLid2lid(f[1].toInt());
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = nestedLayerInUse(view(), slot);
        if (layer == nullptr) return;
        FCRect screen;
        layer->getRects(nullptr, &screen);
        const int id = f[2].toInt();
        FCOverlayLayers& overlays = layer->getOverlays();
        // The id fills both of the first two arguments here, while kNestedOverlay takes the second
        // from a field of its own.
        overlays.createOverlay(id, id, FCOverlaySurface::kShown, screen.getLeft(), screen.getTop(), f[5].getText(), 0,
                               0, f[3].toInt(), f[4].toInt(), 0, 0, f[3].toInt(), f[4].toInt());
        overlays.setOverlayState(id, FCOverlayLayers::kStateShow, kNestedOverlayStateValue, nullptr, 0, 0, 0);
        viewport->updateLayer(slot, kNestedRedrawLinks);
        return;
    }
    case kNestedOverlayMove:
        // No lock or viewport test is needed here, as vantrelOverlayMove does both. &f[4] hands
        // over f[4] to f[11] as the two rectangles.
        vantrelOverlayMove(cmdLid2lid(f[1].toInt()), f[2].toInt(), f[3].toInt(), &f[4], f[12].toInt());
        return;
    case kNestedOverlayPlace:
    case kNestedOverlayStop: {
        if (viewport == nullptr) return;
        const int slot = cmdLid2lid(f[1].toInt());
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = nestedLayerInUse(view(), slot);
        if (layer == nullptr) return;
        const int id = f[2].toInt();
        FCOverlayLayers& overlays = layer->getOverlays();
        if (code == kNestedOverlayPlace) {
            // The value is the place on the overlay's motion (its time).
            overlays.setOverlayTime(id, static_cast<std::uint32_t>(f[3].toInt()));
        } else {
            overlays.stopOverlayMotion(id);
            overlays.setOverlayState(id, FCOverlayLayers::kStateShow, kNestedOverlayStateValue, nullptr, 0, 0, 0);
        }
        viewport->updateLayer(slot, kNestedRedrawLinks);
        return;
    }
    case kNestedAttention: {
        const int x = f[1].toInt();
        const int y = f[2].toInt();
        setViewAttention(x, y);
        // The registers get the same two numbers as the view, so a script can read the offsets
        // back.
        holder.setReg(kNestedAttentionRegX, x);
        holder.setReg(kNestedAttentionRegY, y);
        return;
    }
    case kNestedOverlay: {
        if (viewport == nullptr) return;
        const int slot = cmdLid2lid(f[1].toInt());
        const unsigned flags = f[6].toULong();
        FCString source = f[7];
        // The snapshot bit wins over the register bit: with 0x6000 the source stays a layer
        // number. With 0x4000 alone, a source of "12" is replaced by the text of string register
        // 12.
        if ((flags & kNestedOverlaySnapshot) == 0 && (flags & kNestedOverlayByRegister) != 0)
            source = treg(source.toInt()).getText();
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = nestedLayerInUse(view(), slot);
        if (layer == nullptr) return;
        const int id = f[2].toInt();
        FCOverlayLayers& overlays = layer->getOverlays();
        if ((flags & kNestedOverlaySnapshot) != 0) {
            // Here the source is a command's layer number, not a file name, so it is converted
            // like the target's.
            layer->snapshotToOverlay(id, f[3].toInt(), cmdLid2lid(source.toInt()),
                                     static_cast<int>(flags >> kNestedSnapshotShift));
        } else {
            // Tested after the register was read, so the check covers the name that is really
            // used. A refused name returns before the overlay or its state changes.
            if (!isRelativeScriptFile(source.getText())) return;
            FCRect screen;
            layer->getRects(nullptr, &screen);
            const int shown = (flags & kNestedOverlayVisible) != 0 ? FCOverlaySurface::kShown : 0;
            overlays.createOverlay(id, f[3].toInt(), shown, screen.getLeft(),
                                   screen.getTop(), source.getText(), 0, 0, f[4].toInt(), f[5].toInt(), 0, 0,
                                   f[4].toInt(), f[5].toInt());
        }
        overlays.setOverlayState(id, static_cast<int>(flags & kNestedOverlayState), kNestedOverlayStateValue, nullptr,
                                 0, 0, 0);
        viewport->updateLayer(slot, kNestedRedrawLinks);
        return;
    }
    case kNestedRectangles: {
        if (viewport == nullptr) return;
        const int slot = cmdLid2lid(f[2].toInt());
        // This case does not ask whether the layer is in use, so its rectangles can be set
        // beforehand; the slot's range must therefore be tested here before getLayer.
        if (slot < 0 || slot >= FCLayerViewport::kLayerCount) return;
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = view()->getLayer(slot);
        if (layer == nullptr) return;
        const int op = f[1].toInt();
        // Operation 0 passes this test and the next, setting both rectangles: f[3] to f[6] for the
        // source, f[7] to f[10] for the screen. An operation that matches no test does nothing.
        if (op == kRectBoth || op == kRectSource) layer->setSourceRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
        if (op == kRectBoth || op == kRectScreen) layer->setRect(f[7].toInt(), f[8].toInt(), f[9].toInt(), f[10].toInt());
        // Only the one bit is switched; the layer's other flags are read and written back
        // unchanged.
        if (op == kRectFlagOff) layer->setFlags(layer->getFlags() & ~kRectLayerFlag);
        if (op == kRectFlagOn) layer->setFlags(layer->getFlags() | kRectLayerFlag);
        if (op == kRectDropCopy) layer->restoreFromSource();
        if (op == kRectKeepCopy) layer->createSourceCopy();
        return;
    }
    case kNestedTransform:
        vantrelNestedTransform(f[1].toInt(), f[2]);
        return;
    case kNestedScrollStop:
    case kNestedScrollGo:
        asyncSubsystem().tmInfiniteScrollSpeed(kNestedScrollSlot, code == kNestedScrollGo ? kNestedScrollFull : 0, 0);
        return;
    case kNestedUnhook:
        asyncSubsystem().unhookLayers();
        return;
    case kNestedNameArea:
        vantrelNameArea(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        return;
    default:
        // -9 and other codes do nothing.
        return;
    }
}
