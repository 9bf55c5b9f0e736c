/*
 * Passes commands from one thread to another and blocks the sender until its answer is in. call()
 * queues a shared record and sleeps on changed_; run() swaps the whole queue out, runs the
 * commands without the lock and marks each record done. waiting_ and event_ change together with
 * calls_ under the lock. After stop(), calls fail until reopen().
 */
#include "system/ConsoleQueue.h"

#include <utility>

ConsoleQueue::ConsoleQueue() { event_.create(true, false); }

ConsoleQueue::~ConsoleQueue() { stop(); }

bool ConsoleQueue::call(Command command, FCString& answer) {
    auto call = std::make_shared<Call>();
    call->command = std::move(command);
    std::unique_lock<std::mutex> hold(lock_);
    if (stopped_) return false;
    calls_.push_back(call);
    waiting_.store(true);
    event_.set();
    changed_.wait(hold, [&] { return call->done || stopped_; });
    // Only done is tested, so a command answered before a stop still returns its answer.
    if (!call->done) return false;
    answer = call->answer;
    return true;
}

void ConsoleQueue::run() {
    if (!waiting_.load()) return;
    // Shared ownership keeps a record alive here even when a stop has already sent its caller
    // away.
    std::deque<std::shared_ptr<Call>> taken;
    {
        std::lock_guard<std::mutex> hold(lock_);
        taken.swap(calls_);
        waiting_.store(false);
        event_.reset();
    }
    const auto answered = [this](Call& call, const FCString& answer) {
        std::lock_guard<std::mutex> hold(lock_);
        call.answer = answer;
        call.done = true;
        changed_.notify_all();
    };
    for (std::size_t at = 0; at < taken.size(); ++at) {
        FCString answer;
        try {
            taken[at]->command(answer);
        } catch (...) {
            // A command that ends the wait it ran in (a title or quit
            // request) answers what it wrote, and those after it nothing.
            for (std::size_t rest = at; rest < taken.size(); ++rest) answered(*taken[rest], rest == at ? answer : FCString());
            // The callers are released before this, since the records have left calls_ and no
            // later run() would answer them.
            throw;
        }
        answered(*taken[at], answer);
    }
}

void ConsoleQueue::stop() {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    calls_.clear();
    waiting_.store(false);
    event_.reset();
    changed_.notify_all();
}

void ConsoleQueue::reopen() {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = false;
}
