#include "platform/bridge/MonitorBridge.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/bridge/detail/FrameSocketServer.h"
#include "platform/bridge/detail/StandInWindow.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform {
namespace {

constexpr char kWindowClass[] = "VantrelMonitorBridge";
// The requests a monitor may make, and the messages the game sends it.
constexpr UINT kFirstMonitorMessage = 1861;
constexpr UINT kLastRequest = 1869;
constexpr UINT kLastMonitorMessage = 1871;
constexpr UINT kAttach = 1861;
constexpr UINT kDetach = 1862;

// Lowest byte first: 1861 is 0x0745 and goes out as 45 07 00 00.
void putField(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Builds the value from the highest byte down. The caller must make sure that four bytes stand at
// `at`; the cast to unsigned char keeps a byte such as 0xFF from spreading its sign over the upper
// bits.
std::uint32_t getField(const std::string& in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint32_t low32(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }

// A value of the wire as the signed number a window message carries.
std::intptr_t signedValue(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

std::string MonitorFrame::encode() const {
    std::string out;
    out.reserve(kHeaderSize + data.size());
    putField(out, message);
    putField(out, wParam);
    putField(out, lParam);
    putField(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return out;
}

// Leaves buffer and frame untouched when it answers false, so the caller can append more bytes and
// try again. With 25 bytes buffered and a length field of 4, it takes 16 + 4 and leaves 5 for the
// next call.
bool MonitorFrame::take(std::string& buffer, MonitorFrame& frame, std::uint32_t maxData) {
    if (buffer.size() < kHeaderSize) return false;
    const std::uint32_t length = getField(buffer, 12);
    // Checked as soon as the header is there, before the data is waited for. The header stays in
    // the buffer after the throw, so the caller has to give up the stream: another call would
    // throw again.
    if (length > maxData) throw std::length_error("monitor frame too long");
    if (buffer.size() < kHeaderSize + length) return false;
    frame.message = getField(buffer, 0);
    frame.wParam = getField(buffer, 4);
    frame.lParam = getField(buffer, 8);
    frame.data.assign(buffer, kHeaderSize, length);
    buffer.erase(0, kHeaderSize + length);
    return true;
}

struct MonitorBridge::State {
    HWND target = nullptr;
    detail::FrameSocketServer server;
    detail::StandInWindow standIn;

    // The two empty options mean that a client must be of this process's own user and that a
    // refusal is not reported. The callbacks hold `this`, so the State must not move; it lives
    // behind a unique_ptr.
    explicit State(HWND gameWindow)
        : target(gameWindow),
          server({"monitor", MonitorFrame::kMaxDataSize, kMaxPendingBytes, {}, {},
                  [this](const MonitorFrame& frame) { serve(frame); },
                  [this](bool stopping) {
                      // The game forgets the monitor that went away.
                      if (!stopping) SendMessageA(target, kDetach, 0, 0);
                  }}),
          standIn(kWindowClass, "monitor",
                  [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                      return fromGame(message, wParam, lParam, result);
                  }) {}

    // ---- Window thread: what the game sends to the monitor ----

    bool fromGame(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        // The sender's record is read only during the call, so its bytes are copied into the
        // frame. The answer is 1 even when no client is connected. Header and data count against
        // kMaxPendingBytes together, and a record that does not fit gets the client dropped.
        if (message == WM_COPYDATA && lParam != 0) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            MonitorFrame frame{WM_COPYDATA, low32(wParam), low32(record->dwData), {}};
            if (record->lpData != nullptr) frame.data.assign(static_cast<const char*>(record->lpData), record->cbData);
            server.queue(frame);
            result = 1;
            return true;
        }
        // This range reaches past kLastRequest: 1870 and 1871 travel only from the game to the
        // monitor, and serve ignores them when a client sends them.
        if (message >= kFirstMonitorMessage && message <= kLastMonitorMessage) {
            server.queue({message, low32(wParam), low32(static_cast<std::uintptr_t>(lParam)), {}});
            result = 0;
            return true;
        }
        return false;
    }

    // ---- Socket thread: the client's requests ----

    void serve(const MonitorFrame& frame) {
        const HWND window = standIn.window();
        if (frame.message == kAttach) {
            const LRESULT result = SendMessageA(target, kAttach, reinterpret_cast<WPARAM>(window), 0);
            server.queue({kAttach, low32(static_cast<std::uintptr_t>(result)), 0, {}});
        } else if (frame.message > kAttach && frame.message <= kLastRequest) {
            // Widened with its sign: 0xFFFFFFFF on the wire reaches the game as -1, not as
            // 4294967295.
            SendMessageA(target, frame.message, static_cast<WPARAM>(signedValue(frame.wParam)),
                         static_cast<LPARAM>(signedValue(frame.lParam)));
        } else if (frame.message == WM_COPYDATA) {
            // The record needs a pointer to writable bytes and the frame is const, hence the copy.
            // It lives until SendMessageA returns.
            std::string text = frame.data;
            COPYDATASTRUCT record{frame.lParam, static_cast<DWORD>(text.size()), text.data()};
            SendMessageA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&record));
        }
    }

    // ---- Start and stop ----

    bool start() { return server.open() && standIn.start() && server.start(); }

    // The server's thread asks standIn for its window in serve, so it has to end first. With the
    // server stopping, the game gets no kDetach.
    void stop() {
        server.stop();
        standIn.stop();
    }
};

std::unique_ptr<MonitorBridge> MonitorBridge::startIfEnabled(HWND target) {
    const char* switched = std::getenv(kMonitorBridgeVariable);
    if (switched == nullptr || std::strcmp(switched, "1") != 0) return nullptr;
    auto state = std::make_unique<State>(target);
    if (!state->start()) {
        // A start that failed halfway may already have a window, and stop copes with parts that
        // never started on the server's side.
        state->stop();
        return nullptr;
    }
    return std::unique_ptr<MonitorBridge>(new MonitorBridge(std::move(state)));
}

MonitorBridge::MonitorBridge(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The explicit stop is needed for its order: left to the destructors, standIn, declared after
// server, would go first while the socket thread might still use it.
MonitorBridge::~MonitorBridge() { state_->stop(); }

const std::string& MonitorBridge::socketPath() const { return state_->server.path(); }

HWND MonitorBridge::window() const { return state_->standIn.window(); }

}  // namespace platform
