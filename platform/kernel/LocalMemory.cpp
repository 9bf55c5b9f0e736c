/*
 * Gives out malloc memory with a LocalHeader in front, and the handle is the address just after
 * it. The other calls go back to that header through headerOf and accept the block only while it
 * bears the live magic. There is no table or other shared state.
 */
#include "platform/kernel/LocalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/kernel/LastError.h"

namespace platform {

namespace {

// Separately linked copies read each other's headers, so layout and magic must stay the same in
// all of them. The alignment keeps the data after the header fit for any standard type.
struct alignas(alignof(std::max_align_t)) LocalHeader {
    std::uint64_t magic;
    std::size_t size;
};

constexpr std::uint64_t kLiveLocalMagic = 0x4C4F43414C4D454Dull;  // "LOCALMEM"
constexpr std::uint64_t kFreedMagic = 0x4652454544424C4Bull;

LocalHeader* headerOf(HLOCAL block) {
    if (block == nullptr) return nullptr;
    auto* header = static_cast<LocalHeader*>(block) - 1;
    return header->magic == kLiveLocalMagic ? header : nullptr;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    // LPTR (0x40) passes; LMEM_MOVEABLE (0x2) leaves a bit over and is refused.
    if ((flags & ~LMEM_ZEROINIT) != 0) return failWith(ERROR_INVALID_PARAMETER, static_cast<HLOCAL>(nullptr));
    // Keeps the sum with the header size from wrapping around.
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) {
        return failWith(ERROR_NOT_ENOUGH_MEMORY, static_cast<HLOCAL>(nullptr));
    }
    auto* header = static_cast<LocalHeader*>(std::malloc(sizeof(LocalHeader) + bytes));
    if (header == nullptr) return failWith(ERROR_NOT_ENOUGH_MEMORY, static_cast<HLOCAL>(nullptr));
    header->magic = kLiveLocalMagic;
    header->size = bytes;
    if (flags & LMEM_ZEROINIT) std::memset(header + 1, 0, bytes);
    return header + 1;
}

void* LocalLock(HLOCAL block) {
    if (headerOf(block) == nullptr) return failWith(ERROR_INVALID_HANDLE, static_cast<void*>(nullptr));
    return block;
}

BOOL LocalUnlock(HLOCAL block) {
    // The answer is FALSE either way; only the last error tells a live block from a bad handle.
    return failWith(headerOf(block) ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE, FALSE);
}

UINT LocalFlags(HLOCAL block) { return headerOf(block) ? 0 : LMEM_INVALID_HANDLE; }

std::size_t LocalSize(HLOCAL block) {
    const LocalHeader* header = headerOf(block);
    return header ? header->size : failWith(ERROR_INVALID_HANDLE, std::size_t{0});
}

HLOCAL LocalFree(HLOCAL block) {
    // Without this, headerOf's null would turn an ignored null into ERROR_INVALID_HANDLE.
    if (block == nullptr) return nullptr;
    LocalHeader* header = headerOf(block);
    if (header == nullptr) return failWith(ERROR_INVALID_HANDLE, block);
    // The live mark is replaced before the memory goes back to the allocator.
    header->magic = kFreedMagic;
    std::free(header);
    return nullptr;
}

}  // namespace platform
