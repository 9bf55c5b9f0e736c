// The print manager's history: entries into the ring, line breaks and the
// pending entry of the message being shown.
#include "message/PelorinPrintManager.h"

#include "adv/UxAdvSystem.h"

namespace {

// The cursor value that makes the ring's walk start at the newest entry.
constexpr int kHistoryNewest = -2;

}  // namespace

void PelorinPrintManager::setHistory(int vid, int cid, const char* name, const char* message, pf::ULONG flags) {
    if (cid == MessageContainer::kEmptyId) {
        // A line break ends the newest entry's text, once.
        historyData_.setCursor(kHistoryNewest);
        MessageContainer* newest = historyData_.prev();
        if (newest != nullptr && newest->lastEnterCount() == 0) newest->appendMessage("\n");
        return;
    }
    // While the system refuses saves, no entry can be jumped back to.
    if (owner_ != nullptr && owner_->isInvalidSave()) flags |= MessageContainer::kNoSnapshot;
    MessageContainer entry;
    entry.create(vid, cid, name, message, flags);
    historyData_.set(entry);
}

void PelorinPrintManager::setHistoryRequest(int vid, int cid, const char* name, const char* message,
                                            pf::ULONG flags) {
    if (isExistDelayHistoryData()) flushDelayHistoryData();
    nowMessage_.create(vid, cid, name, message, flags);
}

void PelorinPrintManager::flushDelayHistoryData() {
    if (!nowMessage_.isValid()) return;
    setHistory(nowMessage_.vid(), nowMessage_.cid(), nowMessage_.name().getText(), nowMessage_.message().getText(),
               nowMessage_.flags());
    nowMessage_.destroy();
}
