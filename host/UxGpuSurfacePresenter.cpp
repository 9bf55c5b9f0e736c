/*
 * Shows a picture through one GPU surface tied to a window. createDevice records the window,
 * createTexture makes the surface for it, upload fills that from memory and draw stretches a part
 * of it over the client area. A step answers false when the one it builds on has not succeeded.
 * Remaking the device or the texture first releases the old one.
 */
#include "host/UxGpuSurfacePresenter.h"

#include "platform/Platform.h"
#include "platform/Window.h"

namespace {

pf::GpuFilter gpuFilterOf(int filter) {
    return filter == UxGpuPresenter::kFilterNone || filter == UxGpuPresenter::kFilterPoint ? pf::GpuFilter::Nearest
                                                                                            : pf::GpuFilter::Linear;
}

}  // namespace

UxGpuSurfacePresenter::~UxGpuSurfacePresenter() { releaseDevice(); }

std::unique_ptr<UxGpuPresenter> UxGpuSurfacePresenter::make() {
    // Without a running platform thread there is no presenter, so callers must expect null.
    if (!pf::platformThreadRunning()) return nullptr;
    return std::unique_ptr<UxGpuPresenter>(new UxGpuSurfacePresenter);
}

bool UxGpuSurfacePresenter::createDevice(int /*adapter*/, int /*deviceType*/, pf::HWND focusWindow,
                                         pf::DWORD /*behaviour*/, const RendererPresentParameters& parameters) {
    // The old window and texture go first, so a failed call leaves no device rather than the
    // earlier one.
    releaseDevice();
    // Both device types draw with the layer's renderer, so either is made
    // while the window lives.
    pf::HWND window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    if (!pf::platformThreadRunning() || !pf::IsWindow(window)) return false;
    window_ = window;
    return true;
}

void UxGpuSurfacePresenter::releaseDevice() {
    releaseTexture();
    window_ = nullptr;
}

bool UxGpuSurfacePresenter::createTexture(pf::LONG width, pf::LONG height) {
    releaseTexture();
    if (window_ == nullptr) return false;
    texture_ = pf::createGpuSurface(window_, width, height);
    return texture_ != nullptr;
}

void UxGpuSurfacePresenter::releaseTexture() {
    if (texture_ != nullptr) pf::destroyGpuSurface(texture_);
    // Cleared so that a repeated release does nothing.
    texture_ = nullptr;
}

bool UxGpuSurfacePresenter::upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) {
    return texture_ != nullptr && pf::updateGpuSurface(texture_, &area, rows, pitch) != 0;
}

bool UxGpuSurfacePresenter::draw(const pf::RECT& source, int minFilter, int magFilter) {
    if (texture_ == nullptr) return false;
    pf::RECT client{0, 0, 0, 0};
    if (!pf::GetClientRect(window_, &client)) return false;
    // Enlarging in both directions magnifies; anything else minifies.
    const bool magnifies = client.right - client.left >= source.right - source.left &&
                           client.bottom - client.top >= source.bottom - source.top;
    // A 640x480 source in a 1280x400 client grows in width only, so minFilter applies; equal sizes
    // count as magnifying.
    return pf::presentGpuSurface(texture_, source, client, gpuFilterOf(magnifies ? magFilter : minFilter)) != 0;
}
