// Pop-up menus on the screen: their windows ("#32768") and the modal loop
// of TrackPopupMenu.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/system/Debug.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/Menu.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/controls/detail/MenuData.h"
#include "platform/controls/detail/MenuDriving.h"

namespace platform {
namespace {

using detail::MenuItem;

// Shows a pop-up menu as a stack of windows and runs a modal loop until something is chosen or the
// menu is dismissed. TrackPopupMenu keeps the whole state in a local Tracking and publishes it
// through the thread-local current, where the window procedure and EndMenu find it. runLoop hands
// keys, characters, pointer messages and driver commands to their handlers, which open and close
// levels or set done and chosen. openLevel pushes a level and closeDeepest pops one, and the
// deepest window holds the capture. Each level works on a copy of its menu's items, so no menu
// lock is held while painting or waiting.
constexpr const char* kMenuClass = "#32768";
constexpr LONG kCheckArea = 24;   // left of the text: the check mark
constexpr LONG kArrowArea = 20;   // right of the text: the pop-up arrow
constexpr LONG kSeparatorHeight = 7;
constexpr LONG kRowInset = 2;     // between the menu's edges and its rows

// One open menu window.
struct Level {
    // Still null while CreateWindowExA runs, so levelOf does not find the level for messages that
    // arrive during creation.
    HWND window = nullptr;
    HMENU menu = nullptr;
    std::vector<MenuItem> items;
    // Filled by layOut with one rectangle per item in the same order, so one index serves both
    // vectors.
    std::vector<RECT> rows;  // client coordinates
    // An index into items, or -1 when no row is highlighted.
    int highlight = -1;
};

// The state of one TrackPopupMenu call. The front level is the menu that was asked for and the
// back level is the deepest open pop-up. Setting done only asks the loop to stop; the windows are
// closed afterwards.
struct Tracking {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    bool done = false;
    // Stays 0 when the menu is dismissed, which is also what TPM_RETURNCMD then answers.
    UINT chosen = 0;
};

// The menu the thread tracks (one at a time per thread, as on Windows).
thread_local Tracking* current = nullptr;

int rowHeight() { return detail::lineHeight(detail::defaultDialogFont()) + 8; }

// The label and the accelerator text after a tab.
std::pair<std::string, std::string> splitText(const std::string& text) {
    // "&Close\tAlt+F4" becomes "&Close" and "Alt+F4"; without a tab the second part is empty.
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Null when the thread tracks no menu or the window is not one of its levels. The pointer lasts
// only until a level is opened or closed, because the levels live in a vector.
Level* levelOf(HWND window) {
    if (current == nullptr) return nullptr;
    for (Level& level : current->levels) {
        if (level.window == window) return &level;
    }
    return nullptr;
}

void paintLevel(HDC dc, const Level& level, HWND window) {
    const detail::Look& colours = detail::look();
    const COLORREF face = GetSysColor(COLOR_MENU);
    RECT client{};
    GetClientRect(window, &client);
    detail::fillRect(dc, client, face);
    detail::frameRect(dc, client, colours.border);
    HFONT font = detail::defaultDialogFont();
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        const MenuItem& item = level.items[i];
        const RECT& row = level.rows[i];
        // Separators leave the loop early, so they show neither text nor a highlight.
        if (item.separator()) {
            const LONG middle = (row.top + row.bottom) / 2;
            detail::drawLine(dc, row.left + 4, middle, row.right - 4, middle, colours.border);
            continue;
        }
        const bool highlighted = static_cast<int>(i) == level.highlight;
        // A disabled item can be highlighted too, but in the pressed colour and with its text
        // still gray.
        if (highlighted) detail::fillRect(dc, row, item.enabled() ? colours.highlight : colours.pressed);
        const COLORREF textColour =
            !item.enabled() ? colours.grayText : highlighted ? colours.highlightText : colours.text;
        const auto [label, accelerator] = splitText(item.text);
        // Label and accelerator share this rectangle, one aligned left and the other right. Only
        // the accelerator is drawn with DT_NOPREFIX, so an ampersand in it is shown as it is.
        RECT textRect{row.left + kCheckArea, row.top, row.right - kArrowArea, row.bottom};
        detail::drawText(dc, font, label, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColour);
        if (!accelerator.empty())
            detail::drawText(dc, font, accelerator, textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             textColour);
        const LONG middle = (row.top + row.bottom) / 2;
        if ((item.state & MF_CHECKED) != 0) {
            const LONG x = row.left + 8;
            // The check mark is a short stroke down and a longer one up, drawn twice one pixel
            // apart to make it thicker.
            for (int w = 0; w < 2; ++w) {
                detail::drawLine(dc, x, middle + w - 1, x + 3, middle + 2 + w, textColour);
                detail::drawLine(dc, x + 3, middle + 2 + w, x + 9, middle - 4 + w, textColour);
            }
        }
        if (item.submenu != nullptr) {
            const LONG x = row.right - 12;
            // Four vertical lines spanning 7, 5, 3 and 1 pixels form a triangle that points right.
            for (LONG k = 0; k < 4; ++k) detail::drawLine(dc, x + k, middle - 3 + k, x + k, middle + 4 - k, textColour);
        }
    }
}

LRESULT menuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc == nullptr) return 0;
        if (const Level* level = levelOf(window)) paintLevel(dc, *level, window);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A click on the menu does not activate its window, so the owner stays active.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Reports the background as done, because paintLevel fills the whole client area itself.
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Lays the level's rows out and returns the window size it needs.
SIZE layOut(Level& level) {
    HFONT font = detail::defaultDialogFont();
    // The least width, raised by the widest item. A label of 80 with an accelerator of 40 needs 4
    // + 24 + 80 + (40 + 24) + 20 = 192.
    LONG width = 120;
    for (const MenuItem& item : level.items) {
        const auto [label, accelerator] = splitText(item.text);
        SIZE labelSize = detail::textSize(font, label);
        SIZE acceleratorSize = detail::textSize(font, accelerator);
        // The row, inset on both sides, holds the check area, the text and
        // the arrow area.
        width = std::max<LONG>(width, 2 * kRowInset + kCheckArea + labelSize.cx +
                                          (accelerator.empty() ? 0 : acceleratorSize.cx + 24) + kArrowArea);
    }
    // Rows are stacked without gaps. With rows 24 high, an item, a separator and an item start at
    // 2, 26 and 33 and end at 57, so the window is 59 high.
    LONG y = kRowInset;
    level.rows.clear();
    for (const MenuItem& item : level.items) {
        const LONG height = item.separator() ? kSeparatorHeight : rowHeight();
        level.rows.push_back(RECT{kRowInset, y, width - kRowInset, y + height});
        y += height;
    }
    return SIZE{width, y + kRowInset};
}

// Opens a menu window at a screen point (the point is its top-left, moved
// to stay on the screen). False when the menu or its window cannot be had.
bool openLevel(Tracking& tracking, HMENU menu, POINT at, const RECT* besides) {
    Level level;
    level.menu = menu;
    // The first copy refuses a dead menu before the owner hears of it.
    if (!detail::copyMenuItems(menu, level.items)) return false;
    // With TPM_NONOTIFY only the first level is announced. The last argument is the depth: 0 for
    // the menu itself, 1 for a pop-up opened from it.
    if ((tracking.flags & TPM_NONOTIFY) == 0 || tracking.levels.empty())
        SendMessageA(tracking.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     static_cast<LPARAM>(tracking.levels.size()));
    // If the owner destroyed the menu while handling the message, this copy fails and the first
    // one stays in use.
    detail::copyMenuItems(menu, level.items);  // WM_INITMENUPOPUP may change them
    const SIZE size = layOut(level);
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A pop-up that does not fit on the right goes to the left of its parent: on a screen 1920
    // wide, one 200 wide at 1800 beside a parent starting at 1602 moves to 1402.
    if (besides != nullptr && at.x + size.cx > screenWidth) at.x = besides->left - size.cx;
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires; a
    // menu larger than the screen starts at its edge.
    at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, screenWidth - size.cx));
    at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, screenHeight - size.cy));
    // This may move the existing levels in memory, so references to them held by callers are no
    // longer valid after openLevel.
    tracking.levels.push_back(std::move(level));
    Level& placed = tracking.levels.back();
    placed.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, at.x, at.y, size.cx,
                                    size.cy, tracking.owner, nullptr, nullptr, nullptr);
    if (placed.window == nullptr) {
        tracking.levels.pop_back();
        return false;
    }
    ShowWindow(placed.window, SW_SHOWNA);
    // With the capture, clicks outside the menu arrive here as well and can dismiss it.
    SetCapture(placed.window);
    return true;
}

void closeDeepest(Tracking& tracking) {
    if (tracking.levels.empty()) return;
    HWND window = tracking.levels.back().window;
    // The level leaves the list before its window is destroyed, so messages sent during the
    // destruction no longer find it.
    tracking.levels.pop_back();
    DestroyWindow(window);
    if (!tracking.levels.empty()) {
        // The capture was with the closed window, so the level that is now deepest has to take it.
        SetCapture(tracking.levels.back().window);
        InvalidateRect(tracking.levels.back().window, nullptr, 0);
    }
}

void highlight(Level& level, int index) {
    // Pointer moves within one row come here repeatedly; only a real change causes a repaint.
    if (level.highlight == index) return;
    level.highlight = index;
    InvalidateRect(level.window, nullptr, 0);
}

// Opens the pop-up of the deepest level's highlighted item.
void openHighlighted(Tracking& tracking, bool selectFirst) {
    Level& level = tracking.levels.back();
    if (level.highlight < 0) return;
    // Item and row are copied because openLevel adds to the vector that level refers into.
    const MenuItem item = level.items[static_cast<std::size_t>(level.highlight)];
    if (item.submenu == nullptr || !item.enabled()) return;
    RECT frame{};
    GetWindowRect(level.window, &frame);
    const RECT row = level.rows[static_cast<std::size_t>(level.highlight)];
    // The pop-up overlaps its parent by two pixels. Taking 2 off the row's top cancels kRowInset,
    // so the first row of the pop-up lines up with the row it was opened from.
    if (!openLevel(tracking, item.submenu, POINT{frame.right - 2, frame.top + row.top - 2}, &frame)) return;
    // Opening by key or by choice highlights the first item that is not a separator; opening by
    // pointer leaves the highlight to the pointer.
    if (selectFirst) {
        Level& opened = tracking.levels.back();
        for (std::size_t i = 0; i < opened.items.size(); ++i) {
            if (!opened.items[i].separator()) {
                highlight(opened, static_cast<int>(i));
                break;
            }
        }
    }
}

// A choice of the deepest level: an item's command, or its pop-up opened.
void choose(Tracking& tracking, int index) {
    Level& level = tracking.levels.back();
    // Return with nothing highlighted arrives as -1 and does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= level.items.size()) return;
    const MenuItem& item = level.items[static_cast<std::size_t>(index)];
    if (!item.enabled()) return;
    if (item.submenu != nullptr) {
        // openHighlighted works from the highlight, which a mnemonic has not moved yet.
        highlight(level, index);
        openHighlighted(tracking, true);
        return;
    }
    tracking.chosen = item.id;
    tracking.done = true;
}

void step(Level& level, int direction) {
    const auto count = static_cast<int>(level.items.size());
    if (count == 0) return;
    int index = level.highlight;
    // At most one round is made, so a menu of nothing but separators ends the search with the
    // highlight unchanged.
    for (int n = 0; n < count; ++n) {
        // From no highlight, down starts at the first item and up at the last. Adding count before
        // the second remainder handles the step below 0: with 5 items, 0 - 1 gives (-1 + 5) % 5 =
        // 4, and 4 + 1 gives 0.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : ((index + direction) % count + count) % count;
        if (!level.items[static_cast<std::size_t>(index)].separator()) {
            highlight(level, index);
            return;
        }
    }
}

// The lower-cased character after the first single ampersand, or 0 when there is none: "Save &&
// E&xit" gives 'x'. CharNextExA steps over whole characters, so the second byte of a double-byte
// character is not taken for an ampersand.
char trackedMnemonicOf(const std::string& text) {
    for (const char* p = text.c_str(); *p != '\0'; p = CharNextExA(CP_ACP, p)) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        // A double-byte character cannot be a mnemonic, since character compares single bytes.
        if (p[1] == '\0' || IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(p[1]))) return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

void key(Tracking& tracking, int virtualKey) {
    Level& level = tracking.levels.back();
    switch (virtualKey) {
    case VK_ESCAPE:
        // Escape on the last level ends the loop with chosen still 0, so it counts as a dismissal.
        if (tracking.levels.size() > 1) closeDeepest(tracking);
        else tracking.done = true;
        return;
    case VK_UP:
        step(level, -1);
        return;
    case VK_DOWN:
        step(level, 1);
        return;
    case VK_RIGHT:
        openHighlighted(tracking, true);
        return;
    case VK_LEFT:
        // Unlike Escape, Left does not close the last level.
        if (tracking.levels.size() > 1) closeDeepest(tracking);
        return;
    case VK_RETURN:
        choose(tracking, level.highlight);
        return;
    default:
        return;
    }
}

void character(Tracking& tracking, char c) {
    Level& level = tracking.levels.back();
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        // The first match ends the search, even if choose then ignores it because the item is
        // disabled. runLoop passes only characters above 0x20, so an item without a mnemonic (0)
        // cannot match.
        if (!level.items[i].separator() && trackedMnemonicOf(level.items[i].text) == wanted) {
            choose(tracking, static_cast<int>(i));
            return;
        }
    }
}

// The level and row under a screen point; -1 levels when on none.
std::pair<int, int> hit(const Tracking& tracking, POINT screen) {
    // Deepest first, because a pop-up overlaps its parent and the overlap belongs to the pop-up.
    for (int l = static_cast<int>(tracking.levels.size()) - 1; l >= 0; --l) {
        const Level& level = tracking.levels[static_cast<std::size_t>(l)];
        RECT frame{};
        GetWindowRect(level.window, &frame);
        if (screen.x < frame.left || screen.x >= frame.right || screen.y < frame.top || screen.y >= frame.bottom)
            continue;
        const POINT inside{screen.x - frame.left, screen.y - frame.top};
        for (std::size_t i = 0; i < level.rows.size(); ++i) {
            const RECT& row = level.rows[i];
            // Only the height is compared, so the narrow inset at the left and right still counts
            // as part of the row.
            if (inside.y >= row.top && inside.y < row.bottom) return {l, static_cast<int>(i)};
        }
        return {l, -1};
    }
    return {-1, -1};
}

void pointer(Tracking& tracking, const MSG& msg) {
    // The coordinates are relative to the window that got the message, while the pointer may be
    // over another level, so they are compared on the screen. They can be negative to the left of
    // or above that window.
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &screen);
    const auto [levelIndex, row] = hit(tracking, screen);
    const bool release = msg.message == WM_LBUTTONUP ||
                         (msg.message == WM_RBUTTONUP && (tracking.flags & TPM_RIGHTBUTTON) != 0);
    // The second press of a double click is a press as well.
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                       msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK;
    if (levelIndex < 0) {
        if (press) tracking.done = true;  // a click elsewhere dismisses the menu
        return;
    }
    // Deeper levels close when the pointer goes back to a shallower one.
    while (static_cast<int>(tracking.levels.size()) - 1 > levelIndex &&
           (press || release || row != tracking.levels[static_cast<std::size_t>(levelIndex)].highlight))
        closeDeepest(tracking);
    Level& level = tracking.levels[static_cast<std::size_t>(levelIndex)];
    // A deeper level is still open only when the pointer merely moves on the row its pop-up came
    // from; that pop-up then stays as it is.
    if (static_cast<int>(tracking.levels.size()) - 1 != levelIndex) return;
    highlight(level, row);
    if (row < 0) return;
    const MenuItem& item = level.items[static_cast<std::size_t>(row)];
    if (item.submenu != nullptr) {
        if (msg.message == WM_MOUSEMOVE || press) openHighlighted(tracking, false);
        return;
    }
    // Commands are chosen on release, so the button can be pressed on one row, dragged and let go
    // on another.
    if (release) choose(tracking, row);
}

// An enabled item with the command in the menu or its enabled pop-ups.
bool offers(HMENU menu, UINT command, int depth = 0) {
    std::vector<MenuItem> items;
    // The depth limit ends the search even if menus were nested in a circle.
    if (depth > 16 || !detail::copyMenuItems(menu, items)) return false;
    for (const MenuItem& item : items) {
        // A disabled pop-up is skipped with everything inside it, as a user could not open it.
        if (!item.enabled()) continue;
        if (item.submenu != nullptr ? offers(item.submenu, command, depth + 1) : item.id == command) return true;
    }
    return false;
}

// A command chosen by a driver, as the user would reach it through the
// menu's levels; nothing happens when no enabled item offers it.
void chooseCommand(Tracking& tracking, UINT command) {
    // The search starts at the first level and reads the menus as they are now, so a command can
    // be chosen whether or not its pop-up is open.
    if (!tracking.levels.empty() && offers(tracking.levels.front().menu, command)) {
        tracking.chosen = command;
        tracking.done = true;
    }
}

void runLoop(Tracking& tracking) {
    ShownDialog shown;
    shown.owner = tracking.owner;
    shown.templateName = "menu";
    shown.thread = GetCurrentThreadId();
    MSG msg;
    // The handlers use the deepest level without checking, so the loop must not go on with an
    // empty list.
    while (!tracking.done && !tracking.levels.empty()) {
        // Looks without removing, so that a WM_QUIT seen here stays queued for the caller's own
        // loop.
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_NOREMOVE)) {
            shown.window = tracking.levels.front().window;
            auto driver = detail::dialogDriver();
            // The driver is asked only when no message is waiting. When it answers true, the queue
            // is looked at again before the menu is dismissed or the thread waits.
            if (driver && (*driver)(shown)) continue;
            if (!interactiveDisplay()) {
                OutputDebugStringA("menu: nobody can choose from it without a display, dismissed\n");
                tracking.done = true;
                continue;
            }
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            tracking.done = true;
            break;
        }
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_REMOVE)) continue;
        if (msg.message == WM_QUIT) {
            // The queue may have changed since the first look. A WM_QUIT removed here is posted
            // again, or the outer loop would not see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            tracking.done = true;
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Keys are handled here and not dispatched, so the window with the focus does not
            // receive them while the menu is open.
            key(tracking, static_cast<int>(msg.wParam));
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (msg.wParam > 0x20 && msg.wParam < 0x80) character(tracking, static_cast<char>(msg.wParam));
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            // For a window that is not a menu level, a press dismisses the menu, while moves and
            // releases are dropped; none of them is passed on.
            if (levelOf(msg.hwnd) != nullptr) pointer(tracking, msg);
            else if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP && msg.message != WM_RBUTTONUP)
                tracking.done = true;
            break;
        case detail::kMenuChooseCommand:
            chooseCommand(tracking, static_cast<UINT>(msg.wParam));
            break;
        default:
            // Everything else, such as painting and timers, reaches its window. Code run from here
            // may call EndMenu, which the loop condition notices next.
            DispatchMessageA(&msg);
            break;
        }
    }
}

}  // namespace

namespace detail {

void registerMenuClass() {
    WNDCLASSA windowClass{};
    // Without this style a quick second press would arrive as a plain press; with it come the
    // double-click messages that pointer counts as presses.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = menuWindowProcedure;
    windowClass.lpszClassName = kMenuClass;
    RegisterClassA(&windowClass);
}

}  // namespace detail

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu)) return failWith(ERROR_INVALID_MENU_HANDLE, 0);
    // There is one current per thread, so a second menu is refused while the first is tracked.
    if (owner == nullptr || GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId() || current != nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    detail::ensureSystemClasses();
    Tracking tracking;
    tracking.owner = owner;
    tracking.flags = flags;
    // Set before the first message goes out, so the owner can already call EndMenu while handling
    // WM_ENTERMENULOOP; the loop then stops at its first check.
    current = &tracking;
    SendMessageA(owner, WM_ENTERMENULOOP, 1, 0);
    // The alignment flags say where the point lies on the menu.
    Level probe;
    // The size is needed before the window exists, so a throwaway level is laid out just to
    // measure the menu.
    detail::copyMenuItems(menu, probe.items);
    const SIZE size = layOut(probe);
    POINT at{x, y};
    // For a menu 192 wide and x = 500, right alignment starts it at 308 and centring at 404.
    if ((flags & TPM_RIGHTALIGN) != 0) at.x -= size.cx;
    else if ((flags & TPM_CENTERALIGN) != 0) at.x -= size.cx / 2;
    if ((flags & TPM_BOTTOMALIGN) != 0) at.y -= size.cy;
    else if ((flags & TPM_VCENTERALIGN) != 0) at.y -= size.cy / 2;
    const bool opened = openLevel(tracking, menu, at, nullptr);
    if (opened) runLoop(tracking);
    while (!tracking.levels.empty()) closeDeepest(tracking);
    ReleaseCapture();
    // Cleared after the windows are gone and before WM_EXITMENULOOP, so the owner may track
    // another menu while handling that message.
    current = nullptr;
    // The owner may have been destroyed by a message dispatched in the loop.
    if (IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, 1, 0);
    if (!opened) return 0;
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(tracking.chosen);
    // Without TPM_RETURNCMD the answer only says that the menu was shown.
    if (tracking.chosen != 0 && (flags & TPM_NONOTIFY) == 0)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(tracking.chosen), 0), 0);
    return 1;
}

BOOL EndMenu() {
    if (current == nullptr) return 0;
    // Only marks the end: the windows close once control is back in runLoop and TrackPopupMenu,
    // and a command already chosen is kept.
    current->done = true;
    return 1;
}

}  // namespace platform
