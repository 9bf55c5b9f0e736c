// FCLayerViewport: the switch between plain window output and scaled output
// through an attached proxy window, with the software or GPU scaling.
#include "foundation/FCLock.h"
#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/ViewportScreenMode.h"

namespace {

// The size of the scaling work surface after a switch.
constexpr int kScaleWorkSide = 16;

void fillClientBlack(pf::HWND window) {
    if (window == nullptr) return;
    pf::RECT client{0, 0, 0, 0};
    pf::GetClientRect(window, &client);
    const pf::HDC dc = pf::GetDC(window);
    if (dc == nullptr) return;
    pf::FillRect(dc, &client, static_cast<pf::HBRUSH>(pf::GetStockObject(pf::BLACK_BRUSH)));
    pf::ReleaseDC(window, dc);
}

}  // namespace

pf::LRESULT FCLayerViewport::sendProxyMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (getHwnd() != nullptr && pf::IsWindow(getHwnd())) return pf::SendMessageA(getHwnd(), message, wParam, lParam);
    return onProxyMessage(message, wParam, lParam);
}

pf::LRESULT FCLayerViewport::onProxyMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // The window is made or deleted here, on its thread; the viewport's
    // pointer to it changes only in setScreenMode, under the viewport lock.
    if (message == kDeleteProxy) {
        delete reinterpret_cast<FCProxyLayerViewport*>(wParam);
        return 1;
    }
    const int width = static_cast<int>(lParam & 0xFFFF);
    const int height = static_cast<int>((lParam >> 16) & 0xFFFF);
    auto* proxy = new FCProxyLayerViewport(reinterpret_cast<pf::HWND>(wParam), 0, 0, width, height);
    proxy->setTarget(getHwnd());
    if (proxy->create() == 0) {
        delete proxy;
        return 0;
    }
    pf::ShowWindow(proxy->getHwnd(), pf::SW_SHOWNORMAL);
    return reinterpret_cast<pf::LRESULT>(proxy);
}

void FCLayerViewport::setScreenMode(pf::HWND focusWindow, pf::HWND parentWindow, int options,
                                    const ViewportScreenMode& record, const RendererCaps& caps) {
    const bool fullScreen = (options & kScreenModeFullScreen) != 0;
    const std::int32_t mode = fullScreen ? record.fullScreenMode : record.windowMode;
    if (record.rectMapping) {
        displayOptions_ |= kRoundedMapping;
    } else {
        displayOptions_ &= ~kRoundedMapping;
    }
    // A proxy left by a scaled mode that fell back to 0 still has to go.
    const bool settled = (proxy_ != nullptr) == (mode != 0);
    if ((options & kScreenModeForce) == 0 && mode == screenMode_ && record.monitor == targetMonitor_ && settled)
        return;

    // The kind of change goes by the proxy: a scaled mode that fell back to
    // 0 keeps its proxy until the switch back to 0 takes it away.
    const bool attach = proxy_ == nullptr && mode != 0;
    const bool detach = proxy_ != nullptr && mode == 0;
    const bool between = proxy_ != nullptr && mode != 0;
    {
        // Compose reads the proxy under the viewport lock. A running paint
        // ends first; none starts until the switch is done.
        FCLock hold(viewportLock_);
        PaintPause quiet(*this);
        if (isLive()) pf::UpdateWindow(getHwnd());
        scaleWork_.create(kScaleWorkSide, kScaleWorkSide);

        if (attach) {
            int width = surface_.getWidth();
            int height = surface_.getHeight();
            if (fullScreen && record.displayWidth > 0 && record.displayHeight > 0) {
                width = record.displayWidth;
                height = record.displayHeight;
            }
            const pf::LPARAM size = static_cast<pf::LPARAM>((width & 0xFFFF) | (height & 0xFFFF) << 16);
            const pf::LRESULT made = sendProxyMessage(kMakeProxy, reinterpret_cast<pf::WPARAM>(parentWindow), size);
            if (made != 0) {
                proxy_ = reinterpret_cast<FCProxyLayerViewport*>(made);
                scaledSurface_.reset();
                applyRendererMode(focusWindow, mode, record.monitor, caps, options);
                fillClientBlack(getHwnd());
                if (isLive()) pf::EnableWindow(getHwnd(), pf::FALSE);
            }
        } else if (detach) {
            applyRendererMode(focusWindow, mode, record.monitor, caps, options);
            FCProxyLayerViewport* gone = proxy_;
            proxy_ = nullptr;
            sendProxyMessage(kDeleteProxy, reinterpret_cast<pf::WPARAM>(gone), 0);
            screenMode_ = 0;
            targetMonitor_ = record.monitor;
            if (isLive()) pf::EnableWindow(getHwnd(), pf::TRUE);
        } else if (between) {
            const pf::HWND proxyWindow = proxy_ != nullptr ? proxy_->getHwnd() : nullptr;
            if (proxyWindow != nullptr) pf::EnableWindow(proxyWindow, pf::FALSE);
            applyRendererMode(focusWindow, mode, record.monitor, caps, options);
            if (proxyWindow != nullptr) pf::EnableWindow(proxyWindow, pf::TRUE);
        } else {
            targetMonitor_ = record.monitor;
            screenMode_ = mode;
        }
        if (proxy_ != nullptr && isDirect3DMode() && renderer_ != nullptr)
            renderer_->setFilter(record.filterIndex, record.filterIndex);
    }
    if (proxy_ != nullptr) {
        if (!getCursorName().isEmpty()) {
            proxy_->setCursor(getCursorName().getText());
        } else {
            proxy_->useCursor(getCursor());
        }
    }
    if (isLive()) {
        pf::InvalidateRect(getHwnd(), nullptr, pf::FALSE);
        pf::UpdateWindow(getHwnd());
    }
}
