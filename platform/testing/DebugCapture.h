// Captures debug output for the lifetime of the object, one entry per
// OutputDebugStringA call, converted to UTF-8. The previous sink comes back
// on destruction.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/system/Debug.h"

namespace platform::testing {

class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();

    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    DebugSink previous_;
};

}  // namespace platform::testing
