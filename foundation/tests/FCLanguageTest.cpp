// The language table, the code page global set from a language, and the
// code page guard.
#include "foundation/FCLanguage.h"

#include <gtest/gtest.h>

#include "foundation/FCCodePageGuard.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"

namespace {

TEST(FCLanguage, SetLanguageUpperCasesTheName) {
    const struct {
        const char* name;
        pf::UINT codePage;
    } cases[] = {{"cns", 936}, {"En", 1252}, {"JP", 932}, {"xx", 932}, {"", 932}, {nullptr, 932}};
    for (const auto& c : cases) {
        FCString::setCodePage(1252);
        setLanguage(c.name);
        EXPECT_EQ(FCString::getCodePage(), c.codePage) << (c.name ? c.name : "null");
    }
}

TEST(FCLanguage, TableLookupsAreExact) {
    EXPECT_EQ(codePageOf("CNS"), 936u);
    EXPECT_EQ(codePageOf("EN"), 1252u);
    EXPECT_EQ(codePageOf("cns"), 0u);
    EXPECT_EQ(codePageOf(nullptr), 0u);
    EXPECT_EQ(languageIndexOf(932), 0);
    EXPECT_EQ(languageIndexOf(1252), 1);
    EXPECT_EQ(languageIndexOf(936), 2);
    EXPECT_EQ(languageIndexOf(437), 0);
    EXPECT_STREQ(languageNameOf(936), "CNS");
    EXPECT_EQ(languageNameOf(437), nullptr);
    setLanguage("EN");
    EXPECT_STREQ(currentLanguageName(), "EN");
}

// English runs on the single-byte table of 1252: the code page global is
// also the code page that the character operations follow, so an accented
// letter is one character, never the lead byte of a pair. (Were the
// multibyte code page left at 932 under English, "\xE9s" would read as one
// double-byte character.) Japanese and Chinese follow their own tables.
TEST(FCLanguage, EachLanguageReadsTextByItsOwnCodePage) {
    struct Case {
        const char* language;
        pf::UINT codePage;
        int chars;       // characters of "caf\xE9s"
        int accentCode;  // the character code at the accented letter
    };
    const Case cases[] = {
        {"EN", 1252, 5, 0xE9},
        {"JP", 932, 4, 0xE973},
        {"CNS", 936, 4, 0xE973},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        FCString::setCodePage(932);
        setLanguage(c.language);
        EXPECT_EQ(applyCodePage(true), c.codePage) << "the code page global is already in force";
        EXPECT_EQ(FCString::getCodePage(), c.codePage);
        FCString word("caf\xE9s");
        EXPECT_EQ(word.getCharCount(), c.chars);
        EXPECT_EQ(FCString::charCodeAt(word.getText() + 3), c.accentCode);
        word.rewind();
        for (int i = 0; i < 3; ++i) word.next();
        EXPECT_EQ(word.currentChar(), c.chars == 5 ? static_cast<int>(static_cast<signed char>(0xE9)) : 0xE973);
    }
    FCString::setCodePage(932);
}

TEST(FCCodePageGuard, SwitchesOnlyToAnotherKnownCodePageAndRestores) {
    {
        FCCodePageGuard guard;
        guard.set(936);
        EXPECT_EQ(FCString::getCodePage(), 936u);
        guard.restore();
        EXPECT_EQ(FCString::getCodePage(), 932u);
        guard.restore();
        EXPECT_EQ(FCString::getCodePage(), 932u);
        guard.set(1252);
    }
    EXPECT_EQ(FCString::getCodePage(), 932u) << "the guard restores when it ends";
    for (pf::UINT unchanged : {0u, 932u, 437u}) {
        FCCodePageGuard guard;
        guard.set(unchanged);
        EXPECT_EQ(FCString::getCodePage(), 932u) << unchanged;
        FCString::setCodePage(1252);
        guard.restore();
        EXPECT_EQ(FCString::getCodePage(), 1252u) << "nothing was remembered";
        FCString::setCodePage(932);
    }
}

}  // namespace
