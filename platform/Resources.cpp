/*
 * Keeps resource bytes in one process-wide map keyed by module, type text and number, and takes
 * the table's lock for each access.
 */
#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

namespace platform {

namespace {

using Key = std::tuple<HMODULE, std::string, UINT>;

struct Table {
    std::mutex lock;
    std::map<Key, std::vector<BYTE>> entries;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

bool findResource(HMODULE module, const char* type, UINT id, std::vector<BYTE>& data) {
    // Checked first because the key builds a std::string, which must not be made from null.
    if (type == nullptr) return false;
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    const auto found = t.entries.find(Key{module, type, id});
    if (found == t.entries.end()) return false;
    // Copied under the lock, so the caller's bytes survive a later replacement or removal.
    data = found->second;
    return true;
}

void addResource(HMODULE module, const char* type, UINT id, std::vector<BYTE> data) {
    if (type == nullptr) return;
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    t.entries[Key{module, type, id}] = std::move(data);
}

void removeResources(HMODULE module) {
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    for (auto it = t.entries.begin(); it != t.entries.end();) {
        // erase returns the following entry; the erased iterator itself can no longer be advanced.
        it = std::get<0>(it->first) == module ? t.entries.erase(it) : std::next(it);
    }
}

}  // namespace platform
