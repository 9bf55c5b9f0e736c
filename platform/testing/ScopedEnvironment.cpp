/*
 * Sets or unsets an environment variable and puts the former state back on destruction.
 */
#include "platform/testing/ScopedEnvironment.h"

#include <stdlib.h>

namespace platform::testing {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) {
        // Kept apart from the text, so that an empty value is not restored as unset.
        hadValue_ = true;
        previous_ = old;
    }
    if (value) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_) {
        ::setenv(name_.c_str(), previous_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace platform::testing
