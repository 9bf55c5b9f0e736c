/*
 * Lets scenario code draw on, fade, shake and take input from windows found by name. scobjViewport
 * resolves its name in bind; its drawing calls mostly change the window's picture under the
 * picture lock, leave the lock and then redraw. scobjWindow stands for a popup: it shows, moves
 * and raises the popup itself, but passes drawing, palette and text input calls to a client
 * scobjViewport bound to the popup's name plus "Client". The fades share savedPalette_ and
 * fadeWindowName_, so what fadeBack does depends on the fade that ran before it on the same
 * handle.
 */
#include "host/scobjViewport.h"

#include <cstdlib>
#include <memory>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCClickMap.h"
#include "host/FCPopupViewport.h"
#include "host/FCPositionSequence.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "host/HeapObject.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"
#include "viewport/FCTickTimer.h"

namespace {

// Callers need the number of rows, whatever the sign of the stored height.
int handleSurfaceHeight(const FCVSurface& surface) { return std::abs(surface.getHeight()); }

pf::RECT handleClientRect(const FCVWin& window) {
    pf::RECT client{};
    // A failed call gives an empty rectangle, so width and height report 0 and setCursorPos
    // refuses the point.
    if (pf::GetClientRect(window.getHwnd(), &client) == 0) client = pf::RECT{};
    return client;
}

// A picture file loaded for one call; null for a null name.
std::unique_ptr<FCVSurface> loadTransitionPicture(const char* file) {
    if (file == nullptr) return nullptr;
    return std::make_unique<FCVSurface>(file);
}

// The picture lock of the window that shows the surface as its picture;
// null for a surface of no window.
FCCriticalSection* pictureLockShowing(const FCVSurface* surface) {
    // Picture locks belong to windows, not to surfaces, so for a bare surface the window has to be
    // found first. Callers pass a null result on to FCLockPair as the lock of that side.
    FCUlvex* manager = currentScenario != nullptr ? currentScenario->getOwner() : nullptr;
    FCVWin* window = manager != nullptr ? manager->findWindowShowing(surface) : nullptr;
    return window != nullptr ? &window->pictureLock() : nullptr;
}

// A copy of a handle's picture, taken under its picture lock: a transition
// reads its pictures over many steps while other threads may draw into a
// viewport. Null for a handle without a picture.
std::unique_ptr<FCVSurface> handlePictureCopy(const scobjViewport* handle) {
    const FCVSurface* picture = handle != nullptr ? handle->getSurface() : nullptr;
    if (picture == nullptr) return nullptr;
    FCLockPtr hold(handle->getPictureLock());
    // The copy is complete before hold goes out of scope, and the caller owns it.
    return std::make_unique<FCVSurface>(*picture);
}

}  // namespace

// ---- scobjViewport: life ----

scobjViewport::scobjViewport(const char* name) : scobjBase(name, 1) { bind(name); }

scobjViewport::scobjViewport(const char* name, const char* parentName, int x, int y, int width, int height,
                             int flags, const char* picture)
    : scobjBase(name, 1) {
    if (currentScenario == nullptr || name == nullptr) return;
    // The result is not looked at here; bind looks the name up afterwards and decides whether the
    // handle is usable.
    currentScenario->createViewportEx(name, parentName, x, y, width, height, flags, picture);
    bind(name);
}

scobjViewport::~scobjViewport() {
    // Both constructors pass a keep flag of 1, so the window outlives the handle unless keep_ has
    // become 0 since. regionFade depends on this.
    if (keep_ == 0) release();
}

void scobjViewport::bind(const char* name) {
    if (currentScenario == nullptr || name == nullptr) return;
    FCVWin* window = currentScenario->findWindow(name);
    if (window == nullptr) return;
    // A popup is not drawn on directly. For a popup named "Main" the handle binds to the window
    // "MainClient" instead.
    if (window->windowKind() == FCVWin::kPopupViewport) {
        FCString clientName(name);
        clientName += "Client";
        window = currentScenario->findWindow(clientName.getText());
        if (window == nullptr) return;
    }
    // The kind test is what makes the cast valid; a window of another kind leaves viewport_ null
    // and the handle invalid.
    if (window->windowKind() == FCVWin::kViewport) viewport_ = static_cast<FCViewport*>(window);
}

bool scobjViewport::isValid() const { return currentScenario != nullptr && viewport_ != nullptr; }

FCVSurface* scobjViewport::getSurface() const { return isValid() ? &viewport_->getPicture() : nullptr; }

// Null in the same cases as getSurface, so the two results can be passed on together as a pair.
FCCriticalSection* scobjViewport::getPictureLock() const {
    return isValid() ? &viewport_->pictureLock() : nullptr;
}

void scobjViewport::release() {
    if (currentScenario != nullptr && viewport_ != nullptr) currentScenario->destroyObject(name_.getText());
    // Cleared even without a scenario object, so later calls on this handle fail isValid.
    viewport_ = nullptr;
}

void scobjViewport::linkTo(const char* otherName) {
    if (isValid()) currentScenario->linkObjects(name_.getText(), otherName, 0, 0, 0);
}

void scobjViewport::copyPaletteFrom(const char* source) {
    // The viewport's own name is used because a handle bound through a popup's name holds the
    // client window, which has another name.
    if (isValid()) currentScenario->copyPalette(viewport_->getName().getText(), source);
}

// viewport_ is used without a test, so callers check isValid first. Those that take the picture
// lock leave its scope before they come here.
void scobjViewport::redraw() { viewport_->redraw(nullptr, false); }

// ---- scobjViewport: geometry and input ----

int scobjViewport::width() const {
    if (!isValid()) return 0;
    const pf::RECT client = handleClientRect(*viewport_);
    return client.right - client.left;
}

int scobjViewport::height() const {
    if (!isValid()) return 0;
    const pf::RECT client = handleClientRect(*viewport_);
    return client.bottom - client.top;
}

void scobjViewport::show() {
    if (isValid()) viewport_->show(pf::SW_SHOWNORMAL);
}

void scobjViewport::redrawAll() {
    if (isValid()) redraw();
}

void scobjViewport::redrawArea(int x, int y, int width, int height) {
    if (isValid()) viewport_->redrawArea(x, y, width, height, false);
}

void scobjViewport::updateMagnify(int x, int y, int width, int height) {
    if (!isValid()) return;
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    rect.normalize();
    viewport_->updateMagnify(rect);
}

bool scobjViewport::clientToScreen(pf::POINT& point) const {
    // The point holds client coordinates on entry and is converted in place; it is in screen
    // coordinates when this returns true.
    return isValid() && pf::ClientToScreen(viewport_->getHwnd(), &point) != 0;
}

void scobjViewport::setCursorPos(int x, int y) {
    if (!isValid()) return;
    const pf::RECT client = handleClientRect(*viewport_);
    // The right and bottom edges lie outside: in a client area 640 wide, x = 639 is accepted and
    // 640 is not. A point outside is ignored, not moved to the edge.
    if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return;
    pf::POINT point{x, y};
    // SetCursorPos takes screen coordinates, hence the conversion.
    if (clientToScreen(point)) pf::SetCursorPos(point.x, point.y);
}

FCPoint scobjViewport::position() const {
    if (!isValid()) return FCPoint();
    return placeOf(*viewport_);
}

void scobjViewport::beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int fontHeight,
                                   int fontWeight, int style, int pitchAndFamily, int charSet,
                                   const char* faceName) {
    if (!isValid()) return;
    viewport_->beginTextInput(x, y, colour, maxLength, fontHeight, fontWeight, style, pitchAndFamily, charSet,
                              faceName);
    // The focus goes to the viewport once the entry has begun, and endTextInput takes it away
    // again, so the two calls belong together.
    if (FCUlvex* manager = currentScenario->getOwner()) manager->setFocusWindow(viewport_);
}

FCString scobjViewport::endTextInput() {
    if (!isValid()) return FCString();
    // The focus is withdrawn before the entry is closed and its text is returned.
    if (FCUlvex* manager = currentScenario->getOwner()) manager->setFocusWindow(nullptr);
    return viewport_->endTextInput();
}

void scobjViewport::bringToFront(bool focus) {
    if (!isValid()) return;
    // Raising the window and giving it the manager's focus are separate steps; without the focus
    // argument only the first is done.
    pf::SetForegroundWindow(viewport_->getHwnd());
    if (!focus) return;
    if (FCUlvex* manager = currentScenario->getOwner()) manager->setFocusWindow(viewport_);
}

void scobjViewport::addClickMap(FCClickMap* map, int flag) {
    // The map supplies its own position, and a flag other than 0 counts as true.
    if (isValid() && map != nullptr) viewport_->addClickMap(map, map->getX(), map->getY(), flag != 0);
}

void scobjViewport::removeClickMap(FCClickMap* map) {
    if (isValid() && map != nullptr) viewport_->removeClickMap(map);
}

// ---- scobjViewport: surface operations ----

void scobjViewport::fill(int colour, const FCRect* rect) {
    if (!isValid()) return;
    {
        // The lock covers only the change to the picture and is released before redraw, so the
        // repaint does not run with it held. drawPicture, flip and tint keep the same order.
        FCLock hold(viewport_->pictureLock());
        viewport_->getPicture().fill(colour, rect);
    }
    redraw();
}

void scobjViewport::fillArea(int colour, int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    rect.normalize();
    fill(colour, &rect);
}

void scobjViewport::drawPicture(const char* file, bool redrawAfter) {
    if (!isValid() || file == nullptr) return;
    // The file is loaded before the lock is taken, so other threads that use the picture do not
    // wait for the disk.
    const FCVSurface picture(file);
    {
        FCLock hold(viewport_->pictureLock());
        picture.tile(viewport_->getPicture(), nullptr, true);
    }
    if (redrawAfter) redraw();
}

// Replaces alignment codes in x and y by real positions and leaves other values alone; each axis
// is handled by itself. For a picture 200 wide in a client area 640 wide, right gives 440 and
// centre gives 220. A picture wider than the client gets a negative position: 800 in 640 gives -80
// for centre.
void scobjViewport::resolvePlacement(int& x, int& y, int pictureWidth, int pictureHeight, int clientWidth,
                                     int clientHeight) {
    switch (x) {
    case kAlignRight: x = clientWidth - pictureWidth; break;
    case kAlignLeft: x = 0; break;
    case kAlignCentre: x = (clientWidth - pictureWidth) / 2; break;
    default: break;
    }
    switch (y) {
    case kAlignBottom: y = clientHeight - pictureHeight; break;
    case kAlignTop: y = 0; break;
    case kAlignCentre: y = (clientHeight - pictureHeight) / 2; break;
    default: break;
    }
}

int scobjViewport::drawFile(const char* file, int x, int y, int sourceX, int sourceY, int width, int height,
                            int effect, int speed) {
    if (!isValid() || file == nullptr) return 0;
    const auto isCode = [](int value) { return value >= kFirstCode && value <= kLastCode; };
    // The picture is loaded here just for its size, so plain coordinates avoid this extra load.
    if (isCode(x) || isCode(y)) {
        const FCVSurface picture(file);
        // The parameters width and height hide the methods of the same name, hence this->.
        resolvePlacement(x, y, picture.getWidth(), handleSurfaceHeight(picture), this->width(), this->height());
    }
    return currentScenario->drawFileToWindow(viewport_->getName().getText(), file, x, y, sourceX, sourceY, width,
                                             height, effect, speed);
}

int scobjViewport::compose(int effect, ...) {
    va_list sets;
    va_start(sets, effect);
    // The list is started and ended in this function; composeV only reads from it.
    const int result = composeV(effect, sets);
    va_end(sets);
    return result;
}

// Takes a started list because one variadic function cannot hand its arguments to another.
// scobjWindow::compose uses this entry too.
int scobjViewport::composeV(int effect, va_list sets) {
    if (!isValid()) return 0;
    return currentScenario->composeWindowList(viewport_->getName().getText(), effect, sets);
}

void scobjViewport::blit(FCVSurface* source, int dx, int dy, int sx, int sy, int w, int h, int key,
                         bool redrawAfter) {
    // A bare surface comes without a lock, so the lock is looked up through the window that shows
    // it; it is null when there is none.
    blitFrom(source, pictureLockShowing(source), dx, dy, sx, sy, w, h, key, redrawAfter);
}

// The common end of the blit overloads. It copies with both pictures locked, then works out which
// part of this viewport really changed and redraws just that part.
void scobjViewport::blitFrom(FCVSurface* source, FCCriticalSection* sourceLock, int dx, int dy, int sx, int sy,
                             int w, int h, int key, bool redrawAfter) {
    if (!isValid() || source == nullptr) return;
    {
        FCLockPair hold(sourceLock, &viewport_->pictureLock());
        source->blt(viewport_->getPicture(), dx, dy, sx, sy, w, h, key);
    }
    if (!redrawAfter) return;
    // The block as it lands: a negative corner moves the source origin and
    // shrinks the block, and the block ends with the source.
    if (dx < 0) {
        // For dx = -10, sx = 0 and w = 100 the visible block starts at source column 10, is 90
        // wide and lands at 0.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    // This comes after the corner is corrected, because that step moves sx and sy. With a source
    // 320 wide and sx = 300, a width of 50 shrinks to 20.
    if (sx + w > source->getWidth()) w = source->getWidth() - sx;
    if (sy + h > handleSurfaceHeight(*source)) h = handleSurfaceHeight(*source) - sy;
    // Nothing of the block reaches the picture, so there is nothing to redraw.
    if (w <= 0 || h <= 0) return;
    const pf::RECT client = handleClientRect(*viewport_);
    const FCRect block(dx, dy, dx + w, dy + h);
    // The picture may be larger than the client area; a block wholly outside it needs no repaint.
    if (block.intersects(FCRect(client.left, client.top, client.right, client.bottom)))
        viewport_->redrawArea(dx, dy, w, h, false);
}

void scobjViewport::blit(const scobjViewport& source, int dx, int dy, int sx, int sy, int w, int h, int key,
                         bool redrawAfter) {
    // The handle knows its own lock, so no search is needed. An invalid source gives a null
    // surface, and blitFrom then does nothing.
    blitFrom(source.getSurface(), source.getPictureLock(), dx, dy, sx, sy, w, h, key, redrawAfter);
}

void scobjViewport::blit(const scobjWindow& source, int dx, int dy, int sx, int sy, int w, int h, int key,
                         bool redrawAfter) {
    // A popup's picture is that of its client; without a client nothing is copied.
    if (source.client() != nullptr) blit(*source.client(), dx, dy, sx, sy, w, h, key, redrawAfter);
}

void scobjViewport::blitTo(FCVSurface* destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    if (!isValid() || destination == nullptr) return;
    // The lock roles are reversed compared with blitFrom: this viewport is the source, and the
    // destination's lock is looked up. The destination is not redrawn, which is left to the
    // caller.
    FCLockPair hold(&viewport_->pictureLock(), pictureLockShowing(destination));
    viewport_->getPicture().blt(*destination, dx, dy, sx, sy, w, h, key);
}

void scobjViewport::copyTo(FCVSurface* destination, int x, int y, int w, int h) {
    if (!isValid() || destination == nullptr) return;
    FCLockPair hold(&viewport_->pictureLock(), pictureLockShowing(destination));
    const FCVSurface& picture = viewport_->getPicture();
    // The palette goes first, so that the copied pixels refer to the same colours in the
    // destination.
    destination->copyPalette(picture);
    // A size of 0 means the destination's size here, whereas flip takes the viewport's own
    // picture.
    if (w == 0) w = destination->getWidth();
    if (h == 0) h = handleSurfaceHeight(*destination);
    picture.blt(*destination, 0, 0, x, y, w, h, FCVSurface::kNoKey);
}

void scobjViewport::flip(int flags, int x, int y, int w, int h) {
    if (!isValid()) return;
    FCVSurface& picture = viewport_->getPicture();
    // The sizes are filled in before the flip, so the redraw below covers the same block.
    if (w == 0) w = picture.getWidth();
    if (h == 0) h = handleSurfaceHeight(picture);
    {
        FCLock hold(viewport_->pictureLock());
        picture.flip(flags, x, y, w, h);
    }
    viewport_->redrawArea(x, y, w, h, false);
}

void scobjViewport::tint(int red, int green, int blue, int start, int count) {
    if (!isValid()) return;
    {
        FCLock hold(viewport_->pictureLock());
        viewport_->getPicture().tint(red, green, blue, start, count);
    }
    redraw();
}

// The other two overloads end here. No lock is taken and no redraw is asked for in this method;
// the engine receives the viewport itself and does the drawing.
void scobjViewport::drawTransition(int effect, FCVSurface* picture, FCVSurface* second, FCVSurface* third,
                                   int dx, int dy, int sx, int sy, int w, int h, int key, int step, int count) {
    if (!isValid() || picture == nullptr) return;
    FCDrawEngine engine;
    // The second picture may be null and is passed as it is, while the third is set only when
    // there is one. The engine is local, so the overloads can free their pictures once this
    // returns.
    engine.setup(viewport_, picture, second, dx, dy, sx, sy, w, h);
    if (third != nullptr) engine.setThirdPicture(third);
    engine.draw(effect, key, step, count);
}

void scobjViewport::drawTransition(int effect, const char* picture, const char* second, const char* third,
                                   int dx, int dy, int sx, int sy, int w, int h, int key, int step, int count) {
    if (!isValid() || picture == nullptr) return;
    // These pointers own the loaded pictures until the whole transition has been drawn.
    const std::unique_ptr<FCVSurface> first = loadTransitionPicture(picture);
    const std::unique_ptr<FCVSurface> other = loadTransitionPicture(second);
    const std::unique_ptr<FCVSurface> last = loadTransitionPicture(third);
    drawTransition(effect, first.get(), other.get(), last.get(), dx, dy, sx, sy, w, h, key, step, count);
}

void scobjViewport::drawTransition(int effect, const scobjViewport* picture, const scobjViewport* second,
                                   const scobjViewport* third, int dx, int dy, int sx, int sy, int w, int h,
                                   int key, int step, int count) {
    if (picture == nullptr) return;
    // Each copy takes and releases its lock before the next one starts, so two handles' locks are
    // not held together. A first handle without a viewport gives null, which ends the call in the
    // surface overload.
    const std::unique_ptr<FCVSurface> first = handlePictureCopy(picture);
    const std::unique_ptr<FCVSurface> other = handlePictureCopy(second);
    const std::unique_ptr<FCVSurface> last = handlePictureCopy(third);
    drawTransition(effect, first.get(), other.get(), last.get(), dx, dy, sx, sy, w, h, key, step, count);
}

// ---- scobjViewport: palettes and fades ----

void scobjViewport::setPalette(const pf::RGBQUAD* entries, int start, int count, bool redrawAfter) {
    if (!isValid() || entries == nullptr) return;
    {
        FCLock hold(viewport_->pictureLock());
        viewport_->getPicture().setPalette(entries, start, count);
    }
    if (redrawAfter) redraw();
}

void scobjViewport::setPalette(const scobjPalette& palette, int start, int count, bool redrawAfter) {
    setPalette(palette.getEntries(), start, count, redrawAfter);
}

void scobjViewport::setPalette(const scobjViewport& source, int start, int count, bool redrawAfter) {
    const FCVSurface* surface = source.getSurface();
    if (surface == nullptr) return;
    // The colours pass through a local palette, so the source's lock is released before this
    // viewport's lock is taken.
    scobjPalette colours;
    {
        FCLockPtr hold(source.getPictureLock());
        colours.setFromSurface(*surface);
    }
    setPalette(colours, start, count, redrawAfter);
}

void scobjViewport::setPalette(const scobjWindow& source, int start, int count, bool redrawAfter) {
    if (source.client() != nullptr) setPalette(*source.client(), start, count, redrawAfter);
}

void scobjViewport::setPalette(const char* file, int start, int count, bool redrawAfter) {
    if (!isValid() || file == nullptr) return;
    scobjPalette palette;
    // The file serves only as a source of colours; its pixels are not drawn.
    palette.loadFromImage(file);
    setPalette(palette, start, count, redrawAfter);
}

// Fades this viewport's palette to the target and returns when the last frame has been shown, so
// the caller is held up for the whole fade.
int scobjViewport::paletteFade(const scobjPalette& target, int steps, int stepMs) {
    if (!isValid()) return 0;
    FCVSurface& picture = viewport_->getPicture();
    scobjPalette from;
    {
        FCLock hold(viewport_->pictureLock());
        // The starting colours are copied once, so each step is worked out from the same two
        // palettes and not from the result of the step before.
        from.setFromSurface(picture);
    }
    FCTickTimer timer;
    // A negative time would turn into a huge unsigned wait, so it becomes 0.
    const pf::DWORD frame = stepMs > 0 ? static_cast<pf::DWORD>(stepMs) : 0;
    // With steps = 10, i runs from 0 to 11: twelve frames are shown and 11 is returned.
    for (int i = 0; i <= steps + 1; ++i) {
        {
            // The lock is taken anew for each step, so other threads can reach the picture during
            // the redraw and the wait.
            FCLock hold(viewport_->pictureLock());
            picture.fadePalette(from.getEntries(), target.getEntries(), i, steps);
        }
        redraw();
        timer.waitFrame(frame);
    }
    return steps + 1;
}

void scobjViewport::saveColours() {
    // Callers have checked isValid. The colours stored here are the ones fadeBack returns to, and
    // each new fade replaces them.
    FCLock hold(viewport_->pictureLock());
    savedPalette_.setFromSurface(viewport_->getPicture());
}

scobjPalette scobjViewport::brightnessTarget(int percent, int start, int count) const {
    // Works on a copy so that savedPalette_ keeps the original colours. saveColours has to run
    // first, since the target is built from what it stored.
    scobjPalette target(savedPalette_);
    target.setBrightness(percent, start, count);
    return target;
}

int scobjViewport::fadeToBrightness(int percent, int start, int count, int steps, int stepMs) {
    if (!isValid()) return 0;
    // An empty name tells fadeBack that the viewport itself was faded and not a region over it.
    fadeWindowName_.clear();
    saveColours();
    return paletteFade(brightnessTarget(percent, start, count), steps, stepMs);
}

// Undoes the last fade. After fadeToBrightness it fades this viewport's palette back; after
// regionFade it fades the region's viewport back and then destroys it.
int scobjViewport::fadeBack(int steps, int stepMs) {
    if (!isValid()) return 0;
    if (fadeWindowName_.isEmpty()) return paletteFade(savedPalette_, steps, stepMs);
    // The name is copied before it is cleared, as it is still needed to find the region and to
    // destroy it. Clearing it makes another fadeBack work on this viewport.
    const FCString name(fadeWindowName_);
    fadeWindowName_.clear();
    int result = 0;
    {
        // The inner block ends the handle's life before the viewport it points to is destroyed.
        scobjViewport region(name.getText());
        result = region.paletteFade(savedPalette_, steps, stepMs);
    }
    currentScenario->destroyObject(name.getText());
    return result;
}

// Fades just a part of the viewport by laying a child viewport with the same content over it and
// fading that child's palette. The child stays when the call returns, until fadeBack removes it.
int scobjViewport::regionFade(const char* name, int x, int y, int width, int height, int percent, int start,
                              int count, int steps, int stepMs) {
    if (!isValid() || name == nullptr) return 0;
    // Stored so that fadeBack can find the region again; the local handle below is gone by then.
    fadeWindowName_ = name;
    // Flags 0: a visible viewport without the extra value.
    scobjViewport region(name, viewport_->getName().getText(), x, y, width, height, 0, nullptr);
    // The colours come from this viewport, not from the region. The region is given the same
    // palette next, so they serve as its way back too.
    saveColours();
    const scobjPalette target = brightnessTarget(percent, start, count);
    region.copyPaletteFrom(viewport_->getName().getText());
    // Copies the part at x, y to the region's top-left corner without a redraw, so the region has
    // its content before show and the fade.
    region.blit(*this, 0, 0, x, y, width, height, FCVSurface::kNoKey, false);
    region.show();
    return region.paletteFade(target, steps, stepMs);
}

// ---- scobjViewport: shakes ----

void scobjViewport::shakeContents(int stepMs, int repeats, const char* offsets, int fillColour) {
    if (!isValid()) return;
    FCCriticalSection& lock = viewport_->pictureLock();
    FCVSurface& picture = viewport_->getPicture();
    // The copy is made under the lock, which is released when the lambda returns. Each step draws
    // from this unchanged copy, so offsets count from the original place and do not add up.
    const FCVSurface contents = [&] {
        FCLock hold(lock);
        return FCVSurface(picture);
    }();
    const int w = contents.getWidth();
    const int h = handleSurfaceHeight(contents);
    FCPositionSequence sequence(offsets != nullptr ? offsets : FCPositionSequence::kDefaultText);
    FCTickTimer timer;
    const pf::DWORD frame = stepMs > 0 ? static_cast<pf::DWORD>(stepMs) : 0;
    FCPoint offset;
    for (int pass = 0; pass < repeats; ++pass) {
        // The sequence is made once for all passes, so a second pass depends on next starting over
        // after it has returned 0.
        while (sequence.next(offset) != 0) {
            {
                FCLock hold(lock);
                // The shifted copy leaves strips along the edges uncovered; with kNoFill they keep
                // the pixels of the previous step.
                if (fillColour != kNoFill) picture.fill(fillColour);
                contents.blt(picture, offset.x, offset.y, 0, 0, w, h, FCVSurface::kNoKey);
            }
            redraw();
            timer.waitFrame(frame);
        }
    }
    {
        FCLock hold(lock);
        // Puts the content back at its original place, also when no pass ran. Anything drawn into
        // the picture during the shake is overwritten by the copy.
        contents.blt(picture, 0, 0, 0, 0, w, h, FCVSurface::kNoKey);
    }
    redraw();
}

// Gives a window's corner in the coordinates used to move it: the parent's client coordinates for
// a child, screen coordinates otherwise. A child at screen 150, 120 whose parent's client area
// starts at 100, 100 gives 50, 20.
FCPoint scobjViewport::placeOf(const FCWindow& window) {
    pf::RECT rect{};
    if (!window.getWindowRectRaw(rect)) return FCPoint();
    pf::POINT corner{rect.left, rect.top};
    const pf::HWND parent = pf::GetParent(window.getHwnd());
    // GetParent returns the owner for a popup window, and a popup is placed in screen coordinates,
    // so the style has to be tested as well as the handle.
    const bool child = (pf::GetWindowLongPtrA(window.getHwnd(), pf::GWL_STYLE) & pf::WS_CHILD) != 0;
    if (child && parent != nullptr) pf::ScreenToClient(parent, &corner);
    return FCPoint(corner.x, corner.y);
}

void scobjViewport::shake(FCWindow& window, int stepMs, int repeats, const char* offsets, bool restore) {
    // Each move is made from this fixed place: with home at 50, 20 an offset of -4, 0 moves the
    // window to 46, 20, whatever the step before was.
    const FCPoint home = placeOf(window);
    FCPositionSequence sequence(offsets != nullptr ? offsets : FCPositionSequence::kDefaultText);
    FCTickTimer timer;
    const pf::DWORD frame = stepMs > 0 ? static_cast<pf::DWORD>(stepMs) : 0;
    FCPoint offset;
    for (int pass = 0; pass < repeats; ++pass) {
        while (sequence.next(offset) != 0) {
            window.moveTo(home.x + offset.x, home.y + offset.y, 0, 0, true, false);
            timer.waitFrame(frame);
        }
    }
    // Without restore the window stays at the last offset of the sequence.
    if (restore) window.moveTo(home.x, home.y, 0, 0, true, false);
}

void scobjViewport::shakeWindow(int stepMs, int repeats, const char* offsets, bool restore) {
    if (isValid()) shake(*viewport_, stepMs, repeats, offsets, restore);
}

// ---- scobjWindow ----

scobjWindow::scobjWindow(const char* name) : scobjBase(name, 1) { bind(name); }

scobjWindow::scobjWindow(const char* name, const char* parentName, int x, int y, int width, int height, int flags,
                         const char* picture)
    : scobjBase(name, 1) {
    if (currentScenario == nullptr || name == nullptr) return;
    currentScenario->createPopupEx(name, parentName, x, y, width, height, flags, picture);
    bind(name);
}

scobjWindow::~scobjWindow() {
    // The client handle is deleted either way, as release drops it too; the flag decides only
    // whether the popup itself goes.
    if (keep_ == 0)
        release();
    else
        dropClient();
}

void scobjWindow::bind(const char* name) {
    if (currentScenario == nullptr || name == nullptr) return;
    FCVWin* window = currentScenario->findWindow(name);
    // A name that belongs to another kind of window leaves both window_ and client_ null, so the
    // handle does nothing.
    if (window == nullptr || window->windowKind() != FCVWin::kPopupViewport) return;
    window_ = static_cast<FCPopupViewport*>(window);
    FCString clientName(name);
    clientName += "Client";
    try {
        // The client handle is owned here and deleted in dropClient. It has a keep flag of 1 of
        // its own, so deleting it does not destroy the client window.
        client_ = makeOnHeap<scobjViewport>("scobjWindow - createEngine", clientName.getText());
    } catch (const NotEnoughMemoryException&) {
        // Without this the handle would hold a popup but no client when the exception goes on to
        // the caller.
        window_ = nullptr;
        throw;
    }
}

void scobjWindow::dropClient() {
    delete client_;
    // Deleting a null pointer has no effect, so with this reset dropClient can run again, as it
    // does in the destructor after a release.
    client_ = nullptr;
}

bool scobjWindow::isValid() const { return currentScenario != nullptr && window_ != nullptr; }

void scobjWindow::release() {
    // Destroying is asked for by name, once, for the popup; the client handle is dropped
    // afterwards.
    if (currentScenario != nullptr && window_ != nullptr) currentScenario->destroyObject(name_.getText());
    window_ = nullptr;
    dropClient();
}

void scobjWindow::openWindow(const char* name, int x, int y, int width, int height, int flags,
                             const char* picture) {
    // The handle lasts only for this call. The popup stays open because the constructor sets the
    // keep flag.
    const scobjWindow opened(name, nullptr, x, y, width, height, flags, picture);
}

void scobjWindow::linkTo(const char* otherName) {
    if (isValid()) currentScenario->linkObjects(name_.getText(), otherName, 0, 0, 0);
}

void scobjWindow::copyPaletteFrom(const char* source) {
    if (isValid() && client_ != nullptr) client_->copyPaletteFrom(source);
}

// Reports the size of the client viewport, not that of the popup with its frame.
int scobjWindow::width() const { return isValid() && client_ != nullptr ? client_->width() : 0; }

int scobjWindow::height() const { return isValid() && client_ != nullptr ? client_->height() : 0; }

void scobjWindow::show() {
    if (isValid()) window_->show(pf::SW_SHOWNORMAL);
}

// This is the place of the popup itself, unlike the sizes above.
FCPoint scobjWindow::position() const { return isValid() ? scobjViewport::placeOf(*window_) : FCPoint(); }

void scobjWindow::bringToFront(bool focus) {
    if (!isValid()) return;
    pf::SetForegroundWindow(window_->getHwnd());
    // A client handle can exist without a viewport when no window of its name was found, so both
    // are tested.
    if (!focus || client_ == nullptr || client_->getViewport() == nullptr) return;
    // The popup is what comes to the foreground, but the focus goes to its client viewport.
    if (FCUlvex* manager = currentScenario->getOwner()) manager->setFocusWindow(client_->getViewport());
}

void scobjWindow::shakeWindow(int stepMs, int repeats, const char* offsets, bool restore) {
    // Moves the whole popup; shakeContents moves the picture inside the client instead.
    if (isValid()) scobjViewport::shake(*window_, stepMs, repeats, offsets, restore);
}

// ---- scobjWindow: the client's operations ----

void scobjWindow::redrawAll() {
    // From here on testing client_ is enough: bind creates it only for a popup that was found,
    // release drops it, and the client's methods check their own viewport.
    if (client_ != nullptr) client_->redrawAll();
}

void scobjWindow::redrawArea(int x, int y, int width, int height) {
    if (client_ != nullptr) client_->redrawArea(x, y, width, height);
}

void scobjWindow::updateMagnify(int x, int y, int width, int height) {
    if (client_ != nullptr) client_->updateMagnify(x, y, width, height);
}

void scobjWindow::beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int fontHeight, int fontWeight,
                                 int style, int pitchAndFamily, int charSet, const char* faceName) {
    if (client_ != nullptr)
        client_->beginTextInput(x, y, colour, maxLength, fontHeight, fontWeight, style, pitchAndFamily, charSet,
                                faceName);
}

FCString scobjWindow::endTextInput() { return client_ != nullptr ? client_->endTextInput() : FCString(); }

void scobjWindow::addClickMap(FCClickMap* map, int flag) {
    if (client_ != nullptr) client_->addClickMap(map, flag);
}

void scobjWindow::removeClickMap(FCClickMap* map) {
    if (client_ != nullptr) client_->removeClickMap(map);
}

void scobjWindow::fill(int colour, const FCRect* rect) {
    if (client_ != nullptr) client_->fill(colour, rect);
}

void scobjWindow::fillArea(int colour, int x, int y, int width, int height) {
    if (client_ != nullptr) client_->fillArea(colour, x, y, width, height);
}

void scobjWindow::drawPicture(const char* file, bool redraw) {
    if (client_ != nullptr) client_->drawPicture(file, redraw);
}

int scobjWindow::drawFile(const char* file, int x, int y, int sourceX, int sourceY, int width, int height,
                          int effect, int speed) {
    return client_ != nullptr ? client_->drawFile(file, x, y, sourceX, sourceY, width, height, effect, speed) : 0;
}

int scobjWindow::compose(int effect, ...) {
    // Tested before va_start, so this early return leaves no list open.
    if (client_ == nullptr) return 0;
    va_list sets;
    va_start(sets, effect);
    // The started list goes to composeV, since the client's compose could not take it.
    const int result = client_->composeV(effect, sets);
    va_end(sets);
    return result;
}

void scobjWindow::blit(FCVSurface* source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw) {
    if (client_ != nullptr) client_->blit(source, dx, dy, sx, sy, w, h, key, redraw);
}

void scobjWindow::blit(const scobjViewport& source, int dx, int dy, int sx, int sy, int w, int h, int key,
                       bool redraw) {
    if (client_ != nullptr) client_->blit(source, dx, dy, sx, sy, w, h, key, redraw);
}

void scobjWindow::blit(const scobjWindow& source, int dx, int dy, int sx, int sy, int w, int h, int key,
                       bool redraw) {
    // The client's overload for a scobjWindow takes the source popup's own client.
    if (client_ != nullptr) client_->blit(source, dx, dy, sx, sy, w, h, key, redraw);
}

void scobjWindow::blitTo(FCVSurface* destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    if (client_ != nullptr) client_->blitTo(destination, dx, dy, sx, sy, w, h, key);
}

void scobjWindow::copyTo(FCVSurface* destination, int x, int y, int w, int h) {
    if (client_ != nullptr) client_->copyTo(destination, x, y, w, h);
}

void scobjWindow::flip(int flags, int x, int y, int w, int h) {
    if (client_ != nullptr) client_->flip(flags, x, y, w, h);
}

void scobjWindow::tint(int red, int green, int blue, int start, int count) {
    if (client_ != nullptr) client_->tint(red, green, blue, start, count);
}

void scobjWindow::drawTransition(int effect, FCVSurface* picture, FCVSurface* second, FCVSurface* third, int dx,
                                 int dy, int sx, int sy, int w, int h, int key, int step, int count) {
    if (client_ != nullptr)
        client_->drawTransition(effect, picture, second, third, dx, dy, sx, sy, w, h, key, step, count);
}

void scobjWindow::setPalette(const scobjPalette& palette, int start, int count, bool redraw) {
    if (client_ != nullptr) client_->setPalette(palette, start, count, redraw);
}

void scobjWindow::setPalette(const char* file, int start, int count, bool redraw) {
    if (client_ != nullptr) client_->setPalette(file, start, count, redraw);
}

int scobjWindow::paletteFade(const scobjPalette& target, int steps, int stepMs) {
    return client_ != nullptr ? client_->paletteFade(target, steps, stepMs) : 0;
}

int scobjWindow::fadeToBrightness(int percent, int start, int count, int steps, int stepMs) {
    // The saved colours and the region's name are kept in the client handle, so fadeBack has to be
    // called on the same scobjWindow; a new handle of that name knows nothing of the fade.
    return client_ != nullptr ? client_->fadeToBrightness(percent, start, count, steps, stepMs) : 0;
}

int scobjWindow::fadeBack(int steps, int stepMs) { return client_ != nullptr ? client_->fadeBack(steps, stepMs) : 0; }

int scobjWindow::regionFade(const char* name, int x, int y, int width, int height, int percent, int start,
                            int count, int steps, int stepMs) {
    // The region becomes a child of the client viewport, so x and y count from the client's
    // top-left corner.
    return client_ != nullptr
               ? client_->regionFade(name, x, y, width, height, percent, start, count, steps, stepMs)
               : 0;
}

void scobjWindow::shakeContents(int stepMs, int repeats, const char* offsets, int fillColour) {
    if (client_ != nullptr) client_->shakeContents(stepMs, repeats, offsets, fillColour);
}
