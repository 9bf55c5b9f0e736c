// The print manager's history mode, which its part MessageHistory answers,
// and an entry's text printed into a print area for the backlog.
#include "message/PelorinPrintManager.h"

#include "host/scobjPrintArea.h"
#include "message/PrintBlock.h"
#include "viewport/FCPrintArea.h"

namespace {

// printHistorySub's flag that reduces markup to plain text.
constexpr pf::ULONG kHistoryViewPlain = 0x1;

}  // namespace

// Takes cid before vid, the reverse of setHistory and setHistoryRequest; both are plain int
// references, so a swapped call compiles without complaint.
bool PelorinPrintManager::getHistoryId(int& cid, int& vid, MessageContainer* entry) {
    return history_.getHistoryId(cid, vid, entry);
}
MessageContainer* PelorinPrintManager::getLatestHistory() { return history_.getLatestHistory(); }
void PelorinPrintManager::enterHistory(pf::ULONG colour, pf::ULONG edgeColour) {
    history_.enterHistory(colour, edgeColour);
}

// kNoColour bypasses the exchange, so that history_ still receives the exact marker value and not
// a changed number that would count as a colour.
void PelorinPrintManager::enterHistory2(pf::ULONG colour, pf::ULONG edgeColour) {
    enterHistory(colour == kNoColour ? kNoColour : exchangeRedBlue(colour),
                 edgeColour == kNoColour ? kNoColour : exchangeRedBlue(edgeColour));
}

void PelorinPrintManager::enterHistory3() { history_.enterHistory3(); }
bool PelorinPrintManager::nextHistory() { return history_.nextHistory(); }
bool PelorinPrintManager::prevHistory() { return history_.prevHistory(); }
void PelorinPrintManager::leaveHistory(pf::ULONG colour) { history_.leaveHistory(colour); }
void PelorinPrintManager::leaveHistory3() { history_.leaveHistory3(); }
bool PelorinPrintManager::printHistory() { return history_.printHistory(); }

// Prints into the area the caller hands over, not the manager's own message area, and does nothing
// if the entry, the area or its inner print area is missing.
void PelorinPrintManager::printHistorySub(scobjPrintArea* area, MessageContainer* entry, pf::ULONG flags) {
    if (area == nullptr || entry == nullptr || area->getArea() == nullptr) return;
    // Reduction needs both conditions: an entry without markup prints as stored whatever the flag
    // says, and a markup entry without the flag prints its stored text unreduced.
    if (!entry->isRubi() || (flags & kHistoryViewPlain) == 0) {
        area->getArea()->printText(entry->message().getText());
        return;
    }
    area->getArea()->printText(PrintBlock::plainText(entry->message().getText()).getText());
}
