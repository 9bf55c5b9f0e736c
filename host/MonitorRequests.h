// The register monitor's requests that touch text: sending a string
// register or the next scene's name, and writing a string register. The top
// window's thread queues them; the scenario thread, which alone changes
// those texts, serves them at its next wait or between scenes.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/FCEvent.h"
#include "platform/kernel/Types.h"

class MonitorRequests {
public:
    enum class Kind { SendString, WriteString, SendNextScene };
    struct Request {
        Kind kind;
        int index;
        std::string text;
    };

    MonitorRequests();

    // Queues the request and sets the wake event.
    void push(Request request);
    // Every queued request, oldest first; the queue is left empty.
    std::vector<Request> takeAll();
    void clear();
    // An auto-reset event set by push: a wait that watches it wakes up to
    // serve.
    pf::HANDLE wakeHandle() const { return wake_.getHandle(); }

private:
    std::mutex lock_;
    std::deque<Request> queue_;
    FCEvent wake_;
};
