// Cursor handles and the process's cursor choice.
#include "platform/windows/Cursor.h"

#include <map>
#include <string>
#include <tuple>
#include <mutex>
#include <vector>

#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/system/Resources.h"
#include "platform/windows/detail/CursorShape.h"
#include "platform/kernel/internal/HandleTable.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform {
namespace {

using detail::CursorShape;

// The object behind a cursor handle.
struct CursorObject {
    // Held by shared_ptr because the table's currentShape and callers of detail::cursorShape may
    // keep the picture after the handle is destroyed.
    std::shared_ptr<const CursorShape> shape;
    bool shared = false;  // system and resource cursors are never destroyed
};

// The mutex guards these fields and also the cursor objects found through the handle table, so a
// CursorObject pointer must not be used once the lock is released.
struct CursorTable {
    std::mutex mutex;
    // Cursors and icons share this map, icons with 0x10000 added to the key: cursor 32512 is kept
    // under 32512, icon 32512 under 98048.
    std::map<int, HCURSOR> system;  // by number
    std::map<std::tuple<HMODULE, std::string, UINT>, HCURSOR> resources;
    HCURSOR current = nullptr;
    std::shared_ptr<const CursorShape> currentShape;
    int showCount = 0;
    std::uint64_t generation = 0;
};

// Never destroyed: cursors may be set while the process winds down.
CursorTable& cursorTable() {
    static auto* instance = new CursorTable;
    return *instance;
}

// The ranges follow the IDC_ numbers, gaps included: 32647 lies between two of them and is
// refused.
bool isSystemCursor(std::uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32646) || (id >= 32648 && id <= 32651);
}

// Table lock held.
HCURSOR newCursor(std::shared_ptr<const CursorShape> shape, bool shared) {
    auto* object = new CursorObject{std::move(shape), shared};
    // The handle table holds a plain pointer, so the object belongs to the handle from here on; if
    // no handle could be made, it is deleted at once and the caller gets null.
    const auto handle = detail::handleOf<HCURSOR>(detail::addHandle(detail::HandleKind::Cursor, object));
    if (handle == nullptr) delete object;
    return handle;
}

// Table lock held.
CursorObject* findCursor(HCURSOR cursor) {
    return static_cast<CursorObject*>(detail::findHandle(detail::valueOf(cursor), detail::HandleKind::Cursor));
}

// Parses the bytes before taking the table lock, so a large file does not hold up other threads.
// The caller must not hold that lock, since the mutex is not recursive.
HCURSOR cursorFromBytes(const std::vector<BYTE>& bytes, bool shared) {
    std::optional<CursorShape> shape = detail::readCursorFile(bytes.data(), bytes.size());
    if (!shape) return failWith(ERROR_FILE_INVALID, HCURSOR{nullptr});
    std::lock_guard<std::mutex> guard(cursorTable().mutex);
    HCURSOR handle = newCursor(std::make_shared<const CursorShape>(std::move(*shape)), shared);
    return handle != nullptr ? handle : failWith(ERROR_NOT_ENOUGH_MEMORY, HCURSOR{nullptr});
}

// Tells the platform thread that the choice changed; cursorTable lock held.
void choiceChanged(CursorTable& t) {
    // DestroyCursor does not come through here, because the shape being shown stays the same when
    // its handle goes.
    ++t.generation;
    detail::requestRefresh();
}

}  // namespace

namespace detail {

// The returned pointer shares ownership, so the shape stays valid after the lock is released and
// even after the cursor is destroyed. Null for a handle that is not a live cursor.
std::shared_ptr<const CursorShape> cursorShape(HCURSOR cursor) {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    const CursorObject* object = findCursor(cursor);
    return object == nullptr ? nullptr : object->shape;
}

CursorChoice currentCursor() {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    // All three are copied under one lock, so the generation belongs to exactly this shape and
    // count.
    return CursorChoice{t.currentShape, t.showCount, t.generation};
}

}  // namespace detail

namespace {

bool isSystemIcon(std::uintptr_t id) { return id >= 32512 && id <= 32518; }

// A shared cursor or icon: a system one by number (without a module) or a
// module's resource of that type and number, made once.
HCURSOR loadShared(HMODULE module, const char* type, const char* name, bool (*isSystem)(std::uintptr_t),
                   int systemBase) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // The pointer value itself is the number, up to 0xFFFF; anything larger is the address of a
    // text and is refused without being read.
    if (id > 0xFFFF) return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HCURSOR{nullptr});
    CursorTable& t = cursorTable();
    if (module == nullptr) {
        if (!isSystem(id)) return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HCURSOR{nullptr});
        std::lock_guard<std::mutex> guard(t.mutex);
        // The lookup adds a null entry for a new number. If making the handle fails, the entry
        // stays null and the next call tries again.
        HCURSOR& known = t.system[systemBase + static_cast<int>(id)];
        if (known == nullptr) {
            auto shape = std::make_shared<CursorShape>();
            // System icons show nothing of their own.
            if (systemBase == 0) shape->systemId = static_cast<int>(id);
            known = newCursor(std::move(shape), true);
        }
        return known;
    }
    const auto key = std::make_tuple(module, std::string(type), static_cast<UINT>(id));
    {
        // The lock covers the lookup alone: cursorFromBytes below takes the same mutex and would
        // deadlock if it were still held. Two threads may therefore load the same resource at
        // once, which the emplace below settles.
        std::lock_guard<std::mutex> guard(t.mutex);
        auto it = t.resources.find(key);
        if (it != t.resources.end()) return it->second;
    }
    std::vector<BYTE> bytes;
    if (!findResource(module, type, static_cast<UINT>(id), bytes))
        return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HCURSOR{nullptr});
    HCURSOR handle = cursorFromBytes(bytes, true);
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(t.mutex);
    auto [it, added] = t.resources.emplace(key, handle);
    if (!added) {
        // Another thread loaded it meanwhile: keep the first.
        delete static_cast<CursorObject*>(detail::removeHandle(detail::valueOf(handle), detail::HandleKind::Cursor));
    }
    return it->second;
}

}  // namespace

HCURSOR LoadCursorA(HMODULE module, const char* name) {
    return loadShared(module, RT_CURSOR, name, isSystemCursor, 0);
}

HICON LoadIconA(HMODULE module, const char* name) {
    return loadShared(module, RT_GROUP_ICON, name, isSystemIcon, 0x10000);
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

HCURSOR LoadCursorFromFileA(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    std::vector<BYTE> bytes;
    DWORD high = 0;
    // The high part has to be checked too: a file of 4 GB and 100 bytes has a low part of just
    // 100.
    const DWORD size = GetFileSize(file, &high);
    // Cursor files are small; anything of 16 MB or more is not one.
    if (high != 0 || size >= (DWORD{1} << 24)) {
        CloseHandle(file);
        return failWith(ERROR_FILE_INVALID, HCURSOR{nullptr});
    }
    bytes.resize(size);
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), size, &read);
    CloseHandle(file);
    if (!ok) return nullptr;
    // A short read leaves fewer bytes than asked for; the reader must not take the zero filling
    // behind them for file content.
    bytes.resize(read);
    return cursorFromBytes(bytes, false);
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    std::shared_ptr<const CursorShape> shape;
    if (cursor != nullptr) {
        const CursorObject* object = findCursor(cursor);
        if (object == nullptr) return failWith(ERROR_INVALID_PARAMETER, HCURSOR{nullptr});
        shape = object->shape;
    }
    HCURSOR previous = t.current;
    // The shape is compared as well as the handle. After the set cursor is destroyed, current is
    // null but currentShape still holds its picture, so SetCursor(nullptr) must go on and clear it
    // although the handles match.
    if (previous == cursor && shape == t.currentShape) return previous;
    t.current = cursor;
    t.currentShape = std::move(shape);
    choiceChanged(t);
    return previous;
}

HCURSOR GetCursor() {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    return t.current;
}

int ShowCursor(BOOL show) {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    // The count has no limits, so calls must balance: two hides take 0 to -2, and it needs two
    // shows before the cursor is seen again.
    t.showCount += show ? 1 : -1;
    choiceChanged(t);
    return t.showCount;
}

BOOL DestroyCursor(HCURSOR cursor) {
    CursorTable& t = cursorTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    const CursorObject* object = findCursor(cursor);
    if (object == nullptr) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (object->shared) return FALSE;
    delete static_cast<CursorObject*>(detail::removeHandle(detail::valueOf(cursor), detail::HandleKind::Cursor));
    // A set cursor keeps its shape (the choice holds it) but not its handle.
    if (t.current == cursor) t.current = nullptr;
    return TRUE;
}

}  // namespace platform
