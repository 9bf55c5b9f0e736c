// The program the player starts. Its words become one command line (a word
// with blanks in double quotes). Started without words in a folder without
// "Vantrel.ini", it runs the demo game in the "demo" folder beside it.
#include <cstdio>
#include <string>

#include "game/WinMain.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "platform/windows/Platform.h"

namespace {

std::string commandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!line.empty()) line += ' ';
        const bool blank = word.empty() || word.find_first_of(" \t") != std::string::npos;
        line += blank ? "\"" + word + "\"" : word;
    }
    return line;
}

// The demo folder beside the program, as the current folder.
void enterDemo() {
    char path[1024];
    const pf::DWORD length = pf::GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\') + 1);
    folder += "demo";
    if (!pf::SetCurrentDirectoryA(folder.c_str())) std::fprintf(stderr, "game: no demo folder at %s\n", folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 && pf::GetFileAttributesA("Vantrel.ini") == pf::INVALID_FILE_ATTRIBUTES) enterDemo();
    if (!pf::init()) {
        std::fputs("game: no display to show the game on\n", stderr);
        return 1;
    }
    const std::string line = commandLineOf(argc, argv);
    const int exitCode = WinMain(nullptr, nullptr, line.c_str(), 1 /* SW_SHOWNORMAL */);
    pf::shutdown();
    return exitCode;
}
