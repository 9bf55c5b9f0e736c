// UxAsyncSubsystem: the effect scheduler of the main viewport. Started, it
// runs its per-frame work in extension slot 2 of the viewport's render
// thread, under the viewport lock: the animations of the layers hooked to
// it are stepped with the frame's time, and what they changed is composed.
#pragma once

#include <cstdint>
#include <set>

#include "foundation/FCRect.h"

class FCLayerViewport;

class UxAsyncSubsystem {
public:
    // The extension slot the scheduler runs in.
    static constexpr int kSlot = 2;

    explicit UxAsyncSubsystem(FCLayerViewport* viewport);
    virtual ~UxAsyncSubsystem();

    UxAsyncSubsystem(const UxAsyncSubsystem&) = delete;
    UxAsyncSubsystem& operator=(const UxAsyncSubsystem&) = delete;

    // Installs AsyncProc in slot 2 and starts the render thread.
    void start(int interval);
    // Compose only: the extension procedures and layer ticks hold.
    void pause();
    void restart();
    // Stops the render thread and empties slot 2.
    void stop();

    // The layers whose animations the scheduler steps.
    void hookLayer(int index);
    void unhookLayer(int index);
    bool isHooked(int index) const { return hooked_.count(index) != 0; }

    // The extension procedure: argument is the scheduler. Returns 0.
    static std::uint32_t AsyncProc(FCLayerViewport* viewport, std::uintptr_t argument);
    // One frame's work on the render thread under the viewport lock.
    virtual void asyncProc(FCLayerViewport* viewport);

    FCLayerViewport* getViewport() const { return viewport_; }

private:
    FCLayerViewport* viewport_;
    std::set<int> hooked_;
};
