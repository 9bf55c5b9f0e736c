#include "platform/testing/ThreadSleep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace platform::testing {

long currentThreadTaskId() { return static_cast<long>(syscall(SYS_gettid)); }

bool isThreadAsleep(long taskId) {
    std::ifstream in("/proc/self/task/" + std::to_string(taskId) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the command name, which ends with the last ')'.
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
}

void waitUntilThreadAsleep(long taskId, const std::function<bool()>& stop) {
    while (!isThreadAsleep(taskId) && !stop()) std::this_thread::yield();
}

}  // namespace platform::testing
