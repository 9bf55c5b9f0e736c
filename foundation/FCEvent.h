// An event that lets one thread wake another. The operations are virtual so
// that a derived class can redefine how it is signalled; `signal` and
// `unsignal` go through `set` and `reset`. Every operation on an event that
// was not created returns its neutral value instead of failing.
#pragma once

#include "platform/kernel/Types.h"

class FCEvent {
public:
    FCEvent() = default;
    // Shares the other's event: this object gets its own handle to it, so
    // each of the two closes only its own.
    FCEvent(const FCEvent& other);
    FCEvent& operator=(const FCEvent&) = delete;
    virtual ~FCEvent();

    // Makes an unnamed event unless there is one already (then it is kept).
    // True when there is an event afterwards.
    virtual bool create(bool manualReset, bool initialState);
    virtual void close();
    virtual pf::BOOL set();
    virtual pf::BOOL reset();
    // Releases the waiting threads; on an auto-reset event a pulse that finds
    // nobody waiting stays set for the next waiter.
    virtual pf::BOOL pulse();
    // WAIT_OBJECT_0 (0), WAIT_TIMEOUT (258) or WAIT_FAILED; 0 without an event.
    virtual pf::DWORD wait(pf::DWORD milliseconds);
    virtual pf::BOOL signal();
    virtual pf::BOOL unsignal();

    bool isValid() const { return handle_ != nullptr; }
    pf::HANDLE getHandle() const { return handle_; }

private:
    pf::HANDLE handle_ = nullptr;
};
