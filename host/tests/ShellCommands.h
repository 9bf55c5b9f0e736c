// The shell commands that the host tests hand their outside judges to
// (ImageMagick, od, python3).
#pragma once

#include <string>

namespace host::test {

// Runs the command line through the shell, its output discarded: true when
// it exits with 0.
bool run(const std::string& command);
// The standard output of a command, byte for byte (add " 2>&1" to the
// command for its errors too).
std::string commandOutput(const std::string& command);

}  // namespace host::test
