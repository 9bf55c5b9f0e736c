// Folders that the system names for the program.
#pragma once

#include "platform/Types.h"

namespace platform {

// GetSystemDirectory: the system folder, "C:\Windows\System32". This system
// keeps none of the files a Windows system folder holds, so on the host the
// path normally names nothing. Returns its length, or, when the buffer
// cannot hold it with its terminator, the size needed (terminator included)
// and the buffer is left alone.
UINT getSystemDirectory(char* buffer, UINT size);

}  // namespace platform
