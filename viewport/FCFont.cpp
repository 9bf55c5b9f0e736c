/*
 * Keeps a LOGFONTA description and the GDI font made from it, and maps layout words and constant
 * names to LOGFONT values. The setters change only the description, so a font already made keeps
 * its old look until create runs again. The name lookups are static and touch neither the
 * description nor the font.
 */
#include "viewport/FCFont.h"

#include <cstring>

namespace {

// The character-set constants under their SDK names, in the order a name
// is looked up by its value.
struct CharsetConstant {
    const char* name;
    int value;
};
// The first entry doubles as the fallback of charsetConstName, so DEFAULT_CHARSET must stay at the
// front.
constexpr CharsetConstant kCharsetConstants[] = {
    {"DEFAULT_CHARSET", 1},      {"SHIFTJIS_CHARSET", 128}, {"ANSI_CHARSET", 0},
    {"GB2312_CHARSET", 134},     {"SYMBOL_CHARSET", 2},     {"HANGUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},      {"HEBREW_CHARSET", 177},   {"ARABIC_CHARSET", 178},
    {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238}, {"RUSSIAN_CHARSET", 204},
    {"MAC_CHARSET", 77},         {"BALTIC_CHARSET", 186},   {"OEM_CHARSET", 255},
};
constexpr const char* kShiftJisName = "shiftJIS";

}  // namespace

// logFont_ has no initializer of its own, so without this its fields would start with
// indeterminate values.
FCFont::FCFont() { clearLogFont(); }

FCFont::~FCFont() { deleteFont(); }

pf::HFONT FCFont::create() {
    deleteFont();
    font_ = pf::CreateFontIndirectA(&logFont_);
    return font_;
}

void FCFont::clearLogFont() { std::memset(&logFont_, 0, sizeof logFont_); }

pf::BOOL FCFont::deleteFont() {
    if (font_ == nullptr) return 0;
    const pf::BOOL result = pf::DeleteObject(font_);
    font_ = nullptr;
    return result;
}

// Negated only when positive: the most negative size has no positive
// counterpart.
void FCFont::setHeight(int size) { logFont_.lfHeight = size < 0 ? size : -size; }

void FCFont::setFaceName(const char* name) {
    if (name == nullptr) return;
    const std::size_t length = std::strlen(name);
    // The terminator needs the last of the 32 bytes, so 31 characters is the longest name taken; a
    // refused name leaves the previous face in place.
    if (length >= static_cast<std::size_t>(pf::LF_FACESIZE)) return;
    std::memcpy(logFont_.lfFaceName, name, length + 1);
}

int FCFont::charsetFromName(const char* name) {
    if (name == nullptr) return pf::DEFAULT_CHARSET;
    // Must come before the switch, where the leading 's' would give the symbol set (2) instead of
    // 128.
    if (std::strcmp(name, kShiftJisName) == 0) return pf::SHIFTJIS_CHARSET;
    switch (name[0]) {
    case 'a':
        return pf::ANSI_CHARSET;
    case 'c':
        return pf::GB2312_CHARSET;
    case 'o':
        return 255;
    case 's':
        return 2;
    default:
        return pf::DEFAULT_CHARSET;
    }
}

int FCFont::pitchFromName(const char* name) {
    // Null is treated like an empty name and ends at the default, fixed pitch.
    switch (name != nullptr ? name[0] : '\0') {
    case 'd':
        return pf::FF_DECORATIVE;
    case 'm':
        return pf::FF_MODERN;
    case 'p':
    case 'v':
        return pf::VARIABLE_PITCH;
    case 'r':
        return pf::FF_ROMAN;
    case 's':
        return pf::FF_SCRIPT;
    default:
        return pf::FIXED_PITCH;
    }
}

int FCFont::charsetFromConstName(const char* name) {
    if (name != nullptr)
        for (const CharsetConstant& c : kCharsetConstants)
            if (std::strcmp(c.name, name) == 0) return c.value;
    return pf::DEFAULT_CHARSET;
}

void FCFont::charsetConstName(int value, FCString& out) {
    for (const CharsetConstant& c : kCharsetConstants) {
        if (c.value == value) {
            out = c.name;
            return;
        }
    }
    out = kCharsetConstants[0].name;
}
