/*
 * Gives each queue one worker thread that takes notices from a deque and runs them without holding
 * the queue's lock. A count shared by all queues goes up in post and down once a notice has
 * returned, and waitUntilAllRun waits for it to reach zero.
 */
#include "platform/sound/detail/CallbackQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::detail {

namespace {

// The notices posted to every queue that have not run yet.
struct Pending {
    std::mutex lock;
    std::condition_variable none;
    int count = 0;
};
Pending& pending() {
    // Never destroyed: a queue may still run a notice while the process exits.
    static Pending* const instance = new Pending;
    return *instance;
}

void noticeRun() {
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        --pending().count;
    }
    pending().none.notify_all();
}

}  // namespace

struct CallbackQueue::State {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Notice> notices;
    bool closing = false;
};


CallbackQueue::CallbackQueue() : state_(std::make_shared<State>()) {
    // The thread holds its own reference to the state instead of `this`: after close detaches it,
    // the CallbackQueue may be destroyed while the loop still reads the state.
    std::shared_ptr<State> state = state_;
    thread_ = std::thread([state] {
        for (;;) {
            Notice next;
            {
                std::unique_lock<std::mutex> lock(state->lock);
                state->changed.wait(lock, [&] { return state->closing || !state->notices.empty(); });
                // Empty here means closing. With two notices left at close, both still run and the
                // third pass returns.
                if (state->notices.empty()) return;
                next = std::move(state->notices.front());
                state->notices.pop_front();
            }
            next();
            noticeRun();
        }
    });
}

CallbackQueue::~CallbackQueue() { close(); }

void CallbackQueue::post(Notice notice) {
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        // Counted before it is queued: otherwise the thread could run the notice first and take
        // the count to -1.
        ++pending().count;
    }
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->notices.push_back(std::move(notice));
    }
    state_->changed.notify_one();
}

void CallbackQueue::close() {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->closing = true;
    }
    state_->changed.notify_one();
    if (!thread_.joinable()) return;
    // A thread that joined itself would wait for its own end.
    if (isQueueThread())
        thread_.detach();
    else
        thread_.join();
}

bool CallbackQueue::waitUntilAllRun(std::chrono::milliseconds guard) {
    std::unique_lock<std::mutex> lock(pending().lock);
    return pending().none.wait_for(lock, guard, [] { return pending().count == 0; });
}

bool CallbackQueue::isQueueThread() const { return thread_.get_id() == std::this_thread::get_id(); }

}  // namespace platform::detail
