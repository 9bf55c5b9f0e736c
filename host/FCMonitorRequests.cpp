/*
 * Passes requests between threads: push queues one under lock_ and then sets wake_, and takeAll
 * hands over the whole queue in order.
 */
#include "host/FCMonitorRequests.h"

#include <utility>

FCMonitorRequests::FCMonitorRequests() { wake_.create(false, false); }

void FCMonitorRequests::push(Request request) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(request));
    }
    // Set after the lock is released, so a woken thread need not wait for push to let go.
    wake_.set();
}

std::vector<FCMonitorRequests::Request> FCMonitorRequests::takeAll() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Request> taken(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return taken;
}

void FCMonitorRequests::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.clear();
}
