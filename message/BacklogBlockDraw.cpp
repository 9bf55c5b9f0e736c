/*
 * Limits backlog scrolling against one shared atomic entry count, which starts at 0, so no index
 * is valid until a count is set.
 */
#include "message/BacklogBlockDraw.h"

#include <atomic>

namespace {

std::atomic<int> backlogItemCount{0};

}  // namespace

int BacklogBlockDraw::limitScroll(const BacklogBlockDraw* blocks, int blockCount, int scroll) {
    if (blocks == nullptr || blockCount <= 0 || scroll == 0) return 0;
    const int first = blocks[0].index;
    const int target = first + scroll;
    const int count = itemCount();
    if (scroll > 0) {
        if (!blocks[blockCount - 1].isFilled()) return 0;
        if (target >= 0 && target < count) return scroll;
        // With first 5, count 12 and scroll 10, target 15 is out of range and 6 is returned,
        // putting entry 11 first.
        return count - first - 1 > 0 ? count - first - 1 : 0;
    }
    if (first <= 0) return 0;
    return target < 0 || target >= count ? -first : scroll;
}

void BacklogBlockDraw::setItemCount(int count) { backlogItemCount.store(count < 0 ? 0 : count); }

bool BacklogBlockDraw::isValidItem(int index) { return index >= 0 && index < backlogItemCount.load(); }

int BacklogBlockDraw::itemCount() { return backlogItemCount.load(); }
