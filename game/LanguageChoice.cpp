/*
 * Turns the language setting into an upper-case language name and a module name. The setting is
 * split at its first comma; a module given there is used if it is a bare file name, otherwise a
 * built-in name is chosen.
 */
#include "game/LanguageChoice.h"

#include <cstring>
#include <string>

namespace {

// The module every language falls back on.
constexpr const char* kDefaultModule = "lang_jp.dll";

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool namesAFolder(const std::string& module) {
    return module.find('/') != std::string::npos || module.find('\\') != std::string::npos ||
           module.find("..") != std::string::npos;
}

}  // namespace

const char* languageModuleName(const char* language) {
    // Null is treated as an empty name, which ends at the default module.
    FCString name(language != nullptr ? language : "");
    name.toUpper();
    if (name == "EN") return "lang_en.dll";
    if (name == "CNS") return "lang_cns.dll";
    return kDefaultModule;
}

LanguageChoice LanguageChoice::parse(const char* setting) {
    const std::string text = setting != nullptr ? setting : "";
    const std::size_t comma = text.find(',');
    LanguageChoice choice;
    // Without a comma the position is npos, and substr then takes the whole text: " en " gives
    // "EN".
    choice.language = trimmed(text.substr(0, comma)).c_str();
    choice.language.toUpper();
    const std::string module = comma == std::string::npos ? std::string() : trimmed(text.substr(comma + 1));
    if (module.empty())
        choice.module = languageModuleName(choice.language.getText());
    else if (namesAFolder(module))
        choice.module = kDefaultModule;
    else
        choice.module = module.c_str();
    return choice;
}
