// The program the player starts: its words checked, the platform thread,
// then WinMain with the program's words as its command line.
#include <cstdio>
#include <string>

#include "game/ProgramStart.h"
#include "game/StartReport.h"
#include "game/WinMain.h"
#include "platform/windows/Platform.h"

int main(int argc, char** argv) {
    const std::string line = commandLineOf(argc, argv);
    std::string unknown;
    switch (readProgramWords(line, unknown)) {
    case ProgramRequest::kUsage:
        std::puts(StartReport::text(StartReport::Line::kUsage).c_str());
        return 0;
    case ProgramRequest::kUnknownWord:
        StartReport::print(StartReport::Line::kUnknownWord, unknown);
        return 1;
    case ProgramRequest::kRun:
        break;
    }
    if (!enterDemoFolder()) StartReport::print(StartReport::Line::kNoDemoFolder);
    if (!pf::init()) {
        StartReport::print(StartReport::Line::kNoDisplay);
        return 1;
    }
    const int exitCode = WinMain(nullptr, nullptr, line.c_str(), 1 /* SW_SHOWNORMAL */);
    pf::shutdown();
    return exitCode;
}
