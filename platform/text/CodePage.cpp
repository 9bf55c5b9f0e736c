#include "platform/text/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::atomic<UINT> activePage{CP_JAPANESE};

bool inRange(BYTE b, BYTE lo, BYTE hi) { return b >= lo && b <= hi; }

// ---------------------------------------------------------------------------
// iconv descriptors, one set per thread, closed when the thread ends.

const char* iconvName(UINT codePage) {
    switch (codePage) {
    case CP_JAPANESE: return "CP932";
    case CP_CHINESE_SIMPLIFIED: return "CP936";
    case CP_WESTERN: return "CP1252";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
    }
}

class ConverterCache {
public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (const Entry& e : entries_) iconv_close(e.cd);
    }

    // The descriptor from the code page to UTF-16LE (toUnicode) or back,
    // reset to its initial state; null when iconv cannot open it.
    iconv_t get(UINT codePage, bool toUnicode) {
        for (const Entry& e : entries_) {
            if (e.codePage == codePage && e.toUnicode == toUnicode) return reset(e.cd);
        }
        const char* name = iconvName(codePage);
        if (!name) return nullptr;
        iconv_t cd = toUnicode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
        entries_.push_back({codePage, toUnicode, cd});
        return cd;
    }

private:
    struct Entry {
        UINT codePage;
        bool toUnicode;
        iconv_t cd;
    };
    static iconv_t reset(iconv_t cd) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    std::vector<Entry> entries_;
};

thread_local ConverterCache converters;

// Bytes that Windows maps one to one to a Unicode unit where iconv has no
// mapping: code page 1252's five undefined bytes stand for the C1 controls
// of the same value, and 932's single bytes outside its character set for
// U+0080 and private-use units. Both directions use them.
struct ExtraMapping {
    UINT codePage;
    BYTE byte;
    char16_t unit;
};
constexpr ExtraMapping kExtraMappings[] = {
    {CP_WESTERN, 0x81, 0x0081}, {CP_WESTERN, 0x8D, 0x008D},  {CP_WESTERN, 0x8F, 0x008F},
    {CP_WESTERN, 0x90, 0x0090}, {CP_WESTERN, 0x9D, 0x009D},  {CP_JAPANESE, 0x80, 0x0080},
    {CP_JAPANESE, 0xA0, 0xF8F0}, {CP_JAPANESE, 0xFD, 0xF8F1}, {CP_JAPANESE, 0xFE, 0xF8F2},
    {CP_JAPANESE, 0xFF, 0xF8F3},
};

const ExtraMapping* extraForByte(UINT codePage, BYTE byte) {
    for (const ExtraMapping& m : kExtraMappings) {
        if (m.codePage == codePage && m.byte == byte) return &m;
    }
    return nullptr;
}

const ExtraMapping* extraForUnit(UINT codePage, char16_t unit) {
    for (const ExtraMapping& m : kExtraMappings) {
        if (m.codePage == codePage && m.unit == unit) return &m;
    }
    return nullptr;
}

constexpr char16_t kReplacementUnit = 0xFFFD;

// Runs iconv over the whole input, growing the output as needed. At each
// input position iconv refuses, onInvalid(position, remaining, output) must
// consume at least one byte (returning how many) or return 0 to give up.
template <typename OnInvalid>
bool runIconv(iconv_t cd, const char* input, std::size_t size, std::string& out,
              OnInvalid onInvalid) {
    char* in = const_cast<char*>(input);
    std::size_t inLeft = size;
    std::size_t used = out.size();
    out.resize(used + size * 3 + 16);
    for (;;) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        used = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (error != EILSEQ && error != EINVAL) return false;
        out.resize(used);
        std::size_t skip = onInvalid(in, inLeft, out);
        if (skip == 0 || skip > inLeft) return false;
        in += skip;
        inLeft -= skip;
        used = out.size();
        out.resize(used + inLeft * 3 + 16);
    }
    out.resize(used);
    return true;
}

void appendUnitLE(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes text of a code page. strict: fail on an undecodable unit instead of
// replacing it.
std::optional<std::u16string> decode(UINT codePage, std::string_view text, bool strict) {
    codePage = resolveCodePage(codePage);
    iconv_t cd = converters.get(codePage, true);
    if (!cd) return std::nullopt;
    std::string bytes;
    auto onInvalid = [&](const char* at, std::size_t left, std::string& out) -> std::size_t {
        BYTE first = static_cast<BYTE>(at[0]);
        if (const ExtraMapping* m = extraForByte(codePage, first)) {
            appendUnitLE(out, m->unit);
            return 1;
        }
        if (strict) return 0;
        appendUnitLE(out, kReplacementUnit);
        bool pair = left >= 2 && IsDBCSLeadByteEx(codePage, first) &&
                    isTrailByte(codePage, static_cast<BYTE>(at[1]));
        return pair ? 2 : 1;
    };
    if (!runIconv(cd, text.data(), text.size(), bytes, onInvalid)) return std::nullopt;
    std::u16string result(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) |
                                          static_cast<BYTE>(bytes[2 * i + 1]) << 8);
    }
    return result;
}

// Encodes UTF-16 text into a code page. strict: fail on a character the code
// page cannot hold instead of replacing it.
std::optional<std::string> encode(UINT codePage, std::u16string_view text, bool strict) {
    codePage = resolveCodePage(codePage);
    iconv_t cd = converters.get(codePage, false);
    if (!cd) return std::nullopt;
    std::string input;
    input.reserve(text.size() * 2);
    for (char16_t unit : text) appendUnitLE(input, unit);
    std::string result;
    auto onInvalid = [&](const char* at, std::size_t left, std::string& out) -> std::size_t {
        std::size_t index = static_cast<std::size_t>(at - input.data()) / 2;
        char16_t unit = text[index];
        if (const ExtraMapping* m = extraForUnit(codePage, unit)) {
            out.push_back(static_cast<char>(m->byte));
            return 2;
        }
        if (strict) return 0;
        out += codePage == CP_UTF8 ? "\xEF\xBF\xBD" : "?";
        bool pair = index + 1 < text.size() && isHighSurrogate(unit) &&
                    isLowSurrogate(text[index + 1]);
        return std::min<std::size_t>(pair ? 4 : 2, left);
    };
    if (!runIconv(cd, input.data(), input.size(), result, onInvalid)) return std::nullopt;
    return result;
}

// ---------------------------------------------------------------------------
// Case mapping of single bytes, as the runtime builds it for the code page:
// the single-byte characters whose other case is again one byte. Code page
// 1252 adds its accented letters (and the pairs at 0x8A/0x9A, 0x8C/0x9C,
// 0x8E/0x9E, 0x9F/0xFF) to the ASCII letters of 932 and 936.

BYTE lowerByte(UINT codePage, BYTE b) {
    if (inRange(b, 'A', 'Z')) return static_cast<BYTE>(b + 0x20);
    if (codePage != CP_WESTERN) return b;
    if (inRange(b, 0xC0, 0xDE) && b != 0xD7) return static_cast<BYTE>(b + 0x20);
    if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<BYTE>(b + 0x10);
    if (b == 0x9F) return 0xFF;
    return b;
}

BYTE upperByte(UINT codePage, BYTE b) {
    if (inRange(b, 'a', 'z')) return static_cast<BYTE>(b - 0x20);
    if (codePage != CP_WESTERN) return b;
    if (inRange(b, 0xE0, 0xFE) && b != 0xF7) return static_cast<BYTE>(b - 0x20);
    if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<BYTE>(b - 0x10);
    if (b == 0xFF) return 0x9F;
    return b;
}

template <typename MapByte>
void mapBytes(UINT codePage, char* text, MapByte mapByte) {
    if (!text) return;
    codePage = resolveCodePage(codePage);
    for (char* p = text; *p;) {
        char* next = CharNextExA(codePage, p);
        if (next - p == 1) *p = static_cast<char>(mapByte(codePage, static_cast<BYTE>(*p)));
        p = next;
    }
}

// ---------------------------------------------------------------------------
// LCMapString tables, in UTF-16.

// Case of the letters the three code pages hold: ASCII, Latin-1 and the
// 1252 additions, Greek, Cyrillic, Roman numerals and full-width Latin.
struct CaseRange {
    char16_t upperFirst;
    char16_t upperLast;
    char16_t lowerFirst;
};
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 0x0061}, {0x00C0, 0x00D6, 0x00E0}, {0x00D8, 0x00DE, 0x00F8},
    {0x0391, 0x03A1, 0x03B1}, {0x03A3, 0x03A9, 0x03C3}, {0x0410, 0x042F, 0x0430},
    {0x0400, 0x040F, 0x0450}, {0x2160, 0x216F, 0x2170}, {0xFF21, 0xFF3A, 0xFF41},
};
struct CasePair {
    char16_t upper;
    char16_t lower;
};
constexpr CasePair kCasePairs[] = {
    {0x0152, 0x0153}, {0x0160, 0x0161}, {0x0178, 0x00FF}, {0x017D, 0x017E},
};

char16_t toLowerUnit(char16_t c) {
    for (const CaseRange& r : kCaseRanges) {
        if (c >= r.upperFirst && c <= r.upperLast)
            return static_cast<char16_t>(c - r.upperFirst + r.lowerFirst);
    }
    for (const CasePair& p : kCasePairs) {
        if (c == p.upper) return p.lower;
    }
    return c;
}

char16_t toUpperUnit(char16_t c) {
    if (c == 0x03C2) return 0x03A3;  // final sigma
    for (const CaseRange& r : kCaseRanges) {
        char16_t lowerLast = static_cast<char16_t>(r.lowerFirst + (r.upperLast - r.upperFirst));
        if (c >= r.lowerFirst && c <= lowerLast)
            return static_cast<char16_t>(c - r.lowerFirst + r.upperFirst);
    }
    for (const CasePair& p : kCasePairs) {
        if (c == p.lower) return p.upper;
    }
    return c;
}

char16_t toHiraganaUnit(char16_t c) {
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
        return static_cast<char16_t>(c - 0x60);
    return c;
}

char16_t toKatakanaUnit(char16_t c) {
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
        return static_cast<char16_t>(c + 0x60);
    return c;
}

// Half-width katakana U+FF61..U+FF9F and their full-width forms.
constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr char16_t kFullOfHalfKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
    0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8,
    0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB,
    0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD,
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1,
    0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF,
    0x30F3, 0x309B, 0x309C,
};
constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;

// Full-width katakana that take a voiced (and semi-voiced) mark: the marked
// forms follow the plain one, except for U+30A6, whose voiced form is U+30F4.
bool takesSemiVoicedMark(char16_t full) {
    return full == 0x30CF || full == 0x30D2 || full == 0x30D5 || full == 0x30D8 ||
           full == 0x30DB;
}
bool takesVoicedMark(char16_t full) {
    return (full >= 0x30AB && full <= 0x30C1 && full % 2 == 1) || full == 0x30C4 ||
           full == 0x30C6 || full == 0x30C8 || full == 0x30A6 || takesSemiVoicedMark(full);
}
char16_t voicedForm(char16_t full) {
    return full == 0x30A6 ? char16_t{0x30F4} : static_cast<char16_t>(full + 1);
}
char16_t semiVoicedForm(char16_t full) { return static_cast<char16_t>(full + 2); }

char16_t fullOfHalfKana(char16_t c) {
    if (c >= kHalfKanaFirst && c <= kHalfSemiVoiced) return kFullOfHalfKana[c - kHalfKanaFirst];
    return c;
}

// The full-width form of the text at in[i], which may take two units (a
// half-width katakana with its voiced mark); sets consumed.
std::u16string fullWidthOf(std::u16string_view in, std::size_t i, std::size_t& consumed) {
    consumed = 1;
    char16_t c = in[i];
    if (c == 0x0020) return u"\u3000";
    if (c >= 0x0021 && c <= 0x007E) return std::u16string(1, static_cast<char16_t>(c + 0xFEE0));
    char16_t full = fullOfHalfKana(c);
    if (full == c || i + 1 >= in.size()) return std::u16string(1, full);
    char16_t mark = in[i + 1];
    if (mark == kHalfVoiced && takesVoicedMark(full)) {
        consumed = 2;
        return std::u16string(1, voicedForm(full));
    }
    if (mark == kHalfSemiVoiced && takesSemiVoicedMark(full)) {
        consumed = 2;
        return std::u16string(1, semiVoicedForm(full));
    }
    return std::u16string(1, full);
}

std::u16string halfWidthOf(char16_t c) {
    if (c == 0x3000) return u" ";
    if (c >= 0xFF01 && c <= 0xFF5E) return std::u16string(1, static_cast<char16_t>(c - 0xFEE0));
    for (std::size_t k = 0; k < std::size(kFullOfHalfKana); ++k) {
        char16_t full = kFullOfHalfKana[k];
        char16_t half = static_cast<char16_t>(kHalfKanaFirst + k);
        if (c == full) return std::u16string(1, half);
        if (takesVoicedMark(full) && c == voicedForm(full))
            return {half, kHalfVoiced};
        if (takesSemiVoicedMark(full) && c == semiVoicedForm(full)) return {half, kHalfSemiVoiced};
    }
    return std::u16string(1, c);
}

template <typename MapUnit>
std::u16string mapUnits(std::u16string_view text, MapUnit mapUnit) {
    std::u16string out(text);
    for (char16_t& c : out) c = mapUnit(c);
    return out;
}

// Whether the code page holds the text exactly: it encodes without
// replacement and decodes back to the same units.
bool holds(UINT codePage, std::u16string_view text) {
    std::optional<std::string> bytes = encode(codePage, text, true);
    if (!bytes) return false;
    std::optional<std::u16string> back = decode(codePage, *bytes, true);
    return back && *back == text;
}

bool validMapFlags(DWORD flags) {
    constexpr DWORD known = LCMAP_LOWERCASE | LCMAP_UPPERCASE | LCMAP_HIRAGANA |
                            LCMAP_KATAKANA | LCMAP_HALFWIDTH | LCMAP_FULLWIDTH;
    auto both = [flags](DWORD a, DWORD b) { return (flags & a) && (flags & b); };
    return flags != 0 && (flags & ~known) == 0 && !both(LCMAP_LOWERCASE, LCMAP_UPPERCASE) &&
           !both(LCMAP_HIRAGANA, LCMAP_KATAKANA) && !both(LCMAP_HALFWIDTH, LCMAP_FULLWIDTH);
}

}  // namespace

UINT GetACP() { return activePage.load(); }

bool setActiveCodePage(UINT codePage) {
    if (codePage != CP_JAPANESE && codePage != CP_CHINESE_SIMPLIFIED && codePage != CP_WESTERN)
        return false;
    activePage.store(codePage);
    return true;
}

UINT resolveCodePage(UINT codePage) {
    return codePage == CP_ACP ? GetACP() : codePage;
}

bool isSupportedCodePage(UINT codePage) {
    return iconvName(resolveCodePage(codePage)) != nullptr;
}

bool IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
    // No code page leads with a byte below 0x81: text that is mostly ASCII
    // is stepped through without asking which page is active.
    if (byte < kFirstLeadByte) return false;
    switch (resolveCodePage(codePage)) {
    case CP_JAPANESE: return inRange(byte, 0x81, 0x9F) || inRange(byte, 0xE0, 0xFC);
    case CP_CHINESE_SIMPLIFIED: return inRange(byte, 0x81, 0xFE);
    default: return false;
    }
}

bool isTrailByte(UINT codePage, BYTE byte) {
    switch (resolveCodePage(codePage)) {
    case CP_JAPANESE: return inRange(byte, 0x40, 0x7E) || inRange(byte, 0x80, 0xFC);
    case CP_CHINESE_SIMPLIFIED: return inRange(byte, 0x40, 0x7E) || inRange(byte, 0x80, 0xFE);
    default: return false;
    }
}

const char* CharNextExA(UINT codePage, const char* p) {
    if (*p == '\0') return p;
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(p[0])) && p[1] != '\0') return p + 2;
    return p + 1;
}

const char* CharPrevExA(UINT codePage, const char* start, const char* p) {
    if (p <= start) return start;
    codePage = resolveCodePage(codePage);
    const char* q = start;
    for (;;) {
        const char* next = CharNextExA(codePage, q);
        if (next >= p || next == q) return q;
        q = next;
    }
}

UINT _mbsnextc(UINT codePage, const char* p) {
    BYTE first = static_cast<BYTE>(p[0]);
    if (IsDBCSLeadByteEx(codePage, first) && p[1] != '\0')
        return first * 256u + static_cast<BYTE>(p[1]);
    return first;
}

std::optional<std::u16string> toUtf16(UINT codePage, std::string_view text) {
    return decode(codePage, text, false);
}

std::optional<std::string> fromUtf16(UINT codePage, std::u16string_view text) {
    return encode(codePage, text, false);
}

std::optional<std::string> toUtf8(UINT codePage, std::string_view text) {
    std::optional<std::u16string> wide = decode(codePage, text, false);
    if (!wide) return std::nullopt;
    return encode(CP_UTF8, *wide, false);
}

std::optional<std::string> fromUtf8(UINT codePage, std::string_view utf8) {
    if (!isSupportedCodePage(codePage)) return std::nullopt;
    std::optional<std::u16string> wide = decode(CP_UTF8, utf8, false);
    if (!wide) return std::nullopt;
    return encode(codePage, *wide, false);
}

std::optional<std::string> fromUtf8Exactly(UINT codePage, std::string_view utf8) {
    std::optional<std::string> text = fromUtf8(codePage, utf8);
    if (!text) return std::nullopt;
    const std::optional<std::string> back = toUtf8(codePage, *text);
    if (!back || *back != utf8) return std::nullopt;
    return text;
}

void _mbslwr(UINT codePage, char* text) { mapBytes(codePage, text, lowerByte); }

void _mbsupr(UINT codePage, char* text) { mapBytes(codePage, text, upperByte); }

// The text is decoded (it must decode cleanly), then each character, or a
// half-width katakana with its voiced mark, goes through the mappings in the
// order full width, kana, half width, case, so that combined flags chain
// (hiragana -> katakana -> half-width katakana). A mapping whose result the
// code page does not hold leaves that character as the previous step had it,
// rather than losing it to a default character.
std::optional<std::string> LCMapStringA(UINT codePage, DWORD flags, std::string_view text) {
    if (!validMapFlags(flags) || !isSupportedCodePage(codePage)) return std::nullopt;
    codePage = resolveCodePage(codePage);
    std::optional<std::u16string> wide = decode(codePage, text, true);
    if (!wide) return std::nullopt;
    std::u16string out;
    std::size_t i = 0;
    while (i < wide->size()) {
        std::size_t consumed = 1;
        std::u16string unit(1, (*wide)[i]);
        auto step = [&](std::u16string mapped) {
            if (mapped != unit && holds(codePage, mapped)) unit = std::move(mapped);
        };
        if (flags & LCMAP_FULLWIDTH) {
            std::size_t taken = 1;
            std::u16string mapped = fullWidthOf(*wide, i, taken);
            if (mapped != unit && holds(codePage, mapped)) {
                unit = std::move(mapped);
                consumed = taken;
            }
        }
        if (flags & LCMAP_HIRAGANA) step(mapUnits(unit, toHiraganaUnit));
        if (flags & LCMAP_KATAKANA) step(mapUnits(unit, toKatakanaUnit));
        if ((flags & LCMAP_HALFWIDTH) && unit.size() == 1) step(halfWidthOf(unit[0]));
        if (flags & LCMAP_LOWERCASE) step(mapUnits(unit, toLowerUnit));
        if (flags & LCMAP_UPPERCASE) step(mapUnits(unit, toUpperUnit));
        out += unit;
        i += consumed;
    }
    return encode(codePage, out, false);
}

int lstrcmpA(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    int r = std::strcmp(a, b);  // strcmp compares the bytes as unsigned char
    return (r > 0) - (r < 0);
}

}  // namespace platform
