// A register monitor's end of the monitor bridge's socket, for tests: it
// sends frames and reads what arrives while serving the calling thread's
// windows, so that the bridge's messages to them are answered.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/bridge/MonitorBridge.h"
#include "platform/testing/ScopedEnvironment.h"

namespace platform::testing {

// Serves this thread's messages until the condition holds, however long
// that takes (a ThreadSanitizer build on a loaded machine takes seconds
// where a plain one takes milliseconds): a condition that never comes is
// ended by the test's time-out. Always true, so that a caller may write it
// as a check.
bool serveUntil(const std::function<bool()>& done);

// A private runtime folder (0700, removed afterwards) as $XDG_RUNTIME_DIR,
// and, when asked, the bridge switched on.
class ScopedMonitorRuntime {
public:
    explicit ScopedMonitorRuntime(bool switchOn);
    ~ScopedMonitorRuntime();
    ScopedMonitorRuntime(const ScopedMonitorRuntime&) = delete;
    ScopedMonitorRuntime& operator=(const ScopedMonitorRuntime&) = delete;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::unique_ptr<ScopedEnvironment> runtime_;
    std::unique_ptr<ScopedEnvironment> switch_;
};

class MonitorClient {
public:
    explicit MonitorClient(const std::string& socketPath);
    ~MonitorClient();
    MonitorClient(const MonitorClient&) = delete;
    MonitorClient& operator=(const MonitorClient&) = delete;

    bool connected() const { return connected_; }
    // False when the bridge has closed the connection.
    bool send(const MonitorFrame& frame) const { return sendRaw(frame.encode()); }
    bool sendRaw(const std::string& bytes) const;
    // The next whole frame; false when none came.
    bool takeFrame(MonitorFrame& frame);
    // Reads until the bridge closes the connection; false when it does not.
    bool closedByPeer();

private:
    // Reads, serving this thread, until `bytes` are there or the peer
    // closed.
    void read(std::size_t bytes);

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

}  // namespace platform::testing
