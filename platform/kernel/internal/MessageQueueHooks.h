// The message queues' hooks for the window layer and for tests.
#pragma once

#include <functional>

#include "platform/kernel/MessageQueue.h"

namespace platform {

// Wakes every thread blocked in the layer so that it looks at its clock
// again: tests call it after advancing the fake clock so that due timers fire.
void wakeWaitingThreads();

// Serves the calls sent to the calling thread, if any.
void serveSentCalls();

// For the window layer: a call that the thread `threadId` makes the next time
// it takes messages or waits in the layer, before any posted message. It is
// called with true when served, or with false (on whichever thread ends the
// queue) when the thread ends first. FALSE when the thread has no queue.
using SentCall = std::function<void(bool served)>;
BOOL deliverSentCall(DWORD threadId, SentCall call);

}  // namespace platform
