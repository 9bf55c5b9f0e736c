// Captures debug output for the lifetime of the object, one entry per
// OutputDebugStringA call, converted to UTF-8. The previous sink comes back
// on destruction. A test can wait for a line that another thread writes.
#pragma once

#include <chrono>
#include <condition_variable>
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
    // Waits until a line that starts with `start` has been captured, at
    // most `guard`: the first such line, or "" when none came.
    std::string waitForLine(const std::string& start, std::chrono::milliseconds guard) const;

private:
    std::string firstLine(const std::string& start) const;

    mutable std::mutex lock_;
    mutable std::condition_variable captured_;
    std::vector<std::string> lines_;
    DebugSink previous_;
};

}  // namespace platform::testing
