#include "platform/bridge/CloseSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/windows/WindowMessages.h"

namespace platform {

namespace {

constexpr int kCloseSignalNumbers[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCloseSignalCount = static_cast<int>(sizeof kCloseSignalNumbers / sizeof kCloseSignalNumbers[0]);
// The bytes on the pipe: a signal came; the watch ends.
constexpr char kCloseSignalCame = 'S';
constexpr char kCloseSignalStop = 'Q';

// The pipe's writing end for the handler (-1 without a watch).
std::atomic<int> closeSignalPipe{-1};

extern "C" void closeSignalHandler(int) {
    const int saved = errno;
    const int fd = closeSignalPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = kCloseSignalCame;
        // A full pipe already holds a request; the byte may go.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

struct CloseSignals::State {
    HWND target = nullptr;
    int readEnd = -1;
    int writeEnd = -1;
    bool watched[kCloseSignalCount] = {};
    struct sigaction previous[kCloseSignalCount] = {};
    std::atomic<bool> stopping{false};
    std::thread reader;

    void read() {
        for (;;) {
            char byte = 0;
            const ssize_t got = ::read(readEnd, &byte, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || byte == kCloseSignalStop || stopping.load()) return;
            PostMessageA(target, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
        }
    }
};

std::unique_ptr<CloseSignals> CloseSignals::watch(HWND target) {
    auto state = std::make_unique<State>();
    state->target = target;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    state->readEnd = ends[0];
    state->writeEnd = ends[1];
    ::fcntl(state->writeEnd, F_SETFL, ::fcntl(state->writeEnd, F_GETFL) | O_NONBLOCK);
    int none = -1;
    if (!closeSignalPipe.compare_exchange_strong(none, state->writeEnd)) {
        ::close(state->readEnd);
        ::close(state->writeEnd);
        return nullptr;
    }
    try {
        state->reader = std::thread([raw = state.get()] { raw->read(); });
    } catch (...) {
        closeSignalPipe.store(-1);
        ::close(state->readEnd);
        ::close(state->writeEnd);
        return nullptr;
    }
    for (int i = 0; i < kCloseSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(kCloseSignalNumbers[i], nullptr, &current);
        // A signal ignored from the start (nohup, a background job) stays
        // ignored.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = &closeSignalHandler;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        if (::sigaction(kCloseSignalNumbers[i], &handler, &state->previous[i]) == 0) state->watched[i] = true;
    }
    return std::unique_ptr<CloseSignals>(new CloseSignals(std::move(state)));
}

CloseSignals::CloseSignals(std::unique_ptr<State> state) : state_(std::move(state)) {}

CloseSignals::~CloseSignals() {
    for (int i = 0; i < kCloseSignalCount; ++i) {
        if (!state_->watched[i]) continue;
        struct sigaction current {};
        ::sigaction(kCloseSignalNumbers[i], nullptr, &current);
        // What replaced the handler since (the console's hang-up ignored)
        // stays.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == &closeSignalHandler)
            ::sigaction(kCloseSignalNumbers[i], &state_->previous[i], nullptr);
    }
    closeSignalPipe.store(-1);
    // A pipe too full for the stop byte holds bytes that wake the reader,
    // which then sees the flag.
    state_->stopping.store(true);
    const char stop = kCloseSignalStop;
    while (::write(state_->writeEnd, &stop, 1) < 0 && errno == EINTR) {
    }
    if (state_->reader.joinable()) state_->reader.join();
    ::close(state_->readEnd);
    ::close(state_->writeEnd);
}

}  // namespace platform
