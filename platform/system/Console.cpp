/*
 * Maps the console calls onto the controlling terminal and two facts kept under one lock: whether
 * a console was allocated, and the title. AllocConsole and FreeConsole change just the flag, and
 * the title functions work on the kept text. Reopening a stream neither reads nor sets that state,
 * so a caller that wants usable streams calls freopen for each one after AllocConsole succeeds.
 */
#include "platform/system/Console.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

constexpr char kTerminal[] = "/dev/tty";

struct ConsoleState {
    std::mutex lock;
    bool allocated = false;
    std::string title;
};

ConsoleState& consoleState() {
    static ConsoleState* s = new ConsoleState;  // streams may be used while the process exits
    return *s;
}

// F_GETFD reads the descriptor's flags without changing anything, and fails when the number is not
// an open descriptor.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

bool isConsoleName(const char* path) {
    return ::strcasecmp(path, "CONOUT$") == 0 || ::strcasecmp(path, "CONIN$") == 0;
}

// A write may take part of the bytes, so the loop goes on from done. An interrupted call is tried
// again; any other failure drops the rest without a report.
void writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

BOOL AllocConsole() {
    ConsoleState& s = consoleState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.allocated || isOpen(STDIN_FILENO) || isOpen(STDOUT_FILENO)) return failWith(ERROR_ACCESS_DENIED, FALSE);
    // Opened to find out whether there is a terminal, and closed again at once; the flag is set
    // after that. O_NOCTTY keeps the open from changing the controlling terminal.
    const int fd = ::open(kTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failWith(errorFromErrno(errno), FALSE);
    ::close(fd);
    s.allocated = true;
    return TRUE;
}

BOOL FreeConsole() {
    ConsoleState& s = consoleState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.allocated) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    s.allocated = false;
    return TRUE;
}

std::FILE* freopen(const char* path, const char* mode, std::FILE* stream) {
    if (path == nullptr || mode == nullptr || stream == nullptr) {
        return failWith(ERROR_INVALID_PARAMETER, static_cast<std::FILE*>(nullptr));
    }
    // The terminal stands unless path is some other name, so the console names never go through
    // the path mapping.
    std::string host = kTerminal;
    if (!isConsoleName(path)) {
        HostPath mapped;
        if (DWORD err = mapToHost(path, mapped)) return failWith(err, static_cast<std::FILE*>(nullptr));
        host = mapped.path;
    }
    std::FILE* reopened = std::freopen(host.c_str(), mode, stream);
    if (reopened == nullptr) return failWith(errorFromErrno(errno), static_cast<std::FILE*>(nullptr));
    return reopened;
}

BOOL SetConsoleTitleA(const char* title) {
    ConsoleState& s = consoleState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.title = title ? title : "";
    // The title is already kept at this point, so GetConsoleTitleA returns it even when no
    // terminal shows it.
    if (!::isatty(STDOUT_FILENO)) return TRUE;
    std::string shown = toUtf8(CP_ACP, s.title).value_or(std::string());
    // A 0x07 inside the title would end the escape sequence early and the rest would appear as
    // text. The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative,
    // count as below 0x20 and be removed.
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
                shown.end());
    // writeAll goes around stdio, so text still buffered in stdout is sent first to keep its
    // order.
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, "\033]0;" + shown + "\007");
    return TRUE;
}

DWORD GetConsoleTitleA(char* buffer, DWORD size) {
    ConsoleState& s = consoleState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (buffer == nullptr || size == 0) return failWith(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    // Size 0 was refused above, so size - 1 cannot wrap. A title of 10 bytes in a buffer of 4
    // gives 3 bytes and the terminator, and returns 3.
    const std::size_t length = std::min<std::size_t>(s.title.size(), size - 1);
    std::memcpy(buffer, s.title.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

HWND GetConsoleWindow() { return nullptr; }

void ignoreConsoleHangUp() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, nullptr);
}

}  // namespace platform
