// The layer viewport's side of the GPU screen modes: setting its renderer
// up for a mode on a monitor, with the fallbacks from a scaling effect to
// plain scaling and from there to no renderer.
#include "viewport/FCLayerViewport.h"

#include "platform/system/Resources.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

// The scaling effects: the shader versions each needs and its resource of
// the game executable (0: there is none, the mode scales plainly).
struct EffectMode {
    std::int32_t mode;
    int shaderMajor;
    pf::WORD resource;
};

constexpr EffectMode kEffectModes[] = {
    {0x41, 2, 0},
    {0x42, 3, 2000},
    {0x43, 3, 2001},
    {0x44, 2, 2002},
};

const EffectMode* effectMode(std::int32_t mode) {
    for (const EffectMode& entry : kEffectModes)
        if (entry.mode == mode) return &entry;
    return nullptr;
}

constexpr std::int32_t kUsesRenderer = FCLayerViewport::kScreenModeDirect3D | FCLayerViewport::kScreenModeDirect3DLast;

}  // namespace

void FCLayerViewport::applyRendererMode(pf::HWND focusWindow, std::int32_t mode, std::int32_t monitor,
                                        const RendererCaps& caps, int force) {
    if (proxy_ == nullptr) return;
    if (monitor == -1) monitor = targetMonitor_;
    if (monitor == targetMonitor_ && mode == screenMode_ && (force & 1) == 0) return;
    LayerViewportRenderer* renderer = renderer_.get();
    if ((screenMode_ & kUsesRenderer) != 0 && renderer != nullptr) renderer->releaseDevice();

    const int width = surface_.getWidth();
    const int height = surface_.getHeight();
    if ((mode & kScreenModeDirect3DLast) != 0) {
        const EffectMode* effect = effectMode(mode);
        bool ready = renderer != nullptr && renderer->isReady() && effect != nullptr && effect->resource != 0 &&
                     caps.VertexShaderVersion >= RendererCaps::vertexShader(effect->shaderMajor, 0) &&
                     caps.PixelShaderVersion >= RendererCaps::pixelShader(effect->shaderMajor, 0);
        if (ready) {
            const pf::SIZE client = proxyClientSize();
            RendererPresentParameters parameters;
            parameters.BackBufferWidth = static_cast<pf::UINT>(client.cx);
            parameters.BackBufferHeight = static_cast<pf::UINT>(client.cy);
            parameters.SwapEffect = RendererPresentParameters::kSwapDiscard;
            parameters.hDeviceWindow = proxy_->getHwnd();
            parameters.Windowed = 1;
            parameters.PresentationInterval = RendererPresentParameters::kIntervalImmediate;
            renderer->resetQuad();
            renderer->setPresentParameters(monitor, parameters);
            // Flags 3: from a resource, without validation; no module names
            // the game executable.
            ready = renderer->setupEffect(monitor, focusWindow, width, height, pf::MAKEINTRESOURCEA(effect->resource),
                                          3, nullptr);
        }
        if (!ready) mode = kScreenModeDirect3D;
    }
    if ((mode & kScreenModeDirect3D) != 0) {
        bool ready = renderer != nullptr;
        if (ready) {
            renderer->setTargetMonitor(monitor);
            renderer->setDeviceWindow(proxy_->getHwnd());
            renderer->setBackBufferSize(width, height);
            renderer->setPresentInterval(false, 0);
            ready = renderer->createDevice(monitor, focusWindow, LayerViewportRenderer::kCreateMultithreaded) &&
                    renderer->createTexture(width, height);
            if (!ready) renderer->releaseDevice();
        }
        if (!ready) mode = 0;
    }
    targetMonitor_ = monitor;
    screenMode_ = mode;
}
