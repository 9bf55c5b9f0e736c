// Where a read of a path lands when the read overlay holds a file for it.
#pragma once

#include "platform/files/internal/HostPath.h"

namespace platform {

// True, with out the overlay file's host path, when the read overlay
// (ReadOverlay.h) holds a plain file for the path; false otherwise (out
// untouched), so that the caller maps the path itself.
bool mapThroughReadOverlay(const char* path, HostPath& out);

}  // namespace platform
