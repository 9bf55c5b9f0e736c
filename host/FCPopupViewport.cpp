/*
 * Wraps a viewport in a popup window. Sizes are given for the client area, and frameWidth and
 * frameHeight turn them into outer sizes for creation and resizing; afterCreate then fills the
 * client area with an inner viewport whose type depends on inner24_. A manager, when given,
 * changes the behaviour: the window starts with the active look, ignores close commands and
 * reports application switches to the manager's UI thread.
 */
#include "host/FCPopupViewport.h"

#include "platform/kernel/Thread.h"

FCPopupViewport::FCPopupViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height,
                                 bool titled, FCUlvex* manager)
    : FCPopupViewport(parent, name, x, y, width, height, titled, manager, false) {}

FCPopupViewport::FCPopupViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height,
                                 bool titled, FCUlvex* manager, bool inner24)
    : FCWindow(parent, name),
      position_(x, y),
      clientWidth_(width),
      clientHeight_(height),
      titled_(titled ? 1 : 0),
      manager_(manager),
      activeLook_(manager != nullptr ? 1 : 0),
      inner24_(inner24) {}

FCPopupViewport::~FCPopupViewport() {
    delete inner_;
    inner_ = nullptr;
}

int FCPopupViewport::windowKind() {
    return kPopupViewport;
}

// With a system frame of 3 pixels, a titled client width of 200 gives 206; without a title nothing
// is added.
int FCPopupViewport::frameWidth(int clientWidth) const {
    return titled_ != 0 ? clientWidth + 2 * pf::GetSystemMetrics(pf::SM_CXDLGFRAME) : clientWidth;
}

int FCPopupViewport::frameHeight(int clientHeight) const {
    return titled_ != 0
               ? clientHeight + pf::GetSystemMetrics(pf::SM_CYCAPTION) + 2 * pf::GetSystemMetrics(pf::SM_CYDLGFRAME)
               : clientHeight;
}

pf::BOOL FCPopupViewport::resize(int width, int height, bool repaint) {
    return FCWindow::resize(frameWidth(width), frameHeight(height), repaint);
}

pf::HBRUSH FCPopupViewport::classBackground() {
    return nullptr;
}

const char* FCPopupViewport::className() {
    return "FCPopupViewport";
}

const char* FCPopupViewport::windowTitle() {
    return "FCPopupViewport";
}

pf::DWORD FCPopupViewport::style() {
    return titled_ != 0 ? (pf::WS_POPUP | pf::WS_CAPTION) : pf::WS_POPUP;
}

int FCPopupViewport::windowX() {
    return position_.x;
}

int FCPopupViewport::windowY() {
    return position_.y;
}

int FCPopupViewport::windowWidth() {
    return frameWidth(clientWidth_);
}

int FCPopupViewport::windowHeight() {
    return frameHeight(clientHeight_);
}

int FCPopupViewport::showCommand() {
    return showCommand_;
}

// Needs hwnd_ as the parent of the inner window. An inner viewport left from an earlier creation
// is deleted first, so it does not leak.
void FCPopupViewport::afterCreate() {
    delete inner_;
    const FCString innerName(getName(), FCString("Client"));
    if (inner24_)
        inner_ = new FCViewport24(hwnd_, innerName, 0, 0, clientWidth_, clientHeight_);
    else
        inner_ = new FCViewport(hwnd_, innerName, 0, 0, clientWidth_, clientHeight_);
    inner_->create();
}

pf::LRESULT FCPopupViewport::onNcActivate(pf::WPARAM wParam, pf::LPARAM lParam) {
    // TRUE makes the default procedure draw the caption as active even when the window is losing
    // activation.
    return defaultProc(pf::WM_NCACTIVATE, activeLook_.load() != 0 ? pf::TRUE : wParam, lParam);
}

pf::LRESULT FCPopupViewport::onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam) {
    // The system uses the low four bits of wParam itself, so they are masked off before the
    // comparison.
    if (manager_ != nullptr && (wParam & 0xFFF0) == pf::SC_CLOSE) return 0;
    return defaultProc(pf::WM_SYSCOMMAND, wParam, lParam);
}

pf::LRESULT FCPopupViewport::onActivateApp(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (manager_ == nullptr) return defaultProc(pf::WM_ACTIVATEAPP, wParam, lParam);
    // lParam names the other thread in the switch; nothing is posted when that is this very
    // thread.
    if (static_cast<pf::DWORD>(lParam) != pf::GetCurrentThreadId())
        manager_->getUiThread().postMessage(FCUlvex::kActivateTopWindow, wParam != 0 ? 1 : 0, lParam);
    return 0;
}

int FCPopupViewport::createShown(int command) {
    // Stored before create, so that showCommand() can answer with it while the window is made.
    showCommand_ = command;
    return create();
}

void FCPopupViewport::setActiveLook(int flag) {
    // Repaints nothing itself; the next WM_NCACTIVATE uses the value.
    activeLook_.store(flag);
}

FCViewport* FCPopupViewport::getInnerViewport() const {
    return inner24_ ? nullptr : static_cast<FCViewport*>(inner_);
}

FCPopupViewport24::FCPopupViewport24(pf::HWND parent, const FCString& name, int x, int y, int width, int height,
                                     bool titled, FCUlvex* manager)
    : FCPopupViewport(parent, name, x, y, width, height, titled, manager, true) {}

FCViewport24* FCPopupViewport24::getInnerViewport24() const {
    // The constructor fixes inner24_ to true, so afterCreate makes an FCViewport24 and the cast
    // holds.
    return static_cast<FCViewport24*>(inner_);
}
