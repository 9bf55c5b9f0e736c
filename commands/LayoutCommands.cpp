// The layout commands: a screen arrangement of the layout editor built
// behind a snapshot of the old screen (LAYOUT), or reached from the screen
// as it stands by fades, moves, transforms and a clip movement all at once
// (ENTERLAYOUT), and the end of those effects (LEAVELAYOUT).
#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fields of one item, and the fields before the items: LAYOUT's five
// (six from variant 1 on, with the mask description), ENTERLAYOUT's eight.
constexpr int kLayoutItemFields = 16;
constexpr int kLayoutHead = 5;
constexpr int kLayoutMaskHead = 6;
constexpr int kEnterLayoutHead = 8;

// Item flags: the billboard flags (full colour, source copy, items-only
// layer), removal now (bit 23) or when the layout ends (bit 22; LAYOUT
// removes at once for either), the item's place for an existing layer, its
// priority, a file name for a picture, and a rebuild of an existing layer.
constexpr pf::ULONG kItemFullColour = 0x1;
constexpr pf::ULONG kItemSourceCopy = 0x2;
constexpr pf::ULONG kItemItemsOnly = 0x8;
constexpr pf::ULONG kItemRemoveAtEnd = 0x400000;
constexpr pf::ULONG kItemRemove = 0x800000;
constexpr pf::ULONG kItemPlace = 0x4000000;
constexpr pf::ULONG kItemPriority = 0x8000000;
constexpr pf::ULONG kItemFile = 0x20000000;
constexpr pf::ULONG kItemRebuild = 0x40000000;
// The surface property flag of a source copy.
constexpr int kLayoutPropertySourceCopy = 0x8;

// LAYOUT's flags: clear the screen first, release the unnamed layers of
// the layout ranges. ENTERLAYOUT's: no wait at the end, the same release.
constexpr pf::ULONG kLayoutClearFirst = 0x1;
constexpr pf::ULONG kLayoutReleaseUnnamed = 0x4;
constexpr pf::ULONG kEnterLayoutNoWait = 0x2;

// The layers of the adventure screen that a layout owns, and the layer
// groups a cleared screen loses.
constexpr std::array<std::pair<int, int>, 3> kLayoutRanges = {{{4, 23}, {92, 103}, {104, 123}}};
constexpr std::array<int, 4> kLayoutGroups = {330, 340, 350, 360};
// What the clear draws as the background: no picture.
constexpr int kLayoutNoPicture = static_cast<int>(UxAdvSystem::kColourPicture);
// The character clear of a cleared screen.
constexpr int kLayoutClearKind = 255;
constexpr int kLayoutClearTime = 500;

// The item of the background picture.
constexpr int kLayoutBackground = -1;
// Pictures go up at once; a background file with this draw value.
constexpr int kLayoutAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kLayoutFileDrawValue = 800;
// The snapshot: opaque, no transparent colour, full colour.
constexpr int kLayoutOpaque = 16;
constexpr int kLayoutNoColourKey = FCLayerSurface::kNoTransparentColour;
// The unlock shows the new screen at once.
constexpr int kLayoutShowAtOnce = 1;
// The mask finish: the rule transition into the snapshot's alpha plane
// (its mask levels 0 to 255 all passed), bit 0 of the mask flags handed
// on; an opaque alpha plane first.
constexpr int kLayoutRuleMask = 518;
constexpr pf::DWORD kLayoutRuleLevels = 256;
constexpr pf::DWORD kLayoutIntoAlpha = 0x80;
constexpr pf::ULONG kLayoutMaskKeepLarger = 0x1;
constexpr int kLayoutOpaqueAlpha = 255;

// ENTERLAYOUT's transforms: the source rectangle kept or moved, the
// screen rectangle moved.
constexpr pf::DWORD kLayoutTransformSourceKept = 0x8000;
constexpr pf::DWORD kLayoutTransformSourceMoved = 0x8101;
constexpr pf::DWORD kLayoutTransformScreenMoved = 0x202;
// The clip movement of ENTERLAYOUT: asynchronous, no blur, the clip flag.
constexpr int kLayoutClipBlur = 0;

// One item of a layout, its layer id mapped.
struct LayoutCommandItem {
    int lid = 0;
    int layer = 0;
    bool isFile = false;
    FCString file;
    int picture = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int sx = 0;
    int sy = 0;
    int sw = 0;
    int sh = 0;
    int level = 0;
    int createPriority = 0;
    int priority = 0;
    pf::ULONG flags = 0;

    bool has(pf::ULONG flag) const { return (flags & flag) != 0; }
    bool hasSize() const { return w >= 1 && h >= 1; }
    bool hasSource() const { return sw >= 1 && sh >= 1; }
    bool isBackground() const { return lid == kLayoutBackground; }
    FCRect screen() const { return FCRect(x, y, x + w, y + h); }
    FCRect source() const { return FCRect(sx, sy, sx + sw, sy + sh); }
    // The billboard flags of the item flags.
    int billboardFlags() const {
        return (has(kItemFullColour) ? UxAdvSystem::kBillboardFullColour : 0) |
               (has(kItemSourceCopy) ? kLayoutPropertySourceCopy : 0) |
               (has(kItemItemsOnly) ? UxAdvSystem::kBillboardLayerOption : 0);
    }
};

// A layout's comma list: the head fields and the whole items the text
// holds, at most the count it gives (none for a negative one).
class LayoutList {
public:
    LayoutList(PelorinSystem& system, const FCString& text, int head) {
        const std::string all = text.getText();
        const int inText = static_cast<int>(std::count(all.begin(), all.end(), ',')) + 1;
        const int whole = std::max(0, (inText - head) / kLayoutItemFields);
        // The count is the first field; read it alone first.
        const CommandFields first(text, 1);
        count_ = std::clamp(first.toInt(0), 0, whole);
        fields_ = std::make_unique<CommandFields>(text, head + count_ * kLayoutItemFields);
        items_.resize(static_cast<std::size_t>(count_));
        for (int n = 0; n < count_; ++n) read(system, head + n * kLayoutItemFields, items_[static_cast<std::size_t>(n)]);
    }

    const CommandFields& fields() const { return *fields_; }
    const std::vector<LayoutCommandItem>& items() const { return items_; }
    // Whether an item names the layer.
    bool names(int layer) const {
        return std::any_of(items_.begin(), items_.end(), [layer](const LayoutCommandItem& i) { return i.layer == layer; });
    }

private:
    void read(PelorinSystem& system, int at, LayoutCommandItem& item) const {
        const CommandFields& f = *fields_;
        item.lid = f.toInt(at + 1);
        item.layer = system.cmdLid2lid(item.lid);
        item.flags = f.toULong(at + 14);
        item.isFile = item.has(kItemFile);
        if (item.isFile) {
            item.file = f.text(at + 2);
        } else {
            item.picture = f.toInt(at + 2);
        }
        item.x = f.toInt(at + 3);
        item.y = f.toInt(at + 4);
        item.w = f.toInt(at + 5);
        item.h = f.toInt(at + 6);
        item.sx = f.toInt(at + 7);
        item.sy = f.toInt(at + 8);
        item.sw = f.toInt(at + 9);
        item.sh = f.toInt(at + 10);
        item.level = f.toInt(at + 11);
        item.createPriority = f.toInt(at + 12);
        item.priority = f.toInt(at + 13);
    }

    int count_ = 0;
    std::unique_ptr<CommandFields> fields_;
    std::vector<LayoutCommandItem> items_;
};

// The main viewport's updates held for a scope, shown at once on every way
// out.
class LayoutUpdateHold {
public:
    explicit LayoutUpdateHold(scobjLayerViewport* view) : view_(view) {
        if (view_ != nullptr) view_->lockUpdate();
    }
    ~LayoutUpdateHold() {
        if (view_ != nullptr) view_->unlockUpdate(kLayoutShowAtOnce);
    }
    LayoutUpdateHold(const LayoutUpdateHold&) = delete;
    LayoutUpdateHold& operator=(const LayoutUpdateHold&) = delete;

private:
    scobjLayerViewport* view_;
};

bool layoutInUse(FCLayerViewport& viewport, int layer) {
    FCLock hold(viewport.getViewportLock());
    return viewport.isLayerInUse(layer);
}

// The layers of the layout ranges in use, all of them or those no item
// names, released; the layer kept is left alone.
void layoutReleaseRanges(PelorinSystem& system, FCLayerViewport& viewport, const LayoutList* unnamedOf, int kept) {
    for (const auto& [first, last] : kLayoutRanges) {
        for (int layer = first; layer <= last; ++layer) {
            if (layer == kept || !layoutInUse(viewport, layer)) continue;
            if (unnamedOf != nullptr && unnamedOf->names(layer)) continue;
            system.view()->releaseLayer(layer, false);
        }
    }
}

// The level of a layer in use set, its area redrawn before and after (a
// layer at level 0 marks nothing).
void layoutSetLevel(FCLayerViewport& viewport, int layer, int level) {
    FCLock hold(viewport.getViewportLock());
    FCLayerSurface* surface = viewport.getLayer(layer);
    if (surface == nullptr || !viewport.isLayerInUse(layer)) return;
    surface->invalidate(nullptr);
    viewport.setLayerAlpha(layer, level);
    surface->invalidate(nullptr);
}

// The item's screen rectangle (with a size) and source rectangle (with
// one) on the layer, then the picture taken again from its source copy.
void layoutPlaceRects(FCLayerViewport& viewport, int layer, const LayoutCommandItem& item) {
    if (!item.hasSize() && !item.hasSource()) return;
    FCLock hold(viewport.getViewportLock());
    FCLayerSurface* surface = viewport.getLayer(layer);
    if (surface == nullptr || !viewport.isLayerInUse(layer)) return;
    surface->invalidate(nullptr);
    if (item.hasSize()) surface->setRect(item.x, item.y, item.w, item.h);
    if (item.hasSource()) surface->setSourceRect(item.sx, item.sy, item.sw, item.sh);
    surface->updateFromSource();
    surface->invalidate(nullptr);
}

// The mask picture at the snapshot's size: a smaller mask resampled up
// (keepLarger) or stretched, a large enough one used as it is.
std::unique_ptr<FCVSurface> layoutFittedMask(const char* file, int width, int height, bool keepLarger) {
    auto mask = std::make_unique<FCVSurface>(file);
    if (mask->getWidth() <= 0 || mask->getHeight() <= 0) return nullptr;
    if (mask->getWidth() >= width && mask->getHeight() >= height) return mask;
    auto fitted = std::make_unique<FCVSurface>(width, height, 0);
    fitted->copyPalette(*mask);
    const FCRect whole(0, 0, mask->getWidth(), mask->getHeight());
    if (keepLarger) {
        mask->resampleTo(*fitted, whole, FCVSurface::kResampleCopyPalette);
    } else {
        mask->stretch(*fitted, 0, 0, width, height, 0, 0, mask->getWidth(), mask->getHeight());
    }
    return fitted;
}

// The background of an item drawn anew: a file, a picture id (both then
// clipped to the source rectangle when it has one) or a colour.
void layoutDrawBackground(PelorinSystem& system, const LayoutCommandItem& item) {
    if (item.isFile) {
        if (!CommandBounds::isRelativeFile(item.file.getText())) return;
        system.draw(item.file.getText(), kLayoutAtOnce, kLayoutFileDrawValue, 0, 0, 0);
        if (!item.hasSource()) return;
        system.prepareClip(item.file.getText(), item.sx, item.sy, item.sw, item.sh, 0);
    } else {
        system.draw(item.picture, kLayoutAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        if (item.picture < 0 || !item.hasSource()) return;
        system.prepareClip(item.picture, item.sx, item.sy, item.sw, item.sh);
    }
    system.clip(item.sx, item.sy, item.sw, item.sh, 0, 0, 0, false, 0);
}

// A layer of an item made anew: a picture (a file or a CG id) or a colour
// rectangle as a billboard at once, then its rectangles.
void layoutBuildLayer(PelorinSystem& system, FCLayerViewport& viewport, LayoutCommandItem item) {
    if (!item.hasSize()) item.x = item.y = item.w = item.h = 0;
    const int layer = item.layer;
    const int flags = item.billboardFlags();
    if (item.isFile) {
        if (!CommandBounds::isRelativeFile(item.file.getText())) return;
        system.billboard(layer, item.file.getText(), item.x, item.y, 0, kLayoutAtOnce, item.level, 0,
                         kLayoutNoColourKey, flags, 0, 0, 0, 0, 0, 0, 0);
    } else if (item.picture >= 0) {
        system.billboard(layer, item.picture, item.x, item.y, 0, kLayoutAtOnce, item.level, kLayoutNoColourKey, flags,
                         0, 0, 0, 0, 0, 0, 0);
    } else {
        // The number is 0xRRGGBB (bit 31 set); billboards take 0x00BBGGRR.
        const auto number = static_cast<pf::ULONG>(item.picture);
        const pf::ULONG colour = ((number & 0xFF) << 16) | (number & 0xFF00) | ((number >> 16) & 0xFF);
        system.billboard(layer, 0, colour, item.x, item.y, item.w > 0 ? item.w : -1, item.h > 0 ? item.h : -1, 0,
                         kLayoutAtOnce, item.level, kLayoutNoColourKey, flags, 0, nullptr);
    }
    if (!layoutInUse(viewport, layer)) return;
    // Billboards stack by their number; the item may give its own order.
    if (item.createPriority >= 0) viewport.setLayerPriority(layer, item.createPriority);
    layoutPlaceRects(viewport, layer, item);
}

// An item on an existing layer: its place (with a source copy its
// rectangles, else its position), its priority and its level.
void layoutUpdateLayer(FCLayerViewport& viewport, const LayoutCommandItem& item) {
    const int layer = item.layer;
    if (item.has(kItemPlace)) {
        bool withSource = false;
        {
            FCLock hold(viewport.getViewportLock());
            withSource = viewport.getLayer(layer)->getSourceCopy() != nullptr;
        }
        if (withSource) {
            layoutPlaceRects(viewport, layer, item);
        } else {
            viewport.moveLayer(layer, item.x, item.y, nullptr);
        }
    }
    if (item.has(kItemPriority)) viewport.setLayerPriority(layer, item.priority);
    int level = 0;
    {
        FCLock hold(viewport.getViewportLock());
        level = viewport.getLayer(layer)->getLevel();
    }
    if (level != item.level) layoutSetLevel(viewport, layer, item.level);
}

// One item of LAYOUT.
void layoutApplyItem(PelorinSystem& system, FCLayerViewport& viewport, const LayoutCommandItem& item) {
    if (item.isBackground()) {
        if (item.has(kItemRemove | kItemRemoveAtEnd)) return;
        if (item.has(kItemRebuild) || !system.isPrepareWork24()) {
            layoutDrawBackground(system, item);
        } else if (item.has(kItemPlace)) {
            if (item.hasSource()) {
                system.clip(item.sx, item.sy, item.sw, item.sh, 0, 0, 0, false, 0);
            } else {
                system.clip(item.sx, item.sy, AdvServices::kNoValue, AdvServices::kNoValue, 0, 0, 0, false, 0);
            }
        }
        return;
    }
    if (item.layer < 0) return;
    const bool inUse = layoutInUse(viewport, item.layer);
    if (item.has(kItemRemove | kItemRemoveAtEnd)) {
        if (inUse) system.view()->releaseLayer(item.layer, false);
        return;
    }
    if (item.has(kItemRebuild) || !scobjLayerViewport::isLayerIndex(item.layer) || !inUse) {
        layoutBuildLayer(system, viewport, item);
    } else {
        layoutUpdateLayer(viewport, item);
    }
}

// LAYOUT's mask finish: the snapshot's alpha plane (made opaque when it
// has none) cleared through the mask over the time.
void layoutMaskFinish(PelorinSystem& system, FCLayerViewport& viewport, int base, pf::DWORD time, int maskId,
                      pf::ULONG maskFlags, int a, int b) {
    int width = 0;
    int height = 0;
    {
        FCLock hold(viewport.getViewportLock());
        UxLayerSurface* surface = system.view()->getLayerSurface(base);
        if (surface == nullptr) return;
        if (!surface->hasActiveAlpha()) surface->createAlpha(FCVSurface::kNoKey, true, kLayoutOpaqueAlpha);
        width = surface->width();
        height = surface->height();
    }
    if (width <= 0 || height <= 0) return;
    FCString name;
    system.createMaskFilename(name, maskId);
    const bool keepLarger = (maskFlags & kLayoutMaskKeepLarger) != 0;
    std::unique_ptr<FCVSurface> mask = layoutFittedMask(name.getText(), width, height, keepLarger);
    if (mask == nullptr) return;
    FCVSurface empty(width, height, 0);
    system.asyncSubsystem().drawLayer(kLayoutRuleMask, time, kLayoutRuleLevels, base, 0, 0, width, height, &empty, 0,
                                      0, width, height, mask.get(), a, b,
                                      (maskFlags & kLayoutMaskKeepLarger) + kLayoutIntoAlpha);
}

}  // namespace

// ---- LAYOUT ----

void PelorinSystem::cmdLayout(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    scobjLayerViewport* main = view();
    FCLayerViewport* viewport = main != nullptr ? main->getViewport() : nullptr;
    if (viewport == nullptr) return;
    const bool withMask = isVariantFrom(record, 1);
    const LayoutList list(*this, record.strings[0], withMask ? kLayoutMaskHead : kLayoutHead);
    const CommandFields& f = list.fields();
    int base = cmdLid2lid(f.toInt(1));
    if (f.toInt(1) < 0 || !scobjLayerViewport::isLayerIndex(base)) base = -1;
    const pf::DWORD time = effectTime(f.toULong(2));
    const pf::ULONG flags = f.toULong(4);
    int maskId = 0;
    pf::ULONG maskFlags = 0;
    int maskA = 0;
    int maskB = 0;
    if (withMask) {
        const CommandFields mask(f.text(5), 5, ";");
        maskId = mask.toInt(0);
        maskFlags = mask.toULong(1);
        maskA = mask.toInt(3);
        maskB = mask.toInt(4);
    }

    // The old screen frozen on the snapshot, or the updates held.
    std::unique_ptr<LayoutUpdateHold> held;
    if (base >= 0) {
        FCNList<UxPairInt> pairs;
        createSnapList(f.text(3), pairs);
        billboard(base, pairs, 0, 0, viewWidth(), viewHeight(), 0, kLayoutAtOnce, kLayoutOpaque, kLayoutNoColourKey,
                  kBillboardFullColour, 0, -1, 0, 0, -1, -1);
    } else {
        held = std::make_unique<LayoutUpdateHold>(main);
    }

    if ((flags & kLayoutClearFirst) != 0) {
        draw(kLayoutNoPicture, kLayoutAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        if (characterManager() != nullptr) characterManager()->clearAll(kLayoutClearKind, kLayoutClearTime, false);
        for (int group : kLayoutGroups) layerManager().destroyGroup(viewport, group);
        layoutReleaseRanges(*this, *viewport, nullptr, base);
    } else if ((flags & kLayoutReleaseUnnamed) != 0) {
        layoutReleaseRanges(*this, *viewport, &list, base);
    }

    for (const LayoutCommandItem& item : list.items()) layoutApplyItem(*this, *viewport, item);
    delayRemoveLayer();

    if (base < 0) return;  // the hold shows the new screen at once
    if (maskId > 0) {
        layoutMaskFinish(*this, *viewport, base, time, maskId, maskFlags, maskA, maskB);
        RB_PARAMS_ gone;
        gone.layer = base;
        gone.mode = kRemoveRelease;
        removeBillboardEx(gone);
        return;
    }
    RB_PARAMS_ fade;
    fade.layer = base;
    fade.mode = kRemoveFade;
    fade.time = time;
    fade.flags = kRemoveHideByScheduler;
    removeBillboardEx(fade);
}

// ---- ENTERLAYOUT and LEAVELAYOUT ----

namespace {

// What ENTERLAYOUT hands the scheduler.
struct LayoutFade {
    int layer;
    int level;
};
struct LayoutMove {
    int layer;
    int x;
    int y;
};
struct LayoutTransform {
    int layer;
    FCRect sourceFrom;
    FCRect sourceTo;
    FCRect screenFrom;
    FCRect screenTo;
};
struct LayoutEffects {
    std::vector<LayoutFade> fades;
    std::vector<LayoutMove> moves;
    std::vector<LayoutTransform> transforms;
    bool clipMoves = false;
    FCRect clip;
};

// The clip's new rectangle of the background item: its source rectangle,
// or the clip moved to its source point; none when the clip stays.
void layoutEnterClip(PelorinSystem& system, const LayoutCommandItem& item, LayoutEffects& effects) {
    const FCRect& now = system.getClipRect();
    const FCRect to = item.hasSource() ? item.source()
                                       : FCRect(item.sx, item.sy, item.sx + now.getWidth(), item.sy + now.getHeight());
    if (to == now) return;
    effects.clipMoves = true;
    effects.clip = to;
}

// What one item of ENTERLAYOUT asks of a layer in use: a fade to its level,
// with bit 26 a transform (a layer with a source copy changing size) or a
// move (any other new position).
void layoutEnterLayer(FCLayerViewport& viewport, const LayoutCommandItem& item, LayoutEffects& effects) {
    FCLock hold(viewport.getViewportLock());
    const FCLayerSurface* layer = viewport.getLayer(item.layer);
    if (item.level != layer->getLevel()) effects.fades.push_back({item.layer, item.level});
    if (!item.has(kItemPlace)) return;
    FCRect source;
    FCRect screen;
    layer->getRects(&source, &screen);
    if (layer->getSourceCopy() != nullptr && item.hasSize() &&
        (item.w != screen.getWidth() || item.h != screen.getHeight())) {
        effects.transforms.push_back({item.layer, source, item.hasSource() ? item.source() : source, screen,
                                      item.screen()});
    } else if (item.x != screen.getLeft() || item.y != screen.getTop()) {
        effects.moves.push_back({item.layer, item.x, item.y});
    }
}

}  // namespace

void PelorinSystem::cmdEnterLayout(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    scobjLayerViewport* main = view();
    FCLayerViewport* viewport = main != nullptr ? main->getViewport() : nullptr;
    if (viewport == nullptr) return;
    const LayoutList list(*this, record.strings[0], kEnterLayoutHead);
    const CommandFields& f = list.fields();
    const int fadeSlot = f.toInt(1);
    const int moveSlot = f.toInt(2);
    const int transformSlot = f.toInt(3);
    const pf::DWORD time = effectTime(f.toULong(4));
    const pf::DWORD fadeTime = effectTime(f.toULong(5));
    const int curve = f.toInt(6);
    const pf::ULONG flags = f.toULong(7);
    if ((flags & kLayoutReleaseUnnamed) != 0) layoutReleaseRanges(*this, *viewport, &list, -1);

    LayoutEffects effects;
    for (const LayoutCommandItem& item : list.items()) {
        if (item.has(kItemRemove)) {
            if (scobjLayerViewport::isLayerIndex(item.layer)) main->releaseLayer(item.layer, false);
            continue;
        }
        if (item.has(kItemRemoveAtEnd)) queueRemoveLayer(item.layer);
        if (item.isBackground()) {
            if (isPrepareWork24()) layoutEnterClip(*this, item, effects);
        } else if (scobjLayerViewport::isLayerIndex(item.layer) && layoutInUse(*viewport, item.layer)) {
            layoutEnterLayer(*viewport, item, effects);
        }
    }

    UxAsyncSubsystem& scheduler = asyncSubsystem();
    for (const LayoutFade& fade : effects.fades) scheduler.tmPrepareFade(fadeSlot, fadeTime, fade.layer, fade.level, 0);
    for (const LayoutMove& move : effects.moves) scheduler.tmPrepareMove(moveSlot, move.layer, time, move.x, move.y, curve);
    for (const LayoutTransform& t : effects.transforms) {
        const pf::DWORD transformFlags =
            (t.sourceTo == t.sourceFrom ? kLayoutTransformSourceKept : kLayoutTransformSourceMoved) |
            (t.screenTo == t.screenFrom ? 0 : kLayoutTransformScreenMoved);
        scheduler.tmPrepareTransform(transformSlot, t.layer, time, 0, curve, transformFlags, t.sourceFrom, t.sourceTo,
                                     t.screenFrom, t.screenTo);
    }
    if (!effects.transforms.empty()) scheduler.tmExecTransform(transformSlot, true, true);
    if (!effects.moves.empty()) scheduler.tmExecMove(moveSlot, true);
    if (!effects.fades.empty()) scheduler.tmExecFade(fadeSlot, true);
    if (effects.clipMoves) {
        enterClip(effects.clip.getLeft(), effects.clip.getTop(), effects.clip.getWidth(), effects.clip.getHeight(),
                  time, true, kLayoutClipBlur, curve, true, 0);
    }
    if ((flags & kEnterLayoutNoWait) == 0)
        cmdLeaveLayout(kLeaveLayoutWait | kLeaveLayoutJump, fadeSlot, moveSlot, transformSlot);
}

void PelorinSystem::cmdLeaveLayout(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    cmdLeaveLayout(f.toULong(0), f.toInt(1), f.toInt(2), f.toInt(3));
}

void PelorinSystem::cmdLeaveLayout(pf::DWORD flags, int fade, int move, int transform) {
    bool wait = (flags & kLeaveLayoutWait) != 0;
    bool jump = (flags & kLeaveLayoutJump) != 0;
    // The first effect that exists decides: a wait it cut short (or any
    // end but the plain one) leaves no wait for the rest, and a jump of
    // its own makes them jump too.
    const auto decide = [&](int result) {
        if (result > 0) wait = false;
        if (result == 1) jump = true;
    };
    FCRect whole = getClipRect();
    const int clipResult = leaveClip(!wait, jump, &whole, 0, 0, 0, true);
    decide(clipResult);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    int fadeResult = -1;
    if (fade >= 0) {
        fadeResult = scheduler.tmExitFade(fade, wait, jump);
        if (clipResult == -1) decide(fadeResult);
    }
    if (move >= 0) {
        const int moveResult = scheduler.tmExitMove(move, wait, jump);
        if (clipResult == -1 && fadeResult == -1) decide(moveResult);
    }
    if (transform >= 0)
        scheduler.tmExitTransform(transform, wait,
                                  jump ? UxAsyncSubsystem::kTransformJump : UxAsyncSubsystem::kTransformAbandon);
    delayRemoveLayer();
}
