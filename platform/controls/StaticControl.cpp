// The STATIC control: a label, a rectangle, a frame or a picture.
#include "platform/controls/Controls.h"
#include "platform/controls/StaticImage.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

#include <algorithm>

namespace platform {
namespace {

// Answers the messages of a STATIC window and draws it from its style bits. Messages enter at
// handle(): text is stored by DefWindowProcA and a bitmap handle in image_, and both changes end
// in invalidate() so that a later paint() shows them. paint() chooses by the type bits of the
// style: rectangles, frames, lines and bitmaps are drawn and return at once, while other types
// fall through to the text drawing at the end. Clicks reach the parent only when the style has
// SS_NOTIFY.
class StaticControl : public detail::Control {
public:
    StaticControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT: {
            // The text is stored before the control is invalidated, so the repaint finds the new
            // text.
            const LRESULT answer = DefWindowProcA(window(), message, wParam, lParam);
            invalidate();
            return answer;
        }
        case STM_SETIMAGE:
            return setImage(static_cast<UINT>(wParam), reinterpret_cast<HBITMAP>(lParam));
        case STM_GETIMAGE:
            return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(image_) : 0;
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
    // A borrowed handle: nothing here deletes it, and null means that there is no picture.
    HBITMAP image_ = nullptr;

    LRESULT setImage(UINT type, HBITMAP image) {
        if (type != IMAGE_BITMAP) return 0;
        HBITMAP previous = image_;
        image_ = image;
        invalidate();
        return reinterpret_cast<LRESULT>(previous);
    }

    // The bitmap at the top-left corner, clipped to the control; a handle
    // that is no longer a live bitmap draws nothing.
    void paintImage(HDC dc, const RECT& client) const {
        BITMAP info{};
        if (image_ == nullptr || GetObjectType(image_) != OBJ_BITMAP || GetObjectA(image_, sizeof info, &info) == 0) return;
        HDC source = CreateCompatibleDC(nullptr);
        if (source == nullptr) return;
        HGDIOBJ old = SelectObject(source, image_);
        // SelectObject gives null when the bitmap cannot be selected, for example while another DC
        // holds it; then nothing is copied, but the DC is still deleted below.
        if (old != nullptr) {
            // The height can be negative, so its absolute value is used. A bitmap of 64 by -48 in
            // a control of 50 by 40 copies 50 by 40 pixels.
            const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
            BitBlt(dc, client.left, client.top, std::min<int>(info.bmWidth, client.right - client.left),
                   std::min(height, static_cast<int>(client.bottom - client.top)), source, 0, 0, SRCCOPY);
            // The bitmap is deselected before the DC goes, which leaves its owner free to select
            // it elsewhere or delete it.
            SelectObject(source, old);
        }
        DeleteDC(source);
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        // The type is a number within the masked bits, not a set of flags, so it is compared with
        // ==; flags such as SS_SUNKEN lie outside the mask and are tested with &.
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
        case SS_BITMAP:
            detail::fillRect(dc, client, colours.face);
            paintImage(dc, client);
            return;
        default:
            break;
        }
        detail::fillRect(dc, client, colours.face);
        if ((style() & SS_SUNKEN) != 0) detail::frameRect(dc, client, colours.border);
        UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        if (kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
        if ((style() & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
        // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is taken out again:
        // SS_CENTER with SS_CENTERIMAGE ends as DT_CENTER, DT_VCENTER and DT_SINGLELINE.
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
