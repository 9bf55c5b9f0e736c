/*
 * Walks a borrowed memory block with one cursor that reads advance and seek repositions, both
 * keeping it between the first byte and the end. The block must outlive its use here, since just
 * its pointers are kept.
 */
#include "foundation/UxMemoryReader.h"

#include <cstdint>
#include <cstring>

#include "foundation/LittleEndian.h"

void UxMemoryReader::open(const void* data, unsigned size) {
    close();
    if (data == nullptr) return;
    data_ = static_cast<const pf::BYTE*>(data);
    end_ = data_ + size;
    cursor_ = data_;
    size_ = size;
}

void UxMemoryReader::close() {
    data_ = nullptr;
    end_ = nullptr;
    cursor_ = nullptr;
    size_ = 0;
}

unsigned UxMemoryReader::read(void* destination, unsigned n) {
    if (data_ == nullptr || cursor_ >= end_) return 0;
    const unsigned count = n < remaining() ? n : remaining();
    if (count > 0) std::memcpy(destination, cursor_, count);
    cursor_ += count;
    return count;
}

int UxMemoryReader::seek(int offset, int whence) {
    if (data_ == nullptr) return -1;
    // Positions are worked out as offsets from the start, so that one far
    // outside the block is never formed as a pointer.
    std::int64_t at = 0;
    switch (whence) {
    case kFromStart:
        at = offset;
        break;
    case kFromCursor:
        at = static_cast<std::int64_t>(position()) + offset;
        break;
    case kFromEnd:
        // With size 10, an offset of 3 gives position 7, and the call returns the 3 bytes left.
        at = static_cast<std::int64_t>(size_) - offset;
        break;
    default:
        return -1;
    }
    if (at < 0) at = 0;
    if (at > static_cast<std::int64_t>(size_)) {
        cursor_ = end_;
        return 0;
    }
    cursor_ = data_ + at;
    return static_cast<int>(remaining());
}

bool UxMemoryReader::readWords(pf::DWORD* words, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        pf::BYTE bytes[4];
        // A short read still uses up the tail: with 6 bytes left and n of 2, words[0] is stored,
        // the last 2 bytes are consumed and the result is false.
        if (!readBytes(bytes, sizeof bytes)) return false;
        words[i] = loadU32(bytes);
    }
    return true;
}
