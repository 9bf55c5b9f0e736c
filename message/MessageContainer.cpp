/*
 * Holds one history entry and its index into a shared block pool. Copying an entry copies the
 * index but not the block, so of all the copies only one may give the block back.
 */
#include "message/MessageContainer.h"

#include "platform/text/CodePage.h"

MessageContainer::MessageContainer() = default;

MessageContainer::~MessageContainer() = default;

MessageContainer::MessageContainer(const MessageContainer& other) = default;

MessageContainer& MessageContainer::operator=(const MessageContainer& other) = default;

void MessageContainer::create(int vid, int cid, const char* name, const char* message, pf::ULONG flags) {
    vid_ = vid;
    cid_ = cid;
    flags_ = flags;
    name_ = name;
    message_ = message;
}

void MessageContainer::destroy() {
    vid_ = -1;
    cid_ = kEmptyId;
    flags_ = 0;
    name_.clear();
    message_.clear();
    // Only the index is dropped here, so an entry that owns a block needs clearBufferIndex first.
    bufferIndex_ = -1;
}

void MessageContainer::prependMessage(const char* text) {
    if (text != nullptr) message_.prepend(text);
}

int MessageContainer::lastEnterCount() const {
    const char* start = message_.getText();
    const char* p = start + message_.getLength();
    int count = 0;
    while (p > start) {
        // Stepping by whole characters keeps the trail byte of a double-byte character from being
        // tested alone. A message ending in "a\n\n" gives 2, an empty one 0.
        const char* before = pf::CharPrevExA(0, start, p);
        if (p - before != 1 || *before != '\n') break;
        ++count;
        p = before;
    }
    return count;
}

UxFixedBuffer MessageContainer::g_saveBuffer(0, 0);

void MessageContainer::clearBufferIndex() {
    if (bufferIndex_ >= 0 && g_saveBuffer.getData() != nullptr && bufferIndex_ < g_saveBuffer.getCount()) {
        g_saveBuffer.free(g_saveBuffer.pointerAt(bufferIndex_));
    }
    // The reset also happens when nothing was freed, so a second call cannot free the same block
    // again.
    bufferIndex_ = -1;
}

pf::BYTE* MessageContainer::getHistSaveBuffer() const {
    // Index -1 takes no block: a free block holds no snapshot of this entry.
    if (bufferIndex_ < 0) return nullptr;
    return g_saveBuffer.get(bufferIndex_, nullptr);
}

void MessageContainer::createSaveBuffer(int count, int blockSize) { g_saveBuffer.create(count, blockSize); }

bool MessageContainer::isValidSaveBuffer() { return g_saveBuffer.getData() != nullptr; }

int MessageContainer::getSaveBlockSize() { return g_saveBuffer.getSlotSize(); }
