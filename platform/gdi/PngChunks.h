// PNG files as the chunks they are made of, walked before a decoder sees
// them: a decoder sizes its buffers from a chunk's length, so a length that
// claims more than the data hold must be refused first.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

namespace platform {

// Whether every chunk behind the 8-byte signature, up to the end chunk
// ("IEND") or the end of the data, lies inside the size bytes: each needs
// its 12 bytes of length, type and CRC and at most 2^31 − 1 bytes of data.
// The signature itself is not compared. False for fewer than 8 bytes.
bool pngChunksFit(const BYTE* data, std::size_t size);

}  // namespace platform
