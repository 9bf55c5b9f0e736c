// Sets the TZ environment variable for the lifetime of the object and puts
// the previous value (or its absence) back on destruction. The time zone
// services read TZ on every call, so the change takes effect at once.
#pragma once

#include <string>

namespace platform::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();

    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Whether the host's zone database has the named zone ("Asia/Tokyo").
    static bool isInstalled(const char* zone);

private:
    bool hadZone_ = false;
    std::string previous_;
};

}  // namespace platform::testing
