// The default processing of window messages, with the modal move loop.
#include <algorithm>
#include <cstring>

#include "platform/controls/Menu.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {
namespace {

using detail::findWindow;
using detail::treeMutex;
using detail::Window;

// Follows the pointer with the window until the left button comes up
// (Escape puts it back). Runs as a modal loop: thread messages stay queued.
void moveLoop(HWND window, LPARAM pressPoint) {
    // With the button already up, no WM_LBUTTONUP would come to end the loop.
    if ((detail::buttonsDown() & MK_LBUTTON) == 0) return;
    RECT start{};
    if (!GetWindowRect(window, &start)) return;
    HWND parent = GetParent(window);
    const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
    // SetWindowPos takes a child's position in its parent's client coordinates, while
    // GetWindowRect gives screen ones. The rectangle is converted as its two corner points.
    if (child && parent != nullptr) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&start), 2);
    // Where the press was (the screen point of WM_NCLBUTTONDOWN), else where
    // the pointer is.
    const POINT from = pressPoint != 0 ? POINT{GET_X_LPARAM(pressPoint), GET_Y_LPARAM(pressPoint)}
                                       : detail::cursorPosition();
    // Capture keeps the mouse messages coming to this window when the pointer leaves it.
    SetCapture(window);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    MSG msg;
    bool moving = true;
    // Checked on each turn, because a message dispatched below may destroy the window.
    while (moving && IsWindow(window)) {
        // Looks without removing first, so that a WM_QUIT found here stays queued for the outer
        // message loop.
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT || !PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_REMOVE)) break;
        // The second peek may take a different message from the one seen by the first. If that is
        // WM_QUIT it is now off the queue, so it is posted again with its exit code for the outer
        // loop.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
            // Worked out from the fixed starting point, so steps do not add up errors: a window at
            // x 100, pressed at 130 with the pointer now at 180, goes to 100 + 180 - 130 = 150.
            SetWindowPos(window, nullptr, start.left + msg.pt.x - from.x, start.top + msg.pt.y - from.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case WM_LBUTTONUP:
            moving = false;
            break;
        case WM_KEYDOWN:
            // Key presses are not dispatched while moving; those other than Escape are dropped.
            if (msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
                SetWindowPos(window, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                moving = false;
            }
            break;
        default:
            // Other window messages still reach their procedures, so painting and the like go on
            // during the move.
            DispatchMessageA(&msg);
            break;
        }
    }
    // A procedure may have moved the capture elsewhere during the loop; that capture is left
    // alone.
    if (GetCapture() == window) ReleaseCapture();
    // Each way out of the loop comes through here, so WM_ENTERSIZEMOVE is matched by one
    // WM_EXITSIZEMOVE.
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

// The system menu in the window's present state, at its client area's
// top-left corner below the menu button; the choice comes back as
// WM_SYSCOMMAND.
void showSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu == nullptr) return;
    const bool iconic = IsIconic(window) != 0;
    const bool zoomed = IsZoomed(window) != 0;
    // The items are set just before showing, since the state may have changed since the last time:
    // a maximized window gets Restore and Minimize, with Maximize grayed.
    EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (iconic || zoomed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (iconic ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | (zoomed ? MF_GRAYED : MF_ENABLED));
    POINT corner{0, GetSystemMetrics(SM_CYSIZE)};
    ClientToScreen(window, &corner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, corner.x, corner.y, 0, window, nullptr));
    // 0 means nothing was chosen. The window may also have been destroyed while the menu was open.
    if (chosen != 0 && IsWindow(window)) SendMessageA(window, WM_SYSCOMMAND, chosen, 0);
}

LRESULT systemCommand(HWND window, WPARAM command, LPARAM point) {
    // The low four bits carry the hit-test code and are masked off: SC_MOVE | HTCAPTION is 0xF012
    // and becomes 0xF010, SC_MOVE again.
    switch (command & 0xFFF0) {
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        showSystemMenu(window);
        break;
    case SC_CLOSE:
        SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE:
        moveLoop(window, point);
        break;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(window, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(window, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT eraseBackground(HWND window, HDC dc) {
    HBRUSH background = nullptr;
    {
        // The lock covers just the read of the class brush. The tree mutex is not recursive, so
        // the window and drawing calls below run without it.
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr) return 0;
        background = w->windowClass->background;
    }
    // With no class brush, the answer 0 says that the background was not erased.
    if (background == nullptr) return 0;
    RECT client{};
    GetClientRect(window, &client);
    const auto value = reinterpret_cast<std::uintptr_t>(background);
    // Small values are not handles: 6 means system colour 5. The brush made for it lives for this
    // one fill.
    if (value <= 31) {
        // A system colour index + 1.
        HBRUSH brush = CreateSolidBrush(GetSysColor(static_cast<int>(value) - 1));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    } else {
        FillRect(dc, &client, background);
    }
    return 1;
}

LRESULT textMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool redraw = false;
    LRESULT answer = 0;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return 0;
        if (message == WM_SETTEXT) {
            const auto* text = reinterpret_cast<const char*>(lParam);
            w->text = text != nullptr ? text : "";
            // WS_CAPTION is made of two style bits, so both must be there; a plain non-zero test
            // would also accept a window with just a border.
            redraw = !w->isChild() && (w->style & WS_CAPTION) == WS_CAPTION;
            answer = 1;
        } else if (message == WM_GETTEXTLENGTH) {
            answer = static_cast<LRESULT>(w->text.size());
        } else {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            // wParam counts the terminating null, so a buffer of 5 takes 4 characters of a longer
            // text. The check for 0 above keeps wParam - 1 from wrapping to a huge size.
            const std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(wParam - 1));
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = '\0';
            answer = static_cast<LRESULT>(n);
        }
    }
    // Drawn after the block has released the tree lock.
    if (redraw) detail::drawFrame(window);
    return answer;
}

// A child asks its parent first; over the client area the class cursor is
// set, elsewhere the arrow. Non-zero when a cursor was set.
LRESULT setCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    // The question climbs the chain when the parent passes it to DefWindowProcA too; a non-zero
    // answer means an ancestor has chosen, and nothing is set here.
    if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0) {
        const HWND parent = GetParent(window);
        if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam) != 0) return 1;
    }
    // The low word of lParam is the hit-test code.
    if (static_cast<LRESULT>(LOWORD(static_cast<std::uintptr_t>(lParam))) != HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return 0;
    }
    HCURSOR cursor = nullptr;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        if (const Window* w = findWindow(window)) cursor = w->windowClass->cursor;
    }
    // A class without a cursor leaves the present one as it is.
    if (cursor == nullptr) return 0;
    SetCursor(cursor);
    return 1;
}

// The frame takes the active or the inactive look and is drawn again.
LRESULT ncActivate(HWND window, bool active) {
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return 1;
        w->captionActive = active;
    }
    detail::drawFrame(window);
    return 1;
}

// A child lets its parent answer first; otherwise the press activates.
LRESULT mouseActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0) {
        const HWND parent = GetParent(window);
        if (parent != nullptr) {
            // A parent's refusal such as MA_NOACTIVATE thus holds for its children as well.
            const LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer != 0) return answer;
        }
    }
    return MA_ACTIVATE;
}

// A sizing frame's new size stays within what its procedure answers to
// WM_GETMINMAXINFO.
void keepWithinLimits(HWND window, WINDOWPOS* pos) {
    // Changes the WINDOWPOS in place, for the sender of WM_WINDOWPOSCHANGING to read back.
    if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    if ((style & WS_CHILD) != 0 || (style & WS_THICKFRAME) == 0) return;
    // These values stand when the procedure does not fill them in: a minimum of 0 and a maximum of
    // 32767 each way.
    MINMAXINFO limits{};
    limits.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The upper bound is raised to the minimum where needed, because std::clamp is undefined when
    // the bounds cross: with minimum 300 and maximum 200, a width of 250 becomes 300.
    pos->cx = std::clamp<int>(pos->cx, limits.ptMinTrackSize.x, std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    pos->cy = std::clamp<int>(pos->cy, limits.ptMinTrackSize.y, std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // A 0 here would stop the window's creation.
        return 1;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        return systemCommand(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        // Presses on the frame become WM_SYSCOMMAND messages sent to the window, so its procedure
        // can step in before the default action. lParam carries the press point on to moveLoop.
        if (static_cast<LRESULT>(wParam) == HTCAPTION)
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
        else if (static_cast<LRESULT>(wParam) == HTSYSMENU)
            SendMessageA(window, WM_SYSCOMMAND, SC_MOUSEMENU | static_cast<WPARAM>(HTSYSMENU), lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<LRESULT>(wParam) == HTSYSMENU) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST: {
        // Held through hitPart, which works on the Window object itself.
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        return w == nullptr ? HTNOWHERE
                            : detail::hitPart(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_ERASEBKGND:
        return eraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Draws nothing, but the pair marks the area as painted; otherwise WM_PAINT would keep
        // coming.
        if (BeginPaint(window, &paint) != nullptr) EndPaint(window, &paint);
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        keepWithinLimits(window, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos == nullptr) return 0;
        RECT client{};
        POINT origin{0, 0};
        GetClientRect(window, &client);
        const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
        // WM_MOVE reports the client area's corner, in the parent's client coordinates for a child
        // and in screen coordinates otherwise.
        MapWindowPoints(window, child ? GetParent(window) : nullptr, &origin, 1);
        // WM_MOVE and WM_SIZE are sent from here, so a procedure that keeps WM_WINDOWPOSCHANGED to
        // itself does not get them from this code. The cast to WORD keeps negative positions
        // readable: -8 travels as 0xFFF8 and GET_X_LPARAM gives -8 back.
        if ((pos->flags & SWP_NOMOVE) == 0)
            SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
        if ((pos->flags & SWP_NOSIZE) == 0)
            SendMessageA(window, WM_SIZE, IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        return 0;
    }
    case WM_ACTIVATE:
        // A non-zero high word means the window is minimized, and then it does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(window);
        return 0;
    case WM_MOUSEACTIVATE:
        return mouseActivate(window, wParam, lParam);
    case WM_NCACTIVATE:
        return ncActivate(window, wParam != 0);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return textMessage(window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes; Alt+Space opens the top-level window's system menu.
        if (wParam == 0x73 /* VK_F4 */) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        // The key may have gone to a child, so the command is sent to the root window.
        if (wParam == static_cast<WPARAM>(VK_SPACE))
            SendMessageA(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_IME_CHAR:
        // A double-byte character as two WM_CHAR, lead byte first.
        if ((wParam & 0xFF00) != 0) SendMessageA(window, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
        // A single-byte character sends just this message; 0x82A0 sends 0x82 above and then 0xA0
        // here.
        SendMessageA(window, WM_CHAR, wParam & 0xFF, lParam);
        return 0;
    case WM_SETCURSOR:
        return setCursor(window, wParam, lParam);
    case WM_SETICON:
    case WM_GETICON: {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return 0;
        // Any wParam other than ICON_BIG means the small icon. The previous icon is returned, not
        // destroyed, so it remains the caller's to deal with.
        HICON& slot = wParam == ICON_BIG ? w->icon : w->smallIcon;
        HICON previous = slot;
        if (message == WM_SETICON) slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

}  // namespace platform
