/*
 * A version query answers 0 with the cause in the last error: null outputs first, then a failed
 * path mapping, then whether the mapped file exists.
 */
#include "platform/FileVersion.h"

#include "platform/LastError.h"
#include "platform/PathMap.h"

namespace platform {

BOOL getFixedFileVersion(const char* path, DWORD* high, DWORD* low) {
    if (!high || !low) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HostPath host;
    if (DWORD error = mapToHost(path, host)) {
        setLastError(error);
        return 0;
    }
    setLastError(host.exists ? ERROR_RESOURCE_TYPE_NOT_FOUND : missingPathError(host));
    return 0;
}

}  // namespace platform
