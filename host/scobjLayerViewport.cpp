/*
 * Gives scenario code a handle to a layer viewport and passes its layer calls on to it. The handle
 * is bound by window name through the current scenario, either to an existing viewport or to one
 * it creates, and the forwarding calls do nothing while no viewport is bound. Overloads that take
 * a file name or a scenario object first turn it into a plain picture, then join the overload that
 * works on pictures. Code that touches layer pixels, alpha or palettes here holds the viewport
 * lock; picture copies take the other picture's lock second. Dissolves run inside the call, level
 * by level, and release the lock between levels.
 */
#include "host/scobjLayerViewport.h"

#include <algorithm>
#include <memory>

#include "foundation/FCLock.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/ScenarioAnimation.h"
#include "host/FCPopupViewport.h"
#include "host/FCViewport.h"
#include "host/scobjPrintArea.h"
#include "host/scobjViewport.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCAnimationSurface.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/scobjPalette.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerAnimationArea.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

// The built-in dissolve patterns, rows in the order fillPattern lays them.
constexpr pf::BYTE kDissolvePatterns[2][16] = {
    {0, 8, 12, 3, 15, 4, 7, 9, 11, 6, 5, 13, 2, 14, 10, 1},
    {0, 1, 2, 3, 11, 12, 13, 4, 10, 15, 14, 5, 9, 8, 7, 6},
};

// The picture a scenario surface object holds, or null for none.
const FCVSurface* objectPicture(FCSCSurface* object) {
    if (object == nullptr) return nullptr;
    FCVSurface* picture = object->body();
    // A surface object whose body has no bitmap counts as no picture, so the callers skip the
    // whole operation instead of drawing from an empty surface.
    return picture != nullptr && picture->hasBitmap() ? picture : nullptr;
}

// The viewport of a viewport handle, or a popup handle's inner viewport;
// null for none.
FCViewport* handleViewport(scobjViewport* object) { return object != nullptr ? object->getViewport() : nullptr; }

FCViewport* handleViewport(scobjWindow* object) {
    // A popup handle can exist without its window, so both are tested before the inner viewport is
    // asked for.
    if (object == nullptr || object->getWindow() == nullptr) return nullptr;
    return object->getWindow()->getInnerViewport();
}

// A viewport's picture and its picture lock; null for no viewport.
FCVSurface* viewportPicture(FCViewport* viewport) { return viewport != nullptr ? &viewport->getPicture() : nullptr; }

// Called with the same pointer as viewportPicture, so the picture and its lock are either both
// present or both null.
FCCriticalSection* viewportLock(FCViewport* viewport) {
    return viewport != nullptr ? &viewport->pictureLock() : nullptr;
}

// An 8-bit picture loaded from a file; null for no file name.
std::unique_ptr<FCVSurface> loadPicture(const char* file) {
    if (file == nullptr) return nullptr;
    // make_unique gives an object or throws, so a caller that has ruled out a null name may
    // dereference the result. Where the name is optional, the pointer itself must be passed on or
    // tested.
    return std::make_unique<FCVSurface>(file);
}

}  // namespace

// ---- Construction and lookup ----

scobjLayerViewport::scobjLayerViewport(const char* name) : scobjBase(name, 1) {
    // Binds to a window that already exists under this name and creates nothing. Without a current
    // scenario there is nowhere to look the name up.
    if (currentScenario == nullptr) return;
    FCVWin* window = currentScenario->findWindow(name);
    // The kind is tested because static_cast checks nothing at run time; a window of another kind
    // with the same name must not be bound.
    if (window != nullptr && window->windowKind() == FCVWin::kLayerViewport)
        viewport_ = static_cast<FCLayerViewport*>(window);
}

scobjLayerViewport::scobjLayerViewport(const char* name, int x, int y, int width, int height, int flags,
                                       const char* picture)
    : scobjBase(name, 1) {
    forget();
    // The null parent name means that this constructor names no parent window; create can be
    // called directly to give one.
    create(name, nullptr, x, y, width, height, flags, picture);
}

scobjLayerViewport::~scobjLayerViewport() {
    // With keep_ at 0 the handle owns the window and destroys it on the way out. Any other value
    // leaves the window in the scenario after the handle is gone.
    if (keep_ == 0) release();
}

// Asks the scenario to create the window, then finds it again by name, since the creating call's
// result is not used here. If the name then leads to no window or to one of another kind,
// viewport_ becomes null. A viewport bound earlier is only replaced in the handle, not destroyed.
void scobjLayerViewport::create(const char* name, const char* parentName, int x, int y, int width, int height,
                                int flags, const char* picture) {
    if (currentScenario == nullptr) return;
    currentScenario->createLayerViewportEx(name, parentName, x, y, width, height, flags, picture);
    FCVWin* window = currentScenario->findWindow(name);
    viewport_ = window != nullptr && window->windowKind() == FCVWin::kLayerViewport
                    ? static_cast<FCLayerViewport*>(window)
                    : nullptr;
}

void scobjLayerViewport::bindScenario() {
    // Passes currentScenario on as it stands at the time of the call, so a later change of the
    // current scenario needs another call.
    if (viewport_ != nullptr) viewport_->setScenario(currentScenario);
}

void scobjLayerViewport::setSystem(UxAdvSystem* system) {
    if (viewport_ != nullptr) viewport_->setSystem(system);
}

void scobjLayerViewport::setLogicalSize(int width, int height) {
    // A size below 1 in either direction is ignored as a whole, and the back surface keeps the
    // size it had.
    if (viewport_ == nullptr || width < 1 || height < 1) return;
    viewport_->setBackSurfaceSize(width, height);
}

void scobjLayerViewport::release() {
    // The window is destroyed by its name, not through the pointer, so name_ must still be the
    // name it was created or found under. forget follows even when there was nothing to destroy.
    if (currentScenario != nullptr && viewport_ != nullptr) currentScenario->destroyObject(name_.getText());
    forget();
}

bool scobjLayerViewport::isValid() const { return currentScenario != nullptr && viewport_ != nullptr; }

// The stricter lookup: the layer must also be in use, where getLayer accepts a valid index alone.
// The index is checked before isLayerInUse sees it. A result other than null also proves that
// viewport_ is set, and callers rely on that when they take its lock.
FCLayerSurface* scobjLayerViewport::layerInUse(int index) {
    if (viewport_ == nullptr || !isLayerIndex(index) || !viewport_->isLayerInUse(index)) return nullptr;
    return viewport_->getLayer(index);
}

// Needs a bound viewport, because viewport_ is dereferenced as soon as there is a host.
// dissolveLayer meets this by having fetched a layer first.
bool scobjLayerViewport::isQuitRequested() {
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    const pf::HANDLE quit = host != nullptr ? host->quitEvent(*viewport_) : nullptr;
    // The timeout of 0 makes this a poll that returns at once. No host or no event reads as no
    // request to quit. On an auto-reset event a successful wait also consumes the signal, so a
    // caller should remember a true answer, as dissolveLayer does.
    return quit != nullptr && pf::WaitForSingleObject(quit, 0) == pf::WAIT_OBJECT_0;
}

// ---- Forwarded layer operations ----

void scobjLayerViewport::createLayer(int index, int width, int height, int viewX, int viewY, int surfaceWidth,
                                     int surfaceHeight, int x, int y, int shownWidth, int shownHeight, int sourceX,
                                     int sourceY, int transparentColour, int level, int priority, int flags) {
    if (viewport_ == nullptr) return;
    viewport_->createLayer(index, width, height, viewX, viewY, surfaceWidth, surfaceHeight, x, y, shownWidth,
                           shownHeight, sourceX, sourceY, transparentColour, level, priority, flags);
}

void scobjLayerViewport::createLayerFromFile(int index, int width, int height, int viewX, int viewY,
                                             const char* file, int x, int y, int shownWidth, int shownHeight,
                                             int sourceX, int sourceY, int transparentColour, int level,
                                             int priority, int flags) {
    if (viewport_ == nullptr) return;
    viewport_->createLayerFromFile(index, width, height, viewX, viewY, file, x, y, shownWidth, shownHeight, sourceX,
                                   sourceY, transparentColour, level, priority, flags);
}

void scobjLayerViewport::releaseLayer(int index, bool present) {
    if (viewport_ != nullptr) viewport_->releaseLayer(index, present);
}

void scobjLayerViewport::showLayer(int index, int code, int level) {
    if (viewport_ != nullptr) viewport_->showLayer(index, code, level);
}

void scobjLayerViewport::hideLayer(int index, int code) {
    if (viewport_ != nullptr) viewport_->hideLayer(index, code);
}

void scobjLayerViewport::moveLayer(int index, int x, int y, FCRect* dirty) {
    if (viewport_ != nullptr) viewport_->moveLayer(index, x, y, dirty);
}

void scobjLayerViewport::moveLayerBy(int index, int dx, int dy, FCRect* dirty) {
    if (viewport_ != nullptr) viewport_->moveLayerBy(index, dx, dy, dirty);
}

void scobjLayerViewport::fadeLayer(int index, int from, int to, int step, int interval) {
    if (viewport_ != nullptr) viewport_->fadeLayer(index, from, to, step, interval);
}

void scobjLayerViewport::fadeInLayer(int index, int step, int interval) {
    if (viewport_ != nullptr) viewport_->fadeInLayer(index, step, interval);
}

void scobjLayerViewport::fadeOutLayer(int index, int step, int interval) {
    if (viewport_ != nullptr) viewport_->fadeOutLayer(index, step, interval);
}

void scobjLayerViewport::fadeLayerBrightness(int index, int target, int steps, int interval) {
    if (viewport_ != nullptr) viewport_->fadeLayerBrightness(index, target, steps, interval);
}

void scobjLayerViewport::lockUpdate() {
    if (viewport_ != nullptr) viewport_->lockUpdate();
}

void scobjLayerViewport::unlockUpdate(int code) {
    if (viewport_ != nullptr) viewport_->unlockUpdate(code);
}

void scobjLayerViewport::waitRenderIdle() {
    if (viewport_ != nullptr) viewport_->waitRenderIdle();
}

void scobjLayerViewport::invalidate(const FCRect& rect, bool present) {
    if (viewport_ != nullptr) viewport_->invalidate(rect, present);
}

void scobjLayerViewport::invalidateRect(int x, int y, int width, int height, bool present) {
    if (viewport_ == nullptr) return;
    // The sizes are turned into edges, so a negative width puts the right edge before the left: x
    // 100 with width -20 gives 100 and 80. That is why the rectangle is normalized before it is
    // passed on.
    FCRect rect(x, y, x + width, y + height);
    rect.normalize();
    viewport_->invalidate(rect, present);
}

void scobjLayerViewport::swapLayerPriorities(int code, int a, int b) {
    // The transition code comes first in this call but last in the viewport's, so the arguments
    // change places here.
    if (viewport_ != nullptr) viewport_->swapLayerPriorities(a, b, code);
}

void scobjLayerViewport::setLayerAlpha(int index, int level, int code) {
    if (viewport_ == nullptr) return;
    viewport_->setLayerAlpha(index, level);
    // The level is handed over first, so the transition shows the layer with its new alpha. With
    // kNoTransition the call ends after setting the level, without showLayer.
    if (code != FCLayerViewport::kNoTransition) showLayer(index, code, -1);
}

void scobjLayerViewport::showLayers(int code, int a, int b, int c, int d) {
    if (viewport_ == nullptr) return;
    // Each layer is switched on with kNoTransition, and the one redrawLayers call afterwards
    // carries the real code. The four layers thus appear in a single transition instead of one
    // after another. Indexes that isLayerIndex refuses are skipped, so a caller with fewer than
    // four layers can fill the other places with such a value.
    for (int index : {a, b, c, d})
        if (isLayerIndex(index)) viewport_->showLayer(index, FCLayerViewport::kNoTransition, -1);
    viewport_->redrawLayers(code, a, b, c, d);
}

void scobjLayerViewport::hideLayers(int code, int a, int b, int c, int d) {
    if (viewport_ == nullptr) return;
    // Works as showLayers does: the layers are switched off without a transition, then one redraw
    // with the caller's code makes them go together.
    for (int index : {a, b, c, d})
        if (isLayerIndex(index)) viewport_->hideLayer(index, FCLayerViewport::kNoTransition);
    viewport_->redrawLayers(code, a, b, c, d);
}

void scobjLayerViewport::flipAndRedrawLayer(int index, int code) {
    if (viewport_ == nullptr) return;
    // The picture is changed first and the redraw with the caller's code is a separate step, so
    // the transition leads to the flipped picture. mirrorAndRedrawLayer differs only in the mode
    // number.
    viewport_->flipLayer(index, 2, false);
    if (isLayerIndex(index)) viewport_->redrawLayer(index, code);
}

void scobjLayerViewport::mirrorAndRedrawLayer(int index, int code) {
    if (viewport_ == nullptr) return;
    viewport_->flipLayer(index, 1, false);
    if (isLayerIndex(index)) viewport_->redrawLayer(index, code);
}

void scobjLayerViewport::fadeLayerAsync(int index, int from, int to, int step, int ticksPerStep, bool noWait) {
    if (viewport_ == nullptr) return;
    viewport_->fadeLayerAsync(index, from, to, step, ticksPerStep);
    // Despite the name, the call waits for the viewport to become idle unless noWait is true. With
    // noWait the caller can use waitRenderIdle later.
    if (!noWait) viewport_->waitRenderIdle();
}

// ---- Redraws with new pictures ----

void scobjLayerViewport::redrawLayerWithFile(int index, const char* file, int code) {
    redrawLayerWithFile(index, file, 0, 0, FCVSurface::kNoKey, code);
}

// The overloads are told apart by the number of arguments. Two integers after the picture mean key
// and code, three mean x, y and code, four mean x, y, key and code. Adding or dropping one
// argument therefore changes what the others mean, with no complaint from the compiler.
void scobjLayerViewport::redrawLayerWithFile(int index, const char* file, int key, int code) {
    redrawLayerWithFile(index, file, 0, 0, key, code);
}

void scobjLayerViewport::redrawLayerWithFile(int index, const char* file, int x, int y, int code) {
    redrawLayerWithFile(index, file, x, y, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithFile(int index, const char* file, int x, int y, int key, int code) {
    // The viewport takes the code ahead of the position, unlike the overloads here, so the order
    // changes at this call.
    if (viewport_ != nullptr) viewport_->redrawLayerWithFile(index, file, code, x, y, 0, 0, 0, 0, key, -1);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, const FCVSurface& picture, int code) {
    redrawLayerWithSurface(index, picture, 0, 0, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, const FCVSurface& picture, int key, int code) {
    redrawLayerWithSurface(index, picture, 0, 0, key, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, const FCVSurface& picture, int x, int y, int code) {
    redrawLayerWithSurface(index, picture, x, y, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, const FCVSurface& picture, int x, int y, int key,
                                                int code) {
    if (viewport_ != nullptr) viewport_->redrawLayerWithSurface(index, picture, code, x, y, 0, 0, 0, 0, key, -1);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, FCSCSurface* object, int code) {
    redrawLayerWithSurface(index, object, 0, 0, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, FCSCSurface* object, int key, int code) {
    redrawLayerWithSurface(index, object, 0, 0, key, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, FCSCSurface* object, int x, int y, int code) {
    redrawLayerWithSurface(index, object, x, y, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithSurface(int index, FCSCSurface* object, int x, int y, int key, int code) {
    // Passing *picture selects the overload for plain pictures, so this does not call itself. An
    // object without a bitmap leaves the layer as it is, with no transition either.
    if (const FCVSurface* picture = objectPicture(object)) redrawLayerWithSurface(index, *picture, x, y, key, code);
}

void scobjLayerViewport::zoomLayerIn(int index, const FCVSurface& picture, int centreX, int centreY, int startWidth,
                                     int startHeight, int endX, int endY, int endWidth, int endHeight, int steps,
                                     int count, int pause) {
    if (viewport_ == nullptr) return;
    viewport_->zoomLayerIn(index, picture, centreX, centreY, startWidth, startHeight, endX, endY, endWidth,
                           endHeight, steps, count, pause);
}

void scobjLayerViewport::zoomLayerIn(int index, FCSCSurface* object, int centreX, int centreY, int startWidth,
                                     int startHeight, int endX, int endY, int endWidth, int endHeight, int steps,
                                     int count, int pause) {
    if (const FCVSurface* picture = objectPicture(object))
        zoomLayerIn(index, *picture, centreX, centreY, startWidth, startHeight, endX, endY, endWidth, endHeight,
                    steps, count, pause);
}

void scobjLayerViewport::zoomLayerIn(int index, const char* file, int centreX, int centreY, int startWidth,
                                     int startHeight, int endX, int endY, int endWidth, int endHeight, int steps,
                                     int count, int pause) {
    if (viewport_ == nullptr || file == nullptr) return;
    // The loaded picture belongs to this call and is freed when the zoom returns.
    const std::unique_ptr<FCVSurface> picture = loadPicture(file);
    zoomLayerIn(index, *picture, centreX, centreY, startWidth, startHeight, endX, endY, endWidth, endHeight, steps,
                count, pause);
}

// The picture is a pointer and may be null here, while the first shape is a reference and has to
// exist. The overloads for objects and files are stricter and do nothing unless they get both the
// picture and the first shape.
void scobjLayerViewport::maskWipeLayer(int index, const FCVSurface* picture, int code, const FCVSurface& shape,
                                       const FCVSurface* secondShape, int colourKey, int steps, int interval) {
    if (viewport_ != nullptr)
        viewport_->maskWipeLayer(index, picture, code, shape, secondShape, colourKey, steps, interval);
}

void scobjLayerViewport::maskWipeLayer(int index, FCSCSurface* picture, int code, FCSCSurface* shape,
                                       FCSCSurface* secondShape, int colourKey, int steps, int interval) {
    const FCVSurface* pictureBody = objectPicture(picture);
    const FCVSurface* shapeBody = objectPicture(shape);
    if (pictureBody == nullptr || shapeBody == nullptr) return;
    // Only the second shape is optional: without an object or a bitmap it goes on as null.
    maskWipeLayer(index, pictureBody, code, *shapeBody, objectPicture(secondShape), colourKey, steps, interval);
}

void scobjLayerViewport::maskWipeLayer(int index, const char* picture, int code, const char* shape,
                                       const char* secondShape, int colourKey, int steps, int interval) {
    if (viewport_ == nullptr || picture == nullptr || shape == nullptr) return;
    const std::unique_ptr<FCVSurface> pictureBody = loadPicture(picture);
    const std::unique_ptr<FCVSurface> shapeBody = loadPicture(shape);
    const std::unique_ptr<FCVSurface> secondBody = loadPicture(secondShape);
    // loadPicture gives null for a missing second name, so that one is passed on with get(). The
    // first shape may be dereferenced because its name was tested above.
    maskWipeLayer(index, pictureBody.get(), code, *shapeBody, secondBody.get(), colourKey, steps, interval);
}

// ---- Animation areas ----

void scobjLayerViewport::attachAnimation(int index, ScenarioAnimationArea* object, bool backupFirst) {
    if (viewport_ == nullptr || !isLayerIndex(index) || object == nullptr) return;
    // The viewport is given the object's inner area, and an object that has none is skipped.
    if (LayerAnimationArea* area = object->layerArea()) viewport_->attachAnimation(index, area, backupFirst);
}

void scobjLayerViewport::detachAnimation(int index, ScenarioAnimationArea* object) {
    if (viewport_ == nullptr || !isLayerIndex(index) || object == nullptr) return;
    if (LayerAnimationArea* area = object->layerArea()) viewport_->detachAnimation(index, area);
}

// Unlike attachAnimation, this does not register the area with the viewport. It only points the
// area at the layer's surface, so the area must be given another target before that surface goes
// away.
void scobjLayerViewport::attachAnimationArea(int index, ScenarioAnimationArea* object) {
    if (viewport_ == nullptr || !isLayerIndex(index) || object == nullptr) return;
    if (LayerAnimationArea* area = object->layerArea()) area->setTarget(&viewport_->getLayer(index)->getSurface());
}

void scobjLayerViewport::attachPrintArea(int index, scobjPrintArea* object) {
    // The print area behind the handle is tested along with the handle, since it is dereferenced
    // in the next step.
    if (viewport_ == nullptr || !isLayerIndex(index) || object == nullptr || object->getArea() == nullptr) return;
    object->getArea()->setLayer(viewport_->getLayer(index), false);
}

// ---- Layer access and pictures ----

FCLayerSurface* scobjLayerViewport::getLayer(int index) {
    if (viewport_ == nullptr || !isLayerIndex(index)) return nullptr;
    return viewport_->getLayer(index);
}

bool scobjLayerViewport::existSelectItem(int index, int item) {
    // An unused layer, a bad index and a missing viewport all answer false, the same as an item
    // that is not enabled.
    FCLayerSurface* layer = layerInUse(index);
    return layer != nullptr && layer->isSelectItemEnabled(item);
}

FCPoint scobjLayerViewport::getMousePos() const {
    return viewport_ != nullptr ? viewport_->getPointerPoint() : FCPoint(0, 0);
}

UxLayerSurface* scobjLayerViewport::getLayerSurface(int index) {
    FCLayerSurface* layer = layerInUse(index);
    return layer != nullptr ? &layer->getSurface() : nullptr;
}

// An index of -1 asks for the whole client area and succeeds. Any other index that is not a layer
// also fills rect with the client area but returns false, so the result must be checked before
// rect is used. Without a viewport rect is left untouched.
bool scobjLayerViewport::getLayerRect(FCRect& rect, int index) {
    if (viewport_ == nullptr) return false;
    if (!isLayerIndex(index)) {
        rect = FCRect(0, 0, viewport_->getClientWidth(), viewport_->getClientHeight());
        return index == -1;
    }
    viewport_->getLayer(index)->getRects(nullptr, &rect);
    return true;
}

// The common end of the bltToLayer overloads. pictureLock may be null, as it is for scenario
// surfaces, which come without a lock. The layer only needs a valid index, so a layer not in use
// can be drawn on too.
void scobjLayerViewport::bltPictureToLayer(int index, const FCVSurface* picture, FCCriticalSection* pictureLock,
                                           int dx, int dy, int sx, int sy, int width, int height, int key) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr || picture == nullptr) return;
    // The viewport lock is taken before the picture's lock, here and in bltLayerToPicture. Keep
    // that order in both: if one direction took them the other way round, two threads copying in
    // opposite directions could each wait for the lock the other holds.
    FCLock hold(viewport_->getViewportLock());
    FCLockPtr holdPicture(pictureLock);
    picture->blt(layer->getSurface(), dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltLayerToPicture(int index, FCVSurface* picture, FCCriticalSection* pictureLock, int dx,
                                           int dy, int sx, int sy, int width, int height, int key) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr || picture == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    FCLockPtr holdPicture(pictureLock);
    layer->getSurface().blt(*picture, dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltToLayer(int index, FCSCSurface* object, int dx, int dy, int sx, int sy, int width,
                                    int height, int key) {
    bltPictureToLayer(index, objectPicture(object), nullptr, dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltFromLayer(int index, FCSCSurface* object, int dx, int dy, int sx, int sy, int width,
                                      int height, int key) {
    // The target must be writable, so the body is used directly; objectPicture returns a pointer
    // to const.
    bltLayerToPicture(index, object != nullptr ? object->body() : nullptr, nullptr, dx, dy, sx, sy, width, height,
                      key);
}

void scobjLayerViewport::bltToLayer(int index, scobjViewport* object, int dx, int dy, int sx, int sy, int width,
                                    int height, int key) {
    FCViewport* from = handleViewport(object);
    // If the handle has no viewport, picture and lock are both null, and bltPictureToLayer returns
    // on the null picture before it takes any lock.
    bltPictureToLayer(index, viewportPicture(from), viewportLock(from), dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltToLayer(int index, scobjWindow* object, int dx, int dy, int sx, int sy, int width,
                                    int height, int key) {
    FCViewport* from = handleViewport(object);
    bltPictureToLayer(index, viewportPicture(from), viewportLock(from), dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltFromLayer(int index, scobjViewport* object, int dx, int dy, int sx, int sy, int width,
                                      int height, int key) {
    FCViewport* to = handleViewport(object);
    bltLayerToPicture(index, viewportPicture(to), viewportLock(to), dx, dy, sx, sy, width, height, key);
}

void scobjLayerViewport::bltFromLayer(int index, scobjWindow* object, int dx, int dy, int sx, int sy, int width,
                                      int height, int key) {
    FCViewport* to = handleViewport(object);
    bltLayerToPicture(index, viewportPicture(to), viewportLock(to), dx, dy, sx, sy, width, height, key);
}

// Both layers must be in use. They belong to the same viewport, so its one lock covers the source
// as well as the destination.
void scobjLayerViewport::copyLayerArea(int destination, int x, int y, int source, int sx, int sy, int width,
                                       int height, bool withPalette) {
    FCLayerSurface* to = layerInUse(destination);
    FCLayerSurface* from = layerInUse(source);
    if (to == nullptr || from == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    // The full set of 256 colours goes over before the pixels, under the same lock, so other
    // holders of that lock cannot meet the new pixels with the old colours.
    if (withPalette) to->getSurface().setPaletteFromLayer(from->getSurface(), 0, 256);
    from->getSurface().blt(to->getSurface(), x, y, sx, sy, width, height, FCVSurface::kNoKey);
}

void scobjLayerViewport::copyLayerPicture(int destination, int source, bool withPalette, bool withAlpha) {
    FCLayerSurface* to = layerInUse(destination);
    FCLayerSurface* from = layerInUse(source);
    if (to == nullptr || from == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    UxLayerSurface& target = to->getSurface();
    UxLayerSurface& picture = from->getSurface();
    if (withPalette) target.setPaletteFromLayer(picture, 0, 256);
    picture.copyTo(target, FCVSurface::kNoKey);
    // Alpha is copied only onto a destination that already has active alpha; one without it is not
    // given any, even when withAlpha is true.
    if (!withAlpha || !target.hasActiveAlpha()) return;
    // This changes the source layer: if it has no active alpha, one is created on it so that there
    // is something to copy. The pointer is still tested afterwards, in case no alpha surface came
    // of it.
    if (!picture.hasActiveAlpha()) picture.createAlpha(FCVSurface::kNoKey, true, 0);
    FCVSurface* alpha = picture.alphaSurface();
    if (alpha != nullptr)
        alpha->blt(*target.alphaSurface(), 0, 0, 0, 0, alpha->getWidth(), alpha->getHeight(), FCVSurface::kNoKey);
}

void scobjLayerViewport::createLayerAlpha(int index, int key, int mode) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    // Any mode other than 0 counts as true.
    layer->getSurface().createAlpha(key, mode != 0, 0);
}

void scobjLayerViewport::loadLayerAlpha(int index, const char* file, int x, int y, int fill) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    layer->getSurface().loadAlpha(file, x, y, fill);
}

void scobjLayerViewport::redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile,
                                                  int code) {
    redrawLayerWithAlphaFile(index, patternFile, alphaFile, 0, 0, FCVSurface::kNoKey, code);
}

void scobjLayerViewport::redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int key,
                                                  int code) {
    redrawLayerWithAlphaFile(index, patternFile, alphaFile, 0, 0, key, code);
}

void scobjLayerViewport::redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int x,
                                                  int y, int code) {
    redrawLayerWithAlphaFile(index, patternFile, alphaFile, x, y, FCVSurface::kNoKey, code);
}

// Puts the alpha file into the layer's alpha at x, y, then lets the viewport redraw the layer with
// the pattern file at the same position. The key applies to the pattern only; the alpha values are
// copied without one. If alphaFile is null or the layer is not in use, the pattern is not drawn
// either.
void scobjLayerViewport::redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int x,
                                                  int y, int key, int code) {
    FCLayerSurface* layer = layerInUse(index);
    if (layer == nullptr || alphaFile == nullptr) return;
    // The file is read before the lock is taken, so other users of the viewport are not held up by
    // the disk.
    const std::unique_ptr<FCVSurface> alphaPicture = loadPicture(alphaFile);
    {
        FCLock hold(viewport_->getViewportLock());
        UxLayerSurface& surface = layer->getSurface();
        // A layer without active alpha gets one first, because the file may cover only part of the
        // layer and needs a surface to be drawn on.
        if (!surface.hasActiveAlpha()) surface.createAlpha(FCVSurface::kNoKey, true, 0);
        if (FCVSurface* alpha = surface.alphaSurface())
            alphaPicture->blt(*alpha, x, y, 0, 0, alphaPicture->getWidth(), alphaPicture->getHeight(),
                              FCVSurface::kNoKey);
    }
    // The block above ends the lock before this call, so this function does not hold the viewport
    // lock throughout the transition.
    viewport_->redrawLayerWithFile(index, patternFile, code, x, y, 0, 0, 0, 0, key, -1);
}

void scobjLayerViewport::setLayerPalette(int index, const FCVSurface& picture, int first, int count) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    layer->getSurface().setPaletteFromSurface(picture, first, count);
}

void scobjLayerViewport::setLayerPalette(int index, FCSCSurface* object, int first, int count) {
    if (const FCVSurface* picture = objectPicture(object)) setLayerPalette(index, *picture, first, count);
}

void scobjLayerViewport::setLayerPalette(int index, FCSCAnimationSurface* object, int first, int count) {
    if (object == nullptr || object->body() == nullptr) return;
    // The colours come from the first frame alone, and only if that frame has an 8-bit surface.
    // Otherwise the layer's palette stays as it is.
    FCAnimationSurfaceContainer* frame = object->body()->frame(0);
    if (frame == nullptr || frame->surface().surface8() == nullptr) return;
    setLayerPalette(index, *frame->surface().surface8(), first, count);
}

void scobjLayerViewport::setLayerPaletteFromFile(int index, const char* file, int first, int count) {
    // The layer is looked up before the file is read, to avoid loading a picture that could not be
    // used; setLayerPalette then looks it up again.
    if (getLayer(index) == nullptr || file == nullptr) return;
    const std::unique_ptr<FCVSurface> picture = loadPicture(file);
    setLayerPalette(index, *picture, first, count);
}

void scobjLayerViewport::setLayerPaletteEntries(int index, const scobjPalette& palette, int first, int count) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    layer->getSurface().setPalette(palette.getEntries(), first, count);
}

// Despite the name, no pixels are drawn: count palette entries from first onwards are taken from
// source. Only this viewport's lock is held, so a source belonging to something else must be
// protected by the caller.
void scobjLayerViewport::drawSurface(int index, const UxLayerSurface& source, int first, int count) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    layer->getSurface().setPaletteFromLayer(source, first, count);
}

void scobjLayerViewport::setLayerPaletteFromLayer(int index, int source, int first, int count) {
    FCLayerSurface* from = getLayer(source);
    // The source is checked here and the destination index too; drawSurface then fetches the
    // destination layer itself. Neither layer has to be in use.
    if (from == nullptr || !isLayerIndex(index)) return;
    drawSurface(index, from->getSurface(), first, count);
}

// ---- Placement ----

void scobjLayerViewport::correctLayerPosition(int* x, int* y, int width, int height, int extra) {
    // Turns coded coordinates into real ones in place and leaves plain ones alone. The low byte of
    // a code names a layer or, as kViewportReference, the viewport. Either pointer may be null,
    // and y is handled first so that a null x does not stop it. Only y knows an offset and adds
    // extra.
    const int viewWidth = viewport_ != nullptr ? viewport_->getClientWidth() : 0;
    const int viewHeight = viewport_ != nullptr ? viewport_->getClientHeight() : 0;
    // The screen rectangle of layer ll, whether in use or not; false
    // without a viewport.
    auto layerRect = [&](int ll, FCRect& screen) {
        if (viewport_ == nullptr) return false;
        viewport_->getLayer(ll)->getRects(nullptr, &screen);
        return true;
    };

    // The upper 16 bits mark a coded y, the next byte is an offset from 0 to 255 and the lowest
    // byte the reference. Both bytes are read before y is overwritten. In a view 480 high, a
    // picture 100 high with offset 20 and extra 0 lands at 480 - 100 + 20 = 400; against a layer
    // whose bottom is 300 it lands at 220.
    if (y != nullptr && (static_cast<std::uint32_t>(*y) >> 16) == kBottomCode) {
        const int ll = *y & 0xFF;
        const int oo = (*y >> 8) & 0xFF;
        FCRect screen;
        if (ll == kViewportReference) {
            *y = viewHeight - height + oo + extra;
        } else if (isLayerIndex(ll) && layerRect(ll, screen)) {
            *y = screen.getBottom() - height + oo + extra;
        }
    }
    if (x == nullptr) return;
    // For x the upper 24 bits are the code, which leaves no room for an offset.
    const std::uint32_t code = static_cast<std::uint32_t>(*x) & 0xFFFFFF00u;
    const int ll = *x & 0xFF;
    if (ll > kViewportReference) return;
    FCRect screen;
    const bool isViewport = ll == kViewportReference;
    // Here the low byte is bounded only by kViewportReference, so the numbers below it have to be
    // valid layer numbers. The rectangle is fetched before the code is compared, so a plain x can
    // get here too and simply matches no case below.
    if (!isViewport && !layerRect(ll, screen)) return;
    // With a picture 80 wide, a view 640 wide and a layer from 200 to 300, right alignment gives
    // 560 for the view and 220 for the layer. The beside-right code gives 640, just outside the
    // view, or 300, touching the layer. The left-edge code gives -80, just outside the view, or
    // 200, level with the layer's left edge.
    if (code == kRightAlignCode) {
        *x = (isViewport ? viewWidth : screen.getRight()) - width;
    } else if (code == kBesideRightCode) {
        *x = isViewport ? viewWidth : screen.getRight();
    } else if (code == kLeftEdgeCode) {
        *x = isViewport ? -width : screen.getLeft();
    }
}

void scobjLayerViewport::loadLayer(int index, const char* file, int x, int y, int transparentColour, int level,
                                   int priority, int flags, int fileOffset, int surfaceFlags) {
    if (viewport_ == nullptr) return;
    // Loading comes first because centring and the coded positions need the picture's size, which
    // is known only afterwards.
    viewport_->loadLayer(index, file, transparentColour, level, priority, flags, fileOffset, surfaceFlags);
    FCLayerSurface* layer = layerInUse(index);
    // If the layer is not in use after loading, there is no picture to place and the position is
    // left alone.
    if (layer == nullptr) return;
    const int width = layer->getSurface().width();
    const int height = layer->getSurface().height();
    // Centring replaces the x or y that was passed in. A picture 200 wide in a view of 640 goes to
    // 220; one 700 wide goes to -30 and hangs over equally on both sides.
    if ((flags & kCentreX) != 0) x = (viewport_->getClientWidth() - width) / 2;
    if ((flags & kCentreY) != 0) y = (viewport_->getClientHeight() - height) / 2;
    correctLayerPosition(&x, &y, width, height, 0);
    viewport_->setLayerPosition(index, x, y, 0, 0, 0, 0);
}

// ---- Dissolves ----

const pf::BYTE* scobjLayerViewport::builtInPattern(int number) {
    // Numbers other than 0 and 1 give null, which makes the dissolveLayerByPattern overloads do
    // nothing. A new row in the table needs this test widened as well.
    return number == 0 || number == 1 ? kDissolvePatterns[number] : nullptr;
}

// Replaces the layer's pixels by the picture's in passes. The pattern gives each pixel a level,
// and pass number n copies the pixels of level n, then redraws the layer. The call returns only
// after the last pass. The layer's surface is looked up once at the start, so the layer must not
// be released or created anew while this runs.
void scobjLayerViewport::dissolveLayer(int index, const FCVSurface& picture, const pf::BYTE* pattern, int pw, int ph,
                                       int steps, int key, int stepTime, bool takePalette) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr || layer->getSurface().getKind() != UxLayerSurface::k8Bit) return;
    if (pattern == nullptr || pw < 1 || ph < 1 || !picture.hasBitmap()) return;
    FCVSurface& target = *layer->getSurface().surface8();
    if (!target.hasBitmap()) return;

    // The mask is as large as the picture and holds, for each pixel, the number of the pass in
    // which it changes.
    FCVSurface mask(picture.getWidth(), picture.getHeight(), -1);
    mask.fillPattern(pattern, pw, ph);
    // The source: the picture itself, or the layer's picture with the
    // picture drawn over it with the key.
    std::unique_ptr<FCVSurface> merged;
    const FCVSurface* source = &picture;
    {
        FCLock hold(viewport_->getViewportLock());
        if (key != FCVSurface::kNoKey) {
            // Drawing the picture over a copy of the layer settles the key once, so the passes
            // below can copy without testing it: pixels of the key colour simply get the layer's
            // old value back. The copy is a snapshot, so changes made to the covered area during
            // the dissolve are overwritten.
            merged = std::make_unique<FCVSurface>(target);
            picture.blt(*merged, 0, 0, 0, 0, picture.getWidth(), picture.getHeight(), key);
            source = merged.get();
        } else if (takePalette) {
            // Taken only without a key. With a key, old layer pixels stay visible and still need
            // the layer's own colours, so takePalette then has no effect.
            layer->setPaletteFrom(picture, 0, 256);
        }
    }
    // A count of -1 means the highest level in the pattern, so that each pixel gets its turn: with
    // a highest level of 15 there are 16 passes, 0 to 15. A smaller count leaves the higher levels
    // undrawn; 7 would stop with the pixels of levels 8 to 15 still old. The cast keeps the
    // product of the pattern's sides from overflowing int.
    if (steps == -1) steps = *std::max_element(pattern, pattern + static_cast<std::ptrdiff_t>(pw) * ph);
    steps = std::min(steps, kMaxDissolveLevel);

    // The smallest of the three sizes keeps the row pointers inside each surface. Where the layer
    // is larger than the picture, the rest of it is unchanged.
    const int width = std::min({mask.getWidth(), source->getWidth(), target.getWidth()});
    const int height = std::min({mask.getHeight(), source->getHeight(), target.getHeight()});
    FCTickTimer timer;
    bool quit = false;
    for (int level = 0; level <= steps; ++level) {
        // Restarted before the copying rather than before the wait, so that the work of a pass
        // counts towards its step time.
        timer.reset();
        {
            // Held for the copying of one level only. Redraw and wait happen without it, so other
            // threads can reach the layers between passes.
            FCLock hold(viewport_->getViewportLock());
            for (int y = 0; y < height; ++y) {
                const pf::BYTE* maskRow = mask.pixelAddress(0, y);
                const pf::BYTE* sourceRow = source->pixelAddress(0, y);
                pf::BYTE* targetRow = target.pixelAddress(0, y);
                // With the first built-in pattern the top row of a cell reads 0, 8, 12, 3, so its
                // first pixel changes in pass 0 and its fourth in pass 3.
                for (int x = 0; x < width; ++x)
                    if (maskRow[x] == level) targetRow[x] = sourceRow[x];
            }
        }
        viewport_->redrawLayerArea(index, true);
        // Once the engine is asked to quit the levels follow without waits.
        if (!quit) quit = isQuitRequested();
        // A negative step time becomes 0 first; cast directly, -1 would turn into a wait of
        // 4294967295.
        if (!quit) timer.waitFrame(static_cast<pf::DWORD>(std::max(stepTime, 0)));
    }
}

void scobjLayerViewport::dissolveLayer(int index, const char* file, const pf::BYTE* pattern, int pw, int ph,
                                       int steps, int key, int stepTime) {
    // A missing layer ends the call before the file is read. The loaded picture brings its own
    // palette, hence the true at the end of the next call.
    if (getLayer(index) == nullptr || file == nullptr) return;
    const std::unique_ptr<FCVSurface> picture = loadPicture(file);
    dissolveLayer(index, *picture, pattern, pw, ph, steps, key, stepTime, true);
}

void scobjLayerViewport::dissolveLayer(int index, int colour, const pf::BYTE* pattern, int pw, int ph, int steps,
                                       int key, int stepTime) {
    FCLayerSurface* layer = getLayer(index);
    if (layer == nullptr || layer->getSurface().getKind() != UxLayerSurface::k8Bit) return;
    const int width = layer->getSurface().width();
    const int height = layer->getSurface().height();
    if (width < 1 || height < 1) return;
    // A plain picture of the layer's size stands in as the new content. Only the low byte of the
    // colour counts, so 261 gives index 5. It is an index into the layer's own palette, which is
    // why the palette is not taken over. If the key equals this index, nothing is drawn over the
    // layer and it keeps its look.
    FCVSurface picture(width, height, colour & 0xFF);
    dissolveLayer(index, picture, pattern, pw, ph, steps, key, stepTime, false);
}

void scobjLayerViewport::dissolveLayer(int index, FCSCSurface* object, const pf::BYTE* pattern, int pw, int ph,
                                       int steps, int key, int stepTime) {
    if (const FCVSurface* picture = objectPicture(object))
        dissolveLayer(index, *picture, pattern, pw, ph, steps, key, stepTime, true);
}

void scobjLayerViewport::dissolveLayerByPattern(int index, const FCVSurface& picture, int number, int key,
                                                int stepTime, bool takePalette) {
    // The 4 by 4 size must match the 16 bytes of a table row, here and in the three overloads
    // below; dissolveLayer reads as many bytes as these sides say.
    if (const pf::BYTE* pattern = builtInPattern(number))
        dissolveLayer(index, picture, pattern, 4, 4, kPatternSteps, key, stepTime, takePalette);
}

void scobjLayerViewport::dissolveLayerByPattern(int index, const char* file, int number, int key, int stepTime) {
    if (const pf::BYTE* pattern = builtInPattern(number))
        dissolveLayer(index, file, pattern, 4, 4, kPatternSteps, key, stepTime);
}

void scobjLayerViewport::dissolveLayerByPattern(int index, int colour, int number, int key, int stepTime) {
    if (const pf::BYTE* pattern = builtInPattern(number))
        dissolveLayer(index, colour, pattern, 4, 4, kPatternSteps, key, stepTime);
}

void scobjLayerViewport::dissolveLayerByPattern(int index, FCSCSurface* object, int number, int key, int stepTime) {
    // A wrong pattern number and an object without a picture both end here without any change to
    // the layer.
    if (const pf::BYTE* pattern = builtInPattern(number))
        dissolveLayer(index, object, pattern, 4, 4, kPatternSteps, key, stepTime);
}
