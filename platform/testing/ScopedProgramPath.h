// Puts a host path in the place of the program's own file for the lifetime
// of the object: GetModuleFileNameA(null) names it and modules are loaded
// from its folder. The real path comes back on destruction.
#pragma once

#include <string>

#include "platform/files/PathMap.h"

namespace platform::testing {

class ScopedProgramPath {
public:
    explicit ScopedProgramPath(const std::string& hostPath) { overrideProgramPath(hostPath); }
    ~ScopedProgramPath() { overrideProgramPath(std::string()); }

    ScopedProgramPath(const ScopedProgramPath&) = delete;
    ScopedProgramPath& operator=(const ScopedProgramPath&) = delete;
};

}  // namespace platform::testing
