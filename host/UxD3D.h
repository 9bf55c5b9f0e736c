// UxD3D: the GPU renderer of a layer viewport. It makes a device for a
// monitor's adapter, uploads the viewport's back surface into a texture of
// power-of-two sides and shows it scaled over the display window, with
// point or linear filtering. The scaling effects are not available (there
// are no compiled effects), so setupEffect always fails after making the
// device and texture, and the viewport falls back to plain scaling.
#pragma once

#include <memory>

#include "host/GpuPresenter.h"
#include "host/UxMonitorManager.h"
#include "viewport/LayerViewportRenderer.h"

class FCRect;
class FCVSurface24;

class UxD3D {
public:
    // Vertex processing of device creation.
    static constexpr pf::DWORD kHardwareVertexProcessing = 0x40;
    static constexpr pf::DWORD kSoftwareVertexProcessing = 0x20;
    // Bits 0-1 of flags: the device fallback policy.
    static constexpr pf::DWORD kPolicyMask = 0x3;
    static constexpr pf::LONG kLargestSide = 1 << 30;

    // One vertex of the fixed-function quad (x, y, z, rhw, colour, u, v).
    struct QuadVertex {
        float x, y, z, rhw;
        pf::DWORD diffuse;
        float u, v;
    };
    // One vertex of the effect quad (x, y, z, u, v).
    struct EffectVertex {
        float x, y, z, u, v;
    };

    // Makes the presenter (none: the renderer is not ready), targets the
    // primary monitor and lists the monitors.
    UxD3D();
    ~UxD3D();
    UxD3D(const UxD3D&) = delete;
    UxD3D& operator=(const UxD3D&) = delete;

    bool hasPresenter() const { return presenter_ != nullptr; }

    // Monitor 0, an invalid index or one with an empty rectangle targets
    // the primary; the present parameters are reset to a windowed discard
    // chain presenting at once. Returns the monitor used.
    int setTargetMonitor(int monitor);
    // The target as above, then the parameters as given; fallback policy
    // 3 (only a hardware device with hardware vertex processing). Returns
    // the monitor used.
    int setPresentParameters(int monitor, const RendererPresentParameters& parameters);
    void setDeviceWindow(pf::HWND window) { parameters_.hDeviceWindow = window; }
    void setBackBufferSize(int width, int height);
    // refresh >= 0 sets the refresh rate; vsync presents once per frame,
    // else at once.
    void setPresentInterval(bool vsync, int refresh);
    // Releases any device, then tries the device types and vertex
    // processing of the fallback policy; false when none is made or the
    // monitor is invalid.
    bool createDevice(int monitor, pf::HWND focusWindow, pf::DWORD behaviour);
    // The texture of power-of-two sides for width x height and the quad for
    // it; success without a device.
    bool createTexture(int width, int height);
    // Makes the device and texture for an effect of width x height, then
    // fails: there are no compiled effects.
    bool setupEffect(int monitor, pf::HWND focusWindow, int width, int height, const char* name, pf::DWORD flags,
                     pf::HMODULE module);
    // Uploads the rectangle of the surface (null: all of it; bottom-up
    // rows become top-down texture rows) and shows the texture over the
    // device window. False without a device or texture, or for the effect
    // path without an effect.
    bool present(FCVSurface24& surface, const FCRect* rect, bool useEffect);
    // Index 0-4: point, linear, anisotropic, pyramidal, gaussian; others
    // point.
    void setFilter(int minIndex, int magIndex);
    void resetQuad();
    void releaseResources();
    void releaseDevice();
    // The adapter of a monitor index: 0 for 0, an invalid index and the
    // primary; below the primary the index; above it the index - 1.
    int monitorToAdapter(int monitor) const;

    int getDeviceType() const { return deviceType_; }
    pf::DWORD getFlags() const { return flags_; }
    int getTargetMonitor() const { return targetMonitor_; }
    const RendererPresentParameters& getPresentParameters() const { return parameters_; }
    pf::LONG getTextureWidth() const { return texWidth_; }
    pf::LONG getTextureHeight() const { return texHeight_; }
    int getMinFilter() const { return minFilter_; }
    int getMagFilter() const { return magFilter_; }
    const QuadVertex* getQuad() const { return quad_; }
    const EffectVertex* getEffectQuad() const { return effectQuad_; }
    const float* getViewMatrix() const { return view_; }
    bool hasDevice() const { return device_; }
    bool hasTexture() const { return texture_; }
    UxMonitorManager& getMonitors() { return monitors_; }

    // The smallest power of two >= size, from 1 up to 2^30.
    static pf::LONG powerOfTwo(int size);

private:
    int targetOf(int monitor) const;
    void buildQuad();

    std::unique_ptr<GpuPresenter> presenter_;
    bool device_ = false;
    bool texture_ = false;
    bool effect_ = false;
    UxMonitorManager monitors_;
    int deviceType_ = 0;
    pf::DWORD flags_ = 0;
    int targetMonitor_ = 0;
    RendererPresentParameters parameters_;
    EffectVertex effectQuad_[4]{};
    float view_[16]{};
    int effectWidth_ = 0;
    int effectHeight_ = 0;
    pf::LONG texWidth_ = 1;
    pf::LONG texHeight_ = 1;
    int minFilter_ = GpuPresenter::kFilterPoint;
    int magFilter_ = GpuPresenter::kFilterPoint;
    float quadScale_[2] = {1.0F, 1.0F};
    QuadVertex quad_[4]{};
};
