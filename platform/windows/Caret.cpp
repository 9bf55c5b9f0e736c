// The caret: one for the process, drawn by inverting its rectangle.
#include <mutex>

#include "platform/gdi/internal/GdiObjects.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/Window.h"
#include "platform/windows/internal/WindowOps.h"
#include "platform/windows/detail/WindowSurface.h"

namespace platform {
namespace {

// All fields are guarded by the mutex. While drawn is true, owner, position and size must stay as
// they were when the rectangle was inverted, or the second inversion would miss those pixels and
// leave a trace.
struct Caret {
    std::mutex mutex;
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hidden = 0;       // ShowCaret calls still needed before it shows
    bool drawn = false;   // its rectangle is inverted in the picture now
    // True between caretPaintBegins and caretPaintEnds for the owner; ShowCaret then lowers the
    // count without drawing.
    bool painting = false;
    UINT blinkTime = 530;  // Windows' default
};

// Never deleted, so it remains usable while other static objects are being destroyed.
Caret& caret() {
    static auto* instance = new Caret;
    return *instance;
}

// Inverts the caret's rectangle in its window; caret lock held.
void invert(const Caret& c) {
    HDC dc = detail::createWindowContext(c.owner, std::nullopt);
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr) return;
    const RECT area{c.position.x, c.position.y, c.position.x + c.width, c.position.y + c.height};
    gdi::forEachTarget(*context, [&](const gdi::DrawTarget& target) {
        // Moves the rectangle into the target's coordinates and clips it: x 10 with a target
        // origin of 100 starts at column 110.
        const RECT cut = detail::intersectRects(
            RECT{area.left + target.origin.x, area.top + target.origin.y, area.right + target.origin.x,
                 area.bottom + target.origin.y},
            target.clip);
        for (LONG y = cut.top; y < cut.bottom; ++y) {
            auto* row = reinterpret_cast<DWORD*>(target.image.top + y * target.image.pitch);
            // Flips the low 24 bits and keeps the top byte; doing it twice restores the pixel.
            for (LONG x = cut.left; x < cut.right; ++x) row[x] ^= 0x00FFFFFF;
        }
    });
    detail::markContextDirty(dc);
    DeleteDC(dc);
}

// Caret lock held. Inverts only on a change of state, because a repeated inversion would erase
// what it should draw.
void setDrawn(Caret& c, bool drawn) {
    if (c.drawn == drawn || c.owner == nullptr) return;
    invert(c);
    c.drawn = drawn;
}

bool shouldShow(const Caret& c) { return c.owner != nullptr && c.hidden == 0 && !c.painting; }

}  // namespace

namespace detail {

void caretPaintBegins(HWND window) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner != window) return;
    // Must come off before the window repaints: inverting over fresh pixels later would draw a
    // caret instead of removing it.
    setDrawn(c, false);
    c.painting = true;
}

void caretPaintEnds(HWND window) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner != window) return;
    c.painting = false;
    setDrawn(c, shouldShow(c));
}

// Reports the place even when the caret is hidden; without a caret the outputs are left untouched.
bool caretPlace(HWND& owner, RECT& rect) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner == nullptr) return false;
    owner = c.owner;
    rect = RECT{c.position.x, c.position.y, c.position.x + c.width, c.position.y + c.height};
    return true;
}

}  // namespace detail

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    // Only the thread that owns the window may give it a caret.
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return 0;
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Takes the old caret off its window while owner, position and size still describe it. The
    // bitmap argument is ignored.
    setDrawn(c, false);
    c.owner = window;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.position = POINT{0, 0};
    // One ShowCaret call is therefore needed before it appears.
    c.hidden = 1;  // a new caret starts hidden
    c.painting = false;
    return 1;
}

BOOL DestroyCaret() {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner == nullptr) return 0;
    setDrawn(c, false);
    c.owner = nullptr;
    return 1;
}

BOOL ShowCaret(HWND window) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    // A null window stands for the current owner. Refusing at 0 keeps the count from going
    // negative.
    if (c.owner == nullptr || (window != nullptr && window != c.owner) || c.hidden == 0) return 0;
    --c.hidden;
    setDrawn(c, shouldShow(c));
    return 1;
}

BOOL HideCaret(HWND window) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner == nullptr || (window != nullptr && window != c.owner)) return 0;
    // Calls add up: after two HideCaret calls it takes two ShowCaret calls to bring the caret
    // back.
    ++c.hidden;
    setDrawn(c, false);
    return 1;
}

BOOL SetCaretPos(int x, int y) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner == nullptr) return 0;
    // Erase at the old place, move, then redraw only if it was visible before.
    const bool wasDrawn = c.drawn;
    setDrawn(c, false);
    c.position = POINT{x, y};
    setDrawn(c, wasDrawn);
    return 1;
}

BOOL GetCaretPos(POINT* point) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.owner == nullptr || point == nullptr) return 0;
    *point = c.position;
    return 1;
}

UINT GetCaretBlinkTime() {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    return c.blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    Caret& c = caret();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Belongs to the process, not to one caret: CreateCaret leaves it unchanged.
    c.blinkTime = milliseconds;
    return 1;
}

}  // namespace platform
