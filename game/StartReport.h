// StartReport: what the program says on its standard error, and whether
// its start failed. Every line it writes there is here, in English (UTF-8),
// so that they can go to the language bundles together. A failed start
// (no display, no scenario module named, a module that does not load, an
// unknown entry, a first scenario script that does not load, a refused
// user folder, an unknown word) makes the exit status 1.
#pragma once

#include <string>

class StartReport {
public:
    enum class Line {
        kUsage,                 // the command line's words, for "--help"
        kUnknownWord,           // %1: the word
        kNoDemoFolder,
        kNoDisplay,
        kWindowNotShown,
        kUnguardedRun,          // %1: why there is no lock
        kLaterCopyUnreachable,
        kSecondCopy,            // %1: the title of the running copy
        kUserFolderRefused,     // %1: the folder
        kEnvironmentDeclined,
        kManagerWindowNotMade,
        kModuleNotLoaded,       // %1: the module
        kUnknownEntry,          // %1: the module, %2: the entry
        kNoPositionEditor,      // %1: the module (its scene "_posit" is missing)
        kNoLayouter,            // %1: the module (its scene "layouter" is missing)
        kNoScenarioNamed,       // %1: the Vantrel.ini looked in
        kFirstScriptNotLoaded,  // %1: the scenario script
    };

    StartReport() = delete;

    // The line with %1 and %2 replaced by the details, in UTF-8 (a detail
    // that is not UTF-8 is taken as a text of the active code page).
    static std::string text(Line line, const std::string& first = {}, const std::string& second = {});
    // Writes the line to standard error.
    static void print(Line line, const std::string& first = {}, const std::string& second = {});
    // Writes the line and marks the start as failed.
    static void fail(Line line, const std::string& first = {}, const std::string& second = {});
    static bool failed();
    // A new start: nothing has failed.
    static void reset();
};
