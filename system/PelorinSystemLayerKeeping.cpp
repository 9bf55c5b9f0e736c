// Where layers stand, kept and given back: the pushed layers put back at
// once or by timed moves and fades, the script layers 51 to 54 kept in a
// text register across save and load, and the layers the player drags
// with the mouse, whose final place goes into registers.
#include <string>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The script layers whose state the save keeps, in this order.
constexpr int kKeptLayerFirst = 51;
constexpr int kKeptLayerLast = 54;
// Bit 8 of a pushed item's flags: x and y are added to where the layer
// stands.
constexpr unsigned kPushRelative = 0x100;
// The numbers of a pushed item, of a saved record.
constexpr int kPushFields = 5;
constexpr int kSavedFields = 7;
// The saved record's flags: the layer was shown, its drag permission was
// withdrawn last. They are written for a reader's sake; loading does not
// use them.
constexpr int kSavedShown = 0x1;
constexpr int kSavedDragWithdrawn = 0x2;
// The cursor-move flags of a drag (the layer keeps its level).
constexpr pf::DWORD kDragFlags = 192;
// The most records a saved text may announce: four are ever written.
constexpr int kSavedMost = 224;
// The most script ids a pushed range walks (a range past every id the
// scripts use costs no more than this).
constexpr long long kPushRangeMost = 65536;
// Every link of a layer redrawn.
constexpr unsigned kAllLayerLinks = 255;

// The number fields of a text split at the separators, blanks and tabs
// before each stepped over.
int layerFields(const FCString& text, FCString* fields, int count, const char* separators) {
    return PelorinSystem::splitParam(text, fields, count, separators, false, " \t");
}

}  // namespace

void PelorinSystem::initMovingLayer() { layers_.movingLayer = -1; }

bool PelorinSystem::keptLayerState(int layer, KeptLayer& out) {
    scobjLayerViewport* v = view();
    if (v == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return false;
    FCLayerViewport* viewport = v->getViewport();
    if (viewport == nullptr || !viewport->isLayerInUse(layer)) return false;
    FCRect screen;
    v->getLayerRect(screen, layer);
    out = KeptLayer{layer, screen.getLeft(), screen.getTop(), v->getLayer(layer)->getLevel()};
    return true;
}

void PelorinSystem::pushLayers(const char* text, int withValues) {
    if (text == nullptr) return;
    const FCString list(text);
    std::vector<FCString> items(static_cast<std::size_t>(list.getLength()) + 1);
    const int count = layerFields(list, items.data(), static_cast<int>(items.size()), ";");
    for (int i = 0; i < count; ++i) {
        if (withValues != 0) {
            pushLayerWithValues(items[static_cast<std::size_t>(i)]);
        } else {
            pushLayerRange(items[static_cast<std::size_t>(i)]);
        }
    }
}

void PelorinSystem::pushLayerWithValues(const FCString& item) {
    FCString fields[kPushFields];
    layerFields(item, fields, kPushFields, ".");
    const int layer = cmdLid2lid(fields[0].toInt());
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    KeptLayer record{layer, fields[1].toInt(), fields[2].toInt(), fields[3].toInt()};
    KeptLayer now;
    if ((fields[4].toULong() & kPushRelative) != 0 && keptLayerState(layer, now)) {
        record.x += now.x;
        record.y += now.y;
    }
    layers_.pushed[layer] = record;
}

void PelorinSystem::pushLayerRange(const FCString& item) {
    FCString ends[2];
    const int count = layerFields(item, ends, 2, "-");
    const int first = ends[0].toInt();
    const int last = count > 1 ? ends[1].toInt() : first;
    for (long long id = first; id <= last && id - first < kPushRangeMost; ++id) {
        KeptLayer now;
        if (keptLayerState(cmdLid2lid(static_cast<int>(id)), now)) layers_.pushed[now.layer] = now;
    }
}

void PelorinSystem::popLayers(pf::ULONG time, int moveSlot, int fadeSlot) {
    if (layers_.pushed.empty()) return;
    LayerRestore restore{moveSlot, time, fadeSlot, time};
    for (const auto& [layer, record] : layers_.pushed) restoreKeptLayer(record, restore, moveSlot < 0 || fadeSlot < 0);
    runLayerRestore(restore);
    layers_.pushed.clear();
}

void PelorinSystem::restoreKeptLayer(const KeptLayer& target, LayerRestore& restore, bool atOnce) {
    KeptLayer now;
    if (!keptLayerState(target.layer, now)) return;
    if (now.x != target.x || now.y != target.y) {
        if (atOnce || restore.moveSlot < 0) {
            view()->moveLayer(target.layer, target.x, target.y, nullptr);
        } else {
            asyncSubsystem().tmPrepareMove(restore.moveSlot, target.layer, restore.moveTime, target.x, target.y, 0);
            restore.moved = true;
        }
    }
    if (now.level != target.level) {
        if (atOnce || restore.fadeSlot < 0) {
            view()->setLayerAlpha(target.layer, target.level, FCLayerViewport::kNoTransition);
            if (FCLayerViewport* viewport = view()->getViewport())
                viewport->updateLayer(target.layer, kAllLayerLinks);
        } else {
            asyncSubsystem().tmPrepareFade(restore.fadeSlot, restore.fadeTime, target.layer, target.level, 0);
            restore.faded = true;
        }
    }
}

void PelorinSystem::runLayerRestore(const LayerRestore& restore) {
    // The moves run beside the fades; the call returns when both are over.
    if (restore.moved) asyncSubsystem().tmExecMove(restore.moveSlot, true);
    if (restore.faded) asyncSubsystem().tmExecFade(restore.fadeSlot, false);
    if (restore.moved) asyncSubsystem().tmExitMove(restore.moveSlot, true, false);
}

void PelorinSystem::saveLayer() {
    FCString text;
    int saved = 0;
    FCString records;
    for (int id = kKeptLayerFirst; id <= kKeptLayerLast; ++id) {
        KeptLayer now;
        const int layer = cmdLid2lid(id);
        if (!keptLayerState(layer, now)) continue;
        const FCLayerSurface* surface = view()->getLayer(layer);
        FCRect screen;
        view()->getLayerRect(screen, layer);
        int flags = 0;
        if (surface->isVisible()) flags |= kSavedShown;
        if (layers_.dragWithdrawn[id - kKeptLayerFirst]) flags |= kSavedDragWithdrawn;
        const int fields[kSavedFields] = {id, flags, screen.getLeft(), screen.getTop(), screen.getRight(),
                                          screen.getBottom(), now.level};
        for (int value : fields) {
            records.append(",");
            records.appendLong(value);
        }
        ++saved;
    }
    if (saved > 0) {
        text.append("0,");
        text.appendLong(saved);
        text.append(records.getText());
        treg(kTregSavedLayers, text.getText());
    } else if (!treg(kTregSavedLayers).isEmpty()) {
        treg(kTregSavedLayers, "");
    }
}

void PelorinSystem::setKeptLayerDragWithdrawn(int scriptId, bool withdrawn) {
    if (scriptId < kKeptLayerFirst || scriptId > kKeptLayerLast) return;
    layers_.dragWithdrawn[scriptId - kKeptLayerFirst] = withdrawn;
}

void PelorinSystem::loadLayer() {
    const FCString text(treg(kTregSavedLayers).getText());
    loadLayer(text, -1, 0, -1, 0);
}

void PelorinSystem::loadLayer(const FCString& text, int moveSlot, pf::ULONG moveTime, int fadeSlot,
                              pf::ULONG fadeTime) {
    if (text.isEmpty()) return;
    FCString head[2];
    layerFields(text, head, 2, ",");
    const int count = head[1].toInt();
    if (count <= 0 || count > kSavedMost) return;
    const int total = 2 + count * kSavedFields;
    std::vector<FCString> fields(static_cast<std::size_t>(total));
    const int filled = layerFields(text, fields.data(), total, ",");
    LayerRestore restore{moveSlot, moveTime, fadeSlot, fadeTime};
    // A record the text cuts short is left out.
    for (int i = 0; 2 + (i + 1) * kSavedFields <= filled; ++i) {
        const FCString* record = &fields[static_cast<std::size_t>(2 + i * kSavedFields)];
        const int layer = cmdLid2lid(record[0].toInt());
        restoreKeptLayer(KeptLayer{layer, record[2].toInt(), record[3].toInt(), record[6].toInt()}, restore, false);
    }
    runLayerRestore(restore);
}

bool PelorinSystem::isLayerDragState(int layer, unsigned bit) {
    scobjLayerViewport* v = view();
    if (v == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return false;
    FCLayerViewport* viewport = v->getViewport();
    if (viewport == nullptr || !viewport->isLayerInUse(layer)) return false;
    return (v->getLayer(layer)->getFlags() & bit) != 0;
}

void PelorinSystem::setLayerDragged(int layer, bool on) {
    FCLayerViewport* viewport = view()->getViewport();
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* surface = view()->getLayer(layer);
    const unsigned flags = surface->getFlags();
    surface->setFlags(on ? flags | FCLayerSurface::kCallerAttribute : flags & ~FCLayerSurface::kCallerAttribute);
}

bool PelorinSystem::doMovingLayer(int layer, int kind, LocalHolder* holder) {
    int& moving = layers_.movingLayer;
    switch (kind) {
    case kMovingClick:
        // A moving layer that is gone, or no longer dragged, is none.
        if (moving >= 0 && isLayerDragState(moving, FCLayerSurface::kCallerAttribute))
            return doMovingLayer(-1, kMovingStop, holder);
        if (isLayerDragState(layer, FCLayerSurface::kCallerAttribute)) return doMovingLayer(layer, kMovingStop, holder);
        if (isLayerDragState(layer, FCLayerSurface::kTagged)) return doMovingLayer(layer, kMovingStart, holder);
        return false;
    case kMovingStart:
        if (!isLayerDragState(layer, FCLayerSurface::kTagged)) return false;
        if (!isLayerDragState(layer, FCLayerSurface::kCallerAttribute)) {
            if (moving >= 0 && moving != layer) doMovingLayer(-1, kMovingStop, holder);
            asyncSubsystem().setCursorMoveLayer(layer, kDragFlags, nullptr);
            setLayerDragged(layer, true);
        }
        moving = layer;
        return true;
    case kMovingStop: {
        if (layer == -1) layer = moving;
        if (!isLayerDragState(layer, FCLayerSurface::kCallerAttribute)) return false;
        asyncSubsystem().clearCursorMoveLayer();
        setLayerDragged(layer, false);
        KeptLayer now;
        keptLayerState(layer, now);
        const FCLayerSurface* surface = view()->getLayer(layer);
        const int written[2] = {writeDragRegister(surface->getTagText(0), now.x, holder),
                                writeDragRegister(surface->getTagText(1), now.y, holder)};
        bool system = false;
        bool local = false;
        for (int code : written) {
            system = system || code == kLetSreg || code == kLetLocalSreg;
            local = local || code == kLetReg;
        }
        if (system) flushSysreg();
        if (local && holder != nullptr) holder->flushReg();
        moving = -1;
        return true;
    }
    default:
        return false;
    }
}

int PelorinSystem::writeDragRegister(const FCString& name, int value, LocalHolder* holder) {
    if (name.isEmpty()) return kLetNone;
    FCString target(name.getText());
    return letRegByString(target, value, holder);
}

bool PelorinSystem::exitMovingLayer(LocalHolder* holder) {
    if (layers_.movingLayer < 0) return false;
    return doMovingLayer(-1, kMovingStop, holder);
}
