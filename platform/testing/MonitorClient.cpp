/*
 * Plays the monitor's side of the bridge over a Unix socket without ever blocking on it. Reads go
 * through serveUntil(), which alternates between a check and pumping this thread's messages,
 * because the bridge may need those windows to answer first. Bytes gather in received_ until
 * takeFrame() can cut a whole frame from them.
 */
#include "platform/testing/MonitorClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/testing/TestWindow.h"

namespace platform::testing {

bool serveUntil(const std::function<bool()>& done) {
    while (!done()) {
        pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

ScopedMonitorRuntime::ScopedMonitorRuntime(bool switchOn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("monitor-runtime-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Creation is subject to the umask, so the mode is set explicitly.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    folder_ = folder.string();
    runtime_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", folder_.c_str());
    if (switchOn) switch_ = std::make_unique<ScopedEnvironment>(kMonitorBridgeVariable, "1");
}

ScopedMonitorRuntime::~ScopedMonitorRuntime() {
    // The variables are put back before the folder goes, so the environment does not name a
    // removed folder.
    switch_.reset();
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

MonitorClient::MonitorClient(const std::string& socketPath) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

MonitorClient::~MonitorClient() { ::close(fd_); }

bool MonitorClient::sendRaw(const std::string& bytes) const {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the test process.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void MonitorClient::read(std::size_t bytes) {
    serveUntil([&] {
        // A time-out of 0 makes poll return at once, which leaves serveUntil() free to pump
        // between looks.
        pollfd p{fd_, POLLIN, 0};
        while (received_.size() < bytes && ::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero is the peer's orderly close and a negative value an error; both end the wait,
            // perhaps with fewer bytes than asked for.
            if (n <= 0) {
                closed_ = true;
                return true;
            }
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        return received_.size() >= bytes;
    });
}

bool MonitorClient::takeFrame(MonitorFrame& frame) {
    read(MonitorFrame::kHeaderSize);
    if (received_.size() >= MonitorFrame::kHeaderSize) {
        std::size_t length = 0;
        // The length sits in header bytes 12 to 15, lowest byte first: 2C 01 00 00 gives 0x12C =
        // 300.
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(received_[12 + i]);
        read(MonitorFrame::kHeaderSize + length);
    }
    return MonitorFrame::take(received_, frame);
}

bool MonitorClient::closedByPeer() {
    // No buffer reaches SIZE_MAX bytes, so only the end of the connection stops this read.
    read(SIZE_MAX);
    return closed_;
}

}  // namespace platform::testing
