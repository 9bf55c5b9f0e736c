// scobjViewport and scobjWindow: the scenario-side handles of a plain 8-bit
// viewport (FCViewport, kind 5) and of a popup viewport (kind 6) with the
// viewport inside it. A handle names a window of the engine manager's list
// and acts on it through the running scenario object: it draws pictures,
// fills, copies and blends surfaces, changes and fades palettes, attaches
// click maps, runs text input, and moves, shakes and shows its window.
//
// Every operation does nothing (answering 0, or an empty result) when no
// scenario object runs or the handle is not bound to a window. "Redraw"
// below means a redraw of the whole window. Timed operations (palette
// fades, shakes) run on the calling scenario thread for their whole
// length, each step paced by an FCTickTimer.
//
// The keep flag is 1: a handle leaves its window when it is deleted; with
// keep 0 it destroys the window of its name.
#pragma once

#include <cstdarg>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/scobjPalette.h"
#include "viewport/scobjBase.h"

class FCClickMap;
class FCCriticalSection;
class FCPopupViewport;
class FCVSurface;
class FCViewport;
class FCWindow;
class scobjWindow;

class scobjViewport : public scobjBase {
public:
    // Placement codes of drawFile (x and y lie in kFirstCode .. kLastCode).
    static constexpr int kFirstCode = 0xFFFF7;
    static constexpr int kLastCode = 0xFFFFE;
    static constexpr int kAlignRight = 0xFFFF9;   // x: client width − picture width
    static constexpr int kAlignLeft = 0xFFFFA;    // x: 0
    static constexpr int kAlignCentre = 0xFFFFC;  // x or y: centred
    static constexpr int kAlignBottom = 0xFFFF7;  // y: client height − picture height
    static constexpr int kAlignTop = 0xFFFF8;     // y: 0
    // The fill colour of shakeContents that leaves the surface unfilled.
    static constexpr int kNoFill = -1;

    // Binds to the window of that name when it is a viewport; for a popup
    // viewport, to the viewport inside it (name + "Client").
    explicit scobjViewport(const char* name);
    // Has the scenario object create the viewport (createViewportEx, the
    // flags and the picture, a file name or a colour index below 256, as it
    // reads them), then binds to it.
    scobjViewport(const char* name, const char* parentName, int x, int y, int width, int height, int flags,
                  const char* picture);
    // With keep 0: release.
    ~scobjViewport() override;

    // A scenario object runs and a viewport is bound.
    bool isValid() const;
    FCViewport* getViewport() const { return viewport_; }
    // The viewport's 8-bit picture; null when not bound.
    FCVSurface* getSurface() const;
    // The viewport's picture lock (SurfaceServices::ViewWindow); null when
    // not bound.
    FCCriticalSection* getPictureLock() const;
    const scobjPalette& getSavedPalette() const { return savedPalette_; }
    const FCString& getFadeWindowName() const { return fadeWindowName_; }

    // ---- Life ----

    // Destroys the named object through the scenario object, then unbinds.
    void release();
    // Links this named object with the other (FCScenario::linkObjects).
    void linkTo(const char* otherName);
    // The viewport takes the colour table of a named window or surface, or
    // of a picture file (FCScenario::copyPalette).
    void copyPaletteFrom(const char* source);

    // ---- Geometry and input ----

    // The client size; 0 when not bound.
    int width() const;
    int height() const;
    // ShowWindow (SW_SHOWNORMAL).
    void show();
    void redrawAll();
    void redrawArea(int x, int y, int width, int height);
    // Redraws the magnified areas that meet the rectangle.
    void updateMagnify(int x, int y, int width, int height);
    // The client point in screen coordinates; false when not bound.
    bool clientToScreen(pf::POINT& point) const;
    // Moves the pointer to the client point. Only points inside the client
    // area are taken, and the platform moves the real pointer only over
    // the game's own focused window; the desktop's pointer elsewhere is
    // never moved.
    void setCursorPos(int x, int y);
    // The window's origin as the scenario object gives it.
    FCPoint position() const;
    // Starts text input in the viewport (FCViewport::beginTextInput) and
    // makes it the engine manager's focus window, which the UI thread
    // gives the keyboard focus.
    void beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int fontHeight, int fontWeight,
                        int style, int pitchAndFamily, int charSet, const char* faceName);
    // Clears the focus window and returns the edited text.
    FCString endTextInput();
    // SetForegroundWindow; with focus, also the focus window.
    void bringToFront(bool focus);
    // Attaches the map at its own position (flag: save what it covers).
    void addClickMap(FCClickMap* map, int flag);
    void removeClickMap(FCClickMap* map);

    // ---- Surface operations (each redraws unless stated) ----

    // The rectangle, or with null the whole surface, becomes the index.
    void fill(int colour, const FCRect* rect);
    void fillArea(int colour, int x, int y, int width, int height);
    // The picture file tiled over the surface with its colour table;
    // redraws only when asked.
    void drawPicture(const char* file, bool redraw);
    // Resolves the placement codes of x and y (resolvePlacement; the
    // picture is loaded to measure it only for a code), then the scenario
    // object draws the file into the viewport with the further values
    // (FCScenario::drawFileToWindow). Its result.
    int drawFile(const char* file, int x, int y, int sourceX, int sourceY, int width, int height, int effect,
                 int speed);
    // The placement codes of drawFile for a picture of that size in a client
    // area of that size; other values come back as they are.
    static void resolvePlacement(int& x, int& y, int pictureWidth, int pictureHeight, int clientWidth,
                                 int clientHeight);
    // Sets of (const char* file, int key, int x, int y) up to a null file:
    // a picture of the client size receives each file at its position (key
    // −2 opaque, else that key), then goes into the viewport with the
    // effect (FCScenario::composeWindow). Its result.
    int compose(int effect, ...);
    int composeV(int effect, va_list sets);
    // The block (sx, sy, w, h) of the source to (dx, dy) of the surface
    // (key −2 opaque, −1 the source's top-left index, else that index left
    // out). With redraw, only the block as clipped to the source and the
    // client area is redrawn (a negative dx or dy moves the source origin
    // and shrinks the block); without, nothing is redrawn.
    void blit(FCVSurface* source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    void blit(const scobjViewport& source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    // The window's client viewport as the source.
    void blit(const scobjWindow& source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    // The block (sx, sy, w, h) of this surface to (dx, dy) of another
    // surface; no redraw.
    void blitTo(FCVSurface* destination, int dx, int dy, int sx, int sy, int w, int h, int key);
    // The other surface takes this colour table, then this surface's block
    // at (x, y) goes opaque to its origin (0 width or height: its size).
    void copyTo(FCVSurface* destination, int x, int y, int w, int h);
    // Mirrors the block (flag 1 upside down, 2 left to right; 0 width or
    // height: the surface's), then redraws that block.
    void flip(int flags, int x, int y, int w, int h);
    // Recolours colour-table entries by their luminance.
    void tint(int red, int green, int blue, int start, int count);
    // A draw-engine transition into the viewport: the picture's block at
    // (sx, sy) to (dx, dy), with the second picture and, when given, the
    // third (the mask, cover or backdrop of the transitions that use one).
    // key, step and count are the transition's values. The forms load
    // files, or take the surfaces of other handles; a missing picture does
    // nothing.
    void drawTransition(int effect, FCVSurface* picture, FCVSurface* second, FCVSurface* third, int dx, int dy,
                        int sx, int sy, int w, int h, int key, int step, int count);
    void drawTransition(int effect, const char* picture, const char* second, const char* third, int dx, int dy,
                        int sx, int sy, int w, int h, int key, int step, int count);
    void drawTransition(int effect, const scobjViewport* picture, const scobjViewport* second,
                        const scobjViewport* third, int dx, int dy, int sx, int sy, int w, int h, int key,
                        int step, int count);

    // ---- Palettes and fades ----

    // Entries start .. start + count − 1 of the palette into the surface's
    // colour table (FCVSurface::setPalette); redraws when asked.
    void setPalette(const pf::RGBQUAD* entries, int start, int count, bool redraw);
    void setPalette(const scobjPalette& palette, int start, int count, bool redraw);
    // The colour table of another viewport, of a window's client, or of a
    // picture file.
    void setPalette(const scobjViewport& source, int start, int count, bool redraw);
    void setPalette(const scobjWindow& source, int start, int count, bool redraw);
    void setPalette(const char* file, int start, int count, bool redraw);
    // For i = 0 to steps + 1: the colour table at step i of steps from the
    // current one towards the target, a redraw, and the rest of stepMs from
    // the start of the step slept out. steps + 1.
    int paletteFade(const scobjPalette& target, int steps, int stepMs);
    // Forgets the fade window, keeps the colour table as the saved palette
    // and fades to it with the brightness of entries start .. start +
    // count − 1 changed by percent (below 100 darker, above towards white).
    int fadeToBrightness(int percent, int start, int count, int steps, int stepMs);
    // With a fade window (regionFade): fades it to the saved palette, then
    // destroys it and forgets its name. Otherwise fades this viewport to
    // the saved palette.
    int fadeBack(int steps, int stepMs);
    // Opens a visible child viewport of that name over (x, y, width,
    // height) of this one, carrying this colour table and the block of
    // this surface it covers, and fades it to this colour table with the
    // brightness changed as fadeToBrightness does. The saved palette is
    // this colour table; fadeBack removes the child again.
    int regionFade(const char* name, int x, int y, int width, int height, int percent, int start, int count,
                   int steps, int stepMs);

    // ---- Shakes ----

    // For each of repeats passes over the offsets (null: "(2, 0)(-2, 0)"):
    // the surface filled with fillColour (unless kNoFill), its earlier
    // contents drawn at the offset, a redraw and a step of stepMs; at the
    // end the contents are back at (0, 0).
    void shakeContents(int stepMs, int repeats, const char* offsets, int fillColour);
    // The window moved by each offset from where it stands (relative to its
    // parent's client area), a step of stepMs each; with restore it goes
    // back to its place at the end.
    void shakeWindow(int stepMs, int repeats, const char* offsets, bool restore);

    // ---- Shared with scobjWindow ----

    // The window's top-left corner in its parent's client coordinates (on
    // the screen for a top-level window).
    static FCPoint placeOf(const FCWindow& window);
    // The window moved by the offsets as shakeWindow says.
    static void shake(FCWindow& window, int stepMs, int repeats, const char* offsets, bool restore);

private:
    void bind(const char* name);
    void redraw();
    // blit with the source's picture lock (null: none) held with this
    // picture's around the copy.
    void blitFrom(FCVSurface* source, FCCriticalSection* sourceLock, int dx, int dy, int sx, int sy, int w, int h,
                  int key, bool redrawAfter);
    // The colour table becomes the saved palette.
    void saveColours();
    // The saved palette with the brightness change.
    scobjPalette brightnessTarget(int percent, int start, int count) const;

    FCViewport* viewport_ = nullptr;
    scobjPalette savedPalette_;
    FCString fadeWindowName_;
};

class scobjWindow : public scobjBase {
public:
    // Binds to the window of that name when it is a popup viewport, with a
    // client handle on its inner viewport. A client handle that cannot be
    // allocated raises NotEnoughMemoryException.
    explicit scobjWindow(const char* name);
    // Has the scenario object create the popup (createPopupEx, the flags
    // and the picture as it reads them), then binds to it.
    scobjWindow(const char* name, const char* parentName, int x, int y, int width, int height, int flags,
                const char* picture);
    // With keep 0: release; otherwise only the client handle goes.
    ~scobjWindow() override;

    bool isValid() const;
    FCPopupViewport* getWindow() const { return window_; }
    // The handle of the inner viewport; null when not bound.
    scobjViewport* client() const { return client_; }

    // Destroys the named popup through the scenario object, unbinds and
    // deletes the client handle.
    void release();
    // Creates a popup without parent through a handle that is let go at
    // once (the window stays).
    static void openWindow(const char* name, int x, int y, int width, int height, int flags, const char* picture);
    void linkTo(const char* otherName);
    void copyPaletteFrom(const char* source);

    // ---- The popup itself ----

    // The client size.
    int width() const;
    int height() const;
    void show();
    FCPoint position() const;
    // SetForegroundWindow of the popup; with focus, the inner viewport
    // becomes the focus window.
    void bringToFront(bool focus);
    void shakeWindow(int stepMs, int repeats, const char* offsets, bool restore);

    // ---- Forwarded to the client ----

    void redrawAll();
    void redrawArea(int x, int y, int width, int height);
    void updateMagnify(int x, int y, int width, int height);
    void beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int fontHeight, int fontWeight,
                        int style, int pitchAndFamily, int charSet, const char* faceName);
    FCString endTextInput();
    void addClickMap(FCClickMap* map, int flag);
    void removeClickMap(FCClickMap* map);
    void fill(int colour, const FCRect* rect);
    void fillArea(int colour, int x, int y, int width, int height);
    void drawPicture(const char* file, bool redraw);
    int drawFile(const char* file, int x, int y, int sourceX, int sourceY, int width, int height, int effect,
                 int speed);
    int compose(int effect, ...);
    void blit(FCVSurface* source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    void blit(const scobjViewport& source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    void blit(const scobjWindow& source, int dx, int dy, int sx, int sy, int w, int h, int key, bool redraw);
    void blitTo(FCVSurface* destination, int dx, int dy, int sx, int sy, int w, int h, int key);
    void copyTo(FCVSurface* destination, int x, int y, int w, int h);
    void flip(int flags, int x, int y, int w, int h);
    void tint(int red, int green, int blue, int start, int count);
    void drawTransition(int effect, FCVSurface* picture, FCVSurface* second, FCVSurface* third, int dx, int dy,
                        int sx, int sy, int w, int h, int key, int step, int count);
    void setPalette(const scobjPalette& palette, int start, int count, bool redraw);
    void setPalette(const char* file, int start, int count, bool redraw);
    int paletteFade(const scobjPalette& target, int steps, int stepMs);
    int fadeToBrightness(int percent, int start, int count, int steps, int stepMs);
    int fadeBack(int steps, int stepMs);
    int regionFade(const char* name, int x, int y, int width, int height, int percent, int start, int count,
                   int steps, int stepMs);
    void shakeContents(int stepMs, int repeats, const char* offsets, int fillColour);

private:
    void bind(const char* name);
    void dropClient();

    FCPopupViewport* window_ = nullptr;
    scobjViewport* client_ = nullptr;
};
