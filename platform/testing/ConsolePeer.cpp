/*
 * Plays the developer's side of the debug console over one end of a Unix stream socket. Both waits
 * read through readSome, which appends arriving bytes to received_ and sets closed_ once the
 * stream ends or fails. waitFor searches that buffer from consumed_, so matched text stays in
 * received_ while the next search starts behind it.
 */
#include "platform/testing/ConsolePeer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/bridge/detail/ConsoleChannelOverride.h"

namespace platform::testing {
namespace {

// How long a test waits for the console before it fails.
constexpr auto kConsolePeerPatience = std::chrono::seconds(10);

}  // namespace

ConsolePeer::ConsolePeer() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    fd_ = ends[0];
    detail::handNextConsoleChannel(ends[1]);
    handed_ = true;
}

ConsolePeer::ConsolePeer(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        fd_ = fd;
    } else {
        ::close(fd);
    }
}

ConsolePeer::~ConsolePeer() {
    // Takes back an end no open took (and closes it).
    if (handed_) detail::handNextConsoleChannel(-1);
    close();
}

void ConsolePeer::close() {
    if (fd_ >= 0) ::close(fd_);
    // The reset lets the destructor follow an explicit close without closing the same descriptor
    // number twice.
    fd_ = -1;
}

bool ConsolePeer::send(const std::string& bytes) const {
    // MSG_NOSIGNAL turns a write to a closed console into an error result instead of a SIGPIPE. A
    // partial send counts as failure too.
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool ConsolePeer::readSome(int milliseconds) {
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout returns true: true says only that the stream has not ended, so callers watch the
    // clock themselves.
    if (::poll(&p, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool ConsolePeer::waitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kConsolePeerPatience;
    for (;;) {
        // With "ready ready" received, two waits for "ready" leave consumed_ at 5 and then 11.
        const std::size_t at = received_.find(text, consumed_);
        if (at != std::string::npos) {
            consumed_ = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > end || !readSome(50)) return false;
    }
}

bool ConsolePeer::closedByPeer() {
    const auto end = std::chrono::steady_clock::now() + kConsolePeerPatience;
    while (std::chrono::steady_clock::now() <= end)
        if (!readSome(50)) return closed_;
    return false;
}

}  // namespace platform::testing
