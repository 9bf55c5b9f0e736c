// GpuSurfacePresenter: the program's presenter on the layer's GPU
// surfaces. The texture is a GPU surface of the device's window; drawing
// shows an area of it scaled over the window's client area, with nearest
// filtering for the point filters and linear filtering for the others. The
// surface keeps its own copy of the pixels, so a renderer that loses its
// textures shows the picture again by itself.
#pragma once

#include "host/GpuPresenter.h"
#include "platform/windows/GpuSurface.h"

class GpuSurfacePresenter final : public GpuPresenter {
public:
    ~GpuSurfacePresenter() override;

    // Null when the layer has no GPU (its platform thread does not run).
    static std::unique_ptr<GpuPresenter> make();

    bool createDevice(int adapter, int deviceType, pf::HWND focusWindow, pf::DWORD behaviour,
                      const RendererPresentParameters& parameters) override;
    void releaseDevice() override;
    bool createTexture(pf::LONG width, pf::LONG height) override;
    void releaseTexture() override;
    bool upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) override;
    bool draw(const pf::RECT& source, int minFilter, int magFilter) override;
    // Textures of any size up to the GPU surfaces' largest side, point and
    // linear filters, no shaders.
    bool queryCaps(int monitor, RendererCaps& caps) const override;

private:
    GpuSurfacePresenter() = default;

    pf::HWND window_ = nullptr;
    pf::HGPUSURFACE texture_ = nullptr;
};
