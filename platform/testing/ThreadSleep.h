// For tests that must see a thread blocked in a wait before they look at
// what it did: the kernel's id of the calling thread, and a wait until the
// thread of an id sleeps (read from the kernel's record of the thread, no
// clock involved).
#pragma once

#include <functional>

namespace platform::testing {

// The kernel's id of the calling thread.
long currentThreadTaskId();
// Whether the thread of the id is asleep in a wait now.
bool isThreadAsleep(long taskId);
// Yields until the thread of the id sleeps or `stop` answers true.
void waitUntilThreadAsleep(long taskId, const std::function<bool()>& stop);

}  // namespace platform::testing
