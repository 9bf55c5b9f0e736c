// The fire commands: the layers of a fire slot made and prepared, the
// running fire changed under the scheduler's lock, and its end by time.
#include <vector>

#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The flag word of a fire layer entry.
constexpr pf::DWORD kFireLayerInUse = 0x1;
constexpr pf::DWORD kFireModeFlag = 0x2;
constexpr pf::DWORD kFireAlphaLevels = 0x100;
// The entry's mode: bit 0x100 and the low byte's kinds.
constexpr int kFireModeBit = 0x100;
constexpr int kFireModeTransparent = 1;
constexpr int kFireModeOpacity = 2;
constexpr int kFireModeAlpha = 3;
// The 8-bit picture's transparency bit.
constexpr pf::DWORD kFireSurfaceTransparent = 0x1;
// CTRLFIRE's flags.
constexpr int kFireSetNumber = 0x1;
constexpr int kFireSetUnitTime = 0x2;
constexpr int kFireSetMode = 0x4;
constexpr int kFireSetPalette = 0x8;
constexpr int kFirePaletteRaw = 0x80;
// The fade slot of an exit with a time; the layers hidden together.
constexpr int kFireExitFadeSlot = 8;
constexpr int kFireHideGroup = 6;

}  // namespace

// The text holds the fire slot and then three entries of ten fields, which start at fields 1, 11
// and 21. Each entry names a layer, its place and size, its mode and four values for the
// scheduler. An entry that cannot be used is skipped without stopping the others.
void PelorinSystem::cmdInitFire(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 31);
    const int fireSlot = f.toInt(0);
    for (int entry = 0; entry < 3; ++entry) {
        const int base = 1 + entry * 10;
        const int layer = cmdLid2lid(f.toInt(base));
        if (!scobjLayerViewport::isLayerIndex(layer) || view() == nullptr) continue;
        const int x = f.toInt(base + 1);
        const int y = f.toInt(base + 2);
        const int width = f.toInt(base + 3);
        const int height = f.toInt(base + 4);
        const int mode = f.toInt(base + 5);
        // Taken before the layer may be created below, so the flag tells the scheduler whether the
        // layer was there before this command.
        const bool inUse = view()->getLayerSurface(layer) != nullptr;
        pf::DWORD flags = inUse ? kFireLayerInUse : 0;
        if ((mode & kFireModeBit) != 0) flags |= kFireModeFlag;
        // The kind is compared on the low byte alone, as bit 0x100 of the mode is independent of
        // it. Mode 0x103 on a new layer gives the flags 0x102; on a layer already in use it gives
        // 0x103.
        if ((mode & 0xFF) == kFireModeAlpha) flags |= kFireAlphaLevels;
        if (!inUse) {
            // The size matters only when a layer has to be made. A refused size skips the whole
            // entry, so the scheduler is not given a layer that does not exist.
            if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) continue;
            view()->createLayer(layer, width, height, 0, 0, width, height, x, y, width, height, 0, 0, -2, 0, -1, 0);
            view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
            // The surface is fetched under the lock and tested again, since creating the layer may
            // have failed. The lock ends with this block, before the scheduler is called.
            FCLock hold(view()->getViewport()->getViewportLock());
            UxLayerSurface* surface = view()->getLayerSurface(layer);
            if (surface != nullptr) {
                switch (mode & 0xFF) {
                case kFireModeTransparent:
                    // The bit is added to the flags already set, so the others survive. A layer
                    // without an 8-bit picture is left as it is.
                    if (surface->surface8() != nullptr)
                        surface->surface8()->setFlags(surface->surface8()->getFlags() | kFireSurfaceTransparent);
                    break;
                case kFireModeOpacity:
                    if (surface->surface8() != nullptr) surface->setIndexOpacity();
                    break;
                case kFireModeAlpha:
                    // The alpha plane has to exist before it can be filled; it starts at 0.
                    surface->createAlpha(-2, true, 0);
                    surface->fillAlpha(0, nullptr);
                    break;
                default:
                    break;
                }
            }
        }
        // Reached by new and existing layers alike; an existing one keeps its picture and is only
        // registered with the fire.
        asyncSubsystem().tmPrepareFire(fireSlot, layer, static_cast<pf::DWORD>(f.toInt(base + 6)), f.toInt(base + 7),
                                       f.toInt(base + 8), f.toInt(base + 9), flags);
    }
}

// Registers one layer with a fire slot from the record's numbers. Unlike the init command it
// creates nothing and passes no flags.
void PelorinSystem::cmdPrepareFire(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int layer = cmdLid2lid(record.ints[1]);
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    asyncSubsystem().tmPrepareFire(record.ints[0], layer, static_cast<pf::DWORD>(record.ints[2]), record.ints[3],
                                   record.ints[4], record.ints[5], 0);
}

// Field 2 says which parts of the running fire change: field 3 is the number, field 4 the unit
// time, field 5 the mode, fields 6 to 14 the weights and fields 15 to 18 the palette. Parts whose
// bit is clear are not touched, whatever their fields hold.
void PelorinSystem::cmdCtrlFire(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 19, ",", true);
    const int slot = f.toInt(0);
    const int layer = cmdLid2lid(f.toInt(1));
    const int flags = f.toInt(2);
    if (flags == 0 || layer < 0) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if ((flags & kFireSetPalette) != 0) {
        // Selects the palette's source: -1 takes a file name from field 16, -2 takes a number from
        // it, and another value is itself the first of four values passed on.
        const int from = f.toInt(15);
        if (from == -1) {
            if (CommandBounds::isRelativeFile(f.text(16).getText()))
                scheduler.tmPreparePaletteFire(slot, layer, f.text(16).getText(), (flags & kFirePaletteRaw) != 0);
        } else if (from == -2) {
            scheduler.tmPreparePaletteFire(slot, layer, f.toInt(16));
        } else {
            scheduler.tmPreparePaletteFire(slot, layer, static_cast<pf::DWORD>(from), f.toULong(16), f.toInt(17),
                                           f.toInt(18));
        }
    }
    // Held to the end of the method, so that number, time, mode and palette request change as one
    // step for whoever takes the same lock. The palette was prepared before this point, which
    // keeps that work, such as a named file, outside the lock.
    FCLockPtr hold(scheduler.lockPtr());
    if ((flags & kFireSetNumber) != 0) scheduler.tmSetNumberOfFire(slot, layer, f.toInt(3));
    if ((flags & kFireSetUnitTime) != 0) scheduler.tmSetUnitTimeFire(slot, layer, static_cast<pf::DWORD>(f.toInt(4)));
    if ((flags & kFireSetMode) != 0) {
        const int mode = f.toInt(5);
        // The modes -2 to 0 are passed on as they are. Another value, 1 for instance, means a
        // matrix of nine weights read from fields 6 to 14.
        if (mode >= -2 && mode <= 0) {
            scheduler.tmSetModeFire(slot, layer, mode);
        } else {
            int weights[9];
            for (int i = 0; i < 9; ++i) weights[i] = f.toInt(6 + i);
            scheduler.tmSetMatrixFire(slot, layer, weights);
        }
    }
    // Comes after the preparation above, because it asks the fire to take up the palette made
    // there.
    if ((flags & kFireSetPalette) != 0) scheduler.tmSetPaletteRequestFire(slot, layer);
}

void PelorinSystem::cmdExecFire(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExecFire(record.ints[0]);
}

// The sign of the time picks the ending: negative stops the fire and leaves its layers alone, zero
// hides them at once, and a positive time fades them. The last two then release the layers.
void PelorinSystem::cmdExitFire(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int slot = record.ints[0];
    const int time = record.ints[1];
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    std::vector<int> layers;
    FCNList<int> listed;
    // The layers are copied out before any path ends the fire, since the hiding, the fade and the
    // release below still need them.
    scheduler.tmGetLayerFire(slot, listed);
    FCNListConstIterator<int> it(&listed);
    while (const int* layer = it.next()) layers.push_back(*layer);
    // Returns before the release at the end, so the layers stay in the view for the script to use.
    if (time < 0) {
        scheduler.tmExitFire(slot);
        return;
    }
    if (time == 0) {
        scheduler.tmExitFire(slot);
        // Every listed layer, six to a hide.
        for (std::size_t first = 0; first < layers.size(); first += kFireHideGroup) {
            // hideLayer takes six layers, and unused places are filled with -1. Eight layers make
            // two calls: six layers, then two layers and four times -1.
            int group[kFireHideGroup];
            for (int i = 0; i < kFireHideGroup; ++i)
                group[i] = first + static_cast<std::size_t>(i) < layers.size() ? layers[first + static_cast<std::size_t>(i)] : -1;
            scheduler.hideLayer(group[0], group[1], group[2], group[3], group[4], group[5]);
        }
    } else if (!layers.empty()) {
        // All layers are gathered in one fade slot and started by a single call, so they fade
        // together rather than one after the other.
        for (int layer : layers) scheduler.tmPrepareFade(kFireExitFadeSlot, effectTime(static_cast<pf::DWORD>(time)), layer, 0, 0);
        scheduler.tmExecFade(kFireExitFadeSlot, false);
        scheduler.tmExitFire(slot);
    } else {
        scheduler.tmExitFire(slot);
    }
    if (view() == nullptr) return;
    // Negative numbers in the list name no slot and are passed over.
    for (int layer : layers)
        if (layer >= 0) view()->releaseLayer(layer, true);
}
