// What the program does with its words and its folder before WinMain: the
// words are checked and become one command line, and a start in a folder
// without "Vantrel.ini" goes to the demo game beside the program.
#pragma once

#include <string>

// The words after the program's name, separated by blanks; a word that is
// empty or holds a blank or a tab stands in double quotes.
std::string commandLineOf(int argc, const char* const* argv);

// What the program's words ask for.
enum class ProgramRequest { kRun, kUsage, kUnknownWord };

// Reads the command line as WinMain does: "-h" or "--help" asks for the
// usage; a switch whose letter the program does not know (E, P, C and U,
// in either case) and any other word that starts with "-" is unknown, and
// the first of them goes into `unknown`. The word after a switch is its
// value and is taken as it stands; any other word is the partner editor's
// title.
ProgramRequest readProgramWords(const std::string& commandLine, std::string& unknown);

// Without "Vantrel.ini" in the current folder, the folder "demo" beside the
// program becomes the current folder. False when the demo folder was
// needed and is missing.
bool enterDemoFolder();
