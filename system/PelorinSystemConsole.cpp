// The debug console's command words: the sub-command ids that its handlers
// look their first argument up in, and the word test they share.
#include <cstring>

#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// A first argument and the sub-command id it names in a family.
struct ConsoleWordId {
    const char* a;
    const char* b;
    int id;
};

// The get family's words; any other is a register list (the family).
constexpr ConsoleWordId kConsoleGetWords[] = {
    {"list", nullptr, 0x1010000},  {"sound", "snd", 0x1020000}, {"message", "msg", 0x1030000},
    {"system", "sys", 0x1040000},  {"layer", nullptr, 0x1070000}, {"key", nullptr, 0x1050000},
    {"reg", nullptr, 0x1060000},   {"func", nullptr, 0x1080000}, {"backlog", nullptr, 0x1090000},
    {"time", nullptr, 0x1200000},  {"switch", nullptr, 0x1210000},
};

}  // namespace

bool PelorinSystem::checkCmd(const FCString& word, const char* a, const char* b, const char* c, const char* d) {
    for (const char* name : {a, b, c, d}) {
        if (name == nullptr) return false;
        if (std::strcmp(word.getText(), name) == 0) return true;
    }
    return false;
}

int PelorinSystem::getConsoleCmdId(int family, const FCString& first, const FCString& /*second*/) {
    FCString word(first.getText());
    word.toLower();
    const bool empty = word.isEmpty();
    switch (family) {
        case kConsoleGet:
            if (empty) return 0x1010000;
            for (const ConsoleWordId& entry : kConsoleGetWords)
                if (checkCmd(word, entry.a, entry.b)) return entry.id;
            return kConsoleGet;
        case kConsoleSet:
        case kConsoleAction:
        case kConsoleReport:
            return family;
        case kConsoleSystem:
            if (empty) return kConsoleSystem;
            return checkCmd(word, "message", "msg") ? 0x5010000 : -1;
        case kConsoleCgMode:
            if (empty || checkCmd(word, "get")) return 0x6010000;
            return checkCmd(word, "set") ? 0x6020000 : -1;
        case kConsoleCommand:
            return checkCmd(word, "regout") ? 0x7010000 : -1;
        default:
            return -1;
    }
}
