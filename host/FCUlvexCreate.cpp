// Window creation on the engine manager's UI thread, by creation kind.
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCAnimatedControl.h"
#include "host/FCAviView.h"
#include "host/FCPopupViewport.h"
#include "host/FCScreenWindow.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "host/HeapObject.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCViewport24.h"

namespace {

bool isPictureName(const FCString& name) {
    return name.getLength() > 0;
}

// The picture of the record tiled over the surface with its palette, or
// the surface filled with the record's colour.
void fillSurface(FCVSurface& surface, const FCWinCreateRecord& request) {
    if (!surface.hasBitmap()) return;
    if (isPictureName(request.imageFile)) {
        FCVSurface picture(FCVSurface::NoBitmap{});
        picture.loadFile(request.imageFile.getText(), nullptr, 0);
        picture.tile(surface, nullptr, true);
    } else {
        surface.fill(request.fillColour & 0xFF);
    }
}

// The whole viewport's first picture: the record's picture tiled over it
// (or its colour), as the base picture and in the back surface, so that the
// window shows it at once.
void fillBasePicture(FCLayerViewport& viewport, const FCWinCreateRecord& request) {
    const int width = request.rect.getWidth();
    const int height = request.rect.getHeight();
    if (width <= 0 || height <= 0) return;
    FCVSurface first(width, height, -1);
    fillSurface(first, request);
    FCLock hold(viewport.getViewportLock());
    viewport.createLayerBase(width, height);
    if (FCVSurface24* base = viewport.getBasePicture()) first.bltOpaque(*base, 0, 0, 0, 0, width, height);
    if (viewport.getSurface().hasBitmap()) first.bltOpaque(viewport.getSurface(), 0, 0, 0, 0, width, height);
    viewport.invalidateRect(0, 0, width, height);
}

void flagDraggable(FCWindow& window, const FCWinCreateRecord& request) {
    if (request.dragFlag != 0) window.setDraggable();
}

void toTop(pf::HWND window) {
    pf::SetWindowPos(window, pf::HWND_TOP, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOREDRAW);
}

// Popups keep clear of a parent whose client origin lies far off the
// screen (minimised): the conversion is tried again a few times.
constexpr int kOffScreen = -1000;
constexpr int kScreenRetries = 5;
constexpr pf::DWORD kScreenRetryDelay = 100;

}  // namespace

FCVWin* FCUlvex::winCreate(const FCWinCreateRecord& request) {
    const FCWinCreateRecord record(request);
    // Only the UI thread makes windows, one after the other, so the window
    // lock guards the list's own reads and changes, never the making: that
    // takes picture and viewport locks, which come before the window lock
    // (a layer viewport's print area looks up windows under its lock).
    if (FCVWin* existing = findWindow(record.name)) return existing;
    pf::HWND parent = host_.getHwnd();
    if (record.parentName.getLength() > 0) {
        FCVWin* named = findWindow(record.parentName);
        // A parent that is not listed: the request is refused.
        if (named == nullptr) return nullptr;
        parent = named->getHwnd();
    }
    switch (record.kind) {
    case FCVWin::kViewport: {
        auto* viewport = new FCViewport(parent, record.name, record.rect);
        listWindow(viewport, pf::TRUE);
        try {
            FCLock picture(viewport->pictureLock());
            fillSurface(viewport->getPicture(), record);
        } catch (...) {
            unlistWindow(viewport);
            throw;
        }
        return finishViewport(viewport, record);
    }
    case FCVWin::kViewport24: {
        auto* viewport = new FCViewport24(parent, record.name, record.rect);
        listWindow(viewport, pf::TRUE);
        return finishViewport(viewport, record);
    }
    case FCVWin::kPopupViewport:
    case FCVWin::kPopupViewportUntitled:
        return createPopup(record, parent);
    case FCVWin::kAnimatedControl: {
        auto* control = new FCAnimatedControl(parent, record.name, record.rect);
        control->createShown(0);
        listWindow(control, pf::TRUE);
        return control;
    }
    case FCVWin::kAviView:
        return createAviView(record, parent);
    case FCVWin::kScreenWindow: {
        auto* screen = new FCScreenWindow(parent, record.name);
        screen->create();
        listWindow(screen, pf::TRUE);
        return screen;
    }
    case FCVWin::kLayerViewport:
        return createLayerViewport(record, parent);
    default:
        return nullptr;
    }
}

FCVWin* FCUlvex::finishViewport(FCVWin* window, const FCWinCreateRecord& request) {
    if (auto* viewport = dynamic_cast<FCViewport*>(window)) {
        viewport->createShown(request.visible);
        flagDraggable(*viewport, request);
    } else if (auto* viewport24 = dynamic_cast<FCViewport24*>(window)) {
        viewport24->createShown(request.visible);
        flagDraggable(*viewport24, request);
    }
    toTop(window->getHwnd());
    if (request.visible != 0) window->redraw(nullptr, false);
    return window;
}

FCVWin* FCUlvex::createPopup(const FCWinCreateRecord& request, pf::HWND parent) {
    FCRect rect = request.rect;
    pf::POINT origin{rect.getLeft(), rect.getTop()};
    int width = rect.getWidth();
    int height = rect.getHeight();
    if (rect.getLeft() == FCWinCreateRecord::kWholeScreen && rect.getTop() == FCWinCreateRecord::kWholeScreen) {
        origin = pf::POINT{0, 0};
        if (parent != nullptr) pf::ScreenToClient(parent, &origin);
        width = pf::GetSystemMetrics(pf::SM_CXSCREEN);
        height = pf::GetSystemMetrics(pf::SM_CYSCREEN);
    } else if (rect.getLeft() == FCWinCreateRecord::kAtPointer && rect.getTop() == FCWinCreateRecord::kAtPointer) {
        pf::GetCursorPos(&origin);
        if (parent != nullptr) pf::ScreenToClient(parent, &origin);
        width = rect.getRight() - FCWinCreateRecord::kAtPointer;
        height = rect.getBottom() - FCWinCreateRecord::kAtPointer;
    }
    pf::POINT screen = origin;
    if (parent != nullptr) {
        for (int attempt = 0;; ++attempt) {
            screen = origin;
            pf::ClientToScreen(parent, &screen);
            if (screen.x >= kOffScreen) break;
            if (attempt == kScreenRetries) {
                screen = pf::POINT{0, 0};
                break;
            }
            pf::Sleep(kScreenRetryDelay);
        }
    }
    const bool titled = request.kind == FCVWin::kPopupViewport;
    FCPopupViewport* popup = makeOnHeap<FCPopupViewport>("FCUlvex - winCreate", parent, request.name, screen.x,
                                                         screen.y, width, height, titled, this);
    listWindow(popup, pf::TRUE);
    popup->createShown(request.visible);
    if (FCViewport* inner = popup->getInnerViewport()) {
        try {
            FCLock picture(inner->pictureLock());
            fillSurface(inner->getPicture(), request);
        } catch (...) {
            unlistWindow(popup);
            throw;
        }
        if (request.visible != 0) inner->redraw(nullptr, false);
    }
    flagDraggable(*popup, request);
    if (FCChildWindow* inner = popup->getInner()) listWindow(inner, pf::FALSE);
    FCRect outer;
    if (popup->getWindowRect(outer))
        popup->moveTo(outer.getLeft(), outer.getTop(), outer.getWidth(), outer.getHeight(), true, true);
    return popup;
}

FCVWin* FCUlvex::createLayerViewport(const FCWinCreateRecord& request, pf::HWND parent) {
    const FCRect& rect = request.rect;
    FCLayerViewport* viewport = makeOnHeap<FCLayerViewport>("winCreate - layerViewport", parent, request.name,
                                                            rect.getLeft(), rect.getTop(), rect.getWidth(),
                                                            rect.getHeight());
    listWindow(viewport, pf::TRUE);
    try {
        fillBasePicture(*viewport, request);
    } catch (...) {
        unlistWindow(viewport);
        throw;
    }
    viewport->createShown(request.visible);
    toTop(viewport->getHwnd());
    if (request.visible != 0) {
        viewport->setBaseShown(true);
        viewport->redraw(nullptr, false);
    }
    flagDraggable(*viewport, request);
    return viewport;
}

FCVWin* FCUlvex::createAviView(const FCWinCreateRecord& request, pf::HWND parent) {
    auto* view = new FCAviView(parent, request.name, request.rect);
    // The picture field names the movie; a colour number leaves it empty,
    // and the view then opens no movie.
    if (request.imageFile.getLength() > 0) view->setFile(request.imageFile);
    view->setMoviePosition(request.extra, request.dragFlag);
    view->create();
    listWindow(view, pf::TRUE);
    return view;
}
