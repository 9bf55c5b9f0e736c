// FCMessageTable: the process-wide table of numbered message texts (0 to
// 127) and numbers (0 to 15) that the engine loads once per language at
// start-up. There are no instances.
//
// A message table file is named after the table and the language ("RESIDENT"
// in Japanese is RESIDENT.JP), lies in the program's folder and is written in
// the language's code page. Each line, after its leading spaces and TABs:
//   ;...              a comment
//   .M  / .m          the text section starts (current at the start)
//   .V  / .v          the number section starts
//   <n> TAB <value>   slot n of the current section (n read as FCString::toInt
//                     reads it); a slot out of range is dropped
//   + TAB <text>      continues the pending text on a new line
// Anything else is ignored. A value ends at the next TAB.
//
// The table keeps the code page it was loaded in and hands it to every
// character operation on its texts; the code page global is never switched.
#pragma once

#include <cstdarg>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCMessageTable {
public:
    static constexpr int kTextCount = 128;
    static constexpr int kNumberCount = 16;

    FCMessageTable() = delete;

    // Loads name + "." + the language name of the code page (0 means 932)
    // from the program's folder when that file exists; a null name, a code
    // page the engine does not run in or a missing file leave the table as
    // it was. Slots not named in the file keep their values.
    static void load(pf::UINT codePage, const char* name);
    // Every text empty, every number 0. The code page stays.
    static void clear();

    // Text slot n in which each key %1 ... %count is replaced by the text
    // argument of that position (a null argument counts as empty). Empty for
    // a slot outside 0 to 127.
    static FCString get(int slot, int count, ...);
    // Text slot n in which the keys %1, %2 ... are replaced by one argument
    // per character of the format: "I"/"i" an int in decimal, "S"/"s" a text,
    // "X" an unsigned int in upper-case hexadecimal, "x" in lower case; any
    // other character an empty value that takes no argument. An empty format
    // replaces %1 by nothing. Empty for a slot outside 0 to 127.
    static FCString getFormat(int slot, const char* format, ...);

    // Number slot n; 0 outside 0 to 15.
    static pf::LONG getNumber(int slot);
    // The code page of the last load; 0 before any.
    static pf::UINT getCodePage();
};
