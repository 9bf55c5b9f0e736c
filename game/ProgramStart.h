// What the program does with its words and its folder before WinMain: the
// words become one command line, and a start without words in a folder
// without "Vantrel.ini" goes to the demo game beside the program.
#pragma once

#include <string>

// The words after the program's name, separated by blanks; a word that is
// empty or holds a blank or a tab stands in double quotes.
std::string commandLineOf(int argc, const char* const* argv);

// Without "Vantrel.ini" in the current folder, the folder "demo" beside the
// program becomes the current folder. False when the demo folder was
// needed and is missing.
bool enterDemoFolder();
