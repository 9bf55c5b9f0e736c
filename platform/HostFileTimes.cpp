/*
 * Repacks statx timestamps as timespec values, the form fileTimeFromHost takes. The result mask
 * decides about the birth time, because a file system may not supply it even when asked.
 */
#include "platform/HostFileTimes.h"

namespace platform {

namespace {

FILETIME fromTimestamp(const struct statx_timestamp& t) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    return fileTimeFromHost(ts);
}

}  // namespace

HostFileTimes fileTimesFromStatx(const struct statx& sx) {
    return HostFileTimes{fromTimestamp((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime),
                         fromTimestamp(sx.stx_atime), fromTimestamp(sx.stx_mtime)};
}

}  // namespace platform
