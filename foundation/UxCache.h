// UxCache: a buffer that a reader fills (the HTTP connection of the web
// services writes at the write pointer and advances the count) and that is
// emptied into strings piece by piece.
#pragma once

#include "platform/kernel/Types.h"

class FCString;

class UxCache {
public:
    // Everything null and 0.
    UxCache() = default;
    virtual ~UxCache();

    UxCache(const UxCache&) = delete;
    UxCache& operator=(const UxCache&) = delete;

    // Frees the old buffer and takes one of size + 2 bytes (FCHeap::malloc)
    // with the read pointer at its start and nothing waiting. False, with
    // every field 0, when the buffer cannot be had or size is negative.
    bool allocate(int size);
    // Frees the buffer and zeroes every field.
    void release();

    // Hands waiting text to destination: n below 0 or at least the count
    // hands out everything and rewinds the buffer; otherwise the first n
    // bytes. Returns the number of bytes handed out (0 when none wait).
    int take(FCString& destination, int n);

    char* getBuffer() const { return buffer_; }
    int getSize() const { return size_; }
    const char* getReadPointer() const { return read_; }
    int getCount() const { return count_; }
    // Where the reader writes next, and how many bytes fit there.
    char* getWritePointer() const { return read_ ? read_ + count_ : nullptr; }
    int getSpace() const;
    // The reader wrote n bytes at the write pointer: the count grows by n,
    // at most by the space left.
    void advance(int n);

private:
    char* buffer_ = nullptr;
    pf::LONG size_ = 0;
    char* read_ = nullptr;
    pf::LONG count_ = 0;
};
