// FCFlagGuard: sets a flag for the length of a scope: true when made, false
// again when destroyed (or released earlier). A null flag is ignored.
#pragma once

#include <atomic>

class FCFlagGuard {
public:
    explicit FCFlagGuard(std::atomic<bool>* flag) : flag_(flag) {
        if (flag_ != nullptr) flag_->store(true);
    }
    ~FCFlagGuard() { release(); }

    FCFlagGuard(const FCFlagGuard&) = delete;
    FCFlagGuard& operator=(const FCFlagGuard&) = delete;

    // Clears the flag now; the destructor then does nothing.
    void release() {
        if (flag_ != nullptr) flag_->store(false);
        flag_ = nullptr;
    }

private:
    std::atomic<bool>* flag_;
};
