// LayerViewportRenderer: the renderer a layer viewport presents its back
// surface with in the GPU screen modes (0x20 scaled by the presenter, 0x40
// through a scaling effect). The host makes it when the viewport chooses
// its renderer (LayerViewportHost::chooseRenderer) and the viewport owns
// it; the viewport's screen-mode switch sets it up and its paint presents
// through it. Operations that report only success answer true or false;
// the others answer a code of the chosen interface.
#pragma once

#include "platform/system/Module.h"
#include "platform/kernel/Types.h"

class FCRect;
class FCVSurface24;

// The present parameters of a device, field for field as the renderer keeps
// them (in memory only).
struct RendererPresentParameters {
    static constexpr pf::DWORD kFormatUnknown = 0;
    static constexpr pf::DWORD kSwapDiscard = 1;
    static constexpr pf::DWORD kIntervalOne = 0x00000001;
    static constexpr pf::DWORD kIntervalImmediate = 0x80000000;

    pf::UINT BackBufferWidth = 0;
    pf::UINT BackBufferHeight = 0;
    pf::DWORD BackBufferFormat = kFormatUnknown;
    pf::UINT BackBufferCount = 0;
    pf::DWORD MultiSampleType = 0;
    pf::DWORD MultiSampleQuality = 0;
    pf::DWORD SwapEffect = 0;
    pf::HWND hDeviceWindow = nullptr;
    pf::BOOL Windowed = 0;
    pf::BOOL EnableAutoDepthStencil = 0;
    pf::DWORD AutoDepthStencilFormat = 0;
    pf::DWORD Flags = 0;
    pf::UINT FullScreen_RefreshRateInHz = 0;
    pf::UINT PresentationInterval = 0;
};

// What a display's GPU offers, in the capability record's form: the
// texture rules, the texture filters, the largest texture and the shader
// versions (0xFFFE0000 | major << 8 | minor for vertex shaders, 0xFFFF0000
// | ... for pixel shaders).
struct RendererCaps {
    // TextureCaps.
    static constexpr pf::DWORD kTexturePow2 = 0x2;
    static constexpr pf::DWORD kTextureSquareOnly = 0x20;
    static constexpr pf::DWORD kTextureNonPow2Conditional = 0x100;
    // TextureFilterCaps.
    static constexpr pf::DWORD kFilterMinPoint = 0x100;
    static constexpr pf::DWORD kFilterMinLinear = 0x200;
    static constexpr pf::DWORD kFilterMagPoint = 0x1000000;
    static constexpr pf::DWORD kFilterMagLinear = 0x2000000;

    static constexpr pf::DWORD vertexShader(int major, int minor) {
        return 0xFFFE0000u | static_cast<pf::DWORD>(major) << 8 | static_cast<pf::DWORD>(minor);
    }
    static constexpr pf::DWORD pixelShader(int major, int minor) {
        return 0xFFFF0000u | static_cast<pf::DWORD>(major) << 8 | static_cast<pf::DWORD>(minor);
    }

    pf::DWORD TextureCaps = 0;
    pf::DWORD TextureFilterCaps = 0;
    pf::DWORD MaxTextureWidth = 0;
    pf::DWORD MaxTextureHeight = 0;
    pf::DWORD VertexShaderVersion = 0;
    pf::DWORD PixelShaderVersion = 0;
};

class LayerViewportRenderer {
public:
    // Device creation behaviour.
    static constexpr pf::DWORD kCreateMultithreaded = 0x4;
    static constexpr pf::DWORD kCreatePureDevice = 0x10;

    virtual ~LayerViewportRenderer() = default;

    // Chooses the interface from the codes (a list ended by −1) once;
    // returns the chosen one, −1 for none.
    virtual int chooseRenderer(const int* codes) = 0;
    // True when the renderer can make devices.
    virtual bool isReady() const = 0;
    virtual int releaseDevice() = 0;
    // Presents the rectangle of the surface (null: all of it), through the
    // effect or scaled by the device.
    virtual bool present(FCVSurface24& surface, const FCRect* rect, bool useEffect) = 0;
    // Filters of index 0 (nearest) to 4 for reducing and enlarging.
    virtual int setFilter(int minIndex, int magIndex) = 0;
    virtual int resetQuad() = 0;
    virtual int setTargetMonitor(int monitor) = 0;
    virtual int setPresentParameters(int monitor, const RendererPresentParameters& parameters) = 0;
    virtual bool setupEffect(int monitor, pf::HWND focusWindow, int width, int height, const char* name,
                             pf::DWORD flags, pf::HMODULE module) = 0;
    virtual int setDeviceWindow(pf::HWND window) = 0;
    virtual int setBackBufferSize(int width, int height) = 0;
    virtual int setPresentInterval(bool vsync, int refresh) = 0;
    virtual bool createDevice(int monitor, pf::HWND focusWindow, pf::DWORD behaviour) = 0;
    virtual bool createTexture(int width, int height) = 0;
};
