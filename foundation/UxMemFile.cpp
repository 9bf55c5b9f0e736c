/*
 * Implements a file-like stream inside one memory block that begins with its own header: a tag,
 * the data size at offset 8, the capacity at 12 and three times from 16 on. create either
 * allocates the block or attaches to the caller's, and the kAttached flag then decides whether
 * write may grow it and release may free it. Size and capacity live in the header, not in members,
 * so they travel with the block. The methods keep position_ at or below the data size, which the
 * unsigned subtractions in read and copyTo depend on.
 */
#include "foundation/UxMemFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCResource.h"
#include "foundation/LittleEndian.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/TimeZone.h"

namespace {

constexpr unsigned char kTag[4] = {'M', 'F', 'H', 0};
constexpr pf::DWORD kGrowthStep = 4096;

// Offsets of the header's time fields by kind.
constexpr std::size_t kTimeOffsets[3] = {16, 24, 32};

constexpr char kMemWriteCaption[] = "UxMemFile - write";
// "メモリが足りません。bufferSize:" in code page 932.
constexpr char kNoMemoryText[] =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "BbufferSize:";
// Its string in the language module.
constexpr pf::UINT kNoMemoryTextId = 2314;

// Capacity 4096 and count 100 end the message with "4096bytes addSize:100bytes". The box is modal,
// so write returns its -1 only after it is dismissed.
void showGrowthFailure(pf::DWORD capacity, pf::DWORD count) {
    const std::string text = std::string(FCResource::loadString(kNoMemoryTextId, kNoMemoryText).getText()) +
                             std::to_string(capacity) + "bytes addSize:" + std::to_string(count) + "bytes\n";
    pf::MessageBoxA(nullptr, text.c_str(), kMemWriteCaption, pf::MB_OK | pf::MB_TASKMODAL);
}

}  // namespace

// A failed create is not reported here; the object is then simply without a buffer, and read and
// write return 0.
UxMemFile::UxMemFile(int size) {
    if (size != 0) create(size, nullptr);
}

UxMemFile::~UxMemFile() { release(); }

pf::DWORD UxMemFile::headerWord(std::size_t offset) const {
    return loadU32(buffer_ + offset);
}

void UxMemFile::setHeaderWord(std::size_t offset, pf::DWORD value) {
    storeU32(buffer_ + offset, value);
}

void UxMemFile::writeFreshHeader(pf::DWORD capacity) {
    // Zeroing the header also sets the data size to 0, so a fresh block starts empty.
    std::memset(buffer_, 0, kHeaderSize);
    std::memcpy(buffer_, kTag, sizeof kTag);
    setHeaderWord(12, capacity);
    pf::FILETIME now;
    pf::GetSystemTimeAsFileTime(&now);
    for (std::size_t offset : kTimeOffsets) {
        setHeaderWord(offset, now.dwLowDateTime);
        setHeaderWord(offset + 4, now.dwHighDateTime);
    }
}

int UxMemFile::create(int size, void* buffer) {
    // The old block goes first, so even a refused size leaves the object without a buffer.
    release();
    if (size < static_cast<int>(kHeaderSize)) return -1;
    const auto capacity = static_cast<pf::DWORD>(size);
    if (buffer) {
        buffer_ = static_cast<unsigned char*>(buffer);
        // Set before the header is checked, so that the release of a refused image does not free
        // the caller's memory.
        flags_ |= kAttached;
        if (std::memcmp(buffer_, kTag, sizeof kTag) != 0) {
            writeFreshHeader(capacity);
        } else if (this->capacity() > capacity || this->capacity() < kHeaderSize ||
                   dataSize() > this->capacity() - kHeaderSize) {
            // An image whose header does not fit the buffer given is refused
            // and left as it is.
            release();
            return -1;
        }
    } else {
        buffer_ = static_cast<unsigned char*>(FCHeap::malloc(capacity, 0));
        if (!buffer_) return -1;
        writeFreshHeader(capacity);
    }
    position_ = 0;
    return 0;
}

void UxMemFile::release() {
    if (!buffer_) return;
    // The flag must be read before flags_ is reset below.
    if (!isAttached()) FCHeap::free(buffer_);
    buffer_ = nullptr;
    position_ = 0;
    flags_ = 0;
    name_.clear();
}

pf::UINT64 UxMemFile::getSize() const { return buffer_ ? dataSize() : 0; }

pf::DWORD UxMemFile::read(void* destination, pf::DWORD count) {
    if (!buffer_) return 0;
    const pf::DWORD n = std::min(count, dataSize() - position_);
    if (n) std::memcpy(destination, data() + position_, n);
    position_ += n;
    return n;
}

bool UxMemFile::grow(pf::UINT64 end) {
    // Rounds up to a multiple of 4096 with at least one byte to spare: 5000 bytes with the header
    // give 8192, and exactly 4096 also give 8192.
    const pf::UINT64 grown = ((end + kHeaderSize) / kGrowthStep + 1) * kGrowthStep;
    if (grown > 0xFFFFFFFFull) return false;
    void* block = FCHeap::mrealloc(buffer_, static_cast<std::size_t>(grown), 0);
    if (!block) return false;
    // buffer_ changes only after success; on failure write still reads the old capacity for its
    // message.
    buffer_ = static_cast<unsigned char*>(block);
    setHeaderWord(12, static_cast<pf::DWORD>(grown));
    return true;
}

int UxMemFile::write(const void* source, pf::DWORD count) {
    if (!buffer_ || count == 0) return 0;
    // The result is an int, so a larger count could not be returned.
    if (count > 0x7FFFFFFF) return -1;
    // The sum is made in 64 bits so that it cannot wrap past 4 GB and slip under the capacity
    // test.
    const pf::UINT64 end = pf::UINT64{position_} + count;
    if (end + kHeaderSize > capacity()) {
        if (isAttached()) return -1;
        if (!grow(end)) {
            showGrowthFailure(capacity(), count);
            return -1;
        }
    }
    // data() is taken after grow, which may have moved the block.
    std::memcpy(data() + position_, source, count);
    position_ = static_cast<pf::DWORD>(end);
    // Overwriting inside the data keeps its size: with 100 bytes, writing 30 at position 20 moves
    // the position to 50 and leaves 100.
    setHeaderWord(8, std::max(dataSize(), position_));
    return static_cast<int>(count);
}

pf::DWORD UxMemFile::seek(int method, pf::LONG distance) {
    if (!buffer_) return position_;
    const pf::INT64 size = dataSize();
    const pf::INT64 base = method == 1 ? position_ : method == 2 ? size : 0;
    // With 100 bytes, method 2 and distance -30 give 70, while +10 stops at 100. Methods other
    // than 1 and 2 count from the start.
    const pf::INT64 target = std::clamp<pf::INT64>(base + distance, 0, size);
    position_ = static_cast<pf::DWORD>(target);
    return position_;
}

bool UxMemFile::truncate(pf::DWORD length) {
    if (!buffer_) return false;
    // This only shortens: a length beyond the data changes nothing, and the capacity stays as it
    // was.
    setHeaderWord(8, std::min(dataSize(), length));
    position_ = std::min(position_, dataSize());
    return true;
}

pf::DWORD UxMemFile::copyTo(FCFile& destination, pf::DWORD count) {
    if (!buffer_) return 0;
    const pf::DWORD n = std::min(count, dataSize() - position_);
    if (n == 0) return 0;
    // The cap at n keeps position_ within the data whatever count the destination returns; a short
    // write advances it only by what was taken.
    const pf::DWORD written = std::min(destination.write(data() + position_, n), n);
    position_ += written;
    return written;
}

// The result points to time_, which the next call overwrites. A kind outside 0 to 2 reads the
// first time field.
const pf::FILETIME* UxMemFile::getTime(int kind, bool utc) {
    if (!buffer_) {
        time_ = {};
        return &time_;
    }
    const std::size_t offset = kTimeOffsets[kind >= 0 && kind <= 2 ? kind : 0];
    pf::FILETIME kept{headerWord(offset), headerWord(offset + 4)};
    if (!utc) pf::FileTimeToLocalFileTime(&kept, &kept);
    time_ = kept;
    pf::FileTimeToSystemTime(&time_, &timeFields_);
    return &time_;
}

// This hands over ownership: once attached, the block is neither freed by release nor grown by
// write; clearing the flag makes release pass it to FCHeap::free, so it must then come from that
// heap.
void UxMemFile::setAttached(bool attached) {
    if (attached) {
        flags_ |= kAttached;
    } else {
        flags_ &= ~kAttached;
    }
}
