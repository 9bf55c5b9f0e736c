// FCStrPtr: stepping, lengths, wide copies and tokens over code lists.
#include "foundation/FCStrPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CodePageChar.h"
#include "foundation/FCString.h"
#include "foundation/tests/FCStringText.h"

namespace {

using fcstringtest::kHyo;

// "中文" in code page 936.
const std::string kZhongWen = "\xD6\xD0\xCE\xC4";

// Without a text, stepping and measuring give 0 and the pointers stay null.
TEST(FCStrPtr, StartsEmpty) {
    FCStrPtr p;
    EXPECT_EQ(p.getStart(), nullptr);
    EXPECT_EQ(p.getCurrent(), nullptr);
    EXPECT_EQ(p.getWide(), nullptr);
    EXPECT_EQ(p.getFlags(), 0u);
    EXPECT_EQ(p.getCodePage(), 0u);
    EXPECT_EQ(p.current(), 0);
    EXPECT_EQ(p.next(), 0);
    EXPECT_EQ(p.prev(), 0);
    EXPECT_EQ(p.byteLength(FCStrPtr::kFromStart), 0);
}

TEST(FCStrPtr, StepsInItsCodePage) {
    // Six bytes but four characters: each Chinese character takes two bytes in 936, and next and
    // prev must cross both at once.
    const std::string text = "a" + kZhongWen + "b";
    FCStrPtr p;
    p.setText(text.c_str());
    p.setCodePage(936);
    EXPECT_EQ(p.current(), 'a');
    EXPECT_EQ(p.next(), 0xD6D0);
    EXPECT_EQ(p.next(), 0xCEC4);
    EXPECT_EQ(p.next(), 'b');
    // At the end the cursor rests on the terminator, so the first prev afterwards returns the last
    // character.
    EXPECT_EQ(p.next(), 0);
    EXPECT_EQ(p.prev(), 'b');
    EXPECT_EQ(p.prev(), 0xCEC4);
    EXPECT_EQ(p.prev(), 0xD6D0);
    EXPECT_EQ(p.prev(), 'a');
    EXPECT_EQ(p.getCurrent(), p.getStart());
    // At the start prev returns 0 and does not move.
    EXPECT_EQ(p.prev(), 0);
    EXPECT_EQ(p.getCurrent(), p.getStart());

    // With code page 0 it follows the global (932 here): D6 is a single byte.
    p.setText(text.c_str());
    p.setCodePage(0);
    // One step from "a" reaches the byte D6, which 932 reads as a half-width character of its own,
    // so the code is 0xD6 and not 0xD6D0.
    p.next();
    EXPECT_EQ(p.current(), 0xD6D0 >> 8);
}

TEST(FCStrPtr, Lengths) {
    const std::string text = "ab" + kHyo + "c";  // 5 bytes, 4 characters
    FCStrPtr p;
    p.setText(text.c_str());
    p.next();
    p.next();  // on 表
    EXPECT_EQ(p.byteLength(FCStrPtr::kFromStart), 5);
    // From the cursor on there are two bytes of 表 and one of "c": 3 bytes, but 2 characters.
    EXPECT_EQ(p.byteLength(FCStrPtr::kFromCurrent), 3);
    EXPECT_EQ(p.byteLength(FCStrPtr::kStartToCurrent), 2);
    EXPECT_EQ(p.charLength(FCStrPtr::kFromStart), 4);
    EXPECT_EQ(p.charLength(FCStrPtr::kFromCurrent), 2);
    EXPECT_EQ(p.charLength(FCStrPtr::kStartToCurrent), 2);
}

TEST(FCStrPtr, WideCopies) {
    const std::string text = "x" + kHyo;
    FCStrPtr p;
    p.setText(text.c_str());
    const char16_t* wide = p.makeWide(FCStrPtr::kFromStart);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"x\x8868");
    // The wide copy belongs to the record, while the narrow text is still the caller's.
    EXPECT_EQ(p.getFlags(), FCStrPtr::kOwnsWide);
    p.next();
    // The copy is made anew from the cursor, which now stands behind "x".
    EXPECT_EQ(std::u16string(p.makeWide(FCStrPtr::kFromCurrent)), u"\x8868");

    const char16_t given[] = u"\x8868!";
    // The roles are reversed here: the caller's wide text is kept by pointer, and the record makes
    // and owns a narrow copy in the global code page, where 表 is 95 5C.
    p.setWide(given);
    EXPECT_EQ(p.getWide(), given);
    EXPECT_EQ(p.getFlags(), FCStrPtr::kOwnsNarrow);
    EXPECT_EQ(std::string(p.getStart()), kHyo + "!");
    EXPECT_EQ(p.current(), 0x955C);
    p.setText("plain");  // releases the narrow copy (checked by the leak checker)
    EXPECT_EQ(p.getFlags(), 0u);
    EXPECT_EQ(p.getWide(), nullptr);
}

// Calls token until it returns 0 and collects each text with its result. The guard ends the loop
// after 100 rounds if the cursor should stop advancing.
std::vector<std::pair<std::string, int>> tokens(FCStrPtr& p, const int* delimiters, bool keepEmpty,
                                                pf::UINT codePage = 0) {
    std::vector<std::pair<std::string, int>> out;
    FCString token;
    for (int guard = 0; guard < 100; ++guard) {
        int result = p.token(token, delimiters, keepEmpty, nullptr, codePage);
        if (!result) break;
        out.emplace_back(token.getText(), result);
    }
    return out;
}

TEST(FCStrPtr, TokensOverCodeLists) {
    using Tokens = std::vector<std::pair<std::string, int>>;
    const int comma[] = {',', kCodeListEnd};
    const int backslash[] = {'\\', kCodeListEnd};
    FCStrPtr p;
    p.setText("a,b,");
    // The 2 says that the delimiter behind "b" ended the text, so an empty last field follows. It
    // is not returned as a token of its own; splitPtr below does deliver such a field.
    EXPECT_EQ(tokens(p, comma, true), (Tokens{{"a", 1}, {"b", 2}}));
    p.setText(",,a,b");
    // Without keepEmpty the two leading commas yield no tokens.
    EXPECT_EQ(tokens(p, comma, false), (Tokens{{"a", 1}, {"b", 1}}));
    EXPECT_EQ(*p.getCurrent(), '\0');

    const std::string hyo = kHyo + "\\" + kHyo;
    p.setText(hyo.c_str());
    // The bytes are 95 5C 5C 95 5C. In 932 the first and last 5C are trail bytes of 表, so only the
    // middle one separates.
    EXPECT_EQ(tokens(p, backslash, false), (Tokens{{kHyo, 1}, {kHyo, 1}}));

    // The code page passed wins over the record's: in 1252 the trail byte
    // is a backslash of its own.
    p.setText(hyo.c_str());
    EXPECT_EQ(tokens(p, backslash, false, 1252), (Tokens{{"\x95", 1}, {"\x95", 1}}));

    // A code of the list may be a double-byte character.
    const int zhong[] = {0xD6D0, kCodeListEnd};
    const std::string chinese = "x" + kZhongWen + "y";
    p.setText(chinese.c_str());
    p.setCodePage(936);
    // Lists hold character codes, not bytes, so D6 D0 is matched as one delimiter and the
    // following CE C4 stays whole in the second token.
    EXPECT_EQ(tokens(p, zhong, false), (Tokens{{"x", 1}, {"\xCE\xC4y", 1}}));

    // A starting value that no delimiter has shows that token really stored the one it met.
    int delimiter = -5;
    FCString token;
    p.setText("k=v");
    const int equals[] = {'=', kCodeListEnd};
    EXPECT_EQ(p.token(token, equals, false, &delimiter), 1);
    EXPECT_EQ(delimiter, '=');
}

TEST(FCStrPtr, SplitWithSkipListAndRest) {
    const int comma[] = {',', kCodeListEnd};
    const int blank[] = {' ', kCodeListEnd};
    FCStrPtr p;
    p.setText(" a, b, c, d");
    FCString fields[3];
    int state = -1;
    EXPECT_EQ(p.splitPtr(fields, 3, comma, FCString::kSplitRestInLast, blank, &state), 3);
    // The skip list removes the blanks in front of each field. The last field takes the rest
    // unsplit, so the blank inside "c, d" remains.
    EXPECT_STREQ(fields[0].getText(), "a");
    EXPECT_STREQ(fields[1].getText(), "b");
    EXPECT_STREQ(fields[2].getText(), "c, d");
    EXPECT_EQ(state, 1);
    EXPECT_EQ(*p.getCurrent(), '\0');

    p.setText("x,y,");
    const int flags = FCString::kSplitKeepEmpty | FCString::kSplitCursorToStart;
    // The comma at the end opens a third, empty field, which replaces the "c, d" left from the
    // split before.
    EXPECT_EQ(p.splitPtr(fields, 3, comma, flags, nullptr, &state), 3);
    EXPECT_STREQ(fields[2].getText(), "");
    EXPECT_EQ(p.getCurrent(), p.getStart());
}

}  // namespace
