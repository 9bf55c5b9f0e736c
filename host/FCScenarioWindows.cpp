// Windows by name: refreshing areas and magnified views, where a window's
// rectangle starts, moving windows and objects (with the placement codes of
// popup viewports), window cursors and the paint lock of viewports.
#include "foundation/FCRect.h"
#include "host/FCClickMap.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCViewport.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Painting.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCWindow.h"

namespace {

// The plain viewport (kind 5) of that window; null for any other.
FCViewport* windowsPlainViewport(FCVWin* window) {
    // The kind is tested before the cast, so another window class built on FCViewport is turned
    // away if it reports a different kind.
    if (window == nullptr || window->windowKind() != FCVWin::kViewport) return nullptr;
    return dynamic_cast<FCViewport*>(window);
}

// x of a window of that width centred in the available width from left:
// on a multiple of 8 after a shift of 4.
int windowsCentredX(int left, int available, int width) { return ((available - width) / 2 + left + 4) & ~7; }

int windowsCentredY(int top, int available, int height) { return top + (available - height) / 2; }

}  // namespace

// Turns the width and height into far edges, marks that area invalid and has UpdateWindow paint it
// before returning, rather than when the queue next runs empty. An unknown window gives 0.
int FCScenario::refreshWindowArea(const char* name, int x, int y, int w, int h) {
    FCVWin* window = findWindow(name);
    if (window == nullptr) return 0;
    FCRect rect(x, y, x + w, y + h);
    rect.normalize();
    const pf::RECT area{rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom()};
    pf::InvalidateRect(window->getHwnd(), &area, pf::FALSE);
    return pf::UpdateWindow(window->getHwnd());
}

// The click map supplies only the rectangle. Without such a map the whole window is refreshed
// instead.
int FCScenario::refreshClickMapArea(const char* windowName, const char* clickMapName) {
    auto* map = static_cast<FCClickMap*>(getObjectBody(clickMapName, FCSCType::kClickMap));
    if (map == nullptr) return refreshWindow(windowName);
    return refreshWindowArea(windowName, map->getX(), map->getY(), map->getWidth(), map->getHeight());
}

int FCScenario::refreshMagnify(const char* name) {
    FCViewport* viewport = windowsPlainViewport(findWindow(name));
    FCRect client;
    if (viewport != nullptr && viewport->getClientRect(client)) viewport->updateMagnify(client);
    return 0;
}

// Takes the four edges of the area, not a width and height as refreshWindowArea does. Windows
// other than plain viewports are passed over, and the result is 0 either way.
int FCScenario::refreshMagnifyArea(const char* name, int left, int top, int right, int bottom) {
    if (FCViewport* viewport = windowsPlainViewport(findWindow(name)))
        viewport->updateMagnify(FCRect(left, top, right, bottom));
    return 0;
}

// Gives the window's outer corner in its own client coordinates, so a frame makes it negative:
// with the outer corner at 100, 100 and the client area at 108, 130 it is -8, -30. A scenario
// object of that name takes precedence and starts at 0, 0.
FCPoint FCScenario::getWindowOrigin(const char* name) {
    if (findObject(name) != nullptr) return FCPoint(0, 0);
    FCVWin* window = findWindow(name);
    pf::RECT outer{};
    if (window == nullptr || !pf::GetWindowRect(window->getHwnd(), &outer)) return FCPoint(0, 0);
    pf::POINT corner{outer.left, outer.top};
    if (!pf::ScreenToClient(window->getHwnd(), &corner)) return FCPoint(0, 0);
    return FCPoint(corner.x, corner.y);
}

int FCScenario::moveObject(const char* name, int x, int y, bool keepOnScreen) {
    // x does double duty: values from kPlaceFirstCode to kPlaceAtPointer are placement codes, so
    // they cannot be used as plain positions. A code skips the objects and goes straight to the
    // windows.
    const bool code = x >= kPlaceFirstCode && x <= kPlaceAtPointer;
    if (!code) {
        if (ScenarioObject* object = findObject(name)) {
            if (object->placeAt(x, y)) return 0;
            // An object that refuses the position is reported by its type, counted from kClickMap.
            return object->type() - FCSCType::kClickMap;
        }
    }
    auto* window = dynamic_cast<FCWindow*>(findWindow(name));
    if (window == nullptr) return 0;
    const int kind = window->windowKind();
    if (!code) {
        pf::POINT point{x, y};
        // A popup's position is given relative to its parent's client area but moved in screen
        // coordinates, hence the conversion. Other windows take x and y as they are.
        if (kind == FCVWin::kPopupViewport) pf::ClientToScreen(window->parentWindow(), &point);
        window->moveTo(point.x, point.y, 0, 0, true, keepOnScreen);
        return 0;
    }
    // Placement codes work on popup viewports only; another window stays where it is and its kind
    // is returned.
    if (kind != FCVWin::kPopupViewport) return kind;
    // Codes below kPlaceOnParent move nothing and return their distance from kPlaceAtPointer.
    if (x < kPlaceOnParent) return x - kPlaceAtPointer;
    if (x == kPlaceAtPointer) {
        pf::POINT pointer{};
        pf::GetCursorPos(&pointer);
        // The last argument asks to keep the popup on the screen, which matters when the pointer
        // is near an edge. The centred placement below does not ask for it.
        window->moveTo(pointer.x, pointer.y, 0, 0, true, true);
        return 0;
    }
    // Starts with the whole screen, which stays in force for the remaining code and when the
    // parent's rectangle cannot be had.
    pf::RECT available{0, 0, getScreenWidth(), getScreenHeight()};
    if (x == kPlaceOnParent) {
        // A popup without a parent window is centred on the screen.
        pf::RECT parent{};
        if (window->parentWindow() != nullptr && pf::GetWindowRect(window->parentWindow(), &parent))
            available = parent;
    }
    const int width = window->getWidth();
    const int height = window->getHeight();
    window->moveTo(windowsCentredX(available.left, available.right - available.left, width),
                   windowsCentredY(available.top, available.bottom - available.top, height), 0, 0, true, false);
    return 0;
}

int FCScenario::setWindowCursor(const char* windowName, std::intptr_t cursor) {
    auto* window = dynamic_cast<FCWindow*>(findWindow(windowName));
    if (window == nullptr) return 0;
    // The value is either a resource number or the address of a cursor object's name. Windows
    // keeps addresses up to 0xFFFF free of valid pointers, so the size tells them apart. An
    // unknown name leaves the cursor unchanged.
    if (cursor > 0xFFFF) {
        auto* object = static_cast<FCSCCursor*>(findObject(reinterpret_cast<const char*>(cursor), FCSCType::kCursor));
        if (object != nullptr) window->useCursor(*object->body());
        return 0;
    }
    window->setCursor(pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(cursor)));
    return 0;
}

int FCScenario::holdViewport(const char* name) {
    FCVWin* window = findWindow(name);
    if (FCViewport* viewport = windowsPlainViewport(window)) {
        // The lock is a count, so holds can nest and each needs its own releaseViewport.
        ++viewport->paintLock;
        return 0;
    }
    return kindOf(name);
}

// Counterpart of holdViewport. For a window that is not a plain viewport both change nothing and
// return kindOf's answer.
int FCScenario::releaseViewport(const char* name) {
    FCVWin* window = findWindow(name);
    if (FCViewport* viewport = windowsPlainViewport(window)) {
        viewport->unlockPaint(true);
        return 0;
    }
    return kindOf(name);
}
