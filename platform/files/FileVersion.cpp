#include "platform/files/FileVersion.h"

#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

BOOL getFixedFileVersion(const char* path, DWORD* high, DWORD* low) {
    if (!high || !low) return failWith(ERROR_INVALID_PARAMETER, 0);
    HostPath host;
    if (DWORD error = mapToHost(path, host)) return failWith(error, 0);
    return failWith(host.exists ? ERROR_RESOURCE_TYPE_NOT_FOUND : missingPathError(host), 0);
}

}  // namespace platform
