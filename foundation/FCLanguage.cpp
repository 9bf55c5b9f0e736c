/*
 * Ties language names to code pages through one small constant table and sets the code page global
 * from a name. No language is stored here: the current one is read back from the global's code
 * page.
 */
#include "foundation/FCLanguage.h"

#include <cstring>
#include <iterator>

#include "foundation/FCString.h"

namespace {

struct Language {
    const char* name;
    pf::UINT codePage;
};

constexpr Language kLanguages[] = {
    {"JP", 932},
    {"EN", 1252},
    {"CNS", 936},
};

}  // namespace

void setLanguage(const char* name) {
    FCString upper(name ? name : "");
    upper.toUpper();
    const pf::UINT codePage = codePageOf(upper.getText());
    // "en" is upper-cased first and finds 1252; an unknown name gives 0 and ends on 932.
    FCString::setCodePage(codePage != 0 ? codePage : 932);
}

pf::UINT codePageOf(const char* name) {
    if (!name) return 0;
    for (const Language& language : kLanguages) {
        if (std::strcmp(language.name, name) == 0) return language.codePage;
    }
    return 0;
}

int languageIndexOf(pf::UINT codePage) {
    for (int i = 0; i < static_cast<int>(std::size(kLanguages)); ++i) {
        if (kLanguages[i].codePage == codePage) return i;
    }
    // This is also JP's row, so the result alone does not tell an unknown code page from 932.
    return 0;
}

const char* languageNameOf(pf::UINT codePage) {
    for (const Language& language : kLanguages) {
        if (language.codePage == codePage) return language.name;
    }
    return nullptr;
}

const char* currentLanguageName() { return languageNameOf(FCString::getCodePage()); }

pf::UINT applyCodePage(bool /*setLocale*/) { return FCString::getCodePage(); }
