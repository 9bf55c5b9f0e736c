/*
 * Passes requests between threads through a queue guarded by lock_, which takeAll empties in one
 * step so that no request is served twice.
 */
#include "host/MonitorRequests.h"

#include <utility>

MonitorRequests::MonitorRequests() { wake_.create(false, false); }

void MonitorRequests::push(Request request) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(request));
    }
    // Set after the request is queued, so a woken reader can find it.
    wake_.set();
}

std::vector<MonitorRequests::Request> MonitorRequests::takeAll() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Request> taken(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return taken;
}

void MonitorRequests::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.clear();
}
