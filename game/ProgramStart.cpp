#include "game/ProgramStart.h"

#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"

std::string commandLineOf(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!line.empty()) line += ' ';
        const bool quoted = word.empty() || word.find_first_of(" \t") != std::string::npos;
        line += quoted ? "\"" + word + "\"" : word;
    }
    return line;
}

bool enterDemoFolder() {
    if (pf::GetFileAttributesA("Vantrel.ini") != pf::INVALID_FILE_ATTRIBUTES) return true;
    char path[1024];
    const pf::DWORD length = pf::GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return false;
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\') + 1);
    folder += "demo";
    return pf::SetCurrentDirectoryA(folder.c_str()) != 0;
}
