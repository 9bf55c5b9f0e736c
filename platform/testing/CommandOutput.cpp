/*
 * Runs a shell command and gathers its standard output for tests, and picks the python3 that such
 * commands should name.
 */
#include "platform/testing/CommandOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform::testing {

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

const char* python3Program() {
    // A variable set to an empty string counts as unset, so the fixed path is tried next.
    if (const char* named = std::getenv("VANTREL_TEST_PYTHON3"); named != nullptr && *named != '\0') return named;
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

}  // namespace platform::testing
