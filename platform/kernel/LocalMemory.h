// Local memory blocks in the shape of LocalAlloc and its family, as the
// picture plug-ins hand their results over: fixed blocks only, so a handle
// is the block's address and locking gives it back. A block carries a small
// header, so that any copy of this code (a plug-in links its own) makes
// blocks that every other copy frees; a handle that is no live block is
// refused.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

namespace platform {

using HLOCAL = void*;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
// Answers of LocalFlags.
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;
constexpr UINT LMEM_DISCARDED = 0x4000;
constexpr UINT LMEM_INVALID_HANDLE = 0x8000;

// LocalAlloc: a fixed block (zeroed with LMEM_ZEROINIT); a size of 0 gives
// a valid, empty block. Null with ERROR_INVALID_PARAMETER for moveable or
// unknown flags, ERROR_NOT_ENOUGH_MEMORY when there is no memory.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// LocalLock: the block's address; null with ERROR_INVALID_HANDLE for
// anything else.
void* LocalLock(HLOCAL block);
// LocalUnlock: a fixed block is never locked: FALSE with ERROR_NOT_LOCKED,
// or ERROR_INVALID_HANDLE for anything else.
BOOL LocalUnlock(HLOCAL block);
// LocalFlags: 0 for a fixed block (lock count 0, not discarded),
// LMEM_INVALID_HANDLE for anything else.
UINT LocalFlags(HLOCAL block);
// LocalSize: the block's size in bytes; 0 with ERROR_INVALID_HANDLE for
// anything else.
std::size_t LocalSize(HLOCAL block);
// LocalFree: null on success (null is ignored); the handle itself with
// ERROR_INVALID_HANDLE when it is no live block.
HLOCAL LocalFree(HLOCAL block);

}  // namespace platform
