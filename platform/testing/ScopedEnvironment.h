// Sets (or, with null, removes) an environment variable for the lifetime of
// the object and puts the previous value (or its absence) back on
// destruction.
#pragma once

#include <string>

namespace platform::testing {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string previous_;
};

}  // namespace platform::testing
