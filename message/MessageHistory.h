// MessageHistory: the print manager's message history. The ring of entries
// (each with a snapshot of the engine state in a block of the shared pool,
// whole or absent), the pending entry of the message being shown, and the
// history mode in which the message window shows one old entry at a time in
// colours of its own while the hit wait is put aside. Scenario thread.
#pragma once

#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "message/PrintManagerContext.h"
#include "platform/kernel/Types.h"

class MessageHistory {
public:
    // The colour value that keeps (enter) or restores (leave) colours.
    static constexpr pf::ULONG kNoColour = 0xFFFFFFFF;

    explicit MessageHistory(const PrintManagerContext& context) : context_(context) {}

    MessageHistory(const MessageHistory&) = delete;
    MessageHistory& operator=(const MessageHistory&) = delete;

    // The manager's history members answer from here (see
    // PelorinPrintManager.h for what each does).
    void setHistory(int vid, int cid, const char* name, const char* message, pf::ULONG flags);
    void setHistoryRequest(int vid, int cid, const char* name, const char* message, pf::ULONG flags);
    void flushDelayHistoryData();
    void clearDelayHistoryData() { pending_.destroy(); }
    bool isExistDelayHistoryData() const { return pending_.isValid(); }
    const MessageContainer& getNowMessage() const { return pending_; }
    MCRingBuffer& ring() { return ring_; }
    const MCRingBuffer& ring() const { return ring_; }
    void setHistoryLoadMarker(const char* name);
    bool getHistoryId(int& cid, int& vid, MessageContainer* entry);
    MessageContainer* getLatestHistory();
    void enterHistory(pf::ULONG colour, pf::ULONG edgeColour);
    void enterHistory3();
    bool nextHistory();
    bool prevHistory();
    void leaveHistory(pf::ULONG colour);
    void leaveHistory3();
    bool isEnterHistory() const { return entered_; }
    bool printHistory();
    // The next newer or older entry from the ring's cursor; in history
    // mode system entries are passed over.
    MessageContainer* getNextHistory();
    MessageContainer* getPrevHistory();

private:
    // One entry into the message window through printEx, not recorded
    // again; with none, the window is cleared when asked.
    void drawHistory(MessageContainer* entry, bool clearIfNone);
    // The common part of leaveHistory and leaveHistory3.
    void leaveHistoryView();
    // The engine state written into a free block of the snapshot pool, the
    // system data file left alone; the block's index, or -1 (and no block
    // taken) without an owner, a free block or room for the whole state.
    int takeSnapshot();

    PrintManagerContext context_;
    // The pending entry of the message being shown.
    MessageContainer pending_;
    MCRingBuffer ring_;
    bool entered_ = false;
    // Whether the hit wait was on when history mode began.
    bool savedEnter_ = false;
    // The message and ruby colours (text, outline) history mode replaced.
    pf::ULONG savedColors_[4] = {kNoColour, kNoColour, kNoColour, kNoColour};
};
