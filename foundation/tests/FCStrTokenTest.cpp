// FCStrToken: normalising the source and reading tokens.
#include "foundation/FCStrToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests build tokenizers over short literals and compare the tokens read, the normalised
// source and the stored flags. allTokens drains a tokenizer through next() and copies from the
// token's cursor, so its results show the text after the leading trim. The guard ends the loop
// after 100 tokens, so a tokenizer that never reports its end gives a failed comparison instead of
// a hang. Draining leaves the tokenizer at its end, so a second pass needs rewind() first.
std::vector<std::string> allTokens(FCStrToken& tokenizer) {
    std::vector<std::string> out;
    FCString token;
    for (int guard = 0; guard < 100 && tokenizer.next(token); ++guard) {
        out.emplace_back(token.getCursor());  // read from the cursor, past the trim
    }
    return out;
}

using Tokens = std::vector<std::string>;

TEST(FCStrToken, EmptyFieldsOnlyWhenAsked) {
    FCStrToken keep("a,,b", ",", FCStrToken::kKeepEmpty);
    EXPECT_TRUE(keep.keepsEmpty());
    EXPECT_EQ(allTokens(keep), (Tokens{"a", "", "b"}));
    FCStrToken skip("a,,b", ",");
    EXPECT_EQ(allTokens(skip), (Tokens{"a", "b"}));
    skip.rewind();
    EXPECT_EQ(allTokens(skip), (Tokens{"a", "b"}));
}

TEST(FCStrToken, EmptyDelimiterSetReadsNothing) {
    FCStrToken tokenizer("a,b", "");
    // The old text shows that a failed next() leaves the caller's token alone.
    FCString token("old");
    EXPECT_FALSE(tokenizer.next(token));
    EXPECT_STREQ(token.getText(), "old");
}

TEST(FCStrToken, NormalisesLineEndsAndCase) {
    struct Case {
        const char* source;
        pf::DWORD flags;
        const char* normalised;
    };
    // Flags interact. With kCrToLf alone the CR of a CR LF pair becomes an extra LF, while adding
    // kCrLfToLf folds the pair into one first. Given both case flags, upper case wins.
    const Case cases[] = {
        {"a\r\nb\rc", FCStrToken::kCrLfToLf, "a\nb\rc"},
        {"a\r\nb\rc", FCStrToken::kCrToLf, "a\n\nb\nc"},
        {"a\r\nb\rc", FCStrToken::kCrLfToLf | FCStrToken::kCrToLf, "a\nb\nc"},
        {"MiXed", FCStrToken::kUpperCase | FCStrToken::kLowerCase, "MIXED"},
        {"MiXed", FCStrToken::kLowerCase, "mixed"},
        // Double-byte characters keep their bytes (the trail byte 0x62 of
        // this one is a lower-case letter).
        {"\x82\x62x", FCStrToken::kUpperCase, "\x82\x62X"},
    };
    for (const Case& c : cases) {
        FCStrToken tokenizer(c.source, ",", c.flags);
        EXPECT_STREQ(tokenizer.getSource().getText(), c.normalised) << c.source << " " << c.flags;
    }
}

TEST(FCStrToken, SharedSourceKeepsItsText) {
    FCString source("x\r\ny");
    FCStrToken tokenizer;
    tokenizer.set(source, "\n", FCStrToken::kCrLfToLf | FCStrToken::kUpperCase, nullptr);
    EXPECT_STREQ(source.getText(), "x\r\ny");
    EXPECT_EQ(allTokens(tokenizer), (Tokens{"X", "Y"}));
    tokenizer.clear();
    EXPECT_EQ(tokenizer.getFlags(), 0u);
}

TEST(FCStrToken, TrimMovesTheTokensCursorOnly) {
    FCStrToken tokenizer(" a,\t b,  ", ",", FCStrToken::kKeepEmpty, " \t");
    FCString token;
    ASSERT_TRUE(tokenizer.next(token));
    EXPECT_STREQ(token.getText(), " a");
    EXPECT_STREQ(token.getCursor(), "a");
    tokenizer.rewind();
    // The last field is two blanks; past the trim its cursor stands on the terminator, which reads
    // as an empty token.
    EXPECT_EQ(allTokens(tokenizer), (Tokens{"a", "b", ""}));
}

}  // namespace
