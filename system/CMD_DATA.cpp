#include "system/CMD_DATA.h"

#include <cstring>
#include <string>

#include "foundation/UxMemoryReader.h"

namespace {

// Reads a zero-terminated text at the cursor and steps past its terminator;
// false when the data ends before the terminator.
bool readCmdText(UxMemoryReader& cursor, std::string& text) {
    char chunk[64];
    for (;;) {
        const unsigned got = cursor.read(chunk, sizeof chunk);
        if (got == 0) return false;
        const void* zero = std::memchr(chunk, 0, got);
        if (zero == nullptr) {
            text.append(chunk, got);
            continue;
        }
        const unsigned length = static_cast<unsigned>(static_cast<const char*>(zero) - chunk);
        text.append(chunk, length);
        cursor.seek(-static_cast<int>(got - length - 1), UxMemoryReader::kFromCursor);
        return true;
    }
}

}  // namespace

std::uint32_t CMD_DATA::makeCode(int id, int ints, int strings, int variant) {
    return (static_cast<std::uint32_t>(id) & kIdMask) |
           (static_cast<std::uint32_t>(ints) & kIntCountMask) << kIntCountShift |
           (static_cast<std::uint32_t>(strings) & kStringCountMask) << kStringCountShift |
           static_cast<std::uint32_t>(variant) << kVariantShift;
}

const FCString& CMD_DATA::emptyText() {
    static const FCString empty(kStringBlock);
    return empty;
}

void CMD_DATA::clear() {
    index = -1;
    code = 0;
    for (std::int32_t& value : ints) value = 0;
    for (FCString& text : strings)
        if (!text.isEmpty()) text = emptyText();
    position = 0;
}

void CMD_DATA::clear(int newIndex) {
    clear();
    index = newIndex;
}

bool CMD_DATA::read(int newIndex, std::uint32_t newCode, UxMemoryReader& cursor) {
    clear(newIndex);
    code = newCode;
    for (int i = 0; i < intCount(); ++i) {
        pf::DWORD word = 0;
        if (!cursor.readWords(&word, 1)) return false;
        if (i < kIntSlots) ints[i] = static_cast<std::int32_t>(word);
    }
    for (int i = 0; i < stringCount(); ++i) {
        std::string text;
        if (!readCmdText(cursor, text)) return false;
        if (i < kStringSlots) strings[i].create(kStringBlock, text.c_str());
    }
    return true;
}
