/*
 * Copies one fixed path into the caller's buffer, or tells how much room it needs.
 */
#include "platform/SpecialFolders.h"

#include <cstring>

namespace platform {

UINT getSystemDirectory(char* buffer, UINT size) {
    static const char kSystemFolder[] = "C:\\Windows\\System32";
    const UINT length = sizeof kSystemFolder - 1;
    // The path has 19 characters: size 19 returns 20, size 20 copies.
    if (!buffer || size < length + 1) return length + 1;
    std::memcpy(buffer, kSystemFolder, length + 1);
    return length;
}

}  // namespace platform
