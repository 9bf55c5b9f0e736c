/*
 * Builds console text in two ways: lines are appended to a caller's FCString, while the other
 * helpers return new strings. Splitting relies on trimming for each part, and number formatting
 * picks between the binary, hexadecimal and decimal forms or works out the digits itself.
 */
#include "devtools/ConsoleText.h"

#include <cstdio>

#include "foundation/FCString.h"

void ConsoleText::line(FCString& out, const char* text) {
    out.append(text);
    out.append("\n");
}

void ConsoleText::line(FCString& out, std::initializer_list<const char*> parts) {
    for (const char* part : parts) out.append(part);
    out.append("\n");
}

std::string ConsoleText::trim(const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::vector<std::string> ConsoleText::split(const std::string& text, char separator, std::size_t most) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // Leaves room for the remainder: "a, b, c" cut at ',' with most 2 gives "a" and "b, c". Empty
    // text still gives one empty part.
    while (parts.size() + 1 < most) {
        const std::size_t cut = text.find(separator, at);
        if (cut == std::string::npos) break;
        parts.push_back(trim(text.substr(at, cut - at)));
        // After a trailing separator this equals the text's size, which substr accepts, so the
        // last part is empty.
        at = cut + 1;
    }
    parts.push_back(trim(text.substr(at)));
    return parts;
}

std::string ConsoleText::lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ConsoleText::binary(std::uint32_t value) {
    std::string text;
    for (int bit = 31; bit >= 0; --bit) {
        text.push_back(((value >> bit) & 1u) != 0 ? '1' : '0');
        // Underscores follow bits 24, 16 and 8.
        if (bit % 8 == 0 && bit != 0) text.push_back('_');
    }
    return text;
}

std::string ConsoleText::hex(std::uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%08X", value);
    return digits;
}

std::string ConsoleText::format(int value, int radix) {
    const auto bits = static_cast<std::uint32_t>(value);
    switch (radix) {
        case 0:
            return binary(bits) + "  " + hex(bits) + "  " + std::to_string(value);
        case 2:
            return binary(bits);
        case 16:
            return hex(bits);
        case 10:
            return std::to_string(value);
        default: {
            std::string digits;
            std::uint32_t rest = bits;
            // Runs at least once so that zero gives "0". Digits come lowest first, hence the
            // insertion at the front; -1 in radix 8 gives 37777777777, unsigned.
            do {
                digits.insert(digits.begin(), "0123456789ABCDEF"[rest % static_cast<std::uint32_t>(radix)]);
                rest /= static_cast<std::uint32_t>(radix);
            } while (rest != 0);
            return digits + " (base " + std::to_string(radix) + ")";
        }
    }
}
