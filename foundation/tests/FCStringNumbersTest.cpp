// FCString numbers in and out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/FCString.h"
#include "foundation/tests/FCStringText.h"

namespace {

using fcstringtest::text;

// The tests read numbers out of text, append or set numbers as text, and parse digit groups into
// bytes. Reads stop at the first character that does not fit, so bad input gives a partial value
// or 0 and no error. The append calls add to the existing text, while the set calls replace it and
// put the cursor back at the start. parseBytes also moves the cursor, so its tests check the
// position besides the bytes.
TEST(FCStringNumbers, ToIntReadsPrefixesAndSigns) {
    struct Case {
        const char* text;
        int value;
    };
    // The prefixes 0x and 0b count in lower case and without a sign: "0X1F" and "-0x10" both stop
    // after the zero. "0b1012" gives 5 because the 2 ends the binary digits. Hexadecimal values
    // fill the 32-bit pattern, so 0xffffffff reads as -1.
    const Case cases[] = {
        {"0x1F", 31},       {"0x1fz", 31},       {"0b101", 5},     {"0b1012", 5},
        {"0x", 0},          {"0b2", 0},          {"", 0},          {" -12", -12},
        {"\t\n+7", 7},      {"12abc", 12},       {"abc", 0},       {"-0x10", 0},
        {"0xffffffff", -1}, {"0x80000000", std::numeric_limits<int>::min()},
        {"2147483647", 2147483647},              {"-2147483648", std::numeric_limits<int>::min()},
        {"0X1F", 0},        {"007", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FCString(c.text).toInt(), c.value) << c.text;
    }
}

TEST(FCStringNumbers, WiderAndUnsignedReads) {
    EXPECT_EQ(FCString("0b101").toULong(), 5u);
    EXPECT_EQ(FCString("4294967295").toULong(), 4294967295u);
    // A minus sign is accepted and wraps modulo 2 to the power 32.
    EXPECT_EQ(FCString("-1").toULong(), 4294967295u);
    EXPECT_EQ(FCString("0xFFFFFFFF").toULong(), 0xFFFFFFFFu);
    EXPECT_EQ(FCString("0x7fffffffffffffff").toInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(FCString(" -9000000000").toInt64(), -9000000000LL);
    EXPECT_EQ(FCString("0b11").toInt64(), 3);

    FCString fromCursor("x=0x10;");
    fromCursor.seek(2, 0);
    // Passing true reads from the cursor, past "x=". The plain call starts at 'x' and gives 0, and
    // neither call moves the cursor.
    EXPECT_EQ(fromCursor.toInt(true), 16);
    EXPECT_EQ(fromCursor.toInt(), 0);
    EXPECT_EQ(fromCursor.getCursor() - fromCursor.getText(), 2);

    EXPECT_DOUBLE_EQ(FCString("  3.25").toDouble(), 3.25);
    EXPECT_DOUBLE_EQ(FCString("-1e3x").toDouble(), -1000.0);
    EXPECT_DOUBLE_EQ(FCString("+0.5").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(FCString("abc").toDouble(), 0.0);
}

TEST(FCStringNumbers, AppendWithRadixWidthAndPad) {
    struct Case {
        std::int64_t value;
        // A positive width is the exact length of the result: 12345 at width 3 loses its leading
        // digits and gives "345", and -5 at width 4 is padded before the sign to "00-5". Zero and
        // negative widths neither pad nor cut. Radix 1 and 37 fall outside the accepted range and
        // append nothing, not even padding.
        int radix, width;
        char pad;
        const char* expected;
    };
    const Case longCases[] = {
        {-5, 10, 4, '0', "00-5"},   {12345, 10, 3, ' ', "345"}, {255, 16, 0, ' ', "ff"},
        {5, 2, 8, '0', "00000101"}, {-255, 16, 0, ' ', "-ff"},  {35, 36, 0, ' ', "z"},
        {0, 10, 0, ' ', "0"},       {7, 10, 1, ' ', "7"},       {-7, 10, 2, ' ', "-7"},
        {42, 10, -3, ' ', "42"},    {42, 1, 0, ' ', ""},        {42, 37, 5, ' ', ""},
        {std::numeric_limits<std::int32_t>::min(), 10, 0, ' ', "-2147483648"},
    };
    for (const Case& c : longCases) {
        FCString s;
        s.appendLong(static_cast<pf::LONG>(c.value), c.radix, c.width, c.pad);
        EXPECT_EQ(text(s), c.expected) << c.value << " radix " << c.radix << " width " << c.width;
    }

    FCString u;
    u.appendULong(4294967295u, 16);
    u.appendULong(9, 10, 3, '0');
    EXPECT_EQ(text(u), "ffffffff009");

    FCString wide;
    wide.appendInt64(std::numeric_limits<std::int64_t>::min());
    // Negative numbers keep a minus sign in every radix tested, so -1 in binary is "-1" and not a
    // row of ones; one pad character fills the width of 3.
    wide.appendInt64(-1, 2, 3, '*');
    EXPECT_EQ(text(wide), "-9223372036854775808*-1");

    FCString ops("n=");
    ops += -12;
    ops += pf::ULONG{4000000000u};
    ops += 2.5;
    // The pieces are "-12", "4000000000" and "2.50", joined without separators.
    EXPECT_EQ(text(ops), "n=-1240000000002.50");
}

TEST(FCStringNumbers, AppendDoubleCutsTrailingZerosToOne) {
    struct Case {
        double value;
        // The value is rounded to this many decimals, then trailing zeros are cut down to one:
        // 0.05 with 14 gives "0.050". With 2 decimals 0.0625 gives "0.06", as no zero is added
        // beyond the limit. Zeros of the whole part stay, so 100 is "100". A value that rounds to
        // zero, such as -0.0001 with 2, becomes "0" without its sign. NaN and infinity append
        // nothing.
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, -1, "0"},
        {-2.5, 1, "-2.5"},
        {1.5, 2, "1.50"},
        {2.0, -1, "2.0"},
        {0.05, 14, "0.050"},
        {1.0 / 3.0, 14, "0.33333333333333"},
        {0.5, 20, "0.50"},
        {100.0, 0, "100"},
        {12.0, 0, "12"},
        {123.456, 2, "123.46"},
        {-0.0001, 2, "0"},
        {0.001, 3, "0.001"},
        {0.0625, 2, "0.06"},
        {1e20, 0, "100000000000000000000"},
        {-1234.5, 13, "-1234.50"},
        {std::nan(""), 2, ""},
        {std::numeric_limits<double>::infinity(), 2, ""},
    };
    for (const Case& c : cases) {
        FCString s;
        s.appendDouble(c.value, c.decimals);
        EXPECT_EQ(text(s), c.expected) << c.value << " with " << c.decimals;
    }
}

TEST(FCStringNumbers, SetReplacesTheText) {
    FCString s(64, "old");
    s.seek(2, 0);
    s.setInt(-42);
    EXPECT_EQ(text(s), "-42");
    EXPECT_EQ(s.getCursor(), s.getText());
    // The block size given at construction outlives the replacement by a shorter text.
    EXPECT_EQ(s.getBlockSize(), 64);
    s.setDouble(0.25);
    EXPECT_EQ(text(s), "0.250");  // one zero after the last significant decimal
}

TEST(FCStringNumbers, ParseBytes) {
    struct Case {
        const char* text;
        // Radix 16 takes two digits for a byte and radix 10 takes three; another radix stores
        // nothing and leaves the cursor. count limits the bytes stored, so "0102" with 1 stops
        // after two digits.
        int count, radix;
        std::string bytes;
        int cursorAfter;
    };
    const Case cases[] = {
        {"0aff1", 5, 16, "\x0a\xff", 5},          // an incomplete group is passed
        {"0AfF", 5, 16, "\x0a\xff", 4},
        {"0102", 1, 16, "\x01", 2},                // stops at the count
        {"001255256", 5, 10, std::string("\x01\xff\x00", 3), 9},  // modulo 256
        {"0g", 3, 16, "", 1},
        {"12", 3, 8, "", 0},                       // other radix: nothing
        {"12", 0, 16, "", 0},
    };
    for (const Case& c : cases) {
        FCString s(c.text);
        pf::BYTE buffer[8] = {};
        int stored = s.parseBytes(buffer, c.count, c.radix);
        // The string is built with its length because a stored byte may be zero, as 256 is modulo
        // 256.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(stored)),
                  c.bytes)
            << c.text;
        EXPECT_EQ(s.getCursor() - s.getText(), c.cursorAfter) << c.text;
    }
    EXPECT_EQ(FCString("12").parseBytes(nullptr, 2, 16), 0);
}

}  // namespace
