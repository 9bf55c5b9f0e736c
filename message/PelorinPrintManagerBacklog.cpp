// The print manager's backlog drawing: the name label of the list pages.
#include <cstring>
#include <string>

#include "message/PelorinPrintManager.h"

namespace {

// The label's columns for the name.
constexpr std::size_t kBacklogLabelColumns = 8;

}  // namespace

FCString PelorinPrintManager::historyNameLabel(const char* name) {
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length == 0) return FCString("");
    const std::size_t shown = length < kBacklogLabelColumns ? length : kBacklogLabelColumns;
    // The odd column goes before the name.
    const std::size_t before = (kBacklogLabelColumns + 1 - shown) / 2;
    const std::size_t after = kBacklogLabelColumns - shown - before;
    // Appended piece by piece: GCC 12 takes "[" + std::string for an
    // overlapping copy (-Wrestrict) in optimised builds.
    std::string label = "[";
    label.append(before, ' ').append(name, shown).append(after, ' ').append("]  ");
    return FCString(label.c_str());
}
