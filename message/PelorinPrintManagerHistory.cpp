// The print manager's history: entries into the ring with their snapshots,
// line breaks and the pending entry of the message being shown.
#include "message/PelorinPrintManager.h"

#include <cstring>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFile.h"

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
    int block = -1;
    if (MessageContainer::isValidSaveBuffer() && (flags & MessageContainer::kNoSnapshot) == 0) {
        block = takeSnapshot();
        if (block < 0) flags |= MessageContainer::kNoSnapshot;
    }
    MessageContainer entry;
    entry.create(vid, cid, name, message, flags);
    entry.setBufferIndex(block);
    // The entry this one overwrites gives its block back only now: the pool
    // holds one block more than the ring.
    historyData_.set(entry);
}

void PelorinPrintManager::setHistoryLoadMarker(const char* name) {
    FCString text("< load start - ");
    text.append(name != nullptr ? name : "");
    text.append(" >");
    setHistory(-1, MessageContainer::kSystemId, nullptr, text.getText(),
               MessageContainer::kLoadMarker | MessageContainer::kNoSnapshot);
}

int PelorinPrintManager::takeSnapshot() {
    if (owner_ == nullptr) return -1;
    UxFixedBuffer& pool = MessageContainer::g_saveBuffer;
    int index = -1;
    pf::BYTE* block = pool.get(-1, &index);
    if (block == nullptr) return -1;
    // A block used before still holds that snapshot's image; without its tag
    // the memory file starts a fresh one.
    std::memset(block, 0, sizeof(pf::DWORD));
    bool whole = false;
    try {
        FCFile file;
        whole = file.openMemory(pool.getSlotSize(), block) == 0 && owner_->saveEngine(file, false);
    } catch (...) {
        pool.free(block);
        throw;
    }
    // A state larger than the block: the memory file took none of it.
    if (!whole) {
        pool.free(block);
        return -1;
    }
    return index;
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
