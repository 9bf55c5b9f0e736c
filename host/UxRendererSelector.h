// UxRendererSelector: the renderer of a layer viewport. It chooses the
// graphics interface once (1 the GPU presenter, which stands for Direct3D 9;
// 2 and 3, Direct3D 11 and 12, are never found) and, for interface 1, owns
// the UxD3D that every operation goes to. With another interface chosen,
// or none, the operations do nothing: those reporting success answer false,
// the others the interface code (less one above 1).
#pragma once

#include <memory>
#include <mutex>

#include "host/UxD3D.h"
#include "viewport/LayerViewportRenderer.h"

class UxRendererSelector final : public LayerViewportRenderer {
public:
    static constexpr int kNone = -1;
    static constexpr int kGpu = 1;

    UxRendererSelector() = default;
    ~UxRendererSelector() override;

    int chooseRenderer(const int* codes) override;
    // True for the module the interface code names when it is there: the
    // GPU presenter is part of the program, so "d3d9.dll" is; the others
    // are not.
    static bool probeModule(const char* name);
    // Chooses the interface when none is chosen; 1 makes the renderer.
    void selectApi(int code);
    bool isReady() const override;
    // Ends the renderer; no interface is chosen after.
    void release();

    int releaseDevice() override;
    bool present(FCVSurface24& surface, const FCRect* rect, bool useEffect) override;
    int setFilter(int minIndex, int magIndex) override;
    int resetQuad() override;
    int setTargetMonitor(int monitor) override;
    int setPresentParameters(int monitor, const RendererPresentParameters& parameters) override;
    bool setupEffect(int monitor, pf::HWND focusWindow, int width, int height, const char* name, pf::DWORD flags,
                     pf::HMODULE module) override;
    int setDeviceWindow(pf::HWND window) override;
    int setBackBufferSize(int width, int height) override;
    int setPresentInterval(bool vsync, int refresh) override;
    bool createDevice(int monitor, pf::HWND focusWindow, pf::DWORD behaviour) override;
    bool createTexture(int width, int height) override;

    int getApi() const { return api_; }
    // The renderer of interface 1; null otherwise.
    UxD3D* getD3D() const { return d3d_.get(); }

private:
    // What the operations that do nothing answer.
    int idleCode() const { return api_ > 1 ? api_ - 1 : api_; }

    // The screen-mode switch and the paint run on different threads.
    mutable std::recursive_mutex lock_;
    int api_ = kNone;
    std::unique_ptr<UxD3D> d3d_;
};
