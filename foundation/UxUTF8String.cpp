/*
 * Wraps an FCString that holds UTF-8 and converts between it and the active code page. Creating
 * and appending can first convert the given text into a temporary heap buffer, which is then
 * passed to the held string. The two static converters work without an instance and hand a new
 * buffer to the caller.
 */
#include "foundation/UxUTF8String.h"

#include <cstring>
#include <string_view>

#include "foundation/Diagnostic.h"
#include "foundation/HeapText.h"
#include "platform/kernel/Types.h"

namespace {

constexpr char kUtf8CreateCaption[] = "UxUTF8String - create";

// The first count bytes of text, or all of it for count 0 or less; never
// past the terminator.
std::string_view leading(const char* text, int count) {
    return count > 0 ? std::string_view(text, strnlen(text, static_cast<std::size_t>(count)))
                     : std::string_view(text);
}

}  // namespace

UxUTF8String::UxUTF8String(int blockSize) : text_(blockSize) {}

UxUTF8String::~UxUTF8String() = default;

void UxUTF8String::create(int blockSize, const char* text, bool convert) {
    if (!text || !convert) {
        text_.create(blockSize, text);
        return;
    }
    HeapChars utf8(ansiToUtf8(text, 0));
    // Checked before the held text is touched, so a failed conversion leaves the old text in
    // place.
    if (!utf8) throw NotEnoughMemoryException(kUtf8CreateCaption);
    text_.create(blockSize, utf8.get());
}

void UxUTF8String::append(const char* text, bool convert) { append(text, -1, convert); }

void UxUTF8String::append(const char* text, int count, bool convert) {
    // A count of 0 must stop here, because the converter below would take it as the whole text.
    if (!text || (count != -1 && count < 1)) return;
    try {
        if (convert) {
            HeapChars utf8(ansiToUtf8(text, count));
            if (utf8) text_.append(utf8.get());
        } else if (count == -1) {
            text_.append(text);
        } else {
            text_.append(text, count);
        }
    } catch (const NotEnoughMemoryException&) {
        // No new representation: nothing is appended.
    }
}

char* UxUTF8String::ansiToUtf8(const char* text, int count) {
    return text ? newUtf8Text(leading(text, count), pf::CP_ACP) : nullptr;
}

char* UxUTF8String::utf8ToAnsi(const char* utf8, int count) {
    return utf8 ? newMultibyteText(leading(utf8, count), pf::CP_ACP) : nullptr;
}
