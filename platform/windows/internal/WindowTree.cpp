/*
 * Holds the tree of windows and works out from it where a window lies, which part of it shows and
 * what must be repainted. A child's rectangle is relative to its parent's client area, so screen
 * positions are found by climbing the parents. Lists of children run from front to back, which
 * clipping relies on. Nothing here takes the tree lock itself: callers hold treeMutex() around a
 * call and for as long as they use the pointers and references it returns.
 */
#include "platform/windows/internal/WindowTree.h"

#include <algorithm>

#include "platform/kernel/internal/HandleTable.h"
#include "platform/windows/detail/WindowMetrics.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/internal/ThreadRegistry.h"

namespace platform::detail {
namespace {

struct Tree {
    std::mutex mutex;
    std::vector<HWND> topLevel;
    InputState input;
};

// Never destroyed: windows may be touched while the process winds down.
Tree& tree() {
    static Tree* instance = new Tree;
    return *instance;
}

RECT offsetRect(RECT r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Tells the owner thread's queue whether the window waits for WM_PAINT.
void notePaint(const Window& window, bool pending) {
    // The caller may hold the tree lock here, so code that takes the two locks the other way round
    // could deadlock. A thread without an entry or a queue is passed over.
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::ThreadEntry* entry = kernel::findEntry(window.thread);
    if (entry == nullptr || !entry->queue) return;
    if (pending)
        entry->queue->addPaint(window.handle);
    else
        entry->queue->removePaint(window.handle);
    kernel::notifyThread(*entry);
}

bool visibleForClipping(const Window& window) { return (window.style & WS_VISIBLE) != 0 && !window.iconic; }

}  // namespace

std::mutex& treeMutex() { return tree().mutex; }

Window* findWindow(HWND handle) { return static_cast<Window*>(findHandle(valueOf(handle), HandleKind::Window)); }

std::vector<HWND>& topLevelWindows() { return tree().topLevel; }

std::vector<HWND>& siblingsOf(const Window& window) {
    Window* parent = window.isChild() ? findWindow(window.parent) : nullptr;
    return parent != nullptr ? parent->children : tree().topLevel;
}

Window* rootOf(Window* window) {
    while (window != nullptr && window->isChild()) {
        Window* parent = findWindow(window->parent);
        // A child whose parent is gone counts as its own root here, but shownOnScreen() reports it
        // as not shown.
        if (parent == nullptr) break;
        window = parent;
    }
    return window;
}

RECT frameInsets(DWORD style, DWORD) {
    RECT insets{0, 0, 0, 0};
    LONG frame = 0;
    // The sizing frame is tested first, because a captioned window has the WS_DLGFRAME bit as
    // well.
    if ((style & WS_THICKFRAME) != 0)
        frame = kSizeFrame;
    else if ((style & WS_DLGFRAME) != 0)
        frame = kFixedFrame;
    else if ((style & WS_BORDER) != 0)
        frame = kBorder;
    insets = RECT{frame, frame, frame, frame};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set. With a sizing frame
    // the insets are then 4, 27, 4 and 4.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += kCaptionHeight;
    return insets;
}

// Climbs by way of clientRectOnScreen(), which calls back here for the parent. A child at (10, 20)
// in a parent whose client area starts at (103, 76) lies at (113, 96).
RECT windowRectOnScreen(const Window& window) {
    if (!window.isChild()) return window.rect;
    const Window* parent = findWindow(window.parent);
    if (parent == nullptr) return window.rect;
    const RECT client = clientRectOnScreen(*parent);
    return offsetRect(window.rect, client.left, client.top);
}

RECT clientRectOnScreen(const Window& window) {
    const RECT outer = windowRectOnScreen(window);
    const RECT insets = frameInsets(window.style, window.exStyle);
    RECT client{outer.left + insets.left, outer.top + insets.top, outer.right - insets.right,
                outer.bottom - insets.bottom};
    // A window smaller than its frame gets an empty client area, not a negative one: 5 wide with 4
    // on both sides gives width 0.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

RECT clientBounds(const Window& window) {
    const RECT client = clientRectOnScreen(window);
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

bool shownOnScreen(const Window& window) {
    const Window* w = &window;
    while (w != nullptr) {
        if (!visibleForClipping(*w)) return false;
        if (!w->isChild()) return true;
        w = findWindow(w->parent);
    }
    return false;
}

POINT frameOrigin(const Window& root) { return POINT{root.rect.left, root.rect.top}; }

RegionShape visibleClientRegion(const Window& window) {
    RegionShape region;
    if (!shownOnScreen(window)) return region;
    const Window* root = rootOf(const_cast<Window*>(&window));
    if (root == nullptr || !root->frame) return region;
    const POINT origin = frameOrigin(*root);
    auto inFrame = [&](const RECT& screen) { return offsetRect(screen, -origin.x, -origin.y); };

    region.unite(inFrame(clientRectOnScreen(window)));
    if (window.shape) {
        // The shape is relative to the window's corner, so a copy is moved into framebuffer
        // coordinates.
        RegionShape shape = *window.shape;
        const RECT outer = inFrame(windowRectOnScreen(window));
        shape.offset(outer.left, outer.top);
        region.intersect(shape);
    }
    for (HWND handle : window.children) {
        const Window* child = findWindow(handle);
        if (child != nullptr && visibleForClipping(*child)) region.subtract(inFrame(windowRectOnScreen(*child)));
    }
    // Climbs to the top-level window, at each step cutting to the parent's client area and taking
    // out the visible siblings in front. Of children A, B and C, window B loses A's rectangle but
    // not C's, as the loop stops at B itself.
    const Window* inner = &window;
    while (inner->isChild() && !region.empty()) {
        const Window* parent = findWindow(inner->parent);
        if (parent == nullptr) break;
        region.intersect(inFrame(clientRectOnScreen(*parent)));
        for (HWND handle : parent->children) {
            if (handle == inner->handle) break;
            const Window* sibling = findWindow(handle);
            if (sibling != nullptr && visibleForClipping(*sibling))
                region.subtract(inFrame(windowRectOnScreen(*sibling)));
        }
        inner = parent;
    }
    // The framebuffer may not have the window's present size, and the result must stay inside its
    // pixels.
    region.intersect(RECT{0, 0, root->frame->width, root->frame->height});
    return region;
}

InputState& inputState() { return tree().input; }

void invalidateWindow(Window& window, const RegionShape& area, bool erase) {
    RegionShape added = area;
    added.intersect(clientBounds(window));
    if (added.empty()) return;
    // The queue is told only when the first area comes; later ones join the pending update, and a
    // wish to erase stays until clearUpdate().
    const bool wasEmpty = window.update.empty();
    window.update.unite(added);
    window.erase = window.erase || erase;
    if (wasEmpty) notePaint(window, true);
}

void invalidateTree(Window& window, const RegionShape& area, bool erase) {
    invalidateWindow(window, area, erase);
    const RECT client = clientRectOnScreen(window);
    for (HWND handle : window.children) {
        Window* child = findWindow(handle);
        if (child == nullptr || !visibleForClipping(*child)) continue;
        const RECT childClient = clientRectOnScreen(*child);
        RegionShape moved = area;
        // Gives the same screen area in the child's client coordinates: when the child's client
        // area starts 10 to the right and 20 below, the point (10, 20) becomes (0, 0).
        moved.offset(client.left - childClient.left, client.top - childClient.top);
        invalidateTree(*child, moved, erase);
    }
}

void clearUpdate(Window& window) {
    // The queue is told only if an update was pending, which matches the single note from
    // invalidateWindow().
    const bool hadUpdate = !window.update.empty();
    window.update.clear();
    window.erase = false;
    if (hadUpdate) notePaint(window, false);
}

}  // namespace platform::detail
