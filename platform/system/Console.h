// The console of a process in the shape of the Windows console functions:
// its standard input and output on the controlling terminal ("CONIN$",
// "CONOUT$" stand for /dev/tty). A process has a console while its
// standard input or output is open; one started without both can take the
// terminal it was started from. The title is set on the terminal by its
// escape sequence. A terminal has no window of its own.
#pragma once

#include <cstdio>

#include "platform/kernel/Types.h"

namespace platform {

// AllocConsole: FALSE with ERROR_ACCESS_DENIED when the process has a
// console already (standard input or output open, or one allocated), or
// with the host's error when there is no terminal to take. Opens nothing:
// the streams are reopened with freopen.
BOOL AllocConsole();
// FreeConsole: forgets the console that AllocConsole gave; FALSE with
// ERROR_INVALID_PARAMETER when it gave none.
BOOL FreeConsole();

// The C runtime's freopen: "CONOUT$" and "CONIN$" (any case) open the
// terminal, other names are Windows paths. The stream keeps its descriptor
// number (stdout stays 1). Null, with the last error, on failure.
std::FILE* freopen(const char* path, const char* mode, std::FILE* stream);

// SetConsoleTitle: keeps the title (multibyte, active code page) and, when
// the standard output is a terminal, shows it there (control characters
// left out). GetConsoleTitle: the kept title, cut to the buffer; returns
// its length.
BOOL SetConsoleTitleA(const char* title);
DWORD GetConsoleTitleA(char* buffer, DWORD size);

// GetConsoleWindow: null, a terminal is no window.
HWND GetConsoleWindow();

// A hang-up of the terminal (its window closed) no longer ends the
// process: the signal is ignored, and the streams on the terminal simply
// fail from then on.
void ignoreConsoleHangUp();

}  // namespace platform
