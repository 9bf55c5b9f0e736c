// The languages the engine runs in, each with its code page: Japanese "JP"
// (932), English "EN" (1252) and Simplified Chinese "CNS" (936), and the
// setting of the code page global from them.
//
// Here the code page global (FCString::getCodePage) is the one code page
// that every multibyte text operation follows; there is no second,
// runtime-wide multibyte code page beside it. So English runs on the
// single-byte table of 1252, and an accented letter is never taken for a
// lead byte. Nothing here touches the C library's locale: conversions name
// their code pages themselves.
#pragma once

#include "platform/kernel/Types.h"

// Upper-cases the name; "EN" makes the code page global 1252, "CNS" 936 and
// any other name (null included) 932.
void setLanguage(const char* name);

// The code page of an exact, case-sensitive language name; 0 for any other.
pf::UINT codePageOf(const char* name);
// The row of the code page in the language table (0 JP, 1 EN, 2 CNS); 0 for
// a code page that is not in it.
int languageIndexOf(pf::UINT codePage);
// "JP", "EN" or "CNS"; null for a code page that is not in the table.
const char* languageNameOf(pf::UINT codePage);
// The name of the code page global.
const char* currentLanguageName();

// Makes the multibyte code page follow the code page global and returns the
// one in force before the call. Since the global is that code page itself,
// it is already in force: the call changes nothing and returns it. The
// locale flag is accepted for the callers that pass it.
pf::UINT applyCodePage(bool setLocale);
