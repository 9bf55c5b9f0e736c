// Conversions between universal and local time, following the host's time
// zone as the TZ environment variable names it (read again on every call,
// so a changed TZ takes effect at once).
#pragma once

#include "platform/files/FileTime.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

namespace platform {

// FileTimeToLocalFileTime: adds the zone's offset from universal time. The
// offset is the one in force at that moment (daylight saving included), not
// today's. FALSE, *local untouched, when the result leaves the file time
// range or the host cannot convert the moment.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);

// LocalFileTimeToFileTime: the inverse. A local time that a clock change
// skips or repeats takes the offset of one side of the change.
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// GetLocalTime: the local time now as fields.
void GetLocalTime(SYSTEMTIME* out);

}  // namespace platform
