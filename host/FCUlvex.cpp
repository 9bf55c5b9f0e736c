/*
 * Ties together a UI thread and a scenario thread through posted requests, the wait for input and
 * the list of open windows. A request posts a message that points to data on the caller's stack,
 * then blocks until an event reports it done. An input wait arms inputEvent_ and sleeps on it
 * together with the quit event and the register monitor's requests. inputLock_ guards the taken
 * input, windowLock_ guards the list, and the armed-input watch tells other threads when input is
 * awaited.
 */
#include "host/FCUlvex.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "viewport/FCWindow.h"

namespace {

std::atomic<FCUlvex*> currentManager{nullptr};

// Wakes the watchers of an armed input.
struct ArmedInputWatch {
    // Guards the arming of the input and its count, and holds back the manager's destructor while
    // a watcher looks at the manager.
    std::mutex lock;
    std::condition_variable armed;
};

ArmedInputWatch& armedInputWatch() {
    // Never deleted, so a thread still watching while the program's static objects are destroyed
    // finds the lock intact.
    static ArmedInputWatch* watch = new ArmedInputWatch;
    return *watch;
}

// "ゲームを強制終了します。よろしいですか？"
constexpr char kDefaultCloseQuestion[] =
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8B\xAD\x90\xA7\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42"
    "\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81\x48";
// Its string in the language module.
constexpr pf::UINT kDefaultCloseQuestionId = 2360;

}  // namespace

FCUlvex::FCUlvex(pf::HWND hostWindow) : host_(hostWindow) {
    setCloseQuestion(FCResource::loadString(kDefaultCloseQuestionId, kDefaultCloseQuestion).getText());
    pf::GetSystemInfo(&systemInfo_);
    // These three events start signalled, meaning nothing is pending: the first request or
    // armInput waits on its event and must get through. quitEvent_ starts unsignalled, or the
    // first wait would end the scenario.
    requestDone_.create(true, true);
    inputEvent_.create(true, true);
    menuDone_.create(true, true);
    quitEvent_.create(true, false);
    // Created suspended and resumed as the last step, so the thread does not run before the
    // manager is published and the top window is subclassed.
    uiThread_.start(&FCUlvex::uiThreadProc, this, pf::CREATE_SUSPENDED);
    currentManager.store(this);
    const pf::HWND top = getTopWindow(true);
    if (top != nullptr) {
        previousTopProc_ = reinterpret_cast<pf::WNDPROC>(pf::GetWindowLongPtrA(top, pf::GWLP_WNDPROC));
        // SetWindowLongPtrA returns the former procedure, and 0 on failure. subclassedWindow_ is
        // set only on success, so the destructor puts back only what was really replaced.
        if (previousTopProc_ != nullptr &&
            pf::SetWindowLongPtrA(top, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&FCUlvex::topWindowProc)) != 0)
            subclassedWindow_ = top;
    }
    if (subclassedWindow_ != nullptr) monitorBridge_ = pf::MonitorBridge::startIfEnabled(subclassedWindow_);
    uiThread_.resume();
}

// The order matters. The monitor bridge goes before the window procedure it was started beside,
// and the scenario thread ends before the UI thread, because it may be blocked in a request that
// only the UI thread can complete.
FCUlvex::~FCUlvex() {
    monitorBridge_.reset();
    if (subclassedWindow_ != nullptr && pf::IsWindow(subclassedWindow_))
        pf::SetWindowLongPtrA(subclassedWindow_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(previousTopProc_));
    subclassedWindow_ = nullptr;
    if (scenarioThread_.isRunning()) {
        inputArmed_.store(0);
        // armInput waits on inputEvent_ alone, so the quit event would not wake a thread blocked
        // there; both are set.
        inputEvent_.set();
        quitEvent_.set();
        scenarioThread_.wait(pf::INFINITE);
    }
    if (uiThread_.isRunning()) {
        uiThread_.postMessage(kEndUiThread, 0, 0);
        uiThread_.wait(pf::INFINITE);
    }
    // Windows that the UI thread could not take with it go here.
    destroyAllWindows();
    // Under the watch's lock: a watcher looking at the manager's input has
    // done so before the manager is freed, or finds none.
    std::lock_guard<std::mutex> hold(armedInputWatch().lock);
    // Clears the pointer only if it still names this manager, so a newer one stays registered.
    FCUlvex* self = this;
    currentManager.compare_exchange_strong(self, nullptr);
}

FCUlvex* FCUlvex::instance() {
    return currentManager.load();
}

void FCUlvex::requestQuit() {
    // The exchange disarms and tests in one step, so the event is set here only if the input was
    // still armed.
    if (scenarioThread_.isRunning() && inputArmed_.exchange(0) != 0) inputEvent_.set();
    quitEvent_.set();
}

// Zero-filling and copying one byte less than the buffer keeps the text terminated. Longer text is
// cut, and null leaves it empty.
void FCUlvex::setCloseQuestion(const char* text) {
    std::memset(closeQuestion_, 0, sizeof(closeQuestion_));
    if (text != nullptr) std::strncpy(closeQuestion_, text, sizeof(closeQuestion_) - 1);
}

// ---- Requests of the scenario thread ----

pf::DWORD FCUlvex::requestDestroyWindow(const FCString& name) {
    // Waits for the previous request to finish before starting its own. It must not be called on
    // the UI thread, which would then wait for a message it has to handle itself.
    requestDone_.wait(pf::INFINITE);
    if (!uiThread_.isRunning()) return pf::WAIT_FAILED;
    requestDone_.reset();
    // The message carries this local's address. It stays valid because the function does not
    // return until requestDone_ is set.
    FCString kept(name);
    if (uiThread_.postMessage(kDestroyWindow, reinterpret_cast<pf::WPARAM>(&kept), 0) == 0) {
        // The event was reset above, so a failed post must set it again, or the next request would
        // block forever.
        requestDone_.set();
        return pf::WAIT_FAILED;
    }
    return requestDone_.wait(pf::INFINITE);
}

int FCUlvex::requestPopupMenu(int menuId, pf::HWND owner, int x, int y) {
    int chosen = 0;
    // The request points to chosen, which stays 0 unless the UI thread writes an answer before it
    // sets menuDone_.
    FCUlvexMessage request(&chosen, menuId, owner, x, y);
    menuDone_.wait(pf::INFINITE);
    if (!uiThread_.isRunning()) return 0;
    menuDone_.reset();
    if (uiThread_.postMessage(kShowPopupMenu, reinterpret_cast<pf::WPARAM>(&request), 0) == 0) {
        menuDone_.set();
        return 0;
    }
    menuDone_.wait(pf::INFINITE);
    return chosen;
}

pf::HANDLE FCUlvex::armInput(int mode, bool keepTaken) {
    while (dragging_.load() != 0) pf::Sleep(100);
    // A signalled inputEvent_ means that no earlier wait is still open; arming starts only then.
    inputEvent_.wait(pf::INFINITE);
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        // With keepTaken, input that has already been taken is not thrown away: the event stays
        // signalled and the caller's wait ends at once.
        if (keepTaken && inputTaken_) return inputEvent_.getHandle();
        inputTaken_ = false;
        inputEvent_.reset();
        inputMode_.store(mode);
    }
    // Comes after the mode is stored, so whoever sees the input armed finds the right mode, and
    // after inputLock_ is released, so the two locks are not nested.
    markInputArmed();
    return inputEvent_.getHandle();
}

void FCUlvex::markInputArmed() {
    {
        // Changing the state under the watch's lock means a watcher cannot check it, miss the
        // change and then sleep through the notification.
        std::lock_guard<std::mutex> hold(armedInputWatch().lock);
        inputArmed_.store(1);
        inputArmings_.fetch_add(1);
    }
    armedInputWatch().armed.notify_all();
}

bool FCUlvex::waitForArmedInput(pf::DWORD ms) {
    std::unique_lock<std::mutex> hold(armedInputWatch().lock);
    return armedInputWatch().armed.wait_for(hold, std::chrono::milliseconds(ms), [] {
        const FCUlvex* manager = instance();
        return manager != nullptr && manager->isInputArmed();
    });
}

// Waits until at least that many armings have followed the count in seen. It also succeeds when
// the manager is gone or the input is not armed, so true does not prove that the rounds took
// place. The unsigned subtraction survives a wrap: seen 4294967295 and a count of 1 make 2.
bool FCUlvex::waitForArmingsPast(unsigned seen, unsigned rounds, pf::DWORD ms) {
    std::unique_lock<std::mutex> hold(armedInputWatch().lock);
    return armedInputWatch().armed.wait_for(hold, std::chrono::milliseconds(ms), [&] {
        const FCUlvex* manager = instance();
        return manager == nullptr || !manager->isInputArmed() || manager->getInputArmings() - seen >= rounds;
    });
}

int FCUlvex::cancelInput() {
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        inputArmed_.store(0);
        inputTaken_ = false;
    }
    inputEvent_.set();
    return lastInput_.load();
}

// Ends the wait like cancelInput but leaves inputTaken_ as it is, so a later armInput with
// keepTaken can still find the input.
void FCUlvex::releaseInput() {
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        inputArmed_.store(0);
    }
    inputEvent_.set();
}

// Counts as a new arming for waitForArmingsPast without resetting the event or changing the mode.
// Input that is not armed stays so.
void FCUlvex::renewInput() {
    {
        std::lock_guard<std::mutex> hold(armedInputWatch().lock);
        if (inputArmed_.load() == 0) return;
        inputArmings_.fetch_add(1);
    }
    armedInputWatch().armed.notify_all();
}

int FCUlvex::wait(int time, int mode, bool inMilliseconds) {
    pf::DWORD timeout = pf::INFINITE;
    // Time is in tenths of a second unless inMilliseconds is set: 15 gives 1500 ms. -1 waits
    // without limit.
    if (time != -1) timeout = static_cast<pf::DWORD>(inMilliseconds ? time : time * 100);
    // WaitForMultipleObjects reports the lowest signalled index, so a quit wins over input that
    // arrives at the same moment.
    const pf::HANDLE handles[3] = {quitEvent_.getHandle(), armInput(mode), monitorRequests_.wakeHandle()};
    // The register monitor's text requests are served while waiting; the
    // wait then goes on for what is left of its time.
    const pf::DWORD start = pf::timeGetTime();
    pf::DWORD result;
    for (;;) {
        serveMonitorRequests();
        pf::DWORD left = timeout;
        if (timeout != pf::INFINITE) {
            // Unsigned subtraction stays right when the clock wraps. With a timeout of 1500 and
            // 600 spent, 900 is left; once the time is used up, 0 still polls the handles once.
            const pf::DWORD spent = pf::timeGetTime() - start;
            left = spent < timeout ? timeout - spent : 0;
        }
        result = pf::WaitForMultipleObjects(3, handles, pf::FALSE, left);
        if (result != pf::WAIT_OBJECT_0 + 2) break;
    }
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        inputArmed_.store(0);
        inputTaken_ = false;
    }
    if (result == pf::WAIT_OBJECT_0) {
        // armInput reset the event, so it is set again before the throw; otherwise the next
        // armInput would block. The timeout path does the same.
        inputEvent_.set();
        throw ExitScenarioException();
    }
    if (result == pf::WAIT_OBJECT_0 + 1) return lastInput_.load();
    if (result == pf::WAIT_TIMEOUT) {
        inputEvent_.set();
        // The caller gets 258, the value of WAIT_TIMEOUT, so an input code must not use that
        // number.
        return static_cast<int>(pf::WAIT_TIMEOUT);
    }
    return -1;
}

void FCUlvex::setFocusWindow(FCVWin* window) {
    // Stored before the message is posted, so the UI thread finds the new window when it handles
    // it. Null only forgets the old one.
    focusWindow_.store(window);
    if (window != nullptr) uiThread_.postMessage(kRestoreFocus, 0, 0);
}

// ---- The window list ----

FCVWin* FCUlvex::findWindow(const FCString& name) {
    // destroyWindow and findDragWindow call the searches with this lock already held, so the same
    // thread must be able to take it again.
    FCLock hold(windowLock_);
    FCXListIterator<FCVWin> walk(&windows_);
    while (FCVWin* window = walk.next())
        if (*window == name) return window;
    return nullptr;
}

void FCUlvex::listWindow(FCVWin* window, pf::BOOL owned) {
    FCLock hold(windowLock_);
    windows_.add(window, owned);
}

void FCUlvex::unlistWindow(FCVWin* window) {
    FCLock hold(windowLock_);
    windows_.remove(window, pf::TRUE);
}

FCVWin* FCUlvex::findWindowByKind(int kind) {
    FCLock hold(windowLock_);
    FCXListIterator<FCVWin> walk(&windows_);
    while (FCVWin* window = walk.next())
        if (window->windowKind() == kind) return window;
    return nullptr;
}

FCVWin* FCUlvex::findWindowByHandle(pf::HWND hwnd) {
    // Without this a null handle could match a listed window that has no handle itself.
    if (hwnd == nullptr) return nullptr;
    FCLock hold(windowLock_);
    FCXListIterator<FCVWin> walk(&windows_);
    while (FCVWin* window = walk.next())
        if (window->getHwnd() == hwnd) return window;
    return nullptr;
}

FCVWin* FCUlvex::findWindowShowing(const FCVSurface* picture) {
    if (picture == nullptr) return nullptr;
    FCLock hold(windowLock_);
    FCXListIterator<FCVWin> walk(&windows_);
    while (FCVWin* window = walk.next())
        if (window->pictureSurface() == picture) return window;
    return nullptr;
}

FCVWin* FCUlvex::findDragWindow(pf::HWND hwnd) {
    FCLock hold(windowLock_);
    // Climbs from the given window and returns the first draggable one. An unlisted window ends
    // the search.
    for (pf::HWND current = hwnd; current != nullptr; current = pf::GetParent(current)) {
        FCVWin* window = findWindowByHandle(current);
        if (window == nullptr) return nullptr;
        auto* framed = dynamic_cast<FCWindow*>(window);
        if (framed != nullptr && framed->isDraggable()) return window;
        // GetParent gives the owner of a popup, so without this stop a drag in a popup would move
        // the window behind it. A draggable popup has already been returned above.
        if (window->windowKind() == FCVWin::kPopupViewport) return nullptr;
    }
    return nullptr;
}

pf::HWND FCUlvex::getTopWindow(bool refresh) {
    // The cached answer serves until a refresh, which climbs from the host window to its outermost
    // parent again.
    if (topWindow_ != nullptr && !refresh) return topWindow_;
    pf::HWND top = host_.getHwnd();
    if (top == nullptr || !pf::IsWindow(top)) return topWindow_ = nullptr;
    while (pf::HWND parent = pf::GetParent(top)) top = parent;
    return topWindow_ = top;
}

int FCUlvex::getWindowCount() {
    FCLock hold(windowLock_);
    return static_cast<int>(windows_.getCount());
}

void FCUlvex::destroyWindow(const FCString& name, bool signal) {
    // The windows leave the list under its lock and are destroyed after it:
    // a viewport's destruction takes the viewport's lock, which everywhere
    // else is taken before the list's.
    std::vector<std::unique_ptr<FCXListNode<FCVWin>>> gone;
    const auto takeOut = [&](FCVWin* window) {
        FCXListNode<FCVWin>* node = windows_.findNode(window);
        if (!windows_.isValidNode(node)) return;
        // Unlinking without deleting passes the node to gone, which then owns it.
        windows_.unlink(node, pf::FALSE);
        gone.emplace_back(node);
    };
    {
        FCLock hold(windowLock_);
        FCVWin* window = findWindow(name);
        if (window != nullptr) {
            // A window that goes no longer holds the focus.
            if (focusWindow_.load() == window) focusWindow_.store(nullptr);
            if (window->windowKind() == FCVWin::kPopupViewport) {
                auto* popup = dynamic_cast<FCWindow*>(window);
                const FCString innerName(name, FCString("Client"));
                FCVWin* inner = findWindow(innerName);
                if (inner != nullptr && focusWindow_.load() == inner) focusWindow_.store(nullptr);
                // The popup's inner window is listed under its own name, so it is taken out along
                // with the popup.
                if (popup != nullptr && inner != nullptr) takeOut(inner);
            }
            takeOut(window);
        }
    }
    // Destroys outside the lock and before the signal, so requestDestroyWindow returns only when
    // the windows are gone. The signal is given even if no window had the name, as the requester
    // waits without limit.
    gone.clear();
    if (signal) requestDone_.set();
}

void FCUlvex::destroyAllWindows() {
    // As in destroyWindow: every window leaves the list under its lock and
    // is destroyed after it, first to last.
    std::vector<std::unique_ptr<FCXListNode<FCVWin>>> gone;
    {
        FCLock hold(windowLock_);
        focusWindow_.store(nullptr);
        while (FCXListNode<FCVWin>* node = windows_.getFirstNode()) {
            windows_.unlink(node, pf::FALSE);
            gone.emplace_back(node);
        }
    }
    // Reset one by one because a vector does not promise the order in which it destroys its
    // elements.
    for (auto& node : gone) node.reset();
}
