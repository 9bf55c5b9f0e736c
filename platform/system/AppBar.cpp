#include "platform/system/AppBar.h"

#include <mutex>
#include <optional>

namespace platform {
namespace {

struct Taskbar {
    RECT rect;
    bool autoHide;
};

struct TaskbarState {
    std::mutex mutex;
    std::optional<Taskbar> bar;
};

TaskbarState& taskbarState() {
    static auto* state = new TaskbarState;
    return *state;
}

// The edge a bar of that rectangle sits on: right when it starts right of
// the screen's left edge, bottom when below its top, else top for a bar
// wider than high and left otherwise.
UINT edgeOf(const RECT& r) {
    if (r.left > 0) return ABE_RIGHT;
    if (r.top > 0) return ABE_BOTTOM;
    return (r.right - r.left) > (r.bottom - r.top) ? ABE_TOP : ABE_LEFT;
}

}  // namespace

std::uintptr_t SHAppBarMessage(DWORD message, APPBARDATA* data) {
    TaskbarState& state = taskbarState();
    std::lock_guard<std::mutex> guard(state.mutex);
    switch (message) {
    case ABM_GETSTATE:
        if (!state.bar) return 0;
        return ABS_ALWAYSONTOP | (state.bar->autoHide ? ABS_AUTOHIDE : 0);
    case ABM_GETTASKBARPOS:
        if (data == nullptr || !state.bar) return FALSE;
        data->rc = state.bar->rect;
        data->uEdge = edgeOf(state.bar->rect);
        return TRUE;
    default:
        return 0;
    }
}

void setTaskbar(const RECT* rect, bool autoHide) {
    TaskbarState& state = taskbarState();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (rect == nullptr)
        state.bar.reset();
    else
        state.bar = Taskbar{*rect, autoHide};
}

}  // namespace platform
