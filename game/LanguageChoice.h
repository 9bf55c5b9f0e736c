// The user-interface language of the program: the language name and the
// resource bundle that holds its dialogs, read from the I18N setting
// ("language" or "language, module").
#pragma once

#include "foundation/FCString.h"

// The resource module of a language (upper-cased first): "JP"
// "lang_jp.dll", "EN" "lang_en.dll", "CNS" "lang_cns.dll", anything else
// "lang_jp.dll".
const char* languageModuleName(const char* language);

struct LanguageChoice {
    FCString language;  // upper case
    FCString module;

    // Splits the setting at its first comma; blanks and tabs around the
    // fields do not count. An empty module is the language's own. The
    // module is a bare name in the program's folder: one with a folder in
    // it ("/", "\" or "..") is not loaded, "lang_jp.dll" is.
    static LanguageChoice parse(const char* setting);
};
