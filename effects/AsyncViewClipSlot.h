// AsyncViewClipSlot: the effect scheduler's animated view clip (its one
// slot) and the use-camera-on-view-clip flag, which scenario modules set
// and read and which every exit of the view clip clears. The effect itself
// sits in the scheduler's slot table. Scenario thread; the flag is an
// atomic.
#pragma once

#include <atomic>

#include "effects/AsyncSubsystemContext.h"
#include "platform/kernel/Types.h"

class FCRect;

class AsyncViewClipSlot {
public:
    explicit AsyncViewClipSlot(const AsyncSubsystemContext& context) : context_(context) {}

    AsyncViewClipSlot(const AsyncViewClipSlot&) = delete;
    AsyncViewClipSlot& operator=(const AsyncViewClipSlot&) = delete;

    // The scheduler's view-clip members answer from here (see
    // UxAsyncSubsystem.h for what each does).
    void init(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh, pf::DWORD duration);
    void exec(int index, bool async, int mode);
    bool exit(int index, bool wait, FCRect* nowOut, FCRect* endOut);
    void allExit();
    bool isExec(int index) const;
    void setBound(int index, int value);
    void setUseCamera(bool on) { useCamera_.store(on); }
    bool isUseCamera() const { return useCamera_.load(); }

private:
    AsyncSubsystemContext context_;
    std::atomic<bool> useCamera_{false};
};
