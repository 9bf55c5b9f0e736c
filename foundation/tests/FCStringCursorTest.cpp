// FCString cursor: movement, the character at the cursor and searching.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "foundation/tests/FCStringText.h"

namespace {

using fcstringtest::text;

// The tests move an FCString cursor by bytes, by characters and by searches, and check both the
// result and where the cursor stopped. at() turns a returned pointer into a byte offset, with -1
// for null, so the tables can hold plain numbers. The searches here start from the cursor unless
// told otherwise, and a miss leaves it at the end of the text. The order of calls in a test
// therefore matters, and rewind() separates searches that must not depend on each other. The
// double-byte cases also need an active code page in which 82 is a lead byte.
int at(const FCString& s, const char* p) { return p ? static_cast<int>(p - s.getText()) : -1; }

using fcstringtest::cursorAt;

TEST(FCStringCursor, SeekStaysInsideTheText) {
    struct Case {
        // Origin 0 counts from the start, 1 from the cursor and 2 from the end; other origins
        // throw. The terminator is a valid position, so in the five-byte text offset 5 is accepted
        // and 6 throws.
        int start, offset, origin, expected;  // expected -1: throws
    };
    const Case cases[] = {
        {0, 3, 0, 3}, {0, 5, 0, 5}, {0, 6, 0, -1}, {0, -1, 0, -1}, {2, 2, 1, 4},  {2, -2, 1, 0},
        {2, -3, 1, -1}, {0, 0, 2, 5}, {0, -5, 2, 0}, {0, 1, 2, -1}, {1, 0, 3, -1}, {1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        FCString s("hello");
        s.seek(c.start, 0);
        if (c.expected >= 0) {
            EXPECT_EQ(at(s, s.seek(c.offset, c.origin)), c.expected);
            EXPECT_EQ(cursorAt(s), c.expected);
            continue;
        }
        try {
            s.seek(c.offset, c.origin);
            ADD_FAILURE() << "no exception for " << c.offset << "," << c.origin;
        } catch (const OutOfBoundException& e) {
            EXPECT_STREQ(e.getTitle(), "FCString - seek");
            EXPECT_EQ(std::string(e.getMessage()), *pf::fromUtf8(932, "添え字が適正な範囲を超えています"));
        }
        // A refused seek must leave the cursor at its starting place.
        EXPECT_EQ(cursorAt(s), c.start);
    }
}

TEST(FCStringCursor, SeekCharWalksCharacters) {
    // a, あ (two bytes), b
    struct Case {
        // Here n counts characters, while start and cursor are byte offsets. Walking past the end
        // stops on the terminator with code 0. A direction that makes no sense, such as -1 from
        // the start or +1 from the end, returns 0 and leaves the cursor. A backward walk that
        // arrives at byte 0 also returns 0: {1, -1, 1, 0, 0} moves there from byte 1 but does not
        // report 'a'.
        int start, n, origin, code, cursor;
    };
    const Case cases[] = {
        {0, 0, 0, 'a', 0},   {0, 1, 0, 0x82A0, 1}, {0, 2, 0, 'b', 3},  {0, 3, 0, 0, 4},
        {0, 9, 0, 0, 4},     {3, -1, 0, 0, 3},     {0, -1, 2, 'b', 3}, {0, -2, 2, 0x82A0, 1},
        {4, -3, 2, 0, 0},    {1, 1, 2, 0, 1},      {0, 0, 2, 0, 4},    {1, 1, 1, 'b', 3},
        {3, -1, 1, 0x82A0, 1}, {1, -1, 1, 0, 0},   {1, 0, 1, 0x82A0, 1}, {1, 1, 5, 0, 1},
    };
    for (const Case& c : cases) {
        FCString s("a\x82\xA0" "b");
        s.seek(c.start, 0);
        EXPECT_EQ(s.seekChar(c.n, c.origin), c.code) << c.start << " " << c.n << " " << c.origin;
        EXPECT_EQ(cursorAt(s), c.cursor) << c.start << " " << c.n << " " << c.origin;
    }
    FCString one("x");
    EXPECT_EQ(one.seekChar(-1, 2), 0);
    EXPECT_EQ(cursorAt(one), 0);
}

TEST(FCStringCursor, StepsAndBytes) {
    FCString s("a\x82\xA0");
    EXPECT_TRUE(s.next());
    EXPECT_EQ(cursorAt(s), 1);
    // The step is made, from byte 1 to byte 3, yet the result is false because it lands on the
    // terminator. prev() mirrors this when it lands on the start.
    EXPECT_FALSE(s.next());
    EXPECT_EQ(cursorAt(s), 3);
    EXPECT_FALSE(s.next());
    EXPECT_TRUE(s.prev());
    EXPECT_EQ(cursorAt(s), 1);
    EXPECT_FALSE(s.prev());
    // nextChar steps first and returns the character it arrives at, so from byte 0 it skips 'a'
    // and gives あ.
    EXPECT_EQ(s.nextChar(), 0x82A0);
    EXPECT_EQ(s.nextChar(), 0);
    s.rewind();
    EXPECT_EQ(s.readByte(), 'a');
    EXPECT_EQ(s.readByte(), 0x82);
    EXPECT_EQ(s.readByte(), 0xA0);
    // At the terminator readByte returns 0 and stays put, so repeated reads cannot leave the text.
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(cursorAt(s), 3);

    EXPECT_EQ(s.setPosition(s.getText()), 0);
    EXPECT_EQ(s.setPosition(s.getText() + 1), 1);
    EXPECT_EQ(cursorAt(s), 1);
    // The result is a character index, not a byte offset: a and あ precede byte 3, which gives 2. A
    // pointer past the terminator gives -1 and leaves the cursor.
    EXPECT_EQ(s.setPosition(s.getText() + 3), 2);
    EXPECT_EQ(s.setPosition(s.getText() + 4), -1);
    EXPECT_EQ(cursorAt(s), 3);
}

TEST(FCStringCursor, CurrentCharFollowsCharacterAlignment) {
    // a, ぁ (82 9F), あ (82 A0), half-width ｱ (B1). The lead byte of あ is
    // also a trail byte, and 9F before it is also a lead byte: only the
    // alignment tells that the cursor on byte 3 stands on あ.
    const char* bytes = "a\x82\x9F\x82\xA0\xB1";
    // Both bytes of a pair report the whole character. A single byte is sign-extended, so B1 comes
    // back as -79, whereas charCodeAt below returns 0xB1 for the same byte.
    const int expected[] = {'a', 0x829F, 0x829F, 0x82A0, 0x82A0, static_cast<signed char>(0xB1), 0};
    FCString s(bytes);
    for (int i = 0; i <= 6; ++i) {
        s.seek(i, 0);
        EXPECT_EQ(s.currentChar(), expected[i]) << "at " << i;
    }
    FCString first("\x82\xA0" "x");
    EXPECT_EQ(first.currentChar(), 0x82A0);
    EXPECT_EQ(FCString::charCodeAt("\x82\xA0"), 0x82A0);
    EXPECT_EQ(FCString::charCodeAt(""), 0);
    EXPECT_EQ(FCString::charCodeAt("\xB1"), 0xB1);

    // Code page 1252 has no lead bytes, so the same byte 2 now stands for itself instead of being
    // half of ぁ.
    pf::setActiveCodePage(1252);
    s.seek(2, 0);
    EXPECT_EQ(s.currentChar(), static_cast<signed char>(0x9F));
}

// a \ 表 \ b, where 表 is 95 5C: its trail byte is a backslash.
const char kPath[] = "a\\\x95\\\\b";

TEST(FCStringCursor, CharacterSearches) {
    FCString s(kPath);
    EXPECT_EQ(at(s, s.findChar('\\')), 1);
    // The search begins beyond the match at byte 1. Byte 3 is also 5C, but it is the trail byte of
    // 表, so the next backslash is at byte 4.
    EXPECT_EQ(at(s, s.findChar('\\', FCString::kAfterCursor)), 4);
    EXPECT_EQ(at(s, s.findChar(0x955C, FCString::kFromStart)), 2);
    EXPECT_EQ(at(s, s.findChar('z')), -1);
    EXPECT_EQ(cursorAt(s), 6);

    s.rewind();
    EXPECT_EQ(at(s, s.findLastChar('\\')), 4);
    // The cursor rests on byte 4 after the previous match, and the 'a' at byte 0 lies before it,
    // hence the miss. The next search from the start finds it.
    EXPECT_EQ(at(s, s.findLastChar('a', FCString::kAfterCursor)), -1);
    EXPECT_EQ(cursorAt(s), 6);
    EXPECT_EQ(at(s, s.findLastChar('a', FCString::kFromStart)), 0);

    EXPECT_EQ(at(s, s.findOneOf(":\\")), 1);
    EXPECT_EQ(at(s, s.findOneOf("b\x95\\")), 2);  // 表 as a member of the set
    EXPECT_EQ(at(s, s.findOneOf(nullptr)), -1);
    s.rewind();
    EXPECT_EQ(at(s, s.findLastOneOf("\\a")), 4);
    // "Last" means last between the cursor and the end: the cursor is at 4 by now, so the 'a' at 0
    // is out of range.
    EXPECT_EQ(at(s, s.findLastOneOf("a")), -1);
    EXPECT_EQ(cursorAt(s), 6);
}

TEST(FCStringCursor, SkipChars) {
    struct Case {
        const char* text;
        int cursor;
        bool backward;
        int limit;  // -1: none
        // skipChars returns the first byte that is not skipped, while skipCharsBack returns the
        // place just after it: in "ab  " from 4 they give 1 and 2. When nothing is left, a
        // backward skip puts the cursor at 0 and skipCharsBack returns the start of the text. A
        // limit bounds the backward walk: with limit 4 in "ab   " the b at 1 is out of reach, so
        // the result is -1.
        int result, cursorAfter, backResult;
    };
    const Case cases[] = {
        {"  \tab", 0, false, -1, 3, 3, -1},
        {"   ", 0, false, -1, -1, 3, -1},
        {"ab  ", 4, true, -1, 1, 1, 2},
        {"ab", 1, true, -1, 1, 1, 2},
        {"   ", 3, true, -1, -1, 0, 0},
        {"a  b  ", 6, true, 3, 3, 3, 4},
        {"ab   ", 5, true, 4, -1, 0, 0},
    };
    for (const Case& c : cases) {
        FCString s(c.text);
        s.seek(c.cursor, 0);
        const char* limit = c.limit < 0 ? nullptr : s.getText() + c.limit;
        EXPECT_EQ(at(s, s.skipChars(" \t", c.backward, limit)), c.result) << c.text;
        EXPECT_EQ(cursorAt(s), c.cursorAfter) << c.text;
        if (!c.backward) continue;
        s.seek(c.cursor, 0);
        EXPECT_EQ(at(s, s.skipCharsBack(" \t", limit)), c.backResult) << c.text;
    }
}

TEST(FCStringCursor, FindNextAndLast) {
    FCString s("abcabc");
    EXPECT_EQ(at(s, s.find("bc")), 1);
    // findNext starts beyond the cursor, so the match at 1 is not reported twice.
    EXPECT_EQ(at(s, s.findNext("bc")), 4);
    EXPECT_EQ(at(s, s.findNext("bc")), -1);
    EXPECT_EQ(cursorAt(s), 6);
    s.rewind();
    EXPECT_EQ(at(s, s.findLast("bc")), 4);
    EXPECT_EQ(cursorAt(s), 4);
    s.rewind();
    EXPECT_EQ(at(s, s.findLast("zz")), -1);
    s.rewind();
    EXPECT_EQ(at(s, s.find("")), -1);
    s.rewind();
    EXPECT_EQ(at(s, s.findLast("")), -1);  // never an endless search
    s.seek(5, 0);
    EXPECT_EQ(at(s, s.findNext("bc")), -1);  // fewer bytes remain than the text has
    EXPECT_EQ(cursorAt(s), 6);

    // Matches start on character boundaries: A0 82 inside ああ is no match.
    FCString kana("\x82\xA0\x82\xA0");
    EXPECT_EQ(at(kana, kana.find("\xA0\x82")), -1);
    kana.rewind();
    EXPECT_EQ(at(kana, kana.findLast("\x82\xA0")), 2);
}

TEST(FCStringCursor, FindWordsWithDelimiters) {
    FCString s("apple, app ,apple");
    // With delimiters a match must be a whole word. The "app" at byte 0 is followed by 'l', so the
    // first hit is the one at 7, between a blank and a blank.
    EXPECT_EQ(at(s, s.find("app", ", ")), 7);
    EXPECT_EQ(cursorAt(s), 7);
    s.rewind();
    EXPECT_EQ(at(s, s.find("app")), 0);
    s.rewind();
    EXPECT_EQ(at(s, s.findLast("apple", ", ")), 12);
    EXPECT_EQ(cursorAt(s), 12);
    s.rewind();
    EXPECT_EQ(at(s, s.find("pear", ", ")), -1);
    EXPECT_EQ(cursorAt(s), s.getLength());
}

TEST(FCStringCursor, GetWord) {
    FCString s("  hello, world");
    FCString word("unchanged");
    // Leading delimiters are skipped, so the word starts at byte 2, and the cursor stops on the
    // comma at byte 7 that ended it.
    EXPECT_EQ(at(s, s.getWord(word, " ,")), 2);
    EXPECT_EQ(text(word), "hello");
    EXPECT_EQ(word.getBlockSize(), 32);
    EXPECT_EQ(cursorAt(s), 7);
    EXPECT_EQ(at(s, s.getWord(word, " ,")), 9);
    EXPECT_EQ(text(word), "world");
    // With no word left the result is null and the output keeps its previous word.
    EXPECT_EQ(s.getWord(word, " ,"), nullptr);
    EXPECT_EQ(text(word), "world");

    FCString list("a,b");
    // The third argument keeps the closing delimiter in the word and moves the cursor past it, to
    // byte 2.
    EXPECT_EQ(at(list, list.getWord(word, ",", true)), 0);
    EXPECT_EQ(text(word), "a,");
    EXPECT_EQ(cursorAt(list), 2);
}

TEST(FCStringCursor, ParentFolder) {
    struct Case {
        const char* path;
        const char* parent;  // null: false
    };
    // A trailing separator does not count as a level, so "C:\\game\\res\\" and "C:\\game\\res"
    // share a parent. The result keeps its closing separator. A path with no folder above it
    // returns false and leaves the output untouched.
    const Case cases[] = {
        {"C:\\game\\res\\", "C:\\game\\"},
        {"C:\\game\\res", "C:\\game\\"},
        {"C:\\", nullptr},
        {"\\abc", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"\x95\\", nullptr},            // 表 alone holds no separator
        {"\x95\\\\x", "\x95\\\\"},
    };
    for (const Case& c : cases) {
        FCString path(c.path);
        FCString parent("untouched");
        EXPECT_EQ(path.getParentFolder(parent), c.parent != nullptr) << c.path;
        EXPECT_EQ(text(parent), c.parent ? c.parent : "untouched") << c.path;
    }
}

}  // namespace
