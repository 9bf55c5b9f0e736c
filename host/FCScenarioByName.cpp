// Scenario operations that name their windows and objects: the name is a
// scenario object first and a window of the engine manager second.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCClickMap.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "platform/windows/Painting.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCWindow.h"

namespace {

// Finds the target of a scenario operation by name, then measures, fills, tiles, recolours or
// shapes it. A lookup tries the surface object of that name first and the viewport second, and the
// two are handled differently: a surface object is changed directly, while a viewport's picture is
// changed under its picture lock, and a fill or tiling is then shown by a redraw. The copies that
// take surfaces instead of names do no locking, so a caller that passes a viewport's picture has
// to hold its lock. Picture files are loaded into temporary surfaces that last as long as the
// operation.
struct Size {
    int width = 0;
    int height = 0;
};

Size clientSize(const FCVWin& window) {
    pf::RECT client{};
    // GetClientRect returns zero on failure, and the size is then 0 by 0.
    if (!pf::GetClientRect(window.getHwnd(), &client)) return {};
    return {client.right - client.left, client.bottom - client.top};
}

// The block of the source that a copy of (sx, sy, w, h) takes: a width or
// height of 0 means the source's, and the block ends with the source.
Size sourceBlock(const FCVSurface& source, int sx, int sy, int w, int h) {
    const int sourceWidth = source.getWidth();
    // The sign of the height is dropped, so a height of -480 counts as 480 rows.
    const int sourceHeight = std::abs(source.getHeight());
    if (w == 0) w = sourceWidth;
    if (h == 0) h = sourceHeight;
    // With a source 640 wide, sx 600 and w 0, w becomes 640 and the result is min(640, 40) = 40.
    // An sx of 700 gives -60, so callers test for a size above 0 before they copy.
    return {std::min(w, sourceWidth - sx), std::min(h, sourceHeight - sy)};
}

}  // namespace

// The pointer is borrowed from the object or the window. For a viewport's picture, hold the lock
// that getPictureLockOf gives for the same name; both methods look for a surface object first, so
// they agree on what the name means.
FCVSurface* FCScenario::getSurfaceOf(const char* name) {
    if (auto* body = static_cast<FCVSurface*>(getObjectBody(name, FCSCType::kSurface))) return body;
    FCVWin* viewport = findViewport(name);
    return viewport != nullptr ? viewport->pictureSurface() : nullptr;
}

// Null means there is no lock to hold, either because the name is a surface object or because it
// is nothing at all. It does not tell the two apart; getSurfaceOf does.
FCCriticalSection* FCScenario::getPictureLockOf(const char* name) {
    if (getObjectBody(name, FCSCType::kSurface) != nullptr) return nullptr;
    FCVWin* viewport = findViewport(name);
    return viewport != nullptr ? &viewport->pictureLock() : nullptr;
}

namespace {

// Hands the first match to `measure`: surface object, print area, then viewport or popup viewport.
// A viewport is measured by its client area and not by its picture. A window of another kind gives
// 0, just like an unknown name.
template <class Measure>
int measureObject(FCScenario& scenario, const char* name, Measure measure) {
    if (auto* surface = static_cast<FCVSurface*>(scenario.getObjectBody(name, FCSCType::kSurface)))
        return measure(Size{surface->getWidth(), std::abs(surface->getHeight())});
    if (FCPrintArea* area = scenario.getPrintArea(name))
        return measure(Size{area->getArea().getWidth(), area->getArea().getHeight()});
    FCVWin* window = scenario.findWindow(name);
    if (window != nullptr &&
        (window->windowKind() == FCVWin::kViewport || window->windowKind() == FCVWin::kPopupViewport))
        return measure(clientSize(*window));
    return 0;
}

}  // namespace

int FCScenario::getObjectWidth(const char* name) {
    return measureObject(*this, name, [](Size size) { return size.width; });
}

int FCScenario::getObjectHeight(const char* name) {
    return measureObject(*this, name, [](Size size) { return size.height; });
}

void FCScenario::bltToSurface(FCVSurface* destination, FCVSurface* source, int x, int y, int sx, int sy, int w,
                              int h) {
    if (destination == nullptr || source == nullptr) return;
    // The palette goes over before the block is checked, so it changes even when no pixels are
    // copied. The keyed copy below leaves the destination's palette alone.
    destination->copyPalette(*source);
    const Size block = sourceBlock(*source, sx, sy, w, h);
    if (block.width > 0 && block.height > 0)
        source->blt(*destination, x, y, sx, sy, block.width, block.height, FCVSurface::kNoKey);
}

void FCScenario::bltToSurfaceKey(FCVSurface* destination, FCVSurface* source, int x, int y, int sx, int sy, int w,
                                 int h, int key) {
    if (destination == nullptr || source == nullptr) return;
    const Size block = sourceBlock(*source, sx, sy, w, h);
    if (block.width > 0 && block.height > 0) source->blt(*destination, x, y, sx, sy, block.width, block.height, key);
}

void FCScenario::bltFileToSurface(FCVSurface* destination, const char* path, int x, int y, int sx, int sy, int w,
                                  int h) {
    if (destination == nullptr || path == nullptr) return;
    FCVSurface source(path);
    bltToSurface(destination, &source, x, y, sx, sy, w, h);
}

void FCScenario::bltFileToSurfaceKey(FCVSurface* destination, const char* path, int x, int y, int sx, int sy,
                                     int w, int h, int key) {
    if (destination == nullptr || path == nullptr) return;
    FCVSurface source(path);
    bltToSurfaceKey(destination, &source, x, y, sx, sy, w, h, key);
}

// The unnamed parameters are the source position, which a fill has no use for. Only a code of -1
// fills with 255; other codes fill with 0.
void FCScenario::fillSurfaceRect(FCVSurface* surface, int fillCode, int x, int y, int, int, int w, int h) {
    if (surface == nullptr) return;
    FCRect rect(x, y, x + w, y + h);
    rect.normalize();
    surface->fill(fillCode == -1 ? 255 : 0, &rect);
}

namespace {

// Invalidates and updates the whole window.
void redraw(const FCVWin& window) {
    // The null rectangle marks the whole client area, and FALSE leaves the background unerased
    // before the paint.
    pf::InvalidateRect(window.getHwnd(), nullptr, pf::FALSE);
    pf::UpdateWindow(window.getHwnd());
}

// A surface object's surface, else the picture file of that path loaded
// into `loaded`; null when there is neither.
FCVSurface* surfaceOrFile(FCScenario& scenario, const char* name, std::unique_ptr<FCVSurface>& loaded) {
    if (auto* body = static_cast<FCVSurface*>(scenario.getObjectBody(name, FCSCType::kSurface))) return body;
    if (name == nullptr || !FCFileUty::exists(name)) return nullptr;
    loaded = std::make_unique<FCVSurface>(name);
    return loaded.get();
}

}  // namespace

void FCScenario::fillObject(const char* name, int colour) {
    if (auto* body = static_cast<FCVSurface*>(getObjectBody(name, FCSCType::kSurface))) {
        body->fill(colour);
        return;
    }
    FCVWin* viewport = findViewport(name);
    if (viewport == nullptr || viewport->pictureSurface() == nullptr) return;
    {
        // The lock ends with this block, before the redraw. UpdateWindow returns only after the
        // paint message has been handled, so a paint on another thread that needs the lock would
        // otherwise wait for this one.
        FCLock hold(viewport->pictureLock());
        viewport->pictureSurface()->fill(colour);
    }
    redraw(*viewport);
}

void FCScenario::tileObject(const char* destinationName, const char* sourceName) {
    std::unique_ptr<FCVSurface> loaded;
    // The source is a surface object or a file; a viewport's name is not looked up as one. It is
    // resolved before the destination, and `loaded` keeps a file's picture alive until the method
    // returns.
    FCVSurface* source = surfaceOrFile(*this, sourceName, loaded);
    if (source == nullptr) return;
    if (auto* body = static_cast<FCVSurface*>(getObjectBody(destinationName, FCSCType::kSurface))) {
        source->tile(*body, nullptr, true);
        return;
    }
    FCVWin* viewport = findViewport(destinationName);
    if (viewport == nullptr || viewport->pictureSurface() == nullptr) return;
    {
        FCLock hold(viewport->pictureLock());
        source->tile(*viewport->pictureSurface(), nullptr, true);
    }
    redraw(*viewport);
}

void FCScenario::copyPalette(const char* destinationName, const char* sourceName) {
    FCVSurface* destination = getSurfaceOf(destinationName);
    if (destination == nullptr) return;
    FCCriticalSection* destinationLock = getPictureLockOf(destinationName);
    if (FCVSurface* source = getSurfaceOf(sourceName)) {
        // Either lock may be null here, since a surface object has none; two viewports have both
        // pictures held during the copy.
        FCLockPair hold(destinationLock, getPictureLockOf(sourceName));
        destination->copyPalette(*source);
        return;
    }
    std::unique_ptr<FCVSurface> loaded;
    // The surface object lookup has already failed above, so this comes down to the file. Its
    // picture is local, and only the destination needs a lock.
    if (FCVSurface* file = surfaceOrFile(*this, sourceName, loaded)) {
        FCLockPtr hold(destinationLock);
        destination->copyPalette(*file);
    }
}

void FCScenario::fillClickMapRect(const char* name, int x, int y, int w, int h, int index) {
    if (auto* map = static_cast<FCClickMap*>(getObjectBody(name, FCSCType::kClickMap))) map->fillRect(x, y, w, h, index);
}

void FCScenario::setWindowShape(const char* windowName, const char* maskName, int key) {
    auto* window = dynamic_cast<FCWindow*>(findWindow(windowName));
    if (window == nullptr || maskName == nullptr) return;
    std::unique_ptr<FCVSurface> mask;
    if (const FCVSurface* named = getSurfaceOf(maskName)) {
        FCLockPtr hold(getPictureLockOf(maskName));
        // The mask is copied under the lock, so the region can be built from it after the lock is
        // released.
        mask = std::make_unique<FCVSurface>(*named);
    } else {
        if (!FCFileUty::exists(maskName)) return;
        mask = std::make_unique<FCVSurface>(maskName);
    }
    window->setRegionFromMask(*mask, key);
}
