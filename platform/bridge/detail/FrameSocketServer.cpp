/*
 * Serves one client on a Unix-domain socket from a single thread that polls a wake pipe, the
 * listening socket and the client. Received bytes gather in incoming_ until MonitorFrame::take
 * yields whole frames for onFrame; queue, called from any thread, appends to outgoing_ under
 * outMutex_ and wakes the thread to flush it. Once the thread runs, only it touches clientFd_ and
 * incoming_, which therefore need no lock. open must succeed before start, and stop ends the
 * thread before the destructor closes the descriptors.
 */
#include "platform/bridge/detail/FrameSocketServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "platform/bridge/detail/RuntimeFolder.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/system/Debug.h"

namespace platform::detail {

FrameSocketServer::FrameSocketServer(Options options) : options_(std::move(options)) {}

FrameSocketServer::~FrameSocketServer() {
    stop();
    for (int fd : {listenFd_, wakeRead_, wakeWrite_, clientFd_})
        if (fd >= 0) ::close(fd);
    if (!path_.empty()) ::unlink(path_.c_str());
}

void FrameSocketServer::report(const std::string& text) const {
    OutputDebugStringA((options_.name + " bridge: " + text + "\n").c_str());
}

bool FrameSocketServer::open() {
    std::string why;
    const std::string folder = runtimeFolder(why);
    if (folder.empty()) {
        report(why);
        return false;
    }
    path_ = folder + "/" + options_.name + "-" + std::to_string(::getpid());
    bool made = false;
    if (!listenAtPrivatePath(path_, listenFd_, made, why)) {
        report(why);
        // The destructor removes whatever path_ names, so it is emptied when no socket was made
        // there. If the socket was made but a later step failed, the path is kept for that
        // removal.
        if (!made) path_.clear();
        return false;
    }
    int pipeFds[2];
    // Non-blocking at both ends: the drain loop in run stops when the pipe is empty, and wake
    // cannot hang on a full one.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    return true;
}

bool FrameSocketServer::start() {
    thread_ = CreateThread(nullptr, 0, &FrameSocketServer::threadProc, this, 0, nullptr);
    return thread_ != nullptr;
}

void FrameSocketServer::stop() {
    // Set before the wake, so that the woken thread finds it when it checks after draining the
    // pipe.
    stopping_.store(true);
    if (wakeWrite_ >= 0) wake();
    if (thread_ == nullptr) return;
    // The wait serves what the thread sends to this thread meanwhile.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

// The byte's value means nothing. If the pipe is full the write fails, but the bytes already in it
// wake the poll just as well.
void FrameSocketServer::wake() const {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
}

bool FrameSocketServer::queue(const MonitorFrame& frame) {
    {
        std::lock_guard<std::mutex> hold(outMutex_);
        if (!connected_) return false;
        const std::string bytes = frame.encode();
        // A frame goes in whole or not at all, so the client never gets a torn one through
        // overflow. With maxPending 100 and 90 bytes waiting, a bare 16-byte header would make
        // 106, so only the flag is set.
        if (outgoing_.size() + bytes.size() > options_.maxPending)
            overflowed_ = true;
        else
            outgoing_ += bytes;
    }
    // Done after the lock is released, so the socket thread does not wake just to wait for it.
    wake();
    return true;
}

void FrameSocketServer::disconnect(bool stopping) {
    // Makes onDisconnect run once per client, however many failures lead here.
    if (clientFd_ < 0) return;
    ::close(clientFd_);
    clientFd_ = -1;
    // Half a frame left here would be read as the start of the next client's first frame.
    incoming_.clear();
    {
        std::lock_guard<std::mutex> hold(outMutex_);
        connected_ = false;
        overflowed_ = false;
        outgoing_.clear();
    }
    // Called without outMutex_, since the callback may lead back into queue, which takes the same
    // mutex.
    if (options_.onDisconnect) options_.onDisconnect(stopping);
}

void FrameSocketServer::acceptClient() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const uid_t owner = options_.expectedUser ? options_.expectedUser() : ::getuid();
    const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == owner;
    // A further client is accepted and then closed. Left waiting, it would keep the listening
    // socket readable and poll would return at once each round.
    if (clientFd_ >= 0 || !sameUser) {
        if (!sameUser && !options_.refusedNote.empty()) report(options_.refusedNote);
        ::close(fd);
        return;
    }
    clientFd_ = fd;
    std::lock_guard<std::mutex> hold(outMutex_);
    connected_ = true;
}

void FrameSocketServer::readClient() {
    char buffer[4096];
    // One read per round is enough, because poll reports the socket again while bytes remain. A
    // frame of 5000 bytes takes at least two reads: after the first 4096, take answers false and
    // the bytes wait in incoming_.
    const ssize_t n = ::recv(clientFd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        disconnect(false);
        return;
    }
    if (n < 0) return;
    incoming_.append(buffer, static_cast<std::size_t>(n));
    try {
        MonitorFrame frame;
        while (clientFd_ >= 0 && MonitorFrame::take(incoming_, frame, options_.maxData)) options_.onFrame(frame);
    } catch (const std::length_error&) {
        report("a frame longer than allowed; client dropped");
        disconnect(false);
    }
}

// Writes what the client can take now; drops a client that takes nothing
// for too long or fails.
void FrameSocketServer::flush() {
    std::unique_lock<std::mutex> hold(outMutex_);
    if (overflowed_) {
        // disconnect locks outMutex_ itself, so the lock must be given up before the call, here
        // and after a failed send.
        hold.unlock();
        report("the " + options_.name + " does not read; client dropped");
        disconnect(false);
        return;
    }
    while (clientFd_ >= 0 && !outgoing_.empty()) {
        const ssize_t n = ::send(clientFd_, outgoing_.data(), outgoing_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            // The client may take only part of the bytes, even the middle of a frame; the next
            // send goes on from there.
            outgoing_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        // What is left stays queued, and run then asks poll for POLLOUT until the client has room.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        hold.unlock();
        disconnect(false);
        return;
    }
}

bool FrameSocketServer::hasOutgoing() {
    std::lock_guard<std::mutex> hold(outMutex_);
    return !outgoing_.empty();
}

DWORD FrameSocketServer::threadProc(void* argument) {
    static_cast<FrameSocketServer*>(argument)->run();
    return 0;
}

void FrameSocketServer::run() {
    while (!stopping_.load()) {
        pollfd fds[3] = {{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, 0, 0}};
        // POLLOUT is asked for only while something waits: an idle socket is nearly always
        // writable, and poll would otherwise spin.
        if (clientFd_ >= 0) fds[2].events = POLLIN | (hasOutgoing() ? POLLOUT : 0);
        const int ready = ::poll(fds, clientFd_ >= 0 ? 3 : 2, -1);
        if (ready < 0 && errno != EINTR) break;
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            // Empties the pipe, so that many wakes cost one round. One flush afterwards covers all
            // the frames queued before it.
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (stopping_.load()) break;
        if ((fds[1].revents & POLLIN) != 0) acceptClient();
        // A client accepted in this same round was not part of the poll, so its revents are still
        // 0 and its first read comes in the next round.
        if (clientFd_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readClient();
        if (clientFd_ >= 0) flush();
    }
    // Reached after a stop and after a failed poll alike; onDisconnect gets true in both cases.
    disconnect(true);
}

}  // namespace platform::detail
