// FCString tokenising and line reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "foundation/tests/FCStringText.h"

namespace {

using pf::testing::ScopedAllocationFailure;

using fcstringtest::kHyo;

using fcstringtest::text;

struct Read {
    std::string token;
    int result;
};

// Collects tokens until kNoToken, with the result code beside each one. The limit of 100 calls
// turns a cursor that stops advancing into a failed comparison instead of an endless loop;
// expected lists must stay shorter than that.
std::vector<Read> allTokens(const std::string& source, const char* delimiters, bool keepEmpty) {
    FCString s(source.c_str());
    std::vector<Read> out;
    FCString token;
    for (int guard = 0; guard < 100; ++guard) {
        int result = s.token(token, delimiters, keepEmpty);
        if (result == FCString::kNoToken) break;
        out.push_back({text(token), result});
    }
    return out;
}

std::vector<std::string> allLines(const std::string& source, int flags) {
    FCString s(source.c_str());
    std::vector<std::string> out;
    FCString line;
    for (int guard = 0; guard < 100 && s.readLine(line, flags); ++guard) out.push_back(text(line));
    return out;
}

// Must be in the same namespace as Read, since std::vector's own comparison finds it through the
// argument type.
bool operator==(const Read& a, const Read& b) { return a.token == b.token && a.result == b.result; }

// GoogleTest finds this by the argument type and uses it in failure messages; without it a Read
// would be shown as raw bytes.
void PrintTo(const Read& r, std::ostream* os) {
    *os << "{\"" << r.token << "\", " << r.result << "}";
}

TEST(FCStringTokens, TokenTable) {
    struct Case {
        std::string source;
        const char* delimiters;
        bool keepEmpty;
        std::vector<Read> expected;
    };
    // Result 2 marks a token whose delimiter ends the text while empty tokens are kept: one more
    // empty field follows, but token does not deliver it. So "a,b," gives "b" with 2 and then
    // nothing, and "," gives a single empty token with 2. Without keepEmpty the runs of delimiters
    // collapse and the result stays 1. Null delimiters give the whole text.
    const std::vector<Case> cases = {
        {"a,b,", ",", true, {{"a", 1}, {"b", 2}}},
        {"a,b,", ",", false, {{"a", 1}, {"b", 1}}},
        {",,a,,b", ",", true, {{"", 1}, {"", 1}, {"a", 1}, {"", 1}, {"b", 1}}},
        {",,a,,b", ",", false, {{"a", 1}, {"b", 1}}},
        {"a b;c", " ;", false, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {",", ",", true, {{"", 2}}},
        {"", ",", true, {}},
        {",,,", ",", false, {}},
        {"abc", nullptr, false, {{"abc", 1}}},
        // A trail byte equal to a delimiter never splits its character.
        {kHyo + "\\" + kHyo + "\\", "\\", false, {{kHyo, 1}, {kHyo, 1}}},
        {kHyo + "|" + kHyo, "|\\", true, {{kHyo, 1}, {kHyo, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allTokens(c.source, c.delimiters, c.keepEmpty), c.expected)
            << c.source << " keep " << c.keepEmpty;
    }
}

TEST(FCStringTokens, TokenReportsItsDelimiterAndLeavesTheDestinationWhenNothingIsRead) {
    FCString s("a;b");
    FCString token("old");
    // A start value that no delimiter in the set has, so both the ';' and the 0 reported at the
    // end of the text must have been written by the call.
    pf::UINT delimiter = 99;
    EXPECT_EQ(s.token(token, ",;", false, &delimiter), FCString::kToken);
    EXPECT_EQ(delimiter, static_cast<pf::UINT>(';'));
    EXPECT_EQ(s.token(token, ",;", false, &delimiter), FCString::kToken);
    EXPECT_EQ(delimiter, 0u);
    EXPECT_STREQ(token.getText(), "b");
    EXPECT_EQ(s.token(token, ",;", false, &delimiter), FCString::kNoToken);
    EXPECT_STREQ(token.getText(), "b");

    FCString delimitersOnly(" ,, ");
    EXPECT_EQ(delimitersOnly.token(token, ", "), FCString::kNoToken);
    EXPECT_STREQ(token.getText(), "b");
    // Skipping the delimiters has used up the text even though no token was found; the destination
    // is left alone, but the cursor is not.
    EXPECT_EQ(*delimitersOnly.getCursor(), '\0');
}

TEST(FCStringTokens, LongTokensAreCopiedWhole) {
    const std::string longToken(5000, 'x');
    FCString s((longToken + ",y").c_str());
    FCString token;
    EXPECT_EQ(s.token(token, ","), FCString::kToken);
    EXPECT_EQ(text(token), longToken);
    // The token gets the default block size however long it is; only its capacity grows with the
    // text.
    EXPECT_EQ(token.getBlockSize(), FCString::kDefaultBlockSize);
}

TEST(FCStringTokens, TokenOutOfMemoryKeepsTheDestination) {
    FCString s("abc,def");
    FCString token("old");
    {
        // Limited to this block, so the check of the destination below runs with allocation
        // working again.
        ScopedAllocationFailure fail;
        try {
            s.token(token, ",");
            FAIL() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCString");
        }
    }
    EXPECT_STREQ(token.getText(), "old");
}

// Counting starts at the cursor, not at the start of the text: from offset 2 the text is "a,b,,c",
// which has four fields, or three without the empty one.
TEST(FCStringTokens, CountTokensRestoresTheCursor) {
    FCString s("x a,b,,c");
    s.seek(2, 0);
    EXPECT_EQ(s.countTokens(",", true), 4);
    EXPECT_EQ(s.countTokens(",", false), 3);
    EXPECT_EQ(s.getCursor(), s.getText() + 2);
}

TEST(FCStringTokens, SplitTable) {
    struct Case {
        std::string source;
        int count;
        int flags;
        const char* skip;
        std::vector<std::string> fields;
        int state;
    };
    const int keep = FCString::kSplitKeepEmpty;
    const int rest = FCString::kSplitRestInLast;
    // The state tells how the split ended: 0 means the text ran out before the array was full, 1
    // that the last field was read normally, 2 that the array is full but an empty field at the
    // end is still due. So "a,b," with room for three delivers the empty field and gives 1, while
    // room for two gives 2. The skip characters are removed only in front of a field, which is why
    // "b " keeps its blank.
    const std::vector<Case> cases = {
        {"a,b,", 3, keep, nullptr, {"a", "b", ""}, 1},
        {"a,b,", 2, keep, nullptr, {"a", "b"}, 2},
        {"a,b,", 3, 0, nullptr, {"a", "b"}, 0},
        {"a,b,c,d", 2, rest, nullptr, {"a", "b,c,d"}, 1},
        {"a,,b", 3, keep, nullptr, {"a", "", "b"}, 1},
        {" a, b ,c", 3, 0, " ", {"a", "b ", "c"}, 1},
        {"a", 3, 0, nullptr, {"a"}, 0},
        {"", 2, keep, nullptr, {}, 0},
    };
    for (const Case& c : cases) {
        FCString s(c.source.c_str());
        std::vector<FCString> fields(static_cast<std::size_t>(c.count));
        // Not a possible result, so a split that failed to report its state would be noticed.
        int state = -1;
        int filled = s.split(fields.data(), c.count, ",", c.flags, c.skip, &state);
        // Stops the test on a wrong count, as the loop below indexes the expected fields with it.
        ASSERT_EQ(filled, static_cast<int>(c.fields.size())) << c.source << " " << c.count;
        for (int i = 0; i < filled; ++i) EXPECT_EQ(text(fields[i]), c.fields[i]) << c.source;
        EXPECT_EQ(state, c.state) << c.source << " " << c.count;
    }
}

TEST(FCStringTokens, SplitPlacesTheCursorAsAsked) {
    FCString s("a,b,c,d");
    FCString fields[2];
    s.split(fields, 2, ",", 0);
    EXPECT_STREQ(s.getCursor(), "c,d");
    s.split(fields, 2, ",", FCString::kSplitCursorBack);
    // The cursor goes back to where this call began, not to the start of the text, although the
    // fields were filled.
    EXPECT_STREQ(s.getCursor(), "c,d");
    EXPECT_STREQ(fields[0].getText(), "c");
    s.split(fields, 1, ",", FCString::kSplitCursorToStart);
    EXPECT_EQ(s.getCursor(), s.getText());

    FCString bools("a,,b");
    EXPECT_EQ(bools.split(fields, 2, ",", true, true), 2);
    EXPECT_STREQ(fields[0].getText(), "a");
    // The last field takes the rest as it stands after the first delimiter, so the second comma
    // stays in it.
    EXPECT_STREQ(fields[1].getText(), ",b");
}

TEST(FCStringTokens, SplitContinueDeliversTheTrailingEmptyField) {
    FCString s("x,y,");
    FCString fields[2];
    // The state is both input and output: start it at 0 and pass it on unchanged between calls.
    // Once "y" is read the text is used up, and only the state still knows that an empty field is
    // due.
    int state = 0;
    const int keep = FCString::kSplitKeepEmpty;
    EXPECT_EQ(s.splitContinue(fields, 2, ",", keep, nullptr, state), 2);
    EXPECT_EQ(state, FCString::kTokenBeforeEmptyEnd);
    // Makes sure that the next call really writes an empty field and does not just count one.
    fields[0] = "stale";
    EXPECT_EQ(s.splitContinue(fields, 2, ",", keep, nullptr, state), 1);
    EXPECT_STREQ(fields[0].getText(), "");
    EXPECT_EQ(state, FCString::kToken);
    EXPECT_EQ(s.splitContinue(fields, 2, ",", keep, nullptr, state), 0);
    EXPECT_EQ(state, FCString::kNoToken);
}

TEST(FCStringTokens, SplitIntoValues) {
    FCString ints(" 1, 0x10, -3,,7");
    int values[10] = {};
    // An empty field becomes 0 and keeps its place, and the 0x prefix selects base 16. Five values
    // are stored although there is room for ten.
    EXPECT_EQ(ints.splitInts(values, 10, ",", " "), 5);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 16, -3, 0, 7}));

    FCString ulongs("0b101;4294967295;9");
    pf::ULONG unsignedValues[2] = {};
    // The array size stops the split, so the 9 is not read. 4294967295 is the largest unsigned
    // 32-bit value and would not survive a signed 32-bit conversion.
    EXPECT_EQ(ulongs.splitULongs(unsignedValues, 2, ";"), 2);
    EXPECT_EQ(unsignedValues[0], 5u);
    EXPECT_EQ(unsignedValues[1], 4294967295u);

    FCString strings(" a,\tb c,  ");
    FCString fields[4];
    // Blanks inside a field stay. After the last comma only blanks remain; they are trimmed to an
    // empty field, which still counts.
    EXPECT_EQ(strings.splitStrings(fields, 4, ",", " \t"), 3);
    EXPECT_STREQ(fields[0].getText(), "a");
    EXPECT_STREQ(fields[1].getText(), "b c");
    EXPECT_STREQ(fields[2].getText(), "");
}

TEST(FCStringTokens, ReadLineTable) {
    using Lines = std::vector<std::string>;
    const std::string fullWidthSpace = "\x81\x40";
    struct Case {
        std::string source;
        int flags;
        Lines lines;
    };
    const int trim = FCString::kLineTrimBlanks;
    const int keep = FCString::kLineKeepEmpty;
    // The full-width flag only adds to blank trimming; used alone, as one case below does, it
    // trims nothing.
    const int both = FCString::kLineTrimBlanks | FCString::kLineTrimFullWidth;
    // With this flag just the characters named by the single flags are trimmed, so a tab in front
    // protects the space behind it when only spaces are named. The ordinary keep flag has no
    // effect here; kLineKeepEmptyExplicit takes its place.
    const int explicitSet = FCString::kLineExplicitSet;
    const std::vector<Case> cases = {
        // With empty lines kept, each CR LF pair yields one more empty line.
        {"a\r\nb\r\n", keep, {"a", "", "b", ""}},
        {"a\r\nb\r\n", 0, {"a", "b"}},
        {"a\n\nb", 0, {"a", "b"}},
        {"a\n\nb", keep, {"a", "", "b"}},
        // Only the front is trimmed; blank lines vanish unless kept.
        {"  a\n\t b  \n \n c", trim, {"a", "b  ", "c"}},
        {"  a\n\t b  \n \n c", trim | keep, {"a", "b  ", "", "c"}},
        {fullWidthSpace + " x\n", both, {"x"}},
        {fullWidthSpace + " x\n", trim, {fullWidthSpace + " x"}},
        {fullWidthSpace + "x", FCString::kLineTrimFullWidth, {fullWidthSpace + "x"}},
        {"\t a\n", explicitSet | FCString::kLineTrimTab, {" a"}},
        {"\t a\n", explicitSet | FCString::kLineTrimSpace, {"\t a"}},
        {fullWidthSpace + "\tz",
         explicitSet | FCString::kLineTrimFullWidthSpace | FCString::kLineTrimTab,
         {"z"}},
        {" a\n\n b", explicitSet | FCString::kLineTrimSpace | FCString::kLineKeepEmptyExplicit,
         {"a", "", "b"}},
        {" a\n\n b", explicitSet | FCString::kLineTrimSpace | keep, {"a", "b"}},
        {kHyo + "\r\n" + kHyo, trim, {kHyo, kHyo}},
        {"", keep, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allLines(c.source, c.flags), c.lines) << c.source << " flags " << c.flags;
    }
}

TEST(FCStringTokens, ReadLineWithBools) {
    FCString s("\x81\x40 x\n \ty");
    FCString line;
    // The second switch adds the full-width space to the trimmed characters; the next line has
    // ordinary blanks only and does without it.
    EXPECT_TRUE(s.readLine(line, true, true));
    EXPECT_STREQ(line.getText(), "x");
    EXPECT_TRUE(s.readLine(line, true, false));
    EXPECT_STREQ(line.getText(), "y");
    EXPECT_FALSE(s.readLine(line, true, false));
}

// In a single-byte code page the full-width space does not exist, and its
// two bytes must not be trimmed as separate characters.
TEST(FCStringTokens, FullWidthTrimIsNoOpInWesternCodePage) {
    FCString::setCodePage(1252);
    // Each line starts with one half of the full-width space 81 40, since '@' is 0x40.
    FCString s("@x\n\x81y");
    FCString line;
    ASSERT_TRUE(s.readLine(line, FCString::kLineTrimBlanks | FCString::kLineTrimFullWidth));
    EXPECT_STREQ(line.getText(), "@x");
    ASSERT_TRUE(s.readLine(line, FCString::kLineTrimBlanks | FCString::kLineTrimFullWidth));
    EXPECT_STREQ(line.getText(), "\x81y");
    FCString::setCodePage(932);
}

TEST(FCStringTokens, ReadTokenTrimsAndKeepsAsAsked) {
    auto tokens = [](int flags) {
        FCString s("  a ; ;b");
        std::vector<std::string> out;
        FCString token;
        while (s.readToken(token, ";", flags)) out.push_back(text(token));
        return out;
    };
    // Trimming turns the middle token " " into an empty one, which is then dropped. With no flags
    // it is not empty and is returned as it is.
    EXPECT_EQ(tokens(FCString::kLineTrimBlanks), (std::vector<std::string>{"a ", "b"}));
    EXPECT_EQ(tokens(FCString::kLineTrimBlanks | FCString::kLineKeepEmpty),
              (std::vector<std::string>{"a ", "", "b"}));
    EXPECT_EQ(tokens(0), (std::vector<std::string>{"  a ", " ", "b"}));
}

TEST(FCStringTokens, GetLineTable) {
    // Offsets: "ab" at 0 and 1, LF 2, "cd" at 3 and 4, LF 5, the empty line's LF 6, "ef" at 7 and
    // 8, the terminator 9.
    const std::string source = "ab\ncd\n\nef";
    struct Case {
        int cursor;
        int part;
        const char* line;
    };
    // Part 0 is the whole line with its LF, 1 runs from the cursor to the line's end, and -1 from
    // the line's start through the character under the cursor, so offset 4 gives "cd". Some
    // positions differ: on an LF part 1 is empty, an empty line gives no LF, and at offset 0 part
    // -1 is empty.
    const Case cases[] = {
        {4, 0, "cd\n"},  {4, 1, "d\n"}, {4, -1, "cd"},
        {5, 0, "cd\n"},  {5, 1, ""},    {5, -1, "cd\n"},  // on the LF that ends "cd"
        {6, 0, ""},                                        // the empty line
        {9, 0, "ef"},    {9, -1, "ef"},                    // on the terminator
        {0, 0, "ab\n"},  {0, -1, ""},  {0, 1, "ab\n"},
    };
    for (const Case& c : cases) {
        FCString s(source.c_str());
        s.seek(c.cursor, 0);
        // The old text shows that an empty result replaces the destination and does not leave it
        // alone.
        FCString line("old");
        s.getLine(line, c.part);
        EXPECT_STREQ(line.getText(), c.line) << c.cursor << " part " << c.part;
        EXPECT_EQ(s.getCursor(), s.getText() + c.cursor);
    }
}

}  // namespace
