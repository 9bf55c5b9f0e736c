// UxMemFile: a file held in one contiguous memory buffer, the backing of an
// FCFile opened with FCFile::openMemory. The buffer is a memory file image:
// a 48-byte header tagged "MFH" followed by the data.
//
//   offset  size  field
//   0       4     tag "MFH" and a zero byte
//   4       4     reserved, 0
//   8       4     size: the number of data bytes
//   12      4     capacity: the bytes of the whole buffer, header included
//   16      8     last-write time (FILETIME, UTC)
//   24      8     creation time
//   32      8     last-access time
//   40      8     reserved, 0
//   48      ...   data
//
// An owned buffer grows in steps of 4096 bytes; a buffer attached from the
// caller is never reallocated (it need not be a heap block), so writes past
// its capacity fail.
#pragma once

#include <cstddef>

#include "foundation/FCString.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

class FCFile;

class UxMemFile {
public:
    static constexpr pf::DWORD kHeaderSize = 48;

    // size not 0: create(size, nullptr).
    explicit UxMemFile(int size = 0);
    virtual ~UxMemFile();

    UxMemFile(const UxMemFile&) = delete;
    UxMemFile& operator=(const UxMemFile&) = delete;

    // Releases the old buffer and sets up a new one; the position becomes 0.
    // With a buffer of `size` bytes (header included) it is attached: an
    // image that already carries the tag is taken as it is, else a fresh
    // header is written. Without one, `size` bytes are allocated and owned.
    // Returns 0; -1 when the buffer is too small for the header, cannot be
    // allocated, or holds an image whose header does not fit it (the file is
    // then left without a buffer).
    int create(int size, void* buffer);
    // Frees an owned buffer; no buffer, position 0, name empty.
    void release();

    bool hasBuffer() const { return buffer_ != nullptr; }
    const FCString& getName() const { return name_; }

    // min(count, size - position) bytes from the position.
    pf::DWORD read(void* destination, pf::DWORD count);
    // count, 0 (no buffer or nothing to write), or -1 when the bytes do not
    // fit (nothing is written): an owned buffer that the heap cannot grow
    // shows the "UxMemFile - write" box first; an attached buffer fails
    // quietly past its capacity.
    int write(const void* source, pf::DWORD count);
    // Method 0 from the start, 1 from the position, 2 from the end (others
    // count as 0); the result is clamped to 0..size. Returns the position.
    pf::DWORD seek(int method, pf::LONG distance);
    pf::DWORD skip(pf::LONG distance) { return seek(1, distance); }
    pf::DWORD getPosition() const { return position_; }
    pf::UINT64 getSize() const;
    // The size becomes min(size, length); false without a buffer.
    bool truncate(pf::DWORD length);
    bool setEndHere() { return truncate(position_); }
    void flush() {}
    // Writes min(count, size - position) bytes from the position to the
    // destination and advances the position by what was written.
    pf::DWORD copyTo(FCFile& destination, pf::DWORD count);

    // The header's time of a kind (0 last write, 1 creation, 2 last access),
    // made local unless utc; kept with its calendar fields. Without a buffer
    // the time becomes 0 and the fields stay.
    const pf::FILETIME* getTime(int kind, bool utc);
    const pf::SYSTEMTIME& getTimeFields() const { return timeFields_; }

    bool isAttached() const { return (flags_ & kAttached) != 0; }
    void setAttached(bool attached);

private:
    static constexpr pf::DWORD kAttached = 0x1;

    pf::DWORD headerWord(std::size_t offset) const;
    void setHeaderWord(std::size_t offset, pf::DWORD value);
    void writeFreshHeader(pf::DWORD capacity);
    pf::DWORD dataSize() const { return headerWord(8); }
    pf::DWORD capacity() const { return headerWord(12); }
    unsigned char* data() const { return buffer_ + kHeaderSize; }
    // Grows an owned buffer so that `end` data bytes fit; false when the
    // heap cannot.
    bool grow(pf::UINT64 end);

    FCString name_;
    unsigned char* buffer_ = nullptr;
    pf::DWORD position_ = 0;
    pf::DWORD flags_ = 0;
    pf::FILETIME time_;
    pf::SYSTEMTIME timeFields_;
};
