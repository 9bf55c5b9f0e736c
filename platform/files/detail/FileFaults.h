// Failure hook for tests: makes the Nth open, read or write from now fail
// with a chosen Win32 error code, without touching the disk.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

enum class FileCall { Open, Read, Write };

// The nth call of that kind from now (1: the next) fails with `code`; once.
// Each kind has its own pending failure; a new one replaces the old.
void failFileCall(FileCall call, DWORD n, DWORD code);
void clearFileFailures();
// Whether a failure of that kind is still waiting to happen.
bool fileFailurePending(FileCall call);

// Called by the file services at the start of each call of that kind: true
// when this call is the one to fail, with the code to report.
bool takeFileFailure(FileCall call, DWORD& code);

}  // namespace platform
