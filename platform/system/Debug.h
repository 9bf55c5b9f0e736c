// Debug output (OutputDebugString): multibyte text in the active code page,
// written to stderr as UTF-8 unless a sink is installed.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/Types.h"

namespace platform {

// A null text writes nothing.
void OutputDebugStringA(const char* text);

// The sink receives each text as given (multibyte, active code page).
using DebugSink = std::function<void(const std::string& text)>;

// Installs a sink (an empty one restores stderr) and returns the previous one.
DebugSink setDebugSink(DebugSink sink);

}  // namespace platform
