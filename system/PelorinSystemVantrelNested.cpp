// The extended command's sub-command 31: the drawing operations its inner
// code names, on overlays and layer rectangles, the point of attention, the
// scheduler and the name areas.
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
constexpr int kNestedScrollFull = 100;
// The state flag value an overlay's changes set.
constexpr int kNestedOverlayStateValue = 1;
constexpr unsigned kNestedRedrawLinks = 255;
// -20's flags: from a snapshot, the source in a string register, visible;
// the overlay's state in the low 14 bits; the snapshot's layers from bit 24.
constexpr unsigned kNestedOverlaySnapshot = 0x2000;
constexpr unsigned kNestedOverlayByRegister = 0x4000;
constexpr unsigned kNestedOverlayVisible = 0x8000;
constexpr unsigned kNestedOverlayState = 0x3FFF;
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
    int fields;
    bool rest;
};
constexpr NestedShape kNestedShapes[] = {
    {kNestedCamera, 2, false},      {-1, 13, false},          {-2, 4, false},
    {-3, 3, false},                 {kNestedOverlayFile, 6, false}, {kNestedAttention, 3, false},
    {kNestedOverlay, 8, true},      {kNestedRectangles, 11, false}, {kNestedNameArea, 6, false},
    {kNestedTransform, 3, true},
};
constexpr int kNestedMostFields = 13;

int nestedFieldsOf(int code, bool& rest) {
    for (const NestedShape& shape : kNestedShapes) {
        if (shape.code == code) {
            rest = shape.rest;
            return shape.fields;
        }
    }
    rest = false;
    return 1;
}

// The overlays of a layer in use; null otherwise.
FCLayerSurface* nestedLayerInUse(scobjLayerViewport* view, int slot) {
    if (view == nullptr || view->getViewport() == nullptr || !view->getViewport()->isLayerInUse(slot)) return nullptr;
    return view->getLayer(slot);
}

}  // namespace

void PelorinSystem::vantrelNameArea(int id, int x, int y, int w, int h) {
    IntelligentNameAreaData& data = prepareINAreaData(id);
    data.image.reset();
    data.id = id;
    data.area = FCRect(x, y, x + w, y + h);
}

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
        if (viewport == nullptr || !isRelativeScriptFile(f[5].getText())) return;
        const int slot = cmdLid2lid(f[1].toInt());
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = nestedLayerInUse(view(), slot);
        if (layer == nullptr) return;
        FCRect screen;
        layer->getRects(nullptr, &screen);
        const int id = f[2].toInt();
        FCOverlayLayers& overlays = layer->getOverlays();
        overlays.createOverlay(id, id, FCOverlaySurface::kShown, screen.getLeft(), screen.getTop(), f[5].getText(), 0,
                               0, f[3].toInt(), f[4].toInt(), 0, 0, f[3].toInt(), f[4].toInt());
        overlays.setOverlayState(id, FCOverlayLayers::kStateShow, kNestedOverlayStateValue, nullptr, 0, 0, 0);
        viewport->updateLayer(slot, kNestedRedrawLinks);
        return;
    }
    case kNestedAttention: {
        const int x = f[1].toInt();
        const int y = f[2].toInt();
        setViewAttention(x, y);
        holder.setReg(kNestedAttentionRegX, x);
        holder.setReg(kNestedAttentionRegY, y);
        return;
    }
    case kNestedOverlay: {
        if (viewport == nullptr) return;
        const int slot = cmdLid2lid(f[1].toInt());
        const unsigned flags = f[6].toULong();
        FCString source = f[7];
        if ((flags & kNestedOverlaySnapshot) == 0 && (flags & kNestedOverlayByRegister) != 0)
            source = treg(source.toInt()).getText();
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = nestedLayerInUse(view(), slot);
        if (layer == nullptr) return;
        const int id = f[2].toInt();
        FCOverlayLayers& overlays = layer->getOverlays();
        if ((flags & kNestedOverlaySnapshot) != 0) {
            layer->snapshotToOverlay(id, f[3].toInt(), cmdLid2lid(source.toInt()),
                                     static_cast<int>(flags >> kNestedSnapshotShift));
        } else {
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
        if (slot < 0 || slot >= FCLayerViewport::kLayerCount) return;
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = view()->getLayer(slot);
        if (layer == nullptr) return;
        const int op = f[1].toInt();
        if (op == kRectBoth || op == kRectSource) layer->setSourceRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
        if (op == kRectBoth || op == kRectScreen) layer->setRect(f[7].toInt(), f[8].toInt(), f[9].toInt(), f[10].toInt());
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
        // The overlay motions (-1 to -3) are not here yet; -9 and other
        // codes do nothing.
        return;
    }
}
