// Settings tables in memory: the ".zpw" grammar, keys with indices, the
// typed getters and setters, and macros.
#include "foundation/UxZpw.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/FCPosString.h"
#include "foundation/FCRect.h"
#include "foundation/tests/FCStringText.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

using fcstringtest::text;

// The table's entries in its order, as the plain lines of toText show them
// for values without line breaks.
Entries entriesOf(const UxZpw& zpw, const Entries& expected) {
    // Looks up each expected key, so the result follows the expected order and a missing key shows
    // as "<missing>". Entries that nobody expected do not appear here; the count in expectTable
    // finds those.
    Entries found;
    for (const auto& [key, value] : expected) {
        FCString out("<missing>");
        zpw.get(out, key.c_str());
        found.emplace_back(key, text(out));
    }
    return found;
}

void expectTable(const UxZpw& zpw, const Entries& expected, const std::string& source) {
    EXPECT_EQ(zpw.getCount(), static_cast<int>(expected.size())) << source;
    EXPECT_EQ(entriesOf(zpw, expected), expected) << source;
}

// In a plain line the key ends at the first blank, tab or "=", and a line that starts with "=" has
// its text taken as the key. A tab ends the value, so "a = b\tc" gives "b", but tabs right after
// the "=" are skipped and trailing blanks are kept. The first value of a key wins. The bytes 81
// 40, a full-width space, count as indentation.
TEST(UxZpwGrammar, LinesBlocksAndComments) {
    // The block type decides how lines are joined: 0 or none keeps breaks and tabs in later lines,
    // 1 drops the breaks, 2 keeps breaks but cuts at tabs, and 3 does both. "-->" ends a block
    // only when nothing follows it, so "--> " is text. A block that is never closed adds no entry.
    const struct {
        std::string source;
        Entries entries;
    } cases[] = {
        {"key", {{"key", ""}}},
        {"=value", {{"value", ""}}},
        {"a = b = c", {{"a", "b = c"}}},
        {"a = b\tc", {{"a", "b"}}},
        {"a =\tb", {{"a", "b"}}},
        {"a = b  ", {{"a", "b  "}}},
        {"x = 1\nx = 2", {{"x", "1"}}},
        {"  ; note\nnote ; x", {{"note", "; x"}}},
        {"width = 640", {{"width", "640"}}},
        {"width=640", {{"width", "640"}}},
        {"width 640", {{"width", "640"}}},
        {"width\t640", {{"width", "640"}}},
        {"width = 640\t; screen", {{"width", "640"}}},
        {"\t a = 1\r\nb = 2\r\r\n\x81\x40" "c = 3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"\x95\x5C = \x95\x5C\x5C", {{"\x95\x5C", "\x95\x5C\x5C"}}},
        {"<--3 = x", {{"<--3", "x"}}},
        {"<-- = 0\ncaption = first\nsecond\nthird\n-->", {{"caption", "first\nsecond\nthird"}}},
        {"<-- = 1\ncaption = first\nsecond\nthird\n-->", {{"caption", "firstsecondthird"}}},
        {"<--\nk = a\tgone\n\n; c\n   b\tkept\n\x81\x40\x81\x40" "c\n-->", {{"k", "a\nb\tkept\nc"}}},
        {"<-- = 2\nk\nb\tcut\n-->", {{"k", "\nb"}}},
        {"<-- = 3\nk\nb\tcut\nc\n-->", {{"k", "bc"}}},
        {"<--\nk = a\n--> \n  -->\nx = 1", {{"k", "a\n--> "}, {"x", "1"}}},
        {"<--\n-->\nx = 1", {{"x", "1"}}},
        {"k = first\n<--\nk = second\nline\n-->", {{"k", "first"}}},
        {"<--\nk = v\nmore", {}},
        {"; only\n\n  \n", {}},
    };
    for (const auto& c : cases) {
        UxZpw zpw;
        // Parsing succeeds even if the text holds nothing but comments; only an empty text gives
        // false, as the next test shows.
        EXPECT_TRUE(zpw.parse(c.source.c_str(), false)) << c.source;
        expectTable(zpw, c.entries, c.source);
    }
}

TEST(UxZpwGrammar, ParseKeepsOrClearsTheTable) {
    UxZpw zpw;
    EXPECT_TRUE(zpw.isSaveEnabled());
    zpw.set("old", "1");
    EXPECT_FALSE(zpw.parse("", true));
    // With true the existing entries stay and win over the text: "old" keeps 1 and only "new" is
    // added.
    EXPECT_TRUE(zpw.parse("old = 2\nnew = 3", true));
    expectTable(zpw, {{"new", "3"}, {"old", "1"}}, "keep");
    EXPECT_TRUE(zpw.isSaveEnabled());
    // With false the table is emptied and saving is turned off, even though the empty text makes
    // the call return false.
    EXPECT_FALSE(zpw.parse("", false));
    EXPECT_EQ(zpw.getCount(), 0);
    EXPECT_FALSE(zpw.isSaveEnabled());
    zpw.enableSave();
    EXPECT_EQ(zpw.flags, UxZpw::kSaveFlag);
}

TEST(UxZpwGetters, IndexedKeysAndMissingKeys) {
    UxZpw zpw;
    zpw.parse("item = plain\nitem0 = zero\nitem12 = twelve", true);
    FCString out;
    // The index is appended to the key in decimal, so 0 means "item0" and 12 means "item12"; -1
    // stands for no index.
    EXPECT_TRUE(zpw.get(out, "item", 0));
    EXPECT_EQ(text(out), "zero");
    EXPECT_TRUE(zpw.get(out, "item", -1));
    EXPECT_EQ(text(out), "plain");
    EXPECT_TRUE(zpw.get(out, "item", 12));
    EXPECT_EQ(text(out), "twelve");
    out = "untouched";
    int number = 5;
    // A failed getter must leave its output alone, so callers can put their own default there
    // beforehand.
    EXPECT_FALSE(zpw.get(out, "item", 1));
    EXPECT_FALSE(zpw.getInt(number, "none"));
    EXPECT_EQ(text(out), "untouched");
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(zpw.contains("item0"));
    EXPECT_FALSE(zpw.contains("item1"));
}

TEST(UxZpwGetters, NumbersRectanglesPointsAndPositionedTexts) {
    UxZpw zpw;
    zpw.parse("hex = 0x10\nbin = 0b101\nneg = -7\nbig = 4294967295\n"
              "r = 10,20,-5,30\nsparse = 1,,3,4\nlong = 1,2,3,4,5\nshort = 9\n"
              "p = 3, 4\npos = 1, 2, a,b\nbare = 5",
              true);
    int i = 0;
    pf::DWORD u = 0;
    EXPECT_TRUE(zpw.getInt(i, "hex"));
    EXPECT_EQ(i, 16);
    zpw.getInt(i, "bin");
    EXPECT_EQ(i, 5);
    zpw.getInt(i, "neg");
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(zpw.getULong(u, "big"));
    EXPECT_EQ(u, 4294967295u);

    // The text holds left, top, width and height. For "r" the right edge is 10 - 5 = 5, so the
    // sides are swapped to 5 and 10, and the bottom is 20 + 30 = 50. An empty or missing field
    // counts as 0, and a fifth one is ignored.
    const struct {
        const char* key;
        FCRect rect;
    } rects[] = {
        {"r", FCRect(5, 20, 10, 50)},
        {"sparse", FCRect(1, 0, 4, 4)},
        {"long", FCRect(1, 2, 4, 6)},
        {"short", FCRect(9, 0, 9, 0)},
    };
    for (const auto& c : rects) {
        FCRect r;
        EXPECT_TRUE(zpw.getRect(r, c.key));
        EXPECT_EQ(r, c.rect) << c.key;
        EXPECT_LE(r.getLeft(), r.getRight());
    }

    pf::POINT p{};
    EXPECT_TRUE(zpw.getPoint(p, "p"));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    // The missing y is set to 0; the 4 from the call before does not survive.
    zpw.getPoint(p, "short");
    EXPECT_EQ(p.x, 9);
    EXPECT_EQ(p.y, 0);

    UxPosString pos;
    // Only the first two commas separate fields, so the text may contain commas itself; the blank
    // in front of it is dropped.
    EXPECT_TRUE(zpw.getPosString(pos, "pos"));
    EXPECT_EQ(text(pos), "a,b");
    EXPECT_EQ(pos.getX(), 1);
    EXPECT_EQ(pos.getY(), 2);
    zpw.getPosString(pos, "bare");
    EXPECT_EQ(text(pos), "");
    EXPECT_EQ(pos.getX(), 5);
    EXPECT_EQ(pos.getY(), 0);

    FCString fields[3];
    // With three fields for five values, the flag puts the unsplit rest, "3,4,5", in the last
    // field.
    EXPECT_TRUE(zpw.getList("long", fields, 3, ",", FCString::kSplitRestInLast, " "));
    EXPECT_EQ(text(fields[0]), "1");
    EXPECT_EQ(text(fields[2]), "3,4,5");
    EXPECT_FALSE(zpw.getList("none", fields, 3, ",", 0, nullptr));
}

TEST(UxZpwGetters, DefaultsAreStoredOnlyOnRequest) {
    UxZpw zpw;
    zpw.parse("have = 1", true);
    FCString s;
    int i = 0;
    pf::DWORD u = 0;
    FCRect r;
    pf::POINT p{};
    UxPosString pos;
    EXPECT_FALSE(zpw.get(s, "s", "dflt", 2, false));
    EXPECT_EQ(text(s), "dflt");
    EXPECT_FALSE(zpw.contains("s2"));
    // The result tells whether the key was found, so it stays false even when the default is
    // stored. Index 2 makes the stored key "s2".
    EXPECT_FALSE(zpw.get(s, "s", "dflt", 2, true));
    EXPECT_FALSE(zpw.getInt(i, "i", -3, -1, true));
    EXPECT_FALSE(zpw.getULong(u, "u", 7, 0, true));
    EXPECT_FALSE(zpw.getRect(r, "r", FCRect(1, 2, 11, 22), -1, true));
    EXPECT_FALSE(zpw.getPoint(p, "p", 5, 6, -1, true));
    EXPECT_FALSE(zpw.getPosString(pos, "pos", 7, 8, "txt", -1, true));
    EXPECT_EQ(pos.getX(), 7);
    EXPECT_EQ(text(pos), "txt");
    // An existing value wins over the default 9 and is not overwritten.
    EXPECT_TRUE(zpw.getInt(i, "have", 9, -1, true));
    EXPECT_EQ(i, 1);

    FCString all;
    zpw.toText(all);
    // The rectangle from (1,2) to (11,22) is stored with its size, 10 by 20, in the form getRect
    // reads.
    EXPECT_EQ(text(all), "have=1\ni=-3\np=5,6\npos=7,8,txt\nr=1,2,10,20\ns2=dflt\nu0=7\n");

    int flags = 0x10;
    // A nonzero value sets all bits of the mask: 0x10 | 0x3 = 0x13. Below, the missing "off" takes
    // its default 0 and clears bit 0x1, giving 0x12; other bits are left alone.
    zpw.getFlag(flags, "have", 0x3, 0, false);
    EXPECT_EQ(flags, 0x13);
    zpw.getFlag(flags, "off", 0x1, 0, true);
    EXPECT_EQ(flags, 0x12);
    EXPECT_TRUE(zpw.contains("off"));
}

TEST(UxZpwSetters, ValueTextsAndRemoval) {
    UxZpw zpw;
    zpw.setInt("i", -5);
    zpw.setULong("u", 4294967295u, 1);
    // The sides are put in order before the size is taken: 10 and 5 become left 5 and width 5, and
    // the height is 50 - 20 = 30.
    zpw.setRect("r", FCRect(10, 20, 5, 50));
    zpw.setPoint("p", pf::POINT{-1, 2});
    zpw.setPosString("t", 3, 4, "a,b");
    zpw.set("s", nullptr);
    // Unlike parse, set replaces an existing value.
    zpw.set("s", "replaced");
    FCString all;
    zpw.toText(all);
    EXPECT_EQ(text(all), "i=-5\np=-1,2\nr=5,20,5,30\ns=replaced\nt=3,4,a,b\nu1=4294967295\n");

    zpw.setInt("k", 0, 0);
    zpw.setInt("k", 1, 1);
    zpw.setInt("k", 3, 3);
    // Both ends of the range are included, and the gap at "k2" does no harm.
    zpw.removeRange("k", 1, 3);
    zpw.remove("i");
    zpw.remove("absent");
    EXPECT_TRUE(zpw.contains("k0"));
    EXPECT_FALSE(zpw.contains("k1"));
    EXPECT_FALSE(zpw.contains("k3"));
    EXPECT_FALSE(zpw.contains("i"));

    // The flags start at 0 so that a clear that put the default flags back would be noticed.
    zpw.flags = 0;
    zpw.clear();
    EXPECT_EQ(zpw.getCount(), 0);
    EXPECT_EQ(zpw.flags, 0u) << "clear keeps the flags";
}

TEST(UxZpwMacros, DefinitionsReplaceTheirMarks) {
    UxZpw zpw;
    // Definitions are separated by ";" and split at their first dot, so macro 3 is "a.b". Empty
    // ones are skipped and the first definition of a number wins. "9" without a dot defines an
    // empty text, so "%9%" vanishes. "%1" without a closing "%" stays as it is.
    EXPECT_TRUE(zpw.parseWithMacros("path = %1%\\btn.gyu\nsize = %2%\nname = %3%%9%\nraw = %1",
                                    "1.res\\c;;2.16;3.a.b;1.again;9"));
    expectTable(zpw,
                {{"name", "a.b"}, {"path", "res\\c\\btn.gyu"}, {"raw", "%1"}, {"size", "16"}},
                "macros");

    // Macros outlive a parse, and addMacro does not replace one that exists: the old text has to
    // be removed first, and 64 loses to 32.
    zpw.removeMacro(2);
    zpw.addMacro(2, "32");
    zpw.addMacro(2, "64");
    EXPECT_TRUE(zpw.parseWithMacros("other = %2%", ""));
    FCString out;
    zpw.get(out, "other");
    EXPECT_EQ(text(out), "32");

    zpw.clear();
    // A mark whose macro is not defined stays in the value, unlike one whose macro is empty.
    EXPECT_TRUE(zpw.parseWithMacros("gone = %1%", ""));
    zpw.get(out, "gone");
    EXPECT_EQ(text(out), "%1%") << "clear removes the macros";
}

}  // namespace
