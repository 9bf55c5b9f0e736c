/*
 * Records each address in a shared list and then, if allowed, starts xdg-open with it. The list
 * has its own mutex, while the record-only switch is an atomic read without it. A started child is
 * handed to a detached thread, so the caller never waits for it.
 */
#include "platform/system/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/controls/Dialog.h"

extern char** environ;

namespace platform {

namespace {

std::atomic<bool> desktopOpenerRecordsOnly{false};

std::mutex& openedAddressesMutex() {
    static std::mutex mutex;
    return mutex;
}

// Under openedAddressesMutex.
std::vector<std::string>& openedAddressList() {
    static std::vector<std::string> list;
    return list;
}

void reapDesktopOpener(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool openOnDesktop(const std::string& address) {
    {
        // The lock ends with this block, so it is not held while the program is started.
        std::lock_guard<std::mutex> guard(openedAddressesMutex());
        openedAddressList().push_back(address);
    }
    if (desktopOpenerRecordsOnly.load() || !interactiveDisplay()) return true;
    std::string program = "xdg-open";
    // argv takes writable char pointers, hence the local copies of both words.
    std::string word = address;
    char* argv[] = {program.data(), word.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Waiting for the child keeps it from staying a zombie; its exit status is dropped, so true
    // says no more than that it started.
    std::thread(reapDesktopOpener, pid).detach();
    return true;
}

bool setDesktopOpenerRecordOnly(bool recordOnly) { return desktopOpenerRecordsOnly.exchange(recordOnly); }

std::vector<std::string> openedAddresses() {
    std::lock_guard<std::mutex> guard(openedAddressesMutex());
    return openedAddressList();
}

void clearOpenedAddresses() {
    std::lock_guard<std::mutex> guard(openedAddressesMutex());
    openedAddressList().clear();
}

}  // namespace platform
