// Threads: start (optionally suspended), ids, exit codes, suspend counts,
// priorities, input attachment, and a cooperative stop. A thread started
// here has its message queue (platform/kernel/MessageQueue.h) from the start, and
// its handle is signalled when the thread ends.
//
// No thread is ever killed: ending another thread is a request that the
// thread honours at its own pace (it sees WM_QUIT in its queue, its stop
// event is set and threadStopRequested() turns true), so it never leaves a
// lock held or its data half written.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// A thread procedure: one pointer argument, a 32-bit exit code.
using ThreadProc = DWORD (*)(void* argument);

// Accepted for the shape of the call; threads here have no security
// descriptor and handles are not inherited, so the record is not read.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD MAXIMUM_SUSPEND_COUNT = 127;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts `procedure` with `argument` on a new thread with its own message
// queue; with CREATE_SUSPENDED in `flags` it waits for ResumeThread first.
// `stackSize` 0 is the default size. Stores the id when `threadId` is not
// null. Returns the thread's handle, null on failure.
HANDLE CreateThread(const SECURITY_ATTRIBUTES* security, DWORD stackSize, ThreadProc procedure,
                    void* argument, DWORD flags, DWORD* threadId);

// The calling thread's id (never 0); a thread the layer did not start gets
// one on its first call.
DWORD GetCurrentThreadId();

// STILL_ACTIVE while the thread runs, then its exit code. FALSE for a
// handle that is not an open thread handle.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Suspension counts as on Windows and returns the previous count, or
// 0xFFFFFFFF for a bad handle, an ended thread or a count already at
// MAXIMUM_SUSPEND_COUNT. A thread started suspended does not begin until the
// count is back to 0. A running thread is never stopped at an arbitrary
// point: it parks at its next wait or message call in the layer (at
// once when it suspends itself), and goes on when the count is back to 0.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);

// The priority is kept with the thread and reported back; the host's
// scheduler is left as it is, since raising a priority needs privileges a
// game does not have. Only the THREAD_PRIORITY_* values are accepted.
BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread);

// Asks the thread to end and to report `exitCode`: its stop event is set,
// WM_QUIT(exitCode) follows the messages already in its queue, a suspension
// no longer holds it, and a thread that never began ends without running its
// procedure. The first request's code is the thread's exit code. Returns at
// once; FALSE for a bad handle.
BOOL requestThreadStop(HANDLE thread, DWORD exitCode);
// Whether the calling thread has been asked to stop.
bool threadStopRequested();
// A new handle to the calling thread's stop event (manual reset), for a
// thread that waits on its own events; the caller closes it. Null for a
// thread the layer did not start.
HANDLE openThreadStopEvent();

// Joins (attach TRUE) or separates the input state of the thread `attach`
// and the thread `attachTo`. FALSE when either has no queue, they are the
// same thread, or (separating) they were not attached.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL join);

}  // namespace platform
