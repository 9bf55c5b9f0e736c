/*
 * Joins the program's arguments into one command line, checks its words for help requests and
 * unknown switches, and picks the folder to run in.
 */
#include "game/ProgramStart.h"

#include <cstring>

#include "game/FCCmdParam.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"

std::string commandLineOf(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!line.empty()) line += ' ';
        // An empty word needs the quotes too: without them it would vanish, and a switch before it
        // would take the next word as its value.
        const bool quoted = word.empty() || word.find_first_of(" \t") != std::string::npos;
        line += quoted ? "\"" + word + "\"" : word;
    }
    return line;
}

ProgramRequest readProgramWords(const std::string& commandLine, std::string& unknown) {
    FCCmdParam words;
    words.parse(commandLine.c_str(), 0);
    for (int i = 0; i < words.getCount(); ++i) {
        const FCIdString& word = *words.getWord(i);
        const char* text = word.getText();
        if (word.getId() == FCCmdParam::kSwitch) {
            // strchr also finds the terminating zero, so a bare "/" has to be caught by the test
            // before it.
            if (text[0] == '\0' || std::strchr("EePpCcUu", text[0]) == nullptr) {
                unknown = std::string("/") + text;
                return ProgramRequest::kUnknownWord;
            }
            // Steps over the switch's value, so in "/C -h" the "-h" is a title and not a call for
            // help.
            ++i;
            continue;
        }
        if (std::strcmp(text, "-h") == 0 || std::strcmp(text, "--help") == 0) return ProgramRequest::kUsage;
        if (text[0] == '-') {
            unknown = text;
            return ProgramRequest::kUnknownWord;
        }
    }
    return ProgramRequest::kRun;
}

bool enterDemoFolder() {
    if (pf::GetFileAttributesA("Vantrel.ini") != pf::INVALID_FILE_ATTRIBUTES) return true;
    char path[1024];
    const pf::DWORD length = pf::GetModuleFileNameA(nullptr, path, sizeof path);
    // A length that reaches the buffer size means that the path was cut off.
    if (length == 0 || length >= sizeof path) return false;
    std::string folder(path, length);
    // The last backslash stays: "C:\game\game.exe" becomes "C:\game\" and then "C:\game\demo".
    folder.erase(folder.find_last_of('\\') + 1);
    folder += "demo";
    return pf::SetCurrentDirectoryA(folder.c_str()) != 0;
}
