// The print manager's history mode: the message window shows one old entry
// at a time, in colours of its own, while the hit wait is put aside; and
// an entry's text printed into a print area for the backlog.
#include "message/PelorinPrintManager.h"

#include <string>

#include "host/scobjPrintArea.h"
#include "message/PrintBlock.h"
#include "viewport/FCPrintArea.h"

namespace {

// The ring's cursor values before the newest entry.
constexpr int kHistoryViewNewest = -2;
// clear2's flag that clears the name area too.
constexpr pf::ULONG kHistoryViewClearName = 0x1;
// printHistorySub's flag that reduces markup to plain text.
constexpr pf::ULONG kHistoryViewPlain = 0x1;

}  // namespace

bool PelorinPrintManager::getHistoryId(int& cid, int& vid, MessageContainer* entry) {
    if (entry == nullptr) entry = historyData_.current();
    if (entry == nullptr) return false;
    cid = entry->cid();
    vid = entry->vid();
    return true;
}

MessageContainer* PelorinPrintManager::getLatestHistory() {
    historyData_.setCursor(kHistoryViewNewest);
    MessageContainer* entry = historyData_.current();
    // The first prev from the unset cursor lands on the newest entry again;
    // it is a system entry that is not a marker, so the walk goes on.
    while (enterHistory_ && entry != nullptr && entry->isSystemMessage()) {
        if (entry->isLoad()) return nullptr;
        entry = historyData_.prev();
    }
    return entry;
}

MessageContainer* PelorinPrintManager::getNextHistory() {
    MessageContainer* entry = historyData_.next();
    while (enterHistory_ && entry != nullptr && entry->isSystemMessage()) entry = historyData_.next();
    return entry;
}

MessageContainer* PelorinPrintManager::getPrevHistory() {
    MessageContainer* entry = historyData_.prev();
    while (enterHistory_ && entry != nullptr && entry->isSystemMessage()) entry = historyData_.prev();
    return entry;
}

void PelorinPrintManager::enterHistory(pf::ULONG colour, pf::ULONG edgeColour) {
    savedColors_[0] = prop_.textColour;
    savedColors_[1] = prop_.outlineColour;
    savedColors_[2] = rubiProp_.textColour;
    savedColors_[3] = rubiProp_.outlineColour;
    color(colour, edgeColour, kNoColour, kNoColour);
    enterHistory3();
}

void PelorinPrintManager::enterHistory2(pf::ULONG colour, pf::ULONG edgeColour) {
    enterHistory(colour == kNoColour ? kNoColour : exchangeRedBlue(colour),
                 edgeColour == kNoColour ? kNoColour : exchangeRedBlue(edgeColour));
}

void PelorinPrintManager::enterHistory3() {
    savedEnter_ = isEnter();
    leaveHitwait();
    enterHistory_ = true;
    clear2(kHistoryViewClearName, 0);
    historyData_.setCursor(kHistoryViewNewest);
}

bool PelorinPrintManager::nextHistory() {
    if (!enterHistory_) return false;
    MessageContainer* entry = getNextHistory();
    if (entry == nullptr) return false;
    drawHistory(entry, false);
    return true;
}

bool PelorinPrintManager::prevHistory() {
    if (!enterHistory_) return false;
    MessageContainer* entry = getPrevHistory();
    if (entry == nullptr) return false;
    drawHistory(entry, false);
    return true;
}

void PelorinPrintManager::leaveHistory(pf::ULONG colour) {
    if (!enterHistory_) return;
    clear2(0, 0);
    if (colour == kNoColour) {
        color(savedColors_[0], savedColors_[1], savedColors_[2], savedColors_[3]);
        for (pf::ULONG& saved : savedColors_) saved = kNoColour;
    } else {
        color(colour, kNoColour, kNoColour, kNoColour);
    }
    leaveHistoryView();
}

void PelorinPrintManager::leaveHistory3() {
    if (!enterHistory_) return;
    clear2(0, 0);
    leaveHistoryView();
}

void PelorinPrintManager::leaveHistoryView() {
    if (isExistDelayHistoryData()) {
        // A copy: drawing must not reach the pending entry itself.
        MessageContainer pending(nowMessage_);
        drawHistory(&pending, false);
        if (savedEnter_) enterHitwait();
    } else {
        MessageContainer* latest = getLatestHistory();
        drawHistory(latest, true);
        if (latest != nullptr && savedEnter_) enterHitwait();
    }
    enterHistory_ = false;
}

bool PelorinPrintManager::printHistory() {
    const bool wasEntered = isEnter();
    leaveHitwait();
    clear2(validName_ ? kHistoryViewClearName : 0, 0);
    MessageContainer* latest = getLatestHistory();
    if (latest == nullptr) return false;
    drawHistory(latest, false);
    if (wasEntered) enterHitwait();
    return true;
}

void PelorinPrintManager::drawHistory(MessageContainer* entry, bool clearIfNone) {
    const pf::ULONG clearFlags = validName_ ? kHistoryViewClearName : 0;
    if (entry == nullptr) {
        if (clearIfNone) clear2(clearFlags, 0);
        return;
    }
    clear2(clearFlags, 0);
    // Printed without the record bit: the entry is not recorded again.
    const FCString& name = entry->name();
    const char* message = entry->message().getText();
    if (name.isEmpty()) {
        if (validName_) drawNameBgExpand(0);
        printEx(entry->vid(), entry->cid(), nullptr, message, kPrintNoSnapshot, 0, nullptr);
    } else if (validName_) {
        drawNameBgExpand(name.getLength());
        printEx(entry->vid(), entry->cid(), name.getText(), message, kPrintNoSnapshot, 0, nullptr);
    } else {
        // No name area: the name heads the message.
        const std::string text = std::string(name.getText()) + "\n" + message;
        printEx(entry->vid(), entry->cid(), nullptr, text.c_str(), kPrintNoSnapshot, 0, nullptr);
    }
}

void PelorinPrintManager::printHistorySub(scobjPrintArea* area, MessageContainer* entry, pf::ULONG flags) {
    if (area == nullptr || entry == nullptr || area->getArea() == nullptr) return;
    if (!entry->isRubi() || (flags & kHistoryViewPlain) == 0) {
        area->getArea()->printText(entry->message().getText());
        return;
    }
    area->getArea()->printText(PrintBlock::plainText(entry->message().getText()).getText());
}
