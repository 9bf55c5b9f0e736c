// A process-wide replaceable callback, safe to replace and call from any
// thread. A caller takes a reference to the current callback and calls it
// outside the lock, so a callback may block or replace the slot itself.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

template <typename Signature>
class CallbackSlot {
public:
    using Function = std::function<Signature>;

    // Installs a callback (an empty one clears the slot); returns the previous.
    Function replace(Function next) {
        auto installed = next ? std::make_shared<const Function>(std::move(next)) : nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        std::shared_ptr<const Function> previous = std::move(current_);
        current_ = std::move(installed);
        return previous ? *previous : Function{};
    }

    // The current callback, null when none is installed.
    std::shared_ptr<const Function> get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return current_;
    }

private:
    mutable std::mutex lock_;
    std::shared_ptr<const Function> current_;
};

}  // namespace platform
