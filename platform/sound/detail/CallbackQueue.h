// Inside the layer: the thread on which a sound device reports to its owner
// (WOM_*, MOM_*). Notices run one at a time in the order they were posted,
// outside every lock of the layer, so an owner's callback may post messages
// or call back into the device without blocking the output.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace platform::detail {

class CallbackQueue {
public:
    using Notice = std::function<void()>;

    CallbackQueue();
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    // Never blocks for long: the notice runs later on the queue's thread.
    void post(Notice notice);

    // Runs what is posted, then ends the thread and waits for it. Called on
    // the queue's own thread (from a notice) it does not wait: the thread
    // ends once that notice returns.
    void close();

    // Whether the calling thread is this queue's thread.
    bool isQueueThread() const;

    // Blocks until no notice posted to any queue waits to run or runs, at
    // most `guard` of real time (false then): a test that moved the fake
    // clock knows afterwards that the owners have heard what the move made
    // their devices report.
    static bool waitUntilAllRun(std::chrono::milliseconds guard);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace platform::detail
