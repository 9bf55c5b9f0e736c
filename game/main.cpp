// The program the player starts: the platform thread, then WinMain with
// the program's words as its command line.
#include <cstdio>
#include <string>

#include "game/ProgramStart.h"
#include "game/WinMain.h"
#include "platform/windows/Platform.h"

int main(int argc, char** argv) {
    if (argc < 2 && !enterDemoFolder()) std::fputs("game: no Vantrel.ini here and no demo folder beside the program\n", stderr);
    if (!pf::init()) {
        std::fputs("game: no display to show the game on\n", stderr);
        return 1;
    }
    const std::string line = commandLineOf(argc, argv);
    const int exitCode = WinMain(nullptr, nullptr, line.c_str(), 1 /* SW_SHOWNORMAL */);
    pf::shutdown();
    return exitCode;
}
