// A thread that runs one procedure. The procedure takes one pointer (usually
// the object that owns the FCThread) and returns a 32-bit exit code; work
// reaches the thread through postMessage and FCEvent objects. Every
// operation on an object without a thread returns its neutral value.
//
// Ending a thread is cooperative: stop and terminate ask the thread to end
// (it finds WM_QUIT in its queue, its stop event set and
// pf::threadStopRequested() true); nothing kills it in the middle of its
// work, so it never leaves a lock held.
#pragma once

#include "platform/kernel/Thread.h"
#include "platform/kernel/Types.h"

class FCThread {
public:
    // How long stop waits for a running thread to honour the request. A
    // thread that has not ended by then is left to end by itself.
    static constexpr pf::DWORD kStopTimeoutMs = 5000;

    FCThread() = default;
    // Refers to the same thread through a handle of its own, so each of the
    // two closes only its own handle.
    FCThread(const FCThread& other);
    FCThread& operator=(const FCThread&) = delete;
    // Closes the handle; a thread still running goes on.
    virtual ~FCThread();

    // Passed on start; none in the base class.
    virtual pf::SECURITY_ATTRIBUTES* getSecurityAttributes();

    // While the thread runs: returns its handle and starts nothing. Otherwise
    // releases a finished thread and starts `procedure` (waiting for resume
    // with CREATE_SUSPENDED). Returns the new handle, null on failure.
    pf::HANDLE start(pf::ThreadProc procedure, void* argument, pf::DWORD flags = 0);
    bool isRunning() const;
    // Waits for the end; 0 at once when the thread does not run.
    pf::DWORD wait(pf::DWORD milliseconds);
    // Asks a running thread to end with exit code 0 and waits for it up to
    // kStopTimeoutMs (not when called on the thread itself); then closes the
    // handle and forgets the thread.
    void stop();
    // Asks the thread to end with `exitCode`; returns at once, the handle stays.
    pf::BOOL terminate(pf::DWORD exitCode);
    // The previous suspend count; 0xFFFFFFFF without a thread.
    pf::DWORD suspend();
    pf::DWORD resume();
    pf::BOOL getExitCode(pf::DWORD& exitCode) const;
    pf::DWORD getExitCode() const;
    pf::BOOL setPriority(int priority);
    int getPriority() const;
    // Posts a thread message while the thread runs; 0 otherwise.
    pf::BOOL postMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // `other` (attaching) joins or leaves this thread's input (attached to).
    pf::BOOL attachInput(const FCThread& other);
    pf::BOOL detachInput(const FCThread& other);
    // The same with a thread id as the attaching side; 0 is the caller.
    pf::BOOL attachInputFrom(pf::DWORD threadId);
    pf::BOOL detachInputFrom(pf::DWORD threadId);

    pf::HANDLE getHandle() const { return handle_; }
    pf::DWORD getId() const { return id_; }
    pf::DWORD getSuspended() const { return suspended_; }
    pf::DWORD getStackSize() const { return stackSize_; }
    // The stack size of the next start: `size` bytes, or kilobytes when
    // `kilobytes` is set; 0 is the default size.
    void setStackSize(pf::DWORD size, bool kilobytes = false);

private:
    pf::BOOL joinInput(pf::DWORD attaching, bool join);

    pf::HANDLE handle_ = nullptr;
    pf::DWORD id_ = 0;
    pf::DWORD suspended_ = 0;
    pf::DWORD stackSize_ = 0;
};
