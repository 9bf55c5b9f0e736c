// Where a Windows path lies on the host disk: the mapping every file and
// folder service starts from.
#pragma once

#include <string>

#include "platform/files/PathMap.h"

namespace platform {

// Where a Windows path lies on the host.
struct HostPath {
    std::string path;           // absolute, UTF-8; existing components in their disk spelling
    bool exists = false;        // the whole path names an existing entry
    bool isFolder = false;      // ... and that entry is a folder
    bool folderExists = false;  // the folder that would hold the last component exists
    std::string givenName;      // the last component as the caller spelled it (UTF-8)
};

// Maps a Windows path (active code page, relative ones taken against the
// current folder) to the host. Returns 0, or the Win32 error of a path that
// cannot lie on the host: ERROR_INVALID_PARAMETER (null),
// ERROR_PATH_NOT_FOUND (empty, or an unbound drive), ERROR_NOT_READY (the
// drive's folder is missing), ERROR_BAD_NETPATH (a network path),
// ERROR_INVALID_NAME (a component holding < > : " | ? * or a control
// character, or text the code page cannot decode), or the error of a folder
// that cannot be searched. A path that does not exist is not an error.
DWORD mapToHost(const char* path, HostPath& out);

// The host path of the program's own file (or the one a test put in its
// place); empty when it cannot be read.
std::string programHostPath();

// The error for a path that does not exist: ERROR_FILE_NOT_FOUND when its
// folder exists, else ERROR_PATH_NOT_FOUND.
DWORD missingPathError(const HostPath& p);

}  // namespace platform
