// EdScene: scene file names and the viewer program's arguments.
#include "devtools/EdScene.h"

#include <cstdio>

namespace ed_scene {

namespace {

// An array, not a pointer, so that sizeof less the terminator gives the mark's length when it is
// replaced.
constexpr char kPathMark[] = "%f";

}  // namespace

// Zero-padded fields from year to millisecond make the names sort by time.
std::string sceneFileName(const pf::SYSTEMTIME& time) {
    char name[64];
    std::snprintf(name, sizeof name, "%04u%02u%02u-%02u%02u%02u-%03u.gyu", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return name;
}

std::vector<std::string> viewerWords(const std::string& argumentTemplate, const std::string& path) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : argumentTemplate) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone opens a word, so a pair with nothing between them yields an empty
            // argument.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    for (std::string& each : words) {
        // Replacing after the split keeps blanks in the path from breaking a word. The search
        // resumes behind the inserted path, so a path that itself holds the mark isn't expanded
        // again and the loop ends.
        for (std::size_t at = each.find(kPathMark); at != std::string::npos;
             at = each.find(kPathMark, at + path.size()))
            each.replace(at, sizeof kPathMark - 1, path);
    }
    return words;
}

bool commandLine(const std::vector<std::string>& words, std::string& line) {
    line.clear();
    for (const std::string& word : words) {
        // On this return the line still holds the words before the refused one.
        if (word.find('"') != std::string::npos) return false;
        if (!line.empty()) line += ' ';
        line += '"' + word + '"';
    }
    return true;
}

}  // namespace ed_scene
