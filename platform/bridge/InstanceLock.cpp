/*
 * Keeps a single running copy per name with an flock on a file, and lets a later copy hand the
 * first one a one-byte request over a socket beside it. acquire settles who is first; the holder
 * may then call listen, which starts a thread running State::run, and that thread passes each
 * connection to serveOne. askForward is the other end and needs no InstanceLock object. Both sides
 * build the socket path from runtimeFolder and fileNameOf, so they meet only when given the same
 * name. State owns the descriptors and the thread, and its destructor takes them down in order.
 */
#include "platform/bridge/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/bridge/detail/RuntimeFolder.h"

namespace platform {
namespace {

constexpr char kForward = 'F';
constexpr char kForwardPartner = 'P';

// A "%" in the name is escaped too, so two different names cannot end in the same file name: "a/b"
// gives "a%2Fb", while "a%2Fb" gives "a%252Fb".
std::string fileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Room for "%", two digits and the closing zero. The loop takes the bytes as unsigned
            // char, so a byte above 127 still prints as two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Refuses a path that would leave no room for its closing zero, instead of cutting it to the name
// of some other file.
bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

struct InstanceLock::State {
    std::string lockPath;
    std::string socketPath;
    int lockFd = -1;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread listener;
    Request request;

    // The order matters: the thread is joined before its socket is closed, and the socket file is
    // removed while the lock is still held. Were the lock freed first, a new first copy could bind
    // its own socket at this path and have it removed here. The lock file itself stays on disk,
    // since a copy locking a newly made file would not conflict with one that holds the removed
    // file.
    ~State() {
        stop();
        if (listenFd >= 0) {
            ::close(listenFd);
            ::unlink(socketPath.c_str());
        }
        if (lockFd >= 0) ::close(lockFd);
    }

    // Does nothing when no listener was started or it is already joined. The pipe ends are closed
    // only after the join, because run polls wakeRead until then. A request must not destroy the
    // lock, as the listener would be joining itself.
    void stop() {
        if (!listener.joinable()) return;
        const char wake = 0;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &wake, 1);
        listener.join();
        ::close(wakeRead);
        ::close(wakeWrite);
    }

    void serveOne() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        struct ucred peer {};
        socklen_t size = sizeof peer;
        // The system itself supplies the peer's user for the connection, so nothing the client
        // sends has a part in this check.
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        char byte = 0;
        if (sameUser) {
            pollfd readable{fd, POLLIN, 0};
            // A copy that connects writes its byte at once; none waits long.
            if (::poll(&readable, 1, 1000) == 1 && ::recv(fd, &byte, 1, 0) == 1 &&
                (byte == kForward || byte == kForwardPartner) && request)
                request(byte == kForwardPartner);
        }
        ::close(fd);
    }

    // The wake pipe is looked at before the socket, so a stop wins over a connection that is
    // waiting at the same moment. Requests are served one after another on this thread, and a slow
    // one holds up the next.
    void run() {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) return;
            if ((fds[0].revents & POLLIN) != 0) serveOne();
        }
    }
};

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& name, Outcome& outcome, std::string& why) {
    // Set first, so that the early returns below report an unguarded run unless the flock result
    // changes it.
    outcome = Outcome::kUnguarded;
    const std::string folder = detail::runtimeFolder(why);
    if (folder.empty()) return nullptr;
    auto state = std::make_unique<State>();
    state->lockPath = folder + "/" + fileNameOf(name) + ".lock";
    state->socketPath = folder + "/" + fileNameOf(name) + ".sock";
    state->lockFd = ::open(state->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state->lockFd < 0) {
        why = "cannot open " + state->lockPath + ": " + std::strerror(errno);
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to end. On this
    // path the State closes only its own descriptor: listenFd is still -1, so the first copy's
    // socket file is left alone.
    if (::flock(state->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            outcome = Outcome::kSecond;
        } else {
            why = "cannot lock " + state->lockPath + ": " + std::strerror(errno);
        }
        return nullptr;
    }
    outcome = Outcome::kFirst;
    return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(state)));
}

// True means that the byte was handed to the socket, not that the first copy has acted on it.
// MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that could end the
// process.
bool InstanceLock::askForward(const std::string& name, bool partner) {
    std::string why;
    const std::string folder = detail::runtimeFolder(why);
    sockaddr_un address;
    if (folder.empty() || !socketAddress(folder + "/" + fileNameOf(name) + ".sock", address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const char byte = partner ? kForwardPartner : kForward;
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::send(fd, &byte, 1, MSG_NOSIGNAL) == 1;
    ::close(fd);
    return sent;
}

InstanceLock::InstanceLock(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::listen(Request request) {
    State& s = *state_;
    // A second call keeps the request function of the first and drops the new one.
    if (s.listenFd >= 0) return true;
    sockaddr_un address;
    if (!socketAddress(s.socketPath, address)) return false;
    // A socket left by an ended copy: the lock says nobody serves it.
    struct stat info {};
    if (::lstat(s.socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(s.socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    int wake[2];
    // The pipe is made last, so a failure anywhere in this chain leaves no pipe ends to close.
    if (!bound || ::chmod(s.socketPath.c_str(), 0600) != 0 || ::listen(fd, 4) != 0 ||
        ::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        // Without a successful bind, whatever stands at the path was not made here and is kept.
        if (bound) ::unlink(s.socketPath.c_str());
        return false;
    }
    // run reads these fields without a lock, so they must be complete before the thread starts.
    // The thread keeps a reference to the State, which stays at its heap address until the
    // destructor has joined it.
    s.listenFd = fd;
    s.wakeRead = wake[0];
    s.wakeWrite = wake[1];
    s.request = std::move(request);
    s.listener = std::thread([&s] { s.run(); });
    return true;
}

const std::string& InstanceLock::lockPath() const {
    return state_->lockPath;
}

const std::string& InstanceLock::socketPath() const {
    return state_->socketPath;
}

}  // namespace platform
