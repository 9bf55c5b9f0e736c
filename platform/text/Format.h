// printf-style formatting in the engine's dialect (wsprintf's conversions
// plus floating point). The result has exactly the length it needs; it is
// never cut short.
//
// Conversions: c C d i u x X s S p e f g G and "%%", with the flags
// "-", "0", "#", "+", " ", a width and a precision (digits or "*"), and the
// size prefixes "h" (narrow) and "l" (wide). "F", "N" and "L" are accepted
// and ignored.
//  - Integers are 32 bits whatever the prefix ("%ld" reads an int); "h"
//    narrows to 16 bits.
//  - "%s", "%hs", "%hS": a multibyte const char*. "%S", "%ls", "%lS": a UTF-16
//    const char16_t*, converted to the active code page; the precision counts
//    UTF-16 units. A null string prints "(null)".
//  - "%c", "%hc", "%hC": a char; "%C", "%lc", "%lC": one UTF-16 unit,
//    converted to the active code page.
//  - "%p": the pointer in upper-case hexadecimal, all digits shown.
//  - "%n" takes its pointer argument and writes nothing.
//  - A conversion that is not one of these is copied to the output as written.
//
// Only formats written by the program are passed as the format; outside text
// always goes through "%s".
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

std::string formatString(const char* format, ...);
std::string formatStringV(const char* format, va_list args);
// Appends the formatted text to out.
void appendFormatV(std::string& out, const char* format, va_list args);

}  // namespace platform
