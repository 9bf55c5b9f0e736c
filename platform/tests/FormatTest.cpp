/*
 * Checks the formatter against two kinds of expectation. Formats that mean the same in C are run
 * through snprintf with the same value and compared, while the rest are compared with strings
 * written out here. Wide text is converted to the active code page, which is shared state, so the
 * test that switches it does its Japanese checks before the switch.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/text/CodePage.h"

namespace {

// Formats twice: the first pass only measures, the second writes. The buffer has one extra byte
// for the terminator, which is then dropped, so "%5d" with 7 uses 6 bytes and returns 5.
template <typename T>
std::string viaSnprintf(const char* format, T value) {
    int n = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.pop_back();
    return text;
}

// Where the dialect agrees with C, snprintf is the oracle.
TEST(Format, IntegersMatchC) {
    const char* formats[] = {"%d", "%i", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%-+6.2d|",
                             "%u", "%x", "%X", "%#x", "%#X", "%08X", "%-#10x|", "%hd", "%hu", "%hx"};
    // 65535 and 70000 overflow a signed short, so %hd must cut them to 16 bits: 70000 becomes
    // 4464. The last value is the smallest int, written as a difference because 2147483648 is not
    // an int literal.
    const int values[] = {0, 7, -42, 65535, 70000, 2147483647, -2147483647 - 1};
    for (const char* f : formats) {
        for (int v : values) EXPECT_EQ(pf::formatString(f, v), viaSnprintf(f, v)) << f << " " << v;
    }
}

TEST(Format, FloatingPointMatchesC) {
    const char* formats[] = {"%f", "%.2f", "%10.3f", "%-10.1f|", "%+f", "%e", "%.3e", "%g", "%G", "%#g", "%012.4f"};
    const double values[] = {0.0, 1.5, -2.25, 1.0 / 3.0, 123456789.125, 1e-7, 1e300};
    for (const char* f : formats) {
        for (double v : values) EXPECT_EQ(pf::formatString(f, v), viaSnprintf(f, v)) << f << " " << v;
    }
}

TEST(Format, NarrowStringsMatchC) {
    const char* formats[] = {"%s", "%10s|", "%-10s|", "%.2s", "%5.1s|", "%.0s|"};
    for (const char* f : formats) EXPECT_EQ(pf::formatString(f, "abc"), viaSnprintf(f, "abc")) << f;
}

TEST(Format, DialectCases) {
    int ignored = 0;
    EXPECT_EQ(pf::formatString("%ld %lu %lx", -1, 4294967295u, 255u), "-1 4294967295 ff");  // 32-bit
    EXPECT_EQ(pf::formatString("%s|%S|%hs", nullptr, nullptr, nullptr), "(null)|(null)|(null)");
    EXPECT_EQ(pf::formatString("%8s|", static_cast<const char*>(nullptr)), "  (null)|");
    EXPECT_EQ(pf::formatString("%c%c%hc%hC", 'a', 'b', 'c', 'd'), "abcd");
    EXPECT_EQ(pf::formatString("%hs|%hS", "a", "b"), "a|b");
    // A negative width from an argument means left alignment, so -3 with 3 gives "3" and two
    // spaces. In the next check a negative precision counts as none.
    EXPECT_EQ(pf::formatString("%*d|%-*d|%*d|", 4, 1, 3, 2, -3, 3), "   1|2  |3  |");
    EXPECT_EQ(pf::formatString("%.*s|%.*s", 2, "abcdef", -1, "xyz"), "ab|xyz");
    EXPECT_EQ(pf::formatString("100%% %5%|"), "100% %|");
    // %n uses up its argument but stores nothing: %d still gets the 7 and ignored stays 0.
    EXPECT_EQ(pf::formatString("%n%d", &ignored, 7), "7");
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(pf::formatString("%Fd %Nd %Ld", 1, 2, 3), "1 2 3");
    // Unknown conversions are copied as written, and so is a width too large to hold.
    EXPECT_EQ(pf::formatString("%y %o %E end %"), "%y %o %E end %");
    EXPECT_EQ(pf::formatString("%99999999999d", 5), "%99999999999d");
    // Pointers print in upper case, padded to two digits per byte: with 8-byte pointers, 12 zeros
    // and then BEEF.
    EXPECT_EQ(pf::formatString("%p", reinterpret_cast<void*>(std::uintptr_t{0xBEEF})),
              std::string(sizeof(void*) * 2 - 4, '0') + "BEEF");
}

TEST(Format, WideTextTakesTheActiveCodePage) {
    EXPECT_EQ(pf::formatString("[%S]", u"日本語"), "[\x93\xFA\x96\x7B\x8C\xEA]");
    EXPECT_EQ(pf::formatString("[%ls|%lS]", u"語", u"語"), "[\x8C\xEA|\x8C\xEA]");
    EXPECT_EQ(pf::formatString("%C%lc", u'あ', u'a'), "\x82\xA0" "a");
    // Precision counts wide characters but width counts converted bytes: .2 keeps two characters
    // (4 bytes), and 8 pads the 4 bytes of two characters with 4 spaces.
    EXPECT_EQ(pf::formatString("%.2S|%8S|", u"日本語", u"日本"), "\x93\xFA\x96\x7B|    \x93\xFA\x96\x7B|");
    // A precision never keeps half of a surrogate pair.
    EXPECT_EQ(pf::formatString("[%.1S]", u"\U0001F600"), "[]");

    ASSERT_TRUE(pf::setActiveCodePage(pf::CP_WESTERN));
    EXPECT_EQ(pf::formatString("%S", u"é"), "\xE9");
    EXPECT_EQ(pf::formatString("%S", u"日"), "?");
}

TEST(Format, LongResultsAreNotCut) {
    std::string text(5000, 'x');
    EXPECT_EQ(pf::formatString("%s", text.c_str()), text);
    EXPECT_EQ(pf::formatString("%5000d", 1).size(), 5000u);
    // Two brackets, "1." and 1000 decimals make 1004.
    EXPECT_EQ(pf::formatString("<%.1000f>", 1.0).size(), 1004u);

    std::string out = "keep:";
    // A C variadic lambda is a short way to get the va_list that appendFormatV takes. The text
    // already in out has to survive.
    auto append = [&out](const char* format, ...) {
        va_list args;
        va_start(args, format);
        pf::appendFormatV(out, format, args);
        va_end(args);
    };
    append("%s-%d", text.c_str(), 9);
    EXPECT_EQ(out, "keep:" + text + "-9");
}

}  // namespace
