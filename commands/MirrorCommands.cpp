// The mirror commands: target layers that show a copy of part of a source
// layer, kept up by the scheduler's copy slots.
#include <climits>

#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Flag 0x8000: the target's width and height are factors of the source's.
constexpr int kMirrorFactors = 0x8000;
// The level at which a newly created target layer is shown.
constexpr int kMirrorLevel = 255;

// A side by its factor: below -1 the source divided by the magnitude, -1
// to 1 the source, 2 and more that many times the source. 0 when the
// product would pass the bound (checked before multiplying).
int mirrorFactorSide(int factor, int source) {
    // INT_MIN has no positive counterpart in an int, so it is caught before the negation. A factor
    // of -2 makes 640 into 320.
    if (factor < -1) return factor == INT_MIN ? 0 : source / -factor;
    if (factor <= 1) return source;
    // Dividing the limit instead of multiplying the sides keeps the test itself from overflowing.
    // The 0 returned is then refused as a side by the caller.
    return source > CommandBounds::kSideLimit / factor ? 0 : source * factor;
}

}  // namespace

// Prepares a copy slot from a source layer to a target layer, creating the target when it is not
// in use. The copy starts only with cmdExecMirror.
void PelorinSystem::cmdPrepareMirror(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 13);
    const int source = cmdLid2lid(f.toInt(1));
    const int target = cmdLid2lid(f.toInt(2));
    const int flags = f.toInt(3);
    if (!scobjLayerViewport::isLayerIndex(source) || !scobjLayerViewport::isLayerIndex(target) || view() == nullptr)
        return;
    int sourceWidth = 0;
    int sourceHeight = 0;
    FCRect placed;
    {
        // The lock covers the surface pointer only as long as it is used; the sizes are copied out
        // for the steps after it.
        FCLock hold(view()->getViewport()->getViewportLock());
        const UxLayerSurface* surface = view()->getLayerSurface(source);
        if (surface == nullptr) return;
        sourceWidth = surface->width();
        sourceHeight = surface->height();
    }
    view()->getLayerRect(placed, source);
    // A target already in use keeps its size and place, so fields 4 to 7 and 12 matter only for a
    // new one.
    if (view()->getLayerSurface(target) == nullptr) {
        int width = f.toInt(6);
        int height = f.toInt(7);
        if ((flags & kMirrorFactors) != 0) {
            width = mirrorFactorSide(width, sourceWidth);
            height = mirrorFactorSide(height, sourceHeight);
        } else {
            if (width <= 0) width = sourceWidth;
            if (height <= 0) height = sourceHeight;
        }
        if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return;
        // A coordinate left open puts the new layer at the source's own left or top.
        const int x = f.toInt(4) == kParamNotGiven ? placed.getLeft() : f.toInt(4);
        const int y = f.toInt(5) == kParamNotGiven ? placed.getTop() : f.toInt(5);
        view()->createLayer(target, width, height, 0, 0, width, height, x, y, width, height, 0, 0, -2, f.toInt(12),
                            -1, 0);
        view()->showLayer(target, FCLayerViewport::kNoTransition, kMirrorLevel);
    }
    const int sx = f.toInt(8);
    const int sy = f.toInt(9);
    const int sw = f.toInt(10) <= 0 ? sourceWidth : f.toInt(10);
    const int sh = f.toInt(11) <= 0 ? sourceHeight : f.toInt(11);
    // The sums are checked before they are formed: with a width of 100, a left above INT_MAX - 100
    // would overflow the right edge.
    if (!CommandBounds::isSide(sw) || !CommandBounds::isSide(sh) || sx > INT_MAX - sw || sy > INT_MAX - sh) return;
    FCRect area(sx, sy, sx + sw, sy + sh);
    // Only the low 8 bits of the flags go to the scheduler, so the factor flag 0x8000 stays in
    // this command.
    asyncSubsystem().tmPrepareCopy(f.toInt(0), static_cast<pf::DWORD>(flags & 0xFF), target, source, &area);
}

void PelorinSystem::cmdExecMirror(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExecCopy(record.ints[0]);
}

void PelorinSystem::cmdExitMirror(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    FCNList<int> targets;
    const bool release = (record.ints[1] & 0x1) != 0;
    // The targets are collected while the slot still holds its copies, and the layers are released
    // only after the copying has ended.
    if (release) asyncSubsystem().tmGetCopyTargetLids(record.ints[0], targets);
    asyncSubsystem().tmExitCopy(record.ints[0]);
    if (!release || view() == nullptr) return;
    FCNListConstIterator<int> it(&targets);
    while (const int* layer = it.next()) view()->releaseLayer(*layer, true);
}
