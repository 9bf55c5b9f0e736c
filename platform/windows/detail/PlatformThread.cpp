// The platform thread: SDL's video and events, the real windows, the
// cursor, and the loop that ties them to the logical windows.
#include "platform/windows/detail/PlatformThread.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/controls/Dialog.h"
#include "platform/sound/Joystick.h"
#include "platform/windows/Platform.h"
#include "platform/windows/internal/Displays.h"
#include "platform/windows/detail/RealCursor.h"
#include "platform/windows/detail/RealWindows.h"
#include "platform/windows/detail/SdlInput.h"

namespace platform::detail {
namespace {

// What only the platform thread touches.
struct Loop {
    RealWindows windows;
    SdlInput input{windows};
    RealCursor cursor;
    Uint32 lastRefresh = 0;
    bool joysticks = false;  // SDL's joystick subsystem is up
    // Refreshes in a row that found nothing to do (see kQuietRefreshes).
    int quietRefreshes = 0;
    Uint32 interval() const { return quietRefreshes < kQuietRefreshes ? kRefreshInterval : kIdleRefreshInterval; }
};

// A user sees the windows unless the driver is one without a display.
bool interactiveDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// SDL falls back to a driver without a display when it finds none (or
// cannot reach it just then); the windows would then run where nobody sees
// them. Such a driver is taken only when SDL_VIDEODRIVER asked for one.
bool driverAcceptable() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return interactiveDriver() || (asked != nullptr && asked[0] != '\0');
}

class PlatformThread {
public:
    bool start();
    void stop();
    bool running() const { return running_; }
    bool onThread() const { return running_ && std::this_thread::get_id() == id_; }
    bool post(std::function<void()> command);
    void wake();
    void requestRefreshSoon() {
        refreshWanted_ = true;
        wake();
    }
    // On the platform thread.
    void handle(Loop& loop, const SDL_Event& event);
    // True when it presented or something needs the next refresh soon (an
    // animated cursor, an open joystick).
    bool refresh(Loop& loop, bool force);
    DWORD refreshes() const { return refreshes_.load(); }
    bool isQuiet() const { return quiet_.load(); }
    // Wakes the callers of waitForRefresh after a paced refresh.
    void noteRefreshed(bool quiet) {
        std::lock_guard<std::mutex> hold(refreshedMutex_);
        quiet_.store(quiet);
        ++pacedRefreshes_;
        refreshed_.notify_all();
    }
    bool waitForRefresh(const std::function<bool()>& done, DWORD ms);

private:
    void run(std::promise<bool>& started);
    void serve(Loop& loop);
    std::deque<std::function<void()>> takeCommands();

    std::mutex startStop_;  // one start or stop at a time
    std::mutex mutex_;      // the command queue, running_'s changes and the wake events' pushes
    std::deque<std::function<void()>> commands_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> refreshWanted_{false};
    std::atomic<DWORD> refreshes_{0};
    // Set by each paced refresh: the thread has reached its idle rate.
    std::atomic<bool> quiet_{false};
    std::mutex refreshedMutex_;
    std::condition_variable refreshed_;
    std::uint64_t pacedRefreshes_ = 0;  // under refreshedMutex_
    // SDL blocks in its event wait only with a display; without one the
    // thread waits on wakeSignal_ for wakeNoted_ (under mutex_) instead.
    bool blockingWait_ = true;
    std::condition_variable wakeSignal_;
    bool wakeNoted_ = false;
    Uint32 wakeEvent_ = 0;
    std::thread thread_;
    std::thread::id id_;
};

// Never destroyed: other threads may post to it while the process ends.
PlatformThread& platformThread() {
    static auto* instance = new PlatformThread;
    return *instance;
}

// The loop of the running thread, for the commands that run on it.
Loop* currentLoop = nullptr;

bool PlatformThread::start() {
    std::lock_guard<std::mutex> guard(startStop_);
    if (running_) return true;
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    stopping_ = false;
    thread_ = std::thread([this, &started] { run(started); });
    if (result.get()) return true;
    thread_.join();
    return false;
}

void PlatformThread::stop() {
    std::lock_guard<std::mutex> guard(startStop_);
    if (!running_) return;
    stopping_ = true;
    wake();
    thread_.join();
}

bool PlatformThread::post(std::function<void()> command) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!running_) return false;
        commands_.push_back(std::move(command));
    }
    wake();
    return true;
}

bool PlatformThread::waitForRefresh(const std::function<bool()>& done, DWORD ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> hold(refreshedMutex_);
    for (;;) {
        const std::uint64_t seen = pacedRefreshes_;
        // The condition is looked at without the lock: it may ask the
        // platform thread something, and that thread takes the lock to note
        // its next refresh. A refresh noted meanwhile ends the wait below.
        hold.unlock();
        if (done()) return true;
        hold.lock();
        if (!refreshed_.wait_until(hold, deadline, [&] { return pacedRefreshes_ != seen; })) {
            hold.unlock();
            return done();
        }
    }
}

void PlatformThread::wake() {
    // Under the queue lock: the thread clears running_ under it before SDL's
    // event queue goes, so no push meets the queue's end.
    std::lock_guard<std::mutex> guard(mutex_);
    if (!running_) return;
    wakeNoted_ = true;
    wakeSignal_.notify_one();
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

std::deque<std::function<void()>> PlatformThread::takeCommands() {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::exchange(commands_, {});
}

void PlatformThread::run(std::promise<bool>& started) {
    // The process keeps its own signal handling; closing the last window
    // is the program's business, not a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a GPU the software renderer draws into the window's own
    // surface rather than through a hidden GL one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        started.set_value(false);
        SDL_TLSCleanup();
        return;
    }
    if (!driverAcceptable()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        started.set_value(false);
        SDL_TLSCleanup();
        return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    id_ = std::this_thread::get_id();
    SDL_StartTextInput();
    {
        Loop loop;
        currentLoop = &loop;
        loop.windows.readDisplays();
        loop.joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        setInteractiveDisplay(interactiveDriver());
        blockingWait_ = interactiveDriver();
        {
            std::lock_guard<std::mutex> guard(mutex_);
            running_ = true;
        }
        started.set_value(true);
        serve(loop);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            running_ = false;
        }
        // Commands that came in before the end still run, so that no caller
        // waits for ever.
        for (auto& command : takeCommands()) command();
        loop.windows.clear();
        setInteractiveDisplay(false);
        if (loop.joysticks) {
            releaseSdlJoysticks();
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
        currentLoop = nullptr;
        // Back to the headless display.
        setDisplays({});
    }
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_TLSCleanup();
}

void PlatformThread::serve(Loop& loop) {
    while (!stopping_) {
        const Uint32 now = SDL_GetTicks();
        const Uint32 sinceRefresh = now - loop.lastRefresh;
        const Uint32 interval = loop.interval();
        const int timeout = sinceRefresh >= interval ? 0 : static_cast<int>(interval - sinceRefresh);
        bool active = false;
        // Commands taken before the events are drained run after them, so a
        // command sees every event pushed before it was posted.
        std::deque<std::function<void()>> commands = takeCommands();
        SDL_Event event;
        if (commands.empty() && blockingWait_) {
            if (SDL_WaitEventTimeout(&event, timeout) != 0) {
                active = active || event.type != wakeEvent_;
                handle(loop, event);
                commands = takeCommands();
            }
        } else if (commands.empty()) {
            // SDL would poll every millisecond for a driver without a
            // display: the thread sleeps until a wake or the refresh.
            std::unique_lock<std::mutex> lock(mutex_);
            wakeSignal_.wait_for(lock, std::chrono::milliseconds(timeout), [this] { return wakeNoted_; });
            wakeNoted_ = false;
            lock.unlock();
            commands = takeCommands();
        }
        while (SDL_PollEvent(&event) != 0) {
            active = active || event.type != wakeEvent_;
            handle(loop, event);
        }
        for (auto& command : commands) command();
        active = active || !commands.empty();
        // A request or any event brings the refreshes back to their full
        // rate, one per kRefreshInterval at most.
        if (active || refreshWanted_.exchange(false)) loop.quietRefreshes = 0;
        if (SDL_GetTicks() - loop.lastRefresh >= loop.interval()) {
            const bool busy = refresh(loop, false);
            loop.quietRefreshes = busy || active ? 0 : std::min(loop.quietRefreshes + 1, kQuietRefreshes);
            noteRefreshed(loop.quietRefreshes >= kQuietRefreshes);
        }
    }
}

void PlatformThread::handle(Loop& loop, const SDL_Event& event) {
    if (event.type == wakeEvent_) {
        wakePending_ = false;
        return;
    }
    if (loop.input.handle(event)) return;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        loop.windows.handleWindowEvent(event.window);
        break;
    case SDL_DISPLAYEVENT:
        loop.windows.readDisplays();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        loop.windows.resetTextures();
        break;
    default:
        break;
    }
}

bool PlatformThread::refresh(Loop& loop, bool force) {
    loop.lastRefresh = SDL_GetTicks();
    wakePending_ = false;
    refreshes_.fetch_add(1);
    loop.windows.sync();
    const bool polling = loop.joysticks && pollSdlJoysticks();
    loop.cursor.update(loop.lastRefresh);
    const bool presented = loop.windows.present(force);
    return presented || polling || loop.cursor.animating();
}

}  // namespace

bool onPlatformThread() { return platformThread().onThread(); }

bool postToPlatformThread(std::function<void()> command) { return platformThread().post(std::move(command)); }

bool callOnPlatformThread(const std::function<void()>& command) {
    PlatformThread& thread = platformThread();
    if (thread.onThread()) {
        command();
        return true;
    }
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    const bool posted = thread.post([&] {
        command();
        std::lock_guard<std::mutex> guard(mutex);
        finished = true;
        done.notify_all();
    });
    if (!posted) return false;
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished; });
    return true;
}

void requestRefresh() {
    PlatformThread& thread = platformThread();
    if (!thread.running()) return;
    thread.requestRefreshSoon();
}

void warpRealPointer(POINT screen) {
    postToPlatformThread([screen] {
        if (currentLoop != nullptr) currentLoop->windows.warpPointer(screen);
    });
}

std::optional<std::string> desktopClipboardText() {
    std::optional<std::string> text;
    callOnPlatformThread([&] {
        if (SDL_HasClipboardText() != SDL_TRUE) {
            text = std::string();
            return;
        }
        if (char* utf8 = SDL_GetClipboardText()) {
            text = std::string(utf8);
            SDL_free(utf8);
        }
    });
    return text;
}

bool setDesktopClipboardText(const std::string& utf8) {
    bool set = false;
    callOnPlatformThread([&] { set = SDL_SetClipboardText(utf8.c_str()) == 0; });
    return set;
}

void syncPlatformThread() {
    callOnPlatformThread([] {
        if (currentLoop == nullptr) return;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) platformThread().handle(*currentLoop, event);
        platformThread().refresh(*currentLoop, false);
    });
}

std::uint32_t realWindowId(HWND topLevel) {
    std::uint32_t id = 0;
    callOnPlatformThread([&] {
        if (currentLoop == nullptr) return;
        if (const RealWindow* window = currentLoop->windows.find(topLevel)) id = window->id();
    });
    return id;
}

std::uint32_t realFocusAsked() {
    std::uint32_t id = 0;
    callOnPlatformThread([&] {
        if (currentLoop != nullptr) id = currentLoop->windows.focusAsked();
    });
    return id;
}

bool readPresentedFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height) {
    bool read = false;
    callOnPlatformThread([&] {
        if (currentLoop == nullptr) return;
        read = currentLoop->windows.readBack(topLevel, pixels, width, height);
    });
    return read;
}

DWORD refreshCount() { return platformThread().refreshes(); }

bool isRefreshQuiet() { return platformThread().isQuiet(); }

bool waitForRefresh(const std::function<bool()>& done, DWORD ms) { return platformThread().waitForRefresh(done, ms); }

DWORD presentCount(HWND topLevel) {
    DWORD count = 0;
    callOnPlatformThread([&] {
        if (currentLoop == nullptr) return;
        if (const RealWindow* window = currentLoop->windows.find(topLevel)) count = window->presents();
    });
    return count;
}

void applyScreenSaver() {
    if (screenSaverAllowed())
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace platform::detail

namespace platform {

bool init() { return detail::platformThread().start(); }

void shutdown() { detail::platformThread().stop(); }

bool platformThreadRunning() { return detail::platformThread().running(); }

bool shownOnDisplay(HWND topLevel) {
    if (!detail::platformThread().running()) return true;
    detail::syncPlatformThread();
    return detail::realWindowId(topLevel) != 0;
}

void waitForPresentation() { detail::syncPlatformThread(); }

}  // namespace platform
