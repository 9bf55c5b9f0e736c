// The transform list that INITTRANSFORM, PREPARETRANSFORM, ENTERTRANSFORM
// and the extended command's transform share: a layer's source and screen
// rectangles animated from one rectangle to another in a transform slot.
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The list's fields: slot, layer, duration, delay, curve, flags, then the
// source "from" and "to" and the screen "from" and "to" rectangles (x, y,
// width, height each), each "to" four fields after its "from".
constexpr int kTransformFields = 22;
constexpr int kTransformSourceFrom = 6;
constexpr int kTransformScreenFrom = 14;
// The flags: animate the source, animate the screen rectangle, start the
// source or the screen rectangle from where it stands, continue without
// waiting.
constexpr pf::DWORD kTransformSource = 0x1;
constexpr pf::DWORD kTransformScreen = 0x2;
constexpr pf::DWORD kTransformSourceCurrent = 0x100;
constexpr pf::DWORD kTransformScreenCurrent = 0x200;
constexpr pf::DWORD kTransformContinue = 0x8000;
// A "to" size of -1 takes the surface's, -12345 the current rectangle's.
constexpr int kTransformSurfaceSize = -1;
constexpr int kTransformCurrentSize = PelorinSystem::kParamNotGiven;
constexpr int kTransformSlots = 3;

// The "from" rectangle at field k and the "to" rectangle at field k + 4,
// the "to" size by the rules above.
void transformRects(const CommandFields& f, int k, const FCRect& current, int surfaceW, int surfaceH, FCRect& from,
                    FCRect& to) {
    const int x = f.toInt(k);
    const int y = f.toInt(k + 1);
    from = FCRect(x, y, x + f.toInt(k + 2), y + f.toInt(k + 3));
    const auto size = [&](int value, int surface, int now) {
        if (value == kTransformSurfaceSize) return surface;
        if (value == kTransformCurrentSize) return now;
        return value;
    };
    const int tx = f.toInt(k + 4);
    const int ty = f.toInt(k + 5);
    const int w = size(f.toInt(k + 6), surfaceW, current.getWidth());
    const int h = size(f.toInt(k + 7), surfaceH, current.getHeight());
    to = FCRect(tx, ty, tx + w, ty + h);
}

}  // namespace

bool PelorinSystem::cmdPrepareTransformSub(const FCString& list, int& slot, int& layer, pf::DWORD& duration,
                                           pf::DWORD& delay, int& curve, pf::DWORD& flags, FCRect& sourceFrom,
                                           FCRect& sourceTo, FCRect& screenFrom, FCRect& screenTo) {
    const CommandFields f(list, kTransformFields);
    const bool instant = isInstant();
    slot = f.toInt(0);
    layer = cmdLid2lid(f.toInt(1));
    duration = instant ? 0 : f.toULong(2);
    delay = instant ? 0 : f.toULong(3);
    curve = instant ? 0 : f.toInt(4);
    flags = f.toULong(5);
    if (slot >= 0 && slot < kTransformSlots && asyncSubsystem().tmIsExecTransform(slot))
        asyncSubsystem().tmExitTransform(slot, false, UxAsyncSubsystem::kTransformAbandon);
    sourceFrom.setEmpty();
    sourceTo.setEmpty();
    screenFrom.setEmpty();
    screenTo.setEmpty();

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || layer < 0 || layer >= FCLayerViewport::kLayerCount) return false;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return false;
    FCLayerSurface* surface = view()->getLayer(layer);
    if (surface == nullptr) return false;
    FCRect source;
    FCRect screen;
    surface->getRects(&source, &screen);
    const int surfaceW = surface->getSurface().width();
    const int surfaceH = surface->getSurface().height();
    if ((flags & kTransformSource) != 0)
        transformRects(f, kTransformSourceFrom, source, surfaceW, surfaceH, sourceFrom, sourceTo);
    if ((flags & kTransformScreen) != 0)
        transformRects(f, kTransformScreenFrom, screen, surfaceW, surfaceH, screenFrom, screenTo);
    if ((flags & kTransformSourceCurrent) != 0) sourceFrom = source;
    if ((flags & kTransformScreenCurrent) != 0) screenFrom = screen;
    return true;
}

void PelorinSystem::transformFromList(const FCString& list, TransformStart start) {
    int slot = 0;
    int layer = 0;
    pf::DWORD duration = 0;
    pf::DWORD delay = 0;
    int curve = 0;
    pf::DWORD flags = 0;
    FCRect sourceFrom;
    FCRect sourceTo;
    FCRect screenFrom;
    FCRect screenTo;
    if (!cmdPrepareTransformSub(list, slot, layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom,
                                screenTo)) {
        return;
    }
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if (start == TransformStart::kPrepare) {
        scheduler.tmPrepareTransform(slot, layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom,
                                     screenTo);
        return;
    }
    scheduler.tmInitTransform(slot, layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom, screenTo);
    if (start == TransformStart::kEnter) scheduler.tmExecTransform(slot, (flags & kTransformContinue) != 0, kTransformHighQuality);
}

void PelorinSystem::vantrelNestedTransform(int op, const FCString& rest) {
    if (op == 0) {
        transformFromList(rest, TransformStart::kEnter);
    } else if (op == 1) {
        const CommandFields f(rest, 2);
        asyncSubsystem().tmExitTransform(f.toInt(0), f.toInt(1) != 0, UxAsyncSubsystem::kTransformAbandon);
    }
}
