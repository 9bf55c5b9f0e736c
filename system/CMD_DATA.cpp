#include "system/CMD_DATA.h"

#include <cstring>

#include "foundation/UxMemoryReader.h"

namespace {

// The zero-terminated text at the cursor, where it lies in the data, and
// the cursor past its terminator; null, the cursor at the end, when the
// data ends before the terminator.
const char* readCmdText(UxMemoryReader& cursor) {
    const char* text = reinterpret_cast<const char*>(cursor.current());
    const void* zero = text != nullptr ? std::memchr(text, 0, cursor.remaining()) : nullptr;
    if (zero == nullptr) {
        cursor.seek(0, UxMemoryReader::kFromEnd);
        return nullptr;
    }
    cursor.seek(static_cast<int>(static_cast<const char*>(zero) - text) + 1, UxMemoryReader::kFromCursor);
    return text;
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
        const char* text = readCmdText(cursor);
        if (text == nullptr) return false;
        // An empty text keeps the slot's shared empty one: no allocation.
        if (i < kStringSlots && *text != '\0') strings[i].create(kStringBlock, text);
    }
    return true;
}
