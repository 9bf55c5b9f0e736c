/*
 * Passes each call on to a fixed array of download items, either to the one a slot number picks
 * or, for -1, to the whole array. Slot numbers are range-checked before they index the array, so a
 * bad number ends in a return value or in nothing. A start needs an idle item.
 */
#include "web/UxDownloadManager.h"

#include "platform/kernel/Kernel.h"

namespace {

bool isSlot(int slot) { return slot >= 0 && slot < UxDownloadManager::kSlots; }

}  // namespace

UxDownloadManager::~UxDownloadManager() { cancelAll(); }

int UxDownloadManager::start(int slot, const char* url, const char* path, int user,
                             UxDLMItem::Completion completion, const UxDLMItemInfo* info) {
    if (slot == -1) slot = findIdle();
    if (!isSlot(slot)) return -2;
    UxDLMItem& target = items_[static_cast<std::size_t>(slot)];
    if (!target.isIdle()) return -1;
    return target.start(url, path, user, completion, info) ? slot : -2;
}

void UxDownloadManager::cancel(int slot) {
    if (slot == -1) {
        cancelAll();
    } else if (isSlot(slot)) {
        items_[static_cast<std::size_t>(slot)].cancel();
    }
}

pf::DWORD UxDownloadManager::wait(int slot, pf::DWORD timeout) {
    if (slot == -1) {
        for (UxDLMItem& each : items_) each.waitThread(pf::INFINITE);
        return 0;
    }
    if (!isSlot(slot)) return 0;
    return items_[static_cast<std::size_t>(slot)].waitThread(timeout);
}

void UxDownloadManager::cancelAll() {
    // Flagging every item before the first join lets the workers wind down side by side, so the
    // total wait is nearer to the slowest one than to the sum.
    for (UxDLMItem& each : items_) each.requestCancel();
    for (UxDLMItem& each : items_) {
        if (each.isBusy()) each.cancel();
    }
}

int UxDownloadManager::findIdle() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (items_[static_cast<std::size_t>(slot)].isIdle()) return slot;
    }
    return -1;
}

UxDLMItem* UxDownloadManager::item(int slot) { return isSlot(slot) ? &items_[static_cast<std::size_t>(slot)] : nullptr; }
