// The fixed version of a file (GetFileVersionInfo with VerQueryValue's root
// block "\").
#pragma once

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

// The file version's high and low 32 bits. No file on this system carries a
// version record (shared libraries and data files have none), so an
// existing file gives FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND; a missing one
// FALSE with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, and a path that
// cannot lie on the host the error of the path map.
BOOL getFixedFileVersion(const char* path, DWORD* high, DWORD* low);

}  // namespace platform
