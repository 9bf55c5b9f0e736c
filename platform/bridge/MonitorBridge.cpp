#include "platform/bridge/MonitorBridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/bridge/detail/RuntimeFolder.h"
#include "platform/system/Debug.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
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

void putField(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t getField(const std::string& in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint32_t low32(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }

// A value of the wire as the signed number a window message carries.
std::intptr_t signedValue(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void report(const std::string& text) { OutputDebugStringA(("monitor bridge: " + text + "\n").c_str()); }

// The user's own 0700 folder under the runtime folder; empty when there is
// none that is safe.
std::string privateFolder() {
    std::string why;
    std::string folder = detail::runtimeFolder(why);
    if (folder.empty()) report(why);
    return folder;
}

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

bool MonitorFrame::take(std::string& buffer, MonitorFrame& frame, std::uint32_t maxData) {
    if (buffer.size() < kHeaderSize) return false;
    const std::uint32_t length = getField(buffer, 12);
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
    std::string path;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    HWND window = nullptr;
    HANDLE windowReady = nullptr;
    HANDLE windowThread = nullptr;
    HANDLE socketThread = nullptr;
    std::atomic<bool> stopping{false};

    // Socket thread only.
    int clientFd = -1;
    std::string incoming;

    // Frames waiting for the client, filled by the window thread.
    std::mutex outMutex;
    std::string outgoing;
    bool connected = false;
    bool overflowed = false;

    ~State() {
        for (int fd : {listenFd, wakeRead, wakeWrite, clientFd})
            if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
        if (windowReady != nullptr) CloseHandle(windowReady);
    }

    void wake() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    }

    // ---- Window thread: what the game sends to the monitor ----

    void queue(const MonitorFrame& frame) {
        {
            std::lock_guard<std::mutex> hold(outMutex);
            if (!connected) return;
            const std::string bytes = frame.encode();
            if (outgoing.size() + bytes.size() > kMaxPendingBytes)
                overflowed = true;
            else
                outgoing += bytes;
        }
        wake();
    }

    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self != nullptr && message == WM_COPYDATA && lParam != 0) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            MonitorFrame frame{WM_COPYDATA, low32(wParam), low32(record->dwData), {}};
            if (record->lpData != nullptr) frame.data.assign(static_cast<const char*>(record->lpData), record->cbData);
            self->queue(frame);
            return 1;
        }
        if (self != nullptr && message >= kFirstMonitorMessage && message <= kLastMonitorMessage) {
            self->queue({message, low32(wParam), low32(static_cast<std::uintptr_t>(lParam)), {}});
            return 0;
        }
        if (message == WM_CLOSE) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    static DWORD windowThreadProc(void* argument) {
        auto* self = static_cast<State*>(argument);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &State::windowProc;
        windowClass.lpszClassName = kWindowClass;
        RegisterClassA(&windowClass);
        self->window = CreateWindowExA(0, kWindowClass, "monitor", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                       nullptr);
        if (self->window != nullptr) SetWindowLongPtrA(self->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->windowReady);
        if (self->window == nullptr) return 1;
        MSG msg{};
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        return 0;
    }

    // ---- Socket thread: the client's requests ----

    void disconnect() {
        if (clientFd < 0) return;
        ::close(clientFd);
        clientFd = -1;
        incoming.clear();
        {
            std::lock_guard<std::mutex> hold(outMutex);
            connected = false;
            overflowed = false;
            outgoing.clear();
        }
        // The game forgets the monitor that went away.
        SendMessageA(target, kDetach, 0, 0);
    }

    void acceptClient() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        struct ucred peer {};
        socklen_t size = sizeof peer;
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        if (clientFd >= 0 || !sameUser) {
            ::close(fd);
            return;
        }
        clientFd = fd;
        std::lock_guard<std::mutex> hold(outMutex);
        connected = true;
    }

    void serve(const MonitorFrame& frame) {
        if (frame.message == kAttach) {
            const LRESULT result = SendMessageA(target, kAttach, reinterpret_cast<WPARAM>(window), 0);
            queue({kAttach, low32(static_cast<std::uintptr_t>(result)), 0, {}});
        } else if (frame.message > kAttach && frame.message <= kLastRequest) {
            SendMessageA(target, frame.message, static_cast<WPARAM>(signedValue(frame.wParam)),
                         static_cast<LPARAM>(signedValue(frame.lParam)));
        } else if (frame.message == WM_COPYDATA) {
            std::string text = frame.data;
            COPYDATASTRUCT record{frame.lParam, static_cast<DWORD>(text.size()), text.data()};
            SendMessageA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&record));
        }
    }

    void readClient() {
        char buffer[4096];
        const ssize_t n = ::recv(clientFd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            disconnect();
            return;
        }
        if (n < 0) return;
        incoming.append(buffer, static_cast<std::size_t>(n));
        try {
            MonitorFrame frame;
            while (clientFd >= 0 && MonitorFrame::take(incoming, frame)) serve(frame);
        } catch (const std::length_error&) {
            report("a frame longer than allowed; client dropped");
            disconnect();
        }
    }

    // Writes what the client can take now; drops a client that takes
    // nothing for too long or fails.
    void flush() {
        std::unique_lock<std::mutex> hold(outMutex);
        if (overflowed) {
            hold.unlock();
            report("the monitor does not read; client dropped");
            disconnect();
            return;
        }
        while (clientFd >= 0 && !outgoing.empty()) {
            const ssize_t n = ::send(clientFd, outgoing.data(), outgoing.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                outgoing.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            hold.unlock();
            disconnect();
            return;
        }
    }

    bool hasOutgoing() {
        std::lock_guard<std::mutex> hold(outMutex);
        return !outgoing.empty();
    }

    static DWORD socketThreadProc(void* argument) {
        auto* self = static_cast<State*>(argument);
        while (!self->stopping.load()) {
            pollfd fds[3] = {{self->wakeRead, POLLIN, 0}, {self->listenFd, POLLIN, 0}, {self->clientFd, 0, 0}};
            if (self->clientFd >= 0) fds[2].events = POLLIN | (self->hasOutgoing() ? POLLOUT : 0);
            const int ready = ::poll(fds, self->clientFd >= 0 ? 3 : 2, -1);
            if (ready < 0 && errno != EINTR) break;
            if ((fds[0].revents & POLLIN) != 0) {
                char drain[64];
                while (::read(self->wakeRead, drain, sizeof drain) > 0) {
                }
            }
            if (self->stopping.load()) break;
            if ((fds[1].revents & POLLIN) != 0) self->acceptClient();
            if (self->clientFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) self->readClient();
            if (self->clientFd >= 0) self->flush();
        }
        if (self->clientFd >= 0) {
            ::close(self->clientFd);
            self->clientFd = -1;
        }
        return 0;
    }

    // ---- Start ----

    bool openSocket() {
        const std::string folder = privateFolder();
        if (folder.empty()) return false;
        path = folder + "/monitor-" + std::to_string(::getpid());
        bool made = false;
        std::string why;
        if (!detail::listenAtPrivatePath(path, listenFd, made, why)) {
            report(why);
            if (!made) path.clear();
            return false;
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        wakeRead = pipeFds[0];
        wakeWrite = pipeFds[1];
        return true;
    }

    bool startThreads() {
        windowReady = CreateEventA(TRUE, FALSE);
        windowThread = CreateThread(nullptr, 0, &State::windowThreadProc, this, 0, nullptr);
        if (windowThread == nullptr) return false;
        WaitForSingleObject(windowReady, INFINITE);
        if (window == nullptr) return false;
        socketThread = CreateThread(nullptr, 0, &State::socketThreadProc, this, 0, nullptr);
        return socketThread != nullptr;
    }

    void stopThreads() {
        stopping.store(true);
        if (wakeWrite >= 0) wake();
        // These waits serve what the threads send to this thread meanwhile.
        if (socketThread != nullptr) {
            WaitForSingleObject(socketThread, INFINITE);
            CloseHandle(socketThread);
            socketThread = nullptr;
        }
        if (windowThread != nullptr) {
            if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
            WaitForSingleObject(windowThread, INFINITE);
            CloseHandle(windowThread);
            windowThread = nullptr;
        }
    }
};

std::unique_ptr<MonitorBridge> MonitorBridge::startIfEnabled(HWND target) {
    const char* switched = std::getenv(kMonitorBridgeVariable);
    if (switched == nullptr || std::strcmp(switched, "1") != 0) return nullptr;
    auto state = std::make_unique<State>();
    state->target = target;
    if (!state->openSocket()) return nullptr;
    if (!state->startThreads()) {
        state->stopThreads();
        return nullptr;
    }
    return std::unique_ptr<MonitorBridge>(new MonitorBridge(std::move(state)));
}

MonitorBridge::MonitorBridge(std::unique_ptr<State> state) : state_(std::move(state)) {}

MonitorBridge::~MonitorBridge() { state_->stopThreads(); }

const std::string& MonitorBridge::socketPath() const { return state_->path; }

HWND MonitorBridge::window() const { return state_->window; }

}  // namespace platform
