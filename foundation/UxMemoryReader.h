// UxMemoryReader: a read cursor over a block of memory that belongs to
// someone else, read as if it were a file: sequential reads that stop at the
// end of the block and a seek with three origins. The reader never owns,
// allocates or frees the block.
//
// Invariant while a block is set: data <= cursor <= end.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

class UxMemoryReader {
public:
    // Origins of seek.
    static constexpr int kFromStart = 0;
    static constexpr int kFromCursor = 1;
    static constexpr int kFromEnd = 2;

    UxMemoryReader() = default;
    UxMemoryReader(const void* data, unsigned size) { open(data, size); }
    ~UxMemoryReader() { close(); }

    // Closes, then reads the size bytes at data from their first.
    void open(const void* data, unsigned size);
    // No block.
    void close();
    bool isOpen() const { return data_ != nullptr; }

    // Copies min(n, bytes left) bytes to the destination, advances past them
    // and returns their count; 0 without a block or at the end.
    unsigned read(void* destination, unsigned n);
    // Moves the cursor to the start plus offset (kFromStart), the cursor
    // plus offset (kFromCursor) or the end minus offset (kFromEnd: a
    // positive offset moves back from the end). A position before the
    // block is its start; one past the end is the end and returns 0.
    // Otherwise the result is the bytes left after the new cursor. -1
    // without a block or for another origin (the cursor stays).
    int seek(int offset, int whence);

    // The fixed-size reads callers build on it: true when exactly n bytes,
    // or n little-endian 32-bit words, were delivered (the cursor moves past
    // what was read either way).
    bool readBytes(void* destination, unsigned n) { return read(destination, n) == n; }
    bool readWords(pf::DWORD* words, unsigned n);
    // Back to the first byte.
    void rewind() { cursor_ = data_; }

    // Bytes left after the cursor (0 without a block), the cursor's offset
    // from the start, the byte at the cursor (0 at the end) and the size.
    unsigned remaining() const { return static_cast<unsigned>(end_ - cursor_); }
    unsigned position() const { return static_cast<unsigned>(cursor_ - data_); }
    pf::BYTE peekByte() const { return cursor_ < end_ ? *cursor_ : 0; }
    // The bytes from the cursor on (remaining() of them); null without a
    // block.
    const pf::BYTE* current() const { return cursor_; }
    unsigned size() const { return size_; }

private:
    const pf::BYTE* data_ = nullptr;
    const pf::BYTE* end_ = nullptr;
    const pf::BYTE* cursor_ = nullptr;
    unsigned size_ = 0;
};
