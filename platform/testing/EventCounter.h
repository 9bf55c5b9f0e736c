// EventCounter: a count that another thread raises (a scheduler tick, a
// frame) and a test waits on for the event itself, with no polling sleep;
// the limit is only how long a stalled thread may keep the test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::testing {

class EventCounter {
public:
    void add() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++count_;
        }
        changed_.notify_all();
    }
    int count() {
        std::lock_guard<std::mutex> hold(lock_);
        return count_;
    }
    // True once the count reaches target; false when the limit ran out first.
    bool waitFor(int target, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, limit, [&] { return count_ >= target; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};

}  // namespace platform::testing
