#include "host/FCViewport.h"

#include "foundation/FCLock.h"

FCViewport::FCViewport(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCChildWindow(parent, name, rect), picture_(FCVSurface::NoBitmap{}) {
    makePicture();
}

FCViewport::FCViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height)
    : FCChildWindow(parent, name, x, y, width, height), picture_(FCVSurface::NoBitmap{}) {
    makePicture();
}

FCViewport::~FCViewport() { clearMagnify(); }

void FCViewport::clearMagnify() {
    FCLock hold(magnifyLock_);
    magnify_.removeAll();
}

void FCViewport::makePicture() {
    if (placement_.getWidth() > 0 && placement_.getHeight() > 0)
        picture_.create(placement_.getWidth(), placement_.getHeight(), -1);
}

int FCViewport::windowKind() {
    return kViewport;
}

pf::UINT FCViewport::classStyle() {
    return kByteAlignClient;
}

pf::HBRUSH FCViewport::classBackground() {
    return nullptr;
}

const char* FCViewport::className() {
    return "FCViewport";
}

const char* FCViewport::windowTitle() {
    return "FCViewport";
}

int FCViewport::showCommand() {
    return showCommand_;
}

void FCViewport::paint(pf::PAINTSTRUCT& ps) {
    if (paintLock > 0) return;
    FCRect area;
    area.set(ps.rcPaint);
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    FCDeviceContext target(ps.hdc, FCDeviceContext::kBorrowed);
    picture_.draw(target, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), area.getLeft(),
                  area.getTop());
}

int FCViewport::createShown(int command) {
    showCommand_ = command;
    return create();
}

void FCViewport::clear(int index, const FCRect* rect) {
    if (rect != nullptr && rect->isEmpty()) return;
    picture_.fill(index, rect);
    redraw(rect, false);
}

void FCViewport::unlockPaint(bool redraw) {
    if (paintLock <= 0) return;
    --paintLock;
    if (paintLock == 0 && redraw) this->redraw(nullptr, false);
}

void FCViewport::updateMagnify(const FCRect& rect) {
    FCLock hold(magnifyLock_);
    FCNList<FCViewportMagnifyContainer>::Node* node = magnify_.getFirstNode();
    for (int i = 0; i < magnify_.getCount(); ++i, node = node->getNext()) {
        const FCViewportMagnifyContainer& container = node->value;
        FCRect source;
        source.set(container.sourceX, container.sourceY, container.sourceX + container.sourceWidth,
                   container.sourceY + container.sourceHeight);
        if (source.intersects(rect)) container.redraw(picture_);
    }
}
