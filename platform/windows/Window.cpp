// Creation, destruction, procedures and attributes of windows.
#include "platform/windows/Window.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/WindowMessages.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/kernel/internal/HandleTable.h"
#include "platform/windows/detail/WindowMetrics.h"
#include "platform/windows/internal/WindowOps.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/internal/ThreadRegistry.h"

namespace platform {

using detail::findWindow;
using detail::treeMutex;
using detail::Window;

namespace detail {

// Creates, destroys and looks up windows, and reads or changes their attributes. The state sits in
// Window records that are found by handle under treeMutex(); collectForDestroy, removeWindow and
// makeWindow expect their caller to hold that lock. CreateWindowExA enters a hidden window in the
// tree, sends the creation messages unlocked and shows the window last. DestroyWindow hides it,
// collects everything that goes with it, sends the destruction messages unlocked and frees the
// records at the end. Since a procedure may destroy windows, handles and not Window pointers are
// kept across messages.
WNDPROC procedureOf(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w == nullptr ? nullptr : w->procedure;
}

// Returns 0 for a handle that is not live, which GetWindowThreadProcessId passes on as its failure
// value.
DWORD ownerOf(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w == nullptr ? 0 : w->thread;
}

// Lists a window before the windows it owns, and those before its children, recursively. If A owns
// B and has the child C, the order is A, B, C; callers walk it backwards to remove C and B before
// A. The caller must hold the tree lock.
void collectForDestroy(Window& window, std::vector<HWND>& order) {
    order.push_back(window.handle);
    for (HWND owned : topLevelWindows()) {
        Window* w = findWindow(owned);
        // The flag keeps an owned window whose destruction has already begun from being listed a
        // second time.
        if (w != nullptr && w->owner == window.handle && !w->destroying) {
            w->destroying = true;
            collectForDestroy(*w, order);
        }
    }
    for (HWND child : window.children) {
        Window* w = findWindow(child);
        if (w != nullptr) {
            w->destroying = true;
            collectForDestroy(*w, order);
        }
    }
}

// Unlinks a window, clears the input state that names it and frees it; the reference is dead on
// return. No messages are sent here. The caller holds the tree lock.
void removeWindow(Window& window) {
    std::erase(siblingsOf(window), window.handle);
    InputState& input = inputState();
    if (input.focus == window.handle) input.focus = nullptr;
    if (input.active == window.handle) input.active = nullptr;
    if (input.capture == window.handle) input.capture = nullptr;
    {
        // The kernel mutex is taken inside the tree lock. Code that needs both must keep this
        // order, or two threads can deadlock.
        std::lock_guard<std::mutex> guard(kernel::mutex());
        // The owner thread may have no entry or no queue, and then there are no queued messages to
        // forget.
        kernel::ThreadEntry* entry = kernel::findEntry(window.thread);
        if (entry != nullptr && entry->queue) entry->queue->forgetWindow(window.handle);
    }
    // The handle leaves the table before the record is deleted, so a lookup cannot return freed
    // memory.
    removeHandle(valueOf(window.handle), HandleKind::Window);
    delete &window;
}

// Removes a thread's windows without sending WM_DESTROY or WM_NCDESTROY. It takes the tree lock
// itself and keeps it throughout, so the caller must not hold it.
void destroyWindowsOfThread(DWORD thread) {
    std::lock_guard<std::mutex> guard(treeMutex());
    // Top-level windows first: their children go with them.
    std::vector<HWND> roots;
    // Handles are gathered first because removeWindow changes the top-level list, which would
    // upset a loop running over it.
    for (HWND h : topLevelWindows()) {
        Window* w = findWindow(h);
        if (w != nullptr && w->thread == thread) roots.push_back(h);
    }
    for (HWND h : roots) {
        Window* w = findWindow(h);
        // A root may already be gone when an earlier root owned it.
        if (w == nullptr) continue;
        std::vector<HWND> order;
        collectForDestroy(*w, order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (Window* gone = findWindow(*it)) removeWindow(*gone);
        }
    }
    // Children of other threads' windows.
    std::vector<Window*> rest;
    for (HWND h : topLevelWindows()) {
        std::vector<HWND> stack{h};
        while (!stack.empty()) {
            Window* w = findWindow(stack.back());
            stack.pop_back();
            if (w == nullptr) continue;
            for (HWND c : w->children) stack.push_back(c);
            if (w->thread == thread) rest.push_back(w);
        }
    }
    for (Window* w : rest) {
        if (findWindow(w->handle) == nullptr) continue;
        if (Window* parent = findWindow(w->parent)) invalidateTree(*parent, RegionShape(w->rect), true);
        std::vector<HWND> order;
        collectForDestroy(*w, order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (Window* gone = findWindow(*it)) removeWindow(*gone);
        }
    }
}

}  // namespace detail

namespace {

// Applied to position and size one by one, so a caller may give x and leave only the width to the
// default.
int orDefault(int value, int fallback) { return value == CW_USEDEFAULT ? fallback : value; }

// A new window entered in the tree; null with last error set on failure.
Window* makeWindow(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu) {
    // The checks run before anything is allocated, so a refusal has nothing to undo. Their order
    // decides the last error: an unknown class is reported before a bad parent handle, and that
    // before a child style without a parent.
    auto windowClass = detail::findClass(className);
    if (windowClass == nullptr) return failWith(ERROR_CANNOT_FIND_WND_CLASS, nullptr);
    Window* parentWindow = parent != nullptr ? findWindow(parent) : nullptr;
    if (parent != nullptr && parentWindow == nullptr)
        return failWith(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    if ((style & WS_CHILD) != 0 && parentWindow == nullptr)
        return failWith(ERROR_TLW_WITH_WSCHILD, nullptr);
    // An overlapped window always has a caption and clips its siblings.
    if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION | WS_CLIPSIBLINGS;

    auto* w = new Window;
    w->thread = GetCurrentThreadId();
    w->windowClass = windowClass;
    // Copied from the class, so SetWindowLongPtrA can replace the procedure of one window without
    // touching others of the class.
    w->procedure = windowClass->procedure;
    w->style = style & ~WS_VISIBLE;  // shown once created
    w->exStyle = exStyle;
    w->text = windowName != nullptr ? windowName : "";
    // Zeroed, and twice as long as the class's windowExtra. With a windowExtra of 8 there are 16
    // bytes, so the last index an 8-byte LONG_PTR fits at is 8.
    w->extra.assign(static_cast<std::size_t>(windowClass->windowExtra) * 2, 0);
    x = orDefault(x, 0);
    y = orDefault(y, 0);
    // Negative sizes become 0, so right and bottom are not placed before left and top.
    width = std::max(0, orDefault(width, detail::kDefaultWidth));
    height = std::max(0, orDefault(height, detail::kDefaultHeight));
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    w->handle = detail::handleOf<HWND>(detail::addHandle(detail::HandleKind::Window, w));
    // The window is in no list yet, so deleting the record is the whole cleanup.
    if (w->handle == nullptr) {
        delete w;
        return failWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    if (w->isChild()) {
        w->parent = parent;
        // For a child the menu argument carries its identifier, which GWLP_ID reads back.
        w->id = reinterpret_cast<LONG_PTR>(menu);
        parentWindow->children.insert(parentWindow->children.begin(), w->handle);
    } else {
        // The owner is the root of the given window, so naming a child as parent of a popup makes
        // the child's top-level window the owner.
        if (parentWindow != nullptr) w->owner = detail::rootOf(parentWindow)->handle;
        auto& list = detail::topLevelWindows();
        auto at = list.begin();
        // Topmost windows stay in front of all others in the list. Given T1, T2, N1 with T
        // topmost, a new ordinary window goes between T2 and N1, while a new topmost one goes
        // before T1.
        if ((exStyle & WS_EX_TOPMOST) == 0) {
            at = std::find_if(list.begin(), list.end(), [](HWND h) {
                const Window* other = findWindow(h);
                return other == nullptr || (other->exStyle & WS_EX_TOPMOST) == 0;
            });
        }
        list.insert(at, w->handle);
        // Only windows that are not children get a framebuffer; readWindowFrame and takeDirtyAreas
        // use its absence to turn down the rest.
        w->frame = std::make_shared<detail::Framebuffer>();
        std::lock_guard<std::mutex> frameGuard(w->frame->lock);
        w->frame->resize(width, height);
    }
    return w;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    HWND handle;
    CREATESTRUCTA create{};
    // The layer's own classes (dialogs and controls) are there from the
    // first window on.
    detail::ensureSystemClasses();
    {
        // The owner's queue, which its messages and WM_PAINT go to, exists
        // from its first window on.
        std::lock_guard<std::mutex> guard(kernel::mutex());
        kernel::currentQueue();
    }
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = makeWindow(exStyle, className, windowName, style, x, y, width, height, parent, menu);
        if (w == nullptr) return nullptr;
        handle = w->handle;
        // The structure lists height before width and y before x. The values come from the
        // finished rectangle, so the procedure sees real numbers instead of CW_USEDEFAULT, and a
        // style without WS_VISIBLE because makeWindow removed it.
        create = CREATESTRUCTA{param,
                               instance,
                               menu,
                               parent,
                               static_cast<int>(w->rect.bottom - w->rect.top),
                               static_cast<int>(w->rect.right - w->rect.left),
                               static_cast<int>(w->rect.top),
                               static_cast<int>(w->rect.left),
                               static_cast<LONG>(w->style),
                               windowName,
                               className,
                               exStyle};
    }
    // The procedure refuses creation with 0 from WM_NCCREATE or -1 from WM_CREATE. After a refused
    // WM_NCCREATE, WM_CREATE is not sent.
    if (SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(handle, &client)) return nullptr;  // destroyed during creation
    // Maps the client origin into the parent's client area for a child and to the screen for other
    // windows; the result is the position WM_MOVE reports.
    MapWindowPoints(handle, GetParent(handle) != nullptr && (style & WS_CHILD) != 0 ? GetParent(handle) : nullptr,
                    &origin, 1);
    // Both sizes are packed into 16 bits each, width in the low word: 320 by 240 gives 0x00F00140.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    // Shown last, so the procedure has handled creation, size and position before anything becomes
    // visible.
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    // Any of the messages above may have led the procedure to destroy the window, so the handle is
    // tested again.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    std::vector<HWND> order;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
        // Only the thread that created a window may destroy it; others get ERROR_ACCESS_DENIED.
        if (w->thread != GetCurrentThreadId()) return failWith(ERROR_ACCESS_DENIED, 0);
        // A nested call, for example from the window's own WM_DESTROY handler, succeeds at once
        // and leaves the work to the outer call. Test and set happen under one lock.
        if (w->destroying) return 1;
        w->destroying = true;
    }
    // What it covered is uncovered now.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        // Collected after hiding, since hiding may run procedures that create or destroy windows.
        if (Window* w = findWindow(window)) detail::collectForDestroy(*w, order);
    }
    // WM_DESTROY goes from the window down and WM_NCDESTROY from the innermost up. For A with
    // child C that is A, C and then C, A. The records still exist for both rounds, so handlers can
    // query their windows.
    for (HWND h : order) SendMessageA(h, WM_DESTROY, 0, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) SendMessageA(*it, WM_NCDESTROY, 0, 0);
    HWND owner = nullptr;
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        // Owner and activation are read before the loop below, because removeWindow clears the
        // active window and frees the record.
        if (Window* w = findWindow(window)) owner = w->owner;
        wasActive = detail::inputState().active == window;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (Window* gone = findWindow(*it)) detail::removeWindow(*gone);
        }
    }
    // Runs after the lock is released, as SetActiveWindow works on the tree too. Activation passes
    // on only if the destroyed window had it and its owner can be seen.
    if (wasActive && owner != nullptr && IsWindowVisible(owner)) SetActiveWindow(owner);
    return 1;
}

BOOL IsWindow(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    return findWindow(window) != nullptr ? 1 : 0;
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr) return 0;
    // Each window up to the first one that is not a child must have WS_VISIBLE; one hidden
    // ancestor hides the child even though its own bit stays set.
    while (w != nullptr) {
        if ((w->style & WS_VISIBLE) == 0) return 0;
        if (!w->isChild()) return 1;
        w = findWindow(w->parent);
    }
    // Reached when a parent's handle no longer resolves.
    return 0;
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? 1 : 0;
}

BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    // Climbs through parents only, so an owned popup does not count as a child of its owner, and a
    // window is not its own child.
    while (w != nullptr && w->isChild()) {
        if (w->parent == parent) return parent != nullptr ? 1 : 0;
        w = findWindow(w->parent);
    }
    return 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam) {
    if (procedure == nullptr) return 0;
    std::vector<HWND> found;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(parent);
        if (w == nullptr) return 0;
        found = w->children;
        // The list grows while it is walked, which yields all descendants level by level: children
        // A and B, with C inside A, give A, B, C. An index is used because inserting may
        // invalidate iterators.
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (const Window* child = findWindow(found[i]))
                found.insert(found.end(), child->children.begin(), child->children.end());
        }
    }
    // The callbacks run on a copy without the lock, so they may create or destroy windows. A
    // handle destroyed on the way is still passed on. A callback that returns 0 ends the walk, yet
    // the result stays 1.
    for (HWND window : found) {
        if (procedure(window, lParam) == 0) break;
    }
    return 1;
}

BOOL IsIconic(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w != nullptr && w->iconic ? 1 : 0;
}

BOOL IsZoomed(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w != nullptr && w->zoomed ? 1 : 0;
}

HWND GetParent(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr) return nullptr;
    // A window that is not a child answers with its owner, which may be null. GA_PARENT in
    // GetAncestor differs: it gives null there.
    return w->isChild() ? w->parent : w->owner;
}

HWND GetAncestor(HWND window, UINT flags) {
    std::lock_guard<std::mutex> guard(treeMutex());
    Window* w = findWindow(window);
    if (w == nullptr) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->isChild() ? w->parent : nullptr;
    case GA_ROOT:
        return detail::rootOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* root = detail::rootOf(w);
        // Alternates between climbing to the root and stepping to its owner, until a root has no
        // owner or the owner is no longer live.
        while (root->owner != nullptr) {
            Window* owner = findWindow(root->owner);
            if (owner == nullptr) break;
            root = detail::rootOf(owner);
        }
        return root->handle;
    }
    default:
        return nullptr;
    }
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    const DWORD thread = detail::ownerOf(window);
    // The process id is written only for a live window; otherwise the caller's variable keeps its
    // value.
    if (thread != 0 && processId != nullptr) *processId = static_cast<DWORD>(getpid());
    return thread;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    // 0 can also be a stored value, so only the last error distinguishes this failure.
    if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->windowClass->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // Minimized and maximized states are kept as separate flags and merged into the style when
        // it is read.
        return static_cast<LONG_PTR>(w->style | (w->iconic ? WS_MINIMIZE : 0) | (w->zoomed ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // Negative indexes left over here are unknown and are refused before the cast could turn them
    // into huge offsets. Others are byte offsets, and the whole value must fit.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return failWith(ERROR_INVALID_INDEX, 0);
    LONG_PTR value;
    // Copied bytewise because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(treeMutex());
    Window* w = findWindow(window);
    if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    switch (index) {
    case GWLP_WNDPROC: {
        // A procedure can be replaced only from the owner thread and not by null. Null is reported
        // as ERROR_INVALID_PARAMETER even when the thread is wrong as well.
        if (w->thread != GetCurrentThreadId() || value == 0)
            return failWith(value == 0 ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED, 0);
        auto previous = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    }
    case GWLP_ID:
        return std::exchange(w->id, value);
    case GWL_STYLE:
        // Visibility changes through ShowWindow and SetWindowPos only.
        return static_cast<LONG_PTR>(std::exchange(
            w->style, (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE)));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(std::exchange(w->exStyle, static_cast<DWORD>(value)));
    case GWLP_USERDATA:
        return std::exchange(w->userData, value);
    // GWLP_HINSTANCE and GWLP_HWNDPARENT can be read but not set: they end up here and fail as
    // negative indexes.
    default:
        break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return failWith(ERROR_INVALID_INDEX, 0);
    LONG_PTR previous;
    std::memcpy(&previous, w->extra.data() + index, sizeof previous);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return previous;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    // The text goes through the window's procedure, so a control can handle WM_SETTEXT its own
    // way.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? 1 : 0;
}

int GetWindowTextA(HWND window, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // On the owner thread the procedure is asked, so a window that answers WM_GETTEXT itself is
    // respected.
    if (detail::ownerOf(window) == GetCurrentThreadId()) {
        return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                             reinterpret_cast<LPARAM>(buffer)));
    }
    // Another thread's window: its text as kept, without asking it.
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    // Terminated before the lookup is judged, so a dead handle leaves an empty string in the
    // buffer.
    buffer[0] = '\0';
    if (w == nullptr) return 0;
    // One byte is kept for the terminator: "Hello" with a size of 4 gives "Hel" and returns 3.
    const std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND window) {
    // Splits by thread as GetWindowTextA does, so length and text come from the same source.
    if (detail::ownerOf(window) == GetCurrentThreadId())
        return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    return w == nullptr ? 0 : static_cast<int>(w->text.size());
}

int GetClassNameA(HWND window, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    buffer[0] = '\0';
    if (w == nullptr) return 0;
    const std::string& name = w->windowClass->name;
    // Cut to fit like the window text, with the terminator counted in the size.
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HWND FindWindowA(const char* className, const char* windowName) {
    std::lock_guard<std::mutex> guard(treeMutex());
    // Searches top-level windows in list order and returns the first match, so topmost windows
    // win. A null argument matches anything, and names compare without regard to case.
    for (HWND handle : detail::topLevelWindows()) {
        const Window* w = findWindow(handle);
        if (w == nullptr || w->destroying) continue;
        if (className != nullptr && strcasecmp(w->windowClass->name.c_str(), className) != 0) continue;
        if (windowName != nullptr && strcasecmp(w->text.c_str(), windowName) != 0) continue;
        return handle;
    }
    return nullptr;
}

// Grants every request, whichever process id is given.
BOOL AllowSetForegroundWindow(DWORD) { return 1; }

}  // namespace platform
