/*
 * Gathers appended bytes in memory so that they can be copied out or saved as one run. append
 * fills the current chunk and calls newChunk whenever more bytes remain than fit, which files the
 * full chunk and starts an empty one. copyTo and saveToFile read in the same order: the filed
 * chunks, chunkSize_ bytes each, then the used_ bytes of the current one.
 */
#include "foundation/UxByteStream.h"

#include <climits>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "platform/files/ReplacementFile.h"

namespace {

constexpr char kConstructCaption[] = "UxByteStream - UxByteStream";
constexpr char kNewChunkCaption[] = "UxByteStream - newChunk";
constexpr char kStreamAppendCaption[] = "UxByteStream - append";

}  // namespace

UxByteStream::UxByteStream(int chunkSize) : chunkSize_(chunkSize) {
    // Appending to chunks of no room would never end.
    if (chunkSize < 1) throw OutOfBoundException(kConstructCaption);
    newChunk();
}

UxByteStream::~UxByteStream() {
    for (pf::BYTE* chunk : fullChunks_) FCHeap::free(chunk);
    FCHeap::free(current_);
}

void UxByteStream::newChunk() {
    // The new chunk is had before anything changes, so a failure leaves the
    // stream as it was.
    auto* fresh = static_cast<pf::BYTE*>(FCHeap::malloc(static_cast<std::size_t>(chunkSize_), 0));
    if (!fresh) throw NotEnoughMemoryException(kNewChunkCaption);
    if (current_) {
        try {
            fullChunks_.push_back(current_);
        } catch (const std::bad_alloc&) {
            // Nothing holds the new chunk yet, so it is given back here; a push_back that throws
            // leaves the vector unchanged and current_ in use.
            FCHeap::free(fresh);
            throw NotEnoughMemoryException(kNewChunkCaption);
        }
    }
    current_ = fresh;
    used_ = 0;
}

int UxByteStream::getLength() const {
    return static_cast<int>(fullChunks_.size()) * chunkSize_ + used_;
}

int UxByteStream::append(const void* source, int count) {
    if (count <= 0) return getLength();
    // Subtracting from INT_MAX keeps the test itself from overflowing, as a sum could.
    if (count > INT_MAX - getLength()) throw NotEnoughMemoryException(kStreamAppendCaption);
    const auto* bytes = static_cast<const pf::BYTE*>(source);
    int room = chunkSize_ - used_;
    // An exact fit leaves the chunk current and full. With chunkSize_ 4, ten bytes go 4, 4 and 2:
    // two filed chunks, used_ 2, length 10.
    while (count > room) {
        std::memcpy(current_ + used_, bytes, static_cast<std::size_t>(room));
        used_ += room;
        bytes += room;
        count -= room;
        newChunk();
        room = chunkSize_;
    }
    std::memcpy(current_ + used_, bytes, static_cast<std::size_t>(count));
    used_ += count;
    return getLength();
}

int UxByteStream::copyTo(void* destination, int capacity) const {
    const int length = getLength();
    if (!destination) return length;
    if (capacity < length) return 0;
    auto* out = static_cast<pf::BYTE*>(destination);
    for (const pf::BYTE* chunk : fullChunks_) {
        std::memcpy(out, chunk, static_cast<std::size_t>(chunkSize_));
        out += chunkSize_;
    }
    std::memcpy(out, current_, static_cast<std::size_t>(used_));
    return length;
}

void UxByteStream::saveToFile(const char* path) const {
    if (getLength() == 0) return;
    if (!path) throw CannotOpenException("");
    const FCPathName name(path);
    pf::ReplacementFile file;
    if (file.begin(name.getPath()) != 0) throw CannotOpenException(path);
    bool written = true;
    for (const pf::BYTE* chunk : fullChunks_) {
        // After one failed write the remaining chunks are skipped, and so is the commit below.
        written = written && file.write(chunk, static_cast<pf::DWORD>(chunkSize_)) == 0;
    }
    if (used_ > 0) written = written && file.write(current_, static_cast<pf::DWORD>(used_)) == 0;
    if (!written || file.commit() != 0) throw CannotWriteException(path);
}
