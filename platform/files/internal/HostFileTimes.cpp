/*
 * Converts between host times and file times by scaling to 100 ns steps and shifting the epoch,
 * and picks a file's three times out of a statx result through the same conversion.
 */
#include "platform/files/internal/HostFileTimes.h"

namespace platform {

namespace {

// 100 ns steps between 1601-01-01 and 1970-01-01.
constexpr INT64 kUnixEpoch = 116444736000000000LL;
constexpr INT64 kStepsPerSecond = 10000000;

FILETIME fromTimestamp(const struct statx_timestamp& t) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    return fileTimeFromHost(ts);
}

}  // namespace

FILETIME fileTimeFromHost(const timespec& t) {
    // Nanoseconds below a full step are dropped: 250 ns adds 2 steps.
    const INT64 steps = static_cast<INT64>(t.tv_sec) * kStepsPerSecond + t.tv_nsec / 100 + kUnixEpoch;
    const UINT64 value = steps < 0 ? 0 : static_cast<UINT64>(steps);
    return fileTimeOf(value);
}

timespec hostTimeFromFileTime(const FILETIME& t) {
    const UINT64 value = fileTimeValue(t);
    const INT64 sinceUnix = static_cast<INT64>(value) - kUnixEpoch;
    INT64 seconds = sinceUnix / kStepsPerSecond;
    INT64 rest = sinceUnix % kStepsPerSecond;
    // Division rounds toward zero, but tv_nsec must not be negative. One step before 1970 gives
    // seconds 0 and rest -1, which becomes second -1 and rest 9999999, so 999999900 ns.
    if (rest < 0) {
        rest += kStepsPerSecond;
        --seconds;
    }
    timespec out{};
    out.tv_sec = static_cast<time_t>(seconds);
    out.tv_nsec = static_cast<long>(rest * 100);
    return out;
}

HostFileTimes fileTimesFromStatx(const struct statx& sx) {
    return HostFileTimes{fromTimestamp((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime),
                         fromTimestamp(sx.stx_atime), fromTimestamp(sx.stx_mtime)};
}

}  // namespace platform
