// scobjLayerViewport: the scenario-side handle of a layer viewport window,
// found by name through the running scenario object. It checks that a
// viewport is held and that layer indexes lie below 224 and forwards to the
// viewport, often with shorter argument lists; beside that it places loaded
// pictures by the layer-relative position codes, copies palettes, alpha
// planes and pictures between layers and scenario objects, and dissolves a
// picture into a layer through a tiled pattern.
//
// Every operation does nothing (answers 0, null or false) without a
// viewport. "Bounded" below means that an index of 224 or more (also −1)
// does nothing. The forwarded operations take the viewport lock themselves;
// the handle's own changes of layer pictures hold it too. Everything runs
// on the scenario thread; the transitions and the dissolve block it.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "viewport/scobjBase.h"

class FCCriticalSection;
class FCLayerSurface;
class FCLayerViewport;
class FCSCAnimationSurface;
class FCSCSurface;
class FCVSurface;
class ScenarioAnimationArea;
class UxAdvSystem;
class UxLayerSurface;
class scobjPalette;
class scobjPrintArea;
class scobjViewport;
class scobjWindow;

class scobjLayerViewport : public scobjBase {
public:
    // Layer codes of correctLayerPosition: the high word of a y code, the
    // x codes with LL in the low byte (0 .. 223 a layer, kViewportReference
    // the viewport).
    static constexpr std::uint32_t kBottomCode = 0x0123;
    static constexpr std::uint32_t kRightAlignCode = 0x01240000;
    static constexpr std::uint32_t kBesideRightCode = 0x01250000;
    static constexpr std::uint32_t kLeftEdgeCode = 0x01260000;
    static constexpr int kViewportReference = 0xE0;
    // Flags of loadLayer that centre the picture.
    static constexpr int kCentreX = 0x20;
    static constexpr int kCentreY = 0x40;
    // The built-in 4 × 4 patterns of dissolveLayerByPattern and their step
    // count.
    static constexpr int kPatternSteps = 15;
    // The mask values end at 255.
    static constexpr int kMaxDissolveLevel = 255;

    // Binds to the window of that name when the running scenario object has
    // one of the layer-viewport kind; otherwise holds no viewport. Keep flag
    // 1.
    explicit scobjLayerViewport(const char* name);
    // Makes the layer viewport: keep flag 1, then create with no parent.
    scobjLayerViewport(const char* name, int x, int y, int width, int height, int flags, const char* picture);
    // With keep flag 0 the viewport is released.
    ~scobjLayerViewport() override;

    // ---- Construction and lookup ----

    // With a running scenario object: the layer viewport is made through it
    // (flags 1 hidden, 4 extra value 1) and the window of the name, when it
    // is a layer viewport, becomes the held one.
    void create(const char* name, const char* parentName, int x, int y, int width, int height, int flags,
                const char* picture);
    // The running scenario object becomes the viewport's.
    void bindScenario();
    // The adventure system becomes the viewport's, which hands it to its
    // callbacks; nothing without a viewport.
    void setSystem(UxAdvSystem* system);
    // The viewport's logical size: its back surface, which the layers are
    // composed into and every view coordinate refers to, made w × h under
    // the layer lock (a size below 1 changes nothing). The window keeps its
    // own size; the scaled display maps between the two.
    void setLogicalSize(int width, int height);
    // The part of the view that pictures may cover (empty until set).
    void setValidRect(const FCRect& rect) { validRect_ = rect; }
    const FCRect& getValidRect() const { return validRect_; }
    // With a running scenario object and a viewport: the window of this
    // name is destroyed; then the viewport is forgotten.
    void release();
    void forget() { viewport_ = nullptr; }
    FCLayerViewport* getViewport() const { return viewport_; }
    // Whether a scenario object runs and a viewport is held.
    bool isValid() const;
    static bool isLayerIndex(int index) { return static_cast<unsigned>(index) < 224u; }

    // ---- Forwarded layer operations ----

    void createLayer(int index, int width, int height, int viewX, int viewY, int surfaceWidth, int surfaceHeight,
                     int x, int y, int shownWidth, int shownHeight, int sourceX, int sourceY, int transparentColour,
                     int level, int priority, int flags);
    void createLayerFromFile(int index, int width, int height, int viewX, int viewY, const char* file, int x, int y,
                             int shownWidth, int shownHeight, int sourceX, int sourceY, int transparentColour,
                             int level, int priority, int flags);
    void releaseLayer(int index, bool present);
    void showLayer(int index, int code, int level);
    void hideLayer(int index, int code);
    void moveLayer(int index, int x, int y, FCRect* dirty);
    void moveLayerBy(int index, int dx, int dy, FCRect* dirty);
    void fadeLayer(int index, int from, int to, int step, int interval);
    void fadeInLayer(int index, int step, int interval);
    void fadeOutLayer(int index, int step, int interval);
    void fadeLayerBrightness(int index, int target, int steps, int interval);
    void lockUpdate();
    void unlockUpdate(int code);
    void waitRenderIdle();
    void invalidate(const FCRect& rect, bool present);
    // The rectangle (x, y, x + width, y + height), normalised.
    void invalidateRect(int x, int y, int width, int height, bool present);
    void swapLayerPriorities(int code, int a, int b);
    // The level set; unless the code is 255 the layer is then shown with
    // the code.
    void setLayerAlpha(int index, int level, int code);
    // Each bounded layer of a .. d shown (hidden) without a redraw, then
    // all of them redrawn together with the code.
    void showLayers(int code, int a, int b, int c, int d);
    void hideLayers(int code, int a, int b, int c, int d);
    // The picture flipped (flags 2) or mirrored (flags 1) without a redraw,
    // then a bounded layer redrawn with the code.
    void flipAndRedrawLayer(int index, int code);
    void mirrorAndRedrawLayer(int index, int code);
    // The render thread's fade; waited for unless noWait.
    void fadeLayerAsync(int index, int from, int to, int step, int ticksPerStep, bool noWait);

    // The whole picture at (x, y) of the layer (0, 0 when not given) with
    // the colour key (−2 when not given) and the code.
    void redrawLayerWithFile(int index, const char* file, int code);
    void redrawLayerWithFile(int index, const char* file, int key, int code);
    void redrawLayerWithFile(int index, const char* file, int x, int y, int code);
    void redrawLayerWithFile(int index, const char* file, int x, int y, int key, int code);
    void redrawLayerWithSurface(int index, const FCVSurface& picture, int code);
    void redrawLayerWithSurface(int index, const FCVSurface& picture, int key, int code);
    void redrawLayerWithSurface(int index, const FCVSurface& picture, int x, int y, int code);
    void redrawLayerWithSurface(int index, const FCVSurface& picture, int x, int y, int key, int code);
    // Nothing when the object holds no picture.
    void redrawLayerWithSurface(int index, FCSCSurface* object, int code);
    void redrawLayerWithSurface(int index, FCSCSurface* object, int key, int code);
    void redrawLayerWithSurface(int index, FCSCSurface* object, int x, int y, int code);
    void redrawLayerWithSurface(int index, FCSCSurface* object, int x, int y, int key, int code);

    // The viewport's zoom of a picture into the layer; the file form loads
    // an 8-bit picture first and does nothing without a file name.
    void zoomLayerIn(int index, const FCVSurface& picture, int centreX, int centreY, int startWidth, int startHeight,
                     int endX, int endY, int endWidth, int endHeight, int steps, int count, int pause);
    void zoomLayerIn(int index, FCSCSurface* object, int centreX, int centreY, int startWidth, int startHeight,
                     int endX, int endY, int endWidth, int endHeight, int steps, int count, int pause);
    void zoomLayerIn(int index, const char* file, int centreX, int centreY, int startWidth, int startHeight,
                     int endX, int endY, int endWidth, int endHeight, int steps, int count, int pause);
    // The viewport's masked wipe; the object and file forms need a picture
    // and a shape (the second shape may be missing).
    void maskWipeLayer(int index, const FCVSurface* picture, int code, const FCVSurface& shape,
                       const FCVSurface* secondShape, int colourKey, int steps, int interval);
    void maskWipeLayer(int index, FCSCSurface* picture, int code, FCSCSurface* shape, FCSCSurface* secondShape,
                       int colourKey, int steps, int interval);
    void maskWipeLayer(int index, const char* picture, int code, const char* shape, const char* secondShape,
                       int colourKey, int steps, int interval);

    // The area animation the object holds, on a bounded layer.
    void attachAnimation(int index, ScenarioAnimationArea* object, bool backupFirst);
    void detachAnimation(int index, ScenarioAnimationArea* object);
    // The object's area draws into the layer's picture.
    void attachAnimationArea(int index, ScenarioAnimationArea* object);
    // The object's print area bound to a bounded layer.
    void attachPrintArea(int index, scobjPrintArea* object);

    // ---- Layer access and pictures ----

    // The slot, bounded, in use or not.
    FCLayerSurface* getLayer(int index);
    // True when the layer (0..223, in use) holds the select item and it is
    // enabled.
    bool existSelectItem(int index, int item);
    // The last pointer position the viewport's input wait took, in
    // viewport coordinates; (0, 0) without a viewport.
    FCPoint getMousePos() const;
    // The picture of a bounded layer in use; null otherwise.
    UxLayerSurface* getLayerSurface(int index);
    // Index 224 or more, or −1: the viewport's rectangle (0, 0, width,
    // height), true only for −1. Otherwise the slot's screen rectangle,
    // true.
    bool getLayerRect(FCRect& rect, int index);
    // The object's picture onto the layer's (bounded), and back.
    void bltToLayer(int index, FCSCSurface* object, int dx, int dy, int sx, int sy, int width, int height, int key);
    void bltFromLayer(int index, FCSCSurface* object, int dx, int dy, int sx, int sy, int width, int height,
                      int key);
    // The same with a viewport's picture, or a popup's inner viewport's.
    void bltToLayer(int index, scobjViewport* object, int dx, int dy, int sx, int sy, int width, int height,
                    int key);
    void bltToLayer(int index, scobjWindow* object, int dx, int dy, int sx, int sy, int width, int height, int key);
    void bltFromLayer(int index, scobjViewport* object, int dx, int dy, int sx, int sy, int width, int height,
                      int key);
    void bltFromLayer(int index, scobjWindow* object, int dx, int dy, int sx, int sy, int width, int height,
                      int key);
    // Both layers in use: with palette the destination takes the source's
    // colour table; then the source rectangle is copied opaquely to (x, y).
    void copyLayerArea(int destination, int x, int y, int source, int sx, int sy, int width, int height,
                       bool withPalette);
    // Both layers in use: palette as above, the whole source picture copied
    // opaquely to (0, 0); with alpha, when the destination has an active
    // alpha plane, the source's (made, values of 0, when it has none) is
    // copied into it.
    void copyLayerPicture(int destination, int source, bool withPalette, bool withAlpha);
    void createLayerAlpha(int index, int key, int mode);
    // The layer's alpha plane made, filled and the picture file copied
    // into it at (x, y).
    void loadLayerAlpha(int index, const char* file, int x, int y, int fill);
    // A layer in use: the alpha file goes into the layer's alpha plane at
    // (x, y) (a missing plane is made with values of 0 first), then the
    // pattern file is redrawn into the layer at (x, y) with the key and the
    // code. Missing x and y are 0, a missing key −2.
    void redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int code);
    void redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int key, int code);
    void redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int x, int y, int code);
    void redrawLayerWithAlphaFile(int index, const char* patternFile, const char* alphaFile, int x, int y, int key,
                                  int code);
    // Bounded: entries first .. first + count − 1 of the picture's colour
    // table into the layer's picture.
    void setLayerPalette(int index, const FCVSurface& picture, int first, int count);
    void setLayerPalette(int index, FCSCSurface* object, int first, int count);
    // The first frame of the cells.
    void setLayerPalette(int index, FCSCAnimationSurface* object, int first, int count);
    void setLayerPaletteFromFile(int index, const char* file, int first, int count);
    void setLayerPaletteEntries(int index, const scobjPalette& palette, int first, int count);
    // Bounded: the layer takes those colour-table entries of the source.
    void drawSurface(int index, const UxLayerSurface& source, int first, int count);
    // Both bounded.
    void setLayerPaletteFromLayer(int index, int source, int first, int count);

    // Resolves the position codes of x and y for a picture of width ×
    // height; other values stay.
    void correctLayerPosition(int* x, int* y, int width, int height, int extra);
    // The layer made from the file at the picture's size, centred by flags
    // 0x20 and 0x40, the position codes resolved, then placed at (x, y).
    void loadLayer(int index, const char* file, int x, int y, int transparentColour, int level, int priority,
                   int flags, int fileOffset, int surfaceFlags);

    // An 8-bit layer whose picture exists: the pattern (pw × ph bytes) is
    // tiled over a mask of the picture's size; level by level (0 .. steps;
    // −1 the pattern's largest value; at most 255), every pixel whose mask
    // value is the level takes the source's pixel and the layer's area is
    // presented, each level lasting about stepTime ms. The source is the
    // picture itself for key −2 (with takePalette the layer takes its
    // colour table), else the layer's picture with the picture drawn over it
    // with the key.
    void dissolveLayer(int index, const FCVSurface& picture, const pf::BYTE* pattern, int pw, int ph, int steps,
                       int key, int stepTime, bool takePalette);
    // The picture from a file (taking its colour table), a picture of the
    // layer's size filled with the index (keeping the layer's), or the
    // object's picture (taking its colour table).
    void dissolveLayer(int index, const char* file, const pf::BYTE* pattern, int pw, int ph, int steps, int key,
                       int stepTime);
    void dissolveLayer(int index, int colour, const pf::BYTE* pattern, int pw, int ph, int steps, int key,
                       int stepTime);
    void dissolveLayer(int index, FCSCSurface* object, const pf::BYTE* pattern, int pw, int ph, int steps, int key,
                       int stepTime);
    // dissolveLayer with built-in pattern 0 or 1 and 15 steps; other
    // numbers do nothing.
    void dissolveLayerByPattern(int index, const FCVSurface& picture, int number, int key, int stepTime,
                                bool takePalette);
    void dissolveLayerByPattern(int index, const char* file, int number, int key, int stepTime);
    void dissolveLayerByPattern(int index, int colour, int number, int key, int stepTime);
    void dissolveLayerByPattern(int index, FCSCSurface* object, int number, int key, int stepTime);
    // The 16 values of a built-in pattern, rows in fillPattern's order;
    // null for numbers other than 0 and 1.
    static const pf::BYTE* builtInPattern(int number);

private:
    // The block copies of the picture forms: under the viewport lock and,
    // for a viewport's picture, its picture lock (null for a surface
    // object); nothing for a layer out of range or no picture.
    void bltPictureToLayer(int index, const FCVSurface* picture, FCCriticalSection* pictureLock, int dx, int dy,
                           int sx, int sy, int width, int height, int key);
    void bltLayerToPicture(int index, FCVSurface* picture, FCCriticalSection* pictureLock, int dx, int dy, int sx,
                           int sy, int width, int height, int key);
    // A layer in use, or null.
    FCLayerSurface* layerInUse(int index);
    // The engine manager's quit event is set.
    bool isQuitRequested();

    FCLayerViewport* viewport_ = nullptr;
    FCRect validRect_;
};
