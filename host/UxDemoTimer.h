// UxDemoTimer: paces an unattended demonstration. It waits out timed steps
// from its start (the timer's origin) and, in demo mode, turns a decide,
// cancel or button press into AbortDemoException, or only records it.
#pragma once

#include <cstdint>

#include "viewport/FCTickTimer.h"

class UxDemoTimer : public FCTickTimer {
public:
    // Bits of the demo flags: input aborts; the abort is only recorded;
    // an abort was recorded.
    static constexpr std::int32_t kDemoMode = 0x1;
    static constexpr std::int32_t kDeferAbort = 0x2;
    static constexpr std::int32_t kAborted = 0x8000;
    // The limit of checkWait without one.
    static constexpr int kNoLimit = 0x7FFF0000;

    std::int32_t getDemoFlags() const { return demoFlags_; }
    void setDemoFlags(std::int32_t flags) { demoFlags_ = flags; }
    bool isAborted() const { return (demoFlags_ & kAborted) != 0; }

    // With kDeferAbort the abort is recorded; else AbortDemoException.
    void abort();
    // One timed step: 1 at once after a recorded abort; in demo mode with
    // immediate, an abort and 0. Before limitMs from the start: outside
    // demo mode the step sleeps until waitMs from the start (the engine's
    // quit event raises ExitScenarioException); in demo mode it waits for
    // input until then and aborts on input. From limitMs on, in demo mode,
    // a held decide, cancel or mouse button aborts. 0 then.
    int check(int waitMs, int limitMs, bool immediate);
    // The same without the immediate abort: 1 when the step waited (before
    // limitMs), else 0.
    int checkWait(int waitMs, int limitMs);
    int checkWait(int waitMs) { return checkWait(waitMs, kNoLimit); }

private:
    // Milliseconds since the start (0 when the clock reads below it).
    pf::DWORD elapsedSinceStart() const;
    // The wait of a step before the limit.
    void waitStep(int waitMs, pf::DWORD elapsed);
    // In demo mode: aborts when a decide, cancel or mouse button is down.
    void abortOnHeldKeys();

    std::int32_t demoFlags_ = 0;
};
