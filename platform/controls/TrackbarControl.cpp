// The trackbar: a thumb on a channel between a minimum and a maximum,
// moved by line and page steps from the keyboard, by clicks on the channel
// and by dragging; every move is told to the parent as WM_HSCROLL (or
// WM_VSCROLL for TBS_VERT) with its TB_ code.
#include <algorithm>
#include <utility>

#include "platform/controls/CommonControls.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Keeps a whole-number position inside a range and converts it to pixels and back. Keys and clicks
// on the channel go through moveBy(), a drag goes through positionAt(); either way position_ is
// changed first and the parent told afterwards, so a parent that asks for TBM_GETPOS while
// handling the notice reads the new value. Positions set by TBM_SETPOS or moved by a new range are
// not reported. channel() is the one source of the geometry, shared by drawing and mouse handling,
// so the two agree.
constexpr LONG kThumbLength = 10;  // along the channel
constexpr LONG kThumbBreadth = 18;

class TrackbarControl : public detail::Control {
public:
    TrackbarControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case TBM_GETPOS:
            return position_;
        case TBM_GETRANGEMIN:
            return minimum_;
        case TBM_GETRANGEMAX:
            return maximum_;
        case TBM_SETPOS:
            // The value is clamped against the present range, so the range has to be set first:
            // with 0 to 100, setting 150 stores 100, and raising the maximum to 200 later leaves
            // it at 100.
            position_ = clamped(static_cast<LONG>(lParam));
            if (wParam != 0) invalidate();
            return 0;
        case TBM_SETRANGE:
            // Both bounds travel as signed 16-bit halves; the cast to short restores the sign, so
            // 0xFFF6 becomes -10. Wider bounds need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
            minimum_ = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            maximum_ = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
            return rangeChanged(wParam != 0);
        case TBM_SETRANGEMIN:
            minimum_ = static_cast<LONG>(lParam);
            return rangeChanged(wParam != 0);
        case TBM_SETRANGEMAX:
            maximum_ = static_cast<LONG>(lParam);
            return rangeChanged(wParam != 0);
        case TBM_SETPAGESIZE:
            return std::exchange(page_, static_cast<LONG>(lParam));
        case TBM_GETPAGESIZE:
            return page_;
        case TBM_SETLINESIZE:
            return std::exchange(line_, static_cast<LONG>(lParam));
        case TBM_GETLINESIZE:
            return line_;
        case TBM_SETTICFREQ:
            // The step must be at least 1, because the tick loop in paint() advances by it and
            // would not end with 0.
            ticFrequency_ = std::max<LONG>(1, static_cast<LONG>(wParam));
            invalidate();
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_KEYUP:
            if (isMoveKey(static_cast<int>(wParam))) report(TB_ENDTRACK);
            return 0;
        case WM_LBUTTONDOWN:
            press(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                const LONG next = positionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                // Mouse moves that stay within one position are not reported.
                if (next != position_) {
                    position_ = next;
                    invalidate();
                    report(TB_THUMBTRACK, position_);
                }
            }
            return 0;
        case WM_LBUTTONUP: {
            // Both flags are read and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED
            // back here; that case clears them, so reading them later would lose the two closing
            // reports.
            const bool dragged = std::exchange(dragging_, false);
            const bool tracked = std::exchange(tracking_, false);
            if (GetCapture() == window()) ReleaseCapture();
            if (dragged) report(TB_THUMBPOSITION, position_);
            if (tracked) report(TB_ENDTRACK);
            return 0;
        }
        case WM_CAPTURECHANGED:
            dragging_ = false;
            tracking_ = false;
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            invalidate();
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    bool vertical() const { return (style() & TBS_VERT) != 0; }
    // std::clamp needs its upper bound not to be below the lower one, hence the std::max. With a
    // minimum of 10 and a maximum of 5, any value gives 10.
    LONG clamped(LONG value) const { return std::clamp(value, minimum_, std::max(minimum_, maximum_)); }

    LRESULT rangeChanged(bool redraw) {
        position_ = clamped(position_);
        if (redraw) invalidate();
        return 0;
    }

    static bool isMoveKey(int key) {
        return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
               key == VK_NEXT || key == VK_HOME || key == VK_END;
    }

    // The position is cut to 16 bits in the message: 70000 arrives as 4464, so a parent with a
    // large range has to ask for TBM_GETPOS. Codes other than the two thumb codes carry 0.
    void report(WORD code, LONG position = 0) const {
        HWND parent = GetParent(window());
        if (parent == nullptr) return;
        SendMessageA(parent, vertical() ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window()));
    }

    void moveBy(WORD code, LONG delta) {
        // The report goes out even if clamping left the position where it was, as with a line down
        // at the maximum.
        position_ = clamped(position_ + delta);
        invalidate();
        report(code);
    }

    void key(int key) {
        switch (key) {
        case VK_LEFT:
        case VK_UP:
            moveBy(TB_LINEUP, -line_);
            return;
        case VK_RIGHT:
        case VK_DOWN:
            moveBy(TB_LINEDOWN, line_);
            return;
        case VK_PRIOR:
            moveBy(TB_PAGEUP, -page_);
            return;
        case VK_NEXT:
            moveBy(TB_PAGEDOWN, page_);
            return;
        case VK_HOME:
            position_ = minimum_;
            invalidate();
            report(TB_TOP);
            return;
        case VK_END:
            // Clamping matters when the maximum lies below the minimum; End then lands on the
            // minimum.
            position_ = clamped(maximum_);
            invalidate();
            report(TB_BOTTOM);
            return;
        default:
            return;
        }
    }

    // The channel runs between the thumb's centre at the minimum and at
    // the maximum.
    void channel(LONG& from, LONG& to) const {
        RECT client{};
        GetClientRect(window(), &client);
        const LONG length = vertical() ? client.bottom - client.top : client.right - client.left;
        // Half a thumb plus a margin of 4 is kept free at both ends: a control 200 pixels long has
        // its channel from 9 to 191.
        from = kThumbLength / 2 + 4;
        // The end is kept at least one pixel past the start, so positionAt() never divides by zero
        // in a tiny control.
        to = std::max(from + 1, length - kThumbLength / 2 - 4);
    }

    LONG offsetOf(LONG position) const {
        LONG from = 0;
        LONG to = 0;
        channel(from, to);
        // An empty or reversed range counts as a span of 1 to keep the division below defined.
        const LONG span = std::max<LONG>(1, maximum_ - minimum_);
        // The product is formed in 64 bits so that a wide range does not overflow. In a range of 0
        // to 100 on a channel from 9 to 191, position 50 lies at 9 + 50 * 182 / 100 = 100.
        return from + static_cast<LONG>(static_cast<long long>(position - minimum_) * (to - from) / span);
    }

    LONG positionAt(POINT point) const {
        LONG from = 0;
        LONG to = 0;
        channel(from, to);
        const LONG at = vertical() ? point.y : point.x;
        const LONG span = maximum_ - minimum_;
        const long long scaled = static_cast<long long>(at - from) * span;
        const LONG length = to - from;
        // Half the length is added to round to the nearest position, with the sign of the value
        // because integer division cuts toward zero. On a channel from 9 to 191 with a range of 0
        // to 100, pixel 63 gives (5400 + 91) / 182 = 30, where plain division would give 29.
        // Points beyond the channel are clamped to the range.
        return clamped(minimum_ + static_cast<LONG>((scaled + (scaled >= 0 ? length / 2 : -length / 2)) / length));
    }

    void press(POINT point) {
        if (GetFocus() != window()) SetFocus(window());
        // With the capture held, moves and the button release arrive even when the mouse leaves
        // the control.
        SetCapture(window());
        const LONG thumb = offsetOf(position_);
        const LONG at = vertical() ? point.y : point.x;
        // Set before any report, so a page click is also closed by TB_ENDTRACK when the button is
        // released.
        tracking_ = true;
        // A press on the thumb starts a drag and moves nothing yet; with the thumb's centre at
        // 100, pixels 95 to 105 count.
        if (at >= thumb - kThumbLength / 2 && at <= thumb + kThumbLength / 2) {
            dragging_ = true;
            return;
        }
        // A press beside the thumb moves one page toward the mouse. dragging_ stays false, so
        // later mouse moves have no effect.
        if (at < thumb) moveBy(TB_PAGEUP, -page_);
        else moveBy(TB_PAGEDOWN, page_);
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        detail::fillRect(dc, client, colours.face);
        LONG from = 0;
        LONG to = 0;
        channel(from, to);
        const bool enabled = IsWindowEnabled(window()) != 0;
        const LONG middle = vertical() ? (client.left + client.right) / 2 : (client.top + client.bottom) / 2;
        const RECT track = vertical() ? RECT{middle - 2, from, middle + 2, to} : RECT{from, middle - 2, to, middle + 2};
        detail::fillRect(dc, track, colours.track);
        detail::frameRect(dc, track, colours.border);
        if ((style() & TBS_AUTOTICKS) != 0 && (style() & TBS_NOTICKS) == 0 && maximum_ > minimum_) {
            // Ticks are counted from the minimum, so the maximum gets one only if the step reaches
            // it: 0 to 100 by 30 draws 0, 30, 60 and 90.
            for (LONG tick = minimum_; tick <= maximum_; tick += ticFrequency_) {
                const LONG at = offsetOf(tick);
                if (vertical()) detail::drawLine(dc, middle + kThumbBreadth / 2 + 2, at, middle + kThumbBreadth / 2 + 5, at, colours.border);
                else detail::drawLine(dc, at, middle + kThumbBreadth / 2 + 2, at, middle + kThumbBreadth / 2 + 5, colours.border);
            }
        }
        if ((style() & TBS_NOTHUMB) == 0) {
            const LONG at = offsetOf(position_);
            const RECT thumb = vertical() ? RECT{middle - kThumbBreadth / 2, at - kThumbLength / 2,
                                                 middle + kThumbBreadth / 2, at + kThumbLength / 2}
                                          : RECT{at - kThumbLength / 2, middle - kThumbBreadth / 2,
                                                 at + kThumbLength / 2, middle + kThumbBreadth / 2};
            detail::fillRect(dc, thumb, enabled ? colours.highlight : colours.border);
        }
        if (GetFocus() == window()) {
            RECT focus{client.left, client.top, client.right, client.bottom};
            DrawFocusRect(dc, &focus);
        }
    }

    LONG minimum_ = 0;
    LONG maximum_ = 100;
    LONG position_ = 0;
    LONG page_ = 20;
    LONG line_ = 1;
    LONG ticFrequency_ = 1;
    // True while the thumb is held; tracking_ is then true as well, but is also set by a press on
    // the channel.
    bool dragging_ = false;
    bool tracking_ = false;
};

}  // namespace

// Only a null pointer fails; the requested classes are not read, and nothing is registered here.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) { return init != nullptr ? 1 : 0; }

namespace detail {

void registerTrackbarClass() { registerControlClass(TRACKBAR_CLASSA, controlProcedure<TrackbarControl>); }

}  // namespace detail
}  // namespace platform
