// Showing, moving, sizing, z-order and coordinates of windows.
#include <algorithm>

#include "platform/windows/Desktop.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/internal/Displays.h"
#include "platform/windows/detail/WindowMetrics.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {

using detail::findWindow;
using detail::RegionShape;
using detail::treeMutex;
using detail::Window;

namespace {

// Changes and reports where logical windows stand: rectangle, visibility, z-order, minimised and
// maximised state, and what lies under a point. ShowWindow, MoveWindow and BringWindowToTop choose
// flags and hand the change to SetWindowPos, which asks the procedure, edits the tree under
// treeMutex, records what changed, and draws, notifies and activates after releasing the lock. The
// mutex is not recursive and a procedure may call back into these functions, so messages are sent
// without it and the window is looked up again by handle afterwards. Rectangles exclude their
// right and bottom edges.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A top-level window without a caption over the whole of a display, or a
// frame whose client area covers one: full screen.
bool coversADisplay(const Window& window) {
    // With a caption it is the client area that must match, without one the whole rectangle. All
    // four edges have to agree: on a display of 0, 0 to 1920, 1080 a captionless window ending at
    // 1919 does not count.
    const RECT shown =
        (window.style & WS_CAPTION) == WS_CAPTION ? detail::clientRectOnScreen(window) : window.rect;
    for (const detail::Display& display : detail::displays()) {
        if (shown.left == display.bounds.left && shown.top == display.bounds.top &&
            shown.right == display.bounds.right && shown.bottom == display.bounds.bottom)
            return true;
    }
    return false;
}

// A top-level window that is to move or change its size hears of it first;
// false when the window is gone.
bool askPositionChanging(HWND window, HWND insertAfter, int& x, int& y, int& width, int& height, UINT& flags) {
    RECT now{};
    {
        // The lock covers only the reading of the rectangle and ends before the message is sent,
        // since the procedure may call functions that take it.
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr) return false;
        // These cases send nothing and return true with the arguments untouched. BringWindowToTop,
        // which sets both SWP_NOMOVE and SWP_NOSIZE, takes this way out.
        if (w->isChild() || (flags & SWP_NOSENDCHANGING) != 0 || (flags & (SWP_NOMOVE | SWP_NOSIZE)) ==
                                                                   (SWP_NOMOVE | SWP_NOSIZE))
            return true;
        now = w->rect;
    }
    // Values that the flags tell to ignore are replaced by the current ones, so the procedure sees
    // the real rectangle. With SWP_NOMOVE, x = 0 and a window at 100, pos.x is 100.
    WINDOWPOS pos{window,
                  insertAfter,
                  (flags & SWP_NOMOVE) != 0 ? static_cast<int>(now.left) : x,
                  (flags & SWP_NOMOVE) != 0 ? static_cast<int>(now.top) : y,
                  (flags & SWP_NOSIZE) != 0 ? static_cast<int>(now.right - now.left) : width,
                  (flags & SWP_NOSIZE) != 0 ? static_cast<int>(now.bottom - now.top) : height,
                  flags};
    SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    x = pos.x;
    y = pos.y;
    width = pos.cx;
    height = pos.cy;
    // The flags come back as well as the numbers: a procedure that clears SWP_NOMOVE makes
    // SetWindowPos apply the x and y it stored.
    flags = pos.flags;
    // The procedure may have destroyed the window while handling the message.
    return IsWindow(window) != 0;
}

// On the owner thread: a sizing frame's procedure tells whether its edges
// size it and how small it may get, for the real window. Asked before a
// change too, so that a window being shown has its rules when its real
// window is made.
void askFrameRules(HWND window) {
    RECT rect{};
    {
        // Other threads, children, windows without both a sizing frame and a full caption, and
        // empty rectangles are left out; an empty rectangle has no corner pixel to ask about.
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr || w->isChild() || w->thread != GetCurrentThreadId() || (w->style & WS_THICKFRAME) == 0 ||
            (w->style & WS_CAPTION) != WS_CAPTION || w->rect.right <= w->rect.left || w->rect.bottom <= w->rect.top)
            return;
        rect = w->rect;
    }
    // The right and bottom edges are exclusive, so the last pixel inside is one less: a window
    // from 0, 0 to 640, 480 is asked about 639, 479.
    const POINT corner{rect.right - 1, rect.bottom - 1};
    const LRESULT part = SendMessageA(window, WM_NCHITTEST, 0,
                                      MAKELPARAM(static_cast<WORD>(corner.x), static_cast<WORD>(corner.y)));
    // A procedure that leaves the structure alone leaves the minimum at 0, which means no lower
    // limit. The maximum is preset for the procedure to see, but only the minimum is read back.
    MINMAXINFO limits{};
    limits.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    std::lock_guard<std::mutex> guard(treeMutex());
    // Either message may have destroyed the window, so the earlier pointer is not reused.
    if (Window* w = findWindow(window)) {
        // The edge and corner codes are consecutive, so one range test covers all eight. HTCLIENT,
        // HTCAPTION and HTBORDER fall outside it.
        w->edgesSize = part >= HTLEFT && part <= HTBOTTOMRIGHT;
        w->minTrack = SIZE{std::max<LONG>(0, limits.ptMinTrackSize.x), std::max<LONG>(0, limits.ptMinTrackSize.y)};
    }
}

// Tree lock held. A handle that no longer names a window counts as not topmost.
bool isTopmost(HWND handle) {
    const Window* w = findWindow(handle);
    return w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0;
}

// Moves the window within its list; tree lock held.
void placeInZOrder(Window& w, HWND insertAfter) {
    auto& list = detail::siblingsOf(w);
    // Taken out before any position is computed: the insertion below then moves the window instead
    // of duplicating it, and no iterator is held across the erase.
    std::erase(list, w.handle);
    const bool topLevel = !w.isChild();
    // The style bit is settled before the position is searched, because the search depends on it.
    // A window given HWND_NOTOPMOST therefore lands just behind the leading topmost ones. With A
    // topmost in A, B, C, raising C by HWND_TOP gives A, C, B.
    if (topLevel && insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (topLevel && insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
    auto at = list.begin();
    if (insertAfter == HWND_BOTTOM) {
        at = list.end();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        // Ordinary top-level windows stay below the topmost ones.
        if (topLevel && (w.exStyle & WS_EX_TOPMOST) == 0)
            at = std::find_if(list.begin(), list.end(), [](HWND h) { return !isTopmost(h); });
    } else {
        at = std::find(list.begin(), list.end(), insertAfter);
        // The window goes directly behind insertAfter; when that is not among the siblings, it
        // goes to the front.
        at = at == list.end() ? list.begin() : at + 1;
    }
    list.insert(at, w.handle);
}

// Filled in while SetWindowPos holds the tree lock and read after its release, so the later steps
// need no pointer into the tree. WM_WINDOWPOSCHANGED points at pos, which lives until the send
// returns.
struct PositionChange {
    bool moved = false;
    bool sized = false;
    bool shown = false;
    bool hidden = false;
    bool topLevel = false;
    WINDOWPOS pos{};
};

}  // namespace

namespace detail {

// Needs the tree lock, and the returned pointer is good only while it is held. The outer loop
// picks the front-most top-level window at the point, then the inner loop descends one child level
// at a time.
Window* hitWindow(POINT point) {
    for (HWND h : topLevelWindows()) {
        Window* w = findWindow(h);
        if (w == nullptr || (w->style & WS_VISIBLE) == 0 || w->iconic || !contains(w->rect, point)) continue;
        // A shape is in coordinates relative to the window's own top-left corner. A point outside
        // it falls through to the windows behind.
        if (w->shape && !w->shape->contains(point.x - w->rect.left, point.y - w->rect.top)) continue;
        // The search ends here instead of going on behind: a disabled window still covers what is
        // under it.
        if ((w->style & WS_DISABLED) != 0) return nullptr;
        // The menu button lies over the children of the client area.
        if (inMenuButton(*w, point)) return w;
        Window* current = w;
        for (;;) {
            // A point on the window's own frame belongs to that window, so its children are not
            // looked at.
            if (!contains(clientRectOnScreen(*current), point)) return current;
            Window* deeper = nullptr;
            for (HWND c : current->children) {
                Window* child = findWindow(c);
                if (child == nullptr || (child->style & WS_VISIBLE) == 0 || child->iconic) continue;
                const RECT outer = windowRectOnScreen(*child);
                if (!contains(outer, point)) continue;
                if (child->shape && !child->shape->contains(point.x - outer.left, point.y - outer.top)) continue;
                // Children are tried in list order, front first, so the first match hides its
                // siblings at that point.
                deeper = child;
                break;
            }
            // A disabled child gives the point to its parent, not to a sibling lying underneath.
            if (deeper == nullptr || (deeper->style & WS_DISABLED) != 0) return current;
            current = deeper;
        }
    }
    return nullptr;
}

bool hasMenuButton(const Window& window) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the masked value has to equal the
    // whole mask. A bordered window with only WS_BORDER and WS_SYSMENU does not qualify.
    return !window.isChild() && (window.style & (WS_CAPTION | WS_SYSMENU)) == (WS_CAPTION | WS_SYSMENU);
}

bool inMenuButton(const Window& window, POINT point) {
    if (!hasMenuButton(window)) return false;
    const RECT client = clientRectOnScreen(window);
    return point.x >= client.left && point.x < client.left + kMenuButtonSize && point.y >= client.top &&
           point.y < client.top + kMenuButtonSize && pointerRestsAt(point);
}

// Tests run from the most specific part outwards, and the first match wins. The point is in screen
// coordinates.
LRESULT hitPart(const Window& window, POINT point) {
    const RECT outer = windowRectOnScreen(window);
    if (!contains(outer, point)) return HTNOWHERE;
    const RECT client = clientRectOnScreen(window);
    // Must come before the client test, because the button lies inside the client area and would
    // otherwise be reported as HTCLIENT.
    if (inMenuButton(window, point)) return HTSYSMENU;
    if (contains(client, point)) return HTCLIENT;
    // The caption is the strip directly above the client area and just as wide; the frame beside
    // and above it is left to the tests below.
    if ((window.style & WS_CAPTION) == WS_CAPTION && point.y < client.top &&
        point.y >= client.top - kCaptionHeight && point.x >= client.left && point.x < client.right)
        return HTCAPTION;
    if ((window.style & WS_THICKFRAME) == 0) return HTBORDER;
    // The sizing frame: its edges and corners.
    const bool left = point.x < outer.left + kSizeFrame;
    const bool right = point.x >= outer.right - kSizeFrame;
    const bool top = point.y < outer.top + kSizeFrame;
    const bool bottom = point.y >= outer.bottom - kSizeFrame;
    // Top and bottom are tested before the sides, and each looks at left and right itself, so
    // corners are found first. A point in both the top and left bands gives HTTOPLEFT, not HTLEFT.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return HTBORDER;
}

// Changes only the recorded state: it neither moves the window nor sends a message. The function
// locks the tree itself, so its caller must not hold the lock.
void setZoomed(HWND window, bool zoomed) {
    std::lock_guard<std::mutex> guard(treeMutex());
    Window* w = findWindow(window);
    if (w == nullptr || w->zoomed == zoomed) return;
    // Saved only on the change from normal to maximised. For a minimised window the saved
    // rectangle is kept as it is, since ShowWindow stored the normal one.
    if (zoomed && !w->iconic) w->restoreRect = w->rect;
    w->zoomed = zoomed;
}

}  // namespace detail

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    // May rewrite x, y, width, height and flags, so everything below works with what the procedure
    // answered.
    if (!askPositionChanging(window, insertAfter, x, y, width, height, flags))
        return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    askFrameRules(window);
    PositionChange change;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        // Looked up afresh, because askFrameRules ran the window's procedure too.
        Window* w = findWindow(window);
        if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
        // Visibility and rectangle are taken before any edit; the differences worked out below
        // depend on these two.
        const bool wasShown = detail::shownOnScreen(*w);
        const RECT before = w->rect;
        RECT after = before;
        if ((flags & SWP_NOMOVE) == 0) {
            // The far edges are computed from the old near edges, so they have to be set first.
            // Moving 10, 10 to 110, 60 to the point 30, 40 gives 30, 40 to 130, 90.
            after.right = x + (after.right - after.left);
            after.bottom = y + (after.bottom - after.top);
            after.left = x;
            after.top = y;
        }
        if ((flags & SWP_NOSIZE) == 0) {
            // Measured from the possibly moved top-left corner. A negative width or height becomes
            // 0, so the rectangle never turns inside out.
            after.right = after.left + std::max(0, width);
            after.bottom = after.top + std::max(0, height);
        }
        if ((flags & SWP_SHOWWINDOW) != 0) w->style |= WS_VISIBLE;
        // Applied second, so SWP_HIDEWINDOW wins when both flags are set.
        if ((flags & SWP_HIDEWINDOW) != 0) w->style &= ~WS_VISIBLE;
        const bool zChanged = (flags & SWP_NOZORDER) == 0;
        if (zChanged) placeInZOrder(*w, insertAfter);
        w->rect = after;
        // Updated only in the normal state, which is how GetWindowPlacement can report the old
        // rectangle of a maximised or full-screen window. It follows the assignment of w->rect
        // because coversADisplay reads that.
        if (!w->isChild() && !w->iconic && !w->zoomed && !coversADisplay(*w)) w->normalRect = after;
        const bool shown = detail::shownOnScreen(*w);

        change.topLevel = !w->isChild();
        change.moved = after.left != before.left || after.top != before.top;
        change.sized = after.right - after.left != before.right - before.left ||
                       after.bottom - after.top != before.bottom - before.top;
        change.shown = shown && !wasShown;
        change.hidden = wasShown && !shown;
        change.pos = WINDOWPOS{window,
                               insertAfter,
                               static_cast<int>(after.left),
                               static_cast<int>(after.top),
                               static_cast<int>(after.right - after.left),
                               static_cast<int>(after.bottom - after.top),
                               flags};

        if (change.topLevel && change.sized) {
            // The frame lock is taken inside the tree lock. Code that needs both must keep this
            // order, or two threads could wait for each other.
            std::lock_guard<std::mutex> frameGuard(w->frame->lock);
            w->frame->resize(after.right - after.left, after.bottom - after.top);
        }
        if ((flags & SWP_NOREDRAW) == 0) {
            if (!change.topLevel) {
                // Children share their top-level window's pixels: what the
                // window covered before and covers now is drawn again.
                Window* parent = findWindow(w->parent);
                // A child whose z-order was set is redrawn even if its rectangle stayed the same,
                // as it may now cover or uncover siblings.
                const bool restacked = zChanged && shown;
                if (parent != nullptr && (change.moved || change.sized || change.shown || change.hidden || restacked)) {
                    RegionShape area;
                    // The old place counts only if the child was on screen, the new one only if it
                    // is now. Moving a shown child from 0 to 50 invalidates both places; showing
                    // one invalidates only the new.
                    if (wasShown) area.unite(before);
                    if (shown) area.unite(after);
                    detail::invalidateTree(*parent, area, true);
                }
            } else if (shown && (change.sized || change.shown)) {
                detail::invalidateTree(*w, RegionShape(detail::clientBounds(*w)), true);
            }
        }
    }
    if (change.topLevel && (change.sized || change.shown || (flags & SWP_FRAMECHANGED) != 0)) detail::drawFrame(window);
    // Showing, hiding or restacking alone sends nothing here, which is why ShowWindow sends
    // WM_SIZE itself when it minimises.
    if (change.moved || change.sized)
        SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&change.pos));
    // Asked again because the size, and so the corner that is probed, may have changed, and the
    // procedure may now answer differently.
    if (change.topLevel) askFrameRules(window);
    if (change.topLevel && change.shown && (flags & SWP_NOACTIVATE) == 0) SetActiveWindow(window);
    // An active window that goes out of sight passes activation to its owner if that is visible,
    // otherwise no window stays active.
    if (change.topLevel && change.hidden && GetActiveWindow() == window) {
        const HWND owner = GetParent(window);
        SetActiveWindow(owner != nullptr && IsWindowVisible(owner) ? owner : nullptr);
    }
    return 1;
}

// A false repaint only suppresses the invalidation; the size, the frame and the messages are
// handled as usual.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (placement == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    // The length is written for the caller and not checked on entry.
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = w->iconic ? SW_SHOWMINIMIZED : w->zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->isChild() ? w->rect : w->normalRect;
    return 1;
}

BOOL BringWindowToTop(HWND window) {
    // The four zeros are ignored because of the flags; only the z-order changes. A window that is
    // already shown is not activated by this.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Records the new state under the lock first, then lets SetWindowPos apply it. SetWindowPos reads
// iconic and zoomed to decide whether the rectangle is the normal one, so the flags must be right
// before the call.
BOOL ShowWindow(HWND window, int command) {
    bool wasVisible;
    bool wasIconic;
    bool wasZoomed;
    bool topLevel;
    RECT restore{};
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
        // Only the window's own style bit, so a shown child of a hidden parent still counts as
        // visible in the result.
        wasVisible = (w->style & WS_VISIBLE) != 0;
        wasIconic = w->iconic;
        wasZoomed = w->zoomed;
        topLevel = !w->isChild();
        restore = w->restoreRect;
        const bool minimise = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
        // Noted only on entering the minimised state; minimising twice must not overwrite it with
        // the cleared zoomed flag.
        if (minimise && !w->iconic) w->restoreMaximised = w->zoomed;
        // A window minimised from maximised is restored maximised.
        if (command == SW_RESTORE && w->iconic && w->restoreMaximised) command = SW_MAXIMIZE;
        if (minimise || command == SW_MAXIMIZE) {
            // Only a normal window's rectangle is saved. One at 50, 50 that is maximised, then
            // minimised, keeps 50, 50: the first SW_RESTORE becomes SW_MAXIMIZE, and the second
            // goes back to 50, 50.
            if (!w->iconic && !w->zoomed) w->restoreRect = w->rect;
            w->iconic = minimise;
            // Minimised and maximised exclude each other here; restoreMaximised carries the fact
            // that a minimised window was maximised.
            w->zoomed = !minimise;
        } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
            w->iconic = false;
            w->zoomed = false;
        }
        if (minimise && !wasIconic) {
            // Out of sight: a child's place is drawn again by its parent.
            if (Window* parent = w->isChild() ? findWindow(w->parent) : nullptr; parent != nullptr && wasVisible)
                detail::invalidateTree(*parent, RegionShape(w->rect), true);
        }
    }
    const UINT quiet = SWP_NOZORDER | SWP_NOACTIVATE;
    const UINT activate = topLevel ? 0 : SWP_NOACTIVATE;
    switch (command) {
    case SW_HIDE:
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | quiet);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // The rectangle stays as it was and WS_VISIBLE is set: a minimised window is visible by
        // style but flagged iconic, which hitWindow skips.
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | quiet);
        // The rectangle did not change, so SetWindowPos sent no WM_WINDOWPOSCHANGED and the window
        // would otherwise not hear that it was minimised.
        if (!wasIconic) SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
        if (GetActiveWindow() == window) SetActiveWindow(nullptr);
        break;
    case SW_MAXIMIZE: {
        // A top-level window takes the primary display's size from 0, 0; a child fills its
        // parent's client area instead.
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (!topLevel) GetClientRect(GetParent(window), &area);
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_SHOWWINDOW | activate);
        // The rectangle may be the same as before minimising, so the client area is invalidated
        // explicitly. The guard's scope ends with this block because GetClientRect below takes the
        // same lock.
        if (wasIconic) {
            // Back in sight.
            std::lock_guard<std::mutex> guard(treeMutex());
            if (Window* w = findWindow(window); w != nullptr && !w->isChild())
                detail::invalidateTree(*w, RegionShape(detail::clientBounds(*w)), true);
        }
        RECT client{};
        GetClientRect(window, &client);
        SendMessageA(window, WM_SIZE, SIZE_MAXIMIZED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Only a window that was minimised or maximised has a rectangle to go back to; a normal
        // one is just shown where it stands.
        if (wasIconic || wasZoomed) {
            SetWindowPos(window, HWND_TOP, restore.left, restore.top, restore.right - restore.left,
                         restore.bottom - restore.top, SWP_SHOWWINDOW | activate);
            if (wasIconic) {
                // Back in sight.
                std::lock_guard<std::mutex> guard(treeMutex());
                if (Window* w = findWindow(window)) {
                    // A child is drawn in its top-level window's pixels, so its area is
                    // invalidated through the parent, in the parent's coordinates. A top-level
                    // window invalidates its own client area.
                    if (Window* parent = w->isChild() ? findWindow(w->parent) : nullptr)
                        detail::invalidateTree(*parent, RegionShape(w->rect), true);
                    else
                        detail::invalidateTree(*w, RegionShape(detail::clientBounds(*w)), true);
                }
            }
            // Read after the change, since procedures run by SetWindowPos may have altered the
            // size. Width goes in the low 16 bits of lParam, height in the high 16.
            RECT client{};
            GetClientRect(window, &client);
            SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        } else {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate);
        }
        break;
    case SW_SHOW:
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate);
        break;
    default:  // SW_SHOWNA, SW_SHOWNOACTIVATE and the rest
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | quiet);
        break;
    }
    return wasVisible ? 1 : 0;
}

// The result tells the earlier state, not success: 1 if the window was disabled before. An unknown
// handle also gives 0.
BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return 0;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        detail::InputState& input = detail::inputState();
        // A disabled window must not go on collecting pointer messages through the capture.
        if (!enable && input.capture == window) input.capture = nullptr;
    }
    // Nothing changed, so no WM_ENABLE is sent. Enabling an enabled window compares false with
    // false and returns 0.
    if (wasDisabled == (enable == 0)) return wasDisabled ? 1 : 0;
    // The focus is removed before WM_ENABLE, and outside the lock because SetFocus sends messages.
    if (!enable && GetFocus() == window) SetFocus(nullptr);
    SendMessageA(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled ? 1 : 0;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr || rect == nullptr) return 0;
    *rect = detail::windowRectOnScreen(*w);
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr || rect == nullptr) return 0;
    *rect = detail::clientBounds(*w);
    return 1;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr || point == nullptr) return 0;
    // The client origin on screen is the whole offset, so ScreenToClient undoes this by
    // subtracting it.
    const RECT client = detail::clientRectOnScreen(*w);
    point->x += client.left;
    point->y += client.top;
    return 1;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr || point == nullptr) return 0;
    const RECT client = detail::clientRectOnScreen(*w);
    point->x -= client.left;
    point->y -= client.top;
    return 1;
}

// Both origins are read under one lock, so they belong to the same state of the tree. A null
// window keeps the origin 0, 0, which is the screen's.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    std::lock_guard<std::mutex> guard(treeMutex());
    POINT origin{0, 0};
    POINT target{0, 0};
    if (from != nullptr) {
        const Window* w = findWindow(from);
        if (w == nullptr) return 0;
        const RECT client = detail::clientRectOnScreen(*w);
        origin = POINT{client.left, client.top};
    }
    if (to != nullptr) {
        const Window* w = findWindow(to);
        if (w == nullptr) return 0;
        const RECT client = detail::clientRectOnScreen(*w);
        target = POINT{client.left, client.top};
    }
    // One offset serves all points. From a client area at 100, 50 to the screen, dx is 100 and dy
    // is 50, so 5, 5 becomes 105, 55.
    const LONG dx = origin.x - target.x;
    const LONG dy = origin.y - target.y;
    // Null points are allowed: nothing is converted and the offset is still returned.
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The packed value for 100, 50 is 50 * 65536 + 100 = 3276900. A negative offset is kept as its
    // low 16 bits. A result of 0 can mean a zero offset as well as an unknown window.
    return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (rect == nullptr) return 0;
    // A style that is neither child nor popup is an overlapped window, which has a caption even if
    // the caller did not ask for one.
    if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION;
    const RECT insets = detail::frameInsets(style, exStyle);
    // The insets are widths, not coordinates, so left and top are subtracted and right and bottom
    // added.
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return 1;
}

HWND WindowFromPoint(POINT point) {
    std::lock_guard<std::mutex> guard(treeMutex());
    // The pointer is turned into a handle before the lock is released; callers never see the
    // Window itself.
    const Window* w = detail::hitWindow(point);
    return w == nullptr ? nullptr : w->handle;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = detail::findWindow(parent);
    if (w == nullptr) return nullptr;
    const RECT client = detail::clientBounds(*w);
    // Checked first, so a child that sticks out of the parent's client area is not found at a
    // point beyond it.
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom)
        return nullptr;
    for (HWND handle : w->children) {
        const Window* child = detail::findWindow(handle);
        // Child rectangles are already in the parent's client coordinates, so the point needs no
        // conversion.
        if (child != nullptr && point.x >= child->rect.left && point.x < child->rect.right &&
            point.y >= child->rect.top && point.y < child->rect.bottom)
            return handle;
    }
    return parent;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: {
        const RECT screen = detail::primaryBounds();
        return screen.right - screen.left;
    }
    case SM_CYSCREEN: {
        const RECT screen = detail::primaryBounds();
        return screen.bottom - screen.top;
    }
    case SM_CYFULLSCREEN: {
        const RECT screen = detail::primaryBounds();
        // Only the caption height is taken off; the full-screen width equals the screen width.
        return screen.bottom - screen.top - detail::kCaptionHeight;
    }
    case SM_XVIRTUALSCREEN:
        // Can be negative, as when a display lies to the left of the primary one.
        return detail::virtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return detail::virtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
        const RECT all = detail::virtualScreen();
        return all.right - all.left;
    }
    case SM_CYVIRTUALSCREEN: {
        const RECT all = detail::virtualScreen();
        return all.bottom - all.top;
    }
    case SM_CMONITORS:
        return static_cast<int>(detail::displays().size());
    case SM_CYCAPTION:
        return detail::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return detail::kBorder;
    // SM_CXDLGFRAME and SM_CYDLGFRAME have the same values as these two, so they are answered here
    // and cannot have case labels of their own.
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return detail::kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return detail::kSizeFrame;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return detail::kMenuButtonSize;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return detail::kDoubleClickSize;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return detail::kDragDistance;
    default:
        // An unknown index cannot be told from a metric that is really 0, such as the left edge of
        // a single display.
        return 0;
    }
}

UINT GetDoubleClickTime() {
    return detail::kDoubleClickTime;
}

COLORREF GetSysColor(int index) {
    // The classic desktop theme's colours.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(67, 78, 84);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    // The same value as black, so an unknown index looks like COLOR_WINDOWTEXT to the caller.
    default: return 0;
    }
}

}  // namespace platform
