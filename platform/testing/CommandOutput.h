// What a shell command prints on its standard output, for tests that let
// an outside tool (python3, ImageMagick, pngcheck, ffprobe) judge a result.
#pragma once

#include <string>

namespace platform::testing {

// The command run by the shell; its whole standard output (empty when it
// could not be started).
std::string commandOutput(const std::string& command);

}  // namespace platform::testing
