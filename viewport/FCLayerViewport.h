// FCLayerViewport: the window on which a game is drawn. A child window that
// owns 224 layer slots, composes the visible ones into its back surface
// (the 32-bit picture of FCViewport24 that painting shows), queues the
// pointer input of its window for the scenario thread and hears when a
// sound it waits for has ended (its FCWaveNotify side).
//
// Locks: every layer, dirty-set, base-picture, view-clip and clipper change
// happens under the viewport lock (recursive), which the render thread
// holds for a whole work tick. A layer's own lock (its select items) is
// taken inside the viewport lock, never the other way round
// (FCLayerSurface::LayerLock). The input lock guards the input queue only
// and is never held while waiting for the viewport lock. The pixel lock
// guards the back surface's pixels and the update overlay between a
// composition and a paint: compose holds it (inside the viewport lock)
// while it writes them, paint while it reads them. Paint takes no other
// lock of the viewport, since compose presents with the viewport lock held
// and waits for the window's thread to paint; the pixel lock is therefore
// never held while presenting or waiting for another thread.
//
// Parts it owns keep their own state: the render loop
// (LayerViewportRenderLoop), the input queue and wait state
// (LayerViewportInput), the joystick (LayerViewportJoystick), the
// transition pattern (LayerViewportTransitions) and the clipper slots
// (LayerViewportClippers); the viewport's operations of the same names
// forward to them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "audio/FCWaveNotify.h"
#include "foundation/FCBit.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "foundation/FCXList.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLVMouseInput.h"
#include "viewport/FCLayerSurface.h"
#include "foundation/FCRectSet.h"
#include "viewport/FCViewport24.h"
#include "viewport/LayerComposer.h"
#include "viewport/LayerViewportClippers.h"
#include "viewport/LayerViewportInput.h"
#include "viewport/LayerViewportJoystick.h"
#include "viewport/LayerViewportRenderLoop.h"
#include "viewport/LayerViewportTransitions.h"
#include "viewport/LayerViewportRenderer.h"

class FCLayerSelectItem;
class FCLayerViewportClipper;
class FCProxyLayerViewport;
class FCScenario;
class FCTickTimer;
class FCWindow;
class LayerAnimationArea;
class UxAdvSystem;
struct ViewportScreenMode;

// One record of an item link table: the items reached from item id by the
// arrow keys. A table ends with a record whose id is below 0.
struct FCItemLink {
    std::int32_t id;
    std::int32_t up;
    std::int32_t left;
    std::int32_t down;
    std::int32_t right;
};

// The progress of value at time t of total: 0 for value 0, value once t
// reaches total; else by type (1 t², 2 √t, 3 logarithmic, others linear)
// of abs (value), kept between 0 and abs (value), with value's sign.
int calcCurve(int type, int value, int t, int total);

class FCLayerViewport : public FCViewport24, public FCWaveNotify {
public:
    static constexpr int kLayerCount = 224;
    static constexpr int kClipperCount = LayerViewportClippers::kCount;
    static constexpr int kExtensionCount = LayerViewportRenderLoop::kExtensionCount;
    static constexpr int kUnsetDropPoint = -12345;
    // Bit of pendingRequest set when the awaited sound has ended.
    static constexpr std::int32_t kSoundEnded = LayerViewportInput::kSoundEnded;

    // A procedure called at each work tick with the viewport and its
    // argument (wide enough to carry a pointer); its result is ignored.
    using ExtensionProc = LayerViewportRenderLoop::ExtensionProc;

    // renderPause: run, compose only, hold.
    static constexpr std::int32_t kRenderRun = LayerViewportRenderLoop::kRun;
    static constexpr std::int32_t kRenderComposeOnly = LayerViewportRenderLoop::kComposeOnly;
    static constexpr std::int32_t kRenderHold = LayerViewportRenderLoop::kHold;

    // Flags of renderLayers.
    static constexpr int kRenderBase = 0x1;
    static constexpr int kRenderMode3 = 0x2;
    static constexpr int kRenderResample = 0x8000;
    // Flags of snapshot: AND 3 selects 1 the layers below the index, 2 those
    // above it; 0x4 includes the index, 0x8 the base picture.
    static constexpr int kSnapshotBelow = 0x1;
    static constexpr int kSnapshotAbove = 0x2;
    static constexpr int kSnapshotInclusive = 0x4;
    static constexpr int kSnapshotBase = 0x8;

    // screenMode: the software scalings and the renderer's two modes.
    static constexpr std::int32_t kScreenModeStretch = 17;
    static constexpr std::int32_t kScreenModeResample = 18;
    static constexpr std::int32_t kScreenModeDirect3D = 0x20;
    static constexpr std::int32_t kScreenModeDirect3DLast = 0x40;
    // displayOptions: rounded mapping of partial repaints; the whole back
    // surface is presented.
    static constexpr std::int32_t kRoundedMapping = 0x1;
    static constexpr std::int32_t kWholeSurface = 0x1000000;

    // No window, no parent, no name, no back surface.
    FCLayerViewport();
    // A child of the parent at (x, y) of width × height, with a back surface
    // of that size; no window yet. The scenario stays null until the
    // scenario-facing wrapper stores it.
    FCLayerViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height);
    FCLayerViewport(FCScenario* scenario, pf::HWND parent, const FCString& name, int x, int y, int width,
                    int height);
    // Stops the render and joystick threads first (serving the paints they
    // send meanwhile), then frees the base picture and every owned work
    // surface; the layers are freed last.
    ~FCLayerViewport() override;

    FCLayerViewport(const FCLayerViewport&) = delete;
    FCLayerViewport& operator=(const FCLayerViewport&) = delete;

    int windowKind() override;             // 14
    pf::DWORD style() override;            // WS_CHILD
    const char* className() override;      // "FCLayerViewport"
    const char* windowTitle() override;    // "FCLayerViewport"

    // The state at creation (see the members' start values).
    void reset(FCScenario* scenario);

    // ---- Dirty rectangles ----

    // The window's own invalidation (InvalidateRect) stays beside the
    // dirty set's: a layer's repaint asks the window for its area.
    using FCVWin::invalidate;
    using FCVWin::invalidateArea;
    // Marks (x, y, width, height) dirty, normalised first.
    void invalidateRect(int x, int y, int width, int height);
    // Adds the rectangle to the dirty set under the viewport lock and wakes
    // a render thread that sleeps; a rectangle without area adds nothing.
    void invalidateRect(const FCRect& rect);
    // Index −1: (x, y, width, height) in client coordinates; 0..223: the
    // rectangle relative to that layer's screen rectangle (in use or not);
    // others nothing.
    void invalidateArea(int index, int x, int y, int width, int height);
    // Marks the rectangle dirty and composes at once on the calling thread.
    void invalidate(const FCRect& rect, bool present);
    // Index −1 redraws the whole window; otherwise the layer's rectangle
    // with the links in the mask becomes dirty (nothing is composed).
    void updateLayer(int index, unsigned linkMask);
    // The dirty rectangles in the order they were added.
    std::vector<FCRect> getDirtyRects();
    // Forgets every dirty rectangle (after a composition has drawn them).
    void clearDirtyRects();
    FCRectSet& getDirtySet() { return dirtyRects_; }

    // ---- Base picture ----

    // Under the viewport lock: the old base picture goes, a 24-bit picture
    // of width × height is made (NotEnoughMemoryException
    // "FCLayerViewport::createLayerBase()" when it cannot be) and placed
    // with setBaseOffset.
    void createLayerBase(int width, int height, int x, int y, int shownWidth, int shownHeight);
    void createLayerBase(int width, int height) { createLayerBase(width, height, 0, 0, -1, -1); }
    // The same, the picture loaded from a file.
    void createLayerBase(const char* picture, int x, int y, int shownWidth, int shownHeight);
    void createLayerBase(const char* picture) { createLayerBase(picture, 0, 0, -1, -1); }
    // A shown width or height below 1 is the picture's own; the offset
    // becomes (x, y, x + width, y + height), normalised.
    void setBaseOffset(int x, int y, int shownWidth, int shownHeight);
    // The base picture deleted and the offset emptied.
    void releaseLayerBase();
    FCVSurface24* getBasePicture() const { return basePicture_.get(); }
    const FCRect& getBaseOffset() const { return baseOffset_; }
    bool isBaseShown() const { return showBase_; }
    void setBaseShown(bool shown) { showBase_ = shown; }

    // ---- Layers ----

    // A layer made in the slot (released first): a view of width × height
    // with a picture of surfaceWidth × surfaceHeight at (viewX, viewY),
    // shown at (x, y) with shownWidth × shownHeight from (sourceX, sourceY).
    // Flags: 0x80 full colour (else 8-bit), 0x1 items only, 0x20 and 0x40
    // centre x and y in the client area. A priority below 0 is the index.
    void createLayer(int index, int width, int height, int viewX, int viewY, int surfaceWidth, int surfaceHeight,
                     int x, int y, int shownWidth, int shownHeight, int sourceX, int sourceY, int transparentColour,
                     int level, int priority, int flags);
    // Frees the slot; a visible layer's area is composed (and presented).
    void releaseLayer(int index, bool present);
    // The level clamped to 0..16; nothing is redrawn.
    void setLayerAlpha(int index, int level);

    // ---- Layer operations (FCLayerViewportLayers.cpp) ----
    //
    // Each takes the viewport lock, so the render thread never draws a
    // half-changed layer; an index outside 0..223 or a free slot does
    // nothing (getters answer the stated default) unless said otherwise.
    // The transition codes are those of redrawLayer; 255 shows none.

    static constexpr int kNoTransition = 255;
    // Layer creation flags beside the ones above: no clipper; the picture
    // file probed for its depth.
    static constexpr int kLayerNoClipper = 0x2;
    static constexpr int kLayerProbeDepth = 0x100;

    // As createLayer, the picture loaded from an image file (without 0x80
    // but with 0x100 a file deeper than 8 bits makes a full-colour layer);
    // centring uses the layer's own size.
    void createLayerFromFile(int index, int width, int height, int viewX, int viewY, const char* file, int x, int y,
                             int shownWidth, int shownHeight, int sourceX, int sourceY, int transparentColour,
                             int level, int priority, int flags);
    // A layer of the picture's natural size at (0, 0) or centred; the file
    // offset goes to the loader, the surface flags 1, 2 and 4 flip and grey
    // the picture.
    void loadLayer(int index, const char* file, int transparentColour, int level, int priority, int flags,
                   int fileOffset, int surfaceFlags);
    // createLayer of the rectangle's size at its position, holding a copy
    // of the picture (assigned when the kinds agree, else drawn).
    void createLayerFromSurface(int index, UxLayerSurface& picture, const FCRect& rect,
                                int transparentColour, int level, int priority, int flags);
    // A copy of layer source at index: its rectangles, transparent colour,
    // kind and picture; its level when level is above 16.
    void copyLayer(int index, int source, int level, int flags, int priority);
    // Index −1 shows the base picture (nothing redrawn). A hidden layer
    // takes a level of 0 or more first; then it is visible and redrawn
    // with the code.
    void showLayer(int index, int code, int level);
    // Index −1 hides the base picture; a visible layer is hidden and
    // redrawn with the code.
    void hideLayer(int index, int code);
    // Brightness 0..200 of the layer's palette; −1 when not in use.
    void setLayerBrightness(int index, int brightness, bool redraw);
    int getLayerBrightness(int index);
    // The layer moves behind the layers of equal priority; −1 when not in
    // use.
    void setLayerPriority(int index, int priority);
    int getLayerPriority(int index);
    // Exchanges the priorities of two layers in use; where their areas
    // overlap the view is redrawn with the code.
    void swapLayerPriorities(int a, int b, int code);
    // The screen and source rectangles; a width or height of 0 or less
    // keeps the size. Nothing is redrawn.
    void setLayerPosition(int index, int x, int y, int width, int height, int sourceX, int sourceY);
    // Moves the layer (and the layers linked to it) to (x, y) or by (dx,
    // dy). With dirty the area of the old and new places is stored there
    // and nothing is drawn; else it is composed and presented.
    void moveLayer(int index, int x, int y, FCRect* dirty);
    void moveLayerBy(int index, int dx, int dy, FCRect* dirty);
    // The picture (and hit map) flipped: 1 upside down, 2 left-right.
    void flipLayer(int index, int flags, bool redraw);
    // The palette recoloured by luminance over entries start .. start +
    // count − 1 (tints never add up).
    void tintLayer(int index, int red, int green, int blue, int start, int count, bool redraw);
    // Fills the rectangle (null: the whole picture) with a colour index (a
    // 0x00RRGGBB value on full-colour layers).
    void clearLayer(int index, pf::DWORD colour, const FCRect* rect, bool redraw);

    // Composes the layer's area with all its links (index −1: the whole
    // view) and, with present, shows it; the slot is not tested.
    void redrawLayerArea(int index, bool present);
    void redrawLayerAreaOffset(int index, const FCPoint& offset, bool present);
    void redrawRect(int x, int y, int width, int height, bool present);
    // While updates are held as redrawLayerArea without presenting; else
    // the window repaints the layer's area from the back surface as it is.
    void repaintLayerArea(int index);
    // Updates are held between nested pairs; the last unlock shows what
    // changed meanwhile with the code.
    void lockUpdate();
    void unlockUpdate(int code);
    bool isUpdateLocked();
    // Brings the layer's area with all links to the screen with the code
    // (FCLayerViewportTransition.cpp): 9 fades the layer in, 26 .. 37 and
    // 60 .. 63 bring in the transition pattern (split, close, slide,
    // flip); every other code is the plain transition over the area.
    void redrawLayer(int index, int code);
    // The plain transition: rect composed once without presenting; unless
    // updates are held, the code's reveal presents its parts (wipes 10 ..
    // 23, mosaics 38 and 39, tile dissolves 40 .. 47, random lines 48 and
    // 49, interlaced sweeps 50 .. 52; other codes none) and, unless the
    // code is 255, the whole rect is presented last.
    void showTransition(const FCRect& rect, int code);

    void attachAnimation(int index, LayerAnimationArea* area, bool backupFirst);
    void detachAnimation(int index, LayerAnimationArea* area);
    // The slot is not tested.
    int getAnimationCount(int index);
    // A running scroll stops; then steps and mode are set and the scroll
    // starts with the interval in work ticks.
    void startLayerScroll(int index, int stepX, int stepY, int interval, int mode);
    void stopLayerScroll(int index);
    bool isLayerScrolling(int index);
    // While the render thread runs, sleeps 100 ms at a time until the
    // layer's scroll has stopped.
    void waitLayerScroll(int index);
    // The picture with its alpha plane as a picture file; false when not in
    // use or not written.
    bool saveLayerPicture(const char* file, int index);
    // The hit map filled with an item number (items only stored), loaded
    // from an 8-bit picture, or a rectangle of it set.
    void fillHitMap(int index, int item, bool itemsOnly);
    void loadHitMap(int index, const char* file, bool itemsOnly);
    void setHitMapRect(int index, int x, int y, int width, int height, int item);

    // Select items of a layer in use (the item's own operations, under the
    // viewport lock, then the layer lock); 0 for an empty slot unless said
    // otherwise.
    int enableSelectItem(int index, int item);
    int disableSelectItem(int index, int item);
    int showSelectItem(int index, int item);
    int hideSelectItem(int index, int item);
    int getSelectItemValue(int index, int item);
    int getSelectItemState(int index, int item);
    void setSelectItemValue(int index, int item, int a, int b);
    // −1 without an item.
    int setSelectItemValueGetState(int index, int item, int a, int b);
    void notifySelectItem(int index, int item, int a, int b);
    int exchangeSelectItem(int index, int item, void* data, int flag);

    // One range of layer indexes (from .. to, inclusive); the first value
    // is not used.
    struct LayerRange {
        std::int32_t unused;
        std::int32_t from;
        std::int32_t to;
    };
    // The layers in use inside one of the ranges, or outside all of them;
    // enabling answers the last layer's count (0 for none).
    int enableInputInRanges(int count, const LayerRange* ranges, bool reset);
    int enableInputOutsideRanges(int count, const LayerRange* ranges, bool reset);
    void disableInputInRanges(int count, const LayerRange* ranges);
    void disableInputOutsideRanges(int count, const LayerRange* ranges);
    // The layer's new input-disable count; −1 when not in use.
    int enableLayerInput(int index, bool reset);
    int disableLayerInput(int index);

    // ---- Render thread (the render loop part, LayerViewportRenderLoop) ----

    LayerViewportRenderLoop& renderLoop() { return renderLoop_; }
    // Starts the render thread unless it runs (its interval starts at 50
    // ms whatever is asked).
    void start(int /*interval*/) { renderLoop_.start(); }
    // start when an extension slot is set or a layer scrolls or has
    // animation areas.
    void startIfNeeded(int interval);
    // Ends the render thread when nothing keeps it busy.
    void stopIfIdle();
    // Asks the render thread to end and waits for it.
    void stopRenderThread() { renderLoop_.stop(); }
    bool isRenderThreadRunning() const { return renderLoop_.isRunning(); }
    // Returns once the asynchronous layer fade has ended.
    void waitRenderIdle() { renderLoop_.waitFadeEnd(); }
    // Compose only, or with hold nothing but the pacing.
    void pause(bool hold) { renderLoop_.pause(hold); }
    void restart() { renderLoop_.resume(); }
    bool hasExtensionProcs() { return renderLoop_.hasExtensionProcs(); }
    void clearExtensionProc(int slot) { setExtensionProc(slot, nullptr, 0); }
    // Fades the layer from one level to another by step every ticksPerStep
    // work ticks on the render thread.
    int fadeLayerAsync(int index, int from, int to, int step, int ticksPerStep) {
        return renderLoop_.fadeLayer(index, from, to, step, ticksPerStep);
    }

    // ---- Compose and presentation ----

    // Draws the dirty rectangles into the back surface and, with present,
    // shows them; the set is emptied. Nothing while updates are held.
    void compose(bool present);
    // Composition with plain draws, the base and then each layer over the
    // whole of every band, instead of the runs of LayerComposer: the same
    // bytes, for comparison.
    void setPlainComposition(bool plain);
    // The index of the visible opaque layer highest in priority that covers
    // the whole view, −1 for none.
    int findCoveringLayer(bool recompute);
    // Shows (x, y, width, height) of the view scaled to the whole of it; a
    // negative size is the client's, a size of 0 or the client rectangle
    // switches the clip off (and sets the clip layer limit back to
    // kNoClipLayerLimit).
    void setViewClip(int x, int y, int width, int height, int redrawNow);
    bool getViewClip(FCRect* rect);
    // The view clip's bound: layers below it are drawn clipped and scaled,
    // the others over the scaled picture; kNoClipLayerLimit clips all.
    static constexpr int kNoClipLayerLimit = 256;
    void setClipLayerLimit(int limit) { clipLayerLimit_ = limit; }
    int getClipLayerLimit() const { return clipLayerLimit_; }
    void setClipScaling(int scaling) { clipScaling_ = scaling; }
    // The back surface to the window: plainly, scaled onto the attached
    // display window, or through the host's renderer.
    void paint(pf::PAINTSTRUCT& ps) override;
    void ensureScaledSurface(FCRect* rect);
    void scaleRectToDisplay(FCRect& rect, bool clip);
    void mapRectToDisplay(FCRect& source, FCRect& display);
    int getDisplayWidth();
    int getDisplayHeight();
    // Attaches the display window the viewport is shown through (owned; the
    // one before goes), null none. Safe beside the window thread's paint:
    // the swap waits for a running paint, which reads the display window.
    void attachProxy(FCProxyLayerViewport* proxy);
    void setScreenMode(std::int32_t mode) { screenMode_ = mode; }
    std::int32_t getScreenMode() const { return screenMode_; }
    std::int32_t getDisplayOptions() const { return displayOptions_.load(); }
    void setDisplayOptions(std::int32_t options) { displayOptions_.store(options); }
    bool isDirect3DMode() const { return (screenMode_ & 0x60) != 0; }
    // Sets the renderer up for the screen mode on the monitor (−1: the
    // current target monitor), with the display's shader versions: a
    // scaling effect for 0x41..0x44, falling back to 0x20 (the renderer
    // scales), falling back to 0 (no renderer); then keeps monitor and
    // mode. Nothing without a display window, or when monitor and mode are
    // the current ones and force bit 0 is clear.
    void applyRendererMode(pf::HWND focusWindow, std::int32_t mode, std::int32_t monitor, const RendererCaps& caps,
                           int force);
    std::int32_t getTargetMonitor() const { return targetMonitor_; }
    // The renderer the host made for this viewport (owned); null none.
    void setRenderer(std::unique_ptr<LayerViewportRenderer> renderer) { renderer_ = std::move(renderer); }
    LayerViewportRenderer* getRenderer() const { return renderer_.get(); }

    // ---- Rendering into other surfaces ----

    void renderLayers(FCVSurface24& target, const std::vector<FCLayerSurface*>* list, int flags);
    void snapshot(FCVSurface24& target, int index, int flags);
    void renderLayerList(FCVSurface24& target, const int* indexes, int count);
    // The indexes end at the first one out of range or not in use.
    void renderLayersIntoBase(const int* indexes);
    // Into the base picture (−1) or a full-colour layer: the layers of the
    // inclusive ranges (−1 the base picture), at (x, y, width, height) of
    // the view.
    void renderLayersInto(int targetIndex, const std::vector<std::pair<int, int>>& ranges, int x, int y, int width,
                          int height);
    void renderLayersInto(int targetIndex, const std::vector<int>& indexes);

    // The developer overlay that shows the updated regions.
    void createUpdateOverlay();
    void releaseUpdateOverlay();
    bool hasUpdateOverlay() const { return updateOverlay_[0] != nullptr; }

    // ---- Sound notice ----

    // The sound with the id ended: for the awaited one (the low 16 bits of
    // pendingRequest) bit 0x10000 is set in pendingRequest; for any other,
    // or when nothing is awaited, WM_LBUTTONDOWN (−1, low 16 bits of the
    // id) is posted to the window. The window's WM_NOTIFY handler of the
    // same name stays reachable beside it.
    void onNotify(int id) override;
    using FCViewport24::onNotify;

    // ---- Small operations ----

    // When the size differs from the back surface's: the back surface made
    // again at that size and the dirty set limited to it.
    void setBackSurfaceSize(int width, int height);
    // Adds (x of a − x of b) to x and the same to y; true when a equals b
    // (nothing is read) or both are in use, else false and nothing added.
    bool getLayerOffset(int* x, int* y, int a, int b);
    bool isLayerInUse(int index) const;
    // The layer slot, or null outside 0..223.
    FCLayerSurface* getLayer(int index);
    // The client size the layers are drawn into: the back surface's.
    int getClientWidth() const { return surface_.getWidth(); }
    int getClientHeight() const { return surface_.getHeight(); }
    // The 8-bit proxy mask of slot 0..7 that layers may be drawn through;
    // null while the viewport has none.
    FCVSurface* getProxySurface(int slot) const;

    // ---- Layers ----

    // Layer creation flags.
    static constexpr int kLayerItemsOnly = 0x1;
    static constexpr int kLayerCentreX = 0x20;
    static constexpr int kLayerCentreY = 0x40;
    static constexpr int kLayerFullColour = 0x80;


    // ---- Clippers (the clippers part, LayerViewportClippers) ----
    //
    // Eight slots of FCLayerViewportClipper; a layer assigned to a slot
    // (its proxy index) is drawn only where that clipper's mask allows.
    // Every operation takes the viewport lock; see LayerViewportClippers.

    using ClipperPictures = LayerViewportClippers::Pictures;
    static constexpr int kAssignUnclipped = LayerViewportClippers::kAssignUnclipped;
    static constexpr int kAssignClipped = LayerViewportClippers::kAssignClipped;
    static constexpr int kAssignAll = LayerViewportClippers::kAssignAll;
    void createClipper(int slot, const char* name, int first, int last, FCVSurface* picture, const FCRect* rect) {
        clippers_.create(slot, name, first, last, picture, rect);
    }
    void deleteClipper(int slot, bool clearLayers) { clippers_.remove(slot, clearLayers); }
    void clearClipperAssignments(int slot) { clippers_.clearAssignments(slot); }
    void assignClipperByRange(int index) { clippers_.assignByRange(index); }
    void setLayerClipper(int index, int slot) { clippers_.setLayerClipper(index, slot); }
    void assignClipper(int slot, int mode) { clippers_.assign(slot, mode); }
    bool getClipperRange(int slot, int* first, int* last) { return clippers_.getRange(slot, first, last); }
    void setClipperRange(int slot, int a, int b) { clippers_.setRange(slot, a, b); }
    void resizeClippers(const FCRect& rect, FCVSurface* const pictures[kClipperCount]) {
        clippers_.resize(rect, pictures);
    }
    void saveClippers(FCString& text) { clippers_.save(text); }
    void loadClippers(const FCString& text, ClipperPictures* pictures) { clippers_.load(text, pictures); }
    const FCRect& getClipperRect() const { return clippers_.getRect(); }
    void setZoomRect(const FCRect& rect) { clippers_.setZoomRect(rect); }
    const FCRect& getZoomRect() const { return clippers_.getZoomRect(); }
    LayerViewportClippers& clippers() { return clippers_; }

    // ---- Select items, capture and links ----

    // Messages: capture the mouse for the display window, release it.
    static constexpr pf::UINT kCaptureMouse = 1224;
    static constexpr pf::UINT kReleaseMouse = 1225;

    // Puts the widget into slot item of an in-use layer; its id (index <<
    // 8 | item) moves to the end of the registered ids.
    void setSelectItem(int index, int item, FCLayerSelectItem* widget, int x, int y, int flags);
    void removeSelectItem(int index, int item);
    // The layer's notice that an item left it: its id is unregistered.
    void unregisterSelectItem(int index, int item);
    // The registered item ids, in the order of their last attachment.
    FCNList<std::int32_t>& getSelectItemIds() { return selectItemIds_; }
    // Releases a previous capture, then captures the pointer for the item.
    int captureItem(int id);
    // With an item captured: the mouse released, the capture forgotten and
    // the item told; its id + 0x10000 when it asks to report, else 0.
    int releaseItemCapture();
    // The captured item released at the end of its press: the drag's end
    // as the input wait reports it (kind 6), or 0.
    std::int32_t endItemCapture();
    // The result that the release of a captured item left for the input
    // wait (0 none); taking it clears it.
    std::int32_t takeDeferredResult() { return deferredResult_.exchange(0); }
    // The select item under a viewport point: the first layer from the top
    // of the drawing order that reports a hit, as its id; −1 for none.
    int hitTest(int x, int y);

    // A layer's link notice, delivered to the layer at to when that slot is
    // in use (0); dropped otherwise (1).
    int linkCommand(int type, int from, int to);
    // FCLayerSurface::link on an in-use layer (false when refused).
    bool linkLayer(int index, int other, std::uint32_t bits);
    void unlinkLayer(int index, int other);

    // The extension procedures called at each work tick; slots 0..3, others
    // do nothing.
    void setExtensionProc(int slot, ExtensionProc procedure, std::uintptr_t argument) {
        renderLoop_.setExtensionProc(slot, procedure, argument);
    }
    void setExtensionArg(int slot, std::uintptr_t argument) { renderLoop_.setExtensionArg(slot, argument); }
    ExtensionProc getExtensionProc(int slot) const { return renderLoop_.getExtensionProc(slot); }
    std::uintptr_t getExtensionArg(int slot) const { return renderLoop_.getExtensionArg(slot); }

    // ---- Mouse input queue (the input part, LayerViewportInput) ----
    //
    // The window handlers (on the window's thread) append records; the
    // waiting scenario thread takes them out through message 1226. Every
    // access holds the input lock.

    LayerViewportInput& input() { return input_; }
    static constexpr int kMouseInputQueueLimit = LayerViewportInput::kQueueLimit;
    // Window messages: take the oldest record (lParam: the caller's
    // FCLVMouseInput), empty the queue.
    static constexpr pf::UINT kTakeMouseInput = 1226;
    static constexpr pf::UINT kClearMouseInput = 1227;
    // The code notice queued when a popup drag ends.
    static constexpr std::int32_t kDragEndedCode = 1230;
    // wParam values of the WM_LBUTTONDOWN notices posted to the window.
    static constexpr pf::WPARAM kSoundNoticeParam = static_cast<pf::WPARAM>(-1);
    static constexpr pf::WPARAM kCodeNoticeParam = static_cast<pf::WPARAM>(-2);

    // See LayerViewportInput::append, take, clear, isEmpty, getCount, peek.
    void appendMouseInput(const FCLVMouseInput& record) { input_.append(record); }
    void takeMouseInput(FCLVMouseInput* record) { input_.take(record); }
    void clearMouseInput() { input_.clear(); }
    bool isMouseInputEmpty() { return input_.isEmpty(); }
    int getMouseInputCount() { return input_.getCount(); }
    // How many input records the input waits have taken so far.
    unsigned getMouseInputsTaken() const { return input_.getTakenCount(); }
    std::vector<FCLVMouseInput> peekMouseInput() { return input_.peek(); }
    // The record the input wait took last.
    FCLVMouseInput& lastInput() { return lastInput_; }

    // Messages 1226 and 1227; other numbers go to the default processing.
    pf::LRESULT onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    // wParam −2: a code notice (kind 5, x = lParam); −1: a sound notice
    // (kind 4, x and y the low and high words of lParam); both queued
    // always, also while a popup is dragged. Any other press starts the
    // press timer and, unless a popup is dragged, queues kind 1 while input
    // is accepted.
    pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // While a popup is dragged it follows the cursor (and the window under
    // it is asked whether it takes the drop); else kind 2 while input is
    // accepted.
    pf::LRESULT onMouseMove(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // Stops the press timer and ends an item's capture (its result kept
    // for the input wait). Ends a popup drag (the popup deleted, the cursor
    // kept as the drop point, the capture released, kind 5 with code 1230
    // then kind 3 queued); else kind 3 while input is accepted.
    pf::LRESULT onLButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // Kind −1 while input is accepted and no popup is dragged.
    pf::LRESULT onRButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // The dropped paths become the dropped names; kind 6 at the drop point.
    pf::LRESULT onDropFiles(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // ---- Messages and the input wait (FCLayerViewportWait.cpp,
    // FCLayerViewportNavigate.cpp) ----

    // User messages beside the queue's: the UI thread's active window into
    // the window handle at wParam; a popup drag at (x, y) of width × height
    // (wParam and lParam, signed low and high words); the cursor shown
    // (wParam 1, lParam not 0) or hidden.
    static constexpr pf::UINT kGetActiveWindow = 1229;
    static constexpr pf::UINT kStartPopupDrag = 1230;
    static constexpr pf::UINT kShowCursor = 1233;
    // Application messages: the back surface's address; the display
    // window's size (lParam); a picture dropped by the editor (lParam its
    // id); the local text arrived; an editor exchange (wParam the sub-code).
    static constexpr pf::UINT kGetBackSurface = 0x8001;
    static constexpr pf::UINT kResizeDisplay = 0x8002;
    static constexpr pf::UINT kPictureDropped = 0x8012;
    static constexpr pf::UINT kLocalTextMessage = 0x8017;
    static constexpr pf::UINT kEditorExchange = 0x8018;
    // The answer of the three exchange messages.
    static constexpr pf::LRESULT kExchangeTaken = 12345;
    // Sub-codes of kEditorExchange: the mode question, the exchange
    // without a text.
    static constexpr pf::WPARAM kExchangeModeQuestion = 65;
    static constexpr pf::WPARAM kExchangeWithoutText = 17;
    // The code notices of the local text and of an editor exchange.
    static constexpr std::int32_t kLocalTextCode = 1231;
    static constexpr std::int32_t kExchangeCode = 1232;
    // The clipboard formats of the exchanges.
    static constexpr const char* kLocalTextFormat = "VeRoredadLocalText";
    static constexpr const char* kExchangeFormat = "PelorinSendResident";

    // 0x8001 .. 0x8018 above; other numbers go to the default processing.
    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    void setEditorExchangeMode(bool on) { editorExchangeMode_ = on; }
    const FCString& getExchangeText() const { return exchangeText_; }
    int getRightClickItem() const { return rightClickItem_; }
    const FCPoint& getPointerPoint() const { return pointerPoint_; }
    std::int32_t getLastCodeValue() const { return lastCodeValue_; }

    // Flags of the input wait.
    static constexpr int kWaitNavigate = 0x1;
    static constexpr int kWaitKeepQueue = 0x2;
    static constexpr int kWaitNoKeyRelease = 0x4;
    static constexpr int kWaitDrag = 0x8;
    static constexpr int kWaitCapture = 0x10;  // with kWaitDrag
    static constexpr int kWaitSliced = 0x20;
    static constexpr int kWaitLongPress = 0x40;  // with kWaitDrag
    static constexpr int kWaitBreak = 0x80;
    // With kWaitCapture: a click where no layer lies under the pointer ends
    // the wait with kResultNoLayer (without it such a click goes unheard).
    static constexpr int kWaitClickOnNoLayer = 0x100;
    // Results of the input wait beside the item ids (layer << 8 | item).
    static constexpr int kResultBreak = -99;
    // A click on no layer (a layer's own hit is never 0: layer 0 without an
    // item counts as no hit).
    static constexpr int kResultNoLayer = 0;
    static constexpr int kResultTimeout = -2;
    static constexpr int kResultRightClick = -1;
    static constexpr int kResultHover = 0x10000;
    static constexpr int kResultKey = 0x20000;
    static constexpr int kResultCtrlSkip = 0x20011;
    static constexpr int kResultPendingDecide = 0x2800D;
    static constexpr int kResultSound = 0x30000;
    static constexpr int kResultPendingNoDecide = 0x300FF;
    static constexpr int kResultCode = 0x40000;
    static constexpr int kResultItemKey = 0x50000;
    static constexpr int kResultExtraEvent = 0x70000;
    static constexpr int kResultWheelTowards = 0x80000;
    static constexpr int kResultWheelAway = 0x80001;
    static constexpr int kResultDrop = 0x90000;
    static constexpr int kResultLongPress = 0xA0000;

    // Waits on the scenario thread for the player: the result codes above.
    // timeout in ms (−1 none); the flags above; a grid of gridRows ×
    // gridColumns item numbers and a link table for the navigation (either
    // may be null); the caller's extra event (may be null); with
    // kWaitSliced, sliceStart is the time the slices count from (0: each
    // slice counts from its own start). A set quit event of the engine
    // manager raises ExitScenarioException.
    int waitInputEngine(int timeout, int flags, int gridColumns, int gridRows, const std::int32_t* grid,
                        const FCItemLink* links, pf::HANDLE extraEvent, std::int32_t sliceStart);
    int waitInput(int timeout, int flags, int gridColumns, int gridRows, const std::int32_t* grid,
                  pf::HANDLE extraEvent);
    int waitInputSimple(int timeout, int flags, const FCItemLink* links, pf::HANDLE extraEvent);
    struct WaitParams {
        std::int32_t timeout;
        std::int32_t flags;
        const FCItemLink* links;
        pf::HANDLE extraEvent;
        std::int32_t sliceStart;
    };
    int waitInputParams(const WaitParams& params);
    // waitInput with navigation and the queue kept as asked.
    int waitClick(int timeout, bool navigate, bool clearQueue);
    // Ends the input phase: no more pointer records are queued.
    void flushInput();
    // Starts the input phase before the wait does: pointer records are
    // queued from now on, for a wait that keeps the queue to read.
    void acceptInputNow() { input_.accepting().store(true); }
    // The Shift and Ctrl of the key the wait reported last, as they were
    // when it went down (LayerViewportHost::kInputShift, kInputCtrl).
    int getKeyModifiers() const { return keyModifiers_; }
    // The input-mode bits of the waits (bit 0x4: a select view waits, so a
    // time-out records the layer and item under the pointer in lastInput).
    static constexpr std::int32_t kInputModeSelect = 0x4;
    void addWaitOptions(std::int32_t bits) { input_.addWaitOptions(bits); }
    void clearWaitOptions(std::int32_t bits) { input_.clearWaitOptions(bits); }
    // The idle-check interval of the waits (250 ms at creation).
    void setWaitSlice(int ms) { input_.setWaitSlice(ms); }
    // The input state cleared; with flush the queue too.
    void clearClick(bool flush);
    bool isDecideOrCancelDown();
    // A record of the kind waits in the queue.
    bool hasQueuedKind(int kind) { return input_.hasQueuedKind(kind); }
    // The keys that navigation leaves to the caller, kept sorted.
    void setDefinedKey(int key, bool on) { input_.setDefinedKey(key, on); }
    // −1 empties the set.
    void clearDefinedKey(int key) { input_.clearDefinedKey(key); }
    bool isDefinedKey(int key) const { return input_.isDefinedKey(key); }
    // Moves the pointer to the select item the key leads to (a grid of
    // item numbers, a link table, or the order of registration); Return and
    // Space click where the pointer is. 1 when it moved or clicked, else 0.
    int navigate(int key, int gridColumns, int gridRows, const std::int32_t* grid, const FCItemLink* links);

    // The item operations the wait calls with an id (layer << 8 | item); a
    // negative id or a free layer does nothing and answers 0 (false).
    // Enter: non-zero keeps the wait going. Move: non-zero reports the
    // move. Press: non-zero accepts (1 for a slot without item).
    int itemEnter(int id);
    void itemLeave(int id);
    int itemMove(int id, int x, int y);
    int itemPress(int id, int x, int y);
    bool isItemEnabled(int id);
    bool itemBusy(int id);
    // Flags of layerAtPoint: 0x1 translucent layers count only at level
    // 16; 0x2 the alpha at the point is not looked at.
    static constexpr int kAtPointOpaqueOnly = 0x1;
    static constexpr int kAtPointIgnoreAlpha = 0x2;
    // The topmost visible layer at the point between the priorities of the
    // two layers (−1 or a free slot: no bound); −1 for none.
    int layerAtPoint(int x, int y, int flags, int upperLayer, int lowerLayer);

    // The registered items of one layer, of all others, of the layers above
    // and below it in priority, enabled, disabled, shown or hidden; a hover
    // item among them leaves first.
    void enableLayerItems(int index);
    void disableLayerItems(int index);
    void showLayerItems(int index);
    void hideLayerItems(int index);
    void enableOtherItems(int index);
    void disableOtherItems(int index);
    void showOtherItems(int index);
    void hideOtherItems(int index);
    void enableItemsAbove(int index);
    void disableItemsAbove(int index);
    void showItemsAbove(int index);
    void hideItemsAbove(int index);
    void enableItemsBelow(int index);
    void disableItemsBelow(int index);
    void showItemsBelow(int index);
    void hideItemsBelow(int index);

    // The popup being dragged (owned from here on), or null.
    void setDragPopup(FCWindow* popup) { dragPopup_ = popup; }
    // The picture the next popup drag shows, copied into the popup on the
    // window's thread while the start message is handled (the popup may be
    // gone by the time the sender could touch it). Set around the send.
    void setDragPicture(FCVSurface24* picture) { dragPicture_ = picture; }
    FCWindow* getDragPopup() const { return dragPopup_; }
    bool isDragging() const { return dragPopup_ != nullptr; }
    pf::HWND getDropTarget() const { return dropTarget_; }
    std::atomic<bool>& acceptingInput() { return input_.accepting(); }
    FCXList<FCString>& getDroppedNames() { return droppedNames_; }
    FCEvent& getInputEvent() { return input_.getEvent(); }

    // ---- Input state (the input part, LayerViewportInput) ----
    //
    // The words below are shared by the window's thread and the waiting
    // scenario thread; each is an atomic changed by single operations.

    // Bits of the input state word.
    static constexpr std::int32_t kLongPressReported = LayerViewportInput::kLongPressReported;
    static constexpr std::int32_t kDragPhaseMask = LayerViewportInput::kDragPhaseMask;
    static constexpr std::int32_t kDragStarted = LayerViewportInput::kDragStarted;
    static constexpr std::int32_t kDragMoving = 0x200;
    static constexpr std::int32_t kDragEnded = 0x300;
    static constexpr std::int32_t kLeftHeld = LayerViewportInput::kLeftHeld;
    // Bits of the pending request word.
    static constexpr std::int32_t kPendingArrived = LayerViewportInput::kPendingArrived;
    static constexpr std::int32_t kPendingNoDecide = LayerViewportInput::kPendingNoDecide;
    static constexpr std::int32_t kPendingDecide = LayerViewportInput::kPendingDecide;
    static constexpr std::int32_t kPendingFlagsValid = LayerViewportInput::kPendingFlagsValid;
    // Bits of the notice word.
    static constexpr std::int32_t kBreakRequest = 0x10000;
    static constexpr std::int32_t kLocalTextArrived = 0x20000;
    static constexpr std::int32_t kExchangeArrived = 0x40000;
    // Bits of the display options.
    static constexpr std::int32_t kRoundedScaling = 0x1;
    static constexpr std::int32_t kWholeBackSurface = 0x1000000;

    // Left button down: bit 0x4000 set, the press timed from now.
    void startPress() { input_.startPress(); }
    // Left button up: bit 0x4000 cleared; a timed press gets its length.
    void endPress() { input_.endPress(); }
    // The press length has reached the long-press time.
    bool isLongPress() const { return input_.isLongPress(); }
    bool isLeftHeld() const { return (getInputState() & kLeftHeld) != 0; }
    // Brings the length of a press still held up to date.
    void updatePressDuration() { input_.updatePressDuration(); }
    bool isLongPressReported() const { return (getInputState() & kLongPressReported) != 0; }
    void setLongPressReported(bool reported) { input_.setLongPressReported(reported); }
    // Replaces the drag phase; phase 0x100 also notes its time.
    void setDragPhase(std::int32_t phase) { input_.setDragPhase(phase); }
    std::int32_t getDragPhase() const { return dragPhaseOf(getInputState()); }
    bool isInDragPhase() const { return getDragPhase() != 0; }
    static std::int32_t dragPhaseOf(std::int32_t state) { return state & kDragPhaseMask; }
    static bool isDragStarted(std::int32_t state) { return dragPhaseOf(state) == kDragStarted; }
    static bool isDragMoving(std::int32_t state) { return dragPhaseOf(state) == kDragMoving; }
    // Two pixels or more from the press point on either axis.
    bool hasMovedFromPress(int x, int y) const { return input_.hasMovedFromPress(x, y); }
    void setPressPoint(const FCPoint& point) { input_.setPressPoint(point); }
    const FCPoint& getPressPoint() const { return input_.getPressPoint(); }
    // Milliseconds since drag phase 0x100 began; restart notes now.
    std::int32_t elapsedSincePhase(bool restart) { return input_.elapsedSincePhase(restart); }
    // When a wait slice has passed since the last refresh: the refresh is
    // requested (the hover item forgotten with resetHover), now noted, true.
    bool checkHoverRefresh(bool resetHover) { return input_.checkHoverRefresh(resetHover); }
    bool isRefreshRequested() const { return input_.isRefreshRequested(); }
    void clearRefreshRequest() { input_.clearRefreshRequest(); }
    std::int32_t testWaitOption(std::int32_t bits) const { return input_.testWaitOption(bits); }
    void setWaitOptions(std::int32_t options) { input_.setWaitOptions(options); }
    void setLongPressTime(std::int32_t ms) { input_.setLongPressTime(ms); }
    std::int32_t getPressDuration() const { return input_.getPressDuration(); }
    std::int32_t getPressStart() const { return input_.getPressStart(); }
    std::int32_t getInputState() const { return input_.getInputState(); }
    void setInputState(std::int32_t state) { input_.setInputState(state); }

    // The pending request (see LayerViewportInput): −1 none; with bit
    // 0x800000 the bits 0x200000 and 0x100000 are valid; bit 0x10000 says
    // it has arrived; the low 16 bits carry a value. While it is −1 every
    // test answers false.
    void clearPendingRequest() { input_.clearPendingRequest(); }
    bool isPendingDecide() const { return input_.isPendingDecide(); }
    bool hasPendingFlags() const { return input_.hasPendingFlags(); }
    bool isPendingWithoutDecide() const { return input_.isPendingWithoutDecide(); }
    bool hasPendingArrived() const { return input_.hasPendingArrived(); }
    // The low 16 bits, or −1 without a request.
    std::int32_t getPendingValue() const { return input_.getPendingValue(); }
    void setPendingArrived() { input_.setPendingArrived(); }

    // Bit 0x40000 of the notice word.
    void setNoticeFlag(bool on);
    void setNoticeFlags(std::int32_t bits) { input_.setNoticeFlags(bits); }
    void clearNoticeFlags(std::int32_t bits) { input_.clearNoticeFlags(bits); }
    // True only when all of the bits are set.
    bool testNoticeFlags(std::int32_t bits) const { return input_.testNoticeFlags(bits); }
    void setBreakRequest() { setNoticeFlags(kBreakRequest); }
    bool isBreakRequested() const { return testNoticeFlags(kBreakRequest); }
    void clearBreakRequest() { clearNoticeFlags(kBreakRequest); }
    void setLocalTextArrived() { setNoticeFlags(kLocalTextArrived); }
    bool isLocalTextArrived() const { return testNoticeFlags(kLocalTextArrived); }
    void clearLocalTextArrived() { clearNoticeFlags(kLocalTextArrived); }
    std::int32_t getNoticeFlags() const { return input_.getNoticeFlags(); }

    bool hasForcedItem() const { return forcedItem_ >= 0; }
    void setForcedItem(std::int32_t id) { forcedItem_ = id; }
    void setHoverItem(std::int32_t id) { input_.setHoverItem(id); }
    bool isRoundedScaling() const { return (displayOptions_ & kRoundedScaling) != 0; }
    void setRoundedScaling(bool on);
    bool isWholeBackSurface() const { return (displayOptions_ & kWholeBackSurface) != 0; }
    void setWholeBackSurface(bool on);

    // ---- Decide, cancel and joystick ----

    // The left button, Return or Space is down; else, with the joystick
    // open, its state meets the decide mask.
    bool isDecideDown();
    // The right button or Escape; else the joystick's cancel mask.
    bool isCancelDown();
    // The joystick part (LayerViewportJoystick) and its operations.
    LayerViewportJoystick& joystick() { return joystick_; }
    std::int32_t waitJoystickState(pf::DWORD ms, std::int32_t known) { return joystick_.waitState(ms, known); }
    void enableJoystickWait() { joystick_.enableWait(); }
    void disableJoystickWait() { joystick_.disableWait(); }
    bool isJoystickOpen() const { return joystick_.isOpen(); }
    std::atomic<std::int32_t>& joystickState() { return joystick_.state(); }
    std::int32_t getJoystickLastReported() const { return joystick_.getLastReported(); }
    FCEvent& getJoystickEvent() { return joystick_.getEvent(); }
    static constexpr int kJoystickPollMs = LayerViewportJoystick::kPollMs;
    int openJoystick(int id, int options) { return joystick_.open(id, options); }
    void closeJoystick() { joystick_.close(); }
    std::int32_t getJoystickChanges() const { return joystick_.getChanges(); }
    std::int32_t takeJoystickChanges() { return joystick_.takeChanges(); }

    // ---- Screen-mode switch (FCLayerViewportScreenMode.cpp) ----


    // Options of setScreenMode: change even when mode and monitor are the
    // current ones; the game is in full screen.
    static constexpr int kScreenModeForce = 0x1;
    static constexpr int kScreenModeFullScreen = 0x100;
    // Messages to the viewport window: make and show the proxy (wParam its
    // parent window, lParam its width and height in the low and high
    // words; the proxy made, or 0), delete it (wParam the proxy).
    static constexpr pf::UINT kMakeProxy = 0x8030;
    static constexpr pf::UINT kDeleteProxy = 0x8031;
    // Applies a screen-mode record: from mode 0 to a scaled mode a proxy
    // window of the back surface's size (the record's display size in full
    // screen) takes the picture and the input, the viewport window is
    // blacked out and disabled; back to mode 0 the proxy goes and the
    // window is enabled. The proxy is made and deleted on the window's
    // thread. A running paint ends first; none runs meanwhile.
    void setScreenMode(pf::HWND focusWindow, pf::HWND parentWindow, int options, const ViewportScreenMode& record,
                       const RendererCaps& caps);

private:
    // kMakeProxy and kDeleteProxy on the window's thread (or the caller's,
    // without a window).
    pf::LRESULT onProxyMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // Sends the message to the window, or handles it here without one.
    pf::LRESULT sendProxyMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

public:

    // ---- Window, cursor and proxy ----
    //
    // Each goes to the proxy window when one is attached, else to the
    // viewport's own window.

    // Hides the viewport window, then the proxy window (live ones only).
    void hideWindows();
    // Shows the proxy window, then the viewport window.
    void showWindows();
    // The cursor of the viewport window, then of the proxy.
    void setMouseCursor(const char* name);
    // The pointer in client coordinates; false for a null point or a
    // failed call.
    bool getCursorPos(FCPoint* point);
    // Puts the pointer at a client point.
    bool setCursorPos(const FCPoint& point);
    bool screenToClient(FCPoint* point);
    bool clientToScreen(FCPoint* point);
    pf::HWND getDisplayHwnd() const;
    // A rectangle in view coordinates into the proxy window's client
    // coordinates: each coordinate scaled by client size over view size,
    // rounded to the nearest pixel with halves up, normalised and, with
    // clip, cut to the client area. Without a live proxy window (or
    // without a view size) the rectangle stays as it is.
    void viewToProxyRect(FCRect& rect, bool clip) const;
    // Moves the proxy window to (0, 0) at w × h.
    void resizeProxy(int width, int height, bool repaint);
    // Forgets the proxy and the screen mode: the scaled surface and proxy
    // null, monitor, screen mode and display options 0.
    void clearProxyState();
    void clearDroppedNames() { droppedNames_.removeAll(); }

    // ---- Layer input over index ranges ----
    //
    // Every slot 0..223, used or not, under each layer's own lock. Enabling
    // lowers a layer's count by one (never below 0), or to 0 with reset;
    // the enabling forms answer the last layer's count.

    int enableInputExcept(int index, bool reset);
    void disableInputExcept(int index);
    int enableInputAbove(int index, bool reset);
    void disableInputAbove(int index);
    int enableInputBelow(int index, bool reset);
    void disableInputBelow(int index);
    int enableInputRange(int from, int to, bool reset);
    void disableInputRange(int from, int to);
    int enableInputOutside(int from, int to, bool reset);
    int disableInputOutside(int from, int to);

    // ---- Selection ----

    // The select item of the id (layer << 8 | item) when it can be chosen:
    // null for an id with a bit of 0xF0000 (every negative id), an off-
    // screen layer (x or y 20000 or more), a layer whose input is disabled
    // or that is hidden, an empty slot, an item hidden or disabled, or
    // (unless includeDisabled) an item with flag 0x10000; otherwise the
    // item when the layer may scroll to its items or the item lies in the
    // layer's shown area.
    FCLayerSelectItem* getSelectItem(int id, bool includeDisabled);
    // Of two items the one whose nearest corner is nearer to the point (b
    // only when strictly nearer); a null item gives the other.
    static FCLayerSelectItem* nearerItem(const FCPoint& point, FCLayerSelectItem* a, FCLayerSelectItem* b);
    // The item linked from id in the key's direction (VK_LEFT left,
    // VK_RIGHT right, VK_DOWN down, any other up), through getSelectItem;
    // null when the table has no record of id.
    FCLayerSelectItem* followLink(int key, int id, const FCItemLink* table);

    // ---- Drawing helpers ----

    // One frame of the flip transition on 8-bit surfaces: the target
    // cleared to background (below 256 a palette index, else a surface
    // copied opaquely), then each source row i drawn at target row
    // m + (i − m) × S / 65536 (m = half the height, S the sine of the angle
    // in 16.16 fixed point, truncated), a row that repeats the row before or
    // falls at or beyond the height being skipped.
    // The background comes as a palette index or as a surface (one form
    // each, where the value would otherwise carry either).
    static void drawFlipFrame(FCVSurface& target, const FCVSurface& source, int angle, int backgroundIndex,
                              int colourKey);
    static void drawFlipFrame(FCVSurface& target, const FCVSurface& source, int angle,
                              const FCVSurface& background, int colourKey);

    // ---- Redraw transitions (FCLayerViewportTransition*.cpp) ----
    //
    // Each runs on the calling thread and blocks it until it ends: a step
    // draws and presents its part under the viewport lock and the wait
    // between steps runs without it, so the render thread keeps going.
    // Steps are paced by the tick timer and the platform's sleep. Every
    // wait also watches the engine manager's quit event: once it is set the
    // transition goes straight to its final state, and the scenario's next
    // wait raises ExitScenarioException.

    // One record of crossFadeLayers; a table ends with an index below 0.
    struct CrossFadeEntry {
        std::int32_t index;
        std::int32_t from;
        std::int32_t to;
    };
    // The argument value that stands for the default in zoomLayerIn.
    static constexpr int kZoomDefault = -123456;
    // The colour key of a transition picture drawn opaquely.
    static constexpr int kOpaquePattern = LayerViewportTransitions::kOpaquePattern;

    // The brightness moves towards target (0..200) by (target − current) /
    // steps (at least 1 towards it; steps at least 1), presented and
    // followed by interval ms each time, until it would reach the target,
    // which is then set and presented.
    void fadeLayerBrightness(int index, int target, int steps, int interval);
    // Moves the layer to the linear position of each 10 ms step between
    // where it is and (x, y) over duration ms, presenting each; it ends at
    // (x, y).
    void moveLayerTimed(int index, int x, int y, int duration);
    // The plain transition of the code over the union of the rectangles of
    // up to four layers (out of range or free ones are skipped).
    void redrawLayers(int code, int a, int b, int c, int d);
    // For duration ms each listed layer gets the level between its from and
    // to by the time passed; the changed layers' union is presented. At the
    // end every layer has its to level.
    void crossFadeLayers(int duration, const CrossFadeEntry* table);
    // The level goes from from to to (both 0..16) by step (above 0), each
    // value presented and followed by interval ms, then to is set and
    // presented. While updates are held only to is set.
    void fadeLayer(int index, int from, int to, int step, int interval);
    void fadeInLayer(int index, int step, int interval);
    void fadeOutLayer(int index, int step, int interval);
    // A new picture (the transition pattern) brought into the layer with
    // the code: level 0 or more is set first (for code 9 a negative level
    // sets 0); (x, y, width, height) of the layer's picture takes the
    // pattern from (sourceX, sourceY). The split, close, slide and flip
    // codes draw the pattern themselves; for the others it is drawn at once
    // (colourKey not drawn). Unless the code is 255 the layer is shown and
    // redrawn with the code.
    void redrawLayerWith(int index, int code, int x, int y, int sourceX, int sourceY, int width, int height,
                         int colourKey, int level);
    // The same with the picture loaded from a file, or a copy of an 8-bit
    // picture; a width or height of 0 is the picture's. The pattern is
    // dropped afterwards. NotEnoughMemoryException "FCLayerViewport -
    // create" when it cannot be allocated.
    void redrawLayerWithFile(int index, const char* file, int code, int x, int y, int sourceX, int sourceY,
                             int width, int height, int colourKey, int level);
    void redrawLayerWithSurface(int index, const FCVSurface& picture, int code, int x, int y, int sourceX,
                                int sourceY, int width, int height, int colourKey, int level);
    // Fills the rectangle (null: the whole picture) with the layer's own
    // transparent colour, or colour without one, brought in with the code
    // (1 and 255: at once; 255 not presented).
    void clearLayerWith(int index, int code, const FCRect* rect, pf::DWORD colour);
    // The picture stretched into the layer on a rectangle that grows from
    // (centreX, centreY, startWidth, startHeight) towards (endX, endY,
    // endWidth, endHeight) by n / steps for n = 1 .. count, pause ms after
    // each. kZoomDefault stands for: the layer's centre, 1 × 1, (0, 0), the
    // layer's size, 16 steps, count = steps, 10 ms. The layer takes the
    // picture's palette.
    void zoomLayerIn(int index, const FCVSurface& picture, int centreX, int centreY, int startWidth,
                     int startHeight, int endX, int endY, int endWidth, int endHeight, int steps, int count,
                     int pause);
    // The same with the picture from a file, or (below 256) a picture of the
    // layer's size filled with the colour index.
    void zoomLayerInFile(int index, const char* file, int centreX, int centreY, int startWidth, int startHeight,
                         int endX, int endY, int endWidth, int endHeight, int steps, int count, int pause);
    void zoomLayerInColour(int index, int colour, int centreX, int centreY, int startWidth, int startHeight,
                           int endX, int endY, int endWidth, int endHeight, int steps, int count, int pause);
    // Codes 65..80 (code − 65 = 4 × cover + reveal): the shape slides over
    // the layer from the cover edge (0 left, 1 right, 2 top, 3 bottom) and
    // leaves the shape's fill colour behind; with a second shape the new
    // picture (its colour key not drawn) is then revealed behind it from the
    // reveal edge. steps at least 1, interval ms between steps. On a
    // full-colour layer the shapes and the new picture show in their own
    // colours, and the fill is the first shape's colour of that index.
    void maskWipeLayer(int index, const FCVSurface* picture, int code, const FCVSurface& shape,
                       const FCVSurface* secondShape, int colourKey, int steps, int interval);
    // The same with the pictures from files (picture null: a picture of the
    // layer's size filled with the colour index below 256); nothing without
    // a shape.
    void maskWipeLayerFiles(int index, const char* picture, int colour, int code, const char* shape,
                            const char* secondShape, int colourKey, int steps, int interval);
    // One column frame of the flip: source column i drawn at target column
    // m + (i − m) × S / 65536 (m half the width, S as in drawFlipFrame), a
    // column that repeats the one before or falls outside being skipped.
    static void drawFlipFrameColumns(FCVSurface& target, const FCVSurface& source, int angle, int backgroundIndex,
                                     int colourKey);
    static void drawFlipFrameColumns(FCVSurface& target, const FCVSurface& source, int angle,
                                     const FCVSurface& background, int colourKey);
    FCVSurface* getTransitionPattern() const { return transitions_.getPattern(); }
    const FCRect& getTransitionRect() const { return transitions_.getRect(); }

private:
    // The outcome of one random tile pass.
    enum class TilePassEnd { kLimit, kComplete, kAborted };
    // The engine manager's quit event is set.
    bool isQuitRequested();
    // Sleeps the rest of ms since the timer's origin (all of ms without a
    // timer) in short slices, watching the quit event; the timer's origin
    // moves to the end. True when the quit event is set.
    bool waitTransitionStep(FCTickTimer* timer, pf::DWORD ms);
    // The window's redraw of a part of the composed view, under the lock.
    void presentPart(const FCRect& rect);
    // A rectangle of the layer's picture composed and presented.
    void presentLayerPart(int index, const FCRect& part);
    void revealTransition(const FCRect& rect, int code);
    void revealWipe(const FCRect& rect, int code);
    void sweepLines(const FCRect& rect);
    TilePassEnd tilePass(const FCRect& rect, int tileWidth, int tileHeight, int limit);
    void revealMosaic(const FCRect& rect, bool sweepFirst);
    void revealRandomLines(const FCRect& rect, bool rows);
    void revealInterlaced(const FCRect& rect, int code);
    // Split open (26, 27) or close (28, 29) around the centre line.
    void splitLayerIn(int index, int code);
    void slideInLayer(int index, int code);
    void flipLayerIn(int index, int code);
    // Draws the transition pattern into the layer for the transition's
    // final state (over the saved picture with a colour key).
    void finishPatternTransition(int index, const UxLayerSurface* saved);
    void setTransitionPattern(std::unique_ptr<FCVSurface> pattern);

public:

    // ---- State shared with the threads ----

    FCCriticalSection& getViewportLock() { return viewportLock_; }
    FCCriticalSection& getPixelLock() { return pixelLock_; }
    FCCriticalSection& getInputLock() { return input_.getLock(); }
    FCXSortableList<FCLayerSurface>& getPriorityList() { return priorityList_; }
    FCScenario* getScenario() const { return scenario_; }
    void setScenario(FCScenario* scenario) { scenario_ = scenario; }
    // The adventure system the scenario-side handle gave the viewport (null
    // until then); the viewport only hands it on to its callbacks.
    UxAdvSystem* getSystem() const { return system_.load(); }
    void setSystem(UxAdvSystem* system) { system_.store(system); }
    // Whether the screen goes on updating while the system skips; on at
    // creation.
    bool isSkipUpdate() const { return skipUpdate_.load(); }
    void setSkipUpdate(bool on) { skipUpdate_.store(on); }
    FCThread& getJoystickThread() { return joystick_.getThread(); }

    std::atomic<std::int32_t>& pendingResult() { return input_.pendingResult(); }
    std::atomic<std::int32_t>& renderPause() { return renderLoop_.pauseState(); }
    std::atomic<bool>& painting() { return painting_; }
    int getCoveringLayer() const { return coveringLayer_; }
    int getWaitSlice() const { return input_.getWaitSlice(); }
    int getHoverItem() const { return input_.getHoverItem(); }
    int getForcedItem() const { return forcedItem_; }
    int getLongPressTime() const { return input_.getLongPressTime(); }
    int getClipScaling() const { return clipScaling_; }
    int getTransitionColourKey() const { return transitions_.getColourKey(); }
    const FCPoint& getDropPoint() const { return dropPoint_; }
    FCProxyLayerViewport* getProxy() const { return proxy_; }
    FCLayerViewportClipper* getClipper(int slot) const { return clippers_.get(slot); }
    int getJoystickRepeat() const { return joystick_.getRepeat(); }
    int getJoystickDelay() const { return joystick_.getDelay(); }
    bool isJoystickWaitEnabled() const { return joystick_.isWaitEnabled(); }

private:
    // Holds painting back while what it reads changes: a running paint ends
    // first (waited for on an event). Taken under the viewport lock.
    class PaintPause {
    public:
        explicit PaintPause(FCLayerViewport& viewport);
        ~PaintPause();
        PaintPause(const PaintPause&) = delete;
        PaintPause& operator=(const PaintPause&) = delete;

    private:
        FCLayerViewport& viewport_;
        bool before_;
    };

    int enableInputWhere(bool (*chosen)(int, int, int), int from, int to, bool reset);
    int disableInputWhere(bool (*chosen)(int, int, int), int from, int to);
    // Messages 1224 and 1225.
    void setMouseCapture();
    void releaseMouseCapture();

    // The render loop runs a work tick under the viewport lock: the
    // covering layer forgotten; unless paused the extension procedures and
    // the layers' ticks; unless held a composition. The milliseconds until
    // the next work tick is needed (LayerViewportRenderLoop::kEveryTick
    // while a layer moves or dirt is left).
    friend class LayerViewportRenderLoop;
    std::uint32_t workTick();
    bool hasMovingLayer();
    void removeFromPriorityList(FCLayerSurface& layer);
    static bool isCovering(FCLayerSurface& layer, const FCRect& client);
    void drawBaseInto(FCVSurface24& target, const FCRect& dirty);
    // The base and the layers over one dirty rectangle, band by band.
    void composeDirty(FCVSurface24& target, const FCRect& dirty, int covering, int belowIndex);
    void drawLayersInto(FCVSurface24& target, const FCRect& dirty, int covering, int fromIndex, int belowIndex);
    void composeClipped(int covering);
    void scaleClip();
    void copyBaseShown(FCVSurface24& target);
    void drawListInto(FCVSurface24& target, const std::vector<FCLayerSurface*>& list, int fromIndex,
                      int belowIndex, int drawFlags);
    std::vector<FCLayerSurface*> layersInPriority(const std::vector<int>& indexes);
    FCVSurface24* renderTarget(int targetIndex);
    void renderIndexesInto(int targetIndex, const std::vector<int>& indexes, bool direct, int x, int y, int width,
                           int height);
    pf::SIZE proxyClientSize() const;
    void paintDisplay(const FCRect& area);
    void updateUpdateOverlay();
    void stopThreads();
    void placeBase(FCVSurface24* picture, int x, int y, int shownWidth, int shownHeight);
    // The drag of a popup: it follows the cursor; a new window under the
    // cursor is asked whether it takes the drop.
    void dragPopupToCursor();
    // Message 1230: the popup made through the host, its window created.
    pf::LRESULT startPopupDrag(pf::WPARAM wParam, pf::LPARAM lParam);
    // The three exchange messages, under the input lock.
    void takeDroppedPicture(pf::LPARAM id);
    void takeLocalText();
    void takeEditorExchange(pf::WPARAM subCode);

    // The input wait's parts (FCLayerViewportWait.cpp).
    struct WaitState;
    // Return, Space and Escape released (or the quit event set).
    void waitKeysReleased(pf::HANDLE quit);
    // One wait of the current slice on the handles: the index set, or −1
    // for a time-out (a failed wait counts as one, after the slice).
    int waitHandles(const pf::HANDLE* handles, int count, bool sliced, std::int32_t sliceStart);
    // The synthetic pointer move of a hover refresh.
    void postHoverRefresh();
    // Each answers true when the wait ends (with result).
    bool onWaitTimeout(WaitState& wait, int& result);
    bool onWaitRecord(WaitState& wait, const FCLVMouseInput& record, int& result);
    bool onWaitPress(WaitState& wait, const FCPoint& point, int& result);
    bool onWaitMove(WaitState& wait, const FCPoint& point, int& result);
    bool onWaitRelease(WaitState& wait, const FCPoint& point, int& result);
    bool onWaitKey(WaitState& wait, int value, int& result);
    // Leaves the hover item and makes t the new one; true when t keeps the
    // wait going.
    bool changeHover(int t);
    // Navigation's parts (FCLayerViewportNavigate.cpp).
    FCLayerSelectItem* firstSelectable(bool forward, int fromId);
    FCLayerSelectItem* nearestInDirection(int direction, const FCPoint& pointer);
    FCLayerSelectItem* gridTarget(int direction, int gridColumns, int gridRows, const std::int32_t* grid,
                                  const FCPoint& pointer);
    FCLayerSelectItem* registeredWithNumber(int number);
    bool clickAtPointer();
    FCPoint itemCentre(FCLayerSelectItem* item);
    // The bulk item changes: op 0 enable, 1 disable, 2 show, 3 hide, on the
    // registered items whose layer the relation picks.
    void changeItems(int relation, int index, int op);

    // The popup window being dragged (a popup viewport of the host), owned.
    // Written on the window's thread, read by the scenario side.
    std::atomic<FCWindow*> dragPopup_{nullptr};
    FCVSurface24* dragPicture_ = nullptr;
    FCPoint dropPoint_{kUnsetDropPoint, kUnsetDropPoint};
    pf::HWND dropTarget_ = nullptr;
    FCXList<FCString> droppedNames_;
    FCString exchangeText_;
    bool editorExchangeMode_ = false;
    FCLayerSurface layers_[kLayerCount];
    FCXSortableList<FCLayerSurface> priorityList_;
    // compose's layers of a dirty rectangle and their composer, kept
    // between frames so that composing allocates nothing.
    std::vector<FCLayerSurface*> composeList_;
    LayerComposer composer_;
    bool plainComposition_ = false;
    FCBit layerInUse_;
    std::unique_ptr<FCVSurface24> basePicture_;
    FCRect baseOffset_;
    bool showBase_ = true;
    FCCriticalSection viewportLock_;
    // See the top of the file: compose's writes of the back surface against
    // paint's reads.
    FCCriticalSection pixelLock_;
    // The dirty rectangles a compose presents, copied out of the set; kept
    // between frames so that presenting allocates nothing.
    std::vector<FCRect> presentedRects_;
    std::int32_t updateLockCount_ = 0;
    FCRectSet dirtyRects_;
    LayerViewportRenderLoop renderLoop_{*this};
    // The transition pattern and its place (the transitions part).
    LayerViewportTransitions transitions_;
    FCScenario* scenario_ = nullptr;
    std::atomic<UxAdvSystem*> system_{nullptr};
    std::atomic<bool> skipUpdate_{true};
    // The input queue, its event and the input wait's state.
    LayerViewportInput input_;
    FCNList<std::int32_t> selectItemIds_;
    // Set by the scenario thread's press, released by whichever thread
    // sees the button come up first.
    std::atomic<std::int32_t> forcedItem_{-1};
    std::int32_t rightClickItem_ = -1;
    std::atomic<std::int32_t> deferredResult_{0};
    FCPoint pointerPoint_;
    FCPoint lastPointerPoint_;
    FCLVMouseInput lastInput_;
    std::int32_t lastCodeValue_ = 0;
    int keyModifiers_ = 0;
    FCRect viewClip_;
    std::unique_ptr<FCVSurface24> clipScaled_;
    std::unique_ptr<FCVSurface24> clipWork_;
    std::int32_t clipLayerLimit_ = kNoClipLayerLimit;
    std::int32_t clipScaling_ = 1;
    LayerViewportClippers clippers_{*this};
    std::int32_t coveringLayer_ = -1;
    LayerViewportJoystick joystick_{*this};
    std::unique_ptr<FCVSurface24> scaledSurface_;
    FCVSurface24 scaleWork_{false};
    FCProxyLayerViewport* proxy_ = nullptr;
    std::unique_ptr<LayerViewportRenderer> renderer_;
    std::atomic<bool> paintSuspended_{false};
    std::atomic<bool> painting_{false};
    // Set while no paint runs.
    FCEvent paintIdle_;
    std::int32_t targetMonitor_ = 0;
    std::int32_t screenMode_ = 0;
    // Changed bit by bit from the UI thread and the render thread's compose.
    std::atomic<std::int32_t> displayOptions_{0};
    std::unique_ptr<FCVSurface24> updateOverlay_[3];
};
