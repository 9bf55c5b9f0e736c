/*
 * Shows one picture by way of two surfaces: picture_ keeps it at its own size, and display_ holds
 * what the window shows, at the client size. Painting reads display_ alone; loading, sizing and
 * the timer refresh it from picture_. While the window is being sized, onSize draws a quick
 * stretch and restarts a timer, and onTimer later puts a resampled picture in its place. Closing
 * drops picture_, so the handlers test it before they use it.
 */
#include "game/UxCgView.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "platform/windows/Window.h"
#include "surface/FCDeviceContext.h"

UxCgView::UxCgView(pf::HWND parent) : FCWindow(parent) {}

UxCgView::~UxCgView() {
    // Sent and not posted, so the window is gone before the destructor goes on. While this body
    // runs, the virtual onClose still reaches this class's version; in the base destructor it
    // would not.
    if (isLive()) pf::SendMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
}

int UxCgView::windowKind() {
    return 23;
}

pf::UINT UxCgView::classStyle() {
    // Without CS_DBLCLKS a double click would arrive as a second press.
    return FCWindow::classStyle() | pf::CS_DBLCLKS;
}

const char* UxCgView::className() {
    return "UxCgView";
}

const char* UxCgView::windowTitle() {
    return "UxCgView";
}

pf::DWORD UxCgView::style() {
    return 0x80C50000;
}

void UxCgView::show(const char* fileName, long offset) {
    if (fileName == nullptr || !FCFileUty::exists(fileName)) return;
    if (!loadPicture(fileName, offset)) return;
    // With the flag set, display_ has the picture's size before setClientSize brings on onSize. If
    // the window gets the size asked for, onSize finds nothing to remake and starts no timer.
    // Without the flag the window keeps its size and the picture is resampled to it.
    if ((flags_ & kFitToPicture) != 0) {
        display_.copyFrom(*picture_);
        setClientSize(picture_->getWidth(), picture_->getHeight());
    } else {
        resampleToDisplay();
    }
    if (isLive()) redraw(nullptr, false);
}

bool UxCgView::loadPicture(const char* fileName, long offset) {
    try {
        // The surface is made for the first picture, or the first one after a close, and is used
        // again for later ones.
        if (!picture_) picture_ = std::make_unique<FCVSurface24>(true);
        FCFile file;
        if (file.openRead(fileName, true) != 0) return false;
        // seek gives back the position reached, and any other than the one asked for counts as a
        // failure. Offset 0 needs no seek, as the file has just been opened.
        if (offset != 0 && file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(offset)) != static_cast<pf::DWORD>(offset))
            return false;
        picture_->loadFile(file, 0, 0);
    } catch (const Diagnostic&) {
        // A Diagnostic or a lack of memory comes out as false, and show then returns before it
        // touches display_ or the window.
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return picture_->hasBitmap();
}

pf::SIZE UxCgView::clientSize() const {
    pf::RECT client{};
    // Without a window the size stays 0 x 0.
    if (hwnd_ != nullptr) pf::GetClientRect(hwnd_, &client);
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

void UxCgView::resampleToDisplay() {
    // Before the first onSize there may be no display bitmap to draw into; onSize makes it.
    if (!picture_ || !picture_->hasBitmap() || !display_.hasBitmap()) return;
    picture_->resampleInto(display_, FCRect(0, 0, picture_->getWidth(), picture_->getHeight()));
}

int UxCgView::onClose() {
    picture_.reset();
    return FCWindow::onClose();
}

void UxCgView::paint(pf::PAINTSTRUCT& ps) {
    FCRect area;
    area.set(ps.rcPaint);
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    FCDeviceContext target(ps.hdc, FCDeviceContext::kBorrowed);
    // display_ has the client area's size, so source and target share their coordinates: an
    // invalid part at (40, 30) is taken from (40, 30).
    display_.draw(target, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), area.getLeft(),
                  area.getTop());
}

pf::LRESULT UxCgView::onTimer(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (wParam == kSmoothTimer && (flags_ & kSmoothPending) != 0) {
        // A window timer repeats until it is killed, and one tick is enough here. The flag also
        // turns away a tick that was already queued when the timer was killed.
        pf::KillTimer(hwnd_, kSmoothTimer);
        flags_ &= ~kSmoothPending;
        if (picture_) {
            resampleToDisplay();
            redraw(nullptr, false);
        }
    }
    return FCWindow::onTimer(wParam, lParam);
}

pf::LRESULT UxCgView::onLButtonDblClk(pf::WPARAM wParam, pf::LPARAM lParam) {
    const pf::SIZE client = clientSize();
    // A window already at the picture's size leaves the double click to the base class.
    if (picture_ && (client.cx != picture_->getWidth() || client.cy != picture_->getHeight())) {
        setClientSize(picture_->getWidth(), picture_->getHeight());
        return 0;
    }
    return FCWindow::onLButtonDblClk(wParam, lParam);
}

pf::LRESULT UxCgView::onRButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) {
    // Posted, so the window still exists while the base class handles the click.
    pf::PostMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
    return FCWindow::onRButtonUp(wParam, lParam);
}

pf::LRESULT UxCgView::onSize(pf::WPARAM wParam, pf::LPARAM lParam) {
    // Minimising goes to the base class, so display_ keeps its size and content.
    if (wParam != pf::SIZE_RESTORED && wParam != pf::SIZE_MAXIMIZED) return FCWindow::onSize(wParam, lParam);
    const pf::SIZE client = clientSize();
    // A client area without pixels has nothing to show.
    if (client.cx < 1 || client.cy < 1) return 0;
    // The bitmap is made anew only for a different size, as a repeated size can use the old one.
    if (display_.getWidth() != client.cx || display_.getHeight() != client.cy) display_.create(client.cx, client.cy);
    if (picture_) {
        picture_->stretchDraw(display_, 0, 0, client.cx, client.cy, 0, 0, picture_->getWidth(),
                              picture_->getHeight(), FCVSurface24::kStretchColor);
        // At the picture's own size nothing is scaled, so no smooth pass is due. Otherwise
        // SetTimer with the same id restarts a running timer, and the delay counts from the last
        // size change.
        if (client.cx != picture_->getWidth() || client.cy != picture_->getHeight()) {
            flags_ |= kSmoothPending;
            pf::SetTimer(hwnd_, kSmoothTimer, kSmoothDelay);
        }
    } else {
        display_.fill(0);
    }
    return 0;
}

void UxCgView::setClientSize(int width, int height) {
    if (!isLive()) return;
    pf::RECT window{};
    pf::RECT client{};
    pf::GetWindowRect(hwnd_, &window);
    pf::GetClientRect(hwnd_, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are its size. A window of 816 x
    // 639 with a client area of 800 x 600 has 16 and 39 for its frame; a wish for 640 x 480 then
    // makes the window 656 x 519.
    const int dx = (window.right - window.left) - client.right;
    const int dy = (window.bottom - window.top) - client.bottom;
    pf::SetWindowPos(hwnd_, nullptr, 0, 0, width + dx, height + dy, pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}

void UxCgView::keepProportions(int edge, int width, int height, pf::RECT& rect) {
    const long w = rect.right - rect.left;
    const long h = rect.bottom - rect.top;
    // The picture counts as wider when its truncated quotient exceeds the
    // rectangle's exact one: W / H > w / h, that is (W / H) * h > w.
    const bool wider = static_cast<long long>(width / height) * h > w;
    // Multiplied before it is divided, to keep the fraction: for an 800 x 600 picture and a width
    // of 500 this is 500 * 600 / 800 = 375.
    const long heightForWidth = w * height / width;
    const long widthForHeight = h * width / height;
    switch (edge) {
    case kEdgeLeft:
    case kEdgeRight:
        rect.bottom = rect.top + heightForWidth;
        break;
    case kEdgeTop:
    case kEdgeBottom:
        rect.right = rect.left + widthForHeight;
        break;
    // At a corner either side could follow, and `wider` decides. For an 800 x 600 picture the
    // quotient is 1: a 500 x 400 rectangle keeps its width and becomes 500 x 375, while a 300 x
    // 400 one keeps its height and becomes 533 x 400. The corner opposite the one dragged stays in
    // place.
    case kEdgeTopLeft:
        if (wider) rect.left = rect.right - widthForHeight; else rect.top = rect.bottom - heightForWidth;
        break;
    case kEdgeTopRight:
        if (wider) rect.right = rect.left + widthForHeight; else rect.top = rect.bottom - heightForWidth;
        break;
    case kEdgeBottomLeft:
        if (wider) rect.left = rect.right - widthForHeight; else rect.bottom = rect.top + heightForWidth;
        break;
    case kEdgeBottomRight:
        if (wider) rect.right = rect.left + widthForHeight; else rect.bottom = rect.top + heightForWidth;
        break;
    default:
        break;
    }
}

pf::LRESULT UxCgView::onSizing(pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* rect = reinterpret_cast<pf::RECT*>(lParam);
    const int width = picture_ ? picture_->getWidth() : 0;
    const int height = picture_ ? picture_->getHeight() : 0;
    // keepProportions divides by the picture's sides, so zeros have to be turned away here. The
    // rectangle belongs to the sender of WM_SIZING and is corrected in place.
    if ((flags_ & kKeepProportions) == 0 || width <= 0 || height <= 0 || rect == nullptr ||
        rect->right <= rect->left || rect->bottom <= rect->top)
        return FCWindow::onSizing(wParam, lParam);
    keepProportions(static_cast<int>(wParam), width, height, *rect);
    return 0;
}
