// KbqHeader: the header of a KBQ scenario file as held in memory. In the
// file: the magic (the bytes 0, "Q", "B", "K"), the version, a header word
// that readers skip and the record count, 16 bytes; from version 1 on, the
// include count and a 256-byte list of include names separated by ",".
// All fields are 32-bit little-endian. The records follow the header.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"

class FCString;
class UxMemoryReader;

class KbqHeader {
public:
    static constexpr std::uint32_t kMagic = 0x4B425100;
    // The newest version readers know, the one writers put in every file.
    static constexpr int kVersion = 3;
    static constexpr std::uint32_t kHeaderWord = 272;
    static constexpr unsigned kListSize = 256;
    // Only this much of the list is read; its last two bytes are zeros.
    static constexpr unsigned kListUsed = 254;
    // The fixed fields, which the body cipher leaves plain.
    static constexpr unsigned kFixedSize = 16;
    // Where the records start: version 0, later versions.
    static constexpr unsigned kRecordsAtV0 = kFixedSize;
    static constexpr unsigned kRecordsAt = kFixedSize + 4 + kListSize;
    // The includes a file may name.
    static constexpr int kMaxIncludes = 8;

    // The reset state.
    KbqHeader() { reset(); }

    // Magic kMagic, version 3, counts 0, list empty.
    void reset();
    // Resets, then reads the header at the cursor. The file's version goes
    // to the caller's place for it (when given) once the version is
    // readable; the header's own version stays 3. True when the magic is
    // right, the version is 0 to 3 and every field lay within the data;
    // otherwise see wrongMagic and isTruncated. A wrong magic stays in
    // magic.
    bool parse(UxMemoryReader& cursor, int* version = nullptr);
    // Splits the list at "," into at most the smaller of maximum and the
    // include count; returns that number (nothing done when it is 0 or
    // less). Empty names count as names.
    int includeNames(FCString* names, int maximum) const;

    bool wrongMagic() const { return magic != kMagic; }
    // The last parse ran out of data before the header's end.
    bool isTruncated() const { return truncated_; }

    std::uint32_t magic = kMagic;
    int version = kVersion;
    int recordCount = 0;
    int includeCount = 0;
    char includeList[kListSize] = {};

private:
    bool truncated_ = false;
};
