#include "platform/testing/ThreadSleep.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace platform::testing {

long currentThreadTaskId() { return static_cast<long>(syscall(SYS_gettid)); }

bool isThreadAsleep(long taskId) {
    // Read with plain calls: a thread that ends between the open and the
    // read fails the read (ESRCH), which a stream would throw for. A thread
    // that has ended, or is ending, is not asleep.
    const std::string path = "/proc/self/task/" + std::to_string(taskId) + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    char stat[512];
    const ssize_t length = ::read(file, stat, sizeof stat - 1);
    ::close(file);
    if (length <= 0) return false;
    stat[length] = '\0';
    // The state follows the command name, which ends with the last ')'.
    const char* end = std::strrchr(stat, ')');
    return end != nullptr && end + 2 < stat + length && end[2] == 'S';
}

void waitUntilThreadAsleep(long taskId, const std::function<bool()>& stop) {
    while (!isThreadAsleep(taskId) && !stop()) std::this_thread::yield();
}

}  // namespace platform::testing
