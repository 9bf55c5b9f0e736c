// HostStartup: installs what the lower folders need from host/, the engine
// manager's side of them:
// - AudioServices: the engine manager's quit event, which also ends a wait
//   for a sound to finish;
// - SurfaceServices: the frame timer of the window transitions, FCTickTimer's
//   frame wait (the windows themselves, FCVWin and the viewports, serve
//   SurfaceServices::ViewWindow and are passed in by their callers);
// - ViewportServices: the layer viewport's host (LayerViewportHost), the
//   engine manager of a layer viewport's input wait and the popup viewport
//   that a drag of the viewport moves; the default click wait of FCHitret,
//   defaultHitretWait; the maker of the print areas that layers make,
//   handles (scobjPrintArea) of the scenario object's named print areas.
// Each of these finds the engine manager of the run (FCUlvex::instance) when
// it is called, so they are installed once, before any manager exists. The
// engine installs them when it is loaded; a test program that links the
// host library calls install itself.
#pragma once

#include <cstdint>
#include <memory>

#include "viewport/LayerViewportHost.h"

class HostStartup {
public:
    static void install();

    // The layer viewport's host: the engine manager of the run, the
    // renderer selector each viewport gets and presents through, and the
    // joystick device each viewport opens (kept here by viewport).
    class ViewportHost : public LayerViewportHost {
    public:
        ViewportHost();
        ~ViewportHost() override;
        void chooseRenderer(FCLayerViewport& viewport, const int* codes) override;
        void present(FCLayerViewport& viewport, FCVSurface24& back, const FCRect* rect, int last) override;
        bool openJoystick(FCLayerViewport& viewport, int id, int options) override;
        std::int32_t readJoystick(FCLayerViewport& viewport) override;
        std::int32_t joystickDecideMask(FCLayerViewport& viewport) override;
        std::int32_t joystickCancelMask(FCLayerViewport& viewport) override;
        void closeJoystick(FCLayerViewport& viewport) override;
        pf::HANDLE quitEvent(FCLayerViewport& viewport) override;
        pf::HANDLE armInput(FCLayerViewport& viewport, int mode, bool keepTaken) override;
        int cancelInput(FCLayerViewport& viewport) override;
        void releaseInput(FCLayerViewport& viewport) override;
        void renewInput(FCLayerViewport& viewport) override;
        int lastInput(FCLayerViewport& viewport) override;
        int inputModifiers(FCLayerViewport& viewport) override;
        FCWindow* makeDragPopup(FCLayerViewport& viewport, pf::HWND parent, const char* name, int x, int y,
                                int width, int height) override;

    private:
        struct Joysticks;
        std::unique_ptr<Joysticks> joysticks_;
    };
    // The one that install puts in place.
    static ViewportHost& viewportHost();
};
