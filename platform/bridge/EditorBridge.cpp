#include "platform/bridge/EditorBridge.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/bridge/detail/EditorPeerOverride.h"
#include "platform/bridge/detail/RuntimeFolder.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/system/Debug.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform {
namespace {

constexpr char kEditorWindowClass[] = "VantrelEditorBridge";
constexpr char kEditorPngFormat[] = "PNG";

std::atomic<long> editorPeerUidOverride{-1};

// The clipboard format each message to the editor goes with (none: no
// text), and whether the game waits for its answer.
struct EditorOutgoing {
    UINT message;
    const char* format;
    bool answered;
};
constexpr EditorOutgoing kEditorOutgoing[] = {
    {EditorBridge::kLocalText, "LayouterLocalText", true},
    {EditorBridge::kLayoutText, "SketchLayoutText", true},
    {EditorBridge::kKbqPos, "PelorinKbqPos", false},
    {EditorBridge::kEditorCommand, nullptr, true},
    {EditorBridge::kEditorNotify, nullptr, false},
};

const EditorOutgoing* editorOutgoingOf(UINT message) {
    for (const EditorOutgoing& entry : kEditorOutgoing)
        if (entry.message == message) return &entry;
    return nullptr;
}

std::uint32_t editorLow32(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }
std::intptr_t editorSigned(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void editorReport(const std::string& text) { OutputDebugStringA(("editor bridge: " + text + "\n").c_str()); }

std::uint32_t editorReadLe(const std::string& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

// The bytes of a clipboard block, empty when the format is not there. The
// clipboard must be open.
std::string editorBlockOf(UINT format) {
    const HGLOBAL block = GetClipboardData(format);
    if (block == nullptr) return {};
    const void* bytes = GlobalLock(block);
    std::string out;
    if (bytes != nullptr) out.assign(static_cast<const char*>(bytes), GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

}  // namespace

namespace detail {
void setEditorBridgePeerUid(long uid) { editorPeerUidOverride.store(uid); }
}  // namespace detail

std::string EditorBridge::packText(const std::string& format, const std::string& text) {
    std::string data = format;
    data.push_back('\0');
    return data + text;
}

bool EditorBridge::unpackText(const std::string& data, std::string& format, std::string& text) {
    const std::size_t zero = data.find('\0');
    if (zero == std::string::npos || zero == 0) return false;
    format = data.substr(0, zero);
    text = data.substr(zero + 1);
    return true;
}

std::string EditorBridge::dibToPng(const std::string& dib) {
    constexpr std::size_t kInfoHeader = 40;
    if (dib.size() < kInfoHeader || editorReadLe(dib, 0, 4) < kInfoHeader) return {};
    const std::size_t headerSize = editorReadLe(dib, 0, 4);
    const auto width = static_cast<std::int32_t>(editorReadLe(dib, 4, 4));
    const auto height = static_cast<std::int32_t>(editorReadLe(dib, 8, 4));
    const std::uint32_t bits = editorReadLe(dib, 14, 2);
    const std::uint32_t compression = editorReadLe(dib, 16, 4);
    if (width <= 0 || height == 0 || height == INT32_MIN || (bits != 24 && bits != 32) || compression != 0 ||
        width > 16384 || height > 16384 || height < -16384)
        return {};
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t{3};
    if (headerSize > dib.size() || dib.size() - headerSize < stride * rows) return {};
    // Windows keeps blue, green, red; a positive height stores the bottom
    // row first.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * 3 * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t source = headerSize + (height > 0 ? rows - 1 - y : y) * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::size_t from = source + x * bits / 8;
            unsigned char* to = &rgb[(y * static_cast<std::size_t>(width) + x) * 3];
            to[0] = static_cast<unsigned char>(dib[from + 2]);
            to[1] = static_cast<unsigned char>(dib[from + 1]);
            to[2] = static_cast<unsigned char>(dib[from]);
        }
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t length) {
                static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
            },
            [](png_structp) {});
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::size_t y = 0; y < rows; ++y) png_write_row(png, &rgb[y * static_cast<std::size_t>(width) * 3]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return written ? out : std::string();
}

struct EditorBridge::State {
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

    // Frames waiting for the client (window thread in, socket thread out)
    // and the answer the window thread waits for.
    std::mutex outMutex;
    std::condition_variable answered;
    std::string outgoing;
    bool connected = false;
    bool overflowed = false;
    UINT awaited = 0;
    bool hasAnswer = false;
    std::uint32_t answer = 0;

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

    // Must hold outMutex.
    void queueLocked(const MonitorFrame& frame) {
        const std::string bytes = frame.encode();
        if (outgoing.size() + bytes.size() > kMaxPendingBytes)
            overflowed = true;
        else
            outgoing += bytes;
    }

    void queue(const MonitorFrame& frame) {
        {
            std::lock_guard<std::mutex> hold(outMutex);
            if (!connected) return;
            queueLocked(frame);
        }
        wake();
    }

    // ---- Window thread: what the game sends to the editor ----

    // The clipboard text the message goes with, packed; a bitmap as a PNG
    // for a layout text without one.
    std::string clipboardData(HWND hwnd, const EditorOutgoing& entry) const {
        if (entry.format == nullptr || !OpenClipboard(hwnd)) return {};
        std::string data;
        const std::string text = editorBlockOf(RegisterClipboardFormatA(entry.format));
        if (!text.empty()) {
            data = packText(entry.format, text.substr(0, text.find('\0')));
        } else if (entry.message == kLayoutText) {
            const std::string png = dibToPng(editorBlockOf(CF_DIB));
            if (!png.empty()) data = packText(kEditorPngFormat, png);
        }
        CloseClipboard();
        if (data.size() > kMaxDataSize) {
            editorReport("a text longer than a frame takes is not sent");
            data.clear();
        }
        return data;
    }

    LRESULT toEditor(HWND hwnd, const EditorOutgoing& entry, WPARAM wParam, LPARAM lParam) {
        MonitorFrame frame{entry.message, editorLow32(wParam), editorLow32(static_cast<std::uintptr_t>(lParam)),
                           clipboardData(hwnd, entry)};
        std::unique_lock<std::mutex> hold(outMutex);
        if (!connected) return 0;
        queueLocked(frame);
        if (!entry.answered) {
            hold.unlock();
            wake();
            return 0;
        }
        awaited = entry.message;
        hasAnswer = false;
        hold.unlock();
        wake();
        hold.lock();
        answered.wait_for(hold, std::chrono::milliseconds(kAnswerWaitMs), [&] { return hasAnswer || !connected; });
        const LRESULT result = hasAnswer ? static_cast<LRESULT>(editorSigned(answer)) : 0;
        awaited = 0;
        hasAnswer = false;
        return result;
    }

    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self != nullptr)
            if (const EditorOutgoing* entry = editorOutgoingOf(message)) return self->toEditor(hwnd, *entry, wParam, lParam);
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
        windowClass.lpszClassName = kEditorWindowClass;
        RegisterClassA(&windowClass);
        self->window =
            CreateWindowExA(0, kEditorWindowClass, "editor", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        if (self->window != nullptr) SetWindowLongPtrA(self->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->windowReady);
        if (self->window == nullptr) return 1;
        MSG msg{};
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        return 0;
    }

    // ---- Socket thread: the editor's frames ----

    void disconnect() {
        if (clientFd < 0) return;
        ::close(clientFd);
        clientFd = -1;
        incoming.clear();
        std::lock_guard<std::mutex> hold(outMutex);
        connected = false;
        overflowed = false;
        outgoing.clear();
        answered.notify_all();
    }

    void acceptClient() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        struct ucred peer {};
        socklen_t size = sizeof peer;
        const long expected = editorPeerUidOverride.load();
        const uid_t owner = expected >= 0 ? static_cast<uid_t>(expected) : ::getuid();
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == owner;
        if (clientFd >= 0 || !sameUser) {
            if (!sameUser) editorReport("a client of another user refused");
            ::close(fd);
            return;
        }
        clientFd = fd;
        std::lock_guard<std::mutex> hold(outMutex);
        connected = true;
    }

    // Puts the text on the clipboard in its format; false when it cannot.
    bool putOnClipboard(const std::string& format, const std::string& text) const {
        const UINT number = RegisterClipboardFormatA(format.c_str());
        if (number == 0 || !OpenClipboard(window)) return false;
        bool put = false;
        if (EmptyClipboard()) {
            const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            if (void* bytes = block != nullptr ? GlobalLock(block) : nullptr) {
                std::memcpy(bytes, text.data(), text.size());
                GlobalUnlock(block);
                put = SetClipboardData(number, block) != nullptr;
            }
            if (!put && block != nullptr) GlobalFree(block);
        }
        CloseClipboard();
        return put;
    }

    void serve(const MonitorFrame& frame) {
        if (frame.message == kEditorLink) {
            std::string format;
            std::string text;
            if (!frame.data.empty() && !unpackText(frame.data, format, text)) {
                editorReport("an editor link without a format name ignored");
                return;
            }
            if (!format.empty() && !putOnClipboard(format, text)) {
                editorReport("the clipboard could not take the editor's text");
                return;
            }
            const LRESULT result = SendMessageA(target, kEditorLink, static_cast<WPARAM>(frame.wParam),
                                                static_cast<LPARAM>(editorSigned(frame.lParam)));
            queue({kEditorLink, editorLow32(static_cast<std::uintptr_t>(result)), 0, {}});
            return;
        }
        const EditorOutgoing* entry = editorOutgoingOf(frame.message);
        if (entry == nullptr || !entry->answered) return;
        std::lock_guard<std::mutex> hold(outMutex);
        if (awaited != frame.message) return;
        answer = frame.wParam;
        hasAnswer = true;
        answered.notify_all();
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
            while (clientFd >= 0 && MonitorFrame::take(incoming, frame, kMaxDataSize)) serve(frame);
        } catch (const std::length_error&) {
            editorReport("a frame longer than allowed; client dropped");
            disconnect();
        }
    }

    void flush() {
        std::unique_lock<std::mutex> hold(outMutex);
        if (overflowed) {
            hold.unlock();
            editorReport("the editor does not read; client dropped");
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
        self->disconnect();
        return 0;
    }

    // ---- Start and stop ----

    bool openSocket() {
        std::string why;
        const std::string folder = detail::runtimeFolder(why);
        if (folder.empty()) {
            editorReport(why);
            return false;
        }
        path = folder + "/editor-" + std::to_string(::getpid());
        bool made = false;
        if (!detail::listenAtPrivatePath(path, listenFd, made, why)) {
            editorReport(why);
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

std::unique_ptr<EditorBridge> EditorBridge::startIfEditorMode(HWND target, int editorMode) {
    if (editorMode == 0) return nullptr;
    auto state = std::make_unique<State>();
    state->target = target;
    if (!state->openSocket()) return nullptr;
    if (!state->startThreads()) {
        state->stopThreads();
        return nullptr;
    }
    return std::unique_ptr<EditorBridge>(new EditorBridge(std::move(state)));
}

EditorBridge::EditorBridge(std::unique_ptr<State> state) : state_(std::move(state)) {}

EditorBridge::~EditorBridge() { state_->stopThreads(); }

const std::string& EditorBridge::socketPath() const { return state_->path; }

HWND EditorBridge::window() const { return state_->window; }

HWND EditorBridge::dropTarget(HWND gameWindow, POINT screen) const {
    RECT game{};
    const bool inside = gameWindow != nullptr && GetWindowRect(gameWindow, &game) != 0 && screen.x >= game.left &&
                        screen.x < game.right && screen.y >= game.top && screen.y < game.bottom;
    return inside ? nullptr : state_->window;
}

}  // namespace platform
