// File times from and to host times, and the three file times of a host
// file taken from what statx reports.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include "platform/files/FileTime.h"

namespace platform {

// Host time (seconds and nanoseconds since 1970 UTC) to a file time; times
// before 1601 become 0.
FILETIME fileTimeFromHost(const timespec& t);
// File time to host time; the nanoseconds keep the 100 ns steps.
timespec hostTimeFromFileTime(const FILETIME& t);

struct HostFileTimes {
    FILETIME creation;
    FILETIME lastAccess;
    FILETIME lastWrite;
};

// The creation time is the birth time where the file system keeps one (the
// result was asked for STATX_BTIME), else the last write time.
HostFileTimes fileTimesFromStatx(const struct statx& sx);

}  // namespace platform
