/*
 * Keeps a list's entries in one vector and finds them by text without regard to case. Indexes
 * arrive as wide signed numbers and are checked before use, with -1 as the answer for failure. The
 * sort key and the searches both work on lower-cased copies, so the stored texts keep their own
 * case.
 */
#include "platform/controls/detail/ItemList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform::detail {
namespace {

// Sorted lists keep the order of lstrcmpiA as far as single-byte letters
// go: the texts compare lower-cased, byte by byte.
std::string sortKey(const std::string& text) {
    std::string key = text;
    _mbslwr(CP_ACP, key.data());
    return key;
}

}  // namespace

int ItemList::add(std::string text) {
    if (!sorted_) {
        items_.push_back(Item{std::move(text)});
        return count() - 1;
    }
    const std::string key = sortKey(text);
    // Upper bound puts a new text behind its equals: adding "b" to "A", "B", "C" gives index 2.
    const auto at = std::upper_bound(items_.begin(), items_.end(), key,
                                     [](const std::string& k, const Item& item) { return k < sortKey(item.text); });
    const auto index = at - items_.begin();
    items_.insert(at, Item{std::move(text)});
    return static_cast<int>(index);
}

// The index is used as given even when the list is sorted; any negative one appends, and so does
// one equal to the count.
int ItemList::insert(long long index, std::string text) {
    if (index < 0) index = count();
    if (index > count()) return -1;
    items_.insert(items_.begin() + index, Item{std::move(text)});
    return static_cast<int>(index);
}

int ItemList::remove(long long index) {
    if (!valid(index)) return -1;
    items_.erase(items_.begin() + index);
    return count();
}

int ItemList::find(long long start, const std::string& text, bool exact) const {
    const int n = count();
    if (n == 0) return -1;
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        // With three entries and start 1 the order is 2, 0, 1; with start -1 it is 0, 1, 2.
        const int index = static_cast<int>((start + step) % n);
        const std::string& candidate = items_[static_cast<std::size_t>(index)].text;
        if (exact ? equalsNoCase(candidate, text) : startsWithNoCase(candidate, text)) return index;
    }
    return -1;
}

LRESULT ItemList::copyText(long long index, char* buffer) const {
    if (!valid(index)) return -1;
    const std::string& text = at(static_cast<int>(index)).text;
    if (buffer != nullptr) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

}  // namespace platform::detail
