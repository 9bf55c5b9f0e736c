// UxDownloadManager: the adventure system's eight download slots
// (UxDLMItem), numbered 0 to 7; slot -1 means the first idle slot (start)
// or every slot (cancel, wait). Destroying the manager cancels every busy
// slot and joins its worker.
#pragma once

#include <array>

#include "platform/kernel/Types.h"
#include "web/UxDLMItem.h"

class UxDownloadManager {
public:
    static constexpr int kSlots = 8;

    UxDownloadManager() = default;
    ~UxDownloadManager();
    UxDownloadManager(const UxDownloadManager&) = delete;
    UxDownloadManager& operator=(const UxDownloadManager&) = delete;

    // The slot used; -1 when the slot is busy; -2 for a slot number outside
    // 0 to 7 (so for -1 with no idle slot) or when nothing could start.
    int start(int slot, const char* url, const char* path, int user, UxDLMItem::Completion completion,
              const UxDLMItemInfo* info);
    // One slot or (-1) all eight; other numbers do nothing.
    void cancel(int slot);
    // -1: every worker without a time-out, 0; 0 to 7: that worker with the
    // time-out, the wait's result (0 when none runs); other numbers 0.
    pf::DWORD wait(int slot, pf::DWORD timeout);
    // Every slot in state 1 or 2: all are asked to stop first, then each
    // is joined.
    void cancelAll();
    // The first idle slot, or -1.
    int findIdle();
    // The slot's item; null outside 0 to 7.
    UxDLMItem* item(int slot);

private:
    std::array<UxDLMItem, kSlots> items_;
};
