// The register monitor's way in. A developer's monitor program talks to the
// game with window messages and WM_COPYDATA records; here no other process
// can send window messages, so a monitor connects to a Unix-domain socket
// instead, and the bridge turns its frames into those messages to the
// game's window, and what the game sends to the monitor's window (the
// bridge's own stand-in window) into frames back.
//
// The socket exists only while the bridge is switched on by the variable
// kMonitorBridgeVariable ("1"): mode 0600 in the folder "vantrel" (0700,
// owned by the user) under $XDG_RUNTIME_DIR, named "monitor-<pid>". One
// client at a time, of the same user; further clients are closed at once.
// Frames to the monitor are written without waiting: a monitor that does
// not read is dropped once kMaxPendingBytes wait for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"

namespace platform {

constexpr char kMonitorBridgeVariable[] = "VANTREL_MONITOR_BRIDGE";

// One frame, both ways: four little-endian 32-bit fields (message, wParam,
// lParam, data length) and the data.
//  - monitor to game: a request 1861-1869 (wParam and lParam as the window
//    message takes them; the bridge puts its window in wParam of 1861), or
//    WM_COPYDATA with dwData in lParam and the record's bytes as data. The
//    answer of 1861 comes back as a frame 1861 with the result in wParam.
//  - game to monitor: every message sent to the bridge's window, as it
//    came (handles as their 32-bit values); WM_COPYDATA with dwData in
//    lParam and the record's bytes as data.
struct MonitorFrame {
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::uint32_t kMaxDataSize = 16u << 20;

    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    std::string data;

    std::string encode() const;
    // Takes one whole frame from the front of the buffer: false when not
    // all of it is there yet. Throws std::length_error for data longer than
    // maxData.
    static bool take(std::string& buffer, MonitorFrame& frame, std::uint32_t maxData = kMaxDataSize);
};

class MonitorBridge {
public:
    static constexpr std::size_t kMaxPendingBytes = 4u << 20;

    // Null unless the variable says "1" and the socket could be made
    // (why not goes to the debug output). Requests go to `target`.
    static std::unique_ptr<MonitorBridge> startIfEnabled(HWND target);
    ~MonitorBridge();
    MonitorBridge(const MonitorBridge&) = delete;
    MonitorBridge& operator=(const MonitorBridge&) = delete;

    const std::string& socketPath() const;
    // The window that stands for the monitor in the game.
    HWND window() const;

    struct State;

private:
    explicit MonitorBridge(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
