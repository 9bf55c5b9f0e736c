/*
 * Expands a printf-style format into a std::string that grows as needed. appendFormatV does the
 * work: it copies literal runs, parses each '%' sequence into a Spec, then reads the matching
 * argument and hands both to an append helper. Numbers go through snprintf with a rebuilt format,
 * while strings, characters and pointers are padded here. Wide text is first converted to the
 * active code page, so its width counts bytes of the result. Arguments must match the format in
 * type and order, because va_arg cannot check them.
 */
#include "platform/text/Format.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/text/CodePage.h"

namespace platform {
namespace {

// One parsed conversion. Width is never negative by the time a helper sees it, since a negative
// "*" width has already become the left flag.
struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;  // -1: none given
    char size = 0;       // 'h', 'l' or 0
    char conversion = 0;
};

// Reads decimal digits; false when the number does not fit an int.
bool readNumber(const char*& p, int& value) {
    // Without digits this yields 0 and true, so "%d" has width 0 and "%.s" has precision 0.
    long long n = 0;
    bool fits = true;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) {
            fits = false;
            // Restarting from 0 keeps n far from overflow while the loop still consumes every
            // digit, leaving p behind the number. The value is then meaningless and the caller
            // must go by the false result.
            n = 0;
        }
    }
    value = static_cast<int>(n);
    return fits;
}

// Pads with spaces only; the zero flag has no effect here. Width 5 with "abc" adds two spaces, and
// text longer than the width is kept whole.
void appendPadded(std::string& out, const Spec& spec, const char* text, std::size_t length) {
    std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    std::size_t pad = width > length ? width - length : 0;
    if (!spec.left) out.append(pad, ' ');
    out.append(text, length);
    if (spec.left) out.append(pad, ' ');
}

void appendPadded(std::string& out, const Spec& spec, const std::string& text) {
    appendPadded(out, spec, text.data(), text.size());
}

std::string toActiveCodePage(const char16_t* text, std::size_t units) {
    return fromUtf16(CP_ACP, std::u16string_view(text, units)).value_or(std::string());
}

// Numbers take C's semantics (flags, width, precision) through snprintf.
// Floating point is supported with C's semantics as well: debug and trace
// lines format numbers printf-style.
template <typename T>
void appendNumber(std::string& out, const Spec& spec, T value) {
    // The longest format is 30 bytes: '%', five flags, ten width digits, a point with ten more
    // digits, 'h', the conversion and the terminator.
    char format[48];
    char* f = format;
    *f++ = '%';
    if (spec.left) *f++ = '-';
    if (spec.zero) *f++ = '0';
    if (spec.alternate) *f++ = '#';
    if (spec.plus) *f++ = '+';
    if (spec.space) *f++ = ' ';
    // A width of 0 is written too; snprintf then reads it as a zero flag without a width, which
    // changes nothing.
    f += std::snprintf(f, 12, "%d", spec.width);
    if (spec.precision >= 0) f += std::snprintf(f, 13, ".%d", spec.precision);
    // The 'l' prefix is dropped on purpose of type matching: the argument was read as a 32-bit
    // int, so passing "%ld" on would mismatch it.
    if (spec.size == 'h' && spec.conversion != 'e' && spec.conversion != 'f' &&
        spec.conversion != 'g' && spec.conversion != 'G') {
        *f++ = 'h';
    }
    *f++ = spec.conversion;
    *f = '\0';

    char small[64];
    int n = std::snprintf(small, sizeof small, format, value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    // Too long for the small buffer: n is the full length, so format again straight into the
    // string. The extra byte holds snprintf's terminator and is trimmed afterwards.
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, value);
    out.resize(at + static_cast<std::size_t>(n));
}

void appendPointer(std::string& out, const Spec& spec, const void* pointer) {
    static const char digits[] = "0123456789ABCDEF";
    auto value = reinterpret_cast<std::uintptr_t>(pointer);
    char text[sizeof value * 2];
    // Fills from the last digit backwards, four bits at a time, so leading zeros stay: an 8-byte
    // pointer gives 16 digits.
    for (std::size_t i = sizeof text; i-- > 0; value >>= 4) text[i] = digits[value & 0xF];
    appendPadded(out, spec, text, sizeof text);
}

void appendNarrowString(std::string& out, const Spec& spec, const char* text) {
    if (!text) text = "(null)";
    // With a precision, at most that many bytes are examined, so such a text needs no terminator.
    // The null replacement is cut as well: "%.3s" gives "(nu".
    std::size_t length = spec.precision >= 0 ? strnlen(text, static_cast<std::size_t>(spec.precision))
                                             : std::strlen(text);
    appendPadded(out, spec, text, length);
}

void appendWideString(std::string& out, const Spec& spec, const char16_t* text) {
    if (!text) {
        appendNarrowString(out, spec, nullptr);
        return;
    }
    std::size_t units = 0;
    // Without a precision only the terminator ends the count.
    std::size_t limit = spec.precision >= 0 ? static_cast<std::size_t>(spec.precision) : SIZE_MAX;
    while (units < limit && text[units] != 0) ++units;
    // Never keep half of a surrogate pair.
    if (units > 0 && units == limit && text[units] != 0 && text[units - 1] >= 0xD800 &&
        text[units - 1] <= 0xDBFF) {
        --units;
    }
    appendPadded(out, spec, toActiveCodePage(text, units));
}

}  // namespace

// Consumes args: the caller must not read from the same va_list afterwards, only va_end it. A null
// format appends nothing.
void appendFormatV(std::string& out, const char* format, va_list args) {
    if (!format) return;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            // A byte search suffices for double-byte text, since trail bytes start at 0x40 and '%'
            // is 0x25.
            const char* run = std::strchr(p, '%');
            std::size_t n = run ? static_cast<std::size_t>(run - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        const char* start = p++;
        Spec spec;
        bool valid = true;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" becomes the
        // zero flag with width 5.
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '0') spec.zero = true;
            else if (*p == '#') spec.alternate = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else break;
        }
        if (*p == '*') {
            ++p;
            int w = va_arg(args, int);
            if (w < 0) {
                spec.left = true;
                // INT_MIN has no positive counterpart in an int, so it is clamped instead of
                // negated.
                w = w == INT_MIN ? INT_MAX : -w;
            }
            spec.width = w;
        } else {
            valid = readNumber(p, spec.width);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                int precision = va_arg(args, int);
                spec.precision = precision < 0 ? -1 : precision;
            } else {
                // readNumber stands first so that p moves past the digits even when the width was
                // already invalid.
                valid = readNumber(p, spec.precision) && valid;
            }
        }
        while ((*p == 'h' || *p == 'l' || *p == 'F' || *p == 'N' || *p == 'L')) {
            // The last 'h' or 'l' wins.
            if (*p == 'h' || *p == 'l') spec.size = *p;
            ++p;
        }
        spec.conversion = *p;
        bool wide = false;
        // An invalid number selects the default branch, while p still stands on the conversion
        // character, so the whole sequence is copied.
        switch (valid ? spec.conversion : '\0') {
        case '%':
            out.push_back('%');
            break;
        case 'd':
        case 'i':
            appendNumber(out, spec, va_arg(args, int));
            break;
        case 'u':
        case 'x':
        case 'X':
            appendNumber(out, spec, va_arg(args, unsigned));
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'G':
            appendNumber(out, spec, va_arg(args, double));
            break;
        case 'p':
            appendPointer(out, spec, va_arg(args, void*));
            break;
        // The argument is taken so that later conversions read their own ones.
        case 'n':
            (void)va_arg(args, int*);
            break;
        // "%C" is wide unless 'h' is given; the shared code below then adds the 'l' case for both
        // letters.
        case 'C':
            wide = spec.size != 'h';
            [[fallthrough]];
        case 'c': {
            wide = wide || spec.size == 'l';
            int value = va_arg(args, int);
            if (wide) {
                char16_t unit = static_cast<char16_t>(value);
                appendPadded(out, spec, toActiveCodePage(&unit, 1));
            } else {
                char c = static_cast<char>(value);
                appendPadded(out, spec, &c, 1);
            }
            break;
        }
        case 'S':
            wide = spec.size != 'h';
            [[fallthrough]];
        case 's':
            wide = wide || spec.size == 'l';
            if (wide) {
                appendWideString(out, spec, va_arg(args, const char16_t*));
            } else {
                appendNarrowString(out, spec, va_arg(args, const char*));
            }
            break;
        default:
            // Not a conversion of this dialect (or a number too large to be
            // a width): the text is kept as written.
            if (*p == '\0') {
                out.append(start);
                return;
            }
            // The length includes the conversion character: "%5y" copies three bytes.
            out.append(start, static_cast<std::size_t>(p - start + 1));
            break;
        }
        if (*p) ++p;
    }
}

std::string formatStringV(const char* format, va_list args) {
    std::string out;
    appendFormatV(out, format, args);
    return out;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return out;
}

}  // namespace platform
