/*
 * Draws pictures through one GPU surface that belongs to one window. createDevice only records a
 * living window, createTexture makes the surface for it, upload fills the surface and draw scales
 * an area of it over the client area. The calls need that order, and a step whose window_ or
 * texture_ is still null returns false. Release runs the other way, the texture before the window.
 */
#include "host/GpuSurfacePresenter.h"

#include "platform/windows/Platform.h"
#include "platform/windows/Window.h"

namespace {

pf::GpuFilter gpuFilterOf(int filter) {
    return filter == GpuPresenter::kFilterNone || filter == GpuPresenter::kFilterPoint ? pf::GpuFilter::Nearest
                                                                                            : pf::GpuFilter::Linear;
}

}  // namespace

GpuSurfacePresenter::~GpuSurfacePresenter() { releaseDevice(); }

std::unique_ptr<GpuPresenter> GpuSurfacePresenter::make() {
    if (!pf::platformThreadRunning()) return nullptr;
    return std::unique_ptr<GpuPresenter>(new GpuSurfacePresenter);
}

bool GpuSurfacePresenter::createDevice(int /*adapter*/, int /*deviceType*/, pf::HWND focusWindow,
                                         pf::DWORD /*behaviour*/, const RendererPresentParameters& parameters) {
    // The earlier device goes first, so a call that fails leaves no device rather than the old
    // one.
    releaseDevice();
    // Both device types draw with the layer's renderer, so either is made
    // while the window lives.
    pf::HWND window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    if (!pf::platformThreadRunning() || !pf::IsWindow(window)) return false;
    window_ = window;
    return true;
}

void GpuSurfacePresenter::releaseDevice() {
    releaseTexture();
    window_ = nullptr;
}

bool GpuSurfacePresenter::createTexture(pf::LONG width, pf::LONG height) {
    // The old surface is destroyed before the new one is tried, so after a false return there is
    // no texture to draw.
    releaseTexture();
    if (window_ == nullptr) return false;
    texture_ = pf::createGpuSurface(window_, width, height);
    return texture_ != nullptr;
}

void GpuSurfacePresenter::releaseTexture() {
    if (texture_ != nullptr) pf::destroyGpuSurface(texture_);
    // Null marks the surface as gone, which lets createTexture, releaseDevice and the destructor
    // all come through here without destroying it twice.
    texture_ = nullptr;
}

bool GpuSurfacePresenter::upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) {
    return texture_ != nullptr && pf::updateGpuSurface(texture_, &area, rows, pitch) != 0;
}

bool GpuSurfacePresenter::draw(const pf::RECT& source, int minFilter, int magFilter) {
    if (texture_ == nullptr) return false;
    pf::RECT client{0, 0, 0, 0};
    if (!pf::GetClientRect(window_, &client)) return false;
    // Enlarging in both directions magnifies; anything else minifies.
    const bool magnifies = client.right - client.left >= source.right - source.left &&
                           client.bottom - client.top >= source.bottom - source.top;
    // A 640x480 source on a 1280x720 client uses magFilter; on a 1280x400 client the height
    // shrinks, so minFilter applies to both directions. Equal sizes count as magnifying.
    return pf::presentGpuSurface(texture_, source, client, gpuFilterOf(magnifies ? magFilter : minFilter)) != 0;
}

bool GpuSurfacePresenter::queryCaps(int monitor, RendererCaps& caps) const {
    if (monitor < 1) return false;
    // Starts from a fresh record, so nothing the caller had in it survives beside the fields set
    // below.
    caps = RendererCaps{};
    caps.TextureCaps = 0;  // any size, not only squares or powers of two
    caps.TextureFilterCaps = RendererCaps::kFilterMinPoint | RendererCaps::kFilterMinLinear |
                             RendererCaps::kFilterMagPoint | RendererCaps::kFilterMagLinear;
    caps.MaxTextureWidth = static_cast<pf::DWORD>(pf::kMaxGpuSurfaceSide);
    caps.MaxTextureHeight = static_cast<pf::DWORD>(pf::kMaxGpuSurfaceSide);
    return true;
}
