/*
 * Hands one window request to the manager's UI thread and blocks until it is answered. send fills
 * record_, and submit posts the addresses of record_ and result_, so this object must stay alive
 * until the last wait ends. The manager's done event admits one request at a time: submit waits
 * for it, resets it, and sets it again on each later exit that has posted nothing.
 */
#include "host/FCWinCreateRequest.h"

#include <cstdint>

#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "viewport/FCTickTimer.h"

namespace {

// A window request waits out a move loop and a minimised game this often.
constexpr pf::DWORD kRequestPoll = 50;

}  // namespace

void FCWinCreateRequest::fill(const char* name, int kind, const char* parentName, int visible, const FCRect& rect,
                              const char* imageOrColour, int extra, int dragFlag) {
    record_.name = FCString(name != nullptr ? name : "");
    record_.kind = kind;
    record_.parentName = FCString(parentName != nullptr ? parentName : "");
    record_.rect = rect;
    record_.visible = visible;
    record_.dragFlag = dragFlag;
    record_.extra = extra;
    // The pointer's number decides: 255 becomes fill colour 255 with an empty image file and null
    // becomes colour 0, so neither is read as a string.
    const auto value = reinterpret_cast<std::uintptr_t>(imageOrColour);
    if (value < 256) {
        record_.fillColour = static_cast<int>(value);
        record_.imageFile = FCString("");
    } else {
        record_.imageFile = FCString(imageOrColour);
    }
}

FCVWin* FCWinCreateRequest::send(const char* name, int kind, const char* parentName, int visible, const FCRect& rect,
                                 const char* imageOrColour, int extra, int dragFlag) {
    fill(name, kind, parentName, visible, rect, imageOrColour, extra, dragFlag);
    return submit();
}

FCVWin* FCWinCreateRequest::submit() {
    // Cleared first, so that getResult does not show an earlier request's window after an early
    // return.
    result_ = nullptr;
    if (manager_ == nullptr || !manager_->getUiThread().isRunning()) return nullptr;
    while (manager_->isDragging()) pf::Sleep(kRequestPoll);
    manager_->getRequestDone().wait(pf::INFINITE);
    manager_->getRequestDone().reset();
    const pf::HWND top = manager_->getTopWindow();
    while (top != nullptr && pf::IsIconic(top)) {
        FCTickTimer timer;
        if (timer.waitFrameOrEvent(kRequestPoll, manager_->getQuitEvent().getHandle()) == pf::WAIT_OBJECT_0) {
            // Nothing will be posted, so the event reset above is set here; otherwise the next
            // submit would wait on it without end.
            manager_->getRequestDone().set();
            throw ExitScenarioException();
        }
    }
    if (manager_->getUiThread().postMessage(FCUlvex::kCreateWindow, reinterpret_cast<pf::WPARAM>(&result_),
                                            reinterpret_cast<pf::LPARAM>(&record_)) == 0) {
        manager_->getRequestDone().set();
        return nullptr;
    }
    manager_->getRequestDone().wait(pf::INFINITE);
    return result_;
}
