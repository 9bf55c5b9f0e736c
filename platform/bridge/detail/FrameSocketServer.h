// Inside the bridge: the Unix-domain socket a bridge serves one client on.
// The socket "<name>-<pid>" is made in the user's private runtime folder;
// one client at a time, of the expected user; further clients are closed at
// once. A thread of its own reads the client's frames (each at most
// maxData bytes of data, a longer one drops the client) and writes what is
// queued for it without waiting: a client that leaves maxPending bytes
// unread is dropped.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/bridge/MonitorBridge.h"
#include "platform/kernel/Types.h"

namespace platform::detail {

class FrameSocketServer {
public:
    struct Options {
        // Names the socket and the peer in what is reported ("monitor").
        std::string name;
        std::uint32_t maxData = MonitorFrame::kMaxDataSize;
        std::size_t maxPending = 0;
        // The user a client must be; this process's own when unset.
        std::function<uid_t()> expectedUser;
        // Said when a client of another user is refused; nothing when empty.
        std::string refusedNote;
        // Socket thread: each whole frame of the client.
        std::function<void(const MonitorFrame&)> onFrame;
        // Socket thread: the client is gone (its queue already emptied);
        // `stopping` when the server itself is closing.
        std::function<void(bool stopping)> onDisconnect;
    };

    explicit FrameSocketServer(Options options);
    ~FrameSocketServer();
    FrameSocketServer(const FrameSocketServer&) = delete;
    FrameSocketServer& operator=(const FrameSocketServer&) = delete;

    // Makes the socket and the wake pipe; false when it cannot (why goes
    // to the debug output).
    bool open();
    bool start();
    // Ends the socket thread; the client is dropped.
    void stop();

    const std::string& path() const { return path_; }
    // Queues a frame for the client; false when there is none. An overflow
    // still answers true: the client is dropped at the next flush.
    bool queue(const MonitorFrame& frame);
    // "<name> bridge: <text>" to the debug output.
    void report(const std::string& text) const;

private:
    static DWORD threadProc(void* argument);
    void run();
    void wake() const;
    void acceptClient();
    void readClient();
    void flush();
    bool hasOutgoing();
    void disconnect(bool stopping);

    Options options_;
    std::string path_;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stopping_{false};

    // Socket thread only.
    int clientFd_ = -1;
    std::string incoming_;

    // Frames waiting for the client: queued by any thread, written by the
    // socket thread.
    std::mutex outMutex_;
    std::string outgoing_;
    bool connected_ = false;
    bool overflowed_ = false;
};

}  // namespace platform::detail
