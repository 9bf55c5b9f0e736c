// FCAnimationArea: an area animation that runs on a layer. It draws into
// the layer's 8-bit picture on a thread of its own in 20 ms steps, remembers
// which part of the picture its steps changed, and hands that part to the
// layer when the layer polls it once a work tick. It hears the sound it may
// be tied to through its FCWaveNotify side.
//
// Each step runs the procedure given to start; a step that answers non-zero
// ends the animation. The area, not the procedure, owns the thread.
//
// What it animates are its containers: each a named cell surface with the
// sequence that drives it and its place in the target. Relating a surface or
// a sequence alone fills the default container "def$$FCAnimation". Its
// target is a layer's 8-bit picture or a viewport window's picture. Other
// areas can be linked to it. The surfaces, sequences, linked areas and the
// window stay their owners'.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "audio/FCWaveNotify.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"
#include "viewport/LayerAnimationArea.h"

class FCAnimationSequence;
class FCAnimationSurface;

// One animation of an area: a cell surface driven by a sequence, its cells
// placed at the rectangle's corner, with the four values it was related
// with.
struct FCAnimationContainer {
    FCString name;
    FCAnimationSurface* surface = nullptr;
    FCAnimationSequence* sequence = nullptr;
    FCRect rect;
    int values[4] = {};
};

class FCAnimationArea : public FCWaveNotify, public LayerAnimationArea {
public:
    static constexpr pf::DWORD kStepMs = 20;

    FCAnimationArea();
    // Stops the thread first.
    ~FCAnimationArea() override;

    FCAnimationArea(const FCAnimationArea&) = delete;
    FCAnimationArea& operator=(const FCAnimationArea&) = delete;

    // The rectangle of the target the area animates (picture coordinates).
    void setArea(const FCRect& rect);
    const FCRect& getArea() const { return area_; }

    static constexpr char kDefaultContainer[] = "def$$FCAnimation";

    // Takes an 8-bit target; any other is ignored.
    void setTarget(UxLayerSurface* target) override;
    UxLayerSurface* getTarget() const { return target_; }
    // The window's 8-bit picture becomes the target (null: no target).
    // Whatever reads or draws that picture from the area (the backup, a
    // step) holds the window's picture lock around it.
    void setViewport(SurfaceServices::ViewWindow* window);
    SurfaceServices::ViewWindow* getViewport() const { return window_; }
    // The 8-bit picture the area draws into; null without a target.
    FCVSurface* targetPicture() const;

    // The default container takes the cell surface (an empty area becomes
    // one cell) or the sequence. NotEnoughMemoryException
    // "FCAnimationArea - relate" when the container cannot be made.
    void relate(FCAnimationSurface* surface);
    void relate(FCAnimationSequence* sequence);
    // A container of that name: its cells at (a, b), c and d kept with it;
    // the area grows by its rectangle. NotEnoughMemoryException
    // "FCAnimationArea - relateContainer" when it cannot be made.
    void relateContainer(const char* name, FCAnimationSurface* surface, FCAnimationSequence* sequence, int a,
                         int b, int c, int d);
    const std::vector<FCAnimationContainer>& getContainers() const { return containers_; }
    void addLinkedArea(FCAnimationArea* area);
    const std::vector<FCAnimationArea*>& getLinkedAreas() const { return linked_; }
    // A target and at least one container.
    bool isReady() const { return targetPicture() != nullptr && !containers_.empty(); }
    // Saves the target's pixels under the area (NotEnoughMemoryException
    // "FCAnimationArea - backup" when it cannot).
    void backup() override;
    const FCVSurface* getBackup() const { return backup_.get(); }
    // Nothing (0, rectangle empty) once stopped, without a target or with
    // an empty area; otherwise 1 and the changed part since the last poll.
    int pollUpdate(FCRect& changed) override;
    // With a target and not running: backs up first when asked, then runs
    // the steps on the area's thread.
    void start(bool backupFirst, ThreadProc procedure, void* argument) override;
    // Asks the thread to end and waits for it.
    void stop() override;
    bool isRunning() const { return state_.load() == kRunning; }
    bool hasEnded() const { return state_.load() == kEnded; }

    // A step reports the part of the target it changed.
    void markChanged(const FCRect& rect);

private:
    enum State { kIdle, kRunning, kEnded };

    static pf::DWORD threadMain(void* argument);
    void run();

    // The default container, made when missing.
    FCAnimationContainer& defaultContainer();
    // The size of a surface's first cell (empty without one).
    static FCRect cellRect(FCAnimationSurface* surface, int x, int y);

    FCRect area_;
    UxLayerSurface* target_ = nullptr;
    SurfaceServices::ViewWindow* window_ = nullptr;
    std::vector<FCAnimationContainer> containers_;
    std::vector<FCAnimationArea*> linked_;
    std::unique_ptr<FCVSurface> backup_;
    FCCriticalSection changeLock_;
    FCRect changed_;
    FCThread thread_;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stopRequest_{false};
    ThreadProc procedure_ = nullptr;
    void* argument_ = nullptr;
};
