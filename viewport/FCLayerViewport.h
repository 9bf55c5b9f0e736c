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
    // argument.
    using ExtensionProc = void (*)(FCLayerViewport* viewport, std::int32_t argument);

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
    void setExtensionProc(int slot, ExtensionProc procedure);
    void setExtensionArg(int slot, std::int32_t argument);
    ExtensionProc getExtensionProc(int slot) const;
    std::int32_t getExtensionArg(int slot) const;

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
    // Joins a thread of this viewport while serving the messages sent to
    // this thread meanwhile (a render thread presenting through
    // UpdateWindow waits for the paint).
    static void joinServingSentMessages(FCThread& thread);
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
    std::int32_t extensionArgs_[kExtensionCount] = {};
    // Layer, from, to, step, ticks per step, ticks left, current level.
    std::int32_t layerFade_[7] = {};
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
    std::int32_t targetMonitor_ = 0;
    std::int32_t screenMode_ = 0;
    std::int32_t displayOptions_ = 0;
    std::unique_ptr<FCVSurface24> updateOverlay_[3];
};
