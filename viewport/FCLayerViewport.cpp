/*
 * Builds and tears down the viewport and changes its layer slots, base picture and dirty set,
 * mostly under the recursive viewport lock, which lets these methods call one another while
 * holding it. A slot counts as used while its bit in layerInUse_ is set: creation fills the slot,
 * lists it by priority and then sets the bit, and release undoes this. invalidateRect just records
 * an area and wakes the render loop, which composes later. Replacing the display window or
 * resizing the back surface also needs a PaintPause, taken after the lock, because a paint reads
 * both without that lock.
 */
#include "viewport/FCLayerViewport.h"

#include <algorithm>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewportClipper.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

constexpr const char* kCreateLayerBaseCaption = "FCLayerViewport::createLayerBase()";
// The renderers the viewport asks for, in order of preference.
constexpr int kRendererCodes[] = {1, 2, -1};

}  // namespace

FCLayerViewport::FCLayerViewport() : FCViewport24(nullptr, FCString(), 0, 0, 0, 0) { reset(nullptr); }

FCLayerViewport::FCLayerViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height)
    : FCViewport24(parent, name, x, y, width, height) {
    reset(nullptr);
}

FCLayerViewport::FCLayerViewport(FCScenario* scenario, pf::HWND parent, const FCString& name, int x, int y,
                                 int width, int height)
    : FCViewport24(parent, name, x, y, width, height) {
    reset(scenario);
}

FCLayerViewport::~FCLayerViewport() {
    // The threads go first: they work on the layers and surfaces below.
    stopThreads();
    for (auto& overlay : updateOverlay_) overlay.reset();
    {
        FCLock hold(viewportLock_);
        for (int i = 0; i < kLayerCount; ++i) {
            if (!isLayerInUse(i)) continue;
            removeFromPriorityList(layers_[i]);
            layers_[i].free();
            layerInUse_.reset(static_cast<pf::DWORD>(i));
        }
        // A layer attached but not in use lets go of us here too: its own
        // destructor runs after the viewport lock is gone, and would take it.
        for (FCLayerSurface& layer : layers_) layer.free();
    }
    deleteClipper(-1, true);
    if (LayerViewportHost* host = ViewportServices::layerViewportHost()) host->closeJoystick(*this);
    basePicture_.reset();
    transitions_.setPattern(nullptr);
    // The pointer is swapped for null before the delete, so no reader of dragPopup_ can pick it up
    // afterwards.
    delete dragPopup_.exchange(nullptr);
    scaledSurface_.reset();
    clipScaled_.reset();
    clipWork_.reset();
    // The renderer presents into the display window: it ends first.
    renderer_.reset();
    delete proxy_;
    proxy_ = nullptr;
}

// Both threads are asked to stop before either is joined, so they wind down side by side rather
// than one after the other.
void FCLayerViewport::stopThreads() {
    renderLoop_.requestStop();
    joystick_.requestStop();
    renderLoop_.join();
    joystick_.join();
}

int FCLayerViewport::windowKind() { return kLayerViewport; }

pf::DWORD FCLayerViewport::style() { return pf::WS_CHILD; }

const char* FCLayerViewport::className() { return "FCLayerViewport"; }

const char* FCLayerViewport::windowTitle() { return "FCLayerViewport"; }

void FCLayerViewport::reset(FCScenario* scenario) {
    // Created on the first reset only; a later reset keeps the same event.
    if (!paintIdle_.isValid()) paintIdle_.create(true, true);
    scenario_ = scenario;
    viewClip_.setEmpty();
    dropPoint_ = FCPoint(kUnsetDropPoint, kUnsetDropPoint);
    dragPopup_ = nullptr;
    paintSuspended_.store(false);
    painting_.store(false);
    forcedItem_ = -1;
    coveringLayer_ = -1;
    renderLoop_.reset();
    layerInUse_.create(kLayerCount);
    basePicture_.reset();
    showBase_ = true;
    joystick_.reset();
    clipWork_.reset();
    clipScaled_.reset();
    clipScaling_ = 1;
    clippers_.reset();
    // The base class constructor has run by now, so the back surface already has the size that
    // limits the dirty set.
    dirtyRects_.setLimit(FCRect(0, 0, surface_.getWidth(), surface_.getHeight()));
    clearProxyState();
    input_.reset();
    if (LayerViewportHost* host = ViewportServices::layerViewportHost()) host->chooseRenderer(*this, kRendererCodes);
}

void FCLayerViewport::invalidateRect(int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    // Without this a negative size would be dropped as empty by the overload below: x 50 with
    // width −20 gives 50 to 30, which becomes 30 to 50.
    rect.normalize();
    invalidateRect(rect);
}

void FCLayerViewport::invalidateRect(const FCRect& rect) {
    if (rect.getRight() <= rect.getLeft() || rect.getBottom() <= rect.getTop()) return;
    FCLock hold(viewportLock_);
    dirtyRects_.add(rect);
    renderLoop_.wake();
}

// The slot is not tested for use, only the index for its range. The layer's animations add their
// own areas to the dirty set after its rectangle.
void FCLayerViewport::updateLayer(int index, unsigned linkMask) {
    if (index == -1) {
        if (getHwnd() != nullptr) redraw(nullptr, false);
        return;
    }
    if (index < 0 || index >= kLayerCount) return;
    FCLock hold(viewportLock_);
    FCRect rect;
    layers_[index].getRect(rect, FCLayerSurface::kRectScreen | FCLayerSurface::kRectOverlays, linkMask);
    invalidateRect(rect);
    layers_[index].invalidateAnimations(dirtyRects_);
}

void FCLayerViewport::createLayer(int index, int width, int height, int viewX, int viewY, int surfaceWidth,
                                  int surfaceHeight, int x, int y, int shownWidth, int shownHeight, int sourceX,
                                  int sourceY, int transparentColour, int level, int priority, int flags) {
    if (index < 0 || index >= kLayerCount) return;
    FCLock hold(viewportLock_);
    // A client width of 640 and a layer width of 200 put x at 220; the x passed in is then
    // ignored.
    if ((flags & 0x20) != 0) x = (getClientWidth() - width) / 2;
    if ((flags & 0x40) != 0) y = (getClientHeight() - height) / 2;
    // Whatever the slot held is taken off the priority list and freed before the same object is
    // filled again; a free slot passes through unchanged.
    releaseLayer(index, false);
    FCLayerSurface& layer = layers_[index];
    layer.create((flags & 0x80) != 0 ? UxLayerSurface::k32Bit : UxLayerSurface::k8Bit, width, height, viewX, viewY,
                 surfaceWidth, surfaceHeight, transparentColour, level, (flags & 0x1) != 0);
    layer.attach(this, index, priority < 0 ? index : priority, x, y, shownWidth, shownHeight, sourceX, sourceY);
    priorityList_.append(&layer, 0);
    layerInUse_.set(static_cast<pf::DWORD>(index));
    if ((flags & kLayerNoClipper) == 0) assignClipperByRange(index);
}

void FCLayerViewport::releaseLayer(int index, bool present) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    FCRect rect;
    // The area has to be read before free, while the layer still has its rectangles and links.
    layer.getRect(rect, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    const bool wasVisible = layer.isVisible();
    // Off the list before the area is composed below, so that the composition no longer draws this
    // layer.
    removeFromPriorityList(layer);
    layer.free();
    if (wasVisible) invalidate(rect, present);
    layerInUse_.reset(static_cast<pf::DWORD>(index));
}

void FCLayerViewport::removeFromPriorityList(FCLayerSurface& layer) {
    // Walked, not searched by priority, so a layer is found whatever its
    // priority became.
    auto* node = priorityList_.getFirstNode();
    for (int i = 0; i < priorityList_.getCount(); ++i, node = node->getNext()) {
        if (node->getElement() == &layer) {
            // Returning at once matters: the loop would otherwise step on from a node that has
            // just been unlinked.
            priorityList_.unlink(node, 1);
            return;
        }
    }
}

void FCLayerViewport::setLayerAlpha(int index, int level) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].setAlpha(std::clamp(level, 0, FCLayerSurface::kOpaqueLevel));
}

void FCLayerViewport::attachProxy(FCProxyLayerViewport* proxy) {
    FCLock hold(viewportLock_);
    PaintPause quiet(*this);
    // Attaching the display window already held must not delete it; any other one, or null, ends
    // the old one here.
    if (proxy_ != proxy) delete proxy_;
    proxy_ = proxy;
    scaledSurface_.reset();
}

// The copy lets the caller go through the rectangles without holding the lock.
std::vector<FCRect> FCLayerViewport::getDirtyRects() {
    FCLock hold(viewportLock_);
    std::vector<FCRect> out;
    dirtyRects_.beginIterate();
    while (FCRect* rect = dirtyRects_.next()) out.push_back(*rect);
    dirtyRects_.endIterate();
    return out;
}

void FCLayerViewport::clearDirtyRects() {
    FCLock hold(viewportLock_);
    dirtyRects_.clear();
}

// Takes ownership of the picture and expects the lock to be held. The picture is stored first
// because setBaseOffset reads its size for shown sizes below 1.
void FCLayerViewport::placeBase(FCVSurface24* picture, int x, int y, int shownWidth, int shownHeight) {
    basePicture_.reset(picture);
    setBaseOffset(x, y, shownWidth, shownHeight);
}

void FCLayerViewport::createLayerBase(int width, int height, int x, int y, int shownWidth, int shownHeight) {
    FCLock hold(viewportLock_);
    // The old picture goes before the new one is allocated, so the two never need memory together.
    // If the allocation fails, the viewport is left without a base picture.
    basePicture_.reset();
    std::unique_ptr<FCVSurface24> picture;
    try {
        picture = std::make_unique<FCVSurface24>(false);
        picture->create(width, height);
    } catch (const NotEnoughMemoryException&) {
        throw NotEnoughMemoryException(kCreateLayerBaseCaption);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kCreateLayerBaseCaption);
    }
    placeBase(picture.release(), x, y, shownWidth, shownHeight);
}

void FCLayerViewport::createLayerBase(const char* picture, int x, int y, int shownWidth, int shownHeight) {
    FCLock hold(viewportLock_);
    basePicture_.reset();
    // Holds the picture until loading has succeeded, so an exception frees it.
    std::unique_ptr<FCVSurface24> loaded;
    try {
        loaded = std::make_unique<FCVSurface24>(false);
        loaded->load(picture, 0, 0);
    } catch (const NotEnoughMemoryException&) {
        throw NotEnoughMemoryException(kCreateLayerBaseCaption);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kCreateLayerBaseCaption);
    }
    placeBase(loaded.release(), x, y, shownWidth, shownHeight);
}

// A 640 × 480 picture placed at (10, 20) with shown sizes of −1 covers 10 to 650 and 20 to 500.
// Without a picture such sizes become 0.
void FCLayerViewport::setBaseOffset(int x, int y, int shownWidth, int shownHeight) {
    FCLock hold(viewportLock_);
    if (shownWidth < 1) shownWidth = basePicture_ ? basePicture_->getWidth() : 0;
    if (shownHeight < 1) shownHeight = basePicture_ ? basePicture_->getHeight() : 0;
    baseOffset_.setXYWH(x, y, shownWidth, shownHeight);
    baseOffset_.normalize();
}

void FCLayerViewport::releaseLayerBase() {
    FCLock hold(viewportLock_);
    basePicture_.reset();
    baseOffset_.setEmpty();
}

void FCLayerViewport::onNotify(int id) {
    const std::int32_t sound = id & 0xFFFF;
    if (input_.markSoundEnded(id)) return;
    // Posted, not sent, so the notifying thread does not wait for the window. The wParam −1 tells
    // the notice from a real press, and an id of 0x12345 arrives as 0x2345.
    pf::PostMessageA(getHwnd(), pf::WM_LBUTTONDOWN, static_cast<pf::WPARAM>(-1), static_cast<pf::LPARAM>(sound));
}

void FCLayerViewport::setBackSurfaceSize(int width, int height) {
    FCLock hold(viewportLock_);
    if (surface_.getWidth() == width && surface_.getHeight() == height) return;
    // Taken only once the size is known to differ, so a call with the current size never holds up
    // a paint.
    PaintPause quiet(*this);
    surface_.create(width, height);
    dirtyRects_.setLimit(FCRect(0, 0, width, height));
}

// Adds to the caller's values rather than setting them: with x at 5, a at left 100 and b at left
// 40, x becomes 65. Equal indexes answer true even when the slot is free or out of range.
bool FCLayerViewport::getLayerOffset(int* x, int* y, int a, int b) {
    if (a == b) return true;
    if (!isLayerInUse(a) || !isLayerInUse(b)) return false;
    FCRect screenA, screenB;
    layers_[a].getRects(nullptr, &screenA);
    layers_[b].getRects(nullptr, &screenB);
    if (x != nullptr) *x += screenA.getLeft() - screenB.getLeft();
    if (y != nullptr) *y += screenA.getTop() - screenB.getTop();
    return true;
}

bool FCLayerViewport::isLayerInUse(int index) const {
    if (index < 0 || index >= kLayerCount) return false;
    return layerInUse_.get(static_cast<pf::DWORD>(index)) != 0;
}

// Answers free slots too, so callers that need a live layer test isLayerInUse first. The slots are
// a fixed array, so the pointer holds as long as the viewport does.
FCLayerSurface* FCLayerViewport::getLayer(int index) {
    if (index < 0 || index >= kLayerCount) return nullptr;
    return &layers_[index];
}

FCVSurface* FCLayerViewport::getProxySurface(int slot) const {
    const FCLayerViewportClipper* clipper = getClipper(slot);
    return clipper != nullptr ? clipper->getMask() : nullptr;
}
