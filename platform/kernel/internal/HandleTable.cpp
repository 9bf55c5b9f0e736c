#include "platform/kernel/internal/HandleTable.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

namespace platform::detail {
namespace {

// Far more than the engine ever holds at once; a table that grows past it
// means handles leak, and creation then fails as it would on Windows.
constexpr std::uint32_t kMaxEntries = 1u << 22;

struct Entry {
    void* object = nullptr;
    std::uint32_t generation = 1;  // of the live handle, or of the next one
    HandleKind kind = HandleKind::None;
};

struct Table {
    std::shared_mutex mutex;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> free;  // indices of unused entries
};

// Never destroyed: handles may be touched while the process winds down.
Table& table() {
    static Table* instance = new Table;
    return *instance;
}

std::uint32_t indexOf(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }
std::uint32_t generationOf(std::uintptr_t value) { return static_cast<std::uint32_t>(value >> 32); }

// The entry a value names while its handle is live, else null.
Entry* liveEntry(Table& t, std::uintptr_t value, HandleKind kind) {
    const std::uint32_t index = indexOf(value);
    const std::uint32_t generation = generationOf(value);
    if (generation == 0 || index >= t.entries.size()) return nullptr;
    Entry& entry = t.entries[index];
    if (entry.kind != kind || kind == HandleKind::None || entry.generation != generation) return nullptr;
    return &entry;
}

}  // namespace

static_assert(sizeof(std::uintptr_t) == 8, "handle values carry a 32-bit index and count");

std::uintptr_t addHandle(HandleKind kind, void* object) {
    if (kind == HandleKind::None || object == nullptr) return 0;
    Table& t = table();
    std::unique_lock lock(t.mutex);
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        if (t.entries.size() >= kMaxEntries) return 0;
        index = static_cast<std::uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    Entry& entry = t.entries[index];
    entry.object = object;
    entry.kind = kind;
    return (static_cast<std::uintptr_t>(entry.generation) << 32) | index;
}

void* findHandle(std::uintptr_t value, HandleKind kind) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    const Entry* entry = liveEntry(t, value, kind);
    return entry == nullptr ? nullptr : entry->object;
}

void* removeHandle(std::uintptr_t value, HandleKind kind) {
    Table& t = table();
    std::unique_lock lock(t.mutex);
    Entry* entry = liveEntry(t, value, kind);
    if (entry == nullptr) return nullptr;
    void* object = entry->object;
    entry->object = nullptr;
    entry->kind = HandleKind::None;
    // An entry whose count would wrap is retired rather than reused, so that
    // no value ever comes back to life.
    if (++entry->generation != 0) t.free.push_back(indexOf(value));
    return object;
}

}  // namespace platform::detail
