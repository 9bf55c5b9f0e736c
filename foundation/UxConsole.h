// UxConsole: gives the process a console (the terminal it was started
// from) with the standard output and input reopened on it, for the debug
// console of the developer tools. A process that already has one (its
// standard input or output open) gets no new one and keeps its streams.
#pragma once

#include <cstdio>

#include "platform/kernel/Types.h"

class UxConsole {
public:
    // Flag bit: the console was allocated by this object.
    static constexpr pf::DWORD kAllocated = 0x1;

    // Allocates the console; on success reopens the standard output on
    // "CONOUT$" for writing and the standard input on "CONIN$" for reading.
    UxConsole();
    // Closes the two reopened streams and frees the console when this
    // object allocated it.
    virtual ~UxConsole();

    UxConsole(const UxConsole&) = delete;
    UxConsole& operator=(const UxConsole&) = delete;

    void setConsoleTitle(const char* text);
    // The console's window: none on a terminal.
    pf::HWND getConsoleWindow();
    // Closing the console (hanging up the terminal) cannot end the game.
    void disableConsoleClose();

    std::FILE* getOutput() const { return output_; }
    std::FILE* getInput() const { return input_; }
    pf::DWORD getFlags() const { return flags_; }

private:
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    pf::DWORD flags_ = 0;
};
