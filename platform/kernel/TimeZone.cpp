#include "platform/kernel/TimeZone.h"

#include <time.h>

namespace platform {

namespace {

constexpr INT64 kZoneStepsPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr INT64 kSecondsTo1970 = 11644473600LL;
constexpr UINT64 kLargestZoneTime = 0x7FFFFFFFFFFFFFFFULL;

// The zone's offset from universal time, in seconds, at a universal moment
// given in seconds since 1601.
bool zoneOffsetAt(INT64 secondsSince1601, INT64& offset) {
    tzset();
    const time_t host = static_cast<time_t>(secondsSince1601 - kSecondsTo1970);
    tm fields{};
    if (localtime_r(&host, &fields) == nullptr) return false;
    offset = fields.tm_gmtoff;
    return true;
}

// value + seconds * 10^7 inside the file time range.
bool shifted(UINT64 value, INT64 seconds, UINT64& out) {
    const INT64 result = static_cast<INT64>(value) + seconds * kZoneStepsPerSecond;
    if (result < 0) return false;
    out = static_cast<UINT64>(result);
    return true;
}

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    const UINT64 value = fileTimeValue(*utc);
    INT64 offset = 0;
    UINT64 result = 0;
    // Offsets stay within a day, so the sum cannot overflow below the limit.
    if (value > kLargestZoneTime - kZoneStepsPerSecond * 86400 ||
        !zoneOffsetAt(static_cast<INT64>(value) / kZoneStepsPerSecond, offset) || !shifted(value, offset, result)) {
        return 0;
    }
    *local = fileTimeOf(result);
    return 1;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    const UINT64 value = fileTimeValue(*local);
    if (value > kLargestZoneTime - kZoneStepsPerSecond * 86400) return 0;
    const INT64 seconds = static_cast<INT64>(value) / kZoneStepsPerSecond;
    // Guess the offset at the local reading taken as universal time, then
    // correct it once by the offset at the moment that guess gives.
    INT64 guess = 0;
    INT64 offset = 0;
    if (!zoneOffsetAt(seconds, guess) || !zoneOffsetAt(seconds - guess, offset)) return 0;
    UINT64 result = 0;
    if (!shifted(value, -offset, result)) return 0;
    *utc = fileTimeOf(result);
    return 1;
}

void GetLocalTime(SYSTEMTIME* out) {
    FILETIME now;
    FILETIME local;
    GetSystemTimeAsFileTime(&now);
    if (!FileTimeToLocalFileTime(&now, &local)) local = now;
    FileTimeToSystemTime(&local, out);
}

}  // namespace platform
