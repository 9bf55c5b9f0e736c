// Zip archives through minizip. Extraction writes every entry below the
// target folder; entry names are untrusted: a name that is empty, absolute,
// names a drive, holds an empty, "." or ".." component, or is a link entry
// makes the whole archive refused before anything is written, and no
// existing link below the target is ever followed. Each file is written
// under a temporary name and renamed over its final name once its data and
// CRC are verified; a failed entry leaves no partial file.
//
// Encrypted entries are refused (see setPassword).
//
// Creation writes the archive under a temporary name beside it (a copy of
// the existing archive when adding to it) and renames it over the archive
// when closed; an object destroyed while writing closes the archive.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "foundation/UxArchive.h"
#include "platform/kernel/Types.h"

class FCFile;

class UxZIP : public UxArchive {
public:
    // Flags: add to an existing archive; entries named by file name alone.
    static constexpr pf::DWORD kFlagAppend = 0x1;
    static constexpr pf::DWORD kFlagNameOnly = 0x10;
    // Entry data is read through pieces of this size.
    static constexpr pf::DWORD kReadPiece = 8192;
    // Entry names are read into a buffer of this size; longer ones are cut.
    static constexpr int kNameBufferSize = 512;

    // Caps that extraction checks against every entry's recorded sizes
    // before anything is written (0: no cap): the number of entries, the
    // size of one entry, the sum of the sizes, and the ratio of an entry's
    // size to its compressed size. An archive past one is refused whole;
    // an entry whose data runs past its recorded size fails.
    struct Limits {
        std::uint64_t entries = 0;
        std::uint64_t entrySize = 0;
        std::uint64_t totalSize = 0;
        std::uint64_t ratio = 0;
    };

    // No archive open, level -1 (zlib's default), flags 0, a work buffer
    // of that many bytes.
    explicit UxZIP(pf::DWORD bufferSize);
    // Closes an archive that is being written.
    ~UxZIP() override;

    // The work buffer is replaced by one of the new size (size 0 when none
    // can be had).
    void setBufferSize(pf::DWORD size);
    pf::DWORD getBufferSize() const { return bufferSize_; }

    // A password would encrypt added files with traditional zip
    // encryption, which the minizip in use cannot do: while one is set,
    // addFile adds nothing and fails. Encrypted entries are never extracted.
    void setPassword(const char* password);
    bool hasPassword() const { return !password_.isEmpty(); }
    // The deflate level of added files (0 stores them).
    void setLevel(int level) { level_ = level; }
    int getLevel() const { return level_; }
    // 8 (deflate) when the level is not 0, else 0 (stored).
    int getMethod() const;
    void setAppend(bool append);
    bool isAppend() const { return (flags_ & kFlagAppend) != 0; }
    bool isNameOnly() const { return (flags_ & kFlagNameOnly) != 0; }
    void setNameOnly(bool nameOnly);
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& getLimits() const { return limits_; }

    // False, with error code 2, when the archive is missing; false for an
    // archive that cannot be read, whose names are refused, or an entry that
    // fails (its partial file is removed; entries written before stay).
    bool extract(const char* folder) override;
    using UxArchive::extract;

    bool isOpen() const override { return handle_ != nullptr; }
    bool create(const char* path) override;
    bool addFile(const char* filePath, const char* baseFolder) override;
    bool close() override;

private:
    // Adds the open file under the entry name.
    bool addEntry(FCFile& file, const std::string& entryName);
    // Makes the temporary archive beside the archive path.
    bool makeTemporaryArchive();
    void removeTemporaryArchive();

    void* handle_ = nullptr;
    FCString password_;
    int level_ = -1;
    pf::DWORD flags_ = 0;
    FCHeapPtr buffer_;
    pf::DWORD bufferSize_ = 0;
    std::string temporaryPath_;
    Limits limits_;
};
