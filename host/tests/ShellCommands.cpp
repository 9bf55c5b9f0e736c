/*
 * Hands command lines to the system shell: one function discards the output and tests for exit
 * status zero, the other reads standard output through a pipe until its end.
 */
#include "host/tests/ShellCommands.h"

#include <cstdio>
#include <cstdlib>

namespace host::test {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    ::pclose(pipe);
    return out;
}

}  // namespace host::test
