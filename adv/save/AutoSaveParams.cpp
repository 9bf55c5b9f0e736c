#include "adv/save/AutoSaveParams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Empty, "*" and any text that reads whole as the number -1 name none.
bool AutoSaveParams::hasOverlay() const {
    const char* text = overlay.getText();
    if (text[0] == '\0' || std::strcmp(text, "*") == 0) return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 0);
    return !(end != text && *end == '\0' && errno == 0 && number == -1);
}
