// The print manager's message history: entries into the ring with their
// snapshots, line breaks, the pending entry of the message being shown, and
// history mode.
#include "message/MessageHistory.h"

#include <cstring>
#include <string>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFile.h"
#include "message/PelorinPrintManager.h"

namespace {

// The cursor value that makes the ring's walk start at the newest entry.
constexpr int kHistoryNewest = -2;
// clear2's flag that clears the name area too.
constexpr pf::ULONG kHistoryClearName = 0x1;

}  // namespace

void MessageHistory::setHistory(int vid, int cid, const char* name, const char* message, pf::ULONG flags) {
    if (cid == MessageContainer::kEmptyId) {
        // A line break ends the newest entry's text, once.
        ring_.setCursor(kHistoryNewest);
        MessageContainer* newest = ring_.prev();
        if (newest != nullptr && newest->lastEnterCount() == 0) newest->appendMessage("\n");
        return;
    }
    // While the system refuses saves, no entry can be jumped back to.
    UxAdvSystem* owner = context_.manager.owner();
    if (owner != nullptr && owner->isInvalidSave()) flags |= MessageContainer::kNoSnapshot;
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
    ring_.set(entry);
}

void MessageHistory::setHistoryLoadMarker(const char* name) {
    FCString text("< load start - ");
    text.append(name != nullptr ? name : "");
    text.append(" >");
    setHistory(-1, MessageContainer::kSystemId, nullptr, text.getText(),
               MessageContainer::kLoadMarker | MessageContainer::kNoSnapshot);
}

int MessageHistory::takeSnapshot() {
    UxAdvSystem* owner = context_.manager.owner();
    if (owner == nullptr) return -1;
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
        whole = file.openMemory(pool.getSlotSize(), block) == 0 && owner->saveEngine(file, false);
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

void MessageHistory::setHistoryRequest(int vid, int cid, const char* name, const char* message,
                                       pf::ULONG flags) {
    if (isExistDelayHistoryData()) flushDelayHistoryData();
    pending_.create(vid, cid, name, message, flags);
}

void MessageHistory::flushDelayHistoryData() {
    if (!pending_.isValid()) return;
    setHistory(pending_.vid(), pending_.cid(), pending_.name().getText(), pending_.message().getText(),
               pending_.flags());
    pending_.destroy();
}

bool MessageHistory::getHistoryId(int& cid, int& vid, MessageContainer* entry) {
    if (entry == nullptr) entry = ring_.current();
    if (entry == nullptr) return false;
    cid = entry->cid();
    vid = entry->vid();
    return true;
}

MessageContainer* MessageHistory::getLatestHistory() {
    ring_.setCursor(kHistoryNewest);
    MessageContainer* entry = ring_.current();
    // The first prev from the unset cursor lands on the newest entry again;
    // it is a system entry that is not a marker, so the walk goes on.
    while (entered_ && entry != nullptr && entry->isSystemMessage()) {
        if (entry->isLoad()) return nullptr;
        entry = ring_.prev();
    }
    return entry;
}

MessageContainer* MessageHistory::getNextHistory() {
    MessageContainer* entry = ring_.next();
    while (entered_ && entry != nullptr && entry->isSystemMessage()) entry = ring_.next();
    return entry;
}

MessageContainer* MessageHistory::getPrevHistory() {
    MessageContainer* entry = ring_.prev();
    while (entered_ && entry != nullptr && entry->isSystemMessage()) entry = ring_.prev();
    return entry;
}

void MessageHistory::enterHistory(pf::ULONG colour, pf::ULONG edgeColour) {
    PelorinPrintManager& manager = context_.manager;
    savedColors_[0] = manager.prop().textColour;
    savedColors_[1] = manager.prop().outlineColour;
    savedColors_[2] = manager.rubiProp().textColour;
    savedColors_[3] = manager.rubiProp().outlineColour;
    manager.color(colour, edgeColour, kNoColour, kNoColour);
    enterHistory3();
}

void MessageHistory::enterHistory3() {
    PelorinPrintManager& manager = context_.manager;
    savedEnter_ = manager.isEnter();
    manager.leaveHitwait();
    entered_ = true;
    manager.clear2(kHistoryClearName, 0);
    ring_.setCursor(kHistoryNewest);
}

bool MessageHistory::nextHistory() {
    if (!entered_) return false;
    MessageContainer* entry = getNextHistory();
    if (entry == nullptr) return false;
    drawHistory(entry, false);
    return true;
}

bool MessageHistory::prevHistory() {
    if (!entered_) return false;
    MessageContainer* entry = getPrevHistory();
    if (entry == nullptr) return false;
    drawHistory(entry, false);
    return true;
}

void MessageHistory::leaveHistory(pf::ULONG colour) {
    if (!entered_) return;
    PelorinPrintManager& manager = context_.manager;
    manager.clear2(0, 0);
    if (colour == kNoColour) {
        manager.color(savedColors_[0], savedColors_[1], savedColors_[2], savedColors_[3]);
        for (pf::ULONG& saved : savedColors_) saved = kNoColour;
    } else {
        manager.color(colour, kNoColour, kNoColour, kNoColour);
    }
    leaveHistoryView();
}

void MessageHistory::leaveHistory3() {
    if (!entered_) return;
    context_.manager.clear2(0, 0);
    leaveHistoryView();
}

void MessageHistory::leaveHistoryView() {
    if (isExistDelayHistoryData()) {
        // A copy: drawing must not reach the pending entry itself.
        MessageContainer pending(pending_);
        drawHistory(&pending, false);
        if (savedEnter_) context_.manager.enterHitwait();
    } else {
        MessageContainer* latest = getLatestHistory();
        drawHistory(latest, true);
        if (latest != nullptr && savedEnter_) context_.manager.enterHitwait();
    }
    entered_ = false;
}

bool MessageHistory::printHistory() {
    PelorinPrintManager& manager = context_.manager;
    const bool wasEntered = manager.isEnter();
    manager.leaveHitwait();
    manager.clear2(manager.isValidNameArea() ? kHistoryClearName : 0, 0);
    MessageContainer* latest = getLatestHistory();
    if (latest == nullptr) return false;
    drawHistory(latest, false);
    if (wasEntered) manager.enterHitwait();
    return true;
}

void MessageHistory::drawHistory(MessageContainer* entry, bool clearIfNone) {
    PelorinPrintManager& manager = context_.manager;
    const bool validName = manager.isValidNameArea();
    const pf::ULONG clearFlags = validName ? kHistoryClearName : 0;
    if (entry == nullptr) {
        if (clearIfNone) manager.clear2(clearFlags, 0);
        return;
    }
    manager.clear2(clearFlags, 0);
    // Printed without the record bit: the entry is not recorded again.
    const FCString& name = entry->name();
    const char* message = entry->message().getText();
    const pf::ULONG noSnapshot = PelorinPrintManager::kPrintNoSnapshot;
    if (name.isEmpty()) {
        if (validName) manager.drawNameBgExpand(0);
        manager.printEx(entry->vid(), entry->cid(), nullptr, message, noSnapshot, 0, nullptr);
    } else if (validName) {
        manager.drawNameBgExpand(name.getLength());
        manager.printEx(entry->vid(), entry->cid(), name.getText(), message, noSnapshot, 0, nullptr);
    } else {
        // No name area: the name heads the message.
        const std::string text = std::string(name.getText()) + "\n" + message;
        manager.printEx(entry->vid(), entry->cid(), nullptr, text.c_str(), noSnapshot, 0, nullptr);
    }
}

