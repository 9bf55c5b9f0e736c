// The overlay commands: the overlays of a layer in use, addressed by
// number, created from a picture file (whole, or a part of it copied or
// scaled), from another layer or from a snapshot of the screen, reloaded
// from a file, switched and moved, and removed, each command's changes
// made together under the overlay list's lock.
#include <cstdlib>
#include <iterator>
#include <memory>

#include "commands/CommandBounds.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"

namespace {

// The eight entries of the control command and their five fields.
constexpr int kOverlayCtrlEntries = 8;
constexpr int kOverlayCtrlFields = 5;
// The switches of the control word's 2-bit fields, from bit 0 on; a field
// of 1 turns its switch on, 2 off.
constexpr int kOverlaySwitches[] = {0x1, 0x4, 0x8, 0x10, 0x100};
constexpr int kOverlaySwitchOn = 1;
constexpr int kOverlaySwitchOff = 2;
// Bit 10 of the control word moves the overlay.
constexpr int kOverlayCtrlMove = 0x400;


// CREATEOVERLAY's kinds of source: a CG picture number, a picture file, a
// snapshot of the screen, another layer.
constexpr int kOverlayKindCg = 0;
constexpr int kOverlayKindFile = 1;
constexpr int kOverlayKindSnapshot = 2;
constexpr int kOverlayKindLayer = 3;
// Its creation flags: the source text names a string register; the picture
// is full colour; the position is on the screen, not relative to the
// layer; bits 24 to 31 choose the layers a snapshot renders.
constexpr unsigned kOverlayTextRegister = 0x4000;
constexpr unsigned kOverlayFullColour = 0x8000;
constexpr unsigned kOverlayScreenPosition = 0x40000;
constexpr int kOverlaySnapshotShift = 24;
// The flags that only steer the creation (bits 12 to 15 and 17 to 31); the
// rest are the new overlay's state.
constexpr unsigned kOverlayCreationOnly = 0xFFFEF000u;
// The first form's kinds, from its flags: a snapshot, else another layer,
// else a file.
constexpr unsigned kOverlayShortSnapshot = 0x2000;
constexpr unsigned kOverlayShortLayer = 0x20000;
// The fields of the first form and of the later ones.
constexpr int kOverlayShortFields = 7;
constexpr int kOverlayLongFields = 14;
// A coordinate or size the script leaves open.
constexpr int kOverlayNotGiven = -12345;
// The redraw of the layer after a creation: its links too.
constexpr unsigned kOverlayRedrawLinks = 255;

// A layer slot in use of the main view, or null.
FCLayerSurface* overlayLayerOf(PelorinSystem& system, int slot) {
    if (!scobjLayerViewport::isLayerIndex(slot) || system.view() == nullptr ||
        system.view()->getLayerSurface(slot) == nullptr)
        return nullptr;
    return system.view()->getLayer(slot);
}

// The overlays of the layer the script id names, when it is in use.
FCOverlayLayers* overlaysOf(PelorinSystem& system, int lid) {
    FCLayerSurface* layer = overlayLayerOf(system, system.cmdLid2lid(lid));
    return layer != nullptr ? &layer->getOverlays() : nullptr;
}

// The top-left corner of a layer's screen rectangle, read under the view's
// lock.
FCRect overlayScreenOf(FCLayerViewport& viewport, FCLayerSurface& layer) {
    FCLock hold(viewport.getViewportLock());
    FCRect screen;
    layer.getRects(nullptr, &screen);
    return screen;
}

// CREATEOVERLAY's fields, both forms read into one.
struct OverlayCreation {
    int kind = kOverlayKindFile;
    int layer = 0;
    int number = 0;
    int order = 0;
    unsigned flags = 0;
    int x = 0;
    int y = 0;
    int width = kOverlayNotGiven;
    int height = kOverlayNotGiven;
    FCString source;
    int sx = 0;
    int sy = 0;
    int sw = 0;
    int sh = 0;

    // A source rectangle needs a width and a height above 0.
    bool hasSourceRect() const { return sw > 0 && sh > 0; }
    bool onScreen() const { return (flags & kOverlayScreenPosition) != 0; }
};

OverlayCreation overlayCreationOf(const CMD_DATA& record) {
    OverlayCreation c;
    if (record.variant() == 0) {
        const CommandFields f(record.strings[0], kOverlayShortFields);
        c.layer = f.toInt(0);
        c.number = f.toInt(1);
        c.order = f.toInt(2);
        c.x = f.toInt(3);
        c.y = f.toInt(4);
        c.flags = f.toULong(5);
        c.source = f.text(6);
        c.kind = (c.flags & kOverlayShortSnapshot) != 0 ? kOverlayKindSnapshot
                 : (c.flags & kOverlayShortLayer) != 0  ? kOverlayKindLayer
                                                        : kOverlayKindFile;
        return c;
    }
    const CommandFields f(record.strings[0], kOverlayLongFields);
    c.kind = f.toInt(0);
    c.layer = f.toInt(1);
    c.number = f.toInt(2);
    c.order = f.toInt(3);
    c.flags = f.toULong(4);
    c.x = f.toInt(5);
    c.y = f.toInt(6);
    c.width = f.toInt(7);
    c.height = f.toInt(8);
    c.source = f.text(9);
    c.sx = f.toInt(10);
    c.sy = f.toInt(11);
    c.sw = f.toInt(12);
    c.sh = f.toInt(13);
    return c;
}

// A width or height left open: the source rectangle's when one is given,
// else the picture's own (−1).
int overlayOpenSize(int size, int sourceSize, bool hasRect) {
    if (size != kOverlayNotGiven) return size;
    return hasRect ? sourceSize : -1;
}

// An overlay size the script gives: open, the source's (0 or less), or 1
// to the side limit.
bool overlaySizeAllowed(int size) { return size <= 0 || size == kOverlayNotGiven || CommandBounds::isSide(size); }

// The part of the picture file scaled into a new 8-bit picture of width ×
// height (0 or less: the file's), alpha alike; copied unscaled when the
// sizes agree. Null when the file gives no picture or the size is out of
// bounds.
std::unique_ptr<FCVSurface> overlayPicture8(const char* file, const FCRect& part, int width, int height) {
    FCVSurface loaded;
    loaded.load(file, nullptr, nullptr, 0);
    if (!loaded.hasBitmap()) return nullptr;
    if (width <= 0) width = loaded.getWidth();
    if (height <= 0) height = std::abs(loaded.getHeight());
    if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return nullptr;
    auto picture = std::make_unique<FCVSurface>(width, height, 0);
    picture->copyPalette(loaded);
    const bool withAlpha = loaded.isAlphaReady();
    if (withAlpha) picture->createAlpha(-2, true, 0);
    if (width == part.getWidth() && height == part.getHeight()) {
        loaded.blt(*picture, 0, 0, part.getLeft(), part.getTop(), width, height, -2);
        if (withAlpha)
            loaded.getAlphaSurface()->blt(*picture->getAlphaSurface(), 0, 0, part.getLeft(), part.getTop(), width,
                                          height, -2);
    } else {
        // Scaled into the whole picture; the colour table is the file's.
        loaded.resampleTo(*picture, part, FCVSurface::kResampleCopyPalette);
        if (withAlpha) loaded.getAlphaSurface()->resampleTo(*picture->getAlphaSurface(), part, 0);
    }
    return picture;
}

// The same into a new full-colour picture, resampled, alpha alike.
std::unique_ptr<FCVSurface24> overlayPicture24(const char* file, const FCRect& part, int width, int height) {
    FCVSurface24 loaded(false);
    loaded.load(file, 0, 0);
    if (!loaded.hasBitmap()) return nullptr;
    if (width <= 0) width = loaded.getWidth();
    if (height <= 0) height = std::abs(loaded.getHeight());
    if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return nullptr;
    auto picture = std::make_unique<FCVSurface24>(width, height);
    loaded.resampleInto(*picture, part);
    if (loaded.isAlphaEnabled()) {
        picture->createAlpha(0);
        loaded.resampleAlphaInto(*picture, part);
    }
    return picture;
}

// Kind 3: another layer's picture (its source rectangle, or all of it), at
// that layer's place when x or y is open. False when the source layer is
// not in use.
bool overlayFromLayer(PelorinSystem& system, FCLayerSurface& layer, const OverlayCreation& c) {
    FCLayerSurface* source = overlayLayerOf(system, system.cmdLid2lid(c.source.toInt()));
    if (source == nullptr) return false;
    FCLayerViewport& viewport = *system.view()->getViewport();
    const FCRect at = overlayScreenOf(viewport, layer);
    const FCRect from = overlayScreenOf(viewport, *source);
    // Screen positions, or positions relative to the layer.
    const int originX = c.onScreen() ? 0 : at.getLeft();
    const int originY = c.onScreen() ? 0 : at.getTop();
    int x = c.x == kOverlayNotGiven ? from.getLeft() - originX : c.x;
    int y = c.y == kOverlayNotGiven ? from.getTop() - originY : c.y;
    if (c.onScreen()) {
        x -= at.getLeft();
        y -= at.getTop();
    }
    const bool hasRect = c.hasSourceRect();
    const int width = overlayOpenSize(c.width, c.sw, hasRect);
    const int height = overlayOpenSize(c.height, c.sh, hasRect);
    // The source picture read while no frame draws into it.
    FCLock hold(viewport.getViewportLock());
    const UxLayerSurface& picture = source->getSurface();
    layer.getOverlays().createOverlayFromLayerSurface(c.number, c.order, FCOverlayLayers::kFullColour, at.getLeft(),
                                                      at.getTop(), picture, c.sx, c.sy,
                                                      c.sw > 0 ? c.sw : picture.width(),
                                                      c.sh > 0 ? c.sh : picture.height(), x, y, width, height);
    return true;
}

// Where a picture overlay goes, relative to the layer: x open with y ≥ 0
// is the place of layer y; otherwise open coordinates are 0, and with bit
// 18 screen positions.
void overlayPictureSpot(PelorinSystem& system, const FCRect& at, const OverlayCreation& c, int& x, int& y) {
    if (c.x == kOverlayNotGiven && c.y >= 0) {
        const int other = system.cmdLid2lid(c.y);
        FCLayerSurface* place = scobjLayerViewport::isLayerIndex(other) ? system.view()->getLayer(other) : nullptr;
        if (place == nullptr) {
            x = y = 0;
            return;
        }
        const FCRect there = overlayScreenOf(*system.view()->getViewport(), *place);
        x = there.getLeft() - at.getLeft();
        y = there.getTop() - at.getTop();
        return;
    }
    x = c.x == kOverlayNotGiven ? 0 : c.x;
    y = c.y == kOverlayNotGiven ? 0 : c.y;
    if (c.onScreen()) {
        x -= at.getLeft();
        y -= at.getTop();
    }
}

// Kinds 0 and 1: a CG picture or a picture file, whole or a part of it
// made into a picture of its own. False when the name is refused or no
// picture could be made of the part.
bool overlayFromPicture(PelorinSystem& system, FCLayerSurface& layer, const OverlayCreation& c) {
    FCString file;
    if (c.kind == kOverlayKindCg) {
        system.createCgFilename(file, c.source.toInt());
    } else {
        file = c.source;
    }
    if (!CommandBounds::isRelativeFile(file.getText())) return false;
    const FCRect at = overlayScreenOf(*system.view()->getViewport(), layer);
    int x = 0;
    int y = 0;
    overlayPictureSpot(system, at, c, x, y);
    const bool hasRect = c.hasSourceRect();
    const int width = overlayOpenSize(c.width, c.sw, hasRect);
    const int height = overlayOpenSize(c.height, c.sh, hasRect);
    const bool fullColour = (c.flags & kOverlayFullColour) != 0;
    FCOverlayLayers& overlays = layer.getOverlays();
    if (!hasRect) {
        overlays.createOverlay(c.number, c.order, fullColour ? FCOverlayLayers::kFullColour : 0, at.getLeft(),
                               at.getTop(), file.getText(), 0, 0, -1, -1, x, y, width, height);
        return true;
    }
    FCRect part;
    part.setXYWH(c.sx, c.sy, c.sw, c.sh);
    if (fullColour) {
        const std::unique_ptr<FCVSurface24> picture = overlayPicture24(file.getText(), part, width, height);
        if (picture == nullptr) return false;
        overlays.createOverlayFromSurface24(c.number, c.order, FCOverlayLayers::kFullColour, at.getLeft(),
                                            at.getTop(), *picture, 0, 0, -1, -1, x, y, width, height);
        return true;
    }
    const std::unique_ptr<FCVSurface> picture = overlayPicture8(file.getText(), part, width, height);
    if (picture == nullptr) return false;
    overlays.createOverlayFromSurface(c.number, c.order, 0, at.getLeft(), at.getTop(), *picture, 0, 0, -1, -1, x, y,
                                      width, height);
    return true;
}

}  // namespace

void PelorinSystem::cmdCreateOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    OverlayCreation c = overlayCreationOf(record);
    const int slot = cmdLid2lid(c.layer);
    FCLayerSurface* layer = overlayLayerOf(*this, slot);
    if (layer == nullptr || !overlaySizeAllowed(c.width) || !overlaySizeAllowed(c.height)) return;
    if ((c.flags & kOverlayTextRegister) != 0) c.source = treg(c.source.toInt());
    bool made = false;
    if (c.kind == kOverlayKindSnapshot) {
        layer->snapshotToOverlay(c.number, c.order, cmdLid2lid(c.source.toInt()),
                                 static_cast<int>(c.flags >> kOverlaySnapshotShift));
        made = true;
    } else if (c.kind == kOverlayKindLayer) {
        made = overlayFromLayer(*this, *layer, c);
    } else if (c.kind == kOverlayKindCg || c.kind == kOverlayKindFile) {
        made = overlayFromPicture(*this, *layer, c);
    }
    if (!made) return;
    layer->getOverlays().setOverlayState(c.number, static_cast<int>(c.flags & ~kOverlayCreationOnly), 1, nullptr, 0,
                                         0, 0);
    view()->getViewport()->updateLayer(slot, kOverlayRedrawLinks);
}

void PelorinSystem::cmdDrawOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 3);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr || !CommandBounds::isRelativeFile(f.text(2).getText())) return;
    overlays->reloadOverlay(f.toInt(1), f.text(2).getText());
}

void PelorinSystem::cmdCtrlOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 1 + kOverlayCtrlEntries * kOverlayCtrlFields);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr) return;
    FCLock hold(overlays->getLock());
    bool ordered = false;
    for (int entry = 0; entry < kOverlayCtrlEntries; ++entry) {
        const int base = 1 + entry * kOverlayCtrlFields;
        const int number = f.toInt(base);
        if (number == -1) continue;
        const int control = f.toInt(base + 1);
        const int order = f.toInt(base + 4);
        int on = 0;
        int off = 0;
        for (int i = 0; i < static_cast<int>(std::size(kOverlaySwitches)); ++i) {
            const int field = (control >> (2 * i)) & 0x3;
            if (field == kOverlaySwitchOn) on |= kOverlaySwitches[i];
            if (field == kOverlaySwitchOff) off |= kOverlaySwitches[i];
        }
        if ((control & kOverlayCtrlMove) != 0) on |= FCOverlayLayers::kStateMove;
        if (order != 0) {
            on |= FCOverlayLayers::kStateKeepLists;
            ordered = true;
        }
        overlays->setOverlayState(number, off, 0, nullptr, 0, 0, 0);
        overlays->setOverlayState(number, on, 1, nullptr, f.toInt(base + 2), f.toInt(base + 3), order);
    }
    if (ordered) overlays->rebuild();
}

void PelorinSystem::cmdDestroyOverlay(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 2);
    FCOverlayLayers* overlays = overlaysOf(*this, f.toInt(0));
    if (overlays == nullptr) return;
    if (f.toInt(1) == -1) {
        overlays->clear();
        return;
    }
    FCLock hold(overlays->getLock());
    const char* p = f.text(1).getText();
    while (*p != '\0') {
        const FCString item(p);
        overlays->removeOverlay(item.toInt(), false);
        while (*p != '\0' && *p != '.') ++p;
        if (*p == '.') ++p;
    }
    overlays->rebuild();
}
