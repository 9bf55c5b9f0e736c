#include "platform/windows/detail/RealWindows.h"

#include <algorithm>
#include <ranges>
#include <string>
#include <utility>

#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/internal/MessageQueueHooks.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/internal/Displays.h"
#include "platform/windows/internal/WindowOps.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform::detail {
namespace {

// How long the keyboard focus may be away from every real window before
// the process counts as deactivated: the desktop moves the focus from one
// of our windows to another in two steps. Measured on the layer's clock,
// which tests replace.
constexpr DWORD kFocusGrace = 60;

// Runs work on a window's owner thread, inside its next wait or message
// take; the platform thread does not wait for it.
void runOnOwner(DWORD thread, std::function<void()> work) {
    deliverSentCall(thread, [work = std::move(work)](bool served) {
        if (served) work();
    });
}

struct Snapshot {
    std::vector<TopLevelView> views;
    HWND active = nullptr;
    HWND capture = nullptr;
};

Snapshot takeSnapshot() {
    Snapshot snapshot;
    std::lock_guard<std::mutex> guard(treeMutex());
    for (HWND handle : topLevelWindows()) {
        const Window* w = findWindow(handle);
        if (w == nullptr) continue;
        TopLevelView view;
        view.handle = handle;
        view.thread = w->thread;
        view.style = w->style;
        view.exStyle = w->exStyle;
        view.rect = w->rect;
        view.client = clientRectOnScreen(*w);
        view.text = w->text;
        view.visible = (w->style & WS_VISIBLE) != 0 && !w->destroying;
        view.iconic = w->iconic;
        view.zoomed = w->zoomed;
        view.sizable = (w->style & WS_THICKFRAME) != 0 && w->edgesSize;
        view.minTrack = w->minTrack;
        view.owner = w->owner;
        view.frame = w->frame;
        view.iconHandle = w->icon != nullptr        ? w->icon
                          : w->smallIcon != nullptr ? w->smallIcon
                                                    : w->windowClass->icon;
        snapshot.views.push_back(std::move(view));
    }
    snapshot.active = inputState().active;
    snapshot.capture = inputState().capture;
    return snapshot;
}

// The icons' pictures, looked up once the tree lock is let go.
void findIcons(Snapshot& snapshot) {
    for (TopLevelView& view : snapshot.views) view.icon = cursorShape(view.iconHandle);
}

LONG rectWidthOf(const RECT& r) { return r.right - r.left; }
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
LONG rectHeightOf(const RECT& r) { return r.bottom - r.top; }

// The edge or corner a resize dragged: the sides of the shown area that
// moved (a side that stayed put was not dragged).
WPARAM sizingEdge(const RECT& from, const RECT& to) {
    const int horizontal = to.left != from.left ? 1 : to.right != from.right ? 2 : 0;  // left, right
    const int vertical = to.top != from.top ? 1 : to.bottom != from.bottom ? 2 : 0;     // top, bottom
    constexpr WPARAM kEdges[3][3] = {{WMSZ_BOTTOMRIGHT, WMSZ_LEFT, WMSZ_RIGHT},
                                     {WMSZ_TOP, WMSZ_TOPLEFT, WMSZ_TOPRIGHT},
                                     {WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT}};
    return kEdges[vertical][horizontal];
}

// On the owner thread: the window takes the rectangle around the shown area
// the player sized. A sizing frame hears of it first (WM_SIZING with the
// edge) and may correct it; the answer is set back.
void resizeByPlayer(HWND handle, const RECT& shown, WPARAM edge, bool decorated) {
    RECT now{};
    if (!GetWindowRect(handle, &now)) return;
    // A decorated window shows its client area: the frame lies around it.
    RECT frame{0, 0, 0, 0};
    if (decorated) {
        RECT client{};
        GetClientRect(handle, &client);
        POINT corner{0, 0};
        ClientToScreen(handle, &corner);
        frame = RECT{corner.x - now.left, corner.y - now.top, now.right - (corner.x + client.right),
                     now.bottom - (corner.y + client.bottom)};
    }
    RECT wanted{shown.left - frame.left, shown.top - frame.top, shown.right + frame.right,
                shown.bottom + frame.bottom};
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE));
    if ((style & WS_THICKFRAME) != 0) SendMessageA(handle, WM_SIZING, edge, reinterpret_cast<LPARAM>(&wanted));
    if (!IsWindow(handle) || (wanted.left == now.left && wanted.top == now.top && wanted.right == now.right &&
                              wanted.bottom == now.bottom))
        return;
    SetWindowPos(handle, nullptr, wanted.left, wanted.top, rectWidthOf(wanted), rectHeightOf(wanted),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

RealWindow* RealWindows::find(HWND handle) {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.get();
}

RealWindow* RealWindows::findById(Uint32 id) {
    for (auto& [handle, window] : windows_) {
        if (window->id() == id) return window.get();
    }
    return nullptr;
}

bool RealWindows::toScreen(Uint32 id, int x, int y, POINT& screen) {
    const RealWindow* window = findById(id);
    if (window == nullptr) return false;
    screen = POINT{window->area().left + x, window->area().top + y};
    return true;
}

void RealWindows::sync() {
    checkDeactivation();
    Snapshot snapshot = takeSnapshot();
    findIcons(snapshot);
    const bool shownBefore = shownBefore_;
    // From the back to the front (the snapshot lists the front first): a
    // desktop without a window manager stacks windows in the order they
    // are mapped and gives the last one the focus, so a box that comes up
    // together with the window it covers must be mapped after it.
    std::map<HWND, std::unique_ptr<RealWindow>> kept;
    for (const TopLevelView& view : std::views::reverse(snapshot.views)) {
        if (!view.visible || !view.frame) continue;
        auto it = windows_.find(view.handle);
        if (it != windows_.end()) {
            kept.emplace(view.handle, std::move(it->second));
            windows_.erase(it);
            continue;
        }
        auto window = std::make_unique<RealWindow>(view);
        if (window->valid()) kept.emplace(view.handle, std::move(window));
    }
    // What is left belongs to windows that are hidden or gone; a window
    // that had the keyboard focus takes it along.
    for (const auto& [handle, window] : windows_) focusLost(window->id());
    windows_ = std::move(kept);
    const std::vector<Display> screens = displays();
    for (const TopLevelView& view : std::views::reverse(snapshot.views)) {
        RealWindow* window = find(view.handle);
        if (window == nullptr) continue;
        RealWindow* owner = find(view.owner);
        window->apply(view, owner != nullptr ? owner->window() : nullptr, screens);
    }
    // The active window, once it has its real window, takes the keyboard
    // focus while the process has it (or has only just lost it, to a box
    // of ours that went), and so does the first window the run shows.
    RealWindow* active = find(snapshot.active);
    if (snapshot.active != appliedActive_ && (active != nullptr || snapshot.active == nullptr)) {
        appliedActive_ = snapshot.active;
        if (active != nullptr && (appActive_ || !shownBefore)) giveFocus(*active);
    }
    shownBefore_ = shownBefore_ || !windows_.empty();
    const bool capture = snapshot.capture != nullptr;
    if (capture != captureApplied_) {
        captureApplied_ = capture;
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }
    placeTextInput();
    showComposition();
}

// Raises the window, also one that has the focus already: a desktop
// without a window manager gives the focus to each window it maps and
// leaves it below the window raised last. Where the focus is elsewhere,
// the window asks for it: such a desktop gives it back to no window when
// the window that had it goes (a box that closes over its owner), and a
// window manager may leave a new window without it.
void RealWindows::giveFocus(RealWindow& window) {
    SDL_RaiseWindow(window.window());
    if (focusedId_ == window.id()) return;
    focusAsked_ = window.id();
    SDL_SetWindowInputFocus(window.window());
}

POINT RealWindows::dropPoint(Uint32 id) {
    const POINT pointer = cursorPosition();
    const RealWindow* window = findById(id);
    if (window == nullptr || contains(window->area(), pointer)) return pointer;
    const RECT& area = window->area();
    return POINT{area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2};
}

void RealWindows::warpPointer(POINT screen) {
    RealWindow* window = findById(focusedId_);
    if (window == nullptr || !contains(window->area(), screen)) return;
    SDL_WarpMouseInWindow(window->window(), screen.x - window->area().left, screen.y - window->area().top);
}

void RealWindows::setComposition(const char* utf8, int cursor) {
    composition_ = utf8 != nullptr ? utf8 : "";
    compositionCursor_ = cursor;
    compositionChanged_ = true;
}

void RealWindows::showComposition() {
    if (!compositionChanged_) return;
    compositionChanged_ = false;
    if (RealWindow* old = findById(compositionWindow_)) old->setOverlay(CompositionPicture{}, POINT{0, 0});
    compositionWindow_ = 0;
    RealWindow* window = findById(focusedId_);
    if (window == nullptr || composition_.empty()) return;
    compositionWindow_ = focusedId_;
    window->setOverlay(drawComposition(composition_, compositionCursor_, std::max(textInputRect_.h, 16)),
                       POINT{textInputRect_.x, textInputRect_.y});
}

// The input method's window goes to the caret of the focused window.
void RealWindows::placeTextInput() {
    HWND owner = nullptr;
    RECT caret{};
    if (!caretPlace(owner, caret)) return;
    HWND root = nullptr;
    POINT origin{0, 0};
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(owner);
        if (w == nullptr) return;
        root = rootOf(w)->handle;
        const RECT client = clientRectOnScreen(*w);
        origin = POINT{client.left, client.top};
    }
    RealWindow* window = find(root);
    if (window == nullptr || window->id() != focusedId_) return;
    SDL_Rect rect{caret.left + origin.x - window->area().left, caret.top + origin.y - window->area().top,
                  std::max<LONG>(1, caret.right - caret.left), std::max<LONG>(1, caret.bottom - caret.top)};
    if (rect.x == textInputRect_.x && rect.y == textInputRect_.y && rect.w == textInputRect_.w &&
        rect.h == textInputRect_.h)
        return;
    textInputRect_ = rect;
    SDL_SetTextInputRect(&rect);
    compositionChanged_ = true;
}

void RealWindows::placeSurfaces() {
    std::map<HWND, std::vector<GpuPlacement>> placed;
    for (auto& state : shownGpuSurfaces()) {
        HWND window = nullptr;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            window = state->window;
        }
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr) continue;
        const Window* root = rootOf(const_cast<Window*>(w));
        const RealWindow* real = find(root->handle);
        if (real == nullptr) continue;
        // Framebuffer coordinates to those of the shown area.
        const POINT inset{real->area().left - root->rect.left, real->area().top - root->rect.top};
        const RECT client = clientRectOnScreen(*w);
        GpuPlacement placement;
        placement.state = state;
        placement.origin = POINT{client.left - real->area().left, client.top - real->area().top};
        const RegionShape visible = visibleClientRegion(*w);
        for (RECT r : visible.rects()) {
            r = RECT{r.left - inset.x, r.top - inset.y, r.right - inset.x, r.bottom - inset.y};
            placement.visible.push_back(r);
        }
        placed[root->handle].push_back(std::move(placement));
    }
    for (auto& [handle, window] : windows_) {
        auto it = placed.find(handle);
        window->setSurfaces(it != placed.end() ? std::move(it->second) : std::vector<GpuPlacement>{});
    }
}

bool RealWindows::present(bool force) {
    placeSurfaces();
    bool presented = false;
    for (auto& [handle, window] : windows_) presented = window->present(force) || presented;
    return presented;
}

bool RealWindows::readBack(HWND handle, std::vector<DWORD>& pixels, LONG& width, LONG& height) {
    RealWindow* window = find(handle);
    if (window == nullptr) return false;
    placeSurfaces();
    return window->readBack(pixels, width, height);
}

void RealWindows::clear() {
    windows_.clear();
    if (captureApplied_) SDL_CaptureMouse(SDL_FALSE);
    captureApplied_ = false;
    appliedActive_ = nullptr;
    focusedId_ = 0;
    appActive_ = false;
    focusLeftPending_ = false;
}

void RealWindows::readDisplays() {
    std::vector<Display> list;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        Display display;
        display.sdlIndex = i;
        display.name = "\\\\.\\DISPLAY" + std::to_string(i + 1);
        display.primary = i == 0;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        display.bounds = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        SDL_Rect usable = bounds;
        SDL_GetDisplayUsableBounds(i, &usable);
        display.work = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        // A 24-bit desktop is a 32-bit one to a Windows program.
        auto modeOf = [](const SDL_DisplayMode& m) {
            return DisplayMode{m.w, m.h, std::max<DWORD>(32, SDL_BITSPERPIXEL(m.format)),
                               static_cast<DWORD>(std::max(0, m.refresh_rate))};
        };
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(i, &desktop) == 0) display.desktop = modeOf(desktop);
        else display.desktop = DisplayMode{bounds.w, bounds.h, 32, 0};
        const int modes = SDL_GetNumDisplayModes(i);
        for (int m = 0; m < modes; ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(i, m, &mode) != 0) continue;
            const DisplayMode entry = modeOf(mode);
            if (std::find(display.modes.begin(), display.modes.end(), entry) == display.modes.end())
                display.modes.push_back(entry);
        }
        if (std::find(display.modes.begin(), display.modes.end(), display.desktop) == display.modes.end())
            display.modes.push_back(display.desktop);
        list.push_back(std::move(display));
    }
    setDisplays(std::move(list));
}

void RealWindows::notePointer(Uint32 id, int x, int y) {
    if (RealWindow* window = findById(id)) window->notePointer(x, y);
}

void RealWindows::resetTextures() {
    for (auto& [handle, window] : windows_) window->resetTextures();
}

void RealWindows::handleWindowEvent(const SDL_WindowEvent& event) {
    RealWindow* window = findById(event.windowID);
    if (window == nullptr) return;
    const HWND handle = window->handle();
    const DWORD thread = window->thread();
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED: {
        // The logical rectangle keeps the frame around the shown area.
        const LONG x = event.data1 - (window->area().left - window->rect().left);
        const LONG y = event.data2 - (window->area().top - window->rect().top);
        const RECT left = window->area();
        if (!window->movedTo(POINT{event.data1, event.data2})) break;
        window->noteDesktopMove(left, event.timestamp);
        runOnOwner(thread, [handle, x, y] {
            RECT now{};
            if (GetWindowRect(handle, &now) && (now.left != x || now.top != y))
                SetWindowPos(handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const LONG width = event.data1 + rectWidthOf(window->rect()) - rectWidthOf(window->area());
        const LONG height = event.data2 + rectHeightOf(window->rect()) - rectHeightOf(window->area());
        const RECT from = window->sizingStart(event.timestamp);
        if (!window->resizedTo(SIZE{event.data1, event.data2})) break;
        if (!window->inFullScreen()) {
            const RECT shown = window->area();
            const WPARAM edge = sizingEdge(from, shown);
            const bool decorated = window->decorated();
            runOnOwner(thread, [handle, shown, edge, decorated] { resizeByPlayer(handle, shown, edge, decorated); });
            break;
        }
        runOnOwner(thread, [handle, width, height] {
            RECT now{};
            if (GetWindowRect(handle, &now) && (rectWidthOf(now) != width || rectHeightOf(now) != height))
                SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        window->expose();
        // Only a window on the screen is exposed. One held minimised comes
        // back as on a restore, so that it shows its picture again: a
        // desktop without a window manager unmaps and maps it again and
        // does not always report the restore. The restore is asked of the
        // owner also when this side has already let go of the minimised
        // state: the owner may still have the minimise before it.
        window->minimisedNow(false);
        runOnOwner(thread, [handle] {
            if (IsWindow(handle) && IsIconic(handle)) ShowWindow(handle, SW_RESTORE);
        });
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window->pointerLeft();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusGained(*window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost(event.windowID);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (window->minimisedNow(true)) {
            runOnOwner(thread, [handle] {
                if (IsWindow(handle) && !IsIconic(handle)) ShowWindow(handle, SW_SHOWMINNOACTIVE);
            });
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (window->maximisedNow(true)) runOnOwner(thread, [handle] { setZoomed(handle, true); });
        break;
    case SDL_WINDOWEVENT_RESTORED: {
        const bool unminimised = window->minimisedNow(false);
        const bool unmaximised = window->maximisedNow(false);
        if (!unminimised && !unmaximised) break;
        runOnOwner(thread, [handle] {
            if (IsIconic(handle))
                ShowWindow(handle, SW_RESTORE);
            else
                setZoomed(handle, false);
        });
        break;
    }
    default:
        break;
    }
}

void RealWindows::focusGained(RealWindow& window) {
    focusedId_ = window.id();
    const std::uint64_t turn = focusTurn_->fetch_add(1) + 1;
    focusLeftPending_ = false;
    const bool comesIn = !std::exchange(appActive_, true);
    const HWND handle = window.handle();
    HWND activeBefore = nullptr;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        activeBefore = inputState().active;
    }
    // The owner thread may come to this late, while another thread has
    // activated a window of its own since (a box that came up over this
    // window) or the focus has moved on to it: that later activation stands.
    runOnOwner(window.thread(), [handle, comesIn, turn, activeBefore, focusTurn = focusTurn_] {
        activateFromDesktop(handle, comesIn, focusTurn->load() == turn && GetActiveWindow() == activeBefore);
    });
}

void RealWindows::focusLost(Uint32 id) {
    if (focusedId_ != id) return;
    focusedId_ = 0;
    focusTurn_->fetch_add(1);
    focusLeftPending_ = true;
    focusLeftAt_ = timeGetTime();
}

void RealWindows::checkDeactivation() {
    if (!focusLeftPending_ || timeGetTime() - focusLeftAt_ < kFocusGrace) return;
    focusLeftPending_ = false;
    if (focusedId_ != 0 || !appActive_) return;
    appActive_ = false;
    // The key table holds our windows' input only.
    clearKeyStates();
    DWORD thread = 0;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* active = findWindow(inputState().active);
        if (active == nullptr && !topLevelWindows().empty()) active = findWindow(topLevelWindows().front());
        if (active != nullptr) thread = active->thread;
    }
    // The owner thread may come to this only after the focus came back to
    // one of our windows: the activation that came with it stands, and this
    // older deactivation is dropped.
    const std::uint64_t turn = focusTurn_->load();
    if (thread != 0)
        runOnOwner(thread, [turn, focusTurn = focusTurn_] {
            if (focusTurn->load() == turn) deactivateFromDesktop();
        });
}

}  // namespace platform::detail
