// GpuPresenter: what UxD3D draws with. It stands for the graphics
// interface object with its one device: a device presents into a window,
// holds one texture that pictures are uploaded into, and draws an area of
// that texture scaled over the window's client area. The program's
// presenter is the layer's GPU surfaces (GpuSurfacePresenter); tests
// install a factory of their own (HostServices::installGpuPresenterFactory).
#pragma once

#include <cstddef>
#include <memory>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"
#include "viewport/LayerViewportRenderer.h"

class GpuPresenter {
public:
    // Device types.
    static constexpr int kDeviceHal = 1;
    static constexpr int kDeviceRef = 2;
    // Texture filters (sampler values).
    static constexpr int kFilterNone = 0;
    static constexpr int kFilterPoint = 1;
    static constexpr int kFilterLinear = 2;
    static constexpr int kFilterAnisotropic = 3;
    static constexpr int kFilterPyramidalQuad = 6;
    static constexpr int kFilterGaussianQuad = 7;

    virtual ~GpuPresenter() = default;

    // A device of the type on the adapter for the present parameters (its
    // window: hDeviceWindow, else the focus window). False when it cannot
    // be made.
    virtual bool createDevice(int adapter, int deviceType, pf::HWND focusWindow, pf::DWORD behaviour,
                              const RendererPresentParameters& parameters) = 0;
    // Ends the device and its texture.
    virtual void releaseDevice() = 0;
    // The device's texture of width x height, black; false without a device
    // or when it cannot be made.
    virtual bool createTexture(pf::LONG width, pf::LONG height) = 0;
    virtual void releaseTexture() = 0;
    // Copies rows of 0x00RRGGBB pixels into the area of the texture: `rows`
    // the area's top row, `pitch` the bytes to the row below.
    virtual bool upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) = 0;
    // Shows the source area of the texture scaled over the client area of
    // the device's window, with the minifying or magnifying filter.
    virtual bool draw(const pf::RECT& source, int minFilter, int magFilter) = 0;

    // The capabilities of the GPU that shows the monitor (1, 2, ...); false,
    // the record untouched, when the presenter cannot tell.
    virtual bool queryCaps(int monitor, RendererCaps& caps) const;

    // A presenter from the installed factory, else the program's own; null
    // when none can be made.
    static std::unique_ptr<GpuPresenter> make();
};
