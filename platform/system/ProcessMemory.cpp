/*
 * Reads the whole status text of the current process and picks three named lines out of it for the
 * counters. GetProcessMemoryInfo does the file access and processCountersFromStatus the parsing,
 * so the parsing also works on any text passed in.
 */
#include "platform/system/ProcessMemory.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace platform {
namespace {

// The value of a "Name:   1234 kB" line in bytes, held at 32 bits.
bool processStatusField(std::string_view status, std::string_view name, DWORD& out) {
    std::size_t at = 0;
    while (at < status.size()) {
        std::size_t end = status.find('\n', at);
        if (end == std::string_view::npos) end = status.size();
        const std::string_view line = status.substr(at, end - at);
        // The colon must follow the name directly, so a longer field name that merely begins with
        // it does not match.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::uint64_t kb = 0;
            bool digits = false;
            for (char c : line.substr(name.size() + 1)) {
                if (c >= '0' && c <= '9') {
                    digits = true;
                    // Further digits are ignored once kb reaches 2^50. The largest value possible
                    // is then below 10 * 2^50, and multiplying it by 1024 still fits 64 bits.
                    if (kb < (std::uint64_t{1} << 50)) kb = kb * 10 + static_cast<std::uint64_t>(c - '0');
                } else if (digits) {
                    break;
                }
            }
            if (!digits) return false;
            const std::uint64_t bytes = kb * 1024;
            // 4194303 kB gives 4294966272 bytes and fits; 4194304 kB is exactly 2^32 and is held
            // at 0xFFFFFFFF.
            out = bytes > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max()
                                                            : static_cast<DWORD>(bytes);
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

bool processCountersFromStatus(std::string_view status, PROCESS_MEMORY_COUNTERS& out) {
    // Filled as a local and copied at the end, so a missing line leaves out unchanged. The
    // caller's cb is carried over, and counters with no source here stay 0.
    PROCESS_MEMORY_COUNTERS counters;
    counters.cb = out.cb;
    if (!processStatusField(status, "VmRSS", counters.WorkingSetSize)) return false;
    if (!processStatusField(status, "VmHWM", counters.PeakWorkingSetSize)) return false;
    if (!processStatusField(status, "VmData", counters.PagefileUsage)) return false;
    counters.PeakPagefileUsage = counters.PagefileUsage;
    out = counters;
    return true;
}

BOOL GetProcessMemoryInfo(PROCESS_MEMORY_COUNTERS* counters, DWORD cb) {
    if (counters == nullptr || cb < sizeof(PROCESS_MEMORY_COUNTERS)) return FALSE;
    std::ifstream file("/proc/self/status");
    if (!file) return FALSE;
    std::ostringstream text;
    text << file.rdbuf();
    return processCountersFromStatus(text.str(), *counters) ? TRUE : FALSE;
}

}  // namespace platform
