/*
 * Reads the header from a cursor and splits its include list into names. parse() starts from the
 * reset state, so a version 0 header, which ends after the fixed fields, leaves the include count
 * 0 and the list empty. A short read sets truncated_, which tells running out of data from a wrong
 * magic or too new a version.
 */
#include "system/KbqHeader.h"

#include <cstring>
#include <string>

#include "foundation/FCString.h"
#include "foundation/UxMemoryReader.h"

void KbqHeader::reset() {
    magic = kMagic;
    version = kVersion;
    recordCount = 0;
    includeCount = 0;
    std::memset(includeList, 0, sizeof includeList);
    truncated_ = false;
}

bool KbqHeader::parse(UxMemoryReader& cursor, int* fileVersion) {
    reset();
    pf::DWORD word = 0;
    if (!cursor.readWords(&word, 1)) {
        truncated_ = true;
        return false;
    }
    magic = word;
    if (magic != kMagic) return false;
    pf::DWORD fields[3] = {};
    if (!cursor.readWords(fields, 3)) {
        truncated_ = true;
        return false;
    }
    const pf::DWORD read = fields[0];
    recordCount = static_cast<int>(fields[2]);
    // Compared unsigned, so a word such as 0xFFFFFFFF is refused and does not pass as -1.
    if (read > static_cast<pf::DWORD>(kVersion)) return false;
    if (fileVersion != nullptr) *fileVersion = static_cast<int>(read);
    if (read == 0) return true;
    pf::DWORD count = 0;
    if (!cursor.readWords(&count, 1) || !cursor.readBytes(includeList, kListSize)) {
        truncated_ = true;
        return false;
    }
    includeCount = static_cast<int>(count);
    // These zeros end the text inside the array, which strchr and strlen in includeNames() rely
    // on.
    includeList[kListUsed] = 0;
    includeList[kListUsed + 1] = 0;
    return true;
}

int KbqHeader::includeNames(FCString* names, int maximum) const {
    const int count = includeCount < maximum ? includeCount : maximum;
    if (count <= 0) return count;
    const char* at = includeList;
    for (int i = 0; i < count; ++i) {
        const char* comma = std::strchr(at, ',');
        const std::size_t length = comma != nullptr ? static_cast<std::size_t>(comma - at) : std::strlen(at);
        names[i] = std::string(at, length).c_str();
        // With no comma left, at stays on the terminator, so "a,b" with a count of 3 gives "a",
        // "b" and an empty name.
        at = comma != nullptr ? comma + 1 : at + length;
    }
    return count;
}
