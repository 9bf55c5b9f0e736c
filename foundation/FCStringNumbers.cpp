// FCString numbers: output with radix, width and pad, fixed-notation
// doubles, and reading numbers with "0x" and "0b" prefixes.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"

namespace {

constexpr char kNumberAppendCaption[] = "FCString - append";
constexpr char kSetCaption[] = "FCString - create()";

// Enough for 64 binary digits and a sign.
constexpr int kDigitsSize = 66;

// The digits of a magnitude in the radix, lower-case letters, with "-" in
// front when negative. Returns the count; 0 for a radix outside 2 to 36,
// which appends nothing.
int formatDigits(std::uint64_t magnitude, bool negative, int radix, char (&out)[kDigitsSize]) {
    if (radix < 2 || radix > 36) return 0;
    char reversed[kDigitsSize];
    int count = 0;
    do {
        int digit = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        reversed[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    int length = 0;
    if (negative) out[length++] = '-';
    while (count > 0) out[length++] = reversed[--count];
    return length;
}

std::uint64_t magnitudeOf(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// Reads a number as toInt, toInt64 and toULong do. "0x" followed by a hex
// digit and "0b" followed by 0 or 1 are read after the prefix up to the
// first other character; anything else as a decimal number after optional
// white space and one sign. Every form accumulates modulo 2^64, and the
// callers keep the low 32 or 64 bits: a number too large for the result
// wraps around instead of being clamped.
std::uint64_t readNumber(const char* p) {
    int radix = 10;
    if (p[0] == '0' && p[1] == 'x' && digitValue(p[2]) < 16) {
        radix = 16;
        p += 2;
    } else if (p[0] == '0' && p[1] == 'b' && digitValue(p[2]) < 2) {
        radix = 2;
        p += 2;
    }
    bool negative = false;
    if (radix == 10) {
        while (isSpace(*p)) ++p;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
    }
    std::uint64_t value = 0;
    for (int digit; (digit = digitValue(*p)) < radix; ++p) {
        value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    }
    return negative ? 0 - value : value;
}

// Fixed notation with the given decimals, as digits without sign or point
// and the position of the point: leading zeros are not part of the digits
// (0.05 with 3 decimals gives "50" and point -1). False when the value has
// no fixed form (infinity, NaN).
bool fixedDigits(double value, int decimals, std::string& digits, int& point) {
    if (!std::isfinite(value)) return false;
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, decimals);
    if (error != std::errc()) return false;
    std::string text(buffer, end);
    auto dot = text.find('.');
    point = static_cast<int>(dot == std::string::npos ? text.size() : dot);
    digits = text.substr(0, static_cast<std::size_t>(point));
    if (dot != std::string::npos) digits += text.substr(dot + 1);
    std::size_t zeros = digits.find_first_not_of('0');
    if (zeros == std::string::npos) zeros = digits.size();
    digits.erase(0, zeros);
    point -= static_cast<int>(zeros);
    return true;
}

}  // namespace

// --- Numbers out -----------------------------------------------------------

void FCString::appendDigits(const char* digits, int count, int width, char pad) {
    if (count == 0) return;
    if (width <= 0 || width == count) {
        appendBytes(digits, count, kNumberAppendCaption);
    } else if (width < count) {
        appendBytes(digits + count - width, width, kNumberAppendCaption);
    } else {
        std::string padded;
        try {
            padded.assign(static_cast<std::size_t>(width - count), pad);
        } catch (const std::bad_alloc&) {
            throw NotEnoughMemoryException(kNumberAppendCaption);
        }
        padded.append(digits, static_cast<std::size_t>(count));
        appendBytes(padded.data(), width, kNumberAppendCaption);
    }
}

void FCString::appendLong(pf::LONG value, int radix, int width, char pad) {
    appendInt64(value, radix, width, pad);
}

void FCString::appendULong(pf::ULONG value, int radix, int width, char pad) {
    char digits[kDigitsSize];
    appendDigits(digits, formatDigits(value, false, radix, digits), width, pad);
}

void FCString::appendInt64(pf::INT64 value, int radix, int width, char pad) {
    char digits[kDigitsSize];
    appendDigits(digits, formatDigits(magnitudeOf(value), value < 0, radix, digits), width, pad);
}

FCString& FCString::operator+=(int value) {
    appendLong(value);
    return *this;
}

FCString& FCString::operator+=(pf::ULONG value) {
    appendULong(value);
    return *this;
}

void FCString::appendDouble(double value, int decimals) {
    if (decimals > 13 || decimals < 0) decimals = 14;
    std::string digits;
    int point = 0;
    if (!fixedDigits(value, decimals, digits, point)) return;
    // The significant end: just after the last digit that is not "0".
    auto last = digits.find_last_not_of('0');
    if (last == std::string::npos) {
        appendChar('0');
        return;
    }
    int significantEnd = static_cast<int>(last) + 1;
    int length = static_cast<int>(digits.size());
    std::string text;
    if (value < 0) text += '-';
    if (point > 0) {
        text.append(digits, 0, static_cast<std::size_t>(point));
        // Up to and including the digit at the significant end, so one zero
        // follows the last significant decimal when there is one. Without
        // any decimal digit no point is written ("12", never "12.").
        int stop = significantEnd < length ? significantEnd + 1 : length;
        if (significantEnd >= point && stop > point) {
            text += '.';
            text.append(digits, static_cast<std::size_t>(point),
                        static_cast<std::size_t>(stop - point));
        }
    } else {
        int stop = significantEnd < length ? significantEnd + 1 : length;
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text.append(digits, 0, static_cast<std::size_t>(stop));
    }
    appendBytes(text.data(), static_cast<int>(text.size()), kNumberAppendCaption);
}

FCString& FCString::operator+=(double value) {
    appendDouble(value, -1);
    return *this;
}

void FCString::setInt(int value) {
    char digits[kDigitsSize];
    int count = formatDigits(magnitudeOf(value), value < 0, 10, digits);
    assign(getBlockSize(), digits, count, kSetCaption);
}

void FCString::setDouble(double value) {
    FCString text(getBlockSize());
    text.appendDouble(value, -1);
    assign(getBlockSize(), text.getText(), text.getLength(), kSetCaption);
}

// --- Numbers in ------------------------------------------------------------

int FCString::toInt(bool fromCursor) const {
    return static_cast<int>(static_cast<std::uint32_t>(readNumber(fromCursor ? cursor_ : getText())));
}

pf::INT64 FCString::toInt64(bool fromCursor) const {
    return static_cast<pf::INT64>(readNumber(fromCursor ? cursor_ : getText()));
}

pf::ULONG FCString::toULong(bool fromCursor) const {
    return static_cast<pf::ULONG>(readNumber(fromCursor ? cursor_ : getText()));
}

double FCString::toDouble(bool fromCursor) const {
    const char* p = fromCursor ? cursor_ : getText();
    while (isSpace(*p)) ++p;
    if (*p == '+') ++p;
    double value = 0;
    std::from_chars(p, end(), value);
    return value;
}

int FCString::parseBytes(pf::BYTE* buffer, int count, int radix) {
    if (!buffer || count < 1) return 0;
    int groupSize = radix == 16 ? 2 : radix == 10 ? 3 : 0;
    if (groupSize == 0) return 0;
    const char* p = cursor_;
    int stored = 0;
    while (stored < count) {
        unsigned value = 0;
        int digits = 0;
        for (int digit; digits < groupSize && (digit = digitValue(p[digits])) < radix; ++digits) {
            value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        }
        p += digits;
        if (digits < groupSize) break;
        buffer[stored++] = static_cast<pf::BYTE>(value & 0xFF);
    }
    cursor_ = p;
    return stored;
}
