#include "platform/testing/DebugCapture.h"

#include "platform/text/CodePage.h"

namespace platform::testing {

DebugCapture::DebugCapture() {
    previous_ = setDebugSink([this](const std::string& text) {
        std::string utf8 = toUtf8(CP_ACP, text).value_or(text);
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(std::move(utf8));
    });
}

DebugCapture::~DebugCapture() { setDebugSink(std::move(previous_)); }

std::vector<std::string> DebugCapture::lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

}  // namespace platform::testing
