#include "platform/bridge/EditorBridge.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/bridge/detail/EditorPeerOverride.h"
#include "platform/bridge/detail/FrameSocketServer.h"
#include "platform/bridge/detail/StandInWindow.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform {
namespace {

constexpr char kEditorWindowClass[] = "VantrelEditorBridge";
constexpr char kEditorPngFormat[] = "PNG";

// Below zero the process's own user is the expected peer; a value from 0 up replaces it.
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
// Widens with the sign, so that 0xFFFFFFFF from a frame arrives as -1 and not as 4294967295.
std::intptr_t editorSigned(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Takes the highest byte first: the bytes 18 00 (hex) give 0x0018 = 24. No bounds are checked, so
// the caller makes sure that at + bytes lies inside the string.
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
    // Copied by the block's size and not up to a zero, because a bitmap may hold zeros.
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
    // The first zero splits, so the text may hold more of them: in "PNG", zero, "ab" the zero is
    // at 3 and the text starts at 4.
    if (zero == std::string::npos || zero == 0) return false;
    format = data.substr(0, zero);
    text = data.substr(zero + 1);
    return true;
}

std::string EditorBridge::dibToPng(const std::string& dib) {
    constexpr std::size_t kInfoHeader = 40;
    // The header fields read below end at byte 20, so this check covers them.
    if (dib.size() < kInfoHeader || editorReadLe(dib, 0, 4) < kInfoHeader) return {};
    const std::size_t headerSize = editorReadLe(dib, 0, 4);
    const auto width = static_cast<std::int32_t>(editorReadLe(dib, 4, 4));
    const auto height = static_cast<std::int32_t>(editorReadLe(dib, 8, 4));
    const std::uint32_t bits = editorReadLe(dib, 14, 2);
    const std::uint32_t compression = editorReadLe(dib, 16, 4);
    // INT32_MIN has no positive counterpart and must be refused before -height below. The bound on
    // both sides keeps stride * rows at 65536 * 16384 = 2^30 or less.
    if (width <= 0 || height == 0 || height == INT32_MIN || (bits != 24 && bits != 32) || compression != 0 ||
        width > 16384 || height > 16384 || height < -16384)
        return {};
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    // Rows are padded to a multiple of 4: 5 pixels of 24 bits take 15 bytes, and 15 + 3 = 18 with
    // its low two bits cleared gives 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t{3};
    // The header size is compared first, since the subtraction would wrap round if the header were
    // longer than the block.
    if (headerSize > dib.size() || dib.size() - headerSize < stride * rows) return {};
    // Windows keeps blue, green, red; a positive height stores the bottom
    // row first.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * 3 * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        // With 3 rows and a positive height, y = 0 reads stored row 2 and y = 2 reads row 0.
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
    // volatile, because it changes after setjmp and is read after a possible longjmp, which leaves
    // ordinary changed locals indeterminate.
    volatile bool written = false;
    // libpng reports an error by jumping back here with a nonzero value; the block is then
    // skipped, written stays false and no half-made PNG is returned.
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
    detail::FrameSocketServer server;
    detail::StandInWindow standIn;

    // The answer the window thread waits for.
    std::mutex answerMutex;
    std::condition_variable answered;
    // The message whose answer is wanted, 0 when nobody waits. It and the three fields below are
    // guarded by answerMutex.
    UINT awaited = 0;
    bool hasAnswer = false;
    bool clientGone = false;
    std::uint32_t answer = 0;

    explicit State(HWND gameWindow)
        : target(gameWindow),
          server({"editor", kMaxDataSize, kMaxPendingBytes,
                  [] {
                      const long expected = editorPeerUidOverride.load();
                      return expected >= 0 ? static_cast<uid_t>(expected) : ::getuid();
                  },
                  "a client of another user refused", [this](const MonitorFrame& frame) { serve(frame); },
                  [this](bool) { forgetClient(); }}),
          standIn(kEditorWindowClass, "editor",
                  [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                      const EditorOutgoing* entry = editorOutgoingOf(message);
                      if (entry == nullptr) return false;
                      result = toEditor(hwnd, *entry, wParam, lParam);
                      return true;
                  }) {}

    // ---- Window thread: what the game sends to the editor ----

    // The clipboard text the message goes with, packed; a bitmap as a PNG
    // for a layout text without one.
    std::string clipboardData(HWND hwnd, const EditorOutgoing& entry) const {
        if (entry.format == nullptr || !OpenClipboard(hwnd)) return {};
        std::string data;
        const std::string text = editorBlockOf(RegisterClipboardFormatA(entry.format));
        if (!text.empty()) {
            // Cut at the first zero, so that a terminator or spare bytes of the block do not
            // travel along.
            data = packText(entry.format, text.substr(0, text.find('\0')));
        } else if (entry.message == kLayoutText) {
            const std::string png = dibToPng(editorBlockOf(CF_DIB));
            if (!png.empty()) data = packText(kEditorPngFormat, png);
        }
        CloseClipboard();
        // The packed size counts, with format name and zero byte. The message itself still goes
        // out, without data.
        if (data.size() > kMaxDataSize) {
            server.report("a text longer than a frame takes is not sent");
            data.clear();
        }
        return data;
    }

    LRESULT toEditor(HWND hwnd, const EditorOutgoing& entry, WPARAM wParam, LPARAM lParam) {
        MonitorFrame frame{entry.message, editorLow32(wParam), editorLow32(static_cast<std::uintptr_t>(lParam)),
                           clipboardData(hwnd, entry)};
        if (!entry.answered) {
            server.queue(frame);
            return 0;
        }
        std::unique_lock<std::mutex> hold(answerMutex);
        // Set before the frame is queued: an answer may come before the wait begins, and serve()
        // drops one that does not match awaited. The wait then finds hasAnswer true and returns at
        // once.
        awaited = entry.message;
        hasAnswer = false;
        clientGone = false;
        // Not held while queueing, since serve() and forgetClient() take the same mutex.
        hold.unlock();
        const bool sent = server.queue(frame);
        hold.lock();
        if (sent)
            answered.wait_for(hold, std::chrono::milliseconds(kAnswerWaitMs), [&] { return hasAnswer || clientGone; });
        const LRESULT result = sent && hasAnswer ? static_cast<LRESULT>(editorSigned(answer)) : 0;
        // No outgoing message is 0, so an answer that comes while nobody waits is ignored.
        awaited = 0;
        hasAnswer = false;
        return result;
    }

    // ---- Socket thread: the editor's frames ----

    void forgetClient() {
        std::lock_guard<std::mutex> hold(answerMutex);
        // Ends a wait at once instead of after the full five seconds.
        clientGone = true;
        answered.notify_all();
    }

    // Puts the text on the clipboard in its format; false when it cannot.
    bool putOnClipboard(const std::string& format, const std::string& text) const {
        const UINT number = RegisterClipboardFormatA(format.c_str());
        if (number == 0 || !OpenClipboard(standIn.window())) return false;
        bool put = false;
        if (EmptyClipboard()) {
            const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            if (void* bytes = block != nullptr ? GlobalLock(block) : nullptr) {
                std::memcpy(bytes, text.data(), text.size());
                GlobalUnlock(block);
                put = SetClipboardData(number, block) != nullptr;
            }
            // Once SetClipboardData succeeds the clipboard owns the block, so it is freed here
            // only when that failed or was not reached.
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
                server.report("an editor link without a format name ignored");
                return;
            }
            // The clipboard is filled before the message goes out, so the text is there when the
            // target handles it. A frame without data leaves the clipboard as it was.
            if (!format.empty() && !putOnClipboard(format, text)) {
                server.report("the clipboard could not take the editor's text");
                return;
            }
            // Sent and not posted, because the result goes back in the answer frame. wParam is
            // widened without a sign, lParam with it.
            const LRESULT result = SendMessageA(target, kEditorLink, static_cast<WPARAM>(frame.wParam),
                                                static_cast<LPARAM>(editorSigned(frame.lParam)));
            server.queue({kEditorLink, editorLow32(static_cast<std::uintptr_t>(result)), 0, {}});
            return;
        }
        const EditorOutgoing* entry = editorOutgoingOf(frame.message);
        if (entry == nullptr || !entry->answered) return;
        std::lock_guard<std::mutex> hold(answerMutex);
        if (awaited != frame.message) return;
        answer = frame.wParam;
        hasAnswer = true;
        answered.notify_all();
    }

    // ---- Start and stop ----

    bool start() { return server.open() && standIn.start() && server.start(); }

    void stop() {
        server.stop();
        standIn.stop();
    }
};

std::unique_ptr<EditorBridge> EditorBridge::startIfEditorMode(HWND target, int editorMode) {
    if (editorMode == 0) return nullptr;
    auto state = std::make_unique<State>(target);
    if (!state->start()) {
        // start() may have failed after the socket or the window was made, so both are stopped;
        // each has to bear a stop without having been started.
        state->stop();
        return nullptr;
    }
    return std::unique_ptr<EditorBridge>(new EditorBridge(std::move(state)));
}

EditorBridge::EditorBridge(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Stops both while the state is still whole, since their callbacks point into it.
EditorBridge::~EditorBridge() { state_->stop(); }

const std::string& EditorBridge::socketPath() const { return state_->server.path(); }

HWND EditorBridge::window() const { return state_->standIn.window(); }

HWND EditorBridge::dropTarget(HWND gameWindow, POINT screen) const {
    RECT game{};
    const bool inside = gameWindow != nullptr && GetWindowRect(gameWindow, &game) != 0 && screen.x >= game.left &&
                        screen.x < game.right && screen.y >= game.top && screen.y < game.bottom;
    return inside ? nullptr : state_->standIn.window();
}

}  // namespace platform
