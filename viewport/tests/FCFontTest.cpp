// FCFont: the layouts' character-set and pitch words, the character-set
// constant names both ways, the height's sign and the font's life.
#include "viewport/FCFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The SDK's constants and their values, in the SDK's order.
struct CharsetName {
    const char* name;
    int value;
};
// Used in both directions, so each value and each name may occur only once.
constexpr CharsetName kSdkCharsets[] = {
    {"DEFAULT_CHARSET", 1},  {"SHIFTJIS_CHARSET", 128},   {"ANSI_CHARSET", 0},         {"GB2312_CHARSET", 134},
    {"SYMBOL_CHARSET", 2},   {"HANGUL_CHARSET", 129},     {"JOHAB_CHARSET", 130},      {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162},    {"VIETNAMESE_CHARSET", 163},
    {"THAI_CHARSET", 222},   {"EASTEUROPE_CHARSET", 238}, {"RUSSIAN_CHARSET", 204},    {"MAC_CHARSET", 77},
    {"BALTIC_CHARSET", 186}, {"OEM_CHARSET", 255},
};

}  // namespace

TEST(FCFont, CharsetAndPitchByTheLayoutsWords) {
    struct Case {
        const char* name;
        int charset;
        int pitch;
    };
    // "標準" in code page 932: a double-byte first character.
    const Case cases[] = {
        {"shiftJIS", 128, 0x40}, {"shiftjis", 2, 0x40},   {"ShiftJIS", 1, 1},       {"chinese", 134, 1},
        {"ansi", 0, 1},          {"oem", 255, 1},         {"symbol", 2, 0x40},      {"fixed", 1, 1},
        {"proportional", 1, 2},  {"variable", 1, 2},      {"decorative", 1, 0x50},  {"modern", 0x01, 0x30},
        {"roman", 1, 0x10},      {"Fixed", 1, 1},         {"", 1, 1},               {"\x95W\x8F\x80", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions get every word, so a character-set word also has an expected pitch. Words
        // are matched with their case: "shiftJIS" gives 128, "shiftjis" gives 2 and "ShiftJIS" the
        // default 1.
        EXPECT_EQ(FCFont::charsetFromName(c.name), c.charset);
        EXPECT_EQ(FCFont::pitchFromName(c.name), c.pitch);
    }
    EXPECT_EQ(FCFont::charsetFromName(nullptr), 1);
    EXPECT_EQ(FCFont::pitchFromName(nullptr), 1);
}

TEST(FCFont, CharsetConstantNamesBothWays) {
    for (const CharsetName& c : kSdkCharsets) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FCFont::charsetFromConstName(c.name), c.value);
        // Starts with other text, so a call that leaves the string alone fails the comparison.
        FCString name("old");
        FCFont::charsetConstName(c.value, name);
        EXPECT_STREQ(name.getText(), c.name);
    }
    FCString name;
    // A value outside the table gives the default's name, as an unknown name gives the default's
    // value 1.
    FCFont::charsetConstName(999, name);
    EXPECT_STREQ(name.getText(), "DEFAULT_CHARSET");
    EXPECT_EQ(FCFont::charsetFromConstName("shiftjis_charset"), 1) << "names are compared as written";
    EXPECT_EQ(FCFont::charsetFromConstName(""), 1);
    EXPECT_EQ(FCFont::charsetFromConstName(nullptr), 1);
}

TEST(FCFont, HeightIsACharacterHeight) {
    FCFont font;
    // A negative height asks GDI for a character height instead of a cell height, so setHeight
    // stores the negative of the size's magnitude. INT_MIN has no positive counterpart in an int
    // and has to pass through unchanged.
    for (const auto& [size, height] : {std::pair{12, -12}, {-12, -12}, {0, 0}, {INT_MAX, -INT_MAX}, {INT_MIN, INT_MIN}}) {
        font.setHeight(size);
        EXPECT_EQ(font.getHeight(), height) << size;
    }
}

TEST(FCFont, DeleteAnswersWhetherAFontWasDeleted) {
    FCFont font;
    EXPECT_FALSE(font.hasFont());
    EXPECT_EQ(font.deleteFont(), 0) << "no font";
    font.setHeight(16);
    // The literal is split before the b because b is a hex digit: written in one piece, the escape
    // \x83 would take it in as well.
    font.setFaceName("\x82l\x82r \x83S\x83V\x83" "b\x83N");
    ASSERT_NE(font.create(), nullptr);
    EXPECT_TRUE(font.hasFont());
    // Non-zero only when there was a font to delete; the second call below finds none and answers
    // 0.
    EXPECT_NE(font.deleteFont(), 0);
    EXPECT_FALSE(font.hasFont());
    EXPECT_EQ(font.deleteFont(), 0);

    // Gives the fields non-zero values first, since the zeros checked after clearLogFont would
    // otherwise prove nothing. The height and the face name are still set from above.
    font.setWeight(700);
    font.setCharSet(128);
    font.setPitchAndFamily(2, 0x30);
    font.clearLogFont();
    const pf::LOGFONTA& cleared = font.getLogFont();
    EXPECT_EQ(cleared.lfHeight, 0);
    EXPECT_EQ(cleared.lfWeight, 0);
    EXPECT_EQ(cleared.lfCharSet, 0);
    EXPECT_EQ(cleared.lfPitchAndFamily, 0);
    EXPECT_STREQ(cleared.lfFaceName, "");
}
