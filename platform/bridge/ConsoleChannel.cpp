/*
 * Moves console text between the program, in the active code page, and a terminal or socket
 * client, in UTF-8. Opening takes a descriptor handed over beforehand, else the terminal, else a
 * listening socket. Reading gathers raw bytes and cuts lines from them; when no line is whole it
 * blocks in a poll loop, which also takes in the client and notices a wake. Writing goes straight
 * out, or is kept until the client arrives. The wake pipe has to exist before the channel is used,
 * since the poll loop watches it.
 */
#include "platform/bridge/ConsoleChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/bridge/detail/ConsoleChannelOverride.h"
#include "platform/bridge/detail/RuntimeFolder.h"
#include "platform/text/CodePage.h"

namespace platform {
namespace {

std::mutex consoleOverrideLock;
int consoleOverrideDescriptor = -1;

// The descriptor a test handed for the next open, or -1.
int takeConsoleOverride() {
    std::lock_guard<std::mutex> hold(consoleOverrideLock);
    const int descriptor = consoleOverrideDescriptor;
    // Handed out once; the next open goes back to the usual choice.
    consoleOverrideDescriptor = -1;
    return descriptor;
}

}  // namespace

namespace detail {

void handNextConsoleChannel(int descriptor) {
    std::lock_guard<std::mutex> hold(consoleOverrideLock);
    // A descriptor that nobody took is still owned here, so a new one closes and replaces it;
    // handing over -1 just clears the slot.
    if (consoleOverrideDescriptor >= 0) ::close(consoleOverrideDescriptor);
    consoleOverrideDescriptor = descriptor;
}

}  // namespace detail

struct ConsoleChannel::State {
    // The socket kind listens; the terminal reads 0 and writes 1, which it
    // does not own; a client (or a test's descriptor) does both on one.
    int listenFd = -1;
    int inFd = -1;
    int outFd = -1;
    bool ownsIo = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::string path;
    std::atomic<bool> woken{false};

    // Reading thread only.
    std::string incoming;
    // The rest of an overlong line is still coming in and is thrown away up to its line end.
    bool skipping = false;
    bool ended = false;
    std::string pending;

    ~State() {
        // inFd and outFd are the same descriptor here, so it is closed once.
        if (ownsIo && inFd >= 0) ::close(inFd);
        for (int fd : {listenFd, wakeRead, wakeWrite})
            if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }

    bool makeWake() {
        int fds[2];
        // Non-blocking, so that wake() cannot hang on a full pipe.
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        wakeRead = fds[0];
        wakeWrite = fds[1];
        return true;
    }

    void useClient(int fd) {
        inFd = fd;
        outFd = fd;
        ownsIo = true;
    }

    void acceptClient() {
        // Non-blocking, because the reader tries a read right after the accept, when the client
        // may have sent nothing yet.
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        struct ucred peer {};
        socklen_t size = sizeof peer;
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        // inFd stays set after its client has left, so a channel serves one client in its whole
        // life.
        if (inFd >= 0 || ended || !sameUser) {
            ::close(fd);
            return;
        }
        useClient(fd);
        std::string kept;
        kept.swap(pending);
        sendAll(kept);
    }

    // Waits until the descriptor is ready for `events`, a first client came
    // or the channel is woken; false when woken. Serves a socket's new
    // clients meanwhile.
    bool waitFor(int fd, short events) {
        for (;;) {
            if (woken.load()) return false;
            // poll passes over a negative descriptor, so before a client comes only the wake pipe
            // and the listener count.
            pollfd fds[3] = {{wakeRead, POLLIN, 0}, {fd, events, 0}, {listenFd, POLLIN, 0}};
            const nfds_t count = listenFd >= 0 ? 3 : 2;
            if (::poll(fds, count, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                // The byte stays in the pipe and the flag stays set, so later waits end too.
                woken.store(true);
                return false;
            }
            if (count == 3 && (fds[2].revents & POLLIN) != 0) {
                const bool waiting = inFd < 0;
                acceptClient();
                // A reader that waited for a client reads from it now.
                if (waiting && inFd >= 0) return true;
            }
            // Hang-ups and errors count as ready as well; the read or send that follows reports
            // them.
            if (fd >= 0 && fds[1].revents != 0) return true;
        }
    }

    bool sendAll(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (outFd < 0) return false;
            // MSG_NOSIGNAL turns a vanished client into an error return instead of SIGPIPE. A
            // terminal is no socket, so ENOTSOCK leads to a plain write.
            ssize_t n = ::send(outFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == ENOTSOCK) n = ::write(outFd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(outFd, POLLOUT)) return false;
                continue;
            }
            return false;
        }
        return true;
    }

    // A line at the front of what came: kLine or kError when one was
    // taken, nothing when none is whole yet.
    std::optional<Read> takeLine(std::string& line) {
        const std::size_t end = incoming.find('\n');
        if (end == std::string::npos) {
            // Keeps input without line ends from growing without limit: 4097 such bytes are
            // dropped, and the line end that comes later yields kError once.
            if (incoming.size() > kMaxLineBytes) {
                incoming.clear();
                skipping = true;
            }
            if (!ended || incoming.empty()) return std::nullopt;
            // The last line of an input that ended without a line end.
            incoming.push_back('\n');
            return takeLine(line);
        }
        std::string raw = incoming.substr(0, end);
        incoming.erase(0, end + 1);
        // 4096 bytes pass and 4097 do not, counted in UTF-8 with a carriage return still on.
        if (skipping || raw.size() > kMaxLineBytes) {
            skipping = false;
            return Read::kError;
        }
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::optional<std::string> text = fromUtf8(GetACP(), raw);
        // A line that does not convert to the active code page is refused too; it has already left
        // incoming.
        if (!text) return Read::kError;
        line = std::move(*text);
        return Read::kLine;
    }

    Read readLine(std::string& line) {
        line.clear();
        for (;;) {
            if (woken.load()) return Read::kWoken;
            // Lines already gathered go first: a read that brought three lines serves three calls
            // without another wait.
            if (std::optional<Read> taken = takeLine(line)) return *taken;
            if (ended) return Read::kEnd;
            if (!waitFor(inFd, POLLIN)) return Read::kWoken;
            char buffer[4096];
            if (inFd < 0) continue;
            const ssize_t n = ::read(inFd, buffer, sizeof buffer);
            if (n > 0) {
                incoming.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // Not reported as kEnd yet, since the next round lets takeLine hand out a last
                // line that has no line end.
                ended = true;
            }
        }
    }

    bool write(const std::string& text) {
        if (woken.load()) return false;
        std::optional<std::string> utf8 = toUtf8(GetACP(), text);
        // Text that does not convert goes out byte for byte as it is.
        const std::string& bytes = utf8 ? *utf8 : text;
        if (outFd < 0) {
            if (ended || listenFd < 0) return false;
            // All or nothing: with 65530 bytes kept, 6 more fit and 7 are refused whole.
            if (pending.size() + bytes.size() > kMaxPendingBytes) return false;
            pending += bytes;
            return true;
        }
        return sendAll(bytes);
    }

    bool openSocket(std::string& why) {
        const std::string folder = detail::runtimeFolder(why);
        if (folder.empty()) return false;
        path = folder + "/console-" + std::to_string(::getpid());
        bool made = false;
        if (!detail::listenAtPrivatePath(path, listenFd, made, why)) {
            // Cleared so that the destructor does not unlink a file this channel did not make.
            if (!made) path.clear();
            return false;
        }
        return true;
    }
};

std::unique_ptr<ConsoleChannel> ConsoleChannel::open(std::string& why) {
    auto state = std::make_unique<State>();
    if (!state->makeWake()) {
        why = std::string("cannot make the console's wake pipe: ") + std::strerror(errno);
        return nullptr;
    }
    const int handed = takeConsoleOverride();
    if (handed >= 0) {
        state->useClient(handed);
        return std::unique_ptr<ConsoleChannel>(new ConsoleChannel(std::move(state)));
    }
    if (::isatty(STDIN_FILENO) == 1) {
        state->inFd = STDIN_FILENO;
        state->outFd = STDOUT_FILENO;
        return std::unique_ptr<ConsoleChannel>(new ConsoleChannel(std::move(state)));
    }
    return openSocket(why);
}

std::unique_ptr<ConsoleChannel> ConsoleChannel::openSocket(std::string& why) {
    auto state = std::make_unique<State>();
    if (!state->makeWake()) {
        why = std::string("cannot make the console's wake pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (!state->openSocket(why)) return nullptr;
    return std::unique_ptr<ConsoleChannel>(new ConsoleChannel(std::move(state)));
}

ConsoleChannel::ConsoleChannel(std::unique_ptr<State> state) : state_(std::move(state)) {}

ConsoleChannel::~ConsoleChannel() = default;

ConsoleChannel::Read ConsoleChannel::readLine(std::string& line) { return state_->readLine(line); }

bool ConsoleChannel::write(const std::string& text) { return state_->write(text); }

void ConsoleChannel::wake() {
    // The flag stops calls that are not waiting, the byte ends a poll under way. If the pipe is
    // full, the bytes already in it wake the poll.
    state_->woken.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(state_->wakeWrite, &byte, 1);
}

const std::string& ConsoleChannel::socketPath() const { return state_->path; }

}  // namespace platform
