/*
 * Installs a debug sink that stores each text as UTF-8 under lock_ and then wakes the threads
 * waiting for a line. The sink holds a pointer to this object, which must therefore live until its
 * destructor puts the previous sink back.
 */
#include "platform/testing/DebugCapture.h"

#include "platform/text/CodePage.h"

namespace platform::testing {

DebugCapture::DebugCapture() {
    previous_ = setDebugSink([this](const std::string& text) {
        std::string utf8 = toUtf8(CP_ACP, text).value_or(text);
        {
            std::lock_guard<std::mutex> guard(lock_);
            lines_.push_back(std::move(utf8));
        }
        captured_.notify_all();
    });
}

DebugCapture::~DebugCapture() { setDebugSink(std::move(previous_)); }

std::vector<std::string> DebugCapture::lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

std::string DebugCapture::waitForLine(const std::string& start, std::chrono::milliseconds guard) const {
    std::unique_lock<std::mutex> hold(lock_);
    // The condition is tested before sleeping, so a line captured earlier returns at once.
    captured_.wait_for(hold, guard, [&] { return !firstLine(start).empty(); });
    return firstLine(start);
}

// Under lock_.
std::string DebugCapture::firstLine(const std::string& start) const {
    for (const std::string& line : lines_)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

}  // namespace platform::testing
