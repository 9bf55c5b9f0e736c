// FCAnimationArea: an area animation that runs on a layer. It draws into
// the layer's 8-bit picture on a thread of its own in 20 ms steps, remembers
// which part of the picture its steps changed, and hands that part to the
// layer when the layer polls it once a work tick. It hears the sound it may
// be tied to through its FCWaveNotify side.
//
// Each step runs the procedure given to start; a step that answers non-zero
// ends the animation. The area, not the procedure, owns the thread.
#pragma once

#include <atomic>
#include <memory>

#include "audio/FCWaveNotify.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCThread.h"
#include "surface/FCVSurface.h"
#include "viewport/LayerAnimationArea.h"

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

    // Takes an 8-bit target; any other is ignored.
    void setTarget(UxLayerSurface* target) override;
    UxLayerSurface* getTarget() const { return target_; }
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

    FCRect area_;
    UxLayerSurface* target_ = nullptr;
    std::unique_ptr<FCVSurface> backup_;
    FCCriticalSection changeLock_;
    FCRect changed_;
    FCThread thread_;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stopRequest_{false};
    ThreadProc procedure_ = nullptr;
    void* argument_ = nullptr;
};
