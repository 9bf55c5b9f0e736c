// UxByteStream: collects any amount of incoming bytes in a chain of equal
// heap chunks, never moving what it already holds. The full chunks are kept
// in order; the current chunk is the one being filled. The stream's length
// is (full chunks) * chunk size + used, and its content is everything
// appended, in order.
#pragma once

#include <vector>

#include "platform/kernel/Types.h"

class UxByteStream {
public:
    // Allocates the first chunk. A chunk size below 1 throws
    // OutOfBoundException; a chunk that cannot be had throws
    // NotEnoughMemoryException.
    explicit UxByteStream(int chunkSize);
    // Frees every chunk.
    virtual ~UxByteStream();

    UxByteStream(const UxByteStream&) = delete;
    UxByteStream& operator=(const UxByteStream&) = delete;

    // Appends count bytes (nothing for a count of 0 or below) and returns the
    // new length. Throws NotEnoughMemoryException when a new chunk cannot be
    // had (the bytes before it stay appended) or when the length would pass
    // the largest int (nothing is appended).
    int append(const void* source, int count);
    // Files the current chunk as the next full one and starts a new current
    // chunk. Throws NotEnoughMemoryException, changing nothing, when the new
    // chunk cannot be had.
    void newChunk();

    int getLength() const;
    // With a null destination: the length. With a capacity below the length:
    // 0, nothing copied. Otherwise the whole content is copied and the
    // result is the length.
    int copyTo(void* destination, int capacity) const;
    // Writes the content to the file at path, replacing any file of that
    // name; an empty stream writes nothing and creates no file. The file is
    // written under a temporary name and renamed over the path once
    // complete. Throws CannotOpenException or CannotWriteException with the
    // path when that fails; an earlier file of the name is then left as it
    // was.
    void saveToFile(const char* path) const;

private:
    std::vector<pf::BYTE*> fullChunks_;
    pf::BYTE* current_ = nullptr;
    int chunkSize_;
    int used_ = 0;
};
