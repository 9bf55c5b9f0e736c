// FCAsyncEffect: the base of every timed effect. The scheduler
// (UxAsyncSubsystem) keeps the registered effects in a list sorted by their
// sort key and calls exec once per work tick of the viewport's render
// thread, with the viewport handle and the effect clock in milliseconds. An
// effect that has finished calls end(): it stops executing and sets its
// event, which wakes whoever waits for it. An effect never unregisters or
// deletes itself; its owner does both, unregistering first (the destructor
// still takes a listed effect out of the list, so that no dangling entry is
// ever run).
//
// Threads: exec runs on the render thread under the viewport lock; wait,
// exit and the key tests run on the scenario thread. The executing and
// exit-requested flags are atomics; end() clears the executing flag before
// it sets the event, so a waiter that wakes sees the effect as ended.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/FCEvent.h"
#include "foundation/FCNList.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class FCRect;
class FCString;
class UxAsyncSubsystem;
class UxStaticRandom;
class scobjLayerViewport;

class FCAsyncEffect {
public:
    // The number of kind ids, 0 to 55, and their names by id.
    static constexpr int kKindCount = 56;
    static const char* const m_nameList[kKindCount];

    // Not executing, exit not requested, key 0, phase 0; the event made
    // (manual reset, not set).
    FCAsyncEffect();
    // Closes the event. Owners unregister an effect before they delete it;
    // one still listed is taken out of its scheduler's list first.
    virtual ~FCAsyncEffect();

    // A copy would share the event and close it twice; nothing copies one.
    FCAsyncEffect(const FCAsyncEffect&) = delete;
    FCAsyncEffect& operator=(const FCAsyncEffect&) = delete;

    // While executing: the exit is requested and the effect waited for
    // (see wait).
    virtual void exit();
    // The sort key from the layers the effect draws into: -1 in the base.
    // A derived effect forces -1 and then raises the key to each of its
    // layers.
    virtual void setMaxLayer();
    // One frame at the effect clock now (render thread, viewport lock held).
    virtual void exec(scobjLayerViewport* view, pf::DWORD now) = 0;
    // The kind id, an index of m_nameList.
    virtual int who() const = 0;

    // Wakes the render thread of the scheduler the effect is registered
    // with, which may sleep for want of work.
    void enableExec();
    void disableExec() { exec_.store(false); }
    bool isExec() const { return exec_.load(); }
    bool isValid() const { return exec_.load(); }
    bool isRequestExit() const { return requestExit_.load(); }
    // Executing cleared, then the event set: the effect has finished.
    void end();
    // While executing: waits for the event at most ms (INFINITE: without a
    // limit) through the scheduler the effect is registered with, which
    // raises ExitScenarioException when the game quits; 0 once it has
    // ended, WAIT_TIMEOUT when the time ran out or the wait was cut short
    // (the effect is not registered, or its scheduler does not run). 0 at
    // once when not executing.
    pf::DWORD wait(pf::DWORD ms);
    FCEvent& getEvent() { return event_; }

    // The scheduler whose list holds the effect (set and cleared by its
    // registration and unregistration), or null.
    UxAsyncSubsystem* getScheduler() const { return scheduler_.load(); }
    void setScheduler(UxAsyncSubsystem* scheduler) { scheduler_.store(scheduler); }

    // ---- Sort key ----

    // With force the key becomes value; otherwise only a greater value
    // raises it.
    void setCmpValue(int value, bool force);
    // setCmpValue (0, false): a negative key becomes 0.
    void clearCmpValue() { setCmpValue(0, false); }
    int getCmpValue() const { return cmpValue_; }
    // setCmpValue (x, false) for each value in order (-1 for places not
    // needed never raises the key).
    void setMaxCmpValue(int a, int b, int c, int d, int e, int f, int g, int h);
    void setMaxCmpValue(const int* values, int count);
    void setMaxCmpValue(FCNList<int>* list);
    void setMaxCmpValue(FCXList<int>* list);
    // 1 when other is this object.
    int operator==(const FCAsyncEffect& other) const { return this == &other ? 1 : 0; }
    // 1 when this key is greater than the other's.
    int operator>(const FCAsyncEffect& other) const { return cmpValue_ > other.cmpValue_ ? 1 : 0; }

    // ---- Kind names ----

    // Appends the name of the kind; a kind outside 0..55 appends nothing.
    static void getName(FCString& out, int kind);
    void getName(FCString& out) const { getName(out, who()); }

    // The generator the effects share for their particles' places and
    // times (default seed); drawn from under the viewport lock.
    static UxStaticRandom& sharedRandom();

    // ---- Key tests (the asynchronous key state) ----

    // Left button, Space, Return or middle button held.
    static bool checkDecideKey();
    // Escape or right button held.
    static bool checkCancelKey();
    // k1 held, or one of k2..k8 that is not negative.
    static bool checkKey(int k1, int k2, int k3, int k4, int k5, int k6, int k7, int k8);

    // ---- Interpolation on the easing curves ----

    // The value between 0 and range at elapsed of duration on the curve.
    static pf::DWORD calc(int curve, pf::DWORD range, pf::DWORD elapsed, pf::DWORD duration);
    static int calcInt(int curve, int range, pf::DWORD elapsed, pf::DWORD duration);
    // from + calcInt (curve, to - from, now - start, end - start), the
    // differences taken unsigned.
    static int calcInt(int curve, int from, int to, pf::DWORD start, pf::DWORD end, pf::DWORD now);
    // Each edge of from moved toward the same edge of to by calcInt at
    // elapsed of duration, the result normalised.
    static FCRect calcRect(int curve, const FCRect& from, const FCRect& to, pf::DWORD elapsed, pf::DWORD duration);

protected:
    int getPhase() const { return phase_; }
    void setPhase(int phase) { phase_ = phase; }

private:
    FCEvent event_;
    std::atomic<bool> exec_{false};
    std::atomic<bool> requestExit_{false};
    // The sort key: normally the highest layer drawn into, -1 for none.
    std::int32_t cmpValue_ = 0;
    // The derived effect's own run phase; the base never reads it.
    std::int32_t phase_ = 0;
    std::atomic<UxAsyncSubsystem*> scheduler_{nullptr};
};
