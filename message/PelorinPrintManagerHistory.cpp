// The print manager's history members, which its part MessageHistory
// answers.
#include "message/PelorinPrintManager.h"

// Hands history data straight to history_ without checking it. Of the printing code, ret records
// its line break through setHistory, while printEx files a message through setHistoryRequest, with
// flags telling whether markup was printed.
void PelorinPrintManager::setHistory(int vid, int cid, const char* name, const char* message, pf::ULONG flags) {
    history_.setHistory(vid, cid, name, message, flags);
}
void PelorinPrintManager::setHistoryLoadMarker(const char* name) { history_.setHistoryLoadMarker(name); }
void PelorinPrintManager::setHistoryRequest(int vid, int cid, const char* name, const char* message,
                                            pf::ULONG flags) {
    history_.setHistoryRequest(vid, cid, name, message, flags);
}
void PelorinPrintManager::flushDelayHistoryData() { history_.flushDelayHistoryData(); }
