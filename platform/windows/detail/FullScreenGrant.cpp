#include "platform/windows/detail/FullScreenGrant.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>

namespace platform::detail {
namespace {

// Set by the error handler while the desktop is asked: a check window
// named on the root may be gone (a manager that ended), and asking a gone
// window is an error that must not end the program.
std::atomic<bool> fullScreenAskFailed{false};

int noteFullScreenAskError(::Display*, XErrorEvent*) {
    fullScreenAskFailed = true;
    return 0;
}

// The first window named by a window-typed property, or None.
::Window windowProperty(::Display* display, ::Window of, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    if (XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return named;
}

// Whether the root's list of what the manager supports holds `wanted`.
bool supported(::Display* display, ::Window root, Atom wanted) {
    const Atom list = XInternAtom(display, "_NET_SUPPORTED", True);
    if (list == None || wanted == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, list, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && data != nullptr) {
        const auto* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = static_cast<Atom>(atoms[i]) == wanted;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// A manager runs when the root names a check window that names itself,
// and it takes requests for full screen when it lists the state.
bool managerGrantsFullScreen(::Display* display, ::Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const ::Window named = windowProperty(display, root, check);
    if (named == None) return false;
    fullScreenAskFailed = false;
    XSync(display, False);
    int (*previous)(::Display*, XErrorEvent*) = XSetErrorHandler(noteFullScreenAskError);
    const ::Window self = windowProperty(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (fullScreenAskFailed || self != named) return false;
    return supported(display, root, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True));
}

}  // namespace

FullScreenDesktop askFullScreenDesktop(SDL_Window* window) {
    FullScreenDesktop desktop;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return desktop;
    ::Display* display = info.info.x11.display;
    const ::Window own = info.info.x11.window;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, own, &attributes) == 0) return desktop;
    desktop.asked = true;
    desktop.size = SIZE{attributes.width, attributes.height};
    desktop.managed = managerGrantsFullScreen(display, attributes.root);
    return desktop;
}

bool fullScreenGranted(const FullScreenDesktop& desktop, SIZE screen) {
    if (!desktop.asked || desktop.managed) return true;
    return desktop.size.cx == screen.cx && desktop.size.cy == screen.cy;
}

}  // namespace platform::detail
