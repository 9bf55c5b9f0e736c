// The running processes as the process status library lists them, and the
// program each was started from. Only /proc is read: the ids of its process
// folders and the link of each one's program (/proc/<pid>/exe). No process
// is opened, signalled or waited for.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace platform {

// EnumProcesses: the ids of the running processes into ids, as many as cb
// bytes hold; *bytesReturned the bytes filled. A list that fills the array
// may be longer: the caller asks again with a larger one. FALSE
// (ERROR_INVALID_PARAMETER without an array or a count to fill,
// ERROR_ACCESS_DENIED when the list cannot be read) otherwise TRUE.
BOOL EnumProcesses(DWORD* ids, DWORD cb, DWORD* bytesReturned);

// The Windows path (active code page) of the program a process runs: its
// /proc link read and mapped through the drive table (windowsPathFromHost).
// False when the link cannot be read (a process of another user, one that
// has ended, a kernel thread), its program file has been deleted, or no
// drive holds it.
bool processProgramPath(DWORD processId, std::string& windowsPath);

}  // namespace platform
