// UxUTF8String: UTF-8 text built from multibyte or UTF-8 pieces. Expected
// bytes come from python3's codecs.
#include "foundation/UxUTF8String.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/HeapText.h"

namespace {

// "表示" in code page 932 and in UTF-8.
constexpr char kHyoji932[] = "\x95\x5C\x8E\xA6";
constexpr char kHyojiUtf8[] = "\xE8\xA1\xA8\xE7\xA4\xBA";

TEST(UxUTF8String, CreateAndAppendConvertWhenAsked) {
    UxUTF8String s;
    EXPECT_TRUE(s.isEmpty());
    s.create(64, kHyoji932, true);
    EXPECT_STREQ(s.getText(), kHyojiUtf8);
    EXPECT_EQ(s.getBlockSize(), 64);
    s.append("-", false);
    s.append(kHyoji932, true);
    EXPECT_EQ(std::string(s.getText()), std::string(kHyojiUtf8) + "-" + kHyojiUtf8);
    s.create(256, nullptr, true);
    EXPECT_TRUE(s.isEmpty());
}

TEST(UxUTF8String, AppendCounts) {
    struct Case {
        int count;
        bool convert;
        std::string appended;
    };
    const Case cases[] = {
        {-1, false, kHyoji932},
        {0, false, ""},
        {-2, true, ""},
        {2, true, "\xE8\xA1\xA8"},     // the first character, converted
        {3, false, "\x95\x5C"},        // a lead byte that would end the copy is dropped
        {99, false, kHyoji932},
    };
    for (const Case& c : cases) {
        UxUTF8String s;
        s.create(256, "<", false);
        s.append(kHyoji932, c.count, c.convert);
        EXPECT_EQ(std::string(s.getText()), "<" + c.appended) << c.count << " " << c.convert;
    }
}

TEST(UxUTF8String, CopiesShareUntilOneWrites) {
    UxUTF8String a;
    a.create(256, "abc", false);
    UxUTF8String b(a);
    EXPECT_EQ(a.getText(), b.getText());
    b.append("d", false);
    EXPECT_STREQ(a.getText(), "abc");
    EXPECT_STREQ(b.getText(), "abcd");
}

// Both directions use the active code page, so a round trip keeps the text.
TEST(UxUTF8String, ConversionsRoundTrip) {
    HeapChars utf8(UxUTF8String::ansiToUtf8(kHyoji932, 0));
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8.get(), kHyojiUtf8);
    HeapChars back(UxUTF8String::utf8ToAnsi(utf8.get(), -5));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back.get(), kHyoji932);
    HeapChars firstCharacter(UxUTF8String::utf8ToAnsi(kHyojiUtf8, 3));
    EXPECT_STREQ(firstCharacter.get(), "\x95\x5C");
    EXPECT_EQ(UxUTF8String::ansiToUtf8(nullptr, 0), nullptr);

    FCString::setCodePage(936);
    HeapChars chinese(UxUTF8String::utf8ToAnsi("\xE4\xB8\xAD", 0));  // "中"
    EXPECT_STREQ(chinese.get(), "\xD6\xD0");
    HeapChars again(UxUTF8String::ansiToUtf8(chinese.get(), 0));
    EXPECT_STREQ(again.get(), "\xE4\xB8\xAD");
    FCString::setCodePage(932);
}

}  // namespace
