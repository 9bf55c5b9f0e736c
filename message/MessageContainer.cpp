#include "message/MessageContainer.h"

#include "platform/text/CodePage.h"
#include "viewport/UxFixedBuffer.h"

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
        const char* before = pf::CharPrevExA(0, start, p);
        if (p - before != 1 || *before != '\n') break;
        ++count;
        p = before;
    }
    return count;
}

void MessageContainer::clearBufferIndex() {
    UxFixedBuffer& pool = saveBuffer();
    if (bufferIndex_ >= 0 && pool.getData() != nullptr && bufferIndex_ < pool.getCount()) {
        pool.free(pool.pointerAt(bufferIndex_));
    }
    bufferIndex_ = -1;
}

UxFixedBuffer& MessageContainer::saveBuffer() {
    static UxFixedBuffer pool(0, 0);
    return pool;
}

void MessageContainer::createSaveBuffer(int count, int blockSize) { saveBuffer().create(count, blockSize); }

bool MessageContainer::isValidSaveBuffer() { return saveBuffer().getData() != nullptr; }

int MessageContainer::getSaveBlockSize() { return saveBuffer().getSlotSize(); }
