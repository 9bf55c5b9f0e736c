/*
 * Supplies the base behaviour of a window object: its cursor, its closing on deletion, and the
 * default answers to what creation and message dispatch ask through virtual methods. A derived
 * class changes a window by overriding single answers. Message handlers without work of their own
 * end in defaultProc, which passes the message to Windows with the object's handle. The window
 * keeps a pointer back to its object, so the destructor has to cut that link if the window
 * survives.
 */
#include "viewport/FCWindow.h"

#include "foundation/FCResource.h"

FCWindow::FCWindow(pf::HWND parent, const char* name) : FCVWin(nullptr, FCString(name)), parent_(parent) {
    cursor_.load(nullptr);
}

FCWindow::FCWindow(pf::HWND parent, const FCString& name) : FCVWin(nullptr, name), parent_(parent) {
    cursor_.load(nullptr);
}

// The name stays empty, so a comparison with this window on the right-hand side goes by handle.
FCWindow::FCWindow(pf::HWND parent) : parent_(parent) {
    cursor_.load(nullptr);
}

FCWindow::~FCWindow() {
    if (isLive()) {
        // Sent, not posted, so that the close is handled while the object still exists. The
        // derived parts are already destroyed here, so overrides of onClose or onDestroy are no
        // longer reached; a class that relies on them has to close its window in its own
        // destructor.
        pf::SendMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
        // A window that outlives its object (its owner refused the close,
        // or it belongs to a thread that did not serve the close) must
        // not reach the freed object any more.
        if (isLive() && reinterpret_cast<FCWindow*>(pf::GetWindowLongPtrA(hwnd_, kObjectSlot)) == this)
            pf::SetWindowLongPtrA(hwnd_, kObjectSlot, 0);
    }
    // Released after the close, since onSetCursor may still use the handle until the window is
    // gone.
    cursor_.release();
}

int FCWindow::windowKind() {
    return kWindow;
}

void FCWindow::useCursor(FCCursor& other) {
    // The handle still belongs to the other cursor, which must keep it valid for as long as this
    // window shows it.
    cursor_.borrow(other.getHandle());
}

void FCWindow::setCursor(const char* name) {
    // A numeric resource name is an integer carried in the pointer, not text, so it must be
    // recognised before anything compares or copies it.
    if (!FCCursor::isNumber(name)) {
        if (cursorName_ == name) return;
        cursorName_ = name;
    } else if (!cursorName_.isEmpty()) {
        // Forgetting the old text lets it be loaded again later: after "A", then a number, a
        // second "A" would otherwise match the kept name and return early.
        cursorName_.clear();
    }
    cursor_.load(name);
}

// ---- Class and window parameters ----

pf::UINT FCWindow::classStyle() {
    // These styles repaint the whole client area when its width or height changes, not just the
    // newly exposed strip.
    return pf::CS_HREDRAW | pf::CS_VREDRAW;
}

int FCWindow::classExtraBytes() {
    return 0;
}

int FCWindow::windowExtraBytes() {
    return 4;
}

pf::HICON FCWindow::classIcon() {
    // The null module selects a system icon, which is shared and must not be destroyed.
    return pf::LoadIconA(nullptr, pf::IDI_APPLICATION);
}

pf::HCURSOR FCWindow::classCursor() {
    return nullptr;
}

pf::HBRUSH FCWindow::classBackground() {
    // Windows accepts a system colour index plus one in place of a brush; the one keeps index 0
    // distinct from a null brush. COLOR_WINDOW is 5, so the value is 6.
    return reinterpret_cast<pf::HBRUSH>(static_cast<std::uintptr_t>(pf::COLOR_WINDOW + 1));
}

const char* FCWindow::classMenuName() {
    return nullptr;
}

const char* FCWindow::className() {
    return "FCWindow";
}

pf::HICON FCWindow::classSmallIcon() {
    return nullptr;
}

pf::DWORD FCWindow::exStyle() {
    return 0;
}

const char* FCWindow::windowTitle() {
    return "FCWindow";
}

pf::DWORD FCWindow::style() {
    return pf::WS_OVERLAPPEDWINDOW;
}

int FCWindow::windowX() {
    // Windows picks a default position and size only for overlapped windows. For child and popup
    // styles CW_USEDEFAULT turns into 0, so a class that changes style() to one of those should
    // override the position and size methods as well.
    return pf::CW_USEDEFAULT;
}

int FCWindow::windowY() {
    return pf::CW_USEDEFAULT;
}

int FCWindow::windowWidth() {
    return pf::CW_USEDEFAULT;
}

int FCWindow::windowHeight() {
    return pf::CW_USEDEFAULT;
}

pf::HWND FCWindow::parentWindow() {
    return parent_.getHwnd();
}

pf::HMENU FCWindow::windowMenu() {
    return loadMenu(nullptr);
}

pf::HMENU FCWindow::loadMenu(const char* name) {
    // The first character is read only after the number test, as a numeric name does not point to
    // readable text.
    if (name == nullptr || (!FCCursor::isNumber(name) && name[0] == '\0')) return nullptr;
    return pf::LoadMenuA(getProcessModule(), name);
}

int FCWindow::showCommand() {
    return pf::SW_SHOWNORMAL;
}

bool FCWindow::confirmCreate() {
    return true;
}

void FCWindow::afterCreate() {}

int FCWindow::onClose() {
    return 1;
}

pf::LRESULT FCWindow::defaultHandler(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
}

void FCWindow::beforePaint() {}

void FCWindow::paint(pf::PAINTSTRUCT&) {}

void FCWindow::afterPaint() {}

pf::LRESULT FCWindow::onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
}

pf::LRESULT FCWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
}

pf::LRESULT FCWindow::defaultProc(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // Not virtual, so handlers that end here bypass an override of defaultHandler.
    return pf::DefWindowProcA(hwnd_, message, wParam, lParam);
}

// ---- One operation per message ----

pf::LRESULT FCWindow::onCreate(pf::WPARAM, pf::LPARAM) {
    // 0 lets the creation continue. hwnd_ is not set yet at this point, so an override should use
    // the handle in wParam and avoid defaultProc.
    return 0;
}

pf::LRESULT FCWindow::onMciNotify(pf::WPARAM, pf::LPARAM) {
    return 0;
}

pf::LRESULT FCWindow::onSetCursor(pf::WPARAM wParam, pf::LPARAM lParam) {
    // The low word is the hit code: 0x02000001 gives 1, HTCLIENT. Other codes go to Windows, which
    // shows the sizing arrows over the borders.
    if (cursor_.getHandle() != nullptr && static_cast<pf::LRESULT>(pf::LOWORD(static_cast<std::uintptr_t>(lParam))) == pf::HTCLIENT) {
        pf::SetCursor(cursor_.getHandle());
        return 0;
    }
    return defaultProc(pf::WM_SETCURSOR, wParam, lParam);
}

// A handler receives only wParam and lParam, so the macro ties each one to its message number; a
// wrong pairing would make Windows process a different message.
#define FCWINDOW_DEFAULT_HANDLER(operation, message)                          \
    pf::LRESULT FCWindow::operation(pf::WPARAM wParam, pf::LPARAM lParam) {   \
        return defaultProc(message, wParam, lParam);                         \
    }

// Overrides of these handlers often still need the base call. Without it, onSysCommand stops
// moving, sizing and closing from the system menu, and onWindowPosChanged stops the WM_SIZE and
// WM_MOVE that the default processing sends.
FCWINDOW_DEFAULT_HANDLER(onDestroy, pf::WM_DESTROY)
FCWINDOW_DEFAULT_HANDLER(onTimer, pf::WM_TIMER)
FCWINDOW_DEFAULT_HANDLER(onQueryEndSession, pf::WM_QUERYENDSESSION)
FCWINDOW_DEFAULT_HANDLER(onEndSession, pf::WM_ENDSESSION)
FCWINDOW_DEFAULT_HANDLER(onCommand, pf::WM_COMMAND)
FCWINDOW_DEFAULT_HANDLER(onNotify, pf::WM_NOTIFY)
FCWINDOW_DEFAULT_HANDLER(onParentNotify, pf::WM_PARENTNOTIFY)
FCWINDOW_DEFAULT_HANDLER(onSysCommand, pf::WM_SYSCOMMAND)
FCWINDOW_DEFAULT_HANDLER(onDisplayChange, pf::WM_DISPLAYCHANGE)
FCWINDOW_DEFAULT_HANDLER(onLButtonDblClk, pf::WM_LBUTTONDBLCLK)
FCWINDOW_DEFAULT_HANDLER(onLButtonDown, pf::WM_LBUTTONDOWN)
FCWINDOW_DEFAULT_HANDLER(onLButtonUp, pf::WM_LBUTTONUP)
FCWINDOW_DEFAULT_HANDLER(onRButtonDblClk, pf::WM_RBUTTONDBLCLK)
FCWINDOW_DEFAULT_HANDLER(onRButtonDown, pf::WM_RBUTTONDOWN)
FCWINDOW_DEFAULT_HANDLER(onRButtonUp, pf::WM_RBUTTONUP)
FCWINDOW_DEFAULT_HANDLER(onMButtonDown, pf::WM_MBUTTONDOWN)
FCWINDOW_DEFAULT_HANDLER(onMButtonUp, pf::WM_MBUTTONUP)
FCWINDOW_DEFAULT_HANDLER(onMouseMove, pf::WM_MOUSEMOVE)
FCWINDOW_DEFAULT_HANDLER(onDropFiles, pf::WM_DROPFILES)
FCWINDOW_DEFAULT_HANDLER(onChar, pf::WM_CHAR)
FCWINDOW_DEFAULT_HANDLER(onKeyDown, pf::WM_KEYDOWN)
FCWINDOW_DEFAULT_HANDLER(onKeyUp, pf::WM_KEYUP)
FCWINDOW_DEFAULT_HANDLER(onSysChar, pf::WM_SYSCHAR)
FCWINDOW_DEFAULT_HANDLER(onSysKeyDown, pf::WM_SYSKEYDOWN)
FCWINDOW_DEFAULT_HANDLER(onSysKeyUp, pf::WM_SYSKEYUP)
FCWINDOW_DEFAULT_HANDLER(onQueryOpen, pf::WM_QUERYOPEN)
FCWINDOW_DEFAULT_HANDLER(onSize, pf::WM_SIZE)
FCWINDOW_DEFAULT_HANDLER(onSizing, pf::WM_SIZING)
FCWINDOW_DEFAULT_HANDLER(onGetMinMaxInfo, pf::WM_GETMINMAXINFO)
FCWINDOW_DEFAULT_HANDLER(onMove, pf::WM_MOVE)
FCWINDOW_DEFAULT_HANDLER(onMoving, pf::WM_MOVING)
FCWINDOW_DEFAULT_HANDLER(onWindowPosChanged, pf::WM_WINDOWPOSCHANGED)
FCWINDOW_DEFAULT_HANDLER(onWindowPosChanging, pf::WM_WINDOWPOSCHANGING)
FCWINDOW_DEFAULT_HANDLER(onEnterSizeMove, pf::WM_ENTERSIZEMOVE)
FCWINDOW_DEFAULT_HANDLER(onExitSizeMove, pf::WM_EXITSIZEMOVE)
FCWINDOW_DEFAULT_HANDLER(onInitMenuPopup, pf::WM_INITMENUPOPUP)
FCWINDOW_DEFAULT_HANDLER(onContextMenu, pf::WM_CONTEXTMENU)
FCWINDOW_DEFAULT_HANDLER(onActivateApp, pf::WM_ACTIVATEAPP)
FCWINDOW_DEFAULT_HANDLER(onActivate, pf::WM_ACTIVATE)
FCWINDOW_DEFAULT_HANDLER(onSetFocus, pf::WM_SETFOCUS)
FCWINDOW_DEFAULT_HANDLER(onKillFocus, pf::WM_KILLFOCUS)
FCWINDOW_DEFAULT_HANDLER(onHScroll, pf::WM_HSCROLL)
FCWINDOW_DEFAULT_HANDLER(onVScroll, pf::WM_VSCROLL)
FCWINDOW_DEFAULT_HANDLER(onPaletteChanged, pf::WM_PALETTECHANGED)
FCWINDOW_DEFAULT_HANDLER(onQueryNewPalette, pf::WM_QUERYNEWPALETTE)
FCWINDOW_DEFAULT_HANDLER(onSysColorChange, pf::WM_SYSCOLORCHANGE)
FCWINDOW_DEFAULT_HANDLER(onNcActivate, pf::WM_NCACTIVATE)
FCWINDOW_DEFAULT_HANDLER(onNcHitTest, pf::WM_NCHITTEST)
FCWINDOW_DEFAULT_HANDLER(onImeChar, pf::WM_IME_CHAR)
FCWINDOW_DEFAULT_HANDLER(onCopyData, pf::WM_COPYDATA)
FCWINDOW_DEFAULT_HANDLER(onEraseBkgnd, pf::WM_ERASEBKGND)
FCWINDOW_DEFAULT_HANDLER(onDeviceChange, pf::WM_DEVICECHANGE)

#undef FCWINDOW_DEFAULT_HANDLER
