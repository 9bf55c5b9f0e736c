// The memory counters of this process (GetProcessMemoryInfo of the process
// status library), as a 32-bit program is given them: sizes in bytes, held
// at 0xFFFFFFFF when they do not fit 32 bits.
#pragma once

#include <string_view>

#include "platform/kernel/Types.h"

namespace platform {

// PROCESS_MEMORY_COUNTERS of the 32-bit interface: 40 bytes of 32-bit
// fields.
struct PROCESS_MEMORY_COUNTERS {
    DWORD cb = 0;
    DWORD PageFaultCount = 0;
    DWORD PeakWorkingSetSize = 0;
    DWORD WorkingSetSize = 0;
    DWORD QuotaPeakPagedPoolUsage = 0;
    DWORD QuotaPagedPoolUsage = 0;
    DWORD QuotaPeakNonPagedPoolUsage = 0;
    DWORD QuotaNonPagedPoolUsage = 0;
    DWORD PagefileUsage = 0;
    DWORD PeakPagefileUsage = 0;
};
static_assert(sizeof(PROCESS_MEMORY_COUNTERS) == 40);

// The counters of this process only (there is no process handle to pass).
// Fills every field after cb; FALSE when cb is below 40 or the counters
// cannot be read.
BOOL GetProcessMemoryInfo(PROCESS_MEMORY_COUNTERS* counters, DWORD cb);

// The counters read from the text of /proc/self/status: the working set is
// VmRSS, its peak VmHWM, the page-file usage (the private bytes committed)
// VmData; the peak page-file usage is VmData too. False when one of the
// three lines is missing.
bool processCountersFromStatus(std::string_view status, PROCESS_MEMORY_COUNTERS& out);

}  // namespace platform
