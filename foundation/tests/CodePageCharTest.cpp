// Character operations in a given code page.
#include "foundation/CodePageChar.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"

namespace {

// "表" in code page 932: its trail byte is the backslash 0x5C.
constexpr char kHyo932[] = "\x95\x5C";
// "中文" in code page 936: both trail bytes also lie in the lead range.
constexpr char kZhongWen936[] = "\xD6\xD0\xCE\xC4";

TEST(CodePageChar, CodesAndStepsFollowTheGivenCodePage) {
    struct Case {
        const char* text;
        pf::UINT codePage;
        int code;
        int step;
    };
    const Case cases[] = {
        {kHyo932, 932, 0x955C, 2},  {kZhongWen936, 936, 0xD6D0, 2}, {"\xD6\xD0", 932, 0xD6, 1},
        {"\xE9t\xE9", 1252, 0xE9, 1}, {"A", 936, 'A', 1},             {"", 932, 0, 0},
        // A lead byte directly before the terminator stands alone.
        {"\x95", 932, 0x95, 1},     {"\xD6", 936, 0xD6, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charCodeCP(c.text, c.codePage), c.code) << c.text << " " << c.codePage;
        EXPECT_EQ(charNextCP(c.text, c.codePage) - c.text, c.step) << c.text << " " << c.codePage;
    }
    EXPECT_EQ(charCodeCP(nullptr, 932), 0);
}

TEST(CodePageChar, CodePageZeroIsTheGlobal) {
    EXPECT_EQ(charCodeCP(kHyo932, 0), 0x955C);
    FCString::setCodePage(1252);
    EXPECT_EQ(charCodeCP(kHyo932, 0), 0x95);
    EXPECT_EQ(charNextCP(kHyo932, 0), kHyo932 + 1);
    FCString::setCodePage(932);
}

// In 936 a trail byte may also be a lead byte, so the byte at or before a
// pointer cannot tell where the previous character begins; stepping back
// must find the character boundaries from the start.
TEST(CodePageChar, StepBackIn936FindsTheRealPreviousCharacter) {
    const std::string text = std::string("ab") + kZhongWen936 + "c";  // a b 中 文 c
    const char* s = text.c_str();
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {
        {2, 1},  // before 中 stands the single byte b, not a pair
        {4, 2},  // before 文 stands 中
        {6, 4},  // before c stands 文 (its trail byte C4 lies in the lead range)
        {7, 6},  // from the terminator back to c
        {1, 0}, {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charPrevCP(s + c.from, s, 936) - s, c.to) << c.from;
    }
    const char* p = s + 7;
    int codes[] = {prevCharCodeCP(p, s, 936), prevCharCodeCP(p, s, 936),
                   prevCharCodeCP(p, s, 936), prevCharCodeCP(p, s, 936)};
    EXPECT_EQ(codes[0], 'c');
    EXPECT_EQ(codes[1], 0xCEC4);
    EXPECT_EQ(codes[2], 0xD6D0);
    EXPECT_EQ(codes[3], 'b');
    EXPECT_EQ(nextCharCodeCP(p, s, 936), 0xD6D0);
}

TEST(CodePageChar, SearchesNeverMatchATrailByte) {
    // 表 \ 表: only the middle backslash is a character of its own.
    const std::string text = std::string(kHyo932) + "\\" + kHyo932;
    const char* s = text.c_str();
    EXPECT_EQ(findCharCP(s, '\\', 932), s + 2);
    EXPECT_EQ(findLastCharCP(s, '\\', 932), s + 2);
    EXPECT_EQ(findLastCharCP(s, 0x955C, 932), s + 3);
    EXPECT_EQ(findCharCP(s, 'x', 932), nullptr);
    EXPECT_EQ(findCharCP(s, 0, 932), s + text.size());
    const int backslash[] = {'\\', kCodeListEnd};
    EXPECT_EQ(findCodeCP(s, backslash, 932), s + 2);
    // In 1252 every byte is a character, so the trail byte matches first.
    EXPECT_EQ(findCharCP(s, '\\', 1252), s + 1);
}

TEST(CodePageChar, CodeLists) {
    const int blanks[] = {' ', '\t', 0x8140, kCodeListEnd};
    const std::string text = std::string(" \t\x81\x40") + "x y";
    EXPECT_EQ(skipCodesCP(text.c_str(), blanks, 932), text.c_str() + 4);
    EXPECT_EQ(findCodeCP("abc", blanks, 932), nullptr);
    const char* spaces = "  ";
    EXPECT_EQ(skipCodesCP(spaces, blanks, 932), spaces + 2);
    EXPECT_TRUE(isCodeInList(0x8140, blanks));
    EXPECT_FALSE(isCodeInList('x', blanks));
    EXPECT_FALSE(isCodeInList('x', nullptr));
    const int none[] = {kCodeListEnd};
    const char* ab = "ab";
    EXPECT_EQ(skipCodesCP(ab, none, 932), ab);
}

TEST(CodePageChar, ReadLineTakesOneLineEnd) {
    struct Case {
        std::string text;
        const char* line;  // null: destination left as it was
        int next;          // offset of the result; -1 for null
    };
    const Case cases[] = {
        {"abc\r\ndef", "abc", 4},
        {"\ndef", nullptr, 1},
        {"abc", "abc", 3},
        {"", nullptr, -1},
        {std::string(kHyo932) + "\r", "\x95\x5C", 3},
    };
    for (const Case& c : cases) {
        FCString line("old");
        const char* next = readLineCP(c.text.c_str(), line, 932);
        EXPECT_EQ(next ? next - c.text.c_str() : -1, c.next) << c.text;
        EXPECT_STREQ(line.getText(), c.line ? c.line : "old") << c.text;
    }
}

TEST(CodePageChar, TextEndAndCharacterSizes) {
    const std::string text = std::string("ab") + kHyo932;
    EXPECT_EQ(textEnd(text.c_str()), text.c_str() + 4);
    EXPECT_TRUE(hasCharOfSize(text.c_str(), 2));
    EXPECT_TRUE(hasCharOfSize(text.c_str(), 1));
    EXPECT_FALSE(hasCharOfSize("abc", 2));
    EXPECT_FALSE(hasCharOfSize(text.c_str(), 3));
}

}  // namespace
