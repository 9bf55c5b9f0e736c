// Whole files through memory, as the picture codecs want them: the rest of
// an open file read into a buffer, and a file written whole under a
// temporary name beside the path and renamed over it once complete
// (platform/files/ReplacementFile.h), so a failed save leaves an earlier file of
// that name as it was and a new one never keeps bytes of an old one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/kernel/Types.h"

class FCFile;

namespace surface {

// size bytes from the file's position (0: up to its end; never more than
// the file still holds) into data, which ends up holding what was read.
// False when nothing was read.
bool readFileRest(FCFile& file, pf::DWORD size, std::vector<pf::BYTE>& data);

// 0, or the error that stopped the write (nothing replaced then).
pf::DWORD writeWholeFile(const char* path, const void* data, std::size_t size);

}  // namespace surface
