// The three file times of a host file, taken from what statx reports.
#pragma once

#include <sys/stat.h>

#include "platform/FileTime.h"

namespace platform {

struct HostFileTimes {
    FILETIME creation;
    FILETIME lastAccess;
    FILETIME lastWrite;
};

// The creation time is the birth time where the file system keeps one (the
// result was asked for STATX_BTIME), else the last write time.
HostFileTimes fileTimesFromStatx(const struct statx& sx);

}  // namespace platform
