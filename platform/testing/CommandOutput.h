// What a shell command prints on its standard output, for tests that let
// an outside tool (python3, ImageMagick, pngcheck, ffprobe) judge a result.
#pragma once

#include <string>

namespace platform::testing {

// The command run by the shell; its whole standard output (empty when it
// could not be started).
std::string commandOutput(const std::string& command);

// The system's python3 (/usr/bin/python3, the one with numpy and PIL)
// where it is, else "python3" from the path. A python3 found on the path
// may be a version manager's shim, which takes a second to start. The
// environment's VANTREL_TEST_PYTHON3, where set, names it instead (a test
// that needs a python3 that does not start sets it in its child's).
const char* python3Program();

}  // namespace platform::testing
