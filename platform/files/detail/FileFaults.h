// Hooks for tests: the failure hook makes the Nth open, read, write or
// folder creation from now fail with a chosen Win32 error code, without
// touching the disk; the counting hook counts the opens of one file; the
// free-space figure stands in for what the disks report.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

enum class FileCall { Open, Read, Write, CreateFolder };

// The nth call of that kind from now (1: the next) fails with `code`; once.
// Each kind has its own pending failure; a new one replaces the old.
void failFileCall(FileCall call, DWORD n, DWORD code);
void clearFileFailures();
// Whether a failure of that kind is still waiting to happen.
bool fileFailurePending(FileCall call);

// Called by the file services at the start of each call of that kind: true
// when this call is the one to fail, with the code to report.
bool takeFileFailure(FileCall call, DWORD& code);

// From now on counts the CreateFileA calls whose path names the same file
// as `path` (compared as mapped to the host, so the case of the folders and
// of an existing file aside), failed ones included, from 0; a new count
// replaces the old.
void countFileOpens(const char* path);
// The opens counted since countFileOpens; 0 when nothing is counted.
DWORD countedFileOpens();
void stopCountingFileOpens();

// From now on every disk reports this many free bytes (available and
// total free) to GetDiskFreeSpaceEx; clearing goes back to the disks' own.
void overrideFreeSpace(UINT64 bytes);
void clearFreeSpaceOverride();
// True, with the figure, while an override is in force.
bool freeSpaceOverride(UINT64& bytes);

// Called by CreateFileA with the path of each open.
void noteFileOpen(const char* path);

}  // namespace platform
