// The language table, the code page global set from a language, and the
// code page guard.
#include "foundation/FCLanguage.h"

#include <gtest/gtest.h>

#include "foundation/FCCodePageGuard.h"
#include "foundation/FCString.h"
#include "platform/CodePage.h"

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

// English runs on the single-byte table: an accented letter is one
// character, never the lead byte of a pair.
TEST(FCLanguage, EnglishKeepsItsSingleByteCodePage) {
    setLanguage("EN");
    EXPECT_EQ(applyCodePage(true), 1252u);
    EXPECT_EQ(FCString::getCodePage(), 1252u);
    FCString word("caf\xE9s");
    EXPECT_EQ(word.getCharCount(), 5);
    setLanguage("CNS");
    EXPECT_EQ(applyCodePage(false), 936u);
    EXPECT_EQ(FCString("caf\xE9s").getCharCount(), 4);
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
