// How much of a file lies after its position: the bound that a stream
// reader checks a stored count against before it allocates anything.
#pragma once

#include "platform/kernel/Types.h"

class FCFile;

// The bytes from the file's position to its end; -1 when the size or the
// position cannot be read.
pf::INT64 bytesRemaining(FCFile& file);
