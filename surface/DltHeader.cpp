/*
 * Tells a delta animation from other data by its header words; the caller must supply 32 readable
 * bytes, since no length is checked.
 */
#include "surface/DltHeader.h"

#include "foundation/LittleEndian.h"

namespace surface {

bool DltHeader::matches(const pf::BYTE* bytes) {
    if (loadU32(bytes + kTagOffset) == kTag) return true;
    const pf::DWORD version = loadU32(bytes + kVersion);
    return version >= kFirstVersion && version <= kLastVersion && loadU32(bytes + kReserved) == 0 &&
           loadU32(bytes + kTagOffset) == 0 && loadU32(bytes + kPages) != 0 && loadU32(bytes + kFlags) != 0;
}

}  // namespace surface
