// Update regions, WM_PAINT, window regions, frames and the readback of
// top-level windows' framebuffers.
#include "platform/windows/Painting.h"

#include <atomic>
#include <utility>

#include "platform/gdi/GdiRegion.h"
#include "platform/kernel/LastError.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/internal/WindowOps.h"
#include "platform/windows/detail/WindowSurface.h"

namespace platform {

using detail::findWindow;
using detail::RegionShape;
using detail::treeMutex;
using detail::Window;

namespace {

// Keeps the update region of windows, turns it into WM_ERASEBKGND and WM_PAINT messages, draws
// window frames and copies pixels out of framebuffers. Invalidating and validating edit the region
// under treeMutex(). BeginPaint moves the region out of the window into a clipped context, and
// EndPaint marks that context dirty and deletes it. Code that sends a message copies what it needs
// and releases the tree lock first, because a window procedure calls back into functions that take
// the same non-recursive mutex.
std::atomic<CaptionTextPainter> captionPainter{nullptr};

int regionComplexity(const RegionShape& shape) {
    return shape.empty() ? NULLREGION : shape.simple() ? SIMPLEREGION : COMPLEXREGION;
}

// A null area means the whole client area, whose bounds are read under the same lock that guards
// the update. A handle that is not live sets ERROR_INVALID_WINDOW_HANDLE and returns 0.
BOOL invalidate(HWND window, const RegionShape* area, BOOL erase) {
    std::lock_guard<std::mutex> guard(treeMutex());
    Window* w = findWindow(window);
    if (w == nullptr) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    detail::invalidateWindow(*w, area != nullptr ? *area : RegionShape(detail::clientBounds(*w)), erase != 0);
    return 1;
}

BOOL validate(HWND window, const RegionShape* area) {
    std::lock_guard<std::mutex> guard(treeMutex());
    Window* w = findWindow(window);
    if (w == nullptr) return 0;
    if (area != nullptr) w->update.subtract(*area);
    // The update is cleared as a whole only when nothing is left to paint. If columns 0 to 100 are
    // pending, validating 0 to 50 leaves 50 to 100 pending, and validating the rest then reaches
    // clearUpdate.
    if (area == nullptr || w->update.empty()) detail::clearUpdate(*w);
    return 1;
}

// Sends WM_ERASEBKGND for a window whose update region still asks for it.
void eraseIfAsked(HWND window) {
    std::optional<RegionShape> area;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr || !w->erase || w->update.empty()) return;
        area = w->update;
    }
    HDC dc = detail::createWindowContext(window, area);
    if (dc == nullptr) return;
    // Sent with no lock held, since the procedure may call functions that lock the tree.
    const bool erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    detail::markContextDirty(dc);
    DeleteDC(dc);
    // An answer of 0 leaves the erase flag set, so a later BeginPaint asks again.
    if (!erased) return;
    std::lock_guard<std::mutex> guard(treeMutex());
    // The handle is looked up afresh because the procedure may have destroyed the window while it
    // handled the message.
    if (Window* w = findWindow(window)) w->erase = false;
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (rect == nullptr) return invalidate(window, nullptr, erase);
    const RegionShape area(*rect);
    return invalidate(window, &area, erase);
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    if (region == nullptr) return invalidate(window, nullptr, erase);
    RegionShape area;
    // The shape is copied before the tree lock is taken. The caller keeps its region, and a failed
    // copy changes nothing in the window.
    if (!gdi::copyRegionShape(region, area)) return 0;
    return invalidate(window, &area, erase);
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    if (rect == nullptr) return validate(window, nullptr);
    const RegionShape area(*rect);
    return validate(window, &area);
}

BOOL ValidateRgn(HWND window, HRGN region) {
    if (region == nullptr) return validate(window, nullptr);
    RegionShape area;
    if (!gdi::copyRegionShape(region, area)) return 0;
    return validate(window, &area);
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
    if (erase) eraseIfAsked(window);
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window);
    if (w == nullptr) return 0;
    // The rectangle is written even when the update region is empty; the return value tells the
    // two cases apart.
    if (rect != nullptr) *rect = w->update.bounds();
    return w->update.empty() ? 0 : 1;
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
    if (erase) eraseIfAsked(window);
    RegionShape update;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr) return ERROR;
        update = w->update;
    }
    // The caller's region is filled after the tree lock is released, from the copy taken above.
    return gdi::replaceRegionShape(region, update) ? regionComplexity(update) : ERROR;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (paint == nullptr) return nullptr;
    RegionShape area;
    bool erase;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return nullptr;
        // Region and erase flag are taken and cleared in one locked step, so an invalidation that
        // arrives later, even from the WM_ERASEBKGND handler, starts a new update instead of being
        // lost.
        area = w->update;
        erase = w->erase;
        detail::clearUpdate(*w);
    }
    detail::caretPaintBegins(window);
    HDC dc = detail::createWindowContext(window, area);
    if (dc == nullptr) {
        // Balances caretPaintBegins, since the caller gets no context and has no reason to call
        // EndPaint.
        detail::caretPaintEnds(window);
        return nullptr;
    }
    const bool erased = erase && SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // When erasing was asked for and the procedure answered 0, fErase is 1 and the painter must
    // fill the background. It is 0 when the procedure erased or nobody asked.
    paint->fErase = erase && !erased ? 1 : 0;
    paint->rcPaint = area.bounds();
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return 0;
    // The context must be marked before DeleteDC, while its handle still exists.
    detail::markContextDirty(paint->hdc);
    DeleteDC(paint->hdc);
    detail::caretPaintEnds(window);
    return 1;
}

BOOL UpdateWindow(HWND window) {
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr) return 0;
        if (w->update.empty()) return 1;
    }
    // The lock is released by now; the WM_PAINT handler normally calls BeginPaint, which takes it
    // again.
    SendMessageA(window, WM_PAINT, 0, 0);
    return 1;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    std::optional<RegionShape> shape;
    if (region != nullptr) {
        RegionShape given;
        // On this failure, and for a window that is not live, the region is not deleted and stays
        // with the caller.
        if (!gdi::copyRegionShape(region, given)) return 0;
        shape = std::move(given);
    }
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        Window* w = findWindow(window);
        if (w == nullptr) return 0;
        w->shape = std::move(shape);
        if (redraw) {
            // For a child the parent's tree is invalidated over the child's rectangle, because a
            // smaller shape uncovers parts of the parent. Other windows invalidate their own
            // client area.
            if (Window* parent = w->isChild() ? findWindow(w->parent) : nullptr)
                detail::invalidateTree(*parent, RegionShape(w->rect), true);
            else
                detail::invalidateTree(*w, RegionShape(detail::clientBounds(*w)), true);
        }
    }
    // The window owns the region now.
    if (region != nullptr) DeleteObject(region);
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    RegionShape shape;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr || !w->shape) return ERROR;
        shape = *w->shape;
    }
    return gdi::replaceRegionShape(region, shape) ? regionComplexity(shape) : ERROR;
}

void setCaptionTextPainter(CaptionTextPainter painter) { captionPainter.store(painter); }

bool readWindowFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height) {
    std::shared_ptr<detail::Framebuffer> frame;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(topLevel);
        if (w == nullptr || !w->frame) return false;
        // The shared pointer keeps the framebuffer alive once the tree lock is gone, even if the
        // window is destroyed during the copy.
        frame = w->frame;
    }
    std::lock_guard<std::mutex> guard(frame->lock);
    pixels = frame->pixels;
    width = frame->width;
    height = frame->height;
    return true;
}

std::vector<RECT> takeDirtyAreas(HWND topLevel) {
    std::shared_ptr<detail::Framebuffer> frame;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(topLevel);
        if (w == nullptr || !w->frame) return {};
        frame = w->frame;
    }
    std::lock_guard<std::mutex> guard(frame->lock);
    // The exchange leaves an empty list behind under the frame's lock, so an area is handed out
    // once.
    return std::exchange(frame->dirty, {});
}

namespace detail {

void drawFrame(HWND window) {
    RECT outer{};
    RECT bar{};
    std::string text;
    bool active;
    DWORD style;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        const Window* w = findWindow(window);
        if (w == nullptr || w->isChild() || !shownOnScreen(*w)) return;
        style = w->style;
        const RECT insets = frameInsets(w->style, w->exStyle);
        if (insets.left == 0 && insets.top == 0) return;
        // The window's rectangle is moved to the origin: (100, 50, 420, 290) becomes (0, 0, 320,
        // 240).
        outer = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        // The bar lies inside the border, whose thickness is the left inset. With insets of 4 at
        // left and right, 24 at the top and a width of 320, it is (4, 4, 316, 24).
        bar = RECT{insets.left, insets.left, outer.right - insets.right, insets.top};
        text = w->text;
        active = w->captionActive;
    }
    HDC dc = createWindowContext(window, std::nullopt, true);
    if (dc == nullptr) return;
    HBRUSH border = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    HBRUSH caption = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const RECT insets = frameInsets(style, 0);
    const RECT edges[4] = {{0, 0, outer.right, insets.left},
                           {0, outer.bottom - insets.bottom, outer.right, outer.bottom},
                           {0, 0, insets.left, outer.bottom},
                           {outer.right - insets.right, 0, outer.right, outer.bottom}};
    for (const RECT& edge : edges) FillRect(dc, &edge, border);
    // WS_CAPTION combines two style bits, so the whole mask is compared; a window with WS_BORDER
    // alone gets no bar.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        FillRect(dc, &bar, caption);
        // Loaded once into a local, so the pointer tested is the one called even if
        // setCaptionTextPainter runs on another thread.
        if (CaptionTextPainter painter = captionPainter.load()) painter(dc, bar, text.c_str(), active);
    }
    DeleteObject(border);
    DeleteObject(caption);
    markContextDirty(dc);
    DeleteDC(dc);
}

}  // namespace detail
}  // namespace platform
