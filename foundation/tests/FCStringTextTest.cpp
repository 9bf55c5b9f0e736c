// FCString conversions to UTF-16 and UTF-8, the scramble and its printable
// form. Expected bytes come from python3's codecs (cp932, gbk, cp1252,
// utf-8) and from tools/text-scramble-vector.py, written from the
// scramble's description alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ByteRotation.h"
#include "foundation/HeapText.h"
#include "foundation/FCString.h"
#include "foundation/tests/FCStringText.h"

namespace {

using fcstringtest::text;

// "表示テスト" and "ｱｲｳ①" in code page 932, UTF-8 and UTF-16.
constexpr char kHyojiTest932[] = "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67";
constexpr char kHyojiTestUtf8[] =
    "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
constexpr char16_t kHyojiTestWide[] = u"\x8868\x793A\x30C6\x30B9\x30C8";
// Three single-byte katakana and one double-byte sign: 5 bytes here but 12 in UTF-8, so a buffer
// sized by the source length would be too short.
constexpr char kKana932[] = "\xB1\xB2\xB3\x87\x40";
constexpr char kKanaUtf8[] = "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3\xE2\x91\xA0";
// "中文简体" in code page 936 and UTF-8; "café" in 1252 and UTF-8.
constexpr char kChinese936[] = "\xD6\xD0\xCE\xC4\xBC\xF2\xCC\xE5";
constexpr char kChineseUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87\xE7\xAE\x80\xE4\xBD\x93";
constexpr char kCafe1252[] = "caf\xE9";
constexpr char kCafeUtf8[] = "caf\xC3\xA9";

TEST(FCStringText, WideConversionsInTheActiveCodePage) {
    FCString s(kHyojiTest932);
    // The caller owns the returned buffer and gives it back through freeWide. It is freed before
    // back is examined, so back must hold a converted copy.
    char16_t* wide = s.toWide();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), kHyojiTestWide);
    FCString back("old");
    back.fromWide(wide);
    FCString::freeWide(wide);
    EXPECT_EQ(text(back), kHyojiTest932);
    EXPECT_EQ(back.getCursor(), back.getText());

    // Null empties the string and does not leave the previous text in place.
    back.fromWide(nullptr);
    EXPECT_TRUE(back.isEmpty());
    // A character that code page 932 lacks becomes its default character.
    back.fromWide(u"a\x00E9");
    EXPECT_EQ(text(back), "a?");
}

TEST(FCStringText, Utf8ConversionsTable) {
    struct Case {
        pf::UINT codePage;
        const char* multibyte;
        const char* utf8;
    };
    const Case cases[] = {
        {932, kHyojiTest932, kHyojiTestUtf8},
        {932, kKana932, kKanaUtf8},
        {936, kChinese936, kChineseUtf8},
        {1252, kCafe1252, kCafeUtf8},
        {932, "", ""},
    };
    for (const Case& c : cases) {
        // Both static conversions return a heap buffer that the caller must release, which
        // HeapChars does here. An empty input still gives a buffer, holding just the zero.
        HeapChars utf8(FCString::mbToUtf8(c.multibyte, c.codePage));
        ASSERT_NE(utf8, nullptr);
        EXPECT_STREQ(utf8.get(), c.utf8) << c.codePage;
        HeapChars multibyte(FCString::utf8ToMb(c.utf8, c.codePage));
        ASSERT_NE(multibyte, nullptr);
        EXPECT_STREQ(multibyte.get(), c.multibyte) << c.codePage;
    }
    // Null means failure, either because there was no input or because the code page, such as 437,
    // is not supported.
    EXPECT_EQ(FCString::mbToUtf8(nullptr, 932), nullptr);
    EXPECT_EQ(FCString::utf8ToMb("x", 437), nullptr);

    FCString s("old");
    s.fromUTF8(kHyojiTestUtf8);
    EXPECT_EQ(text(s), kHyojiTest932);
    // The member function takes no page and uses the active one, so it has to be switched before
    // the Chinese text is converted.
    FCString::setCodePage(936);
    s.fromUTF8(kChineseUtf8);
    EXPECT_EQ(text(s), kChinese936);
    FCString::setCodePage(932);
}

TEST(FCStringText, RotationTableMatchesTheIndependentGenerator) {
    pf::BYTE table[16];
    makeRotationTable(12345, kRotationRange, table, 16);
    const pf::BYTE expected[16] = {0, 5, 7, 4, 5, 0, 1, 6, 5, 5, 3, 2, 1, 6, 2, 4};
    EXPECT_EQ(std::memcmp(table, expected, sizeof table), 0);
}

TEST(FCStringText, ScrambleFixedVectors) {
    struct Case {
        int key;
        std::string plain;
        std::string scrambled;
    };
    // Each byte is rotated left by its entry in the table for the key. With 12345 the entries
    // start 0, 5, 7: 'T' 0x54 stays 0x54, 'h' 0x68 becomes 0x0D and 'e' 0x65 becomes 0xB2.
    const Case cases[] = {
        {12345, "The quick brown fox\n",
         "\x54\x0D\xB2\x02\x2E\x75\xD2\xD8\x6D\x04\x13\xC9\xDE\xDD\xB9\x02\x33\xBD\x78\x28"},
        {-1, "\x95\x5C\x8E\xA6" "abc", "\x95\xE2\xD1\x9A\x61\x98\x1B"},
    };
    for (const Case& c : cases) {
        FCString s(c.plain.c_str());
        s.scramble(c.key);
        EXPECT_EQ(text(s), c.scrambled) << c.key;
        s.unscramble(c.key);
        EXPECT_EQ(text(s), c.plain) << c.key;
    }
}

TEST(FCStringText, ScrambleRepeatsEvery256Bytes) {
    const std::string plain(300, 'A');
    FCString s(plain.c_str());
    s.scramble(12345);
    const std::string scrambled = text(s);
    // The slice spans the seam: its last six bytes, from offset 256, are 0x41 rotated by 0, 5, 7,
    // 4, 5 and 0, the start of the table again.
    EXPECT_EQ(scrambled.substr(250, 12),
              "\x50\x28\x0a\x28\x05\x14\x41\x28\xa0\x14\x28\x41");
    EXPECT_EQ(scrambled.substr(256), scrambled.substr(0, 44));
}

TEST(FCStringText, ScrambleMakesSharedTextPrivate) {
    FCString original("shared text");
    FCString copy(original);
    copy.scramble(7);
    EXPECT_STREQ(original.getText(), "shared text");
    EXPECT_NE(text(copy), "shared text");
    // The cursor must point into the new private text, not into the one still held by original.
    EXPECT_EQ(copy.getCursor(), copy.getText());
    FCString empty;
    empty.scramble(7);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(FCStringText, EncodedTextIsPrintableAndDecodesBack) {
    // Mixes a line feed, double-byte characters and the bytes 01, 7F and FF, none of which may
    // appear as they are in a printable form.
    const std::string plain = std::string("volume=80\n") + kHyojiTest932 + "\x01\x7F\xFF";
    FCString s(plain.c_str());
    FCString shared(s);
    s.encodeText(20240601);
    EXPECT_EQ(text(shared), plain);
    const std::string encoded = text(s);
    // A byte takes one or two characters in the encoded form, hence the bounds of one and two
    // times the plain size.
    EXPECT_GE(encoded.size(), plain.size());
    EXPECT_LE(encoded.size(), plain.size() * 2);
    for (char c : encoded) {
        // Bytes from 0x80 up fail whichever way char is signed: as negative values they miss the
        // lower bound, as positive ones the upper.
        EXPECT_TRUE(c > ' ' && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(s.decodeText(20240601));
    EXPECT_EQ(text(s), plain);
}

// The key plays no part in these refusals, and a refused text must read back unchanged, so
// decoding may not write into the string before it knows the whole text is valid.
TEST(FCStringText, DecodeRefusesTextThatIsNotAnEncodedForm) {
    for (const char* bad : {"abc def", "ab!", "a\x82\xA0", "A"}) {  // "A" decodes to a zero byte
        FCString s(bad);
        EXPECT_FALSE(s.decodeText(1)) << bad;
        EXPECT_STREQ(s.getText(), bad);
    }
    FCString empty;
    // Empty text is a valid encoded form of empty text, not an error.
    EXPECT_TRUE(empty.decodeText(1));
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
