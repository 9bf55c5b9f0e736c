#include "commands/CommandBounds.h"

#include <cstring>

namespace {

bool boundsIsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool CommandBounds::isRelativeFile(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (boundsIsSeparator(name[0]) || std::strchr(name, ':') != nullptr) return false;
    // Every part between separators: ".." refused.
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '\0' || boundsIsSeparator(*p)) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') return true;
            part = p + 1;
        }
    }
}
