// Scenario operations that draw into named windows and objects: pictures
// put into viewports through the window transitions, solid fills,
// compositions of several picture files, rotations, zooms, magnification,
// grey palette fades, and the draw dispatcher that picks one of them by what
// the names denote. A name is a scenario object first and a window of the
// engine manager second; a name that is neither draws nothing.
#include <cstdarg>
#include <cstdlib>
#include <memory>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/FCDrawEngine.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCTickTimer.h"
#include "viewport/FCVWin.h"

namespace {

// Resolves the names of a draw request to windows, surface objects, print areas or picture files
// and carries the request out. The draw dispatcher picks the target first and then the source, and
// most window output goes through drawToWindow, which hands a picture to a draw engine for one
// transition. Fills and compositions are first built as a work surface of the window's size and
// then shown the same way. Zooms and palette fades instead run their own frame loops on the
// viewport's picture, taking its lock for each frame and releasing it before the redraw. Surfaces
// loaded or built here are local, so they have to outlive the draw call that reads them.
constexpr int kPaletteFade = 9;
// The rotation effects are 60 to 63, both ends included. The rotating draws replace an effect
// outside this range with 60.
constexpr int kFirstRotation = 60;
constexpr int kLastRotation = 63;
// The angle step the transitions give a rotation.
constexpr int kRotationStep = 5;
// The side of a rotated part whose size came out below 1.
constexpr int kDefaultPartSide = 16;
// The frame of a grey palette fade.
constexpr pf::DWORD kFadeFrameMs = 40;

bool isRotation(int effect) { return effect >= kFirstRotation && effect <= kLastRotation; }

int absoluteHeight(const FCVSurface& surface) { return std::abs(surface.getHeight()); }

// A surface object's surface, else the picture file of that path loaded
// into `loaded`; null when there is neither.
FCVSurface* objectOrFile(FCScenario& scenario, const char* name, std::unique_ptr<FCVSurface>& loaded) {
    if (auto* body = static_cast<FCVSurface*>(scenario.getObjectBody(name, FCSCType::kSurface))) return body;
    if (name == nullptr || !FCFileUty::exists(name)) return nullptr;
    loaded = std::make_unique<FCVSurface>(name);
    return loaded.get();
}

// Source values that fill rather than draw: -1 and null.
bool isFillSource(std::intptr_t source) { return source == -1 || source == 0; }

const char* nameOf(std::intptr_t value) { return reinterpret_cast<const char*>(value); }

// Draws into a surface object for the dispatcher: a fill, or a copy of a
// surface object, a viewport's picture or a picture file; a window of
// another kind answers its kind.
int drawIntoSurface(FCScenario& scenario, FCVSurface* destination, std::intptr_t source, int x, int y, int sx,
                    int sy, int w, int h, int key) {
    if (isFillSource(source)) {
        // The source value doubles as the fill code: -1 fills with 255 and null with 0.
        FCScenario::fillSurfaceRect(destination, static_cast<int>(source), x, y, sx, sy, w, h);
        return 0;
    }
    const char* sourceName = nameOf(source);
    FCVSurface* picture = scenario.getSurfaceOf(sourceName);
    if (picture == nullptr) {
        // A window name wins over a file of the same name. No drawing is done in this case, and
        // the result is the window's kind instead of 0.
        if (FCVWin* window = scenario.findWindow(sourceName)) return window->windowKind();
        // The choice also decides the palette: the copy without a key takes over the picture's
        // palette, the keyed one keeps the destination's.
        if (key != FCVSurface::kNoKey)
            FCScenario::bltFileToSurfaceKey(destination, sourceName, x, y, sx, sy, w, h, key);
        else
            FCScenario::bltFileToSurface(destination, sourceName, x, y, sx, sy, w, h);
        return 0;
    }
    // Keeps a viewport's picture locked for the whole copy; for a surface object the pointer is
    // null.
    FCLockPtr hold(scenario.getPictureLockOf(sourceName));
    if (key != FCVSurface::kNoKey)
        FCScenario::bltToSurfaceKey(destination, picture, x, y, sx, sy, w, h, key);
    else
        FCScenario::bltToSurface(destination, picture, x, y, sx, sy, w, h);
    return 0;
}

// Draws into a print area for the dispatcher: a clear, a surface object
// over the rectangle (x, y, w, h; 0 takes the surface's size), or a picture
// file; key -2 draws opaquely.
int drawIntoPrintArea(FCScenario& scenario, FCPrintArea& area, std::intptr_t source, int x, int y, int w, int h,
                      int key, int waitClear, int clip) {
    if (isFillSource(source)) {
        // A fill clears the area whichever fill value was given, and the rectangle is not used.
        area.clearArea(false, true);
        return 0;
    }
    const char* sourceName = nameOf(source);
    if (auto* picture = static_cast<FCVSurface*>(scenario.getObjectBody(sourceName, FCSCType::kSurface))) {
        if (w == 0) w = picture->getWidth();
        if (h == 0) h = absoluteHeight(*picture);
        const FCRect rect(x, y, x + w, y + h);
        if (key != FCVSurface::kNoKey)
            area.putSurface(picture, rect, key, clip != 0, waitClear != 0);
        else
            area.putSurfaceOpaque(picture, rect, clip != 0, waitClear != 0);
        return 0;
    }
    // The rectangle applies to surface objects only; a picture file is put without x, y, w and h.
    if (key != FCVSurface::kNoKey)
        area.putImageFile(sourceName, key, clip != 0, waitClear != 0);
    else
        area.putImageFileOpaque(sourceName, clip != 0, waitClear != 0);
    return 0;
}

}  // namespace

// Returns 0 when there is no such window and -1 once the engine has drawn. Sizes go to the engine
// as given, a 0 included. The surface is read during the draw call, so the caller keeps it alive,
// and unchanged by other threads, until this returns.
int FCScenario::drawToWindow(const char* windowName, FCVSurface* surface, int x, int y, int sx, int sy, int w,
                             int h, int effect, int speed) {
    FCVWin* window = findWindow(windowName);
    if (window == nullptr) return 0;
    FCDrawEngine engine;
    engine.setup(window, surface, nullptr, x, y, sx, sy, w, h);
    // The palette fade counts its steps in x and has no speed.
    const int first = effect == kPaletteFade ? x : speed;
    // A rotation gets the fixed angle step of 5 here; drawRotated and drawRotatedPart let the
    // caller choose it.
    engine.draw(effect, first, isRotation(effect) ? kRotationStep : 0, 0);
    return -1;
}

int FCScenario::drawFileToWindow(const char* windowName, const char* path, int x, int y, int sx, int sy, int w,
                                 int h, int effect, int speed) {
    // Checking the window first avoids loading a picture that could not be shown.
    if (findWindow(windowName) == nullptr || path == nullptr) return 0;
    FCVSurface picture(path);
    return drawToWindow(windowName, &picture, x, y, sx, sy, w, h, effect, speed);
}

int FCScenario::fillWindow(const char* viewportName, int colour, int x, int y, int sx, int sy, int w, int h,
                           int effect) {
    FCVWin* viewport = findViewport(viewportName);
    if (viewport == nullptr || viewport->pictureSurface() == nullptr) return 0;
    // The work surface takes the viewport's client size, so a 640 by 480 client area gives a 640
    // by 480 fill. A colour of -1 becomes 255, and other values are used as they are.
    FCVSurface filled(getObjectWidth(viewport->getName().getText()), getObjectHeight(viewport->getName().getText()),
                      colour == -1 ? 255 : colour);
    {
        FCLock hold(viewport->pictureLock());
        // The fill colour is a palette index, so the work surface needs the viewport's palette to
        // show the same colour. The lock covers only this read and is released before the
        // transition starts.
        filled.copyPalette(*viewport->pictureSurface());
    }
    return drawToWindow(viewport->getName().getText(), &filled, x, y, sx, sy, w, h, effect, FCVSurface::kNoKey);
}

int FCScenario::composeWindow(const char* windowName, int effect, ...) {
    std::va_list sets;
    va_start(sets, effect);
    const int result = composeWindowList(windowName, effect, sets);
    va_end(sets);
    return result;
}

// Reads sets of path, key, x and y until a null path, building the whole composition off screen
// before a single transition shows it. The sets "a.bmp", kNoKey, 0, 0, "b.bmp", 0, 32, 16, null
// put the first picture at (0, 0) and the second over it at (32, 16) with key 0. Later pictures
// cover earlier ones, and the palette comes from the last picture without a key.
int FCScenario::composeWindowList(const char* windowName, int effect, std::va_list sets) {
    FCVWin* viewport = findViewport(windowName);
    if (viewport == nullptr) return 0;
    const char* name = viewport->getName().getText();
    FCVSurface work(getObjectWidth(name), getObjectHeight(name), 0);
    for (;;) {
        // The null path is the only end of the list, so it has to be passed as a pointer: a bare 0
        // is an int and may be narrower than what va_arg reads here. The types and order of the
        // reads below must match the caller's arguments exactly.
        const char* path = va_arg(sets, const char*);
        if (path == nullptr) break;
        const int key = va_arg(sets, int);
        const int x = va_arg(sets, int);
        const int y = va_arg(sets, int);
        if (key == FCVSurface::kNoKey)
            bltFileToSurface(&work, path, x, y, 0, 0, 0, 0);
        else
            bltFileToSurfaceKey(&work, path, x, y, 0, 0, 0, 0, key);
    }
    return drawToWindow(name, &work, 0, 0, 0, 0, 0, 0, effect, FCVSurface::kNoKey);
}

int FCScenario::drawRotated(const char* windowName, const char* image, const char* second, const char* third, int x,
                            int y, int sx, int sy, int w, int h, int key, int step, int effect, int turns) {
    FCVWin* window = findWindow(windowName);
    if (window == nullptr) return 0;
    // Owns up to three pictures loaded from files. They have to last until the engine has drawn,
    // since the engine is given plain pointers.
    std::unique_ptr<FCVSurface> loaded[3];
    FCVSurface* picture = objectOrFile(*this, image, loaded[0]);
    if (picture == nullptr) return 0;
    // The second and third pictures are optional: a name that is neither a surface object nor a
    // file gives null, and the draw goes on without it. Only a missing first picture ends the
    // call.
    FCVSurface* back = objectOrFile(*this, second, loaded[1]);
    FCVSurface* backdrop = objectOrFile(*this, third, loaded[2]);
    if (w == 0) w = picture->getWidth();
    if (h == 0) h = absoluteHeight(*picture);
    FCDrawEngine engine;
    engine.setup(window, picture, back, x, y, sx, sy, w, h);
    if (backdrop != nullptr) engine.setThirdPicture(backdrop);
    engine.draw(isRotation(effect) ? effect : kFirstRotation, key, step, turns);
    return -1;
}

// Cuts the part out into a surface of its own and rotates that, so the engine reads from (0, 0)
// and sx and sy matter only for the cut.
int FCScenario::drawRotatedPart(const char* windowName, const char* image, int x, int y, int sx, int sy, int w,
                                int h, int key, int effect, int step) {
    FCVWin* window = findWindow(windowName);
    if (window == nullptr) return 0;
    std::unique_ptr<FCVSurface> loaded;
    FCVSurface* picture = objectOrFile(*this, image, loaded);
    if (picture == nullptr) return 0;
    // A size of 0 means the rest of the picture. At a width of 100, sx 40 gives 60; sx 120 gives
    // -20, which the check below turns into 16.
    if (w == 0) w = picture->getWidth() - sx;
    if (h == 0) h = absoluteHeight(*picture) - sy;
    if (w < 1) w = kDefaultPartSide;
    if (h < 1) h = kDefaultPartSide;
    FCVSurface part(w, h, 0);
    // The part starts with its own palette, and the copied pixels are indexes that need the
    // picture's.
    part.copyPalette(*picture);
    picture->blt(part, 0, 0, sx, sy, w, h, FCVSurface::kNoKey);
    FCDrawEngine engine;
    engine.setup(window, &part, nullptr, x, y, 0, 0, w, h);
    engine.draw(isRotation(effect) ? effect : kFirstRotation, key, step, 0);
    return -1;
}

int FCScenario::zoomSurface(const char* windowName, const char* surfaceName, int fromX, int fromY, int fromW,
                            int fromH, int toX, int toY, int toW, int toH, int steps, std::intptr_t background) {
    auto* source = static_cast<FCVSurface*>(getObjectBody(surfaceName, FCSCType::kSurface));
    // The loop divides by steps, so 0 has to be turned away here.
    if (source == nullptr || steps == 0) return 0;
    const int sourceWidth = source->getWidth();
    const int sourceHeight = absoluteHeight(*source);
    FCVWin* viewport = findViewport(windowName);
    if (viewport == nullptr || viewport->pictureSurface() == nullptr) {
        // A surface object has no frames to show, so it gets only the final rectangle, without
        // background, steps or palette copy.
        if (auto* target = static_cast<FCVSurface*>(getObjectBody(windowName, FCSCType::kSurface)))
            source->stretch(*target, toX, toY, toW, toH, 0, 0, sourceWidth, sourceHeight);
        return 0;
    }
    FCVSurface& target = *viewport->pictureSurface();

    // The background: none, a palette index, or a picture drawn at (0, 0).
    const bool hasBackground = background != -1;
    // The argument carries either an index or the address of a name. Windows keeps the lowest
    // addresses unmapped, so a valid name pointer does not fall into 0 to 255.
    const bool backgroundIsIndex = hasBackground && background < 256;
    std::unique_ptr<FCVSurface> loaded;
    FCVSurface* backgroundPicture = nullptr;
    if (hasBackground && !backgroundIsIndex) backgroundPicture = objectOrFile(*this, nameOf(background), loaded);

    FCCriticalSection& lock = viewport->pictureLock();
    {
        FCLock hold(lock);
        target.copyPalette(*source);
    }
    // Starts at 1, so the first frame is already one step on from the starting rectangle, and the
    // last lands exactly on the target. From 0 to 100 in 4 steps, left runs 25, 50, 75, 100.
    // Multiplying before dividing matters: a distance of 10 gives 10 * 1 / 4 = 2 in the first
    // step, where 1 / 4 alone would be 0.
    for (int k = 1; k <= steps; ++k) {
        const int left = fromX + (toX - fromX) * k / steps;
        const int top = fromY + (toY - fromY) * k / steps;
        const int width = fromW + (toW - fromW) * k / steps;
        const int height = fromH + (toH - fromH) * k / steps;
        {
            // Background and picture are drawn under one hold, so another thread that takes the
            // lock does not see a frame with only the background. Releasing it after each frame
            // lets such a thread in between.
            FCLock hold(lock);
            if (backgroundIsIndex)
                target.fill(static_cast<int>(background));
            else if (backgroundPicture != nullptr)
                backgroundPicture->blt(target, 0, 0, 0, 0, backgroundPicture->getWidth(),
                                       absoluteHeight(*backgroundPicture), FCVSurface::kNoKey);
            source->stretch(target, left, top, width, height, 0, 0, sourceWidth, sourceHeight);
        }
        // A background repaints the whole picture, so the whole window is redrawn. Without one,
        // only the new rectangle has changed, and what earlier frames drew outside it stays in the
        // picture.
        if (hasBackground) {
            viewport->redraw(nullptr, false);
        } else {
            FCRect drawn(left, top, left + width, top + height);
            drawn.normalize();
            viewport->redraw(&drawn, false);
        }
        // Gives other threads a chance to run between frames.
        pf::Sleep(1);
    }
    return 0;
}

// `value` depends on the target: for a print area it is a flag, for a viewport the number of the
// transition that brings in the fill, and a surface object ignores it.
int FCScenario::clearObject(const char* name, int value) {
    if (auto* body = static_cast<FCVSurface*>(getObjectBody(name, FCSCType::kSurface))) {
        body->fill(0);
        return 0;
    }
    if (FCPrintArea* area = getPrintArea(name)) {
        area->clearArea(value != 0, true);
        return 0;
    }
    if (findViewport(name) != nullptr) fillWindow(name, 0, 0, 0, 0, 0, 0, 0, value);
    return 0;
}

int FCScenario::magnifyWindow(const char* targetName, const char* sourceName, int a, int b, int c, int d) {
    // The cast leaves out windows that findViewport returns but that are not FCViewport objects;
    // for them nothing is drawn.
    auto* target = dynamic_cast<FCViewport*>(findViewport(targetName));
    if (target == nullptr) return 0;
    if (auto* source = static_cast<FCVSurface*>(getObjectBody(sourceName, FCSCType::kSurface))) {
        {
            FCLock hold(target->pictureLock());
            // Takes the source from (a, b) to its far corner: for a 200 by 100 surface with a 50
            // and b 20, that is a block of 150 by 80.
            source->bltScaled(target->getPicture(), 0, 0, a, b, source->getWidth() - a, absoluteHeight(*source) - b,
                              c, d);
        }
        target->redraw(nullptr, false);
        return 0;
    }
    // Here the source viewport does the work and receives the target window itself; no lock is
    // taken and no redraw is made on this path.
    if (auto* source = dynamic_cast<FCViewport*>(findViewport(sourceName))) source->magnify(target, a, b, c, d);
    return 0;
}

int FCScenario::fadeViewportPalette(const char* viewportName, int steps, int level, int keep) {
    FCVWin* viewport = findViewport(viewportName);
    if (viewport == nullptr || viewport->pictureSurface() == nullptr) return 0;
    FCVSurface& surface = *viewport->pictureSurface();
    const auto grey = static_cast<pf::BYTE>(level);
    pf::RGBQUAD target[256];
    // All 256 entries get the same grey, so the picture's colours run together as the palette
    // approaches the target.
    for (pf::RGBQUAD& entry : target) entry = pf::RGBQUAD{grey, grey, grey, 0};
    FCTickTimer timer;
    // Without keep there is one more frame, with j one past steps. For 10 steps that is 12 frames
    // instead of 11, paced at 40 ms each.
    const int last = keep != 0 ? steps : steps + 1;
    FCCriticalSection& lock = viewport->pictureLock();
    for (int j = 0; j <= last; ++j) {
        {
            // Held for the palette change only, so the lock is free during the redraw and the wait
            // for the frame.
            FCLock hold(lock);
            surface.applyPalette(target, j, steps, false);
        }
        viewport->redraw(nullptr, false);
        timer.waitFrame(kFadeFrameMs);
    }
    // This hold lasts to the end of the method, so the fill and the colour table change are one
    // step to other users of the lock. The picture's former pixels are gone afterwards.
    FCLock hold(lock);
    surface.fill(level);
    if (keep != 0) surface.applyColorTable(true);
    return 0;
}

// The meaning of the numbers depends on the target. A surface object reads a to f as x, y, sx, sy,
// w, h and h as the key; a print area reads c to f as x, y, w, h, with h as the key, l as
// waitClear and m as clip. A window reads a to f like a surface object, then g as the effect and h
// as the speed.
int FCScenario::draw(const char* name, std::intptr_t source, int a, int b, int c, int d, int e, int f, int g, int h,
                     int l, int m) {
    if (FCSignature* object = findObject(name)) {
        switch (object->type()) {
        case FCSCType::kSurface:
            // The type was checked by the switch, which is what allows the cast of a body fetched
            // without a type.
            return drawIntoSurface(*this, static_cast<FCVSurface*>(getObjectBody(name)), source, a, b, c, d, e, f, h);
        case FCSCType::kPrintArea:
            return drawIntoPrintArea(*this, *getPrintArea(name), source, c, d, e, f, h, l, m);
        default:
            // Objects of other types are not drawn into; the caller gets the type number back.
            return object->type();
        }
    }
    if (findWindow(name) == nullptr) return 0;
    if (isFillSource(source)) return fillWindow(name, static_cast<int>(source), a, b, c, d, e, f, g);
    if (auto* picture = static_cast<FCVSurface*>(getObjectBody(nameOf(source), FCSCType::kSurface)))
        return drawToWindow(name, picture, a, b, c, d, e, f, g, h);
    // A source that is not a surface object is taken as a file path here. Unlike a draw into a
    // surface object, a viewport's name is not looked up as a source.
    return drawFileToWindow(name, nameOf(source), a, b, c, d, e, f, g, h);
}

void FCScenario::createViewportOver(const char* name, const char* parent, const char* sourceName, int x, int y,
                                    int effect) {
    FCVWin* source = findWindow(sourceName);
    if (source == nullptr) return;
    if (source->windowKind() == FCVWin::kPopupViewport) {
        // A popup viewport is replaced by the window named after it with "Client" added, so "Menu"
        // leads to "MenuClient". The call then starts over with that name, and does nothing if
        // there is no such window.
        const FCString clientName(FCString(sourceName), FCString("Client"));
        createViewportOver(name, parent, clientName.getText(), x, y, effect);
        return;
    }
    if (source->windowKind() != FCVWin::kViewport) return;
    createViewport(name, parent, x, y, getObjectWidth(sourceName), getObjectHeight(sourceName), nullptr);
    // An effect of 255 creates the viewport without drawing the source's picture into it. The
    // lookup also ends the call when no viewport of that name exists after the creation.
    if (effect == 255 || findViewport(name) == nullptr) return;
    // Sets the new viewport's palette before the transition, so its first steps already use the
    // source's colours.
    copyPalette(name, sourceName);
    // The transition reads its picture over many steps: a copy, taken while
    // no other thread draws into the source.
    FCVSurface picture = [&] {
        FCLock hold(source->pictureLock());
        return FCVSurface(*source->pictureSurface());
    }();
    drawToWindow(name, &picture, 0, 0, 0, 0, 0, 0, effect, FCVSurface::kNoKey);
}
