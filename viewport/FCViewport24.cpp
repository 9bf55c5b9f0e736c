/*
 * Shows a 32-bit picture in a child window by copying from it on each permitted paint. Drawing
 * changes the picture under pictureLock and then asks for a repaint, and paint takes the same lock
 * for its copy. The separate updateLock count suppresses painting, not drawing into the picture.
 */
#include "viewport/FCViewport24.h"

#include "foundation/FCLock.h"

FCViewport24::FCViewport24(pf::HWND parent, const char* name, int x, int y, int width, int height)
    : FCChildWindow(parent, name, x, y, width, height), surface_(false) {
    makeSurface();
}

FCViewport24::FCViewport24(pf::HWND parent, const FCString& name, int x, int y, int width, int height)
    : FCChildWindow(parent, name, x, y, width, height), surface_(false) {
    makeSurface();
}

FCViewport24::FCViewport24(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCChildWindow(parent, name, rect), surface_(false) {
    makeSurface();
}

// Reads placement_, a base class member, so it runs from the constructor bodies, once the base is
// built.
void FCViewport24::makeSurface() {
    if (placement_.getWidth() > 0 && placement_.getHeight() > 0)
        surface_.create(placement_.getWidth(), placement_.getHeight());
}

int FCViewport24::windowKind() {
    return kViewport24;
}

pf::UINT FCViewport24::classStyle() {
    return kByteAlignClient;
}

pf::HBRUSH FCViewport24::classBackground() {
    // Without a background brush the default erase paints nothing, so the window does not flash
    // blank before the copy.
    return nullptr;
}

const char* FCViewport24::className() {
    return "FCViewport24";
}

const char* FCViewport24::windowTitle() {
    return "FCViewport24";
}

int FCViewport24::showCommand() {
    return showCommand_;
}

void FCViewport24::paint(pf::PAINTSTRUCT& ps) {
    // The skipped area is not remembered here; it takes a later repaint, such as that of
    // unlockUpdate(true), to show it.
    if (updateLock != 0) return;
    FCRect area;
    area.set(ps.rcPaint);
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    FCDeviceContext target(ps.hdc, FCDeviceContext::kBorrowed);
    FCLock hold(pictureLock());
    surface_.draw(target, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), area.getLeft(),
                  area.getTop());
}

int FCViewport24::createShown(int command) {
    // Stored before create, because showCommand() hands it out during the creation.
    showCommand_ = command;
    return create();
}

int FCViewport24::unlockUpdate(bool redraw) {
    // Keeps the count from going below 0. From 2, the first unlockUpdate(true) returns 1 without
    // painting, the second returns 0 and repaints.
    if (updateLock <= 0) return updateLock;
    --updateLock;
    if (updateLock == 0 && redraw) this->redraw(nullptr, false);
    return updateLock;
}

void FCViewport24::fillColour(pf::COLORREF colour, const FCRect* rect) {
    {
        // The inner block frees the lock before redraw, which runs paint at once through
        // UpdateWindow; a window of another thread would otherwise wait for this lock while this
        // thread waits for its paint.
        FCLock hold(pictureLock());
        surface_.fill(colour, rect);
    }
    redraw(rect, false);
}
