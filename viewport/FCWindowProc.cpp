// FCWindow's window procedure, its message routing and the creation
// sequence.
#include "foundation/FCResource.h"
#include "viewport/FCWindow.h"

namespace {

// Class registration and CreateWindowExA must name the same module, or the class just registered
// would not be found by its name.
pf::HINSTANCE processInstance() {
    return reinterpret_cast<pf::HINSTANCE>(getProcessModule());
}

}  // namespace

// One procedure serves all the objects: the window's kObjectSlot holds the FCWindow pointer, and
// dispatch continues there. Windows sends some messages, such as WM_NCCREATE, before WM_CREATE;
// the slot is still empty then, so they get the default handling and the virtual handlers do not
// see them.
pf::LRESULT FCWindow::windowProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* object = reinterpret_cast<FCWindow*>(pf::GetWindowLongPtrA(hwnd, kObjectSlot));
    if (object != nullptr) return object->dispatch(message, wParam, lParam);
    if (message != pf::WM_CREATE || lParam == 0) return pf::DefWindowProcA(hwnd, message, wParam, lParam);
    const auto* creation = reinterpret_cast<const pf::CREATESTRUCTA*>(lParam);
    // This is the this pointer createWindow passed as the last argument of CreateWindowExA. It is
    // null for a window created without one, which then stays with the default procedure.
    object = static_cast<FCWindow*>(creation->lpCreateParams);
    if (object == nullptr) return pf::DefWindowProcA(hwnd, message, wParam, lParam);
    // The slot is filled before WM_CREATE is dispatched, so messages sent while onCreate runs
    // already reach the object.
    pf::SetWindowLongPtrA(hwnd, kObjectSlot, reinterpret_cast<pf::LONG_PTR>(object));
    // createWindow assigns hwnd_ only when CreateWindowExA returns, which is after this message,
    // so the handle travels in wParam, which WM_CREATE itself does not use.
    return object->dispatch(pf::WM_CREATE, reinterpret_cast<pf::WPARAM>(hwnd), lParam);
}

// Splits off the private ranges first: 0x400 to 0x7FFF goes to onUserMessage and 0x8000 to 0xBFFF
// to onAppMessage, so a case for such a number in the switches below would not be reached.
// Registered messages, from 0xC000 up, run through to defaultHandler.
pf::LRESULT FCWindow::dispatch(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message >= 0x400 && message <= 0x7FFF) return onUserMessage(message, wParam, lParam);
    if (message >= 0x8000 && message <= 0xBFFF) return onAppMessage(message, wParam, lParam);
    switch (message) {
    case pf::WM_DESTROY: {
        // onDestroy runs before the handle and the parent are cleared, so it can still use the
        // window. Its result is kept for the return after the clearing.
        const pf::LRESULT result = onDestroy(wParam, lParam);
        hwnd_ = nullptr;
        parent_ = FCVWin();
        return result;
    }
    case pf::WM_PAINT:
        return dispatchPaint();
    case pf::WM_CLOSE:
        // A non-zero onClose lets the default procedure go on to destroy the window; 0 swallows
        // the message and leaves it open.
        if (onClose() != 0) return defaultProc(pf::WM_CLOSE, wParam, lParam);
        return 0;
    default:
        return dispatchMessage(message, wParam, lParam);
    }
}

// beforePaint runs while the update region is still pending, because BeginPaint validates it.
// afterPaint runs once EndPaint has released the device context, so neither hook may draw through
// ps.
pf::LRESULT FCWindow::dispatchPaint() {
    // With nothing to update, the paint hooks are skipped and the message takes the default path.
    if (!pf::GetUpdateRect(hwnd_, nullptr, pf::FALSE)) return defaultProc(pf::WM_PAINT, 0, 0);
    beforePaint();
    pf::PAINTSTRUCT ps{};
    pf::BeginPaint(hwnd_, &ps);
    paint(ps);
    pf::EndPaint(hwnd_, &ps);
    afterPaint();
    return 0;
}

// Handler results go back to Windows unchanged, so each handler must return what its message
// defines; a non-zero WM_ERASEBKGND, for example, says the background is erased. WM_DESTROY,
// WM_PAINT and WM_CLOSE do not arrive here, since dispatch takes them first.
pf::LRESULT FCWindow::dispatchMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case pf::WM_CREATE: return onCreate(wParam, lParam);
    case pf::WM_TIMER: return onTimer(wParam, lParam);
    case pf::WM_QUERYENDSESSION: return onQueryEndSession(wParam, lParam);
    case pf::WM_ENDSESSION: return onEndSession(wParam, lParam);
    case pf::WM_COMMAND: return onCommand(wParam, lParam);
    case pf::WM_NOTIFY: return onNotify(wParam, lParam);
    case pf::WM_PARENTNOTIFY: return onParentNotify(wParam, lParam);
    case pf::WM_SYSCOMMAND: return onSysCommand(wParam, lParam);
    case pf::WM_DISPLAYCHANGE: return onDisplayChange(wParam, lParam);
    case pf::WM_LBUTTONDBLCLK: return onLButtonDblClk(wParam, lParam);
    case pf::WM_LBUTTONDOWN: return onLButtonDown(wParam, lParam);
    case pf::WM_LBUTTONUP: return onLButtonUp(wParam, lParam);
    case pf::WM_RBUTTONDBLCLK: return onRButtonDblClk(wParam, lParam);
    case pf::WM_RBUTTONDOWN: return onRButtonDown(wParam, lParam);
    case pf::WM_RBUTTONUP: return onRButtonUp(wParam, lParam);
    case pf::WM_MBUTTONDOWN: return onMButtonDown(wParam, lParam);
    case pf::WM_MBUTTONUP: return onMButtonUp(wParam, lParam);
    case pf::WM_MOUSEMOVE: return onMouseMove(wParam, lParam);
    case pf::WM_DROPFILES: return onDropFiles(wParam, lParam);
    case pf::WM_SETCURSOR: return onSetCursor(wParam, lParam);
    case pf::WM_CHAR: return onChar(wParam, lParam);
    case pf::WM_KEYDOWN: return onKeyDown(wParam, lParam);
    case pf::WM_KEYUP: return onKeyUp(wParam, lParam);
    case pf::WM_SYSCHAR: return onSysChar(wParam, lParam);
    case pf::WM_SYSKEYDOWN: return onSysKeyDown(wParam, lParam);
    case pf::WM_SYSKEYUP: return onSysKeyUp(wParam, lParam);
    case pf::WM_QUERYOPEN: return onQueryOpen(wParam, lParam);
    case pf::WM_SIZE: return onSize(wParam, lParam);
    case pf::WM_SIZING: return onSizing(wParam, lParam);
    case pf::WM_GETMINMAXINFO: return onGetMinMaxInfo(wParam, lParam);
    case pf::WM_MOVE: return onMove(wParam, lParam);
    case pf::WM_MOVING: return onMoving(wParam, lParam);
    case pf::WM_WINDOWPOSCHANGED: return onWindowPosChanged(wParam, lParam);
    case pf::WM_WINDOWPOSCHANGING: return onWindowPosChanging(wParam, lParam);
    case pf::WM_ENTERSIZEMOVE: return onEnterSizeMove(wParam, lParam);
    case pf::WM_EXITSIZEMOVE: return onExitSizeMove(wParam, lParam);
    case pf::WM_INITMENUPOPUP: return onInitMenuPopup(wParam, lParam);
    case pf::WM_CONTEXTMENU: return onContextMenu(wParam, lParam);
    case pf::WM_ACTIVATEAPP: return onActivateApp(wParam, lParam);
    case pf::WM_ACTIVATE: return onActivate(wParam, lParam);
    case pf::WM_SETFOCUS: return onSetFocus(wParam, lParam);
    case pf::WM_KILLFOCUS: return onKillFocus(wParam, lParam);
    case pf::WM_HSCROLL: return onHScroll(wParam, lParam);
    case pf::WM_VSCROLL: return onVScroll(wParam, lParam);
    case pf::WM_PALETTECHANGED: return onPaletteChanged(wParam, lParam);
    case pf::WM_QUERYNEWPALETTE: return onQueryNewPalette(wParam, lParam);
    case pf::WM_SYSCOLORCHANGE: return onSysColorChange(wParam, lParam);
    case pf::WM_NCACTIVATE: return onNcActivate(wParam, lParam);
    case pf::WM_NCHITTEST: return onNcHitTest(wParam, lParam);
    case pf::WM_IME_CHAR: return onImeChar(wParam, lParam);
    case pf::WM_COPYDATA: return onCopyData(wParam, lParam);
    case kMciNotify: return onMciNotify(wParam, lParam);
    case pf::WM_ERASEBKGND: return onEraseBkgnd(wParam, lParam);
    case pf::WM_DEVICECHANGE: return onDeviceChange(wParam, lParam);
    default: return defaultHandler(message, wParam, lParam);
    }
}

// Uses a class that is already registered and does not ask confirmCreate. Like create and createEx
// it returns 0 for a live object, so hwnd_ is not overwritten while it names a window.
int FCWindow::createOfClass(const char* classNameToUse) {
    if (isLive()) return 0;
    return createWindow(classNameToUse, false);
}

namespace {

// The class fields both registration records share, from the object's own
// class description.
template <typename Record>
void describeClass(FCWindow& window, Record& record) {
    record.style = window.classStyle();
    // Sharing this procedure is what connects a window of the class to its object through
    // kObjectSlot.
    record.lpfnWndProc = &FCWindow::windowProc;
    record.cbClsExtra = window.classExtraBytes();
    record.cbWndExtra = window.windowExtraBytes();
    record.hInstance = processInstance();
    record.hIcon = window.classIcon();
    record.hCursor = window.classCursor();
    record.hbrBackground = window.classBackground();
    record.lpszMenuName = window.classMenuName();
    record.lpszClassName = window.className();
}

}  // namespace

// Registration fails when the class name is already taken, as for a second window of the same
// class; creation then goes through createOfClass. So confirmCreate is asked only when this call
// registered the class.
int FCWindow::create() {
    if (isLive()) return 0;
    pf::WNDCLASSA record{};
    describeClass(*this, record);
    int result = pf::RegisterClassA(&record) != 0 ? createWindow(record.lpszClassName, true)
                                                  : createOfClass(record.lpszClassName);
    // Windows sets no cursor by itself for a class without one, so the arrow replaces whatever
    // cursor was showing before.
    if (result != 0 && record.hCursor == nullptr) pf::SetCursor(pf::LoadCursorA(nullptr, pf::IDC_ARROW));
    return result;
}

// Works like create, but also registers a small icon and asks for no confirmation on either path.
int FCWindow::createEx() {
    if (isLive()) return 0;
    pf::WNDCLASSEXA record{};
    // RegisterClassExA checks this size and fails without it.
    record.cbSize = sizeof(pf::WNDCLASSEXA);
    describeClass(*this, record);
    record.hIconSm = classSmallIcon();
    int result = pf::RegisterClassExA(&record) != 0 ? createWindow(record.lpszClassName, false)
                                                    : createOfClass(record.lpszClassName);
    if (result != 0 && record.hCursor == nullptr) pf::SetCursor(pf::LoadCursorA(nullptr, pf::IDC_ARROW));
    return result;
}

// CreateWindowExA sends WM_CREATE before it returns, so onCreate has finished by the time the
// handle is tested. Returns 1 only after the window was shown and afterCreate has run.
int FCWindow::createWindow(const char* classNameToUse, bool askConfirm) {
    hwnd_ = pf::CreateWindowExA(exStyle(), classNameToUse, windowTitle(), style(), windowX(), windowY(),
                                windowWidth(), windowHeight(), parentWindow(), windowMenu(), processInstance(),
                                this);
    if (!isLive()) return 0;
    // The window already exists when confirmCreate is asked; a refusal skips ShowWindow, update
    // and afterCreate.
    if (askConfirm && !confirmCreate()) return 0;
    pf::ShowWindow(hwnd_, showCommand());
    update();
    afterCreate();
    return 1;
}
