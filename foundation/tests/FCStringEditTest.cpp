// FCString parts, rewriting and the boxes of the class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/MessageBoxScript.h"
#include "foundation/tests/FCStringText.h"

namespace {

using pf::testing::messageBoxScript;

using fcstringtest::text;

using fcstringtest::cursorAt;

// The tests cover FCString calls that copy a part out, rewrite the text, check a name or show a
// message box. Many check the cursor too, because the calls differ: toUpper keeps it, while
// replace and mapString put it back at the start. Box tests tell the message box script which
// answer to give before the call and read the shown boxes afterwards. number() prints a pointer as
// a decimal integer, the form in which the range box shows addresses.
std::string number(const void* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); }

TEST(FCStringEdit, Substring) {
    FCString s("hello");
    const char* p = s.getText();
    FCString part("before");
    // Both ends are inclusive, so p + 1 to p + 3 copies three bytes. Further down, a null first
    // pointer stands for the start of the text and a null second one for its end.
    s.substring(part, p + 1, p + 3);
    EXPECT_EQ(text(part), "ell");
    s.substring(part, p + 3, p + 1);
    EXPECT_EQ(text(part), "ell");
    s.substring(part, nullptr, p + 1);
    EXPECT_EQ(text(part), "he");
    s.substring(part, p + 2, nullptr);
    EXPECT_EQ(text(part), "llo");
    // The terminator itself is an accepted start and gives an empty string, not a refusal.
    s.substring(part, p + 5, p + 5);
    EXPECT_EQ(text(part), "");
}

TEST(FCStringEdit, SubstringOutsideTheTextShowsTheClassBox) {
    FCString s("hello");
    const char* p = s.getText();
    FCString part("before");
    messageBoxScript().expect(pf::IDOK, "FCString class");
    // The terminator is at p + 5, so p + 6 is the first address out of range. The box is shown and
    // the output keeps its old text.
    s.substring(part, p + 1, p + 6);
    EXPECT_EQ(text(part), "before");
    auto boxes = messageBoxScript().shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FCString class");
    EXPECT_EQ(boxes[0].text, "  start:" + number(p + 1) + "\n    end:" + number(p + 6) +
                                 "\nstrings:" + number(p) + "\n length:5");
    EXPECT_EQ(boxes[0].style, pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    EXPECT_EQ(boxes[0].owner, nullptr);
}

TEST(FCStringEdit, MidByFlags) {
    struct Case {
        const char* text;
        // count is the distance from the first to the last unit, so one more than count is copied:
        // first 1 and count 2 give "bcd". A count beyond the end is clamped. A first of -1 takes
        // the tail, again count + 1 units long, so count 2 gives "def"; -2 is not accepted. A
        // negative count copies nothing.
        int first, count, flags;
        const char* expected;  // null: nothing copied
    };
    // With this flag first and count are in characters: 1 and 1 select あい, which is bytes 1 to 4.
    constexpr int C = FCString::kMidCharacters;
    // This flag keeps byte positions but cuts no pair. A start on a trail byte moves back to its
    // lead byte, and a lead byte left alone at the end is dropped: bytes 2 to 3 give あ, and byte 3
    // alone gives nothing. For the tail, a half pair at the front is dropped instead, so the last
    // two bytes, A2 and b, give "b".
    constexpr int W = FCString::kMidWhole;
    // a あ い b: bytes a, 82 A0, 82 A2, b
    const char* kana = "a\x82\xA0\x82\xA2" "b";
    const Case cases[] = {
        {"abcdef", 1, 2, 0, "bcd"},
        {"abcdef", 4, 10, 0, "ef"},
        {"abcdef", 5, 0, 0, "f"},
        {"abcdef", 6, 0, 0, nullptr},
        {"abcdef", 2, -5, 0, nullptr},
        {"abcdef", -1, 2, 0, "def"},
        {"abcdef", -1, 10, 0, "abcdef"},
        {"abcdef", -1, -1, 0, nullptr},
        {"abcdef", -2, 2, 0, nullptr},
        {"abcdef", -2, 2, C, nullptr},
        {kana, 1, 1, C, "\x82\xA0\x82\xA2"},
        {kana, 3, 5, C, "b"},
        {kana, 4, 0, C, nullptr},
        {kana, 0, -1, C, nullptr},
        {kana, -1, 2, C, "\x82\xA2" "b"},
        {kana, -1, 9, C, kana},
        {kana, -1, 0, C, nullptr},
        {kana, 2, 1, 0, "\xA0\x82"},
        {kana, 2, 1, W, "\x82\xA0"},
        {kana, 1, 2, W, "\x82\xA0"},
        {kana, 2, 0, W, "\x82\xA0"},
        {kana, 3, 0, W, nullptr},
        {kana, -1, 1, 0, "\xA2" "b"},
        {kana, -1, 1, W, "b"},
        {kana, -1, 2, W, "\x82\xA2" "b"},
    };
    for (const Case& c : cases) {
        FCString s(c.text);
        // An offset cursor shows that mid counts from the start of the text and does not move the
        // cursor.
        s.seek(2, 0);
        FCString part("kept");
        s.mid(part, c.first, c.count, c.flags);
        EXPECT_EQ(text(part), c.expected ? c.expected : "kept")
            << c.text << " " << c.first << " " << c.count << " " << c.flags;
        EXPECT_EQ(cursorAt(s), 2);
    }
}

TEST(FCStringEdit, SetRange) {
    FCString s("abcdef");
    // A reversed range is ignored.
    s.setRange(s.getText() + 4, s.getText() + 1);
    EXPECT_EQ(text(s), "abcdef");
    // The range is inclusive and points into the string's own text, so the pointers are taken
    // afresh before each call.
    s.setRange(s.getText() + 1, s.getText() + 3);
    EXPECT_EQ(text(s), "bcd");
    EXPECT_EQ(cursorAt(s), 0);
    s.setRange(s.getText() + 1, s.getText() + 3);  // to on the terminator
    EXPECT_EQ(text(s), "cd");
    // An end beyond the terminator makes the whole call a no-op; it is not clamped.
    s.setRange(s.getText(), s.getText() + 9);
    EXPECT_EQ(text(s), "cd");
}

TEST(FCStringEdit, CaseMappingLeavesDoubleByteCharactersAlone) {
    // "\x83\x41" is ア: its trail byte is the letter A.
    FCString s("aB\x83\x41z");
    s.seek(1, 0);
    s.toUpper();
    EXPECT_EQ(text(s), "AB\x83\x41Z");
    EXPECT_EQ(cursorAt(s), 1);  // private already: written in place
    s.toLower();
    EXPECT_EQ(text(s), "ab\x83\x41z");
}

TEST(FCStringEdit, ReplaceCounts) {
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* expected;
        int count;
    };
    // Matches are taken from left to right without overlap, so "aaa" with "aa" gives one hit and
    // "ba". Inserted text is not searched again, or "a" to "aa" would not end. An empty or null
    // search text changes nothing, and a null replacement deletes.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba", 1},
        {"aaa", "", "x", "aaa", 0},
        {"aaa", nullptr, "x", "aaa", 0},
        {"abcabc", "bc", "", "aa", 2},
        {"abcabc", "bc", nullptr, "aa", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"a.b.c", ".", "::", "a::b::c", 2},
        {"aaaa", "a", "aa", "aaaaaaaa", 4},
        {"\x95\\", "\\", "/", "\x95\\", 0},  // the trail byte of 表 is no backslash
        {"", "a", "b", "", 0},
    };
    for (const Case& c : cases) {
        FCString s(c.text);
        // Moving the cursor off the start shows that replace works on the whole text: from byte 1,
        // "aaa" would become "ab" instead of "ba".
        s.seek(1 < s.getLength() ? 1 : 0, 0);
        EXPECT_EQ(s.replace(c.oldText, c.newText), c.count) << c.text;
        EXPECT_EQ(text(s), c.expected) << c.text;
    }
    FCString moved("abc");
    moved.seek(2, 0);
    // The cursor returns to the start even though the replacement has the same length.
    moved.replace("b", "x");
    EXPECT_EQ(cursorAt(moved), 0);
}

TEST(FCStringEdit, HtmlEscapingBothWays) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    // The "&lt;" row needs unescaping in a single pass: "&amp;lt;" must become "&lt;" and not go
    // on to "<".
    const Case cases[] = {
        {"a<b&c", "a&lt;b&amp;c"},
        {"\"x\" > y", "&quot;x&quot; &gt; y"},
        {"&lt;", "&amp;lt;"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        FCString s(c.plain);
        s.mapString(FCString::kMapEscapeHtml);
        EXPECT_EQ(text(s), c.escaped);
        EXPECT_EQ(cursorAt(s), 0);
        s.mapString(FCString::kMapUnescapeHtml);
        EXPECT_EQ(text(s), c.plain);
    }
}

TEST(FCStringEdit, LocaleMapping) {
    FCString s("abc");
    s.seek(1, 0);
    s.mapString(static_cast<int>(pf::LCMAP_UPPERCASE));
    EXPECT_EQ(text(s), "ABC");
    EXPECT_EQ(cursorAt(s), 0);

    FCString kana(pf::fromUtf8(932, "ｱｲ")->c_str());
    // The text grows here: two half-width characters of one byte become two characters of two
    // bytes.
    kana.mapString(static_cast<int>(pf::LCMAP_FULLWIDTH));
    EXPECT_EQ(text(kana), *pf::fromUtf8(932, "アイ"));

    FCString kept("abc");
    kept.mapString(0x12345678);  // no mapping: the text stays
    EXPECT_EQ(text(kept), "abc");
}

TEST(FCStringEdit, ValidFileNames) {
    struct Case {
        const char* name;
        bool strict, valid;
        // The offset of the first refused character, or the end of the text when the name is
        // valid. The strict rows also refuse '+' and '['.
        int cursor;
    };
    const Case cases[] = {
        {"abc.txt", false, true, 7},   {"a:b", false, false, 1}, {"a+b", false, true, 3},
        {"a+b", true, false, 1},       {"[x]", true, false, 0},  {"x|", false, false, 1},
        {"\x95\\.txt", false, true, 6},  // 表.txt
        {"", true, true, 0},
    };
    for (const Case& c : cases) {
        FCString s(c.name);
        const FCString& constant = s;
        // The const overload must run first: it leaves the cursor at 0, while the other one moves
        // it to the place where the check stopped.
        EXPECT_EQ(constant.isValidFileName(c.strict), c.valid) << c.name;
        EXPECT_EQ(cursorAt(s), 0);
        EXPECT_EQ(s.isValidFileName(c.strict), c.valid) << c.name;
        EXPECT_EQ(cursorAt(s), c.cursor) << c.name;
    }
    FCString path("a/b.txt");
    path.seek(2, 0);
    // Checking starts at the cursor, here past the slash, so just "b.txt" is examined.
    EXPECT_TRUE(path.isValidFileName(false));
}

TEST(FCStringEdit, ShuffleIsASeededPermutation) {
    std::u16string letters = u"abcdefghijklmnop\u3042\u3044\u3046";
    std::string source = *pf::fromUtf16(932, letters);
    FCString a(source.c_str());
    FCString b(source.c_str());
    FCString c(source.c_str());
    // The result counts characters, not bytes: 16 letters and 3 kana make 19, although the text is
    // 22 bytes long.
    EXPECT_EQ(a.shuffle(0, 42), 19);
    EXPECT_EQ(b.shuffle(0, 42), 19);
    EXPECT_EQ(c.shuffle(0, 43), 19);
    EXPECT_EQ(text(a), text(b));
    EXPECT_NE(text(a), text(c));
    EXPECT_NE(text(a), source);
    // Comparing sorted UTF-16 units shows that no character was lost, doubled or split into its
    // two bytes.
    std::u16string shuffled = *pf::toUtf16(932, text(a));
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(shuffled, letters);

    FCString one("\x82\xA0");
    EXPECT_EQ(one.shuffle(5, 1), 1);
    EXPECT_EQ(text(one), "\x82\xA0");
}

TEST(FCStringEdit, ConvertCodePage) {
    FCString s("\x82\xA0" "a");  // あa in 932
    EXPECT_TRUE(s.convertCodePage(932, pf::CP_UTF8));
    EXPECT_EQ(text(s), "\xE3\x81\x82" "a");
    // The first argument must name the page the bytes are in now, which is UTF-8 after the
    // previous call.
    EXPECT_TRUE(s.convertCodePage(pf::CP_UTF8, 936));
    EXPECT_EQ(text(s), "\xA4\xA2" "a");
    // An unknown target page returns false and keeps the bytes.
    EXPECT_FALSE(s.convertCodePage(936, 12345));
    EXPECT_EQ(text(s), "\xA4\xA2" "a");
}

TEST(FCStringEdit, NumberBefore) {
    struct Case {
        const char* name;
        bool expected;
    };
    // The digits must fill the whole stretch before the separator and there must be at least one.
    // The separator must also be present, so a plain "42" fails.
    const Case cases[] = {
        {"42.gyu", true}, {"0042.gyu", true}, {"42_a.gyu", false},
        {"42", false},    {"a42.gyu", false}, {".gyu", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FCString(c.name).isNumberBefore('.'), c.expected) << c.name;
    }
}

TEST(FCStringEdit, Boxes) {
    messageBoxScript().expect(pf::IDYES, "caption", "question");
    EXPECT_EQ(FCString("question").messageBox(nullptr, "caption", pf::MB_YESNO), pf::IDYES);

    // showLastError takes the code from the last error value, so it is set just before the call;
    // the 5 reappears in the text.
    pf::SetLastError(5);
    messageBoxScript().expect(pf::IDOK, "FCString class");
    FCString::showLastError("CreateDirectory");
    auto boxes = messageBoxScript().shown();
    // The script still holds the question box from above, so the error box is the second entry.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].textUtf8, "CreateDirectoryでエラーが発生しました\nエラーコードは、5です");
    EXPECT_EQ(boxes[1].captionUtf8, "FCString class");
    EXPECT_EQ(boxes[1].style, pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

}  // namespace
