// The STATIC control: a label, a rectangle or a frame.
#include "platform/controls/Controls.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

class StaticControl : public detail::Control {
public:
    StaticControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT: {
            const LRESULT answer = DefWindowProcA(window(), message, wParam, lParam);
            invalidate();
            return answer;
        }
        case WM_LBUTTONDOWN:
            if ((style() & SS_NOTIFY) != 0) notify(STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if ((style() & SS_NOTIFY) != 0) notify(STN_DBLCLK);
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const DWORD kind = style() & SS_TYPEMASK;
        switch (kind) {
        case SS_BLACKRECT:
            detail::fillRect(dc, client, RGB(0, 0, 0));
            return;
        case SS_GRAYRECT:
            detail::fillRect(dc, client, colours.border);
            return;
        case SS_WHITERECT:
            detail::fillRect(dc, client, RGB(255, 255, 255));
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
        case SS_ETCHEDFRAME:
            detail::fillRect(dc, client, colours.face);
            detail::frameRect(dc, client, kind == SS_BLACKFRAME   ? RGB(0, 0, 0)
                                          : kind == SS_WHITEFRAME ? RGB(255, 255, 255)
                                                                  : colours.border);
            return;
        case SS_ETCHEDHORZ:
            detail::fillRect(dc, client, colours.face);
            detail::drawLine(dc, client.left, client.top, client.right, client.top, colours.border);
            return;
        case SS_ETCHEDVERT:
            detail::fillRect(dc, client, colours.face);
            detail::drawLine(dc, client.left, client.top, client.left, client.bottom, colours.border);
            return;
        default:
            break;
        }
        detail::fillRect(dc, client, colours.face);
        if ((style() & SS_SUNKEN) != 0) detail::frameRect(dc, client, colours.border);
        UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        if (kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
        if ((style() & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
        if ((style() & SS_CENTERIMAGE) != 0) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
        detail::drawText(dc, font(), detail::windowText(window()), client, format,
                         IsWindowEnabled(window()) ? colours.text : colours.grayText);
    }
};

}  // namespace

namespace detail {

void registerStaticClass() { registerControlClass(WC_STATICA, controlProcedure<StaticControl>); }

}  // namespace detail
}  // namespace platform
