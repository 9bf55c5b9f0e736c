// UxAdvSystem's delta animations: the scheduler's delta slots 0 to 9 set
// up on layers of the main viewport, without a layer or on the composite
// surface, queued, started with a fade in, ended with their layers and
// clippers; and the animation played once as a billboard.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "animation/UxDeltaDecoder.h"
#include "effects/TmAsyncDelta.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "surface/DltHeader.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fade slot that brings an animation's layer in and out.
constexpr int kAnimationFadeSlot = 8;
// The mask mode of an alpha plane of values 0..255.
constexpr int kAnimationMaskValuesMode = 2;
// The alpha plane's fill for a layer already in use: opaque.
constexpr int kAnimationOpaqueFill = 255;
// The kinds of an animation's output list.
constexpr long kAnimationOutputLayer = 0;
// exitAnimation sorts the scheduler's output pairs by these two kinds and passes over an output of
// another kind.
constexpr long kAnimationOutputClipper = 1;
// The billboard animation's slot, level and show code.
constexpr int kBillboardAnimationSlot = 0;
constexpr int kBillboardAnimationLevel = 16;
constexpr int kBillboardAnimationShow = 1;
// The pairs of appendAnimations and of the argument form of
// prepareAnimations.
constexpr int kAnimationPairs = 6;

// What the system reads of a delta animation's header.
struct AnimationHeader {
    // The sides stay 0 unless readAnimationHeader returned true, so they may be used for a surface
    // only after that check.
    int width = 0;
    int height = 0;
    // Raw flags of the file. The billboard path takes its mask decision from them, while the layer
    // path asks the scheduler for the mask mode.
    pf::DWORD flags = 0;
};

// The file's header: false when the file cannot be opened (quietly, or
// through FCFile's box and exception), is shorter than a header, is not a
// delta animation, or describes an area of 0 or beyond the decoder's
// bounds, so that no surface is made of garbage sizes.
bool readAnimationHeader(const char* file, bool quiet, AnimationHeader& out) {
    using surface::DltHeader;
    // Checks run from cheap to specific: open, full header read, signature, then sizes. The first
    // one that fails ends the function with the output untouched.
    FCFile f;
    // openRead answers 0 on success, so a nonzero result is the failure.
    if (f.openRead(file, quiet) != 0) return false;
    pf::BYTE bytes[DltHeader::kSize] = {};
    // The length test comes first, so a file that ends inside the header is refused before its
    // partly filled bytes are compared.
    if (f.read(bytes, DltHeader::kSize) != DltHeader::kSize || !DltHeader::matches(bytes)) return false;
    const pf::DWORD width = loadU32(bytes + DltHeader::kWidth);
    const pf::DWORD height = loadU32(bytes + DltHeader::kHeight);
    // The area is multiplied in 64 bits because two 32-bit sides can wrap: 65536 × 65536 would
    // come out as 0 and pass the area test.
    if (width == 0 || height == 0 || width > UxDeltaDecoder::kMaxSide || height > UxDeltaDecoder::kMaxSide ||
        std::uint64_t{width} * height > UxDeltaDecoder::kMaxArea) {
        return false;
    }
    // Written only after all checks have passed, so a refused file leaves the caller's defaults in
    // place.
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.flags = loadU32(bytes + DltHeader::kFlags);
    return true;
}

// The id a list of (id, wait) pairs ends with: its last id, or the
// negative end value when it is empty.
int animationListEnd(const int* list) {
    // An empty list hands back its own end value instead of a fixed -1, so a list that starts with
    // -2 gives -2.
    if (list[0] < 0) return list[0];
    int last = list[0];
    // Each step passes one id and its wait: {12, 50, 15, 80, -1} sets 12, then 15, and stops at
    // the -1 with 15 as the result.
    for (const int* pair = list; pair[0] >= 0; pair += 2) last = pair[0];
    return last;
}

}  // namespace

// ---- Setting a slot up ----

int AdvSystemStaging::animationProxyCode(const char* proxy) {
    // The proxy argument carries either a path or one of three codes cast to a pointer. It is
    // compared as an integer and not read through, since a code points at no text. A null pointer
    // and a real path both give 0.
    const auto value = reinterpret_cast<std::intptr_t>(proxy);
    return value == UxAdvSystem::kProxyById || value == UxAdvSystem::kProxyFill1 || value == UxAdvSystem::kProxyFill2
               ? static_cast<int>(value)
               : 0;
}

// Id form: turns the id into file names, lets startAnimation do the set-up, and books the id as
// the slot's current one only when that worked.
void AdvSystemStaging::initAnimation(int index, int id, int layer, int x, int y, int w, int h, int transparent,
                                     pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text) {
    if (!AnimationIds::isSlot(index)) return;
    FCString file;
    context_.system.createDltFilename(file, id);
    // Declared outside the branch because proxy may point into its text until startAnimation has
    // returned.
    FCString proxyFile;
    if (animationProxyCode(proxy) == UxAdvSystem::kProxyById) {
        context_.system.createDltProxyFilename(proxyFile, id);
        // The by-id code is replaced here by a real name, or by null when no such file exists, so
        // the animation then starts without a proxy file.
        proxy = FCFileUty::exists(proxyFile.getText()) ? proxyFile.getText() : nullptr;
    }
    // On failure the slot keeps its earlier current id and the picture is not counted as seen.
    if (!startAnimation(index, file.getText(), layer, x, y, w, h, transparent, wait, key, flags, proxy, text)) return;
    animations_.setCurrent(index, id);
    context_.system.resourceManager().experienceCg(animations_.seenId(id));
}

// File form: there is no id to book, so the slot's recorded current id stays as it was even though
// another animation now occupies it.
void AdvSystemStaging::initAnimation(int index, const char* file, int layer, int x, int y, int w, int h,
                                     int transparent, pf::ULONG wait, int key, pf::ULONG flags, const char* proxy,
                                     const char* text) {
    startAnimation(index, file, layer, x, y, w, h, transparent, wait, key, flags, proxy, text);
}

// Common path of both forms. It first turns proxy codes into flags, then picks one of three
// set-ups: no layer, a layer with a position of its own, or a layer created or reused here. False
// means that the animation was not set up.
bool AdvSystemStaging::startAnimation(int index, const char* file, int layer, int x, int y, int w, int h,
                                      int transparent, pf::ULONG wait, int key, pf::ULONG flags, const char* proxy,
                                      const char* text) {
    if (!AnimationIds::isSlot(index) || file == nullptr || !context_.system.view()) return false;
    // The codes have to leave the pointer before it reaches the scheduler, which takes the
    // argument as a file name. The two fill codes live on as flag bits.
    switch (animationProxyCode(proxy)) {
        case UxAdvSystem::kProxyFill1:
            proxy = nullptr;
            flags |= UxAdvSystem::kAnimationProxyFill1;
            break;
        case UxAdvSystem::kProxyFill2:
            proxy = nullptr;
            flags |= UxAdvSystem::kAnimationProxyFill2;
            break;
        // Reached only through the file form, since the id form has already replaced this code.
        // Without an id no proxy name can be built, so the fill flags are dropped as well.
        case UxAdvSystem::kProxyById:
            proxy = nullptr;
            flags &= ~(UxAdvSystem::kAnimationProxyFill1 | UxAdvSystem::kAnimationProxyFill2);
            break;
        default:
            break;
    }
    // Tested before the at-place flag, so a negative layer wins when both are given.
    if (layer < 0) return startCompositeAnimation(index, file, x, y, wait, key, flags, proxy, text);
    // Here x and y go to the delta itself. The layer is not created, resized or shown, and w, h
    // and transparent have no effect.
    if ((flags & UxAdvSystem::kAnimationAtPlace) != 0) {
        context_.scheduler.tmInitDelta(index, layer, file, key, wait, x, y, 0, proxy,
                                       flags & ~UxAdvSystem::kAnimationMaskValues);
        return true;
    }
    return startLayerAnimation(index, file, layer, x, y, w, h, transparent, wait, key, flags, proxy);
}

// Without kAnimationComposite no surface is made, and x, y and text go unused; only the layerless
// delta is set up.
bool AdvSystemStaging::startCompositeAnimation(int index, const char* file, int x, int y, pf::ULONG wait, int key,
                                               pf::ULONG flags, const char* proxy, const char* text) {
    if ((flags & UxAdvSystem::kAnimationComposite) != 0) {
        // The composite surface lies over a prepared work surface only.
        if (!stage().isPrepareWork24()) return false;
        AnimationHeader header;
        // Read before the old surface is destroyed, so an unreadable file leaves the present
        // composite surface standing.
        if (!readAnimationHeader(file, true, header)) return false;
        // Without a text the surface is built from the work surface. A text replaces that choice
        // by a plain update, or by mask plus update when kAnimationCompositeMask is set.
        pf::ULONG kind = UxAdvSystem::kCompositeUpdate | UxAdvSystem::kCompositeFromWork;
        if (text != nullptr)
            kind = (flags & UxAdvSystem::kAnimationCompositeMask) != 0
                       ? UxAdvSystem::kCompositeMask | UxAdvSystem::kCompositeUpdate
                       : UxAdvSystem::kCompositeUpdate;
        // A running delta may draw into the old surface on the render
        // thread, under the viewport's lock.
        FCLayerViewport* viewport = context_.system.mainViewport();
        FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
        // Destroying and creating happen under one hold of the lock, so a drawing thread that
        // takes it cannot meet the gap between the two surfaces.
        stage().destroyCompositeSurface();
        stage().createCompositeSurface(text, x, y, header.width, header.height, kind);
    }
    // The delta gets layer -1 and offset 0, 0 because the composite surface already took x and y.
    // kAnimationMaskValues is removed, as it steers only the alpha planes made by this class.
    context_.scheduler.tmInitDelta(index, -1, file, key, wait, 0, 0, 0, proxy,
                                   flags & ~UxAdvSystem::kAnimationMaskValues);
    return true;
}

// The caller's flag overrides the scheduler's answer. Both callers ask after tmInitDelta, so that
// answer concerns the new animation and not the slot's previous one.
int AdvSystemStaging::animationMaskMode(int index, pf::ULONG flags) const {
    return (flags & UxAdvSystem::kAnimationMaskValues) != 0 ? kAnimationMaskValuesMode
                                                            : context_.scheduler.tmGetMaskModeDelta(index);
}

// A layer in use keeps its size and place, and x, y, w, h and transparent are ignored. A free
// layer is created from the file's header and these values. Both ways end with the layer shown.
bool AdvSystemStaging::startLayerAnimation(int index, const char* file, int layer, int x, int y, int w, int h,
                                           int transparent, pf::ULONG wait, int key, pf::ULONG flags,
                                           const char* proxy) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return false;
    const pf::ULONG deltaFlags = flags & ~UxAdvSystem::kAnimationMaskValues;
    bool inUse = false;
    {
        // The lock covers the query alone and is released before the scheduler is called.
        FCLock hold(viewport->getViewportLock());
        inUse = viewport->isLayerInUse(layer);
    }
    if (inUse) {
        context_.scheduler.tmInitDelta(index, layer, file, key, wait, 0, 0, 0, proxy, deltaFlags);
        // An alpha plane is added only when asked for and when none is active, so an existing mask
        // survives. The opaque fill keeps the picture already on the layer visible.
        if ((flags & UxAdvSystem::kAnimationAlpha) != 0) {
            const int mode = animationMaskMode(index, flags);
            // The render thread draws the layer.
            FCLock hold(viewport->getViewportLock());
            UxLayerSurface* picture = context_.system.view()->getLayerSurface(layer);
            if (picture != nullptr && !picture->hasActiveAlpha())
                picture->createAlpha(FCVSurface::kNoKey, mode == kAnimationMaskValuesMode, kAnimationOpaqueFill);
        }
    } else {
        AnimationHeader header;
        // Read before createLayer, so a bad file leaves the layer free.
        if (!readAnimationHeader(file, true, header)) return false;
        // w and h can only enlarge the layer: a 640 × 480 animation with w 800 and h 0 gets a
        // layer of 800 × 480.
        const int width = std::max(header.width, w);
        const int height = std::max(header.height, h);
        context_.system.view()->createLayer(layer, width, height, 0, 0, width, height, x, y, width, height, 0, 0,
                                            transparent, 0, -1, 0);
        const bool additive = (flags & UxAdvSystem::kAnimationAdditive) != 0;
        // Additive drawing is switched on only for an 8-bit picture. For another kind the flag
        // still steers the alpha choice below.
        if (additive) {
            bool eightBit = false;
            {
                FCLock hold(viewport->getViewportLock());
                UxLayerSurface* picture = context_.system.view()->getLayerSurface(layer);
                eightBit = picture != nullptr && picture->getKind() == UxLayerSurface::k8Bit;
                if (eightBit) picture->setAdditive();
            }
            // Redrawn outside the block above, after the viewport lock has been released, which is
            // why eightBit is carried out of it.
            if (eightBit) viewport->redrawLayerArea(layer, false);
        }
        context_.scheduler.tmInitDelta(index, layer, file, key, wait, 0, 0, 0, proxy, deltaFlags);
        // Has to follow tmInitDelta, because without kAnimationMaskValues the mode comes from the
        // slot just set up.
        const int mode = animationMaskMode(index, flags);
        const bool wantsAlpha = (flags & UxAdvSystem::kAnimationAlpha) != 0;
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface* picture = context_.system.view()->getLayerSurface(layer);
        if (picture != nullptr) {
            // A new layer's plane is filled with 0. An additive layer gets one only on request.
            // Otherwise mode 2 makes a plane of values, mode 1 a plain one, and in other modes
            // kAnimationAlpha alone asks for a plain one.
            const bool values = mode == kAnimationMaskValuesMode;
            if (additive) {
                if (wantsAlpha) picture->createAlpha(FCVSurface::kNoKey, values, 0);
            } else if (mode == 1 || values) {
                picture->createAlpha(FCVSurface::kNoKey, values, 0);
            } else if (wantsAlpha) {
                picture->createAlpha(FCVSurface::kNoKey, false, 0);
            }
        }
    }
    // Shown last, when the delta and the alpha plane are in place, so a new layer does not appear
    // half set up.
    context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
    return true;
}

// ---- Queues ----

void AdvSystemStaging::prepareAnimation(int index, int id, int key, pf::ULONG wait, pf::ULONG flags) {
    // Queues one animation. Unlike initAnimation it makes no layer and reads no header.
    if (!AnimationIds::isSlot(index)) return;
    FCString file;
    context_.system.createDltFilename(file, id);
    // A negative key stands for the id itself: id 120 with key -1 is queued under key 120.
    context_.scheduler.tmPrepareDelta(index, file.getText(), key < 0 ? id : key, wait, flags);
    // The current id is the one queued last, not the one now playing; appendAnimations relies on
    // this.
    animations_.setCurrent(index, id);
    context_.system.resourceManager().experienceCg(animations_.seenId(id));
}

// The list holds (id, wait) pairs and must end with a negative id, since no length is given.
void AdvSystemStaging::prepareAnimations(int index, const int* list) {
    if (!AnimationIds::isSlot(index) || list == nullptr) return;
    for (const int* pair = list; pair[0] >= 0; pair += 2)
        prepareAnimation(index, pair[0], -1, static_cast<pf::ULONG>(pair[1]), 0);
    // For a list with entries this repeats what the last prepareAnimation stored. It matters for
    // an empty list, which queues nothing but sets the current id to its end value.
    animations_.setCurrent(index, animationListEnd(list));
}

void AdvSystemStaging::prepareAnimations(int index, int id1, int wait1, int id2, int wait2, int id3, int wait3, int id4,
                                         int wait4, int id5, int wait5, int id6, int wait6) {
    // The closing -1 ends the list when all six pairs are used. A negative id earlier ends it
    // sooner: with id3 = -1 two animations are queued.
    const int list[kAnimationPairs * 2 + 1] = {id1,   wait1, id2,   wait2, id3,   wait3, id4,
                                               wait4, id5,   wait5, id6,   wait6, -1};
    prepareAnimations(index, list);
}

void AdvSystemStaging::appendAnimations(int index, pf::ULONG flags, int id1, int wait1, int id2, int wait2, int id3,
                                        int wait3, int id4, int wait4, int id5, int wait5, int id6, int wait6) {
    if (!AnimationIds::isSlot(index)) return;
    const int list[kAnimationPairs * 2 + 1] = {id1,   wait1, id2,   wait2, id3,   wait3, id4,
                                               wait4, id5,   wait5, id6,   wait6, -1};
    // Has to be read before prepareAnimations, which overwrites the current id with the last one
    // of the new list.
    const int previous = animations_.current(index);
    // Already queued up to that id: asked again, nothing is added.
    if ((flags & UxAdvSystem::kAppendUnlessCurrent) != 0 && animationListEnd(list) == previous) return;
    prepareAnimations(index, list);
    // The loop is told to end only after its successors are queued. The ids serve as keys here,
    // because prepareAnimations queues with key -1.
    exitLoopAnimation(index, id1, previous);
}

void AdvSystemStaging::exitLoopAnimation(int index, int id, int previous) {
    if (AnimationIds::isSlot(index)) context_.scheduler.tmExitLoopAnimation(index, id, previous);
}

// ---- Running and ending ----

void AdvSystemStaging::execAnimation(int index, int level, pf::ULONG time, int start) {
    // Nothing starts, and no fade either, while tmIsExecDelta denies the slot, so the set-up has
    // to come first, as in enterAnimation.
    if (!AnimationIds::isSlot(index) || !context_.scheduler.tmIsExecDelta(index)) return;
    context_.scheduler.tmExecDelta(index, true, start);
    // A negative level asks for no fade, and a slot without a target layer has nothing to fade.
    if (level < 0 || !context_.scheduler.tmIsTargetLayer(index)) return;
    context_.scheduler.tmFadeEngine(kAnimationFadeSlot, time, context_.scheduler.tmGetLayerDelta(index), level, -1, 0,
                                    -1, 0, -1, 0);
}

// Ends a slot and takes its layers and clippers with it. With wait the delta ends before the
// layers fade or hide; without it they do so first and the delta ends afterwards.
void AdvSystemStaging::exitAnimation(int index, pf::ULONG time, bool wait) {
    if (!AnimationIds::isSlot(index) || !context_.scheduler.tmIsExecDelta(index)) return;
    // A marker in place of a time: the delta ends, while its layers and clippers stay.
    if (time == UxAdvSystem::kAnimationKeepLayers) {
        context_.scheduler.tmExitDelta(index, wait);
        return;
    }
    FCNList<UxPairInt> outputs;
    // Copied out before either call of tmExitDelta, while the animation still occupies the slot,
    // because the ids are needed after its end.
    context_.scheduler.tmGetDeltaOutputList(index, &outputs);
    std::vector<int> layers;
    std::vector<int> clippers;
    FCNListIterator<UxPairInt> walk(&outputs);
    while (const UxPairInt* output = walk.next()) {
        const int id = static_cast<int>(output->getSecond());
        if (output->getFirst() == kAnimationOutputLayer) layers.push_back(id);
        if (output->getFirst() == kAnimationOutputClipper) clippers.push_back(id);
    }
    if (wait) context_.scheduler.tmExitDelta(index, true);
    if (time > 0) {
        // The fades of all layers are prepared first and started by one call, so they run
        // together. With no layers that call is left out.
        for (const int layer : layers) context_.scheduler.tmPrepareFade(kAnimationFadeSlot, time, layer, 0, 0);
        if (!layers.empty()) context_.scheduler.tmExecFade(kAnimationFadeSlot, false);
    } else {
        // With time 0 the layers are gathered and hidden in one batch instead of one after
        // another.
        context_.scheduler.initShowHide();
        for (const int layer : layers) context_.scheduler.addHide(layer);
        context_.scheduler.execShowHide();
    }
    if (!wait) context_.scheduler.tmExitDelta(index, false);
    // Layers and clippers are given up only after the fade or hide was issued and the delta ended.
    for (const int layer : layers) context_.system.view()->releaseLayer(layer, false);
    for (const int clipper : clippers) stage().destroyClipper(clipper, true, true);
}

// Sets up and starts in one call, always in slot 0 with key 0 and without proxy or text, so it
// replaces what that slot held.
void AdvSystemStaging::enterAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                      int transparent, pf::ULONG wait, pf::ULONG flags) {
    initAnimation(0, id, layer, x, y, w, h, transparent, wait, 0, flags, nullptr, nullptr);
    execAnimation(0, level, time, -1);
}

void AdvSystemStaging::enterAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w,
                                      int h, int transparent, pf::ULONG wait, pf::ULONG flags) {
    initAnimation(0, file, layer, x, y, w, h, transparent, wait, 0, flags, nullptr, nullptr);
    execAnimation(0, level, time, -1);
}

// Plays from start to end: the wait is fixed to TmAsyncDelta::kFileWait, and the exit waits for
// the delta, then hides its layers at once because time is 0.
void AdvSystemStaging::viewAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                     int transparent, pf::ULONG flags) {
    enterAnimation(id, layer, level, time, x, y, w, h, transparent, TmAsyncDelta::kFileWait, flags);
    exitAnimation(0, 0, true);
}

void AdvSystemStaging::viewAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                                     int transparent, pf::ULONG flags) {
    enterAnimation(file, layer, level, time, x, y, w, h, transparent, TmAsyncDelta::kFileWait, flags);
    exitAnimation(0, 0, true);
}

// ---- The scheduler's slot operations ----

void AdvSystemStaging::waitAnimation(int index, int value) {
    // These four forwards share one rule: an index that is no slot is ignored, and the rest is
    // left to the scheduler.
    if (AnimationIds::isSlot(index)) context_.scheduler.tmStartNotifyDelta(index, value);
}

void AdvSystemStaging::speedAnimation(int index, pf::ULONG wait, pf::ULONG duration) {
    if (AnimationIds::isSlot(index)) context_.scheduler.tmSpeedDelta(index, wait, duration);
}

void AdvSystemStaging::pauseAnimation(int index, int pause) {
    if (AnimationIds::isSlot(index)) context_.scheduler.tmPauseDelta(index, pause);
}

void AdvSystemStaging::restartAnimation(int index) {
    if (AnimationIds::isSlot(index)) context_.scheduler.tmRestartDelta(index);
}

// ---- Billboard animations ----

void AdvSystemStaging::billboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait) {
    playBillboardAnimation(layer, file, x, y, wait);
}

// The id counts as seen only when playback was started; the file form has no id to count.
void AdvSystemStaging::billboardAnimation(int layer, int id, int x, int y, pf::ULONG wait) {
    FCString file;
    context_.system.createDltFilename(file, id);
    if (playBillboardAnimation(layer, file.getText(), x, y, wait))
        context_.system.resourceManager().experienceCg(animations_.seenId(id));
}

// Uses slot 0, the same one as enterAnimation, so the two cannot run side by side.
bool AdvSystemStaging::playBillboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || file == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return false;
    AnimationHeader header;
    // Not quiet, unlike the layer path: a file that cannot be opened is reported by FCFile.
    if (!readAnimationHeader(file, false, header)) return false;
    bool reuse = false;
    bool show = true;
    {
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface* picture = context_.system.view()->getLayerSurface(layer);
        // A picture is reused when it is large enough both ways: 800 × 600 can take a 640 × 480
        // animation, while 600 × 400 is replaced by a new layer.
        if (picture != nullptr && picture->width() >= header.width && picture->height() >= header.height) {
            reuse = true;
            // A layer already visible is not shown a second time.
            show = !viewport->getLayer(layer)->isVisible();
        }
    }
    if (reuse) {
        FCRect rect;
        context_.system.view()->getLayerRect(rect, layer);
        // Moved only when the place differs, which spares a reused layer a needless move.
        if (rect.getLeft() != x || rect.getTop() != y) context_.system.view()->moveLayer(layer, x, y, nullptr);
    } else {
        context_.system.view()->createLayer(layer, header.width, header.height, 0, 0, header.width, header.height, x, y,
                                            header.width, header.height, 0, 0, FCLayerSurface::kNoTransparentColour,
                                            kBillboardAnimationLevel, -1, 0);
        // The mask comes from the header because tmInitDelta has not run yet. One mask bit is
        // enough for a plane; all of kHeaderMaskBits make it a plane of values. A reused layer
        // keeps the alpha it has.
        if ((header.flags & UxDeltaDecoder::kHeaderMask) != 0) {
            const bool values = (header.flags & UxDeltaDecoder::kHeaderMaskBits) == UxDeltaDecoder::kHeaderMaskBits;
            FCLock hold(viewport->getViewportLock());
            UxLayerSurface* picture = context_.system.view()->getLayerSurface(layer);
            if (picture != nullptr) picture->createAlpha(FCVSurface::kNoKey, values, 0);
        }
    }
    // The order is set up, show, run: the delta is bound to the layer before the layer appears and
    // before the first step.
    context_.scheduler.tmInitDelta(kBillboardAnimationSlot, layer, file, 0, wait, 0, 0, 0, nullptr, 0);
    if (show) context_.system.view()->showLayer(layer, kBillboardAnimationShow, -1);
    context_.scheduler.tmExecDelta(kBillboardAnimationSlot, false, -1);
    return true;
}
