// FCLayerViewport: the window on which a game is drawn. A child window that
// owns 224 layer slots, composes the visible ones into its back surface
// (the 32-bit picture of FCViewport24 that painting shows), queues the
// pointer input of its window for the scenario thread and hears when a
// sound it waits for has ended (its FCWaveNotify side).
//
// Locks: every layer, dirty-set, base-picture, view-clip and clipper change
// happens under the viewport lock (recursive), which the render thread
// holds for a whole work tick. The input lock guards the input queue only
// and is never held while waiting for the viewport lock.
#pragma once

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
#include "viewport/FCLayerSurface.h"
#include "viewport/FCRectSet.h"
#include "viewport/FCViewport24.h"

class FCLayerViewportClipper;
class FCProxyLayerViewport;
class FCScenario;

class FCLayerViewport : public FCViewport24, public FCWaveNotify {
public:
    static constexpr int kLayerCount = 224;
    static constexpr int kClipperCount = 8;
    static constexpr int kExtensionCount = 4;
    static constexpr int kUnsetDropPoint = -12345;
    // Bit of pendingRequest set when the awaited sound has ended.
    static constexpr std::int32_t kSoundEnded = 0x10000;

    // A procedure called at each work tick with the viewport and its
    // argument (wide enough to carry a pointer); its result is ignored.
    using ExtensionProc = std::uint32_t (*)(FCLayerViewport* viewport, std::uintptr_t argument);

    // renderPause: run, compose only, hold.
    static constexpr std::int32_t kRenderRun = 0;
    static constexpr std::int32_t kRenderComposeOnly = 1;
    static constexpr std::int32_t kRenderHold = 2;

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

    // Marks (x, y, width, height) dirty, normalised first.
    void invalidateRect(int x, int y, int width, int height);
    // Adds the rectangle to the dirty set under the viewport lock; a
    // rectangle without area adds nothing.
    void invalidateRect(const FCRect& rect);
    // Marks the shown area of a layer in use dirty; other indexes do
    // nothing.
    void redrawLayerArea(int index, int flags);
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

    // ---- Render thread ----

    // Starts the render thread unless it runs (its interval starts at 50
    // ms whatever is asked).
    void start(int interval);
    // start when an extension slot is set or a layer scrolls or has
    // animation areas.
    void startIfNeeded(int interval);
    // Ends the render thread when nothing keeps it busy.
    void stopIfIdle();
    // Asks the render thread to end and waits for it.
    void stopRenderThread();
    bool isRenderThreadRunning() const;
    // Returns once the asynchronous layer fade has ended.
    void waitRenderIdle();
    // Compose only, or with hold nothing but the pacing.
    void pause(bool hold);
    void restart();
    bool hasExtensionProcs();
    void clearExtensionProc(int slot);
    // Fades the layer from one level to another by step every ticksPerStep
    // work ticks on the render thread.
    int fadeLayerAsync(int index, int from, int to, int step, int ticksPerStep);

    // ---- Compose and presentation ----

    // Draws the dirty rectangles into the back surface and, with present,
    // shows them; the set is emptied. Nothing while updates are held.
    void compose(bool present);
    // The index of the visible opaque layer highest in priority that covers
    // the whole view, −1 for none.
    int findCoveringLayer(bool recompute);
    // Shows (x, y, width, height) of the view scaled to the whole of it; a
    // negative size is the client's, a size of 0 or the client rectangle
    // switches the clip off.
    void setViewClip(int x, int y, int width, int height, int redrawNow);
    bool getViewClip(FCRect* rect);
    void setClipLayerLimit(int limit) { clipLayerLimit_ = limit; }
    void setClipScaling(int scaling) { clipScaling_ = scaling; }
    // The back surface to the window: plainly, scaled onto the attached
    // display window, or through the host's renderer.
    void paint(pf::PAINTSTRUCT& ps) override;
    void ensureScaledSurface(FCRect* rect);
    void scaleRectToDisplay(FCRect& rect, bool clip);
    void mapRectToDisplay(FCRect& source, FCRect& display);
    int getDisplayWidth();
    int getDisplayHeight();
    // Attaches the display window the viewport is shown through (owned),
    // null none.
    void attachProxy(FCProxyLayerViewport* proxy);
    void setScreenMode(std::int32_t mode) { screenMode_ = mode; }
    std::int32_t getScreenMode() const { return screenMode_; }
    std::int32_t getDisplayOptions() const { return displayOptions_; }
    void setDisplayOptions(std::int32_t options) { displayOptions_ = options; }
    bool isDirect3DMode() const { return (screenMode_ & 0x60) != 0; }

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

    // The extension procedures called at each work tick; slots 0..3, others
    // do nothing.
    void setExtensionProc(int slot, ExtensionProc procedure, std::uintptr_t argument);
    void setExtensionArg(int slot, std::uintptr_t argument);
    ExtensionProc getExtensionProc(int slot) const;
    std::uintptr_t getExtensionArg(int slot) const;

    // ---- State shared with the threads ----

    FCCriticalSection& getViewportLock() { return viewportLock_; }
    FCCriticalSection& getInputLock() { return inputLock_; }
    FCXSortableList<FCLayerSurface>& getPriorityList() { return priorityList_; }
    FCScenario* getScenario() const { return scenario_; }
    void setScenario(FCScenario* scenario) { scenario_ = scenario; }
    FCThread& getRenderThread() { return renderThread_; }
    FCThread& getJoystickThread() { return joystickThread_; }

    std::atomic<std::int32_t>& pendingRequest() { return pendingRequest_; }
    std::atomic<std::int32_t>& pendingResult() { return pendingResult_; }
    std::atomic<bool>& renderStop() { return renderStop_; }
    std::atomic<std::int32_t>& renderPause() { return renderPause_; }
    std::atomic<bool>& paintSuspended() { return paintSuspended_; }
    std::atomic<bool>& painting() { return painting_; }
    std::atomic<std::int32_t>& joystickStop() { return joystickStop_; }
    int getCoveringLayer() const { return coveringLayer_; }
    int getWaitSlice() const { return waitSlice_; }
    int getHoverItem() const { return hoverItem_; }
    int getForcedItem() const { return forcedItem_; }
    int getLongPressTime() const { return longPressTime_; }
    int getClipScaling() const { return clipScaling_; }
    int getTransitionColourKey() const { return transitionColourKey_; }
    const FCPoint& getDropPoint() const { return dropPoint_; }
    FCProxyLayerViewport* getProxy() const { return proxy_; }
    FCLayerViewportClipper* getClipper(int slot) const;
    int getJoystickRepeat() const { return joystickRepeat_; }
    int getJoystickDelay() const { return joystickDelay_; }
    bool isJoystickWaitEnabled() const { return joystickWaitEnabled_; }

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

    struct LayerFade {
        std::int32_t layer, from, to, step, ticksPerStep, ticksLeft, current;
    };

    // Joins a thread of this viewport while serving the messages sent to
    // this thread meanwhile (a render thread presenting through
    // UpdateWindow waits for the paint).
    static void joinServingSentMessages(FCThread& thread);
    static pf::DWORD renderMain(void* argument);
    void renderLoop();
    void workTick();
    bool hasMovingLayer();
    void removeFromPriorityList(FCLayerSurface& layer);
    static std::uint32_t fadeStep(FCLayerViewport* viewport, std::uintptr_t argument);
    static bool isCovering(FCLayerSurface& layer, const FCRect& client);
    void drawBaseInto(FCVSurface24& target, const FCRect& dirty);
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

    // Input words shared with the window's thread and the sound thread.
    std::atomic<std::int32_t> pendingResult_{0};
    std::atomic<std::int32_t> pendingRequest_{-1};
    std::vector<std::int32_t> definedKeys_;
    // The popup window being dragged (a popup viewport of the host), owned.
    FCWindow* dragPopup_ = nullptr;
    FCPoint dropPoint_{kUnsetDropPoint, kUnsetDropPoint};
    pf::HWND dropTarget_ = nullptr;
    FCXList<FCString> droppedNames_;
    FCString exchangeText_;
    std::int32_t navKey_ = 0;
    std::int32_t navItem_ = 0;
    FCLayerSurface layers_[kLayerCount];
    FCXSortableList<FCLayerSurface> priorityList_;
    FCBit layerInUse_;
    std::unique_ptr<FCVSurface24> basePicture_;
    FCRect baseOffset_;
    bool showBase_ = true;
    FCCriticalSection viewportLock_;
    std::int32_t updateLockCount_ = 0;
    FCRectSet dirtyRects_;
    FCThread renderThread_;
    std::atomic<bool> renderStop_{false};
    std::atomic<std::int32_t> renderPause_{0};
    ExtensionProc extensionProcs_[kExtensionCount] = {};
    std::uintptr_t extensionArgs_[kExtensionCount] = {};
    // Layer, from, to, step, ticks per step, ticks left, current level.
    LayerFade layerFade_ = {};
    std::unique_ptr<FCVSurface> transitionPattern_;
    FCRect transitionRect_;
    std::int32_t transitionSourceX_ = 0;
    std::int32_t transitionSourceY_ = 0;
    std::int32_t transitionColourKey_ = -2;
    FCScenario* scenario_ = nullptr;
    FCEvent inputEvent_;
    // Input state of the input wait.
    std::int32_t waitSlice_ = 250;
    std::int32_t currentSlice_ = 250;
    std::int32_t waitOptions_ = 0;
    std::int32_t hoverItem_ = -3;
    FCNList<std::int32_t> selectItemIds_;
    std::int32_t forcedItem_ = -1;
    std::int32_t rightClickItem_ = -1;
    FCPoint pointerPoint_;
    FCPoint lastPointerPoint_;
    std::int32_t phaseTime_ = 0;
    std::atomic<std::int32_t> inputState_{0};
    std::int32_t pressStart_ = 0;
    FCPoint pressPoint_;
    std::int32_t hoverTimer_ = 0;
    std::atomic<bool> acceptingInput_{false};
    FCCriticalSection inputLock_;
    std::int32_t longPressTime_ = 1000;
    std::int32_t pressDuration_ = 0;
    std::atomic<std::int32_t> noticeFlags_{0};
    std::int32_t lastCodeValue_ = 0;
    FCRect viewClip_;
    std::unique_ptr<FCVSurface24> clipScaled_;
    std::unique_ptr<FCVSurface24> clipWork_;
    std::int32_t clipLayerLimit_ = 256;
    std::int32_t clipScaling_ = 1;
    FCRect clipperRect_;
    FCLayerViewportClipper* clippers_[kClipperCount] = {};
    FCRect zoomRect_;
    std::int32_t coveringLayer_ = -1;
    FCThread joystickThread_;
    FCEvent joystickEvent_;
    std::int32_t joystickOpen_ = 0;
    std::atomic<std::int32_t> joystickStop_{0};
    std::atomic<std::int32_t> joystickState_{0};
    std::int32_t joystickLastReported_ = -1;
    bool joystickWaitEnabled_ = false;
    std::int32_t joystickRepeat_ = 100;
    std::int32_t joystickDelay_ = 400;
    std::unique_ptr<FCVSurface24> scaledSurface_;
    FCVSurface24 scaleWork_{false};
    FCProxyLayerViewport* proxy_ = nullptr;
    std::atomic<bool> paintSuspended_{false};
    std::atomic<bool> painting_{false};
    // Set while no paint runs.
    FCEvent paintIdle_;
    std::int32_t targetMonitor_ = 0;
    std::int32_t screenMode_ = 0;
    std::int32_t displayOptions_ = 0;
    std::unique_ptr<FCVSurface24> updateOverlay_[3];
};
