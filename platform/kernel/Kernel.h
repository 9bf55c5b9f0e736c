// Kernel objects and waits: events (manual or auto reset), handles with
// reference counting, and waits on one or many objects with the Win32
// results. Thread handles (platform/kernel/Thread.h) can be waited on as well; they
// are signalled when the thread ends.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// An unnamed event; null when it cannot be made.
HANDLE CreateEventA(BOOL manualReset, BOOL initialState);
// FALSE (last error ERROR_INVALID_HANDLE) for anything but an event handle.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting now (manual reset) or one thread (auto
// reset). An auto-reset pulse that finds no waiter stays set for the next
// one, so that no wake-up is lost.
BOOL PulseEvent(HANDLE event);

// WAIT_OBJECT_0 when the object is signalled (an auto-reset event is reset
// by it), WAIT_TIMEOUT when the time passes first, WAIT_FAILED for a handle
// that is not open. `ms` may be INFINITE.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// Any (waitAll FALSE): WAIT_OBJECT_0 + the lowest index that is signalled;
// only that object is acquired. All: WAIT_OBJECT_0 once all are signalled at
// the same time; all are acquired together. WAIT_FAILED (last error
// ERROR_INVALID_PARAMETER or ERROR_INVALID_HANDLE) when count is 0 or above
// MAXIMUM_WAIT_OBJECTS, a handle is not open, or waitAll names one object
// twice.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

// A second handle to the same object; each handle is closed once.
HANDLE DuplicateHandle(HANDLE handle);
// FALSE (last error ERROR_INVALID_HANDLE) for a handle that is not open,
// for example one already closed. The object lives on while other handles
// to it are open, and a thread runs on when its handles are closed.
BOOL CloseHandle(HANDLE handle);

}  // namespace platform
