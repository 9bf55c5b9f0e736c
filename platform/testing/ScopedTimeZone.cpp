/*
 * Swaps TZ in the process environment and calls tzset() after each change, so that the C library's
 * own zone data follows.
 */
#include "platform/testing/ScopedTimeZone.h"

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace platform::testing {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* current = getenv("TZ")) {
        hadZone_ = true;
        // Copied, because setenv may invalidate the pointer getenv returned.
        previous_ = current;
    }
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadZone_) {
        setenv("TZ", previous_.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

bool ScopedTimeZone::isInstalled(const char* zone) {
    const char* folder = getenv("TZDIR");
    // An empty TZDIR counts as unset.
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo";
    path += '/';
    path += zone;
    return access(path.c_str(), R_OK) == 0;
}

}  // namespace platform::testing
