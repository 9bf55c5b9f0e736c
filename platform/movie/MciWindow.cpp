/*
 * Runs the window that shows a movie. Its creation allocates the state, opens the file as a device
 * and enters that device in the device table, so that mciSendCommandA can drive it by id. From
 * then on the window passes its client size to the decoder and paints the latest picture the
 * decoder has. The device is closed by MCI_CLOSE or by WM_DESTROY, and the state goes last, in
 * WM_NCDESTROY.
 */
#include "platform/movie/MciWindow.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/system/Debug.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Painting.h"
#include "platform/files/internal/HostPath.h"
#include "platform/movie/detail/MciDevices.h"

namespace platform {
namespace {

// What MCIWndCreateA hands to the window's creation.
struct CreateRequest {
    const char* file;
    DWORD options;
};

// What a movie window keeps, from WM_NCCREATE to WM_NCDESTROY.
struct MovieWindowState {
    // Shared with the device table, so the window can still paint from it after mciSendCommandA
    // has taken the id away.
    std::shared_ptr<detail::MovieDevice> device;
    MCIDEVICEID id = 0;
};

MovieWindowState* stateOf(HWND window) {
    return reinterpret_cast<MovieWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The id may already have been closed through mciSendCommandA, in which case the table gives
// nothing and only the window's own pointer is closed. Otherwise close() runs twice on the same
// device and has to bear that. A second call of this function finds id 0 and no device, and does
// nothing.
void closeDevice(MovieWindowState& state) {
    if (state.id != 0) {
        if (std::shared_ptr<detail::MciDevice> device = detail::removeMciDevice(state.id)) device->close();
        state.id = 0;
    }
    if (state.device) state.device->close();
    state.device.reset();
}

void openFile(HWND window, MovieWindowState& state, const char* file, DWORD style) {
    if (file == nullptr || file[0] == '\0') return;
    state.device = std::make_shared<detail::MovieDevice>(window);
    HostPath host;
    bool opened = mapToHost(file, host) == 0 && host.exists && !host.isFolder && state.device->open(host.path);
    if (!opened) OutputDebugStringA((std::string("movie window: cannot open ") + file + "\n").c_str());
    // The device gets its id whether or not the file opened, so that a failed movie can still
    // answer commands.
    state.id = detail::addMciDevice(state.device);
    state.device->setId(state.id);
    if (opened && (style & MCIWNDF_NOAUTOSIZEWINDOW) == 0) {
        const MovieDecoder& movie = state.device->decoder();
        if (movie.width() > 0 && movie.height() > 0)
            SetWindowPos(window, nullptr, 0, 0, movie.width(), movie.height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Read again after the resizing, because the movie's size was given to the whole window and a
    // border makes the client area smaller. A window still at 0 by 0 changes nothing, since
    // setFrameSize ignores such a size.
    RECT client{};
    GetClientRect(window, &client);
    state.device->decoder().setFrameSize(client.right, client.bottom);
}

void paint(HWND window, MovieWindowState& state) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    std::vector<DWORD> pixels;
    LONG width = 0, height = 0;
    if (state.device && state.device->decoder().latestFrame(pixels, width, height)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The picture may still have the size from before a resize, so it is stretched to the
        // client area.
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width, height, pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window, &ps);
}

LRESULT movieWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MovieWindowState* state = stateOf(window);
    switch (message) {
    case WM_NCCREATE:
        // WM_NCCREATE comes before WM_CREATE, so the state is in place when openFile needs it.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new MovieWindowState));
        return TRUE;
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto* request = static_cast<const CreateRequest*>(create->lpCreateParams);
        if (state != nullptr && request != nullptr) openFile(window, *state, request->file, request->options);
        return 0;
    }
    case WM_SIZE:
        // The two sizes are packed in lParam: 0x00F00140 is 320 wide and 240 high.
        if (state != nullptr && state->device)
            state->device->decoder().setFrameSize(LOWORD(static_cast<std::uintptr_t>(lParam)),
                                                  HIWORD(static_cast<std::uintptr_t>(lParam)));
        break;
    case WM_ERASEBKGND:
        return 1;  // the frame covers everything
    case WM_PAINT:
        if (state != nullptr) {
            paint(window, *state);
            return 0;
        }
        break;
    case MCI_CLOSE:
        if (state != nullptr) closeDevice(*state);
        return 0;
    case MCIWNDM_GETDEVICEID:
        // The table is asked too, because a close through mciSendCommandA leaves state->id as it
        // was.
        return state != nullptr && state->id != 0 && detail::findMciDevice(state->id) ? state->id : 0;
    case WM_DESTROY:
        if (state != nullptr) closeDevice(*state);
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        // Messages can still arrive between WM_DESTROY and this one, so the state has to live
        // until here.
        delete state;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerMovieWindowClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = movieWindowProcedure;
        windowClass.lpszClassName = MCIWND_WINDOW_CLASS;
        RegisterClassA(&windowClass);
    });
}

}  // namespace

HWND MCIWndCreateA(HWND parent, HINSTANCE instance, DWORD style, const char* file) {
    registerMovieWindowClass();
    // The window styles are the high word; the low word holds the options.
    CreateRequest request{file, style & 0xFFFFu};
    // The request may stay on the stack, since WM_CREATE is handled before CreateWindowExA
    // returns. A style of 0x40000001 gives the window style 0x40000000 and the option 0x0001.
    return CreateWindowExA(0, MCIWND_WINDOW_CLASS, nullptr, style & 0xFFFF0000u, 0, 0, 0, 0, parent, nullptr,
                           instance, &request);
}

}  // namespace platform
