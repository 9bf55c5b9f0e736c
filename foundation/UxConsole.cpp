/*
 * Ties the standard streams to an allocated console: kAllocated is raised only once AllocConsole
 * has succeeded, and the destructor closes both streams before FreeConsole takes the console away
 * from under them.
 */
#include "foundation/UxConsole.h"

#include "platform/system/Console.h"

UxConsole::UxConsole() {
    if (!pf::AllocConsole()) return;
    output_ = pf::freopen("CONOUT$", "w", stdout);
    input_ = pf::freopen("CONIN$", "r", stdin);
    flags_ |= kAllocated;
}

UxConsole::~UxConsole() {
    if (output_) std::fclose(output_);
    if (input_) std::fclose(input_);
    if (flags_ & kAllocated) pf::FreeConsole();
}

void UxConsole::setConsoleTitle(const char* text) { pf::SetConsoleTitleA(text); }

pf::HWND UxConsole::getConsoleWindow() { return pf::GetConsoleWindow(); }

void UxConsole::disableConsoleClose() { pf::ignoreConsoleHangUp(); }
