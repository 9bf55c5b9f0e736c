/*
 * Hands out zero-filled memory blocks behind handles. GlobalAlloc enters a GlobalObject in the
 * handle table, and the other calls look it up there by handle and kind before they touch it. One
 * mutex, shared by all blocks, guards the lock counts.
 */
#include "platform/kernel/GlobalMemory.h"

#include <mutex>
#include <new>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/kernel/internal/HandleTable.h"

namespace platform {

struct GlobalObject {
    std::vector<BYTE> bytes;
    int locks = 0;
};

namespace {

// Lock counts change under this lock.
std::mutex& lockCounts() {
    // Never deleted, so it still works while other statics are destroyed at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

GlobalObject* findBlock(HGLOBAL block) {
    return static_cast<GlobalObject*>(detail::findHandle(detail::valueOf(block), detail::HandleKind::GlobalMemory));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    auto* object = new (std::nothrow) GlobalObject;
    if (object == nullptr) return failWith(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    try {
        object->bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        // The table does not know the object yet, so it must be deleted here; the same holds when
        // addHandle fails below.
        delete object;
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    }
    const auto handle = detail::handleOf<HGLOBAL>(detail::addHandle(detail::HandleKind::GlobalMemory, object));
    if (handle == nullptr) {
        delete object;
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    }
    return handle;
}

void* GlobalLock(HGLOBAL block) {
    GlobalObject* object = findBlock(block);
    if (object == nullptr) return failWith(ERROR_INVALID_HANDLE, static_cast<void*>(nullptr));
    std::lock_guard<std::mutex> guard(lockCounts());
    ++object->locks;
    // A block of no bytes still has an address.
    return object->bytes.empty() ? static_cast<void*>(object) : object->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    GlobalObject* object = findBlock(block);
    if (object == nullptr) return failWith(ERROR_INVALID_HANDLE, FALSE);
    std::lock_guard<std::mutex> guard(lockCounts());
    if (object->locks == 0) return failWith(ERROR_NOT_LOCKED, FALSE);
    --object->locks;
    // The last unlock also answers FALSE, and NO_ERROR tells it from a failure. After two locks
    // the calls give TRUE (2 to 1), FALSE with NO_ERROR (1 to 0), then FALSE with
    // ERROR_NOT_LOCKED.
    return object->locks > 0 ? TRUE : failWith(NO_ERROR, FALSE);
}

// A dead handle gives 0 like an empty block, and the last error is not set.
std::size_t GlobalSize(HGLOBAL block) {
    const GlobalObject* object = findBlock(block);
    return object == nullptr ? 0 : object->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL block) {
    // The entry leaves the table before the object is deleted, so a later lookup cannot reach
    // freed memory.
    auto* object =
        static_cast<GlobalObject*>(detail::removeHandle(detail::valueOf(block), detail::HandleKind::GlobalMemory));
    if (object == nullptr) return failWith(ERROR_INVALID_HANDLE, block);
    delete object;
    return nullptr;
}

}  // namespace platform
