// The animation control: an AVI clip played on a window timer.
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Animate.h"
#include "platform/movie/AviClip.h"
#include "platform/system/Debug.h"
#include "platform/system/Module.h"
#include "platform/windows/Painting.h"
#include "platform/system/Resources.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/gdi/internal/GdiObjects.h"
#include "platform/files/internal/HostPath.h"

namespace platform {
namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr WORD kLastFrame = 0xFFFF;
// Clip files larger than this are refused unread.
constexpr std::uintmax_t kLargestClipFile = 64u << 20;

// Loads a whole clip file into `bytes`, after mapping its Windows path to the host's. A missing
// file, a folder, a file above the limit or a short read gives false.
bool readClipFile(const char* name, std::vector<BYTE>& bytes) {
    HostPath host;
    if (mapToHost(name, host) != 0 || !host.exists || host.isFolder) return false;
    std::ifstream in(host.path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() answers -1 on failure, so the sign is tested before the cast to unsigned.
    if (size < 0 || static_cast<std::uintmax_t>(size) > kLargestClipFile) return false;
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<bool>(in);
}

// Ticks of the window timer go through advance() to show(), which has the clip decode the frame
// and asks for a repaint. paint() only copies the picture the clip holds, so extra repaints do not
// move the clip on.
class AnimateControl : public detail::Control {
public:
    AnimateControl(HWND window, const CREATESTRUCTA* create)
        : Control(window), instance_(create != nullptr ? create->hInstance : nullptr) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case ACM_OPENA:
            return open(wParam, lParam) ? TRUE : FALSE;
        case ACM_PLAY:
            // The cast through UINT keeps the low 32 bits, so a count of -1 sent as 0xFFFFFFFF in
            // a wider wParam still arrives as -1.
            return play(static_cast<int>(static_cast<UINT>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                        HIWORD(static_cast<std::uintptr_t>(lParam)))
                       ? TRUE
                       : FALSE;
        case ACM_STOP:
            stop();
            return TRUE;
        case WM_TIMER:
            if (wParam == kFrameTimer) {
                advance();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole control
        // Playback ends here without stop(), so the parent gets no ACN_STOP from a control that is
        // being destroyed.
        case WM_DESTROY:
            KillTimer(window(), kFrameTimer);
            playing_ = false;
            break;
        default:
            break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    bool open(WPARAM moduleArgument, LPARAM source) {
        // The old clip goes before the new one is looked for, so a failed open leaves the control
        // empty.
        close();
        if (source == 0) return true;
        const char* name = reinterpret_cast<const char*>(source);
        std::vector<BYTE> bytes;
        bool found = false;
        if (IS_INTRESOURCE(name)) {
            HMODULE module = moduleArgument != 0 ? reinterpret_cast<HMODULE>(moduleArgument)
                                                 : reinterpret_cast<HMODULE>(instance_);
            if (module == nullptr) module = programModule();
            found = findResource(module, "AVI", static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)), bytes);
        } else {
            found = readClipFile(name, bytes);
        }
        if (!found) return false;
        // Loaded into a local first: clip_ is set only once the data was accepted and frame 0
        // could be shown.
        auto clip = std::make_unique<AviClip>();
        std::string error;
        if (!clip->load(std::move(bytes), error) || !clip->showFrame(0)) {
            OutputDebugStringA(("animation control: the clip is refused: " + error + "\n").c_str());
            return false;
        }
        clip_ = std::move(clip);
        // Taken once from frame 0 and kept for the whole clip, even when a later frame has another
        // colour in that corner.
        key_ = clip_->picture().empty() ? 0 : clip_->picture()[0];
        if ((style() & ACS_CENTER) == 0)
            SetWindowPos(window(), nullptr, 0, 0, clip_->width(), clip_->height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        invalidate();
        if ((style() & ACS_AUTOPLAY) != 0) play(-1, 0, kLastFrame);
        return true;
    }

    void close() {
        stop();
        if (clip_) invalidate();
        clip_.reset();
    }

    // With 10 frames, from 2 to 0xFFFF becomes 2 to 9, while an end of 10 is refused. The range is
    // checked before stop(), so a refused request leaves a running playback alone.
    bool play(int repeat, WORD from, WORD to) {
        if (!clip_) return false;
        const DWORD last = clip_->frameCount() - 1;
        // 0xFFFF stands for the last frame as the end of the range; as its
        // start it stands for the first, so that "from 0xFFFF to 0xFFFF"
        // plays the whole clip.
        const DWORD first = from == kLastFrame ? 0 : from;
        const DWORD end = to == kLastFrame ? last : to;
        if (first > end || end > last) return false;
        stop();
        from_ = first;
        to_ = end;
        // A count of 0 plays once. A negative count never reaches 0 in advance(), so it plays
        // without end.
        repeatsLeft_ = repeat == 0 ? 1 : repeat;
        playing_ = true;
        // playing_ is already true here, so when the first frame turns out damaged, the stop()
        // inside show() still pairs this ACN_START with an ACN_STOP.
        notify(ACN_START);
        if (!show(first)) return false;
        // Rounds microseconds to the nearest millisecond: 66667 gives 67. Below 500 the result is
        // 0, which is raised to 1.
        const DWORD interval = (clip_->microSecondsPerFrame() + 500) / 1000;
        SetTimer(window(), kFrameTimer, interval == 0 ? 1 : interval);
        return true;
    }

    // The early return keeps ACN_STOP from going out when nothing plays. playing_ is cleared
    // before the notification, so a parent that answers with ACM_STOP does not cause a second one.
    void stop() {
        if (!playing_) return;
        KillTimer(window(), kFrameTimer);
        playing_ = false;
        notify(ACN_STOP);
    }

    // Shows a frame; a damaged one stops the clip.
    bool show(DWORD frame) {
        current_ = frame;
        invalidate();
        if (clip_->showFrame(frame)) return true;
        OutputDebugStringA("animation control: a damaged frame stops the clip\n");
        stop();
        return false;
    }

    // Playing 0 to 2 twice: the ticks show 1 and 2, the next lowers the count to 1 and shows 0,
    // then 1 and 2 follow, and the last tick lowers it to 0 and stops with frame 2 still shown.
    void advance() {
        if (!playing_ || !clip_) return;
        if (current_ < to_) {
            show(current_ + 1);
            return;
        }
        if (repeatsLeft_ > 0) --repeatsLeft_;
        if (repeatsLeft_ == 0) {
            stop();
            return;
        }
        show(from_);
    }

    void paint(HDC dc) override {
        RECT client{};
        GetClientRect(window(), &client);
        HWND parent = GetParent(window());
        HBRUSH background = nullptr;
        if (parent != nullptr)
            background = reinterpret_cast<HBRUSH>(
                SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window())));
        if (background != nullptr) FillRect(dc, &client, background);
        else detail::fillRect(dc, client, detail::look().face);
        if (!clip_) return;

        // A copy, so that replacing the key colour below leaves the clip's own picture as it was.
        std::vector<DWORD> pixels = clip_->picture();
        if ((style() & ACS_TRANSPARENT) != 0) {
            COLORREF back = 0x00FFFFFF;
            // Read only after WM_CTLCOLORSTATIC was sent above, since the parent sets the colour
            // while it handles that message.
            if (DeviceContext* context = gdi::liveContext(dc)) back = context->bkColor;
            // A COLORREF is 0x00BBGGRR and the pixels are 0x00RRGGBB, so red and blue change
            // places: 0x00C08040 becomes 0x004080C0.
            const DWORD replacement = ((back & 0xFF) << 16) | (back & 0xFF00) | ((back >> 16) & 0xFF);
            for (DWORD& pixel : pixels)
                if (pixel == key_) pixel = replacement;
        }
        int x = 0, y = 0;
        if ((style() & ACS_CENTER) != 0) {
            // A clip of 60 in a control of 100 starts at 20. A clip larger than the control gets a
            // negative offset and loses both edges.
            x = (client.right - clip_->width()) / 2;
            y = (client.bottom - clip_->height()) / 2;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = clip_->width();
        info.bmiHeader.biHeight = -clip_->height();  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, x, y, clip_->width(), clip_->height(), 0, 0, clip_->width(), clip_->height(), pixels.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
    }

    HINSTANCE instance_;
    std::unique_ptr<AviClip> clip_;
    DWORD key_ = 0;  // the clip's background colour, 0x00RRGGBB
    bool playing_ = false;
    DWORD from_ = 0;
    DWORD to_ = 0;
    DWORD current_ = 0;
    int repeatsLeft_ = 0;  // -1: without end
};

}  // namespace

namespace detail {

void registerAnimateClass() { registerControlClass(ANIMATE_CLASSA, controlProcedure<AnimateControl>); }

}  // namespace detail
}  // namespace platform
