// Global memory blocks (GlobalAlloc and its kin), the form clipboard data
// travels in. A block is reached through its handle and locked to get at
// its bytes; handles are entries of the layer's handle table, so a freed
// one is refused.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

namespace platform {

struct GlobalObject;
using HGLOBAL = GlobalObject*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of `bytes` bytes, always zero-filled (every block is movable: use
// GlobalLock for its address). Null (ERROR_NOT_ENOUGH_MEMORY) when it
// cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's address, counting the lock; null for a handle that is not a
// live block.
void* GlobalLock(HGLOBAL block);
// FALSE when the last lock went (or the block was not locked), as Windows.
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null when freed, the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace platform
